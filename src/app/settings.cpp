// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/demo.h"

namespace vz {
namespace {

// The controls a player may give other keys, by their names in the file; the d-pad walks.
constexpr const char* kControlNames[] = {"a",
                                         "b",
                                         "x",
                                         "y",
                                         "back",
                                         "start",
                                         "leftstick",
                                         "rightstick",
                                         "leftshoulder",
                                         "rightshoulder",
                                         "lefttrigger",
                                         "righttrigger"};

// Strips spaces, tabs and carriage returns from both ends, so files with Windows line ends read
// alike; a line of nothing but these gives "".
std::string Trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Lowers ASCII letters only; other bytes pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

Settings ParseSettings(const std::string& text, std::vector<std::string>* warnings) {
    Settings s;
    std::istringstream in(text);
    // Counts every line, blank and "#" lines included, so each warning carries the line's number
    // in the file itself.
    int number = 0;
    auto warn = [&](const std::string& why) {
        if (warnings) warnings->push_back("line " + std::to_string(number) + ": " + why);
    };
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only the first "=" splits the line, so a value may hold further "=" signs.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            warn("not \"name = value\"");
            continue;
        }
        // Names and the values compared below are lowered, so "Scale = FIT" reads as "scale =
        // fit"; a later line for the same name overrides an earlier one.
        const std::string name = Lower(Trim(line.substr(0, eq)));
        const std::string value = Trim(line.substr(eq + 1));
        const std::string v = Lower(value);
        if (name == "scale") {
            if (v == "auto") {
                s.scale = 0, s.fit = false;
            } else if (v == "fit") {
                s.scale = 0, s.fit = true;
            } else if (v.size() == 1 && v[0] >= '1' && v[0] <= '4') {
                s.scale = v[0] - '0', s.fit = false;
            } else {
                warn("scale is auto, 1 to 4, or fit");
            }
        } else if (name == "fullscreen") {
            if (v == "yes" || v == "no")
                s.fullscreen = v == "yes";
            else
                warn("fullscreen is yes or no");
        } else if (name == "sound") {
            if (v == "on" || v == "off")
                s.sound = v == "on";
            else
                warn("sound is on or off");
        } else if (name.rfind("pad.", 0) == 0) {
            // The name was lowered, so control names match the lowercase table; the key in `value`
            // keeps the case it was written in and is stored that way.
            const std::string control = name.substr(4);
            std::size_t i = 0;
            while (i < std::size(kControlNames) && control != kControlNames[i]) ++i;
            if (i == std::size(kControlNames))
                warn("no pad control \"" + control + "\"");
            else if (!NamedKey(value, false))
                warn("no key \"" + value + "\"");
            else
                s.pad[i] = value;
        } else {
            warn("unknown setting \"" + name + "\"");
        }
    }
    return s;
}

std::string FormatSettings(const Settings& s) {
    std::string out = "# Vorzakh's Ascent: the window as the player left it.\n";
    // `fit` wins over `scale`, and scale 0 is written as "auto", so ParseSettings reads this text
    // back to the same fields.
    out += "scale = " +
           (s.fit     ? std::string("fit")
            : s.scale ? std::to_string(s.scale)
                      : std::string("auto")) +
           "\n";
    out += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
    out += std::string("sound = ") + (s.sound ? "on" : "off") + "\n";
    // Only controls the player changed get a line; an empty entry keeps the pad's own key.
    for (std::size_t i = 0; i < std::size(kControlNames); ++i)
        if (!s.pad[i].empty())
            out += "pad." + std::string(kControlNames[i]) + " = " + s.pad[i] + "\n";
    return out;
}

std::string SettingsPath() {
    // Only an absolute path counts: a relative or empty variable falls through to HOME, and then
    // to "", which callers treat as having no settings file.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/vorzakh/vorzakh.conf";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.config/vorzakh/vorzakh.conf";
    return "";
}

Settings LoadSettings(const std::string& path, std::vector<std::string>* warnings) {
    if (path.empty()) return {};
    // Only a plain file of a sensible size: never a device or a pipe that reads for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the usual first run and gives the defaults silently; any other open
        // error is reported.
        if (errno != ENOENT && warnings) warnings->push_back(path + ": " + std::strerror(errno));
        return {};
    }
    struct stat st {};
    std::string text;
    // A file that fails these checks gives a warning and empty text, so the parse below returns
    // the defaults.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 64 * 1024) {
        if (warnings)
            warnings->push_back(path + ": not a settings file (a plain file of at most 64 KB)");
    } else {
        text.resize(static_cast<std::size_t>(st.st_size));
        const ssize_t got = ::read(fd, text.data(), text.size());
        // A failed read leaves the text empty, and a short read keeps only the bytes that came.
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    std::vector<std::string> lines;
    Settings s = ParseSettings(text, &lines);
    if (warnings)
        for (const auto& l : lines) warnings->push_back(path + ": " + l + " (skipped)");
    return s;
}

bool StoreSettings(const std::string& path, const Settings& s, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    if (path.empty()) {
        if (error) *error = "no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    // The folders on the way, made as the user's own.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (::mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return fail(path.substr(0, at));
    // The text goes to a side file first and is renamed over the real one, so a reader sees either
    // the old file whole or the new one whole.
    const std::string temp = path + ".new";
    const std::string text = FormatSettings(s);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(temp);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // errno is kept because close and unlink may change it, and `fail` reports whatever errno
    // holds.
    const int saved = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        errno = saved;
        return fail(temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        return fail(path);
    }
    return true;
}

}  // namespace vz
