// The game's text data files (Oracle stories, questions, signs, button scripts) and the
// map-colour lists.
#include <array>
#include <map>
#include <set>

#include "compile.h"

namespace vz::contentc {

namespace {

// Compiles the text sections of the content sources into the byte layouts of the game's data
// files: Oracle pages, question and sign records and button scripts, plus a plain-text list of map
// colours. Each compile function first checks the section header. readRecords then takes the
// section's lines in order, tokenizes each one, opens a record at every line whose first unquoted
// word is the record word, and passes every other line to a field callback for the current record.
// The finished records are flattened into fixed-size entries with putInt16 and putText and handed
// to section.output. Repeated cells, stories and tile codes are caught with maps from the key to
// the line that first used it, so the error can point back to that line.
constexpr std::size_t kTextLength = 40;

// The Oracle's keyword table; a story is named by its keyword or its number.
const std::array<const char*, 32> kKeywords{
    "*",        "DEMON", "VORZAKH",   "ADEPT",        "SCROLL",        "AZAROTH",
    "NOSTRAD",  "SKULL", "SHOVEL",    "MINE",         "RING",          "SWORD",
    "BOX",      "HOPE",  "KING",      "AGONACES",     "GARGOYLE",      "KEY",
    "ABYSS",    "FIELD", "KNOWLEDGE", "INTELLIGENCE", "ENLIGHTENMENT", "CREATIVITY",
    "WISDOM",   "OSWIN", "RUMOR",     "WAND",         "PLAYER",        "HAMMER",
    "QUESTION", "LOST"};

// Writes the value as a little-endian 16-bit word, low byte first, keeping only its low 16 bits;
// for example 300 (0x012C) gives 0x2C, 0x01 and -1 gives 0xFF, 0xFF.
void putInt16(std::vector<std::uint8_t>& out, int value) {
    auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A text field: one length byte, then 40 character bytes padded with blanks.
void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    // Every field is 41 bytes. An empty text, which is used for unused lines, becomes a zero
    // length byte followed by 40 blanks.
    out.push_back(static_cast<std::uint8_t>(text.size()));
    for (std::size_t i = 0; i < kTextLength; ++i)
        out.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
}

// A text line of a record: one quoted string alone on its line, at most 40 characters.
std::string textLine(const Source& src, const SourceLine& line, const std::vector<Token>& tokens) {
    // The line must be exactly one quoted token. The 40-character limit is checked on the text
    // after toGameText has converted it, because that converted text is what putText writes.
    if (tokens.size() != 1 || !tokens[0].quoted)
        src.fail(line.number, "expected a text line in double quotes");
    std::string text = toGameText(src, line.number, tokens[0].text);
    if (text.size() > kTextLength)
        src.fail(line.number,
                 "the text has " + std::to_string(text.size()) + " characters, at most 40 fit");
    return text;
}

// Only the first token is examined, and only when it is unquoted, so a quoted "page" counts as a
// text line and not as a record start; tokens must hold at least one token.
bool isWord(const std::vector<Token>& tokens, const char* word) {
    return !tokens[0].quoted && tokens[0].text == word;
}

// Reads the records of a section: each starts at a line whose first word is `recordWord`;
// `field` handles the other lines of the current record.
template <typename Record, typename Start, typename Field>
std::vector<Record> readRecords(Section& section, const char* recordWord, Start start,
                                Field field) {
    const Source& src = section.source();
    std::vector<Record> records;
    // The whole section is consumed here. For each line, the record word decides whether start
    // builds a new record or field adds to records.back().
    while (!section.atEnd()) {
        const SourceLine& line = section.reader().next();
        auto tokens = tokenize(src, line);
        if (isWord(tokens, recordWord)) {
            records.push_back(start(line, tokens));
        } else {
            // A field line that comes before any record start has no record to belong to, so it is
            // refused.
            if (records.empty())
                src.fail(line.number,
                         std::string("expected \"") + recordWord + "\" to start a record");
            field(records.back(), line, tokens);
        }
    }
    return records;
}

// The cell of a record's opening line ("WORD ROW,COLUMN"). The game keys these records by
// cell and only ever finds the first, so a second record for a cell is refused.
int recordCell(const Source& src, const SourceLine& line, const std::vector<Token>& tokens,
               const std::string& word, std::map<int, int>& cells, const std::string& what) {
    if (tokens.size() != 2) src.fail(line.number, "expected \"" + word + " ROW,COLUMN\"");
    const int cell = parseCell(src, line.number, tokens[1].text);
    // emplace leaves an existing entry unchanged, so on a duplicate it->second is still the line
    // of the first record for that cell.
    auto [it, fresh] = cells.emplace(cell, line.number);
    if (!fresh)
        src.fail(line.number, "cell " + std::to_string(cell) + " already has " + what +
                                  " at line " + std::to_string(it->second));
    return cell;
}

// Holds one question or sign. line is the record's opening line, used for the missing-answer
// error. lines holds at most four texts. answer and hasAnswer are filled only when the section
// takes answers.
struct LinesRecord {
    int line = 0;
    int cell = 0;
    std::vector<std::string> lines;
    std::string answer;
    bool hasAnswer = false;
};

// Questions and signs: a cell, up to four lines and, for questions, the answer.
std::vector<LinesRecord> readLinesRecords(Section& section, const char* recordWord,
                                          bool withAnswer) {
    // The header must be two tokens, the section word followed by its output name; the error
    // message repeats the header's own first word.
    section.expectHeaderTokens(2, section.headerTokens()[0].text + " OUTPUT");
    const Source& src = section.source();
    std::map<int, int> cells;  // cell -> line of its record
    auto records = readRecords<LinesRecord>(
        section, recordWord,
        [&](const SourceLine& line, const std::vector<Token>& tokens) {
            LinesRecord rec;
            rec.line = line.number;
            rec.cell = recordCell(src, line, tokens, recordWord, cells, "a record");
            return rec;
        },
        [&](LinesRecord& rec, const SourceLine& line, const std::vector<Token>& tokens) {
            // Only questions accept an answer line. In a sign section, an "answer" line falls
            // through to textLine and fails there, because it has two tokens.
            if (withAnswer && isWord(tokens, "answer")) {
                if (rec.hasAnswer) src.fail(line.number, "the question already has an answer");
                if (tokens.size() != 2 || !tokens[1].quoted)
                    src.fail(line.number, "expected answer \"TEXT\"");
                // textLine expects the quoted token alone, so a one-element vector is built from
                // it in order to reuse the quoting and 40-character checks.
                std::vector<Token> text{tokens[1]};
                rec.answer = textLine(src, line, text);
                if (rec.answer.empty()) src.fail(line.number, "the answer is empty");
                // The player's answer is upper-cased before it is compared.
                for (char c : rec.answer)
                    if (c >= 'a' && c <= 'z')
                        src.fail(line.number, "the answer must be in capitals to be matched");
                rec.hasAnswer = true;
                return;
            }
            // Text lines after the answer are refused, so a record reads in the same order it is
            // written out: lines first, then the answer.
            if (withAnswer && rec.hasAnswer)
                src.fail(line.number, "text lines come before the answer");
            if (rec.lines.size() == 4) src.fail(line.number, "a record holds at most 4 lines");
            rec.lines.push_back(textLine(src, line, tokens));
        });
    // The missing-answer check runs only after all records are read, because a record is complete
    // only when the next record starts or the section ends.
    for (const auto& rec : records)
        if (withAnswer && !rec.hasAnswer)
            src.fail(rec.line,
                     "the question at cell " + std::to_string(rec.cell) + " has no answer");
    return records;
}

// Each record is a 16-bit cell followed by four 41-byte text fields, plus a fifth field for the
// answer when withAnswer is set. That makes 166 bytes per sign and 207 per question. Missing lines
// are written as empty fields.
std::vector<std::uint8_t> linesRecordBytes(const std::vector<LinesRecord>& records,
                                           bool withAnswer) {
    std::vector<std::uint8_t> bytes;
    for (const auto& rec : records) {
        putInt16(bytes, rec.cell);
        for (std::size_t i = 0; i < 4; ++i)
            putText(bytes, i < rec.lines.size() ? rec.lines[i] : "");
        if (withAnswer) putText(bytes, rec.answer);
    }
    return bytes;
}

}  // namespace

// A page starts with "page STORY" and holds up to three text lines. Each page is written as one
// story byte followed by three 41-byte text fields, 124 bytes per page, in source order.
Output compileOracle(Section& section) {
    section.expectHeaderTokens(2, "oracle OUTPUT");
    const Source& src = section.source();
    struct Page {
        int story = 0;
        std::vector<std::string> lines;
    };
    // storyEnds is updated on every page, so it always holds the line of the latest page of each
    // story. previousStory is the story of the page just read, or -1 before the first page.
    std::map<int, int> storyEnds;  // story -> line of the last page of its run
    int previousStory = -1;
    auto pages = readRecords<Page>(
        section, "page",
        [&](const SourceLine& line, const std::vector<Token>& tokens) {
            if (tokens.size() != 2) src.fail(line.number, "expected \"page STORY\"");
            int story = -1;
            // The story is the keyword's index in kKeywords, so "SKULL" is story 7; the match is
            // case-sensitive. Anything else must be a number from 0 to 255, which means "7" and
            // "SKULL" name the same story.
            for (std::size_t i = 0; i < kKeywords.size(); ++i)
                if (tokens[1].text == kKeywords[i]) story = static_cast<int>(i);
            if (story < 0)
                story = parseInt(src, line.number, tokens[1].text, 0, 255,
                                 "the story (a keyword such as DEMON, or a number)");
            // The Oracle counts a story's pages along one run of records; a second run
            // would restart at page 1 and never be shown.
            auto it = storyEnds.find(story);
            // A story already seen is accepted only if it is also the story of the page just
            // before. For example, pages DEMON, DEMON, SKULL, DEMON fail at the last one.
            if (story != previousStory && it != storyEnds.end())
                src.fail(line.number, "the pages of story " + std::to_string(story) +
                                          " must follow each other; an earlier page is at line " +
                                          std::to_string(it->second));
            storyEnds[story] = line.number;
            previousStory = story;
            return Page{story, {}};
        },
        [&](Page& page, const SourceLine& line, const std::vector<Token>& tokens) {
            if (page.lines.size() == 3) src.fail(line.number, "a page holds at most 3 lines");
            page.lines.push_back(textLine(src, line, tokens));
        });
    if (pages.empty()) src.fail(section.header().number, "the Oracle has no page");
    std::vector<std::uint8_t> bytes;
    for (const auto& page : pages) {
        // The story byte fits because keyword indexes are below 32 and numbers are limited to 255.
        bytes.push_back(static_cast<std::uint8_t>(page.story));
        for (std::size_t i = 0; i < 3; ++i)
            putText(bytes, i < page.lines.size() ? page.lines[i] : "");
    }
    return section.output(std::move(bytes));
}

Output compileQuestions(Section& section) {
    auto records = readLinesRecords(section, "question", true);
    return section.output(linesRecordBytes(records, true));
}

Output compileSigns(Section& section) {
    auto records = readLinesRecords(section, "sign", false);
    return section.output(linesRecordBytes(records, false));
}

// Each "buttons ROW,COLUMN" record needs exactly one script for each of red, blue and yellow. Each
// set is written as a 16-bit cell followed by, for each colour in that order, a zero byte and
// seven script numbers: 26 bytes per set.
Output compileTraps(Section& section) {
    section.expectHeaderTokens(2, "traps OUTPUT");
    const Source& src = section.source();
    struct Buttons {
        int line = 0;
        int cell = 0;
        std::array<std::array<std::uint8_t, 7>, 3> scripts{};
        std::array<bool, 3> given{};
    };
    const std::array<const char*, 3> colours{"red", "blue", "yellow"};
    std::map<int, int> cells;
    auto sets = readRecords<Buttons>(
        section, "buttons",
        [&](const SourceLine& line, const std::vector<Token>& tokens) {
            Buttons set;
            set.line = line.number;
            set.cell = recordCell(src, line, tokens, "buttons", cells, "buttons");
            return set;
        },
        [&](Buttons& set, const SourceLine& line, const std::vector<Token>& tokens) {
            // which starts at colours.size() to mean "no colour matched". The colour names differ,
            // so at most one index can match.
            std::size_t which = colours.size();
            for (std::size_t i = 0; i < colours.size(); ++i)
                if (isWord(tokens, colours[i])) which = i;
            if (which == colours.size() || tokens.size() != 2)
                src.fail(line.number, "expected \"red|blue|yellow A|P1|P2|P3|P4|P5|P6\"");
            if (set.given[which])
                src.fail(line.number,
                         std::string("the ") + colours[which] + " button already has a script");
            const std::string& script = tokens[1].text;
            std::size_t start = 0;
            for (std::size_t n = 0; n < 7; ++n) {
                std::size_t bar = script.find('|', start);
                // Each of the first six numbers must be followed by a '|', and the seventh must
                // not be. "1|2|3|4|5|6|7" passes; "1|2|3|4|5|6" fails at the sixth number, and
                // "1|2|3|4|5|6|7|8" fails at the seventh.
                if ((n < 6) != (bar != std::string::npos))
                    src.fail(line.number, "a script is seven numbers joined by '|'");
                std::string number =
                    script.substr(start, bar == std::string::npos ? bar : bar - start);
                set.scripts[which][n] = static_cast<std::uint8_t>(
                    parseInt(src, line.number, number, 0, 255, "a script number"));
                // After the seventh number, bar + 1 wraps around, but the loop ends there, so
                // start is not used again.
                start = bar + 1;
            }
            set.given[which] = true;
        });
    std::vector<std::uint8_t> bytes;
    for (const auto& set : sets) {
        // Whether each colour has a script can only be checked once the whole set has been read.
        // The check is made just before that set's bytes are written.
        for (std::size_t i = 0; i < colours.size(); ++i)
            if (!set.given[i])
                src.fail(set.line, std::string("the buttons have no ") + colours[i] + " script");
        putInt16(bytes, set.cell);
        for (const auto& script : set.scripts) {
            bytes.push_back(0);  // the reader skips the first byte of each list
            bytes.insert(bytes.end(), script.begin(), script.end());
        }
    }
    return section.output(std::move(bytes));
}

// Each line is one unquoted token "CODE;COLOUR", with a tile code from 0 to 255 and a colour from
// 0 to 15. The output is text, one "code;colour" line per entry in source order and not sorted,
// with both numbers rewritten in decimal by std::to_string.
Output compileMapColours(Section& section) {
    section.expectHeaderTokens(2, "mapcolours OUTPUT");
    const Source& src = section.source();
    std::map<int, int> codes;  // code -> line
    std::string text;
    while (!section.atEnd()) {
        const SourceLine& line = section.reader().next();
        auto tokens = tokenize(src, line);
        // The token is split at its first ';', so "12;3" gives the code text "12" and the colour
        // text "3".
        std::size_t semicolon = tokens[0].text.find(';');
        if (tokens.size() != 1 || tokens[0].quoted || semicolon == std::string::npos)
            src.fail(line.number, "expected \"CODE;COLOUR\"");
        int code = parseInt(src, line.number, tokens[0].text.substr(0, semicolon), 0, 255,
                            "the tile code");
        int colour =
            parseInt(src, line.number, tokens[0].text.substr(semicolon + 1), 0, 15, "the colour");
        auto [it, fresh] = codes.emplace(code, line.number);
        if (!fresh)
            src.fail(line.number, "tile code " + std::to_string(code) +
                                      " already has a colour at line " +
                                      std::to_string(it->second));
        text += std::to_string(code) + ";" + std::to_string(colour) + "\n";
    }
    return section.output(std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace vz::contentc
