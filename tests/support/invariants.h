#pragma once
#include <string>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/frm_main.h"
#include "world/kest_camera.h"

namespace vz::test {

// What must hold whenever the game is at rest, whatever came before: the hero on the board,
// his view on whole screens and showing his cell, his record in range, and at most one input
// mode at a time. The one exception is the map that 5 shows without any test: over a command
// waiting for its direction it is only a look, closed by the next key, which then goes to the
// command. "" when all holds, else the first thing that does not.
inline std::string Broken_Invariant(const FrmMain& frm) {
    if (!frm.Game) return "";
    const Kest_Game& g = *frm.Game;
    const Kest_Player& h = *g.Player;
    auto n = [](int v) { return std::to_string(v); };
    if (h.Level() < 1 || h.Level() > 4) return "level " + n(h.Level());
    if (h.LX < 1 || h.LX > 88 || h.LY < 1 || h.LY > 104)
        return "hero at row " + n(h.LX) + ", column " + n(h.LY);
    if ((h.WX - 1) % 13 != 0 || (h.WY - 1) % 11 != 0 || h.WX < 1 || h.WY < 1 || h.WX > 92 ||
        h.WY > 78)
        return "view origin " + n(h.WX) + "," + n(h.WY) + " not on a whole screen";
    if (h.SX % 16 != 0 || h.SY % 12 != 0 || h.SX < 0 || h.SX > 192 || h.SY < 0 || h.SY > 120)
        return "screen position " + n(h.SX) + "," + n(h.SY) + " off the grid";
    // A cut-scene draws its own board through the hero's view origin (the ending puts his
    // own back when it is over), so only in play must the view show his cell.
    const bool scene = g.Intro->ClassMode() != "DEFAULT";
    if (!scene && (h.LY != h.WX + h.SX / 16 || h.LX != h.WY + h.SY / 12))
        return "cell " + n(h.LX) + "," + n(h.LY) + " is not where the view shows the hero (" +
               n(h.WY + h.SY / 12) + "," + n(h.WX + h.SX / 16) + ")";
    if (h.Str < 0 || h.Str > h.MaxStr) return "strength " + n(h.Str) + " of " + n(h.MaxStr);
    if (h.Money < 0 || h.Money > 9999) return "money " + n(h.Money);
    const Kest_Camera& cam = *g.Camera;
    const Form& frm_main = g.P.main;
    const int armed = cam.AttackMode + cam.HammerMode + cam.ProjectileMode + cam.ExamineMode;
    struct Mode {
        const char* name;
        bool on;
    };
    const Mode modes[] = {
        {"cut-scene", g.Intro->ClassMode() != "DEFAULT"},
        {"save/load dialog", frm_main.Fra("fraLoadSaveGame").visible()},
        {"map", frm_main.Pic("picMap").visible()},
        {"button choice", cam.ButtonMode},
        {"armed command", armed > 0},
        {"person's dialogue", g.Actor->DialogOpen() || g.Actor->More()},
        {"Oracle", g.Oracle->AtOracle},
        {"question", frm_main.Fra("fraQuestion").visible()},
    };
    std::string on;
    int count = 0;
    const bool map_over_command = armed > 0 && frm_main.Pic("picMap").visible();
    for (const auto& m : modes)
        if (m.on && !(map_over_command && std::string(m.name) == "map")) {
            on += (count++ ? " and " : "") + std::string(m.name);
        }
    if (armed > 1) return "two commands armed at once";
    if (count > 1) return "modes at once: " + on;
    return "";
}

}  // namespace vz::test
