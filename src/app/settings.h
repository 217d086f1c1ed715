// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/pad_map.h"

namespace vz {

// How the player likes the window, kept between runs in a settings file of "name = value"
// lines ("#" starts a comment):
//   scale = auto | 1 | 2 | 3 | 4 | fit
//   fullscreen = yes | no
//   sound = on | off
//   pad.CONTROL = KEY   (CONTROL: a b x y back start leftstick rightstick leftshoulder
//                        rightshoulder lefttrigger righttrigger; KEY: a key name of the demo
//                        format, such as Enter, Esc, W, F5)
struct Settings {
    int scale = 0;  // 0: from the screen
    bool fit = false;
    bool fullscreen = false;
    bool sound = true;
    // The pad's keys in play where the player chose others, by the key's name (the rest
    // keep their own).
    std::array<std::string, kPadControls> pad{};
};

// Reads settings text; each damaged or unknown line is skipped and said in *warnings (with
// its line number), never stopping the rest.
Settings ParseSettings(const std::string& text, std::vector<std::string>* warnings);
std::string FormatSettings(const Settings& s);

// The settings file: $XDG_CONFIG_HOME/vorzakh/vorzakh.conf, or ~/.config/vorzakh/ (empty
// when neither is known).
std::string SettingsPath();
// The file's settings (the defaults when there is none); problems go to *warnings.
Settings LoadSettings(const std::string& path, std::vector<std::string>* warnings);
// Writes the whole file anew, all or nothing; false and why in *error when it cannot.
bool StoreSettings(const std::string& path, const Settings& s, std::string* error);

}  // namespace vz
