// vz_contentc SOURCE_FOLDER PROGRAM_FOLDER: compiles the game's content sources into the
// resource files the game reads from its program folder.
#include <exception>
#include <iostream>

#include "compile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vz_contentc SOURCE_FOLDER PROGRAM_FOLDER\n";
        return 2;
    }
    try {
        auto outputs = vz::contentc::compileDirectory(argv[1]);
        vz::contentc::writeOutputs(outputs, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
