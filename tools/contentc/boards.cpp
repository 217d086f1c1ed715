// Level boards: 88 rows of 104 tile codes, one byte per cell, north row first.
#include <array>
#include <fstream>
#include <optional>
#include <sstream>

#include "compile.h"
#include "tmx.h"

namespace vz::contentc {

namespace {
// Cell numbers are 1-based and row-major: cell n is row (n-1)/104+1, column (n-1)%104+1, so row 2,
// column 3 is cell 107 and a board holds 9152 cells.
constexpr int kRows = 88;
constexpr int kColumns = 104;

// A "check" line: once all cells and paints are placed, the byte at cell must equal code, or
// compilation fails at line.
struct Check {
    int line;
    int cell;
    int code;
};

// A rectangle of cells given one code, drawn over the map or the fill in source order.
struct Paint {
    int first;  // top-left cell
    int last;   // bottom-right cell
    int code;
};
}  // namespace

// Reads the section's lines in one pass, collecting the legend, checks, paints and exactly one
// source of cells (map, fill or cells), then builds the 9152 bytes, paints over them in source
// order, verifies the checks against the result and returns the bytes with the per-code
// descriptions and the line span the cells came from.
Output compileBoard(Section& section) {
    section.expectHeaderTokens(2, "board OUTPUT");
    const Source& src = section.source();
    // Indexed by the character as an unsigned byte, so every character has an entry; an empty
    // entry means no tile line gave that character.
    std::array<std::optional<std::uint8_t>, 256> legend;
    std::array<int, 256> legendLine{};
    std::vector<SourceLine> rows;
    int mapLine = 0;
    int fillLine = 0;
    int fillCode = 0;
    std::vector<Check> checks;
    std::vector<Paint> paints;
    std::map<int, std::string> descriptions;
    int cellsLine = 0;  // a "cells FILE.tmx" line
    std::vector<std::uint8_t> tmxCells;
    int lastCellsLine = 0;
    // Rejects a second map, fill or cells line, naming the line of the one already given.
    auto alreadyGiven = [&](int line) {
        const int given = mapLine ? mapLine : fillLine ? fillLine : cellsLine;
        if (given != 0)
            src.fail(line, "the board already has its cells (map, fill or cells) at line " +
                               std::to_string(given));
    };

    while (!section.atEnd()) {
        const SourceLine& line = section.reader().next();
        auto tokens = tokenize(src, line);
        const std::string& word = tokens[0].text;
        if (word == "tile" && !tokens[0].quoted) {
            if (tokens.size() < 3 || tokens[1].quoted || tokens[1].text.size() != 1)
                src.fail(line.number, "expected \"tile CHARACTER CODE [description]\"");
            auto ch = static_cast<unsigned char>(tokens[1].text[0]);
            if (legend[ch])
                src.fail(line.number, std::string("the character '") + tokens[1].text +
                                          "' is already given at line " +
                                          std::to_string(legendLine[ch]));
            legend[ch] = static_cast<std::uint8_t>(
                parseInt(src, line.number, tokens[2].text, 0, 255, "the tile code"));
            legendLine[ch] = line.number;
            std::string description;
            for (std::size_t t = 3; t < tokens.size(); ++t)
                description += (t > 3 ? " " : "") + tokens[t].text;
            // Descriptions are gathered per code: "tile a 5 water" then "tile b 5 water" keep
            // "water", and a later "tile c 5 lava" makes it "water / lava"; a description already
            // contained in the text is not added again.
            std::string& known = descriptions[*legend[ch]];
            if (!description.empty() && known.find(description) == std::string::npos)
                known += (known.empty() ? "" : " / ") + description;
        } else if (word == "check" && !tokens[0].quoted) {
            if (tokens.size() != 3) src.fail(line.number, "expected \"check ROW,COLUMN CODE\"");
            checks.push_back({line.number, parseCell(src, line.number, tokens[1].text),
                              parseInt(src, line.number, tokens[2].text, 0, 255, "the tile code")});
        } else if (word == "fill" && !tokens[0].quoted) {
            if (tokens.size() != 2) src.fail(line.number, "expected \"fill CODE\"");
            alreadyGiven(line.number);
            fillLine = lastCellsLine = line.number;
            fillCode = parseInt(src, line.number, tokens[1].text, 0, 255, "the tile code");
        } else if ((word == "set" || word == "rect") && !tokens[0].quoted) {
            const bool rect = word == "rect";
            if (tokens.size() != (rect ? 4u : 3u))
                src.fail(line.number, rect ? "expected \"rect ROW,COLUMN ROW,COLUMN CODE\""
                                           : "expected \"set ROW,COLUMN CODE\"");
            Paint paint;
            paint.first = parseCell(src, line.number, tokens[1].text);
            paint.last = rect ? parseCell(src, line.number, tokens[2].text) : paint.first;
            paint.code =
                parseInt(src, line.number, tokens[rect ? 3 : 2].text, 0, 255, "the tile code");
            // The second corner's row and column must each be at least the first's: a first corner
            // at row 2, column 1 with a second at row 1, column 3 fails, row 1 lying north of row
            // 2.
            if ((paint.last - 1) / kColumns < (paint.first - 1) / kColumns ||
                (paint.last - 1) % kColumns < (paint.first - 1) % kColumns)
                src.fail(line.number, "the second corner must lie south-east of the first");
            paints.push_back(paint);
        } else if (word == "map" && !tokens[0].quoted) {
            if (tokens.size() != 1) src.fail(line.number, "\"map\" takes nothing after it");
            alreadyGiven(line.number);
            mapLine = line.number;
            // Each of the 88 rows must be exactly 104 characters; characters are translated only
            // after the whole section is read, so tile lines may come after the map.
            for (int r = 1; r <= kRows; ++r) {
                const SourceLine& row = section.reader().nextRow("map row " + std::to_string(r) +
                                                                 " of " + std::to_string(kRows));
                if (row.text.size() != kColumns)
                    src.fail(row.number, "map row " + std::to_string(r) + " has " +
                                             std::to_string(row.text.size()) +
                                             " characters, expected " + std::to_string(kColumns));
                rows.push_back(row);
                lastCellsLine = row.number;
            }
            // A stray 89th row that starts with '#' would otherwise pass for a comment.
            if (const SourceLine* extra = section.reader().peekRow();
                extra && extra->text.size() == kColumns)
                src.fail(extra->number, "the map has more than " + std::to_string(kRows) + " rows");
        } else if (word == "cells" && !tokens[0].quoted) {
            // The cells drawn in Tiled: the map file's path is relative to this source.
            if (tokens.size() != 2) src.fail(line.number, "expected \"cells FILE.tmx\"");
            alreadyGiven(line.number);
            cellsLine = lastCellsLine = line.number;
            // With no source path the file name is used as written, relative to the working
            // folder.
            const std::filesystem::path path = src.path().empty()
                                                   ? std::filesystem::path(tokens[1].text)
                                                   : src.path().parent_path() / tokens[1].text;
            std::ifstream in(path, std::ios::binary);
            if (!in) src.fail(line.number, "cannot open the Tiled map " + path.string());
            std::ostringstream text;
            text << in.rdbuf();
            tmxCells = readTmxCells(path.string(), text.str());
        } else {
            src.fail(line.number,
                     "expected \"tile\", \"check\", \"map\", \"cells\", \"fill\", \"set\" or "
                     "\"rect\", not \"" +
                         word + "\"");
        }
    }
    if (mapLine == 0 && fillLine == 0 && cellsLine == 0)
        src.fail(section.header().number, "the board has no map, no cells and no fill");

    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRows * kColumns);
    // Exactly one of fill, cells and map is present: fill repeats its code 9152 times, cells takes
    // the Tiled map's bytes, and map rows are appended below, north row first.
    if (fillLine != 0) bytes.assign(kRows * kColumns, static_cast<std::uint8_t>(fillCode));
    if (cellsLine != 0) bytes = tmxCells;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.text.size(); ++c) {
            auto ch = static_cast<unsigned char>(row.text[c]);
            if (!legend[ch])
                src.fail(row.number, "column " + std::to_string(c + 1) + ": the character '" +
                                         row.text[c] + "' has no tile line");
            bytes.push_back(*legend[ch]);
        }
    }
    // Paints run after the base cells and in source order, so a later set or rect overwrites an
    // earlier one where they overlap.
    for (const auto& p : paints) {
        for (int r = (p.first - 1) / kColumns; r <= (p.last - 1) / kColumns; ++r)
            for (int c = (p.first - 1) % kColumns; c <= (p.last - 1) % kColumns; ++c)
                bytes[static_cast<std::size_t>(r * kColumns + c)] =
                    static_cast<std::uint8_t>(p.code);
    }
    // Checks see the board after painting, so they can confirm a set or rect as well as the map.
    for (const auto& check : checks) {
        int found = bytes[static_cast<std::size_t>(check.cell - 1)];
        if (found != check.code)
            src.fail(check.line, "cell " + std::to_string(check.cell) + " (row " +
                                     std::to_string((check.cell - 1) / kColumns + 1) + ", column " +
                                     std::to_string((check.cell - 1) % kColumns + 1) + ") holds " +
                                     std::to_string(found) + ", expected " +
                                     std::to_string(check.code));
    }
    Output out = section.output(std::move(bytes));
    out.descriptions = std::move(descriptions);
    // The span runs from the map, fill or cells line to the last map row; for fill and cells both
    // ends are that one line.
    out.cellsFirstLine = mapLine ? mapLine : fillLine ? fillLine : cellsLine;
    out.cellsLastLine = lastCellsLine;
    return out;
}

}  // namespace vz::contentc
