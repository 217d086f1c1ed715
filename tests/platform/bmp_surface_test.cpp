#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/bmp.h"
#include "platform/surface.h"

namespace vz {
namespace {

std::vector<std::uint8_t> Header(int w, int h, int bpp, std::uint32_t offset,
                                 std::uint32_t compression = 0) {
    std::vector<std::uint8_t> v(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
    };
    v[0] = 'B';
    v[1] = 'M';
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    v[26] = 1;
    v[28] = static_cast<std::uint8_t>(bpp);
    put32(30, compression);
    return v;
}

TEST(Bmp, TwentyFourBitRoundTripKeepsEveryPixelWithRowPadding) {
    Image img{5, 3, {}};  // 5 * 3 bytes per row needs one byte of padding
    for (int i = 0; i < 15; ++i) img.pixels.push_back(0xFF000000u | (i * 0x0A0B0C));
    const auto bytes = EncodeBmp24(img);
    EXPECT_EQ(bytes.size(), 54u + 16 * 3);
    Image back;
    ASSERT_TRUE(DecodeBmp(bytes, back, nullptr));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(Bmp, ReadsEightBitPaletteAndTopDownThirtyTwoBit) {
    // 2 x 2, 8 bits: palette entry 1 is red (stored B, G, R, 0); bottom row first.
    auto v = Header(2, 2, 8, 54 + 8);
    v[46] = 2;  // colours used
    for (std::uint8_t b : {0, 0, 0, 0, 0, 0, 255, 0}) v.push_back(b);
    for (std::uint8_t b : {1, 0, 0, 0, 0, 1, 0, 0}) v.push_back(b);  // rows padded to 4
    Image img;
    ASSERT_TRUE(DecodeBmp(v, img, nullptr));
    EXPECT_EQ(img.pixels[2], 0xFFFF0000u);  // bottom-left is red
    EXPECT_EQ(img.pixels[1], 0xFFFF0000u);  // top-right is red
    EXPECT_EQ(img.pixels[0], 0xFF000000u);

    auto t = Header(1, -2, 32, 54);  // negative height: top row first
    for (std::uint8_t b : {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF}) t.push_back(b);
    ASSERT_TRUE(DecodeBmp(t, img, nullptr));
    EXPECT_EQ(img.pixels[0], 0xFF302010u);
    EXPECT_EQ(img.pixels[1], 0xFF605040u);
}

TEST(Bmp, RejectsBrokenFilesWithoutReadingPastThem) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto cut = Header(4, 4, 24, 54);
    cut.resize(54 + 20);  // needs 48 bytes of pixels
    auto wild_offset = Header(1, 1, 24, 0xFFFFFFF0u);
    wild_offset.resize(60);
    auto huge = Header(100000, 100000, 24, 54);
    const Case cases[] = {
        {"empty", {}},
        {"not a bitmap", std::vector<std::uint8_t>(60, 'x')},
        {"pixels cut short", cut},
        {"offset past the end", wild_offset},
        {"compressed",
         [] {
             auto v = Header(1, 1, 8, 54, 1);
             v.resize(100);
             return v;
         }()},
        {"four bits",
         [] {
             auto v = Header(1, 1, 4, 54);
             v.resize(100);
             return v;
         }()},
        {"absurd size", huge},
        {"zero width",
         [] {
             auto v = Header(0, 1, 24, 54);
             v.resize(100);
             return v;
         }()},
    };
    for (const auto& c : cases) {
        Image img;
        std::string error;
        EXPECT_FALSE(DecodeBmp(c.bytes, img, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    Surface s;
    s.Resize(3, 3, RGB(1, 2, 3));
    EXPECT_FALSE(s.LoadBmp(cut));
    EXPECT_EQ(s.width(), 3);  // a bad file leaves the picture as it was
    EXPECT_EQ(s.GetPixel(2, 2), RGB(1, 2, 3));
}

TEST(Surface, PixelsOutsideAreIgnoredAndReadAsOutside) {
    Surface s;
    s.Resize(4, 3);
    s.SetPixel(3, 2, RGB(9, 8, 7));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {100000, 100000}}) {
        s.SetPixel(x, y, RGB(255, 255, 255));
        EXPECT_EQ(s.GetPixel(x, y), Surface::kOutside);
    }
    EXPECT_EQ(s.GetPixel(3, 2), RGB(9, 8, 7));
    EXPECT_EQ(Red(RGB(9, 8, 7)), 9);
    EXPECT_EQ(Blue(RGB(9, 8, 7)), 7);
}

TEST(Surface, BlockCopyClipsAtBothEnds) {
    Surface src, dst;
    src.Resize(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) src.SetPixel(x, y, RGB(x, y, 0));
    dst.Resize(6, 6, RGB(255, 255, 255));
    dst.TakeDirty();
    // Source block starts left of the sheet and lands partly off the destination.
    dst.CopyFrom(src, -2, 3, 8, 4, 1, 4);
    EXPECT_EQ(dst.GetPixel(3, 4), RGB(0, 3, 0));  // source (0,3) moved by the clipped 2 columns
    EXPECT_EQ(dst.GetPixel(5, 5), RGB(2, 4, 0));
    EXPECT_EQ(dst.GetPixel(2, 4), RGB(255, 255, 255));
    EXPECT_EQ(dst.GetPixel(3, 3), RGB(255, 255, 255));
    const Rect d = dst.TakeDirty();
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, 4);
    EXPECT_EQ(d.w, 3);
    EXPECT_EQ(d.h, 2);
    // Entirely off either surface: nothing changes.
    dst.CopyFrom(src, 20, 20, 5, 5, 0, 0);
    dst.CopyFrom(src, 0, 0, 5, 5, -10, 0);
    EXPECT_TRUE(dst.TakeDirty().Empty());
}

TEST(Surface, OverlappingCopyWithinOneSurfaceMovesTheBlockIntact) {
    Surface s;
    s.Resize(1, 6);
    for (int y = 0; y < 6; ++y) s.SetPixel(0, y, RGB(y, 0, 0));
    s.CopyFrom(s, 0, 0, 1, 4, 0, 2);  // shift down by two rows
    for (int y = 2; y < 6; ++y) EXPECT_EQ(s.GetPixel(0, y), RGB(y - 2, 0, 0)) << y;
    s.CopyFrom(s, 0, 2, 1, 4, 0, 0);  // and back up
    for (int y = 0; y < 4; ++y) EXPECT_EQ(s.GetPixel(0, y), RGB(y, 0, 0)) << y;
}

TEST(Surface, AOneColourSurfaceHoldsNoPixelsYetDrawsAndReadsTheSame) {
    // The same drawing on a surface whose pixels are made at once (by reading them) and on
    // one left all one colour for as long as it can be: every pixel and changed area agree.
    using Step = void (*)(Surface & s, Surface & other);
    const std::pair<const char*, Step> steps[] = {
        {"fill", [](Surface& s, Surface&) { s.Fill(RGB(0, 0, 255)); }},
        {"same colour block", [](Surface& s, Surface&) { s.FillRect(1, 1, 2, 2, RGB(0, 0, 255)); }},
        {"whole block", [](Surface& s, Surface&) { s.FillRect(-1, -1, 9, 9, RGB(4, 5, 6)); }},
        {"copy within", [](Surface& s, Surface&) { s.CopyFrom(s, 1, 1, 3, 3, 0, 0); }},
        {"copy from one colour",
         [](Surface& s, Surface& o) {
             o.Resize(3, 3, RGB(7, 7, 7));
             s.CopyFrom(o, 0, 0, 3, 3, 2, 1);
         }},
        {"pixel", [](Surface& s, Surface&) { s.SetPixel(4, 3, RGB(1, 2, 3)); }},
        {"resize", [](Surface& s, Surface&) { s.Resize(6, 5, RGB(8, 8, 8)); }},
        {"part block", [](Surface& s, Surface&) { s.FillRect(0, 0, 2, 2, RGB(9, 9, 9)); }},
    };
    Surface eager, lazy, scratch;
    eager.Resize(5, 4, RGB(10, 20, 30));
    lazy.Resize(5, 4, RGB(10, 20, 30));
    EXPECT_EQ(lazy.pixel_bytes(), 0u);
    for (const auto& [what, step] : steps) {
        eager.argb();  // its pixels made before each step
        eager.TakeDirty();
        lazy.TakeDirty();
        step(eager, scratch);
        step(lazy, scratch);
        for (int y = 0; y < eager.height(); ++y)
            for (int x = 0; x < eager.width(); ++x)
                ASSERT_EQ(lazy.GetPixel(x, y), eager.GetPixel(x, y))
                    << what << " " << x << "," << y;
        const Rect a = eager.TakeDirty(), b = lazy.TakeDirty();
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) << what;
        if (std::string(what) == "copy within") {
            EXPECT_EQ(lazy.pixel_bytes(), 0u);  // all one colour so far
        }
    }
    // Drawn on in part, it holds its pixels; asked for them, they are all there.
    EXPECT_GT(lazy.pixel_bytes(), 0u);
    EXPECT_TRUE(std::equal(lazy.argb(), lazy.argb() + 30, eager.argb()));
    Surface sheet;
    sheet.Resize(1300, 196);
    EXPECT_EQ(sheet.pixel_bytes(), 0u);
    Surface back;
    ASSERT_TRUE(back.LoadBmp(sheet.SaveBmp()));
    EXPECT_EQ(sheet.pixel_bytes(), 1300u * 196 * 4);
    EXPECT_EQ(back.GetPixel(1299, 195), RGB(0, 0, 0));
}

// A picture of few colours is kept by index; every way of reading it or drawing on it must see
// the same pixels as the full picture, and only a picture of more than 256 colours stays full.
TEST(SurfaceTest, APictureOfFewColoursReadsAndDrawsLikeTheFullOne) {
    auto picture = [](int colours) {
        Surface s;
        s.Resize(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int k = (x * 7 + y * 13) % colours;
                s.SetPixel(x, y, RGB(k & 0xFF, k >> 8, 200));
            }
        return s.SaveBmp();
    };
    for (const int colours : {1, 16, 256, 257}) {
        const auto file = picture(colours);
        Surface full, kept;
        ASSERT_TRUE(full.LoadBmp(file));
        full.argb();
        ASSERT_TRUE(kept.LoadBmp(file));
        const std::size_t full_bytes = 40u * 30 * 4;
        if (colours <= 256)
            EXPECT_LT(kept.pixel_bytes(), full_bytes / 2) << colours;
        else
            EXPECT_EQ(kept.pixel_bytes(), full_bytes) << colours;
        auto same = [&](const Surface& a, const Surface& b, const char* what) {
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y))
                        << colours << " colours, " << what << " at " << x << "," << y;
        };
        same(kept, full, "read");
        // Copied out in part and whole, drawn on, copied within, shown.
        Surface a, b;
        a.Resize(50, 30, RGB(1, 1, 1));
        b.Resize(50, 30, RGB(1, 1, 1));
        a.CopyFrom(full, 5, 3, 30, 20, -2, 4);
        b.CopyFrom(kept, 5, 3, 30, 20, -2, 4);
        same(b, a, "part copy");
        Surface whole_full, whole_kept;
        whole_full.Resize(40, 30);
        whole_kept.Resize(40, 30);
        whole_full.CopyFrom(full, 0, 0, 40, 30, 0, 0);
        whole_kept.CopyFrom(kept, 0, 0, 40, 30, 0, 0);
        same(whole_kept, whole_full, "whole copy");
        EXPECT_EQ(whole_kept.TakeDirty().w, 40);
        Surface copy = kept;
        copy.SetPixel(3, 4, RGB(9, 9, 9));
        full.SetPixel(3, 4, RGB(9, 9, 9));
        same(copy, full, "pixel set");
        same(kept, whole_full, "the original, after its copy was drawn on");
        copy.CopyFrom(copy, 0, 0, 20, 10, 4, 6);
        full.CopyFrom(full, 0, 0, 20, 10, 4, 6);
        same(copy, full, "copy within");
        EXPECT_TRUE(std::equal(copy.argb(), copy.argb() + 40 * 30, full.argb()));
        EXPECT_TRUE(std::equal(kept.argb(), kept.argb() + 40 * 30, whole_full.argb()));
        kept.Fill(RGB(2, 3, 4));
        EXPECT_EQ(kept.GetPixel(39, 29), RGB(2, 3, 4));
    }
}

}  // namespace
}  // namespace vz
