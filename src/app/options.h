#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vz {

// The runner's own command-line options; everything else is the game's command line.
struct Options {
    bool headless = false;
    int screen_w = 1280;
    int screen_h = 1024;
    bool screen_given = false;
    std::string program_folder;  // empty: the folder of the executable
    std::string screenshot;
    std::string state_out;
    std::string record;  // write a demo of this run
    std::string play;    // replay a demo
    std::string warp;    // "LEVEL,ROW,COLUMN": a new game starts there
    std::vector<std::string> game_args;
};

// Returns nullopt and an explanation in *error for a malformed command line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace vz
