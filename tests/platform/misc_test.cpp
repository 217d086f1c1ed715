/*
 * Checks the seeded Random generator, conversion between Windows-1252 and UTF-8 with case-free
 * comparison, and Json's compact output.
 */
#include <gtest/gtest.h>

#include "platform/json.h"
#include "platform/random.h"
#include "platform/text1252.h"

namespace vz {
namespace {

TEST(Random, SeededSequencesRepeatAndStayInTheUnitInterval) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        const double x = a.Next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        EXPECT_EQ(x, b.Next());
        // One different draw in 10,000 is enough to show that seed 1235 gives another sequence.
        differs |= x != c.Next();
    }
    EXPECT_TRUE(differs);
    // Roughly uniform: each tenth of the interval gets its share.
    int buckets[10] = {};
    // 100,000 draws into ten buckets expect 10,000 each, allowing 600 either way. The scaled index
    // stays below 10 because Next() is below 1.
    for (int i = 0; i < 100000; ++i) ++buckets[static_cast<int>(a.Next() * 10)];
    for (int n : buckets) EXPECT_NEAR(n, 10000, 600);
}

TEST(Text1252, ConvertsBothWaysAndRefusesWhatItCannotSpell) {
    const std::string game = "Caf\xE9 \x80 \x93quoted\x94";
    const std::string utf8 = Cp1252ToUtf8(game);
    EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_EQ(*Utf8ToCp1252(utf8), game);
    EXPECT_FALSE(Utf8ToCp1252("\xE4\xB8\xAD"));  // a CJK character
    EXPECT_FALSE(Utf8ToCp1252("\xC3"));          // cut short
    EXPECT_TRUE(EqualsNoCase("cata1.BRD", "Cata1.brd"));
    EXPECT_FALSE(EqualsNoCase("cata1.brd", "cata2.brd"));
}

TEST(Json, KeysAreSortedAndBytesOutsidePrintableAsciiEscaped) {
    Json j;
    j.At("player.slots") = std::string("*?\x01\xFF\"\\", 6);
    j.At("camera.WX") = 14;
    j["a"] = true;
    j["list"].Push(Json(1));
    j["list"].Push(Json("x"));
    EXPECT_EQ(j.Dump(0),
              "{\"a\":true,\"camera\":{\"WX\":14},\"list\":[1,\"x\"],"
              "\"player\":{\"slots\":\"*?\\u0001\\u00ff\\\"\\\\\"}}\n");
}

}  // namespace
}  // namespace vz
