// Byte layouts of every file the compiler writes, checked on tiny sources.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace vz::contentc::test {
namespace {

// The board is 88 rows by 104 columns with one byte per cell, 9152 bytes, and cell (r, c) sits at
// (r - 1) * 104 + (c - 1). Extra words after a legend's tile code, as in "floor", are accepted.
TEST(BoardFile, CellsLandAtRowMajorOffsetsThroughTheLegend) {
    auto bytes = compileOne(".board", boardText("tile . 2 floor\ntile # 1\ntile x 200\n",
                                                {{3, 5, '#'}, {88, 104, 'x'}, {1, 104, '#'}},
                                                "check 3,5 1\ncheck 29,20 2\n"));
    ASSERT_EQ(bytes.size(), 9152u);
    // Cell (1,1) is not overridden, so it keeps the '.' code 2.
    EXPECT_EQ(bytes[0], 2);
    // (3,5) lands at 2 * 104 + 4 = 212.
    EXPECT_EQ(bytes[(3 - 1) * 104 + (5 - 1)], 1);
    EXPECT_EQ(bytes[103], 1);  // end of the first row, not the start of the second
    EXPECT_EQ(bytes[104], 2);
    // (88,104) is the last byte: 87 * 104 + 103 = 9151.
    EXPECT_EQ(bytes[9151], 200);
}

// Without a map, fill, rect and set paint in order, each overwriting the earlier ones. The rect
// corners, north-west then south-east, are both inclusive.
TEST(BoardFile, FillRectAndSetPaintInSourceOrder) {
    auto bytes = compileOne(".board",
                            "board R/T.brd\nfill 2\nrect 2,3 4,5 1\nset 3,4 7\nset 88,104 9\n"
                            "check 3,4 7\n");
    ASSERT_EQ(bytes.size(), 9152u);
    // Turns a one-based row and column into a byte offset, the same formula as the board layout.
    auto at = [&](int r, int c) { return bytes[static_cast<std::size_t>((r - 1) * 104 + c - 1)]; };
    EXPECT_EQ(at(1, 1), 2);
    EXPECT_EQ(at(2, 3), 1);
    EXPECT_EQ(at(4, 5), 1);
    EXPECT_EQ(at(3, 4), 7);  // the later line wins
    EXPECT_EQ(at(4, 6), 2);  // just east of the rectangle
    EXPECT_EQ(at(5, 3), 2);  // just south of it
    EXPECT_EQ(at(88, 104), 9);
}

// A sheet with no icons still produces the whole picture.
TEST(IconSheet, BitmapHeaderDescribesA1300By196TwentyFourBitPicture) {
    auto bmp = compileOne(".sheet", "sheet Resources/icons1.bmp\n");
    // 1300 * 3 = 3900 bytes per row is divisible by 4, so the rows carry no padding; 196 * 3900 =
    // 764400 pixel bytes, the value checked at offset 34.
    ASSERT_EQ(bmp.size(), 764454u);  // 54 + 196 rows of 1300 * 3 bytes (already a multiple of 4)
    EXPECT_EQ(tag(bmp, 0, 2), "BM");
    // Offset 2 holds the whole file size, header included.
    EXPECT_EQ(u32(bmp, 2), 764454u);
    EXPECT_EQ(u32(bmp, 10), 54u);   // pixel data offset
    EXPECT_EQ(u32(bmp, 14), 40u);   // info header size
    EXPECT_EQ(s32(bmp, 18), 1300);  // width
    EXPECT_EQ(s32(bmp, 22), 196);   // positive height: bottom-up
    EXPECT_EQ(u16(bmp, 26), 1u);    // planes
    EXPECT_EQ(u16(bmp, 28), 24u);   // bits per pixel
    EXPECT_EQ(u32(bmp, 30), 0u);    // no compression
    EXPECT_EQ(u32(bmp, 34), 764400u);
}

// The sheet is a grid of 20 columns by 4 rows of 65 by 49 pixel cells: a 64 by 48 icon plus one
// black pixel of gutter on its right and below. Icon 22 therefore starts at (65, 49), and icon 80,
// the last, at (19 * 65, 3 * 49) = (1235, 147).
TEST(IconSheet, IconsSitAtTheirGridPlacesWithBlackGutters) {
    // Icon 1 all white in 4 x 4 blocks; icon 22 (second row, second column) with one red
    // block at its top-left; icon 80 at full resolution with one yellow pixel at its
    // bottom-right corner.
    std::string fullRes = rows(47, std::string(64, '.')) + std::string(63, '.') + "E\n";
    auto bmp = compileOne(
        ".sheet", "sheet Resources/icons1.bmp\nicon 1\n" + rows(12, std::string(16, 'F')) +
                      "icon 22\nC" + std::string(15, '.') + "\n" + rows(11, std::string(16, '.')) +
                      "icon 80 full size\n" + fullRes);
    const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 85, 85}, yellow{255, 255, 0};
    EXPECT_EQ(bmpPixel(bmp, 0, 0), white);
    EXPECT_EQ(bmpPixel(bmp, 63, 47), white);
    EXPECT_EQ(bmpPixel(bmp, 64, 0), black);  // gutter right of icon 1
    EXPECT_EQ(bmpPixel(bmp, 0, 48), black);  // gutter below icon 1
    EXPECT_EQ(bmpPixel(bmp, 65, 49), red);   // icon 22 at x = 65, y = 49
    // A 16-column row scales each character to a 4 by 4 block, so the block at (65,49) reaches
    // (68,52), and x = 69 already belongs to the next, empty block.
    EXPECT_EQ(bmpPixel(bmp, 68, 52), red);   // a block is 4 x 4 pixels
    EXPECT_EQ(bmpPixel(bmp, 69, 49), black);
    EXPECT_EQ(bmpPixel(bmp, 1235 + 63, 147 + 47), yellow);
    EXPECT_EQ(bmpPixel(bmp, 1235 + 62, 147 + 47), black);
    // The sheet's last pixel lies in a gutter.
    EXPECT_EQ(bmpPixel(bmp, 1299, 195), black);
}

