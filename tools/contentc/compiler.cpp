/*
 * Drives compilation. compileDirectory gathers every file whose extension appears in the kinds
 * table, sorts the paths and hands each file to compileSource. compileSource splits a file into
 * sections at header words and sends each section to its compiler through that table. A Section
 * shares the file's LineReader with compileSource, so each section compiler consumes only its own
 * lines and the loop resumes at the next header. Output paths are checked for duplicates only
 * after all files are compiled. writeOutputs then writes each output whose bytes differ from the
 * file already on disk.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "compile.h"

namespace vz::contentc {

// Header tokens are computed once here. headers_ is held by reference, so the set passed in must
// outlive the section, as the set built in compileSource does.
Section::Section(LineReader& reader, const std::set<std::string>& headers, const SourceLine& header)
    : reader_(reader),
      headers_(headers),
      header_(header),
      headerTokens_(tokenize(reader.source(), header)) {}

// outputPath validates the header again here, so a missing or quoted second token fails at this
// point too. The header's line number is what a duplicate-path error later points back to.
Output Section::output(std::vector<std::uint8_t> bytes) const {
    Output out;
    out.path = outputPath();
    out.bytes = std::move(bytes);
    out.file = source().name();
    out.line = header_.number;
    return out;
}

// A section ends at the file's end or at a line whose first token is an unquoted header word of
// this file kind; a quoted first token never ends it. The line is only peeked, not consumed, so
// compileSource's loop reads it next as the new header.
bool Section::atEnd() {
    if (reader_.atEnd()) return true;
    auto tokens = tokenize(source(), reader_.peek());
    return !tokens.empty() && !tokens[0].quoted && headers_.count(tokens[0].text) > 0;
}

// headerTokens_ has at least one token here, because compileSource builds a Section only from a
// line whose first token matched a header. For a bare "sheet" line the message reads "sheet" needs
// an output path.
std::string Section::outputPath() const {
    if (headerTokens_.size() < 2 || headerTokens_[1].quoted)
        fail(header_.number, "\"" + headerTokens_[0].text + "\" needs an output path");
    return checkOutputPath(source(), header_.number, headerTokens_[1].text);
}

// The count must match exactly, so both missing and extra trailing tokens fail with the usage
// text, e.g. count 2 with "sheet OUTPUT".
void Section::expectHeaderTokens(std::size_t count, const std::string& usage) const {
    if (headerTokens_.size() != count) fail(header_.number, "expected \"" + usage + "\"");
}

namespace {

using SectionCompiler = Output (*)(Section&, const IncludeLoader&);

// Adapts a compiler that takes no include loader to the SectionCompiler signature by ignoring the
// loader, so one table can hold both kinds of compiler.
template <Output (*F)(Section&)>
Output plain(Section& s, const IncludeLoader&) {
    return F(s);
}

// Maps each file extension to the header words allowed in it and the compiler for each word. The
// static local is built on the first call; extensions missing from it, such as ".icons", are not
// compiled on their own.
const std::map<std::string, std::map<std::string, SectionCompiler>>& kinds() {
    static const std::map<std::string, std::map<std::string, SectionCompiler>> table{
        {".board", {{"board", &plain<compileBoard>}}},
        {".sheet", {{"sheet", &compileSheet}}},
        {".pictures", {{"big", &plain<compileBigPicture>}, {"pattern", &plain<compilePattern>}}},
        {".texts",
         {{"oracle", &plain<compileOracle>},
          {"questions", &plain<compileQuestions>},
          {"signs", &plain<compileSigns>},
          {"traps", &plain<compileTraps>},
          {"mapcolours", &plain<compileMapColours>}}},
        {".sounds", {{"wave", &plain<compileWave>}}},
        {".canvas", {{"canvas", &plain<compileCanvas>}}},
    };
    return table;
}

}  // namespace

bool isCompiledExtension(const std::string& extension) {
    return kinds().count(extension) > 0;
}

std::vector<Output> compileSource(const Source& src, const std::string& extension,
                                  const IncludeLoader& load) {
    auto kind = kinds().find(extension);
    if (kind == kinds().end())
        src.fail(1, "no content kind has the extension \"" + extension + "\"");
    // The header names also serve as the words that end a section, so a section stops only at the
    // next header of its own file kind.
    std::set<std::string> headers;
    for (const auto& [name, compiler] : kind->second) headers.insert(name);

    std::vector<Output> outputs;
    LineReader reader(src);
    // Each pass reads one header line. The section compiler then consumes the body through the
    // shared reader, so the next read here is the following header or the end.
    while (!reader.atEnd()) {
        const SourceLine& line = reader.next();
        auto tokens = tokenize(src, line);
        // A quoted first token can never name a section, so it goes to the error branch.
        auto compiler = tokens[0].quoted ? kind->second.end() : kind->second.find(tokens[0].text);
        if (compiler == kind->second.end()) {
            std::string expected;
            // Builds a list such as "big", "pattern" in the set's sorted order.
            for (const auto& h : headers) expected += (expected.empty() ? "\"" : ", \"") + h + "\"";
            src.fail(line.number,
                     "expected a section (" + expected + "), not \"" + tokens[0].text + "\"");
        }
        Section section(reader, headers, line);
        section.outputPath();  // a bad path is reported before the section's contents
        outputs.push_back(compiler->second(section, load));
    }
    if (outputs.empty()) src.fail(src.lastLine(), "the file holds no section");
    return outputs;
}

std::vector<Output> compileDirectory(const std::filesystem::path& dir) {
    if (!std::filesystem::is_directory(dir)) throw SourceError(dir.string(), 1, "is not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && isCompiledExtension(entry.path().extension().string()))
            files.push_back(entry.path());
    // Sorting fixes the order, so the output order and the section reported as the duplicate do
    // not depend on the order of the directory listing.
    std::sort(files.begin(), files.end());

    std::vector<Output> outputs;
    // Pointers into outputs are taken only in the loop after outputs stops growing, since
    // push_back may move the elements.
    std::map<std::string, const Output*> written;
    for (const auto& file : files) {
        Source src = Source::load(file);
        for (auto& out : compileSource(src, file.extension().string(), loadRelative))
            outputs.push_back(std::move(out));
    }
    // The first section in path order keeps the path; a later section is reported together with
    // the earlier section's file and line.
    for (const auto& out : outputs) {
        auto [it, fresh] = written.emplace(out.path, &out);
        if (!fresh)
            throw SourceError(out.file, out.line,
                              "\"" + out.path + "\" is already written by " + it->second->file +
                                  ":" + std::to_string(it->second->line));
    }
    return outputs;
}

void writeOutputs(const std::vector<Output>& outputs, const std::filesystem::path& programDir) {
    for (const auto& out : outputs) {
        std::filesystem::path path = programDir / out.path;
        std::filesystem::create_directories(path.parent_path());
        {
            // The old file is read and closed inside this inner scope before the ofstream below
            // truncates the same path. A missing or unreadable file falls through to the write.
            std::ifstream old(path, std::ios::binary);
            if (old) {
                std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(old)),
                                                std::istreambuf_iterator<char>());
                if (bytes == out.bytes) continue;
            }
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.bytes.data()),
                   static_cast<std::streamsize>(out.bytes.size()));
        // A failure to open or write shows up in the stream state. The throw stops the loop, so
        // outputs after a failed one are not written.
        if (!file) throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace vz::contentc
