// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The settings file: what it says, what is skipped and said, the file on disk, and the pad
// keys a player may choose.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace vz {
namespace {

TEST(Settings, EachLineIsReadAndADamagedOrUnknownOneIsSkippedAndSaid) {
    std::vector<std::string> warnings;
    const Settings s = ParseSettings(
        "# mine\n"
        "scale = fit\n"
        "Fullscreen=YES\n"
        "sound = loud\n"  // 4: damaged
        "volume = 3\n"    // 5: unknown
        "pad.x = W\n"
        "pad.y = Enter\n"
        "pad.elbow = A\n"       // 8: no such control
        "pad.a = Hyperspace\n"  // 9: no such key
        "just words\n"          // 10
        "\n"
        "sound = off\n",
        &warnings);
    EXPECT_TRUE(s.fit);
    EXPECT_EQ(s.scale, 0);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_FALSE(s.sound);
    EXPECT_EQ(s.pad[static_cast<std::size_t>(PadControl::X)], "W");
    EXPECT_EQ(s.pad[static_cast<std::size_t>(PadControl::Y)], "Enter");
    EXPECT_EQ(s.pad[static_cast<std::size_t>(PadControl::A)], "");
    ASSERT_EQ(warnings.size(), 5u);
    const char* lines[] = {"line 4:", "line 5:", "line 8:", "line 9:", "line 10:"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(warnings[i].rfind(lines[i], 0), 0u) << warnings[i];
    // What is written reads back the same.
    std::vector<std::string> none;
    const Settings again = ParseSettings(FormatSettings(s), &none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(FormatSettings(again), FormatSettings(s));
    EXPECT_EQ(ParseSettings("scale = 3\n", nullptr).scale, 3);
    EXPECT_EQ(ParseSettings("scale = 5\n", nullptr).scale, 0);
}

TEST(Settings, TheFileIsMadeWithItsFoldersAndABadOneNeverStopsTheGame) {
    test::TempDir dir;
    const std::string path = dir.path() + "/config/vorzakh/vorzakh.conf";
    std::vector<std::string> warnings;
    const Settings none = LoadSettings(path, &warnings);  // no file yet: the defaults, silently
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(none.sound);
    Settings s;
    s.scale = 2;
    s.sound = false;
    std::string error;
    ASSERT_TRUE(StoreSettings(path, s, &error)) << error;
    EXPECT_EQ(LoadSettings(path, &warnings).scale, 2);
    EXPECT_FALSE(LoadSettings(path, &warnings).sound);
    EXPECT_TRUE(warnings.empty());
    // Neither a folder, a pipe, nor a huge file in its place is read; each is said.
    const std::string odd = dir.path() + "/odd.conf";
    for (int kind = 0; kind < 3; ++kind) {
        ::unlink(odd.c_str());
        ::rmdir(odd.c_str());
        if (kind == 0) ::mkdir(odd.c_str(), 0700);
        if (kind == 1) ::mkfifo(odd.c_str(), 0600);
        if (kind == 2) std::ofstream(odd) << std::string(100000, '#');
        warnings.clear();
        EXPECT_TRUE(LoadSettings(odd, &warnings).sound);
        EXPECT_EQ(warnings.size(), 1u) << kind;
    }
    // A folder that cannot be made: false with the reason, nothing else.
    std::ofstream(dir.path() + "/file") << "x";
    EXPECT_FALSE(StoreSettings(dir.path() + "/file/vorzakh/vorzakh.conf", s, &error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}

// A chosen key stands in play; the answers of a box, the colours of a panel and F1 for a
// dead hero stay, so no choice leaves a pad player stuck.
TEST(Settings, AChosenPadKeyStandsInPlayOnly) {
    PadMapper m;
    m.set_play_key(PadControl::X, {PadAction::Kind::Key, 'W', 'w'});
    m.set_play_key(PadControl::Back, {PadAction::Kind::Key, 'E', 'e'});
    m.set_play_key(PadControl::A, {PadAction::Kind::Key, 'V', 'v'});
    std::int64_t t = 0;
    auto press = [&](PadControl c, const PadContext& ctx) {
        PadState down{};
        m.Update(down, t += 10, ctx);
        down[static_cast<std::size_t>(c)] = true;
        const auto out = m.Update(down, t += 10, ctx);
        return out.empty() ? PadAction{} : out.front();
    };
    EXPECT_EQ(press(PadControl::X, {}).key_code, 'W');
    EXPECT_EQ(press(PadControl::X, {false, true, false}).key_code, 'B');  // the blue button
    EXPECT_EQ(press(PadControl::Back, {}).key_code, 'E');
    EXPECT_EQ(press(PadControl::Back, {false, false, true}).key_code, 112);  // F1
    EXPECT_EQ(press(PadControl::A, {true, false, false}).kind, PadAction::Kind::BoxYes);
}

}  // namespace
}  // namespace vz
