// The compiled content of a program folder as the checker sees it: the boards, the question,
// sign and button records and the map colours, read from the game's binary files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vz::levelcheck {

constexpr int kRows = 88;
constexpr int kColumns = 104;
constexpr int kCells = kRows * kColumns;
// Board slots: levels 1-4, and 5 for the scene board of the introduction and the ending.
constexpr int kLevels = 4;
constexpr int kSceneBoard = 5;

constexpr int cellNumber(int row, int column) {
    return (row - 1) * kColumns + column;
}
constexpr int rowOf(int cell) {
    return (cell - 1) / kColumns + 1;
}
constexpr int columnOf(int cell) {
    return (cell - 1) % kColumns + 1;
}

// One board: 88 rows of 104 one-byte tile codes, row by row.
struct Board {
    std::array<std::uint8_t, kCells> codes{};
    int at(int row, int column) const {
        return codes[static_cast<std::size_t>(cellNumber(row, column) - 1)];
    }
    void set(int row, int column, int code) {
        codes[static_cast<std::size_t>(cellNumber(row, column) - 1)] =
            static_cast<std::uint8_t>(code);
    }
};

// A question record: its cell and answer (the four lines do not matter to the checker).
struct Question {
    int cell = 0;
    std::string answer;
};

// A button set's record: the cell and, per button (red, blue, yellow), the action and its
// six parameters.
using Script = std::array<int, 7>;
struct Buttons {
    int cell = 0;
    std::array<Script, 3> scripts{};
};

struct ContentSet {
    // Index 1-4 the levels, kSceneBoard the scene board; a missing file leaves no board.
    std::array<std::optional<Board>, 6> boards;
    std::array<std::vector<Question>, 5> questions;  // index = level
    std::vector<int> signs;                          // sign cells, one file for all levels
    std::map<int, std::string> signTexts;            // sign cell -> its four lines, joined
    std::string oracleText;                          // every line of the Oracle's stories
    std::array<std::vector<Buttons>, 5> buttons;     // index = level; empty slots left out
    std::array<std::optional<std::map<int, int>>, 5> mapColours;  // code -> palette colour
    std::vector<std::string> missingFiles;  // paths relative to the program folder
};

// Parsers of the binary files; a trailing partial record is ignored, as the game does.
Board parseBoard(const std::vector<std::uint8_t>& bytes);
std::vector<Question> parseQuestions(const std::vector<std::uint8_t>& bytes);
std::vector<int> parseSigns(const std::vector<std::uint8_t>& bytes);
std::map<int, std::string> parseSignTexts(const std::vector<std::uint8_t>& bytes);
// The text fields of the Oracle's story records (each line followed by a newline).
std::string parseOracleText(const std::vector<std::uint8_t>& bytes);
std::vector<Buttons> parseButtons(const std::vector<std::uint8_t>& bytes);
std::map<int, int> parseMapColours(const std::string& text);

// The content files of a program folder, by their path relative to it.
std::string boardPath(int slot);
std::string questionsPath(int level);
std::string signsPath();
std::string oraclePath();
std::string buttonsPath(int level);
std::string mapColoursPath(int level);
std::string sheetPath(int slot);

// Reads every content file the checker needs; a file that cannot be read is listed in
// missingFiles and the rest is still read.
ContentSet loadProgramFolder(const std::filesystem::path& folder);

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path);

}  // namespace vz::levelcheck
