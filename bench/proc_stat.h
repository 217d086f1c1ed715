// What the kernel counts of another process, read from /proc, for the start-up benches.
#pragma once
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vz::bench {

// Processor time the process has used, user and system, in clock ticks; -1 when unreadable.
inline long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string s((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks: the fields are counted from its closing bracket.
    const auto close = s.rfind(')');
    if (close == std::string::npos || close + 2 > s.size()) return -1;
    std::vector<std::string> f;
    std::string cur;
    for (char c : s.substr(close + 2)) {
        if (c == ' ')
            f.push_back(cur), cur.clear();
        else
            cur += c;
    }
    return f.size() > 12 ? std::atol(f[11].c_str()) + std::atol(f[12].c_str()) : -1;
}

}  // namespace vz::bench
