// SPDX-License-Identifier: GPL-3.0-or-later
// The game in its window with a real sound server: a private PulseAudio daemon with a null
// sink, started by each test in a runtime folder of its own, and what the sink plays recorded
// from its monitor. The whole walkthrough is won with sound on; thousands of sounds started
// as fast as the game can; the server stalled, then killed in the middle and started again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/expectations.h"
#include "support/json_read.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::ReadFile;
using test::Which;

constexpr int kRate = 44100;  // what the recorder is asked for: 16-bit stereo

// A PulseAudio daemon of the test's own, with one null sink; its clients reach it through
// `env()`, whatever the machine's own sound setup.
class PulseServer {
  public:
    explicit PulseServer(const std::string& folder) : folder_(folder) {
        ::mkdir((folder_ + "/run").c_str(), 0700);
        ::chmod((folder_ + "/run").c_str(), 0700);
    }
    std::map<std::string, std::string> env() const {
        return {{"XDG_RUNTIME_DIR", folder_ + "/run"},
                {"PULSE_SERVER", "unix:" + folder_ + "/run/native"},
                {"HOME", folder_},
                {"SDL_AUDIODRIVER", ""}};
    }
    // Empty when it runs; otherwise why not.
    std::string Start() {
        const std::string daemon = Which("pulseaudio"), pactl = Which("pactl");
        if (daemon.empty() || pactl.empty()) return "pulseaudio or pactl is not installed";
        server_ = Child({daemon, "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                         "--disallow-module-loading=no",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + folder_ +
                             "/run/native",
                         "--load=module-null-sink sink_name=vzsink rate=44100 channels=2"},
                        env(), folder_ + "/pulse.out", folder_ + "/pulse.log");
        for (int i = 0; i < 100; ++i) {
            Child info({pactl, "info"}, env(), folder_ + "/pactl.out", folder_ + "/pactl.err");
            if (info.Wait(5s) == 0) return "";
            std::this_thread::sleep_for(100ms);
        }
        server_.Kill();
        return "the sound server did not start: " + ReadFile(folder_ + "/pulse.log");
    }
    void Kill() { server_.Kill(); }
    void Signal(int sig) { server_.Signal(sig); }

  private:
    std::string folder_;
    Child server_;
};

// What the null sink played, from its monitor: 16-bit stereo at 44.1 kHz.
class Recorder {
  public:
    Recorder(const PulseServer& pulse, const std::string& file) : file_(file) {
        rec_ = Child({Which("parec"), "--device=vzsink.monitor", "--rate=44100", "--channels=2",
                      "--format=s16le", "--latency-msec=20"},
                     pulse.env(), file, file + ".err");
    }
    std::vector<std::int16_t> Stop() {
        rec_.Signal(SIGINT);
        rec_.Wait(5s);
        const std::string bytes = ReadFile(file_);
        std::vector<std::int16_t> s(bytes.size() / 2);
        std::copy_n(bytes.data(), s.size() * 2, reinterpret_cast<char*>(s.data()));
        return s;
    }

  private:
    std::string file_;
    Child rec_;
};

// The loudest 20 ms between two moments of a recording (seconds), as RMS.
double Loudest(const std::vector<std::int16_t>& s, double from, double to) {
    const std::size_t window = kRate / 50 * 2;
    const std::size_t a = static_cast<std::size_t>(std::max(0.0, from) * kRate) * 2;
    const std::size_t b =
        std::min(s.size(), static_cast<std::size_t>(std::max(0.0, to) * kRate) * 2);
    double best = 0;
    for (std::size_t at = a; at + window <= b; at += window / 2) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(s[i]) * s[i];
        best = std::max(best, std::sqrt(sum / window));
    }
    return best;
}

// The RMS of each 10 ms of a recording.
std::vector<double> Envelope(const std::vector<std::int16_t>& s) {
    const std::size_t block = kRate / 100 * 2;
    std::vector<double> out;
    for (std::size_t at = 0; at + block <= s.size(); at += block) {
        double sum = 0;
        for (std::size_t i = at; i < at + block; ++i) sum += double(s[i]) * s[i];
        out.push_back(std::sqrt(sum / block));
    }
    return out;
}

struct Traced {
    std::int64_t ms;
    std::string op, path;
};
std::vector<Traced> ReadTrace(const std::string& file) {
    std::vector<Traced> out;
    std::istringstream in(ReadFile(file));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Traced t;
        words >> t.ms >> t.op;
        std::getline(words, t.path);
        if (!t.path.empty() && t.path[0] == ' ') t.path.erase(0, 1);
        out.push_back(t);
    }
    return out;
}

// Lines of the game's error output that come from the sound path.
std::vector<std::string> SoundComplaints(const std::string& err) {
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::string low = line;
        for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : {"alsa", "sdl", "audio", "sound", "pulse", "invalid type", "wav"})
            if (low.find(word) != std::string::npos) {
                out.push_back(line);
                break;
            }
    }
    return out;
}

