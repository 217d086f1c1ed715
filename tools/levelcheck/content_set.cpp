/*
 * Reads the game's content files in a program folder into a ContentSet for the checker. The binary
 * files are runs of fixed-size records that start with a little-endian 16-bit cell or a one-byte
 * story number, followed by length-prefixed text fields. The map colours are text.
 * loadProgramFolder builds each path with the path helpers below and reads it with readFile. It
 * records an unreadable or wrongly sized file in missingFiles and goes on reading the others.
 */
#include "content_set.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace vz::levelcheck {

namespace {

// Sizes: question 2 + 4×41 + 41 = 207; sign 2 + 4×41 = 166; buttons 2 + 3×8 = 26; oracle 1 + 3×41
// = 124.
constexpr std::size_t kQuestionRecord = 207;  // cell, four 41-byte lines, the answer
constexpr std::size_t kSignRecord = 166;      // cell, four 41-byte lines
constexpr std::size_t kButtonsRecord = 26;    // cell, three 8-byte button lists
constexpr std::size_t kTextField = 41;        // a length byte and 40 characters
constexpr std::size_t kOracleRecord = 124;    // story number, three 41-byte lines

// Low byte first, read as signed: the bytes FF FF give -1.
int signed16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

std::string textField(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The length byte is capped at 40 so that a bad length cannot run into the next field. Bytes
    // after the length are ignored.
    const std::size_t length = std::min<std::size_t>(b[at], kTextField - 1);
    return std::string(b.begin() + static_cast<long>(at + 1),
                       b.begin() + static_cast<long>(at + 1 + length));
}

}  // namespace

Board parseBoard(const std::vector<std::uint8_t>& bytes) {
    Board board;
    // Copies at most kCells bytes, and missing ones stay 0. loadProgramFolder passes only files of
    // exactly kCells bytes.
    for (std::size_t i = 0; i < board.codes.size() && i < bytes.size(); ++i)
        board.codes[i] = bytes[i];
    return board;
}

std::vector<Question> parseQuestions(const std::vector<std::uint8_t>& bytes) {
    std::vector<Question> out;
    for (std::size_t at = 0; at + kQuestionRecord <= bytes.size(); at += kQuestionRecord)
        out.push_back({signed16(bytes, at), textField(bytes, at + 2 + 4 * kTextField)});
    return out;
}

std::vector<int> parseSigns(const std::vector<std::uint8_t>& bytes) {
    std::vector<int> out;
    for (std::size_t at = 0; at + kSignRecord <= bytes.size(); at += kSignRecord)
        out.push_back(signed16(bytes, at));
    return out;
}

std::map<int, std::string> parseSignTexts(const std::vector<std::uint8_t>& bytes) {
    std::map<int, std::string> out;
    for (std::size_t at = 0; at + kSignRecord <= bytes.size(); at += kSignRecord) {
        std::string text;
        for (std::size_t line = 0; line < 4; ++line)
            text += textField(bytes, at + 2 + line * kTextField) + "\n";
        // Appends rather than replaces, so two records for the same cell join their texts.
        out[signed16(bytes, at)] += text;
    }
    return out;
}

std::string parseOracleText(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::size_t at = 0; at + kOracleRecord <= bytes.size(); at += kOracleRecord)
        for (std::size_t line = 0; line < 3; ++line)
            out += textField(bytes, at + 1 + line * kTextField) + "\n";
    return out;
}

std::vector<Buttons> parseButtons(const std::vector<std::uint8_t>& bytes) {
    std::vector<Buttons> out;
    for (std::size_t at = 0; at + kButtonsRecord <= bytes.size(); at += kButtonsRecord) {
        Buttons b;
        b.cell = signed16(bytes, at);
        // A cell of 0 or below marks an unused record, which is left out.
        if (b.cell <= 0) continue;  // an empty slot
        for (std::size_t button = 0; button < 3; ++button)
            for (std::size_t i = 0; i < 7; ++i)
                b.scripts[button][i] = bytes[at + 2 + 8 * button + 1 + i];
        out.push_back(b);
    }
    return out;
}

std::map<int, int> parseMapColours(const std::string& text) {
    std::map<int, int> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        try {
            // std::stoi skips leading blanks and stops at trailing junk, so " 12x;3" still maps 12
            // to 3. A repeated code keeps its last colour.
            out[std::stoi(line.substr(0, semicolon))] = std::stoi(line.substr(semicolon + 1));
        } catch (const std::exception&) {
            // Not a CODE;COLOUR line: the game skips it too.
        }
    }
    return out;
}

std::string boardPath(int slot) {
    // Slot 5 is the scene board, whose file name differs from the levels' Cata1 to Cata4.
    return slot == kSceneBoard ? "Resources/IntBase.BRD"
                               : "Resources/Cata" + std::to_string(slot) + ".brd";
}
std::string questionsPath(int level) {
    return "Resources/$QUES" + std::to_string(level) + ".DAT";
}
std::string signsPath() {
    return "Resources/$TellMe.DAT";
}
std::string oraclePath() {
    return "Resources/$WinDiPa.DAT";
}
std::string buttonsPath(int level) {
    return "Resources/$Traps" + std::to_string(level) + ".DAT";
}
std::string mapColoursPath(int level) {
    return "Icon2Map" + std::to_string(level) + ".txt";
}
std::string sheetPath(int slot) {
    // The scene board is drawn with sheet 6.
    return "Resources/icons" + std::to_string(slot == kSceneBoard ? 6 : slot) + ".bmp";
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives nullopt; otherwise its whole content is read as binary.
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

ContentSet loadProgramFolder(const std::filesystem::path& folder) {
    ContentSet set;
    // Records the path when reading fails and hands the result on unchanged.
    auto read = [&](const std::string& relative) {
        auto bytes = readFile(folder / relative);
        if (!bytes) set.missingFiles.push_back(relative);
        return bytes;
    };
    for (int slot = 1; slot <= kSceneBoard; ++slot)
        if (auto bytes = read(boardPath(slot))) {
            // A file of the wrong size is listed with a note and leaves that slot without a board.
            if (bytes->size() == kCells)
                set.boards[static_cast<std::size_t>(slot)] = parseBoard(*bytes);
            else
                set.missingFiles.push_back(boardPath(slot) + " (not " + std::to_string(kCells) +
                                           " bytes)");
        }
    for (int level = 1; level <= kLevels; ++level) {
        const auto l = static_cast<std::size_t>(level);
        if (auto bytes = read(questionsPath(level))) set.questions[l] = parseQuestions(*bytes);
        if (auto bytes = read(buttonsPath(level))) set.buttons[l] = parseButtons(*bytes);
        if (auto bytes = read(mapColoursPath(level)))
            set.mapColours[l] = parseMapColours(std::string(bytes->begin(), bytes->end()));
    }
    // One sign file serves all levels, and it is parsed twice: once for the cells and once for the
    // texts.
    if (auto bytes = read(signsPath())) {
        set.signs = parseSigns(*bytes);
        set.signTexts = parseSignTexts(*bytes);
    }
    if (auto bytes = read(oraclePath())) set.oracleText = parseOracleText(*bytes);
    return set;
}

}  // namespace vz::levelcheck
