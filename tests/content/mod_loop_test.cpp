// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
//
// The modder's loop of the README, worked through on a copy of the game's content: export the
// boards to Tiled maps in the mod's own folder, edit a map, compile the mod into its own
// program folder and run the checker. Moving a chest keeps the quest whole; walling off the
// way to the Hammer fails the region proof at the Hammer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compile.h"
#include "regions.h"
#include "rules.h"
#include "tiled.h"
#include "tmx.h"

namespace vz::levelcheck {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ModLoop : public testing::Test {
  protected:
    void SetUp() override {
        mod_ = fs::temp_directory_path() /
               ("vz_mod_loop_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(mod_);
        fs::create_directories(mod_);
        fs::copy(VZ_CONTENT_SOURCE_DIR, mod_ / "content", fs::copy_options::recursive);
        // As the README says: the export into the mod's boards folder turns its boards into
        // Tiled maps with board sources that take their cells from them.
        exportTiled(mod_ / "content", mod_ / "content" / "boards");
    }
    void TearDown() override { fs::remove_all(mod_); }

    // These cells of level 2 changed in its Tiled map.
    void editLevel2(const std::vector<std::tuple<int, int, int>>& changes) {
        const fs::path map = mod_ / "content" / "boards" / "level2.tmx";
        std::vector<std::uint8_t> cells = contentc::readTmxCells(map.string(), readText(map));
        for (const auto& [row, column, code] : changes)
            cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
                static_cast<std::uint8_t>(code);
        std::ofstream(map, std::ios::binary | std::ios::trunc)
            << contentc::writeTmx(cells, "vorzakh-icons2.tsx");
    }
    // Compiles the mod into its own program folder and checks it: the failing problems.
    std::vector<std::string> check(Board& level2) {
        contentc::writeOutputs(contentc::compileDirectory(mod_ / "content"), mod_ / "program");
        const ContentSet set = loadProgramFolder(mod_ / "program");
        level2 = set.boards[2].value();
        std::vector<Problem> problems = checkContent(set);
        const RegionProof proof = proveRegions(set, questFor(set));
        problems.insert(problems.end(), proof.problems.begin(), proof.problems.end());
        std::vector<std::string> failing;
        for (const auto& p : problems)
            if (p.need != Need::Advice) failing.push_back(describe(p));
        return failing;
    }

    fs::path mod_;
};

TEST_F(ModLoop, AChestMovedInTiledStillLetsTheQuestBeFinished) {
    editLevel2({{63, 87, 2}, {62, 87, 28}});
    Board level2;
    EXPECT_EQ(check(level2), std::vector<std::string>{});
    EXPECT_EQ(level2.at(62, 87), 28);
    EXPECT_EQ(level2.at(63, 87), 2);
}

TEST_F(ModLoop, WallingOffTheWayToTheHammerFailsTheProofAtTheHammer) {
    // The only way into the hammer room's hall: the cells under its gate (78,102).
    editLevel2({{79, 100, 1}, {79, 101, 1}, {79, 102, 1}, {79, 103, 1}});
    Board level2;
    const std::vector<std::string> failing = check(level2);
    EXPECT_EQ(level2.at(79, 101), 1);
    bool named = false;
    for (const auto& f : failing)
        named = named || f.rfind(
                             "level 2 (67,100) cell 6964: [region] the first step that "
                             "cannot be reached: the Hammer",
                             0) == 0;
    EXPECT_TRUE(named) << testing::PrintToString(failing);
}

}  // namespace
}  // namespace vz::levelcheck
