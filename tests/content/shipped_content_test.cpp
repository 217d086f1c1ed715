// The shipped content compiles into the complete resource set the game reads, each file in
// its format's size.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>

#include "test_support.h"

namespace vz::contentc::test {
namespace {

// Compiles the shipped content once for the whole suite and keeps each output's bytes by path, so
// every test only looks files up and never recompiles.
class ShippedContent : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Outputs are keyed by path; if two outputs shared a path, the later one's bytes would
        // replace the earlier's.
        for (auto& out : compileDirectory(VZ_CONTENT_SOURCE_DIR)) files_[out.path] = out.bytes;
    }
    // Returns a pointer into files_, or nullptr when no output has that path; the tests assert on
    // nullptr before dereferencing.
    static const std::vector<std::uint8_t>* find(const std::string& path) {
        auto it = files_.find(path);
        return it == files_.end() ? nullptr : &it->second;
    }
    static std::map<std::string, std::vector<std::uint8_t>> files_;
};
// The static map lives across all tests of the suite and is filled once, by SetUpTestSuite.
std::map<std::string, std::vector<std::uint8_t>> ShippedContent::files_;

TEST_F(ShippedContent, FixedSizeFilesArePresentWithTheirSizes) {
    // Exact byte counts. Boards are 88 rows of 104 one-byte cells (9152). A 24-bit bitmap is a
    // 54-byte header plus width*3*height bytes; 1192*3 = 3576 and 32*3 = 96 are multiples of 4, so
    // rows need no padding: 54 + 3576*760 = 2717814.
    std::vector<std::pair<std::string, std::size_t>> expected{
        {"Resources/Cata1.brd", 9152},
        {"Resources/Cata2.brd", 9152},
        {"Resources/Cata3.brd", 9152},
        {"Resources/Cata4.brd", 9152},
        {"Resources/IntBase.BRD", 9152},
        {"Resources/IDiam.ico", 192},
        {"Resources/azaroth.ico", 192},
        {"Resources/Window/frmMain.bmp", 54 + 1192 * 3 * 760},
        {"Resources/Window/frmHelp.bmp", 54 + 1192 * 3 * 760},
        {"Resources/Window/icon.bmp", 54 + 32 * 3 * 32},
        {"Resources/Window/hand.bmp", 54 + 32 * 3 * 32},
    };
    for (const char* sheet : {"icons1", "icons2", "icons3", "icons4", "icons6"})
        expected.emplace_back(std::string("Resources/") + sheet + ".bmp", 764454);
    for (const char* big : {"Beast", "King", "Queen", "Vorz", "Demon2", "Azaroth", "Demon3",
                            "Nostrad", "Adept", "VorzAT1", "DemnAT1", "ArmsUp2", "Guard2"})
        expected.emplace_back(std::string("Resources/Big/") + big + ".Big", 1024);
    for (const auto& [path, size] : expected) {
        const auto* bytes = find(path);
        // ASSERT ends the test at the first missing file, because the size check dereferences the
        // pointer.
        ASSERT_NE(bytes, nullptr) << path;
        EXPECT_EQ(bytes->size(), size) << path;
    }
    // Bolt bitmaps have no fixed size: only upper bounds on width (offset 18) and height (offset
    // 22) are checked, plus the corner colour.
    for (int bolt = 1; bolt <= 3; ++bolt) {
        const auto* bmp = find("Resources/Window/bolt" + std::to_string(bolt) + ".bmp");
        ASSERT_NE(bmp, nullptr);
        EXPECT_LE(s32(*bmp, 18), 64);
        EXPECT_LE(s32(*bmp, 22), 48);
        // bmpPixel reads bottom-up rows, so (0, 0) is the picture's top-left pixel.
        EXPECT_EQ(bmpPixel(*bmp, 0, 0), (Rgb{0, 255, 128}));  // transparent surround
    }
}

