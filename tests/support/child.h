// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// Child processes for the tests that start real servers (a sound server, a compositor) and
// the game itself beside them.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Declared here so the constructor can copy the current environment into the child's.
extern char** environ;

namespace vz::test {

using namespace std::chrono_literals;

// The full path of a program on PATH, or "".
inline std::string Which(const std::string& name) {
    // An unset PATH gives no directories and so "". Directories are tried in order and the first
    // executable match wins.
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string full = dir + "/" + name;
        if (::access(full.c_str(), X_OK) == 0) return full;
    }
    return "";
}

// A child process with our environment plus `env`, its output into files.
class Child {
  public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& out, const std::string& err, const std::string& cwd = "") {
        // Our environment is copied first and `env` then overrides it key by key. Entries without
        // '=' are dropped, and the map leaves the variables sorted by name.
        std::map<std::string, std::string> all;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const auto eq = kv.find('=');
            if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        for (const auto& [k, v] : env) all[k] = v;
        std::vector<std::string> env_strings;
        for (const auto& [k, v] : all) env_strings.push_back(k + "=" + v);
        // The pointer arrays are built before the fork and point into `argv` and `env_strings`,
        // which the child's copy of memory keeps alive until execve.
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // A failed fork leaves pid_ at -1, so running() is false and Wait, Signal and Kill do
        // nothing.
        pid_ = ::fork();
        // In the child, stdin reads /dev/null and stdout and stderr go to the files. Exit code 126
        // means a file or the working directory could not be set up. Exit code 127 means execve
        // failed, which happens when argv[0] is not a full path, since execve does not search PATH
        // (see Which).
        if (pid_ == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int n = ::open("/dev/null", O_RDONLY);
            if (o < 0 || e < 0 || n < 0) ::_exit(126);
            ::dup2(n, 0), ::dup2(o, 1), ::dup2(e, 2);
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
    }
    // The moved-from object is left at -1, so its destructor kills nothing.
    Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, -1)) {}
    Child& operator=(Child&& o) noexcept {
        // Any child this object already holds is killed before it takes the other's.
        Kill();
        pid_ = std::exchange(o.pid_, -1);
        return *this;
    }
    ~Child() { Kill(); }

    // True until the child is reaped by Wait or Kill, even if it has already exited.
    bool running() const { return pid_ > 0; }
    // The exit status, or nullopt when it did not end within `limit` (it is then killed).
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                // A child ended by a signal reports 128 plus the signal number, so SIGTERM (15)
                // gives 143.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) {
                Kill();
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        // Reached only when there was no child to wait for.
        return std::nullopt;
    }
    void Signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

}  // namespace vz::test
