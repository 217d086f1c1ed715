// The content compiler: text sources in, the game's binary resource files out.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "image.h"
#include "source.h"

namespace vz::contentc {

// A section starts at a header line ("board Resources/Cata1.brd") and runs to the next header
// of the same file kind or to the end of the file.
class Section {
  public:
    Section(LineReader& reader, const std::set<std::string>& headers, const SourceLine& header);

    const Source& source() const { return reader_.source(); }
    LineReader& reader() { return reader_; }
    const SourceLine& header() const { return header_; }
    const std::vector<Token>& headerTokens() const { return headerTokens_; }
    // An output of this section, tagged with the section's place in the source.
    Output output(std::vector<std::uint8_t> bytes) const;
    // True when no line of this section is left.
    bool atEnd();
    [[noreturn]] void fail(int line, const std::string& what) const { source().fail(line, what); }
    // The output path named by the header's second token.
    std::string outputPath() const;
    // Checks the header has exactly `count` tokens; `usage` shows the expected form.
    void expectHeaderTokens(std::size_t count, const std::string& usage) const;

  private:
    LineReader& reader_;
    const std::set<std::string>& headers_;
    SourceLine header_;
    std::vector<Token> headerTokens_;
};

Output compileBoard(Section& section);
Output compileSheet(Section& section, const IncludeLoader& load);
Output compileBigPicture(Section& section);
Output compilePattern(Section& section);
Output compileOracle(Section& section);
Output compileQuestions(Section& section);
Output compileSigns(Section& section);
Output compileTraps(Section& section);
Output compileMapColours(Section& section);
Output compileWave(Section& section);
Output compileCanvas(Section& section);

// PCM RIFF WAVE, mono; samples in [-1, 1], written as 8-bit unsigned or 16-bit signed.
std::vector<std::uint8_t> writeWav(const std::vector<double>& samples, int rate, int bits);

// Draws text with the compiler's own 5 x 7 capital letters; each font pixel becomes a
// scale x scale square. Letters advance by 6 * scale; lower case is drawn as capitals.
void drawText(Image& image, int x, int y, int scale, Rgb colour, const std::string& text);

// The file kinds the compiler knows, by extension (".board", ".sheet", ...). Files with
// other extensions are left alone; ".icons" files are only read through "include".
bool isCompiledExtension(const std::string& extension);

// Compiles every section of one source; the extension selects the allowed sections.
std::vector<Output> compileSource(const Source& src, const std::string& extension,
                                  const IncludeLoader& load);

// Compiles every source under `dir`, in path order; two sections writing one output path are
// an error.
std::vector<Output> compileDirectory(const std::filesystem::path& dir);

// Writes the outputs under `programDir`, creating folders as needed; an unchanged file is
// not rewritten, so its time stamp stays.
void writeOutputs(const std::vector<Output>& outputs, const std::filesystem::path& programDir);

}  // namespace vz::contentc
