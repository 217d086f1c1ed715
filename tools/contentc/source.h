// Reading content sources: numbered lines, tokens and located errors.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vz::contentc {

// Every problem in a source is reported as "file:line: what is wrong" so that the build
// log points straight at the offending line.
class SourceError : public std::runtime_error {
  public:
    SourceError(std::string file, int line, const std::string& what);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

struct SourceLine {
    int number = 0;
    std::string text;  // without the line ending
};

class Source {
  public:
    Source(std::string name, std::string_view text);
    // Reads a file; the name used in messages is the path as given.
    static Source load(const std::filesystem::path& path);

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    const std::vector<SourceLine>& lines() const { return lines_; }
    int lastLine() const { return lines_.empty() ? 1 : lines_.back().number; }

    [[noreturn]] void fail(int line, const std::string& what) const;

  private:
    std::string name_;
    std::filesystem::path path_;
    std::vector<SourceLine> lines_;
};

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line at blanks; "double-quoted" text is one token, with \" and \\ as escapes.
std::vector<Token> tokenize(const Source& src, const SourceLine& line);

// Walks a source line by line. Blank lines and lines whose first non-blank character is '#'
// are comments, except where a block reads rows verbatim (map rows, pixel rows).
class LineReader {
  public:
    explicit LineReader(const Source& src) : src_(src) {}

    const Source& source() const { return src_; }
    // Skips comments; true when no significant line is left.
    bool atEnd();
    // The next significant line (skipping comments); the caller has checked atEnd().
    const SourceLine& peek();
    const SourceLine& next();
    // The next line as it is, comment or not; fails with `what` at the end of the file.
    const SourceLine& nextRow(const std::string& what);
    // The line nextRow would return, or nullptr at the end of the file.
    const SourceLine* peekRow() const;

  private:
    void skipComments();
    const Source& src_;
    std::size_t pos_ = 0;
};

// Whole numbers in [lo, hi]; `what` names the value in the message.
int parseInt(const Source& src, int line, const std::string& text, int lo, int hi,
             const std::string& what);
double parseNumber(const Source& src, int line, const std::string& text, double lo, double hi,
                   const std::string& what);

// A board cell given as "row,column" or as a cell number (1 to 9152).
int parseCell(const Source& src, int line, const std::string& text);

// Text of the game's data files: single-byte Windows characters. Accepts printable ASCII
// and the Latin-1 letters (U+00A0 to U+00FF), which have the same byte in that code page.
std::string toGameText(const Source& src, int line, const std::string& utf8);

// An output file, its path relative to the program folder (with '/' separators).
struct Output {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string file;  // the source and line of the section that made it
    int line = 0;
    // A board's legend: each code's description ("wall"), for the tiles of a Tiled export.
    std::map<int, std::string> descriptions;
    // A board's source lines that give its cells (the map and its rows, a fill, a cells line).
    int cellsFirstLine = 0;
    int cellsLastLine = 0;
};

// Loads an included source, given the including source and the name written after "include".
using IncludeLoader = std::function<Source(const Source& from, int line, const std::string& name)>;

// The loader used by the tool: names are relative to the including file's folder.
Source loadRelative(const Source& from, int line, const std::string& name);

// Output paths stay inside the program folder: relative, '/'-separated, no "..".
std::string checkOutputPath(const Source& src, int line, const std::string& path);

}  // namespace vz::contentc
