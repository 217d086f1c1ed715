// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#pragma once

namespace vz {

// The quest slots of the hero record by name: the record's own names for them (what
// Get_State says). The player files and the state dump keep the numbers.
namespace Slot {
enum : int {
    VorzakhDead = 0,
    KerberosDead = 1,
    AbaddonDead = 2,
    BoxOfHope = 3,
    Ring = 4,
    Scroll = 5,
    Shovel = 6,
    Sword = 7,
    Skull = 8,
    Ruby = 9,
    Sapphire = 10,
    Diamond = 11,
    Amethyst = 12,
    Emerald = 13,
    HairyDead = 14,
    ScaryDead = 15,
    GoldKey = 16,
    RubyKey = 17,
    SapphireKey = 18,
    EmeraldKey = 19,
    KnowledgeDone = 20,
    IntelligenceDone = 21,
    EnlightenmentDone = 22,
    CreativityDone = 23,
    WisdomDone = 24,
    NostradDone = 25,
    BallInSecretCave = 26,  // also the gem holders' bits until all five are filled
    MineCollapsed = 27,
    MapIcons = 28,         // the found maps' bits, as the character 64 + bits
    Demon1Dead = 29,       // to 33, one a demon
    Demon1FieldDown = 35,  // to 39, one a demon
    LilithsTombOpen = 40,
    AzarothsFieldDown = 42,
    HammerOfHope = 43,
    AzarothDead = 44,
    VorzWallUp = 45,
    VorzLeftGargDead = 46,
    VorzRightGargDead = 47,
    VorzReleased = 48,
    ThreeButtons = 49,  // the count of the three-button panel, "?" or a letter
};

// The slots of lesser demon 1..5.
constexpr int DemonDead(int n) {
    return Demon1Dead + n - 1;
}
constexpr int DemonFieldDown(int n) {
    return Demon1FieldDown + n - 1;
}
}  // namespace Slot

}  // namespace vz
