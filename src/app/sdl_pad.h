// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#pragma once
#include <string>

#include "app/pad_map.h"

typedef struct _SDL_GameController SDL_GameController;

namespace vz {

// The first game controller SDL knows (by its database of pad mappings), read when asked.
// Pads may come and go at any time. Only SDL's controller part is started and stopped here:
// the sound device uses SDL's audio on a thread of its own, which SDL_Quit would end.
class SdlPad {
  public:
    SdlPad() = default;
    ~SdlPad();
    SdlPad(const SdlPad&) = delete;
    SdlPad& operator=(const SdlPad&) = delete;

    // Starts SDL's controller support; false (and why in error()) when it cannot.
    bool Start();
    // Looks for a pad when none is open, lets a pulled one go, and reads the open one.
    // False when no pad is there.
    bool Read(PadState& state);
    bool connected() const { return pad_ != nullptr; }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

  private:
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
    std::string name_;
    std::string error_;
};

}  // namespace vz
