// Pictures made of palette indices: icon sheets, large cut-scene pictures, pattern pictures.
#include <array>
#include <optional>

#include "compile.h"

namespace vz::contentc {

namespace {

// An icon is 64 x 48 pixels; the sheet holds 80 icons at 20 to a row, which makes 4 rows.
constexpr int kIconWidth = 64;
constexpr int kIconHeight = 48;
constexpr int kIconsPerRow = 20;
constexpr int kIconCount = 80;

// One picture row character: a hex digit is a palette index, '.' is 0 and '@' is 16, an index
// the game shows as black but treats as not transparent.
int pixelValue(const Source& src, const SourceLine& row, std::size_t column) {
    // The caller keeps column inside the row. Upper- and lower-case hex digits both count.
    char c = row.text[column];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c == '.') return 0;
    if (c == '@') return 16;
    // fail never returns, so control cannot fall off the end of the function.
    src.fail(row.number, "column " + std::to_string(column + 1) + ": '" + std::string(1, c) +
                             "' is not a colour (0-9, A-F, '.' or '@')");
}

// Holds one block's values and where the block came from; file and line are used to report a
// second drawing of the same icon.
struct Grid {
    int width = 0, height = 0;
    std::vector<std::uint8_t> values;  // row by row
    std::string file;
    int line = 0;
};

// Rows are read with nextRow, so blank or '#' lines inside a block count as rows, not comments,
// and then fail the width check. Each row must be exactly width characters long; e.g. a
// 15-character row in a 16-wide pattern fails and names the row.
Grid readGrid(LineReader& reader, int width, int height, const std::string& what) {
    const Source& src = reader.source();
    Grid grid{width, height, {}, src.name(), 0};
    for (int r = 1; r <= height; ++r) {
        const SourceLine& row = reader.nextRow("row " + std::to_string(r) + " of " +
                                               std::to_string(height) + " of " + what);
        // Records the first row's line; readIcons later overwrites it with the icon header's line.
        if (r == 1) grid.line = row.number;
        if (static_cast<int>(row.text.size()) != width)
            src.fail(row.number, "row " + std::to_string(r) + " of " + what + " has " +
                                     std::to_string(row.text.size()) + " characters, expected " +
                                     std::to_string(width));
        for (std::size_t c = 0; c < row.text.size(); ++c)
            grid.values.push_back(static_cast<std::uint8_t>(pixelValue(src, row, c)));
    }
    return grid;
}

// Shared by the big picture (32 x 32) and the pattern (16 x 12). The output holds one byte per
// cell in row order, e.g. 1024 bytes for a big picture. After the rows, only comments may come
// before the next header.
std::vector<std::uint8_t> gridBytes(Section& section, int width, int height,
                                    const std::string& what) {
    section.expectHeaderTokens(2, section.headerTokens()[0].text + " OUTPUT");
    Grid grid = readGrid(section.reader(), width, height, what);
    if (!section.atEnd())
        section.fail(section.reader().peek().number,
                     "unexpected line after the " + std::to_string(height) + " rows of " + what);
    return grid.values;
}

using IconSet = std::array<std::optional<Grid>, kIconCount + 1>;

// Reads "icon" blocks and "include" lines until the reader's section ends.
void readIcons(Section* section, LineReader& reader, IconSet& icons, const IncludeLoader& load,
               std::vector<std::string>& includeStack) {
    const Source& src = reader.source();
    // In the section's own file, the section's header test ends the loop. In an included file
    // (section is null) only that file's end does, so a header word there fails as an unknown
    // keyword.
    auto done = [&] { return section ? section->atEnd() : reader.atEnd(); };
    while (!done()) {
        const SourceLine& line = reader.next();
        auto tokens = tokenize(src, line);
        const std::string& word = tokens[0].quoted ? std::string() : tokens[0].text;
        if (word == "include") {
            if (tokens.size() != 2) src.fail(line.number, "expected \"include FILE\"");
            // The stack holds the section's file and each open include; an include line is refused
            // once more than 8 are open.
            if (includeStack.size() > 8) src.fail(line.number, "includes nest too deep");
            Source included = load(src, line.number, tokens[1].text);
            // Checking the name against the whole stack catches a file including itself and longer
            // cycles in which the same name comes back.
            for (const auto& name : includeStack)
                if (name == included.name())
                    src.fail(line.number, "\"" + tokens[1].text + "\" includes itself");
            includeStack.push_back(included.name());
            LineReader inner(included);
            // The recursion shares one icon set, so icons from the section and every included file
            // land on one sheet, and a number drawn in two files is caught.
            readIcons(nullptr, inner, icons, load, includeStack);
            includeStack.pop_back();
        } else if (word == "icon") {
            if (tokens.size() < 2) src.fail(line.number, "expected \"icon NUMBER [description]\"");
            int number =
                parseInt(src, line.number, tokens[1].text, 1, kIconCount, "the icon number");
            if (icons[static_cast<std::size_t>(number)]) {
                const Grid& old = *icons[static_cast<std::size_t>(number)];
                src.fail(line.number, "icon " + std::to_string(number) + " is already drawn at " +
                                          old.file + ":" + std::to_string(old.line));
            }
            // The first row's width tells the scale: 16 x 12 blocks of 4 x 4 pixels, or
            // 64 x 48 single pixels.
            const SourceLine* first = reader.peekRow();
            int width = first ? static_cast<int>(first->text.size()) : 0;
            if (first && width != kIconWidth / 4 && width != kIconWidth)
                src.fail(first->number,
                         "an icon row has 16 or 64 characters, not " + std::to_string(width));
            int height = width == kIconWidth ? kIconHeight : kIconHeight / 4;
            // At the end of the file the width is set to 16, so readGrid reports that the file
            // ends before the icon rather than a width error.
            if (!first) width = kIconWidth / 4;
            Grid grid = readGrid(reader, width, height, "icon " + std::to_string(number));
            // The icon header's line, not the first row's line, is kept for messages about
            // duplicates.
            grid.line = line.number;
            icons[static_cast<std::size_t>(number)] = std::move(grid);
        } else {
            src.fail(line.number,
                     "expected \"icon\" or \"include\", not \"" + tokens[0].text + "\"");
        }
    }
}

}  // namespace

