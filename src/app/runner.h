#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/demo.h"
#include "platform/json.h"
#include "platform/platform.h"

namespace vz {

class FrmMain;

// Headless runs start their clock at a fixed date, so two runs of the same input agree.
constexpr std::int64_t kHeadlessOrigin = 1767225600000;  // 2026-01-01 00:00 UTC

// Everything that fixes where a headless run starts.
struct RunConfig {
    std::string program_folder;
    // Where saved games live when not in the program folder (an installed game keeps them in
    // the player's data folder).
    std::string saves_folder;
    std::int64_t origin = kHeadlessOrigin;
    Screen screen;
    std::vector<std::string> args;
    std::optional<Warp> warp;
    HeroPreset hero;  // set in the hero's record after the warp
    std::optional<std::uint32_t> seed;
    // A replay keeps its saves apart: the save folder becomes a fresh copy of `saves_from`
    // (empty: an empty folder), removed after the run.
    bool isolate_saves = false;
    std::string saves_from;
    std::optional<std::uint32_t> saves_crc;  // what `saves_from` must still hold
    std::string record;                      // a demo of the run is written here
    // Small test sets hold only the files their rules need.
    bool check_resources = true;
    // When set, a demo's dumps come here (named as in the demo) instead of into files.
    std::function<void(const std::string& file, const Json& state)> dump_to;
};

// The run's save folder: `saves_folder` when given (made when missing), and for a replay its
// own save folder: a fresh copy of the demo's saves that stands in for the
// program's save folder for the run, and is removed afterwards.
class SavesSandbox {
  public:
    SavesSandbox(const RunConfig& config, FileSystem& files);
    ~SavesSandbox();
    SavesSandbox(const SavesSandbox&) = delete;
    SavesSandbox& operator=(const SavesSandbox&) = delete;
    const std::string& error() const { return error_; }

  private:
    std::string dir_;
    std::string error_;
};

// Looks at an input of a demo just before it goes in, and completes it (the window of a
// control, a list line named by its text); returns what is wrong with it, or "".
std::string CheckDemoInput(Platform& p, DemoEvent& ev);

struct RunResult {
    int status = 0;     // 0 done, 1 the events could not go on, 2 the resources are incomplete
    std::string error;  // what stopped it
    std::string state;  // the state dump at the end, as text
    Json state_json;    // the same, to look into
    std::vector<std::string> resource_problems;
};

// Writes a picture of the main window; returns what went wrong, or "".
// `window` is "frmMain" or "frmHelp".
using ShotFn =
    std::function<std::string(const Platform&, const std::string& file, const std::string& window)>;

class HeadlessHost;

// The game's whole state as one JSON object (see the state dump format).
Json DumpState(const Platform& p, const FrmMain& frm);
bool WriteText(const std::string& path, const std::string& text);

// Lets a script's host check each input before it goes in and take its dumps and shots on
// this game (`shot` may be empty: then a shot is an error).
void AttachScript(HeadlessHost& host, Platform& p, const FrmMain& frm, ShotFn shot);

// Starts a demo of this run: the header from the platform as it stands (clock origin, random
// state, command line, screen) with the warp, the save folder copied beside the demo, then
// every input as the loop takes it. False when the demo cannot be written.
bool StartRecording(Platform& p, const std::string& path, const std::optional<Warp>& warp,
                    DemoRecorder& recorder, const HeroPreset& hero = {});

// Sets a demo's hero settings in the game's hero record and redraws the panel.
void ApplyHero(FrmMain& frm, const HeroPreset& hero);

// Runs the game headless through the events until it is idle after the last one.
// The platform a run of `config` stands on: its program folder, clock origin, screen and
// command line.
PlatformConfig PlatformFor(const RunConfig& config);

RunResult RunHeadlessGame(const RunConfig& config, const std::vector<DemoEvent>& events,
                          const ShotFn& shot, const std::function<void(Platform&)>& at_end = {});

// Copies the save folder (as it is now) beside a demo being recorded, as DEMO.saves, and
// names it in the header; false when it cannot be copied.
bool SnapshotSaves(const FileSystem& files, const std::string& demo_path, DemoHeader& header);

// The run settings a demo's header asks for; `demo_path` places its saves folder.
RunConfig ConfigForDemo(const Demo& demo, const std::string& demo_path,
                        const std::string& program_folder);

}  // namespace vz
