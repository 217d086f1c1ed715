// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device without a sound server: wave files read, the one voice started, looped,
// replaced and stopped, the output opened once in the background, and the module loaded on a
// thread of its own so the game never waits for it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/deferred_audio.h"
#include "app/sdl_audio.h"
#include "app/wave.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i) & 0xFF));
}
void Put(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A PCM wave file as the content compiler writes them; the fields may be spoiled per case.
Bytes WaveFile(const Bytes& pcm, int channels = 1, int bits = 16, int rate = 22050,
               int encoding = 1) {
    Bytes body;
    Put(body, "WAVE");
    Put(body, "fmt ");
    Put(body, 16, 4);
    Put(body, static_cast<std::uint32_t>(encoding), 2);
    Put(body, static_cast<std::uint32_t>(channels), 2);
    Put(body, static_cast<std::uint32_t>(rate), 4);
    Put(body, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    Put(body, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(body, static_cast<std::uint32_t>(bits), 2);
    Put(body, "data");
    Put(body, static_cast<std::uint32_t>(pcm.size()), 4);
    body.insert(body.end(), pcm.begin(), pcm.end());
    if (pcm.size() % 2) body.push_back(0);
    Bytes file;
    Put(file, "RIFF");
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::optional<Wave> Read(const Bytes& b) {
    return ReadWave(b.data(), b.size());
}

void WriteFile(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(Wave, PcmFilesAreReadAndAnythingElseRefused) {
    const Bytes pcm = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto mono16 = Read(WaveFile(pcm));
    ASSERT_TRUE(mono16);
    EXPECT_EQ(mono16->pcm, pcm);
    EXPECT_EQ(mono16->rate, 22050);
    EXPECT_EQ(mono16->bits, 16);
    const auto stereo8 = Read(WaveFile(pcm, 2, 8, 11025));
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->channels, 2);
    EXPECT_EQ(stereo8->bits, 8);
    // Half a frame at the end is dropped.
    EXPECT_EQ(Read(WaveFile(Bytes(pcm.begin(), pcm.begin() + 7)))->pcm,
              Bytes(pcm.begin(), pcm.begin() + 6));

    const Bytes good = WaveFile(pcm);
    Bytes not_riff = good;
    not_riff[0] = 'B';
    Bytes huge_chunk = good;  // a chunk that says it is larger than the file
    huge_chunk[16] = 0xFF, huge_chunk[17] = 0xFF, huge_chunk[18] = 0xFF, huge_chunk[19] = 0xFF;
    struct {
        const char* why;
        Bytes file;
    } bad[] = {
        {"empty", {}},
        {"not a RIFF file", not_riff},
        {"compressed", WaveFile(pcm, 1, 16, 22050, 2)},
        {"24 bits", WaveFile(pcm, 1, 24)},
        {"six channels", WaveFile(pcm, 6)},
        {"a chunk larger than the file", huge_chunk},
        {"cut off in the samples", Bytes(good.begin(), good.end() - 3)},
        {"no data chunk", Bytes(good.begin(), good.begin() + 36)},
    };
    for (const auto& b : bad) EXPECT_FALSE(Read(b.file)) << b.why;
}

std::vector<std::int16_t> Pull(SoundVoice& v, std::size_t n) {
    std::vector<std::int16_t> out(n, 99);
    v.Fill(out.data(), n);
    return out;
}

TEST(SoundVoice, ALoopRunsStraightOnUntilReplacedAndAOnceOnlySoundEndsInSilence) {
    const std::vector<std::int16_t> rumble = {1, 2, 3, 4, 5, 6};  // three stereo frames
    SoundVoice v;
    EXPECT_EQ(Pull(v, 4), std::vector<std::int16_t>(4, 0));  // nothing started: silence
    v.Start(&rumble, 2, true, 0);
    // Pulls of any size across the seam: the samples follow each other with nothing between.
    std::vector<std::int16_t> heard;
    for (std::size_t n : {4u, 2u, 8u, 2u}) {
        const auto got = Pull(v, n);
        heard.insert(heard.end(), got.begin(), got.end());
    }
    EXPECT_EQ(heard, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4}));
    EXPECT_TRUE(v.looping());

    // A new sound replaces the loop from its first sample and ends in silence.
    const std::vector<std::int16_t> bam = {7, 8, 9, 10};
    v.Start(&bam, 2, false, 0);
    EXPECT_FALSE(v.looping());
    EXPECT_EQ(Pull(v, 6), (std::vector<std::int16_t>{7, 8, 9, 10, 0, 0}));
    EXPECT_FALSE(v.playing());

    v.Start(&rumble, 2, true, 0);
    v.Stop();
    EXPECT_EQ(Pull(v, 4), std::vector<std::int16_t>(4, 0));

    // Nothing to loop, or less than a frame: silence, never a loop that cannot move on.
    const std::vector<std::int16_t> empty, half = {5};
    for (const auto* tiny :
         {&empty, &half, static_cast<const std::vector<std::int16_t>*>(nullptr)}) {
        v.Start(tiny, 2, true, 0);
        EXPECT_FALSE(v.looping());
        EXPECT_EQ(Pull(v, 4), std::vector<std::int16_t>(4, 0));
    }
}

TEST(SoundVoice, AnOutputThatOpensLateDropsAnOldSoundButKeepsALoop) {
    const std::vector<std::int16_t> s = {1, 1, 2, 2};
    SoundVoice v;
    v.Start(&s, 2, false, 1000);
    v.DropStale(1100, 250);
    EXPECT_TRUE(v.playing());  // just asked for: it plays, a moment late
    v.DropStale(1400, 250);
    EXPECT_FALSE(v.playing());
    v.Start(&s, 2, true, 1000);
    v.DropStale(9000, 250);
    EXPECT_TRUE(v.looping());  // the game still thinks it loops, and so it does
}

// SDL's dummy output: no server, but a real output thread pulling from the voice.
class DummyOutput : public ::testing::Test {
  protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    template <class F>
    static bool Within(F f, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!f()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(DummyOutput, OneOutputPlaysEachWaveReadOnceAndABrokenOrMissingFileIsSilent) {
    test::TempDir dir;
    const std::string rumble = dir / "Rumble1Edit.wav", bam = dir / "bam.wav",
                      broken = dir / "broken.wav";
    WriteFile(rumble, WaveFile(Bytes(44100, 0x10)));  // a second at 22050 Hz
    WriteFile(bam, WaveFile(Bytes(800, 0x20), 2, 8, 11025));
    WriteFile(broken, {'R', 'I', 'F', 'F', '?', '?', '?', '?', 'W', 'A', 'V', 'E', 'j', 'u'});
    SdlAudioDevice device;
    EXPECT_TRUE(Within([&] { return device.output_open(); })) << "the output never opened";
    device.Play(rumble, true);
    EXPECT_TRUE(device.looping());
    // The loop outlasts its own length (a second) until something else starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_TRUE(device.looping());
    device.Play(bam, false);
    EXPECT_FALSE(device.looping());
    EXPECT_TRUE(Within([&] { return !device.playing(); })) << "a short sound never ended";
    for (int i = 0; i < 200; ++i) device.Play(i % 2 ? rumble : bam, i % 3 == 0);
    EXPECT_EQ(device.waves_read(), 2u);  // each wave read and converted once
    device.Stop();
    EXPECT_FALSE(device.playing());
    // A broken file is silent and ends the sound before it; a missing one too.
    for (const std::string& file : {broken, dir / "missing.wav"}) {
        device.Play(rumble, true);
        device.Play(file, true);
        EXPECT_FALSE(device.playing()) << file;
    }
    EXPECT_TRUE(device.output_open());
}

// An open output costs a few percent of a core even when silent: after a quiet while it is let
// go, a loop keeps it, and the next sound opens it again and plays.
TEST_F(DummyOutput, AQuietOutputIsLetGoAndTheNextSoundOpensItAgain) {
    test::TempDir dir;
    const std::string bam = dir / "bam.wav";
    WriteFile(bam, WaveFile(Bytes(2000, 0x20)));
    SdlAudioDevice device(300);
    ASSERT_TRUE(Within([&] { return device.output_open(); }));
    device.Play(bam, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_TRUE(device.output_open()) << "a loop keeps the output";
    device.Stop();
    EXPECT_TRUE(Within([&] { return !device.output_open(); }, 3000)) << "never let go";
    device.Play(bam, false);
    EXPECT_TRUE(Within([&] { return device.output_open(); }, 3000)) << "never opened again";
    EXPECT_TRUE(Within([&] { return !device.playing(); }, 3000)) << "the sound never played out";
}

// Records what the game asked of it; `delay` stands for a slow module.
struct FakeDevice : AudioDevice {
    std::vector<std::string>* calls;
    explicit FakeDevice(std::vector<std::string>* c) : calls(c) {}
    void Play(const std::string& path, bool loop) override {
        calls->push_back((loop ? "loop " : "play ") + path);
    }
    void Stop() override { calls->push_back("stop"); }
};

TEST(DeferredAudio, TheGameNeverWaitsForTheModuleAndItsLastOrderIsKept) {
    std::vector<std::string> calls;
    bool release = false;
    std::mutex m;
    std::condition_variable cv;
    DeferredAudioDevice audio([&]() -> std::unique_ptr<AudioDevice> {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });  // the module is still loading
        return std::make_unique<FakeDevice>(&calls);
    });
    audio.Stop();  // a stop before any sound loads nothing
    EXPECT_FALSE(audio.loaded());
    // While it loads, sounds come and go without a wait; the last one is what plays.
    audio.Play("a.wav", false);
    audio.Play("rumble.wav", true);
    EXPECT_FALSE(audio.loaded());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    audio.WaitReady();
    EXPECT_TRUE(audio.loaded());
    EXPECT_EQ(calls, std::vector<std::string>{"loop rumble.wav"});
    audio.Stop();
    audio.Play("b.wav", false);
    EXPECT_EQ(calls, (std::vector<std::string>{"loop rumble.wav", "stop", "play b.wav"}));
}

TEST_F(DummyOutput, TheSoundModuleIsLoadedOnlyWhenAskedForAndWithoutItTheGameIsSilent) {
    test::TempDir dir;
    DeferredAudioDevice device({dir / "nowhere.so", VZ_SOUND_MODULE});
    EXPECT_FALSE(device.loaded());
    device.Prepare();
    device.WaitReady();
    EXPECT_TRUE(device.loaded());
    device.Play(dir / "missing.wav", false);
    device.Stop();
    DeferredAudioDevice missing({dir / "nowhere.so"});
    missing.Play(dir / "missing.wav", false);
    missing.WaitReady();
    EXPECT_FALSE(missing.loaded());
}

}  // namespace
}  // namespace vz