TEST(IconSheet, IncludedIconsAreDrawnAndMayIncludeFurther) {
    auto outputs = compileText(".sheet", "sheet Resources/icons2.bmp\ninclude a.icons\n",
                               {{"a.icons", "include b.icons\n"},
                                {"b.icons", "icon 2\n" + rows(12, std::string(16, '9'))}});
    // The icon reaches the sheet through two levels of include. The sampled point (75, 20) lies
    // inside icon 2's cell, which starts at x = 65.
    EXPECT_EQ(bmpPixel(outputs.at(0).bytes, 65 + 10, 20), (Rgb{85, 85, 255}));
}

// Each character becomes one palette byte, row by row; '.' stores 0, as the untouched byte 32
// shows.
TEST(PictureFile, BigAndPatternBytesAreRowByRowPaletteIndices) {
    std::string big = "big Resources/Big/King.Big\n";
    for (int r = 0; r < 32; ++r) {
        std::string row(32, '.');
        if (r == 0) row[1] = '5';
        if (r == 2) row[2] = '@';  // not transparent, shown black
        if (r == 31) row[0] = 'a';
        big += row + "\n";
    }
    auto bytes = compileOne(".pictures", big);
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(bytes[1], 5);
    // '@' stores 16, a value kept apart from the 0 that '.' stores.
    EXPECT_EQ(bytes[2 * 32 + 2], 16);
    // Letters go on after the digits: 'a' here stores 10, and 'B' in the pattern below stores 11,
    // so both cases are read.
    EXPECT_EQ(bytes[31 * 32], 10);
    EXPECT_EQ(bytes[32], 0);

    auto pattern =
        compileOne(".pictures", "pattern Resources/IDiam.ico\n" + rows(11, std::string(16, '7')) +
                                    std::string(15, '7') + "B\n");
    // A pattern is 12 rows of 16, 192 bytes, so its last character lands at byte 191.
    ASSERT_EQ(pattern.size(), 192u);
    EXPECT_EQ(pattern[0], 7);
    EXPECT_EQ(pattern[191], 11);
}

