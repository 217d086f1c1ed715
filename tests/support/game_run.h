#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "platform/platform.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "support/temp_dir.h"

namespace vz::test {

// A program folder holding a copy of a compiled fixture set, and the game started in it
// headless, as the runner starts it. Each run has its own folder, so saves never meet.
class GameRun {
  public:
    explicit GameRun(std::vector<std::string> args = {"/nointro"},
                     const std::string& fixture = "basic")
        : folder_(Copy(dir_, fixture)), p_(Config(folder_, std::move(args))), frm_(p_) {
        p_.loop.set_host(&host_);
        // Rule tests save often and never pull the plug: the saves keep their order of steps
        // without waiting for the disk (the save survival tests wait where it matters).
        p_.files.wait_for_disk = false;
    }

    // Form_Load, the first show and activation: a new game.
    void Start() {
        p_.main.Load();
        p_.main.set_visible(true);
        p_.main.Resize();
        p_.main.Activate();
    }

    Platform& p() { return p_; }
    FrmMain& frm() { return frm_; }
    Kest_Game& game() { return *frm_.Game; }
    HeadlessHost& host() { return host_; }
    const TempDir& dir() const { return dir_; }
    const std::string& folder() const { return folder_; }

  private:
    static std::string Copy(const TempDir& dir, const std::string& fixture) {
        const std::string to = dir / "game";
        std::filesystem::copy(std::string(VZ_FIXTURES_BUILT) + "/" + fixture, to,
                              std::filesystem::copy_options::recursive);
        return to;
    }
    static PlatformConfig Config(const std::string& folder, std::vector<std::string> args) {
        PlatformConfig cfg;
        cfg.program_folder = folder;
        cfg.clock_origin_epoch_ms = 1767225600000;
        cfg.command_line = std::move(args);
        return cfg;
    }

    TempDir dir_;
    std::string folder_;
    Platform p_;
    FrmMain frm_;
    HeadlessHost host_;
};

}  // namespace vz::test
