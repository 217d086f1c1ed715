// Window pictures drawn from simple commands: filled boxes, rounded outlines, procedural
// borders, capital-letter text and small pixel-art blocks.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

#include "compile.h"

namespace vz::contentc {

namespace {

// 5 x 7 capitals, rows top to bottom separated by blanks.
const std::map<char, const char*>& font() {
    // Each glyph is 7 rows of 5 characters, '#' lit and '.' blank, with one space between rows, so
    // row r, column c sits at index r*6+c.
    static const std::map<char, const char*> glyphs{
        {'A', ".###. #...# #...# ##### #...# #...# #...#"},
        {'B', "####. #...# #...# ####. #...# #...# ####."},
        {'C', ".###. #...# #.... #.... #.... #...# .###."},
        {'D', "####. #...# #...# #...# #...# #...# ####."},
        {'E', "##### #.... #.... ####. #.... #.... #####"},
        {'F', "##### #.... #.... ####. #.... #.... #...."},
        {'G', ".###. #...# #.... #.### #...# #...# .####"},
        {'H', "#...# #...# #...# ##### #...# #...# #...#"},
        {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
        {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
        {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
        {'L', "#.... #.... #.... #.... #.... #.... #####"},
        {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
        {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
        {'O', ".###. #...# #...# #...# #...# #...# .###."},
        {'P', "####. #...# #...# ####. #.... #.... #...."},
        {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
        {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
        {'S', ".#### #.... #.... .###. ....# ....# ####."},
        {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
        {'U', "#...# #...# #...# #...# #...# #...# .###."},
        {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
        {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
        {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
        {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
        {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
        {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
        {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
        {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
        {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
        {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
        {'5', "##### #.... ####. ....# ....# #...# .###."},
        {'6', "..##. .#... #.... ####. #...# #...# .###."},
        {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
        {'8', ".###. #...# #...# .###. #...# #...# .###."},
        {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
        {' ', "..... ..... ..... ..... ..... ..... ....."},
        {'.', "..... ..... ..... ..... ..... .##.. .##.."},
        {',', "..... ..... ..... ..... .##.. ..#.. .#..."},
        {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
        {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
        {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
        {'-', "..... ..... ..... ##### ..... ..... ....."},
        {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
        {'\'', "..#.. ..#.. .#... ..... ..... ..... ....."},
        {'"', ".#.#. .#.#. ..... ..... ..... ..... ....."},
        {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
        {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
        {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
        {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    };
    return glyphs;
}

// Lowercase letters draw with the capital glyphs; every other character is looked up as it is.
char fontKey(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// t is clamped to [0, 1] and each channel rounded: halfway from 0 to 255 gives lround(127.5) =
// 128. y - x is computed as int, so a falling channel gives a negative difference, not a wrapped
// one.
Rgb mix(Rgb a, Rgb b, double t) {
    auto lerp = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// Repeatable pseudo-random value in [0, 1) for an integer position.
double hash01(std::uint32_t seed, std::int64_t a, std::int64_t b = 0) {
    // Seed and both coordinates are each multiplied by their own constant and combined with xor,
    // then xor-shifted and multiplied again to spread the bits; the remainder modulo 1000003
    // divided by 1000003 lands in [0, 1).
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(a) * 0xBF58476D1CE4E5B9ull ^
                      static_cast<std::uint64_t>(b) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<double>(h % 1000003) / 1000003.0;
}

// Smooth one-dimensional noise in [0, 1] with features about `period` pixels apart.
double smoothNoise(std::uint32_t seed, double x, double period) {
    // Values are hashed at whole multiples of period and blended with the smoothstep weight 3f^2 -
    // 2f^3, which is flat at both ends; at x = 1.5 * period, f = 0.5 and the result is the average
    // of the two neighbouring hashes.
    double p = x / period;
    auto i = static_cast<std::int64_t>(std::floor(p));
    double f = p - std::floor(p);
    f = f * f * (3 - 2 * f);
    return hash01(seed, i) * (1 - f) + hash01(seed, i + 1) * f;
}

// Flames rise from the window's edge towards its middle: white-yellow at the edge, through
// orange and red, to the black field.
void fireBorder(Image& img, int width, std::uint32_t seed) {
    const std::array<Rgb, 5> ramp{
        {{60, 0, 0}, {170, 20, 0}, {235, 90, 0}, {255, 170, 20}, {255, 240, 150}}};
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // d is the pixel's distance to the nearest edge; only the outer width pixels are
            // painted, and the rest keep what was drawn before.
            int dx = std::min(x, img.width() - 1 - x), dy = std::min(y, img.height() - 1 - y);
            int d = std::min(dx, dy);
            if (d >= width) continue;
            // Position along the edge the pixel belongs to, so each side gets its own flames.
            double along = dx < dy ? y + (x < img.width() / 2 ? 0 : 5000)
                                   : x + (y < img.height() / 2 ? 10000 : 15000);
            // Flame height varies along the edge between 0.35 and just under 1.0 times width, from
            // a slow and a fast noise; since images are at most 4096 pixels, the offsets on along
            // keep the four sides' noise inputs in separate ranges.
            double height = width * (0.35 + 0.45 * smoothNoise(seed, along, 23) +
                                     0.2 * smoothNoise(seed + 1, along, 7));
            // Heat falls from about 1 at the edge to 0 at the flame's tip, with up to 0.06 of
            // per-pixel jitter either way; pixels beyond the tip keep their colour.
            double heat = 1 - d / height + 0.12 * (hash01(seed + 2, x, y) - 0.5);
            if (heat <= 0) continue;
            // Heat is capped below 1 so k stays at most 3 and ramp[k + 1] exists; heat 0.6 gives
            // pos 2.4, k = 2, a mix 0.4 of the way from ramp[2] to ramp[3].
            double pos = std::min(heat, 0.999) * (ramp.size() - 1);
            auto k = static_cast<std::size_t>(pos);
            img.set(x, y, mix(ramp[k], ramp[k + 1], pos - static_cast<double>(k)));
        }
    }
}

// Dark stone blocks in courses, each block its own shade, with darker mortar between.
void stoneBorder(Image& img, int width, std::uint32_t seed) {
    // Courses are 16 pixels high and blocks 32 wide; each odd course is shifted by half a block so
    // joints alternate, and the first 2 pixel rows of each course and first 2 columns of each
    // block are mortar.
    const int blockW = 32, blockH = 16;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            int d = std::min(std::min(x, img.width() - 1 - x), std::min(y, img.height() - 1 - y));
            if (d >= width) continue;
            int course = y / blockH;
            int shifted = x + (course % 2) * (blockW / 2);
            bool mortar = y % blockH < 2 || shifted % blockW < 2;
            // Shade depends only on the block's column and course, so a whole block shares it (0.6
            // to under 1.0), while grain darkens each pixel by up to 10%.
            double shade = 0.6 + 0.4 * hash01(seed, shifted / blockW, course);
            double grain = 0.9 + 0.1 * hash01(seed + 1, x, y);
            auto grey = static_cast<std::uint8_t>(std::lround((mortar ? 28 : 95 * shade) * grain));
            // Blue is grey plus 6, giving every border pixel a slight blue cast; mortar comes out
            // at 25 to 28 grey.
            img.set(x, y, {grey, grey, static_cast<std::uint8_t>(std::min(255, grey + 6))});
        }
    }
}

// A rounded rectangle's outline, `stroke` pixels wide, inside the box (x, y, w, h).
void roundedOutline(Image& img, int x, int y, int w, int h, int radius, int stroke, Rgb c) {
    // Computes each pixel centre's signed distance to the rounded box, with the radius limited to
    // half the shorter side, and paints the band whose distance lies in (-stroke, 0], so the
    // stroke lies wholly inside the box; radius 0 gives square corners.
    double hx = w / 2.0, hy = h / 2.0, cx = x + hx, cy = y + hy;
    double r = std::min<double>(radius, std::min(hx, hy));
    // Only pixels inside both the box and the image are visited, so a box partly off the canvas is
    // clipped.
    for (int py = std::max(y, 0); py < std::min(y + h, img.height()); ++py) {
        for (int px = std::max(x, 0); px < std::min(x + w, img.width()); ++px) {
            double qx = std::abs(px + 0.5 - cx) - (hx - r), qy = std::abs(py + 0.5 - cy) - (hy - r);
            double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            double dist = outside + std::min(std::max(qx, qy), 0.0) - r;  // < 0 inside
            if (dist <= 0 && dist > -stroke) img.set(px, py, c);
        }
    }
}

// A colour without a comma is a palette index 0 to 15; with commas it is R,G,B, each 0 to 255, as
// in 255,128,0, and a single comma is an error.
Rgb parseColour(const Source& src, int line, const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return paletteColour(parseInt(src, line, text, 0, 15, "the palette colour"));
    std::size_t comma2 = text.find(',', comma + 1);
    if (comma2 == std::string::npos)
        src.fail(line, "a colour is a palette index or R,G,B, not \"" + text + "\"");
    auto part = [&](std::size_t from, std::size_t to, const char* what) {
        return static_cast<std::uint8_t>(
            parseInt(src, line, text.substr(from, to - from), 0, 255, what));
    };
    return {part(0, comma, "red"), part(comma + 1, comma2, "green"),
            part(comma2 + 1, text.size(), "blue")};
}

}  // namespace

// Each character advances 6 * scale pixels, 5 for the glyph and 1 for the gap, and each lit pixel
// is a scale-by-scale square: at scale 2 the third character starts at x + 24. A character with no
// glyph leaves a blank of the same width.
void drawText(Image& image, int x, int y, int scale, Rgb colour, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto glyph = font().find(fontKey(text[i]));
        if (glyph == font().end()) continue;
        const char* rows = glyph->second;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[r * 6 + c] == '#')
                    image.fillRect(x + (static_cast<int>(i) * 6 + c) * scale, y + r * scale, scale,
                                   scale, colour);
    }
}

// Parses the header into an image built from its width and height, each 1 to 4096, and its colour,
// then applies each command line in order, later ones drawing over earlier ones, and returns the
// image as BMP bytes.
Output compileCanvas(Section& section) {
    const Source& src = section.source();
    const int headerLine = section.header().number;
    section.expectHeaderTokens(5, "canvas OUTPUT WIDTH HEIGHT COLOUR");
    const auto& header = section.headerTokens();
    Image img(parseInt(src, headerLine, header[2].text, 1, 4096, "the width"),
              parseInt(src, headerLine, header[3].text, 1, 4096, "the height"),
              parseColour(src, headerLine, header[4].text));
    std::map<char, Rgb> colours;  // pixel-art characters besides the palette's hex digits

    while (!section.atEnd()) {
        const SourceLine& line = section.reader().next();
        auto t = tokenize(src, line);
        // A quoted first token gives an empty word, so it matches no command and reaches the error
        // at the end.
        const std::string word = t[0].quoted ? std::string() : t[0].text;
        auto num = [&](std::size_t i, int lo, int hi, const char* what) {
            return parseInt(src, line.number, t[i].text, lo, hi, what);
        };
        auto expect = [&](std::size_t n, const char* usage) {
            if (t.size() != n) src.fail(line.number, std::string("expected \"") + usage + "\"");
        };
        if (word == "colour") {
            expect(3, "colour CHARACTER COLOUR");
            // Hex digits are refused, lower case included, because pixel rows read them as palette
            // indices.
            if (t[1].text.size() != 1 || std::isxdigit(static_cast<unsigned char>(t[1].text[0])))
                src.fail(line.number, "a pixel character is one character other than 0-9 and A-F");
            colours[t[1].text[0]] = parseColour(src, line.number, t[2].text);
        } else if (word == "rect") {
            expect(6, "rect X Y WIDTH HEIGHT COLOUR");
            img.fillRect(num(1, -4096, 4096, "x"), num(2, -4096, 4096, "y"),
                         num(3, 0, 4096, "the width"), num(4, 0, 4096, "the height"),
                         parseColour(src, line.number, t[5].text));
        } else if (word == "outline") {
            expect(8, "outline X Y WIDTH HEIGHT RADIUS STROKE COLOUR");
            roundedOutline(img, num(1, -4096, 4096, "x"), num(2, -4096, 4096, "y"),
                           num(3, 1, 4096, "the width"), num(4, 1, 4096, "the height"),
                           num(5, 0, 2048, "the radius"), num(6, 1, 64, "the stroke"),
                           parseColour(src, line.number, t[7].text));
        } else if (word == "border") {
            expect(4, "border WIDTH fire|stone SEED");
            int width = num(1, 1, 1024, "the border width");
            auto seed = static_cast<std::uint32_t>(num(3, 0, 1000000, "the seed"));
            if (t[2].text == "fire")
                fireBorder(img, width, seed);
            else if (t[2].text == "stone")
                stoneBorder(img, width, seed);
            else
                src.fail(line.number,
                         "the border style is fire or stone, not \"" + t[2].text + "\"");
        } else if (word == "text") {
            expect(6, "text X Y SCALE COLOUR \"TEXT\"");
            if (!t[5].quoted) src.fail(line.number, "the text must be in double quotes");
            // Every character is checked against the font first, so an unknown one is reported
            // rather than drawn as a gap.
            for (char c : t[5].text)
                if (!font().count(fontKey(c)))
                    src.fail(line.number, std::string("the font has no '") + c + "'");
            drawText(img, num(1, -4096, 4096, "x"), num(2, -4096, 4096, "y"),
                     num(3, 1, 64, "the scale"), parseColour(src, line.number, t[4].text),
                     t[5].text);
        } else if (word == "pixels") {
            expect(4, "pixels X Y SCALE");
            int x = num(1, -4096, 4096, "x"), y = num(2, -4096, 4096, "y"),
                scale = num(3, 1, 64, "the scale");
            // Rows are read until a line that is exactly "end"; r counts them and each character
            // becomes a scale-sized square at column c, so rows may differ in length.
            for (int r = 0;; ++r) {
                const SourceLine& row = section.reader().nextRow("\"end\" of the pixel rows");
                if (row.text == "end") break;
                for (std::size_t c = 0; c < row.text.size(); ++c) {
                    char ch = row.text[c];
                    Rgb colour;
                    if (std::isxdigit(static_cast<unsigned char>(ch))) {
                        // A hex digit, upper or lower case, is a palette index: 'a' and 'A' both
                        // give 10.
                        colour = paletteColour(std::stoi(std::string(1, ch), nullptr, 16));
                    } else if (auto it = colours.find(ch); it != colours.end()) {
                        colour = it->second;
                    } else {
                        src.fail(row.number, "column " + std::to_string(c + 1) + ": '" +
                                                 std::string(1, ch) +
                                                 "' is neither a hex digit nor a declared colour");
                    }
                    img.fillRect(x + static_cast<int>(c) * scale, y + r * scale, scale, scale,
                                 colour);
                }
            }
        } else {
            src.fail(line.number, "expected colour, rect, outline, border, text or pixels, not \"" +
                                      t[0].text + "\"");
        }
    }
    return section.output(writeBmp(img));
}

}  // namespace vz::contentc
