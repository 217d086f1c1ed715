// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vz {

class FrmMain;

// A pad's controls by their place on the common layout (south face button = A).
enum class PadControl {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    Up,  // the d-pad, or the left stick pushed that way
    Down,
    Left,
    Right,
    Count
};
constexpr std::size_t kPadControls = static_cast<std::size_t>(PadControl::Count);
using PadState = std::array<bool, kPadControls>;

// What the game is doing, as far as the pad's meaning depends on it.
struct PadContext {
    bool box_open = false;       // a question box waits for its answer
    bool colour_choice = false;  // a button panel waits for a colour
    bool hero_dead = false;
};

// A pad, read when asked: SdlPad, in a module of its own (loaded once the first frame is out,
// so a game played without a pad carries none of SDL's controller code).
class PadReader {
  public:
    virtual ~PadReader() = default;
    // Starts looking for pads; false (and why in error()) when it cannot.
    virtual bool Start() = 0;
    // Looks for a pad when none is open, lets a pulled one go, and reads the open one.
    // False when no pad is there.
    virtual bool Read(PadState& state) = 0;
    virtual bool connected() const = 0;
    virtual std::string error() const = 0;
};
// The entry point the pad module exports.
using MakePadReaderFn = PadReader* (*)();
inline constexpr const char* kMakePadReader = "vz_make_pad_reader";

// The context of the game in `frm` as it stands.
PadContext PadContextOf(const FrmMain& frm);

// What a pad press does: a key of the keyboard, or an answer to the open box.
struct PadAction {
    enum class Kind { Key, BoxYes, BoxNo } kind = Kind::Key;
    std::int16_t key_code = 0;
    int ascii = -1;
};

// Turns the pad's state, read again and again, into the keys it stands for at that moment,
// so a pad plays exactly as a keyboard would (and demos record keys). A direction held
// repeats like a held key.
class PadMapper {
  public:
    static constexpr std::int64_t kRepeatDelayMs = 350;
    static constexpr std::int64_t kRepeatMs = 110;

    std::vector<PadAction> Update(const PadState& down, std::int64_t now_ms, const PadContext& ctx);
    // The key a control stands for in `ctx` (Kind::Key with code 0: none).
    static PadAction Meaning(PadControl c, const PadContext& ctx);
    // The player's own key for a control in play (the settings' pad map). A box's answers,
    // the colours of a button panel and F1 for a dead hero stay as they are, so no choice
    // can leave a pad player stuck.
    void set_play_key(PadControl c, PadAction key) { chosen_[static_cast<std::size_t>(c)] = key; }

  private:
    std::array<std::optional<PadAction>, kPadControls> chosen_{};
    PadState was_{};
    int held_direction_ = -1;  // the control index of the direction repeating, or -1
    std::int64_t next_repeat_ms_ = 0;
};

}  // namespace vz
