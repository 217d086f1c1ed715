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
class SdlPad : public PadReader {
  public:
    SdlPad() = default;
    ~SdlPad() override;
    SdlPad(const SdlPad&) = delete;
    SdlPad& operator=(const SdlPad&) = delete;

    bool Start() override;
    bool Read(PadState& state) override;
    bool connected() const override { return pad_ != nullptr; }
    std::string error() const override { return error_; }
    const std::string& name() const { return name_; }

  private:
    bool started_ = false;
    SDL_GameController* pad_ = nullptr;
    std::string name_;
    std::string error_;
};

}  // namespace vz