// Icons that are not drawn, and all the gutters, stay at the image's black fill.
Output compileSheet(Section& section, const IncludeLoader& load) {
    section.expectHeaderTokens(2, "sheet OUTPUT");
    IconSet icons;
    std::vector<std::string> includeStack{section.source().name()};
    readIcons(&section, section.reader(), icons, load, includeStack);

    // 4 rows of 20 icons, each followed by a one-pixel gutter to its right and below it.
    Image sheet(kIconsPerRow * (kIconWidth + 1), (kIconCount / kIconsPerRow) * (kIconHeight + 1));
    for (int i = 1; i <= kIconCount; ++i) {
        const auto& icon = icons[static_cast<std::size_t>(i)];
        if (!icon) continue;
        int left = (kIconWidth + 1) * ((i - 1) % kIconsPerRow);
        int top = (kIconHeight + 1) * ((i - 1) / kIconsPerRow);
        // 4 for a 16-wide icon, so each value covers a 4 x 4 block; 1 for a 64-wide icon.
        int scale = kIconWidth / icon->width;
        // E.g. icon 21 starts the second sheet row at left 0, top 49. For a scaled icon, pixel
        // (10, 5) reads value (5 / 4) * 16 + 10 / 4 = 16 + 2 = 18.
        for (int y = 0; y < kIconHeight; ++y)
            for (int x = 0; x < kIconWidth; ++x)
                sheet.set(left + x, top + y,
                          paletteColour(icon->values[static_cast<std::size_t>(
                              (y / scale) * icon->width + x / scale)]));
    }
    return section.output(writeBmp(sheet));
}

Output compileBigPicture(Section& section) {
    return section.output(gridBytes(section, 32, 32, "the big picture"));
}

Output compilePattern(Section& section) {
    return section.output(gridBytes(section, 16, 12, "the pattern"));
}

}  // namespace vz::contentc