class RealSound : public ::testing::Test {
  protected:
    void SetUp() override {
        if (Which("parec").empty()) GTEST_SKIP() << "parec (pulseaudio-utils) is not installed";
        pulse_.emplace(dir_.path());
        if (const std::string why = pulse_->Start(); !why.empty())
            GTEST_SKIP() << "no sound server for this test: " << why;
    }

    // The game in its (offscreen) window, replaying `demo` at `speed` with sound on.
    Child StartGame(const std::string& demo, const std::string& speed) {
        auto env = pulse_->env();
        env["QT_QPA_PLATFORM"] = "offscreen";
        env["VZ_SOUND_TRACE"] = dir_ / "trace.txt";
        return Child({VZ_PROGRAM, "--play", demo, "--speed", speed, "--screen", "1280x1024",
                      "--program-folder", VZ_PROGRAM_DIR, "--state-out", dir_ / "end.json"},
                     env, dir_ / "game.out", dir_ / "game.err", dir_.path());
    }
    std::optional<Json> EndState() { return test::ReadJson(ReadFile(dir_ / "end.json")); }
    std::string GameErrors() { return ReadFile(dir_ / "game.err"); }

    // A demo on level 2's fire, stepping to and fro (each step a sound) with a wand shot
    // now and then; a vial keeps the hero alive.
    std::string FireDemo(int pairs) {
        std::ostringstream d;
        d << "vorzakh-demo 1\nwarp 2,2,58\nhero str=9999 maxstr=9999 vials=500\n";
        for (int i = 0; i < pairs; ++i) {
            d << "key Right\nkey Left\n";
            if (i % 25 == 24) d << "key W\nkey Up\n";
            if (i % 40 == 39) d << "key V\n";
        }
        d << "wait 300\nkey Esc\nanswer Yes\n";
        const std::string file = dir_ / "fire.demo";
        std::ofstream(file) << d.str();
        return file;
    }

    test::TempDir dir_;
    std::optional<PulseServer> pulse_;
};

TEST_F(RealSound, TheWholeWalkthroughIsWonInTheWindowWithEveryMinutesSoundHeard) {
    Recorder rec(*pulse_, dir_ / "sink.raw");
    // A window replay leaves the game to the player at its end: this one lets the last
    // sounds ring out and quits.
    const std::string demo = dir_ / "full.demo";
    std::ofstream(demo) << ReadFile(std::string(VZ_WALKTHROUGH) + "/full.demo")
                        << "\nwait 8000\nkey Esc\nanswer Yes\n";
    Child game = StartGame(demo, "8");
    const auto status = game.Wait(20min);
    const auto sink = rec.Stop();
    ASSERT_TRUE(status) << "the walkthrough did not end in 20 minutes";
    ASSERT_EQ(*status, 0) << GameErrors();
    EXPECT_EQ(SoundComplaints(GameErrors()), std::vector<std::string>{});

    // Every chapter as the headless walkthrough has it.
    const auto expected = test::ReadExpectations(std::string(VZ_WALKTHROUGH) + "/full.expect");
    for (const auto& [file, facts] : expected) {
        SCOPED_TRACE(file);
        const auto dump = test::ReadJson(ReadFile(dir_ / file));
        ASSERT_TRUE(dump) << "the window run wrote no readable " << file;
        for (const test::Fact& fact : facts) {
            const Json* got = dump->Find(fact.path);
            ASSERT_NE(got, nullptr) << fact.path;
            EXPECT_EQ(test::Trim(got->Dump(0)), fact.value) << "full.expect:" << fact.line;
        }
    }

    // The game's sounds by game time, matched one to one with the times the sound path was
    // asked for them, and those found in the recording.
    const auto end = EndState();
    ASSERT_TRUE(end);
    const Json* sounds = end->Find("sounds");
    ASSERT_NE(sounds, nullptr);
    std::vector<std::int64_t> game_ms;
    for (int i = 0;; ++i) {
        const Json* s = sounds->Find(std::to_string(i));
        if (!s) break;
        const std::string op = test::Trim(s->Find("op")->Dump(0));
        if (op != "\"stop\"") game_ms.push_back(std::stoll(s->Find("time_ms")->Dump(0)));
    }
    std::vector<Traced> plays;
    for (const Traced& t : ReadTrace(dir_ / "trace.txt"))
        if (t.op != "stop") plays.push_back(t);
    ASSERT_GT(game_ms.size(), 100u);
    ASSERT_EQ(plays.size(), game_ms.size()) << "every sound of the game reaches the sound path";
    // The recording's clock against the trace's: the null sink's monitor only runs while a
    // client plays into it, so its start is not a known moment. The shift that lines up the
    // most traced sounds with sound in the recording is the one.
    const std::vector<double> env = Envelope(sink);
    auto heard_at = [&](double t) {  // sound within 100 ms of t
        for (int k = 0; k < 10; ++k) {
            const long i = std::lround(t * 100) + k;
            if (i >= 0 && i < static_cast<long>(env.size()) && env[i] > 100) return true;
        }
        return false;
    };
    double shift = 0;
    std::size_t best = 0;
    for (int c = -500; c <= 2000; ++c) {  // -5 s to 20 s, 10 ms apart
        std::size_t n = 0;
        for (const Traced& t : plays) n += heard_at((t.ms - plays[0].ms) / 1000.0 + c / 100.0);
        if (n > best) best = n, shift = c / 100.0;
    }
    EXPECT_GT(best, plays.size() / 2) << "most sounds asked for are not in the recording";
    std::printf("%zu of %zu sounds line up with the recording, shifted %.2f s\n", best,
                plays.size(), shift);
    auto at = [&](std::int64_t traced_ms) { return (traced_ms - plays[0].ms) / 1000.0 + shift; };
    std::map<std::int64_t, bool> minute_heard;
    std::map<std::int64_t, std::string> minute_seen;  // what was looked at, for a failure
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const std::int64_t minute = game_ms[i] / 60000;
        bool& heard = minute_heard[minute];
        if (heard) continue;
        const double loud = Loudest(sink, at(plays[i].ms) - 0.05, at(plays[i].ms) + 0.5);
        heard = loud > 100;
        minute_seen[minute] += " " + plays[i].path.substr(plays[i].path.rfind('/') + 1) + "@" +
                               std::to_string(at(plays[i].ms)) +
                               "s:" + std::to_string(static_cast<int>(loud));
    }
    EXPECT_GE(minute_heard.size(), 4u);
    for (const auto& [minute, heard] : minute_heard)
        EXPECT_TRUE(heard) << "no sound heard in game minute " << minute << " (recording "
                           << double(sink.size() / 2) / kRate << " s):" << minute_seen[minute];
}