TEST_F(ShippedContent, DataFilesHoldWholeRecords) {
    // Record lengths in bytes. A file passes when it is a whole number of records: a $Traps file
    // of 78 bytes holds 3 records, one of 80 bytes fails.
    std::vector<std::pair<std::string, std::size_t>> records{{"Resources/$WinDiPa.DAT", 124},
                                                             {"Resources/$TellMe.DAT", 166}};
    for (int level = 1; level <= 4; ++level) {
        records.emplace_back("Resources/$QUES" + std::to_string(level) + ".DAT", 207);
        records.emplace_back("Resources/$Traps" + std::to_string(level) + ".DAT", 26);
        // The Icon2Map text files are looked up at the output root, without the Resources/ prefix.
        ASSERT_NE(find("Icon2Map" + std::to_string(level) + ".txt"), nullptr) << level;
    }
    for (const auto& [path, size] : records) {
        const auto* bytes = find(path);
        ASSERT_NE(bytes, nullptr) << path;
        // An empty file also passes, since 0 % size is 0; only the $WinDiPa minimum below demands
        // content.
        EXPECT_EQ(bytes->size() % size, 0u) << path;
    }
    // A level may have no questions or buttons; the Oracle always has stories.
    EXPECT_GE(find("Resources/$WinDiPa.DAT")->size(), 124u * 31);
}

TEST_F(ShippedContent, HeroStartsOnFloor) {
    const auto* board = find("Resources/Cata1.brd");
    ASSERT_NE(board, nullptr);
    // Row 29, column 20, both counted from 1, on a board 104 cells wide: index 28*104 + 19 = 2931,
    // which must hold code 2.
    EXPECT_EQ((*board)[(29 - 1) * 104 + (20 - 1)], 2);
}

TEST_F(ShippedContent, EverySoundExistsIsDistinctAndFitsItsFixedWait) {
    // Wave file -> the game's fixed wait after starting it (0: none).
    const std::vector<std::pair<std::string, int>> sounds{{"bam", 0},
                                                          {"GKS", 0},
                                                          {"GDS", 0},
                                                          {"Twirl", 0},
                                                          {"announce", 0},
                                                          {"HighSound", 98},
                                                          {"KillSound", 0},
                                                          {"LowHigh", 0},
                                                          {"Keysound", 0},
                                                          {"GetSword", 0},
                                                          {"Scale", 0},
                                                          {"GOS", 0},
                                                          {"Peak", 0},
                                                          {"FieldDown", 1644},
                                                          {"FieldUp", 1644},
                                                          {"ShakeIt", 150},
                                                          {"transvorz", 0},
                                                          {"stealbox", 0},
                                                          {"DieSound", 0},
                                                          {"PitFall", 2500},
                                                          {"LongFall", 6000},
                                                          {"DoorSound", 700},
                                                          {"Rumble1Edit", 0},
                                                          {"SlideIn1", 0},
                                                          {"Appear3a", 0},
                                                          {"Rollem1a", 0},
                                                          {"Freeze1_Edit", 0},
                                                          {"freeze1_edit_upndown", 0},
                                                          {"tele1_edit", 0},
                                                          {"tomb2", 7157},
                                                          {"get_box_new2", 340},
                                                          {"ClicksW2", 1239},
                                                          {"moverock", 0}};
    // Counts the list itself, so an entry dropped from it fails here rather than going untested.
    ASSERT_EQ(sounds.size(), 33u);
    // Holds each wave's whole byte string; two byte-identical sounds would collapse into one entry
    // and fail the final size comparison.
    std::unordered_set<std::string> distinct;  // each sound's bytes
    for (const auto& [name, wait] : sounds) {
        const auto* wav = find("Resources/FX/" + name + ".wav");
        ASSERT_NE(wav, nullptr) << name;
        // Offsets 20, 22, 28 and 40 are read below (format, channels, byte rate, data size), all
        // within the 44-byte header.
        ASSERT_GE(wav->size(), 44u) << name;
        EXPECT_EQ(tag(*wav, 0), "RIFF") << name;
        EXPECT_EQ(u16(*wav, 20), 1u) << name;  // PCM
        EXPECT_EQ(u16(*wav, 22), 1u) << name;  // mono
        distinct.emplace(wav->begin(), wav->end());
        // Length in ms is data bytes over byte rate: at 44100 bytes per second, 30870 data bytes
        // give 700 ms.
        double ms = 1000.0 * u32(*wav, 40) / u32(*wav, 28);
        // A wait of 0 sets no bound; otherwise the sound must last 80-100 % of it, e.g. DoorSound
        // between 560 and 700 ms.
        if (wait > 0) {
            EXPECT_GE(ms, 0.8 * wait) << name;
            EXPECT_LE(ms, wait) << name;
        }
    }
    EXPECT_EQ(distinct.size(), sounds.size());
}

}  // namespace
}  // namespace vz::contentc::test
