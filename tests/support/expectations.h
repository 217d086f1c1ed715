// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walkthrough's expectations (full.expect): "[NAME]" starts the facts of the dump
// NAME.json; "PATH = JSON" is one fact.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vz::test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // A line of only whitespace becomes "", which the reader skips.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

struct Fact {
    int line;
    std::string path, value;
};

inline std::map<std::string, std::vector<Fact>> ReadExpectations(const std::string& path) {
    std::map<std::string, std::vector<Fact>> out;
    std::istringstream in(ReadFile(path));
    std::string line, section;
    // n counts every line, blank and comment lines included, so messages name the real line of the
    // file.
    for (int n = 1; std::getline(in, line); ++n) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // "[intro]" becomes the section "intro.json".
            section = line.substr(1, line.size() - 2) + ".json";
            // Touching the entry records the section even if no facts follow it.
            out[section];
            continue;
        }
        // The split is at the first " = ", so "hero.x = a = b" gives the path "hero.x" and the
        // value "a = b".
        const auto eq = line.find(" = ");
        EXPECT_TRUE(!section.empty() && eq != std::string::npos)
            << "full.expect:" << n << ": expected [NAME] or PATH = VALUE";
        // A malformed line fails the test but is skipped, so the rest of the file is still read.
        if (section.empty() || eq == std::string::npos) continue;
        out[section].push_back({n, line.substr(0, eq), Trim(line.substr(eq + 3))});
    }
    return out;
}

}  // namespace vz::test