// Each page is a 124-byte record: a story byte, then three lines, each a length byte and 40 text
// bytes. A story is given by keyword or by number.
TEST(TextFile, OraclePagesAre124ByteRecordsWithLengthBytesAndPaddedLines) {
    auto bytes = compileOne(".texts",
                            "oracle Resources/$WinDiPa.DAT\n"
                            "page DEMON\n\"ABC\"\n\"\"\n"
                            "page DEMON\n\"Second page\"\n"
                            "page LOST\n\"" +
                                std::string(40, 'x') +
                                "\"\n"
                                "page 7\n\"Caf\xc3\xa9\"\n");
    ASSERT_EQ(bytes.size(), 4u * 124);
    EXPECT_EQ(bytes[0], 1);  // DEMON is story 1
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(tag(bytes, 2, 3), "ABC");
    // Unused text bytes after "ABC" are filled with spaces, not zeros.
    EXPECT_EQ(bytes[5], ' ');
    EXPECT_EQ(bytes[42], 0);  // an empty second line
    EXPECT_EQ(bytes[83], 0);  // a missing third line
    // The second DEMON page is a record of its own with the same story number.
    EXPECT_EQ(bytes[124], 1);
    EXPECT_EQ(bytes[248], 31);  // LOST is part of story 31's synonyms
    EXPECT_EQ(bytes[249], 40);
    // The third record starts at 248 with its story byte; its length byte is 249 and its text runs
    // from 250 to 289, so 289 is the fortieth 'x'.
    EXPECT_EQ(bytes[248 + 41], 'x');
    EXPECT_EQ(bytes[372], 7);
    // The UTF-8 source is turned into one byte per character, so "Café" counts four and é is
    // stored as 0xE9 at 373 + 4.
    EXPECT_EQ(bytes[373], 4);     // "Café" is four single-byte characters
    EXPECT_EQ(bytes[377], 0xe9);  // é in the Windows code page
}

// A question record is 207 bytes: a 16-bit cell, four 41-byte line fields (a length byte and 40
// text bytes) and a 41-byte answer field. A sign record has the cell and four line fields, 166
// bytes.
TEST(TextFile, QuestionAndSignRecordsHaveALittleEndianCellAndFortyOneByteFields) {
    auto q = compileOne(
        ".texts",
        "questions Resources/$QUES1.DAT\nquestion 26,24\n\"Q1\"\n\"Q2\"\nanswer \"MAN\"\n"
        "question 9152\n\"Last\"\nanswer \"X\"\n");
    ASSERT_EQ(q.size(), 2u * 207);
    // A cell may be given as row,column or as one number; 9152 is the last cell.
    EXPECT_EQ(u16(q, 0), 2624u);  // (26 - 1) * 104 + 24
    EXPECT_EQ(q[2], 2);
    EXPECT_EQ(tag(q, 3, 2), "Q1");
    EXPECT_EQ(q[43], 2);
    EXPECT_EQ(tag(q, 44, 2), "Q2");
    // Unused lines keep a length of zero.
    EXPECT_EQ(q[84], 0);
    EXPECT_EQ(q[125], 0);
    EXPECT_EQ(q[166], 3);
    EXPECT_EQ(tag(q, 167, 3), "MAN");
    EXPECT_EQ(u16(q, 207), 9152u);

    auto s = compileOne(".texts",
                        "signs Resources/$TellMe.DAT\nsign 47,20\n\"a\"\n\"b\"\n\"c\"\n\"d\"\n");
    ASSERT_EQ(s.size(), 166u);
    // (47 - 1) * 104 + 20 = 4804.
    EXPECT_EQ(u16(s, 0), 4804u);
    // The fourth line field starts at 2 + 3 * 41 = 125.
    EXPECT_EQ(s[125], 1);
    EXPECT_EQ(s[126], 'd');
    // Space padding runs to byte 165, the record's last.
    EXPECT_EQ(s[165], ' ');
}

