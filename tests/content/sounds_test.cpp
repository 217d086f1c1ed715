// The shipped sound effects: every file the sound table registers is compiled from
// content/sounds, the sounds the game waits on fit their wait, none is clipped, and the
// looping rumble runs from its end into its start without a click or a dip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../../src/sound/sound_table.h"
#include "test_support.h"

namespace vz::contentc::test {
namespace {

constexpr double kFullScale = 32767;

class ShippedSounds : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto src = Source::load(std::filesystem::path(VZ_CONTENT_SOURCE_DIR) / "sounds" /
                                "effects.sounds");
        for (auto& out : compileSource(src, ".sounds", memoryLoader({})))
            waves_[out.path] = out.bytes;
    }
    // The compiled wave of the sound table's entry for `key`, or nullptr.
    static const std::vector<std::uint8_t>* wave(const std::string& key) {
        for (const auto& entry : kSoundTable) {
            if (key != entry.key) continue;
            std::string path = std::string("Resources/") + entry.file;
            std::replace(path.begin(), path.end(), '\\', '/');
            auto it = waves_.find(path);
            return it == waves_.end() ? nullptr : &it->second;
        }
        return nullptr;
    }
    static double lengthMs(const std::vector<std::uint8_t>& wav) {
        return 1000.0 * u32(wav, 40) / u32(wav, 28);
    }
    // The 16-bit samples of a wave, as written.
    static std::vector<int> samples(const std::vector<std::uint8_t>& wav) {
        std::vector<int> s(u32(wav, 40) / 2);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(u16(wav, 44 + 2 * i));
        return s;
    }
    static std::map<std::string, std::vector<std::uint8_t>> waves_;
};
std::map<std::string, std::vector<std::uint8_t>> ShippedSounds::waves_;

double rms(const std::vector<int>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(s[i % s.size()]) * s[i % s.size()];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST_F(ShippedSounds, EveryTableEntryIsAnAudibleUnclippedMonoWave) {
    for (const auto& entry : kSoundTable) {
        const auto* wav = wave(entry.key);
        ASSERT_NE(wav, nullptr) << entry.file;
        ASSERT_GT(wav->size(), 44u) << entry.file;
        EXPECT_EQ(u16(*wav, 20), 1u) << entry.file;  // PCM
        EXPECT_EQ(u16(*wav, 22), 1u) << entry.file;  // mono
        ASSERT_EQ(u16(*wav, 34), 16u) << entry.file;
        ASSERT_EQ(tag(*wav, 36), "data") << entry.file;
        // Mixed segments that overshoot are cut off at full scale: a run of such samples
        // is a clipped, distorted sound.
        int peak = 0, run = 0, longestRun = 0;
        for (int v : samples(*wav)) {
            peak = std::max(peak, std::abs(v));
            run = std::abs(v) >= kFullScale ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        EXPECT_LE(longestRun, 2) << entry.file;
        EXPECT_GE(peak, 0.2 * kFullScale) << entry.file;
    }
}

TEST_F(ShippedSounds, SoundsTheGameWaitsOnFitTheWait) {
    // Key, shortest and longest length in ms: a sound the game waits after lasts 80-100 %
    // of the wait; the next strength surge starts 260 ms after PEAK.
    const std::vector<std::tuple<std::string, double, double>> limits{
        {"HighSound", 0.8 * 98, 98},
        {"FIELDDOWN", 0.8 * 1644, 1644},
        {"FIELDUP", 0.8 * 1644, 1644},
        {"SHAKEIT", 0.8 * 150, 150},
        {"PitFall", 0.8 * 2500, 2500},
        {"LongFall", 0.8 * 6000, 6000},
        {"DoorSound", 0.8 * 700, 700},
        {"Tomb", 0.8 * 7157, 7157},
        {"GetBox", 0.8 * 340, 340},
        {"ClicksW", 0.8 * 1239, 1239},
        {"PEAK", 0, 260},
    };
    for (const auto& [key, shortest, longest] : limits) {
        const auto* wav = wave(key);
        ASSERT_NE(wav, nullptr) << key;
        EXPECT_GE(lengthMs(*wav), shortest) << key;
        EXPECT_LE(lengthMs(*wav), longest) << key;
    }
}

TEST_F(ShippedSounds, RumbleLoopsWithoutAClickOrADip) {
    const auto* wav = wave("Rumble");
    ASSERT_NE(wav, nullptr);
    EXPECT_GE(lengthMs(*wav), 1000);  // loops at least twice while the view shakes
    EXPECT_LE(lengthMs(*wav), 2000);
    auto s = samples(*wav);
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    ASSERT_GT(peak, 0);
    // Both ends near silence and next to each other: no step where the loop restarts.
    EXPECT_LE(std::abs(s.front()), 0.05 * peak);
    EXPECT_LE(std::abs(s.back()), 0.05 * peak);
    EXPECT_LE(std::abs(s.back() - s.front()), 0.05 * peak);
    // No fade at the ends either: the 100 ms across the join are about as loud as the
    // loop's typical 100 ms.
    const std::size_t window = u32(*wav, 24) / 10;
    ASSERT_LT(window, s.size());
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= s.size(); at += window / 4)
        levels.push_back(rms(s, at, window));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    EXPECT_GE(rms(s, s.size() - window / 2, window), 0.7 * levels[levels.size() / 2]);
}

}  // namespace
}  // namespace vz::contentc::test
