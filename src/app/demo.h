#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/walk_plan.h"
#include "platform/event_loop.h"

namespace vz {

// Where a warped new game puts the hero.
struct Warp {
    int level = 1, row = 1, column = 1;
};

// What a demo sets in the hero's record once he stands where it starts: "money=100",
// "str=40", "maxstr=500", "vials=2", "set=8,24" (quest slots to "*"), "clear=5" (to "?"),
// kept as written and applied in order.
using HeroPreset = std::vector<std::string>;

// Checks one word of a hero line; "" when good, else what is wrong.
std::string CheckHeroWord(const std::string& word);

// A demo: the header that fixes a run's starting point, then the events.
struct DemoHeader {
    int version = 1;
    std::optional<std::int64_t> origin;  // game time 0 in ms since 1970 (UTC)
    std::optional<std::uint32_t> seed;   // the random source's state at the start (24 bits)
    std::vector<std::string> args;       // the game's command line
    std::optional<std::pair<int, int>> screen;
    std::optional<Warp> warp;
    HeroPreset hero;
    std::string saves;  // folder (beside the demo) holding the saves at start
    std::optional<std::uint32_t> saves_crc;
};

struct DemoEvent {
    // Walk: to `cell`, planned when its turn comes; it becomes one Step per cell, and each
    // Step is a key followed by the check that the hero reached `cell`.
    enum class Kind { Input, Wait, Dump, Shot, Walk, Step };
    int line = 0;
    Kind kind = Kind::Input;
    std::optional<std::int64_t> at;  // absolute game time; none: as soon as the game is idle
    Input input;
    std::string list_text;  // a click on a list line named by its text
    bool type = false;      // a key of typed text: needs a focused text box
    std::int64_t wait_ms = 0;
    std::string file;                // dump, shot
    std::string window = "frmMain";  // shot
    BoardCell cell;                  // walk: its goal; step: where the key must take him
    BoardCell goal;                  // step: the goal of its walk
    BoardCell from;                  // step: the cell it starts from
    bool pressed = false;            // step: its key has gone in
};

struct Demo {
    DemoHeader header;
    std::vector<DemoEvent> events;
};

// Reads a demo; on a mistake returns nullopt and "line N: what is wrong" in *error.
std::optional<Demo> ParseDemo(const std::string& text, std::string* error);
// "x,y,z" as a warp; nullopt when out of the board.
std::optional<Warp> ParseWarp(const std::string& text);

// The demo line of an input delivered at game time `at` (without a newline); a click on a
// list line is written by the line's text when it is given.
std::string FormatEvent(std::int64_t at, const Input& in,
                        const std::optional<std::string>& list_text = std::nullopt);
std::string FormatHeader(const DemoHeader& h);

// The key of a name ("Right", "F1", "A", "5"), with the character it types; nullopt if unknown.
std::optional<Input> NamedKey(const std::string& name, bool shift);

// The CRC-32 of a folder's files (names, contents and modification times, in name order),
// for the saves line.
std::uint32_t FolderCrc(const std::string& native_folder);
// Copies the files of one folder into another (made if missing), keeping each file's
// modification time; false on failure.
bool CopyFolderFiles(const std::string& from, const std::string& to);

// Writes a demo while the game runs: the header at once, then each input as it is
// delivered, flushed line by line so a crash keeps everything up to it.
class DemoRecorder {
  public:
    bool Open(const std::string& path, const DemoHeader& header);
    void Append(std::int64_t at, const Input& in,
                const std::optional<std::string>& list_text = std::nullopt);
    ~DemoRecorder();

  private:
    std::FILE* out_ = nullptr;
};

}  // namespace vz