TEST_F(RealSound, FiveThousandSoundsAsFastAsTheGameStartsThem) {
    const std::string demo = FireDemo(2500);
    Recorder rec(*pulse_, dir_ / "sink.raw");
    Child game = StartGame(demo, "16");
    const auto status = game.Wait(20min);
    const auto sink = rec.Stop();
    ASSERT_TRUE(status) << "the game hung";
    ASSERT_EQ(*status, 0) << GameErrors();
    EXPECT_EQ(SoundComplaints(GameErrors()), std::vector<std::string>{});
    const auto end = EndState();
    ASSERT_TRUE(end);
    EXPECT_EQ(test::Trim(end->Find("player.Dead")->Dump(0)), "false");
    EXPECT_GE(ReadTrace(dir_ / "trace.txt").size(), 5000u);
    const double length = double(sink.size() / 2) / kRate;
    EXPECT_GT(Loudest(sink, length * 0.25, length * 0.75), 100) << "silence in the middle";
}

TEST_F(RealSound, TheGameGoesOnWhenTheServerStallsOrDiesAndSoundsAgainWhenItIsBack) {
    const std::string demo = FireDemo(400);
    Child game = StartGame(demo, "8");
    auto traced = [&] { return ReadTrace(dir_ / "trace.txt").size(); };
    auto wait_for = [&](std::size_t n) {
        for (int i = 0; i < 600 && traced() < n; ++i) std::this_thread::sleep_for(50ms);
        return traced() >= n;
    };
    ASSERT_TRUE(wait_for(40)) << "the game made no sound";
    // A server that stops answering costs the game nothing: its sounds go on being asked for.
    pulse_->Signal(SIGSTOP);
    const std::size_t at_stall = traced();
    const bool went_on = wait_for(at_stall + 40);
    pulse_->Signal(SIGCONT);
    ASSERT_TRUE(went_on) << "the game waited for a stalled sound server";
    pulse_->Kill();
    const std::size_t at_kill = traced();
    // The game goes on without a server...
    ASSERT_TRUE(wait_for(at_kill + 40)) << "the game stopped when the sound server died";
    ASSERT_EQ(pulse_->Start(), "");
    // ...and sound comes back once it returns.
    Recorder rec(*pulse_, dir_ / "sink.raw");
    const std::size_t at_return = traced();
    ASSERT_TRUE(wait_for(at_return + 120)) << "the game stopped when the sound server came back";
    const auto sink = rec.Stop();
    const double length = double(sink.size() / 2) / kRate;
    EXPECT_GT(Loudest(sink, 0, length), 100) << "no sound after the server came back";
    const auto status = game.Wait(10min);
    ASSERT_TRUE(status) << "the game hung";
    EXPECT_EQ(*status, 0) << GameErrors();
    EXPECT_EQ(SoundComplaints(GameErrors()), std::vector<std::string>{});
    const auto end = EndState();
    ASSERT_TRUE(end);
    EXPECT_EQ(test::Trim(end->Find("player.Dead")->Dump(0)), "false");
}

}  // namespace
}  // namespace vz
