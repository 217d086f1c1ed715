/*
 * Reads sources. A Source splits the file text into numbered lines once, and a LineReader walks
 * those lines with one position. The reader skips comments when it reads headers and keywords but
 * not when it reads picture rows. tokenize splits a line into words and quoted strings. The parse
 * helpers check numbers, cells, game text and output paths, and each failure goes through
 * Source::fail, which throws a SourceError carrying the file and line.
 */
#include "source.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vz::contentc {

SourceError::SourceError(std::string file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what),
      file_(std::move(file)),
      line_(line) {}

// Lines are numbered from 1, and a trailing '\r' is dropped so CRLF files read like LF ones. A
// final newline adds no empty line, and empty text gives no lines at all.
Source::Source(std::string name, std::string_view text) : name_(std::move(name)) {
    int number = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(start, end - start);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        lines_.push_back({number++, std::string(row)});
        start = end + 1;
    }
}

// Reading in binary passes the line endings to the constructor untouched. path_ is set only here,
// so a Source built from a string has an empty path.
Source Source::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path.string(), 1, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    Source src(path.string(), text.str());
    src.path_ = path;
    return src;
}

void Source::fail(int line, const std::string& what) const {
    throw SourceError(name_, line, what);
}

// Only space and tab separate tokens; e.g. ab "c d" gives the token ab and the quoted token c d.
std::vector<Token> tokenize(const Source& src, const SourceLine& line) {
    std::vector<Token> tokens;
    const std::string& s = line.text;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        Token tok;
        // An empty pair of quotes gives a quoted token with empty text, which still counts as a
        // token.
        if (s[i] == '"') {
            tok.quoted = true;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                char c = s[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= s.size() || (s[i] != '"' && s[i] != '\\'))
                        src.fail(line.number, "only \\\" and \\\\ may follow a backslash");
                    c = s[i++];
                }
                tok.text += c;
            }
            if (!closed) src.fail(line.number, "text is missing its closing quote");
            // Text glued to the closing quote, as in "a"b, is refused.
            if (i < s.size() && s[i] != ' ' && s[i] != '\t')
                src.fail(line.number, "a blank must follow the closing quote");
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') tok.text += s[i++];
        }
        tokens.push_back(std::move(tok));
    }
    return tokens;
}

namespace {
// Lines that are empty or hold only blanks also count as comments.
bool isComment(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos || text[first] == '#';
}
}  // namespace

void LineReader::skipComments() {
    const auto& lines = src_.lines();
    while (pos_ < lines.size() && isComment(lines[pos_].text)) ++pos_;
}

// Advancing past comments moves pos_, which is why atEnd and peek are not const.
bool LineReader::atEnd() {
    skipComments();
    return pos_ >= src_.lines().size();
}

// at() throws std::out_of_range if called with no line left.
const SourceLine& LineReader::peek() {
    skipComments();
    return src_.lines().at(pos_);
}

const SourceLine& LineReader::next() {
    skipComments();
    return src_.lines().at(pos_++);
}

// Takes the line verbatim without skipping comments; running out is reported at the file's last
// line.
const SourceLine& LineReader::nextRow(const std::string& what) {
    if (pos_ >= src_.lines().size()) src_.fail(src_.lastLine(), "the file ends before " + what);
    return src_.lines()[pos_++];
}

const SourceLine* LineReader::peekRow() const {
    return pos_ < src_.lines().size() ? &src_.lines()[pos_] : nullptr;
}

// from_chars accepts a leading minus but no plus sign or spaces, and the whole text must be
// consumed, so "12x" and "+3" fail. A value too large for int also fails here.
int parseInt(const Source& src, int line, const std::string& text, int lo, int hi,
             const std::string& what) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        src.fail(line, what + " must be a whole number, not \"" + text + "\"");
    if (value < lo || value > hi)
        src.fail(line, what + " must lie in " + std::to_string(lo) + " to " + std::to_string(hi) +
                           ", not " + text);
    return value;
}

// Accepts decimal and exponent forms such as 2.5e3. Infinities and NaN are refused up front,
// because every comparison with NaN is false and a NaN would pass the range test.
double parseNumber(const Source& src, int line, const std::string& text, double lo, double hi,
                   const std::string& what) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
        !std::isfinite(value))
        src.fail(line, what + " must be a number, not \"" + text + "\"");
    if (value < lo || value > hi) {
        std::ostringstream msg;
        msg << what << " must lie in " << lo << " to " << hi << ", not " << text;
        src.fail(line, msg.str());
    }
    return value;
}

// Cells are numbered row by row from 1, with 104 to a row over 88 rows, so 88 * 104 = 9152. E.g.
// "2,3" gives 104 + 3 = 107.
int parseCell(const Source& src, int line, const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return parseInt(src, line, text, 1, 9152, "the cell number");
    int row = parseInt(src, line, text.substr(0, comma), 1, 88, "the row");
    int column = parseInt(src, line, text.substr(comma + 1), 1, 104, "the column");
    return (row - 1) * 104 + column;
}

// Only two-byte sequences led by 0xC2 or 0xC3 are accepted, covering U+0080 to U+00FF; the decoded
// code point becomes the output byte.
std::string toGameText(const Source& src, int line, const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xc0) == 0x80) {
            // E.g. C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3fu);
            // C2 80 to C2 9F decode below 0xA0 and are refused; single bytes below 0x20 and 0x7F
            // already fail in the last branch.
            if (code < 0xa0) src.fail(line, "text holds a control character");
            out += static_cast<char>(code);
        } else {
            src.fail(line, "text may hold only printable ASCII and Latin-1 letters");
        }
    }
    return out;
}

// The name is joined to the including file's folder, so a Source without a path resolves names
// against an empty folder.
Source loadRelative(const Source& from, int line, const std::string& name) {
    std::filesystem::path path = from.path().parent_path() / name;
    if (!std::filesystem::is_regular_file(path))
        from.fail(line, "cannot find the included file \"" + name + "\"");
    return Source::load(path);
}

// Each '/'-separated part must be non-empty and must not be . or .., so a double or trailing slash
// also fails. E.g. Resources/Cata1.brd passes, while Resources//x and a/../b fail.
std::string checkOutputPath(const Source& src, int line, const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos)
        src.fail(line, "the output path must be relative and use '/': \"" + path + "\"");
    std::size_t start = 0;
    // The <= lets a trailing '/' produce one last, empty part, which is then refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            src.fail(line, "the output path must stay inside the program folder: \"" + path + "\"");
        start = end + 1;
    }
    return path;
}

}  // namespace vz::contentc
