// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The game on a Wayland compositor of the test's own (weston's headless backend, in a runtime
// folder of its own): it opens its window there natively, plays a short demo in it and ends
// as the same demo ends headless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/child.h"
#include "support/expectations.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::ReadFile;
using test::Which;

// Runs one demo twice, headless and then in a real Wayland window at four times speed. Both runs
// must exit with zero and write identical state files.
TEST(Wayland, TheWindowPlaysADemoNativelyAndEndsAsItDoesHeadless) {
    const std::string weston = Which("weston");
    // Without the compositor there is nothing to connect to, so the test is skipped rather than
    // failed.
    if (weston.empty()) GTEST_SKIP() << "weston is not installed: no Wayland compositor to try";
    test::TempDir dir;
    const std::string run = dir.path() + "/run";
    ::mkdir(run.c_str(), 0700);
    // The compositor gets a runtime folder of its own and empty display variables, so it neither
    // joins nor disturbs a session already running. Its socket name is what the game is pointed at
    // below.
    Child compositor({weston, "--backend=headless-backend.so", "--socket=vz-wayland",
                      "--width=1280", "--height=1024", "--idle-time=0"},
                     {{"XDG_RUNTIME_DIR", run}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
                     dir.path() + "/weston.out", dir.path() + "/weston.err");
    // The socket file appears in the runtime folder once the compositor listens; polling every 50
    // ms for up to 15 s waits for it.
    const auto until = std::chrono::steady_clock::now() + 15s;
    struct stat st {};
    while (::stat((run + "/vz-wayland").c_str(), &st) != 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    // If the socket never appeared, the test is skipped and the compositor's error output is
    // printed.
    if (::stat((run + "/vz-wayland").c_str(), &st) != 0)
        GTEST_SKIP() << "weston did not start:\n" << ReadFile(dir.path() + "/weston.err");

    const std::string demo = dir.path() + "/short.demo";
    // A version header, the game's arguments, then key presses, waits in milliseconds and the
    // answer given to the final box.
    std::ofstream(demo) << "vorzakh-demo 1\nargs /nointro\nkey Right\nwait 1500\nkey Down\n"
                           "key Down\nkey Left\nwait 500\nkey Esc\nanswer Yes\n";
    auto play = [&](const std::string& name, std::vector<std::string> extra,
                    std::map<std::string, std::string> env) {
        std::vector<std::string> argv = {VZ_PROGRAM, "--play", demo, "--state-out",
                                         dir.path() + "/" + name + ".json"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // The dummy audio driver spares both runs from needing a sound device.
        env["SDL_AUDIODRIVER"] = "dummy";
        Child game(argv, env, dir.path() + "/" + name + ".out", dir.path() + "/" + name + ".err");
        return game.Wait(120s);
    };
    // The headless run comes first; its state file is the reference the window run must match.
    ASSERT_EQ(play("headless", {"--headless"}, {}), 0) << ReadFile(dir.path() + "/headless.err");
    // QT_QPA_PLATFORM forces the native Wayland plugin, and the empty DISPLAY leaves no X11 server
    // to fall back on.
    const auto window = play("wayland", {"--speed", "4"},
                             {{"QT_QPA_PLATFORM", "wayland"},
                              {"WAYLAND_DISPLAY", "vz-wayland"},
                              {"XDG_RUNTIME_DIR", run},
                              {"DISPLAY", ""}});
    ASSERT_EQ(window, 0) << ReadFile(dir.path() + "/wayland.err");
    EXPECT_EQ(ReadFile(dir.path() + "/wayland.json"), ReadFile(dir.path() + "/headless.json"));
    // Nothing fell back or complained on the way.
    const std::string err = ReadFile(dir.path() + "/wayland.err");
    // A Qt platform warning or any mention of xcb in the error output would mean the window went
    // through a fallback path.
    EXPECT_EQ(err.find("qt.qpa"), std::string::npos) << err;
    EXPECT_EQ(err.find("xcb"), std::string::npos) << err;
}

}  // namespace
}  // namespace vz
