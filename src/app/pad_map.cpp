// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#include "app/pad_map.h"

#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kEnter = 13, kEsc = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                       kF1 = 112, kF3 = 114, kF5 = 116;

// An ascii of -1 means the key carries no character, as for the arrow and function keys built
// here.
PadAction Key(std::int16_t code, int ascii = -1) {
    return {PadAction::Kind::Key, code, ascii};
}
// A letter key as the keyboard sends it unshifted.
PadAction Letter(char upper) {
    // Sends the uppercase code with the lowercase character: Letter('H') gives code 72 with ascii
    // 104.
    return Key(upper, upper - 'A' + 'a');
}

bool IsDirection(PadControl c) {
    return c == PadControl::Up || c == PadControl::Down || c == PadControl::Left ||
           c == PadControl::Right;
}

}  // namespace

// With no game, every field stays false. box_open is never set here.
PadContext PadContextOf(const FrmMain& frm) {
    PadContext ctx;
    if (frm.Game) {
        ctx.colour_choice = frm.Game->Camera->ButtonMode;
        ctx.hero_dead = frm.Game->Player->Dead();
    }
    return ctx;
}

// An open box takes precedence, then a colour panel, then the fixed layout. Under a colour panel,
// controls other than Y, X and B fall through to the normal map. Key(0) means the control does
// nothing.
PadAction PadMapper::Meaning(PadControl c, const PadContext& ctx) {
    if (ctx.box_open) {
        // Only the box's answer gets through while it is open.
        if (c == PadControl::A) return {PadAction::Kind::BoxYes};
        if (c == PadControl::B) return {PadAction::Kind::BoxNo};
        return Key(0);
    }
    if (ctx.colour_choice) {
        // The face buttons by their colours: yellow, blue, red.
        if (c == PadControl::Y) return Letter('Y');
        if (c == PadControl::X) return Letter('B');
        if (c == PadControl::B) return Letter('R');
    }
    switch (c) {
        case PadControl::A:
            return Key(kEnter, 13);
        case PadControl::B:
            return Key(kEsc, 27);
        case PadControl::X:
            return Letter('A');
        case PadControl::Y:
            return Letter('W');
        case PadControl::LeftShoulder:
            return Letter('H');
        case PadControl::RightShoulder:
            return Letter('E');
        case PadControl::LeftTrigger:
            return Letter('V');
        case PadControl::RightTrigger:
            return Letter('R');
        case PadControl::Back:
            return ctx.hero_dead ? Key(kF1) : Letter('M');
        case PadControl::LeftStick:
            return Key('5', '5');
        case PadControl::RightStick:
            // The quick save: a save from the dialog needs a typed name, a pad has none.
            return Key(kF5);
        case PadControl::Start:
            return Key(kF3);
        case PadControl::Up:
            return Key(kUp);
        case PadControl::Down:
            return Key(kDown);
        case PadControl::Left:
            return Key(kLeft);
        case PadControl::Right:
            return Key(kRight);
        default:
            return Key(0);
    }
}

// Acts only on presses, meaning controls down now that were not down at the previous call. A
// player's chosen key replaces the meaning except in the same cases where Meaning overrides the
// layout. A held direction pressed at 1000 ms repeats at 1350, 1460 and 1570 ms.
std::vector<PadAction> PadMapper::Update(const PadState& down, std::int64_t now_ms,
                                         const PadContext& ctx) {
    std::vector<PadAction> out;
    auto add = [&](PadControl c) {
        PadAction a = Meaning(c, ctx);
        const auto& chosen = chosen_[static_cast<std::size_t>(c)];
        const bool fixed = ctx.box_open ||
                           (ctx.colour_choice &&
                            (c == PadControl::X || c == PadControl::Y || c == PadControl::B)) ||
                           (ctx.hero_dead && c == PadControl::Back);
        if (chosen && !fixed) a = *chosen;
        // Drops a key code of 0. Box answers always get through.
        if (a.kind != PadAction::Kind::Key || a.key_code != 0) out.push_back(a);
    };
    for (std::size_t i = 0; i < kPadControls; ++i) {
        const auto c = static_cast<PadControl>(i);
        if (!down[i] || was_[i]) continue;
        add(c);
        // When several directions are pressed in one call, the last one in control order becomes
        // the repeating one.
        if (IsDirection(c)) {
            // The newest direction is the one that repeats.
            held_direction_ = static_cast<int>(i);
            next_repeat_ms_ = now_ms + kRepeatDelayMs;
        }
    }
    // Releasing the repeating direction stops repeats, even if another direction is still held.
    if (held_direction_ >= 0 && !down[static_cast<std::size_t>(held_direction_)])
        held_direction_ = -1;
    if (held_direction_ >= 0 && now_ms >= next_repeat_ms_) {
        add(static_cast<PadControl>(held_direction_));
        next_repeat_ms_ = now_ms + kRepeatMs;
    }
    // Must come last so the next call can tell new presses from held ones.
    was_ = down;
    return out;
}

}  // namespace vz
