// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#include "app/sdl_pad.h"

#include <SDL.h>

namespace vz {
namespace {

// A stick or trigger pushed this far counts as pressed (of 32767).
constexpr int kPushed = 16000;

}  // namespace

SdlPad::~SdlPad() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPad::Start() {
    if (started_) return true;
    // The game's own signals stay its own: SDL would turn Ctrl+C into an event nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

bool SdlPad::Read(PadState& state) {
    state = {};
    if (!started_) return false;
    SDL_GameControllerUpdate();  // also notices pads plugged in or pulled out
    if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        name_.clear();
    }
    if (!pad_) {
        for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
            if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
        if (!pad_) return false;
        const char* n = SDL_GameControllerName(pad_);
        name_ = n ? n : "pad";
    }
    auto button = [&](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad_, b) != 0;
    };
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad_, a); };
    auto set = [&](PadControl c, bool on) { state[static_cast<std::size_t>(c)] = on; };
    set(PadControl::A, button(SDL_CONTROLLER_BUTTON_A));
    set(PadControl::B, button(SDL_CONTROLLER_BUTTON_B));
    set(PadControl::X, button(SDL_CONTROLLER_BUTTON_X));
    set(PadControl::Y, button(SDL_CONTROLLER_BUTTON_Y));
    set(PadControl::Back, button(SDL_CONTROLLER_BUTTON_BACK));
    set(PadControl::Start, button(SDL_CONTROLLER_BUTTON_START));
    set(PadControl::LeftStick, button(SDL_CONTROLLER_BUTTON_LEFTSTICK));
    set(PadControl::RightStick, button(SDL_CONTROLLER_BUTTON_RIGHTSTICK));
    set(PadControl::LeftShoulder, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    set(PadControl::RightShoulder, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    set(PadControl::LeftTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kPushed);
    set(PadControl::RightTrigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kPushed);
    // The left stick walks like the d-pad, along whichever axis it leans on most.
    const int sx = axis(SDL_CONTROLLER_AXIS_LEFTX), sy = axis(SDL_CONTROLLER_AXIS_LEFTY);
    const bool lean_x = (sx < 0 ? -sx : sx) >= (sy < 0 ? -sy : sy);
    set(PadControl::Up, button(SDL_CONTROLLER_BUTTON_DPAD_UP) || (!lean_x && sy < -kPushed));
    set(PadControl::Down, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || (!lean_x && sy > kPushed));
    set(PadControl::Left, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || (lean_x && sx < -kPushed));
    set(PadControl::Right, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || (lean_x && sx > kPushed));
    return true;
}

}  // namespace vz