TEST(TextFile, ButtonRecordMatchesTheVaultGargoyleSet) {
    auto bytes =
        compileOne(".texts",
                   "traps Resources/$Traps2.DAT\nbuttons 34,68\n"
                   "red 9|2|27|58|38|67|0\nyellow 2|0|0|0|0|0|0\nblue 9|2|27|70|39|67|0\n");
    // The whole record is compared byte for byte, so any change to field order or width shows up
    // here.
    const std::vector<std::uint8_t> expected{0xac, 0x0d, 0x00, 0x09, 0x02, 0x1b, 0x3a, 0x26, 0x43,
                                             0x00, 0x00, 0x09, 0x02, 0x1b, 0x46, 0x27, 0x43, 0x00,
                                             0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
}

TEST(TextFile, MapColoursAreWrittenAsCodeSemicolonColourLines) {
    // Comments and blank lines are dropped, and each remaining line is written as given with a
    // newline.
    auto bytes = compileOne(".texts", "mapcolours Icon2Map1.txt\n# walls\n1;7\n\n40;6\n");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1;7\n40;6\n");
}

// At 8000 Hz a 1000 Hz tone has eight samples per period, and 100 ms gives 800 one-byte samples.
TEST(WaveFile, HeaderAndSamplesOfAnEightBitSquareTone) {
    auto wav = compileOne(".sounds",
                          "wave Resources/FX/t.wav rate=8000 bits=8\n"
                          "tone ms=100 hz=1000 shape=square vol=1 attack=0 release=0\n");
    ASSERT_EQ(wav.size(), 44u + 800);
    EXPECT_EQ(tag(wav, 0), "RIFF");
    // The RIFF size leaves out its first eight bytes: the 36 header bytes after them plus the
    // data.
    EXPECT_EQ(u32(wav, 4), 36u + 800);
    EXPECT_EQ(tag(wav, 8), "WAVE");
    EXPECT_EQ(tag(wav, 12), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);  // PCM
    EXPECT_EQ(u16(wav, 22), 1u);  // mono
    EXPECT_EQ(u32(wav, 24), 8000u);
    // Bytes per second is the rate times the block align: 8000 * 1.
    EXPECT_EQ(u32(wav, 28), 8000u);  // bytes per second
    EXPECT_EQ(u16(wav, 32), 1u);     // block align
    EXPECT_EQ(u16(wav, 34), 8u);
    EXPECT_EQ(tag(wav, 36), "data");
    EXPECT_EQ(u32(wav, 40), 800u);
    // Eight samples per period: four high, four low.
    EXPECT_EQ(wav[44], 255);
    EXPECT_EQ(wav[44 + 3], 255);
    // Eight-bit samples are unsigned around 128, so the low half is written as 1 rather than 0, as
    // far below 128 as 255 is above it.
    EXPECT_EQ(wav[44 + 4], 1);
    EXPECT_EQ(wav[44 + 8], 255);
}

// Without at= a segment starts where the previous one ended. at=10 puts the third segment at 10
// ms, on top of the second, and their samples are added.
TEST(WaveFile, SegmentsFollowEachOtherUnlessPlacedAndOverlapsAreMixed) {
    auto wav = compileOne(".sounds",
                          "wave Resources/FX/t.wav rate=8000\n"
                          "silence ms=10\n"
                          "tone ms=10 hz=1000 shape=square vol=0.25 attack=0 release=0\n"
                          "tone ms=5 hz=1000 shape=square vol=0.25 attack=0 release=0 at=10\n");
    // No bits= was given, so the samples are 16-bit.
    EXPECT_EQ(u16(wav, 34), 16u);
    // The last segment ends at 20 ms: 160 samples of two bytes each.
    EXPECT_EQ(u32(wav, 40), 2u * 160);  // 20 ms at 8000 Hz
    auto sample = [&](int i) {
        return static_cast<std::int16_t>(u16(wav, 44 + 2 * static_cast<std::size_t>(i)));
    };
    EXPECT_EQ(sample(79), 0);      // still in the silence
    // Sample 80 is 10 ms in, where both tones of volume 0.25 add to half of 32768.
    EXPECT_EQ(sample(80), 16384);  // both tones: 0.5 of full scale
    EXPECT_EQ(sample(84), -16384);
    // The second tone covers 5 ms, samples 80 to 119, so at 120 only the first tone's 0.25
    // remains: 8192.
    EXPECT_EQ(sample(120), 8192);  // the second tone has ended
}

TEST(WaveFile, OddEightBitDataGetsAPadByteCountedByRiff) {
    // Three eight-bit samples make odd-length data. A pad byte brings the file to 48, and the RIFF
    // size of 40 counts it while the data size stays 3.
    auto wav = writeWav({0.0, 1.0, -1.0}, 11025, 8);
    ASSERT_EQ(wav.size(), 48u);
    EXPECT_EQ(u32(wav, 4), 40u);
    EXPECT_EQ(u32(wav, 40), 3u);
    // 0.0 is written as the midpoint 128.
    EXPECT_EQ(wav[44], 128);
    EXPECT_EQ(wav[45], 255);
    EXPECT_EQ(wav[46], 1);
}

TEST(CanvasPicture, RowsArePaddedToFourBytesAndCommandsPaintTheirPixels) {
    auto bmp = compileOne(".canvas",
                          "canvas Resources/Window/x.bmp 10 6 0\n"
                          "rect 2 1 3 2 12\n"
                          "colour - 0,255,128\n"
                          "pixels 6 0 2\n-F\nend\n");
    // A 10-pixel row of 24-bit colour needs 30 bytes, so two zero bytes pad it to 32.
    ASSERT_EQ(bmp.size(), 54u + 32 * 6);  // 30 bytes of pixels + 2 of padding per row
    EXPECT_EQ(bmp[54 + 30], 0);
    EXPECT_EQ(bmp[54 + 31], 0);
    // rect 2 1 3 2 paints x 2 to 4 and y 1 to 2 in palette colour 12; x = 5 lies just outside.
    EXPECT_EQ(bmpPixel(bmp, 2, 1), (Rgb{255, 85, 85}));
    EXPECT_EQ(bmpPixel(bmp, 4, 2), (Rgb{255, 85, 85}));
    EXPECT_EQ(bmpPixel(bmp, 5, 1), (Rgb{0, 0, 0}));
    // At scale 2 each pixel character covers 2 by 2, so '-' at x = 6 fills x 6 to 7 and 'F' fills
    // 8 to 9, on rows 0 and 1.
    EXPECT_EQ(bmpPixel(bmp, 7, 1), (Rgb{0, 255, 128}));  // the key colour, scaled 2x
    EXPECT_EQ(bmpPixel(bmp, 8, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(bmpPixel(bmp, 9, 1), (Rgb{255, 255, 255}));
}

TEST(CanvasPicture, RoundedOutlineLeavesCornersAndMiddleUntouched) {
    // The shape starts at (5,5) and spans 30 by 20, so its right edge is x = 34 and its bottom y =
    // 24.
    auto bmp = compileOne(".canvas", "canvas o.bmp 40 30 0\noutline 5 5 30 20 6 1 15\n");
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    EXPECT_EQ(bmpPixel(bmp, 20, 5), white);   // top edge
    EXPECT_EQ(bmpPixel(bmp, 5, 15), white);   // left edge
    EXPECT_EQ(bmpPixel(bmp, 34, 14), white);  // right edge
    EXPECT_EQ(bmpPixel(bmp, 20, 24), white);  // bottom edge
    EXPECT_EQ(bmpPixel(bmp, 5, 5), black);    // the corner is rounded off
    EXPECT_EQ(bmpPixel(bmp, 20, 15), black);
    EXPECT_EQ(bmpPixel(bmp, 20, 6), black);  // one pixel thin
}

TEST(CanvasPicture, TextUsesTheFiveBySevenCapitals) {
    Image img(12, 7);
    // The lower-case 'i' is drawn as the capital 'I'. Each glyph is five wide with one blank
    // column after it, so 'T' starts at x = 6.
    drawText(img, 0, 0, 1, {255, 255, 255}, "iT");
    // 'I' is ".###." on top and bottom; 'T' starts six pixels on with a full top bar.
    EXPECT_EQ(img.at(0, 0), (Rgb{}));
    EXPECT_EQ(img.at(1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(img.at(2, 3), (Rgb{255, 255, 255}));
    EXPECT_EQ(img.at(1, 3), (Rgb{}));
    EXPECT_EQ(img.at(6, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(img.at(8, 6), (Rgb{255, 255, 255}));
    EXPECT_EQ(img.at(6, 6), (Rgb{}));
}

// writeOutputs leaves a file whose bytes already match untouched, so the time set an hour back
// survives the second call, while changed bytes replace the file.
TEST(OutputFolder, UnchangedFilesAreNotRewrittenAndChangedOnesAre) {
    auto dir = std::filesystem::temp_directory_path() / "vz_contentc_write_test";
    std::filesystem::remove_all(dir);
    std::vector<Output> outputs{{"Resources/FX/a.bin", {1, 2, 3}, "src", 1, {}, 0, 0}};
    writeOutputs(outputs, dir);
    auto file = dir / "Resources" / "FX" / "a.bin";
    ASSERT_EQ(std::filesystem::file_size(file), 3u);
    // Moving the time an hour back makes an unwanted rewrite visible as a changed timestamp.
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(file, old);
    writeOutputs(outputs, dir);
    EXPECT_EQ(std::filesystem::last_write_time(file), old);
    outputs[0].bytes = {9};
    writeOutputs(outputs, dir);
    EXPECT_EQ(std::filesystem::file_size(file), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vz::contentc::test
