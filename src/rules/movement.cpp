// The hero's four steps, what lies underfoot, and the level map.
#include "characters/kest_texts.h"
#include "combat/kest_projectile.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "world/kest_camera.h"

namespace vz {

void Kest_Game::Move_West() {
    Step("WEST");
}
void Kest_Game::Move_East() {
    Step("EAST");
}
void Kest_Game::Move_North() {
    Step("NORTH");
}
void Kest_Game::Move_South() {
    Step("SOUTH");
}

void Kest_Game::Step(const char* direction) {
    // A key that arrives while a step is still being drawn (a shake, a sound's wait) is
    // dropped, not queued.
    if (moving_) return;
    moving_ = true;
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    old_under_ = hero.Under;
    cam.Draw_Icon(hero.SX, hero.SY, hero.Under);
    std::int16_t icon = hero.Icon;
    // One axis of a step: the screen coordinate s (`cell` units a cell, 0 to `last`), the
    // board coordinate l and the view origin w (whole screens of `screen` cells, 1 to `max_w`).
    auto advance = [&](std::int16_t& s, std::int16_t& l, std::int16_t& w, int ds, int cell,
                       int last, int screen, int max_w) {
        const bool back = ds < 0;
        s = static_cast<std::int16_t>(s + ds);
        l = static_cast<std::int16_t>(l + ds / cell);
        if (s >= 0 && s <= last) return;
        w = static_cast<std::int16_t>(w + (back ? -screen : screen));
        if (w < 1 || w > max_w) {
            // The board ends here: stay on this screen, on the cell he came from.
            w = static_cast<std::int16_t>(back ? 1 : max_w);
            l = static_cast<std::int16_t>(l - ds / cell);
            s = static_cast<std::int16_t>(back ? 0 : last);
        } else {
            s = static_cast<std::int16_t>(back ? last : 0);
            cam.Draw_Window(hero.WX, hero.WY);
        }
    };
    const Cell_Step way = Step_Toward(direction);
    const int dsx = way.dx(), dsy = way.dy();
    if (cam.CanMove(direction, hero.LX, hero.LY, hero.Under, icon)) {
        if (dsx != 0)
            advance(hero.SX, hero.LY, hero.WX, dsx, 16, 192, 13, 92);
        else
            advance(hero.SY, hero.LX, hero.WY, dsy, 12, 120, 11, 78);
    }
    // A step north may have started the ending, which owns the view from then on.
    if (!(dsy < 0 && Intro->ClassMode() == "EXTRO")) {
        // A hero killed by what he walked into stays gone from the view.
        cam.Draw_Hero();
        hero.Under = cam.Get_Location(hero.LX, hero.LY, 0);
        if (!hero.Dead()) {
            Sort_Villains(Cell_Number(hero.LX, hero.LY));
            Check_Under(hero.Under);
        }
    }
    moving_ = false;
}

void Kest_Game::Check_Under(std::int16_t iWhatUnder) {
    Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    const std::int16_t loc = Cell_Number(hero.LX, hero.LY);
    const int level = hero.Level();

    if (loc == 1294 && level == 4 && hero.Get_Inventory(Slot::BallInSecretCave) == "*" &&
        hero.Get_Inventory(Slot::MineCollapsed) == "?") {
        cam.Set_Caption("Parts of the mine are collapsing!", true, RGB(170, 85, 0));
        cam.Shake_Window(240);
        cam.Draw_Icon(96, 0, 3);
        cam.Set_Location(12, 46, 3, 0);
        cam.Set_Location(29, 84, 40, 0);
        cam.Set_Location(28, 85, 3, 0);
        cam.Set_Location(29, 95, 15, 0);
        cam.Set_Location(32, 95, 6, 1);
        hero.Set_Inventory(Slot::MineCollapsed, "*");
    }

    if (level == 3 && (loc == 981 || loc == 983)) {
        const int dead_flag = loc == 981 ? Slot::VorzLeftGargDead : Slot::VorzRightGargDead;
        if (hero.Get_Inventory(Slot::VorzWallUp) == "*" && hero.Get_Inventory(dead_flag) == "?") {
            cam.Draw_Icon(hero.SX, hero.SY, 49);
            Sound->Bam();
            cam.Draw_Hero();
            hero.Take_Damage(500);
        }
        return;
    }

    if (loc == 2113 && level == 3 && cam.Get_Location(15, 33, 0) == 6) {
        cam.Set_Caption(
            "The gate closes and the sequence of flames has changed!\r\nRead the sign again, if "
            "you need to return.",
            true, 0);
        cam.Draw_Icon(96, 36, 18);
        cam.Set_Location(15, 33, 18, 0);
        Read_DemonSign(false);
    }

    // The Ring of Ice fails one time in 21.
    auto ring_holds = [&] {
        if (hero.Get_Inventory(Slot::Ring) != "*") return false;
        return static_cast<int>(21 * P.rnd.Next()) != 6;
    };
    switch (iWhatUnder) {
        case 8:
            cam.Draw_Icon(hero.SX, hero.SY, 6);
            cam.Set_Caption("You've fallen into the abyss!", true, RGB(255, 255, 0));
            Sound->Pit_Fall();
            if (Villain->OnScreen()) Villain->Set_OnScreen(false);
            hero.Set_Level(3);
            hero.LX = 28;
            hero.LY = 7;
            hero.WX = 1;
            hero.WY = 23;
            hero.SX = 96;
            hero.SY = 60;
            hero.Under = 16;
            hero.Icon = 32;
            cam.Draw_Window(hero.WX, hero.WY);
            cam.Draw_Hero();
            cam.Traps->Load(hero.Level());
            cam.Questions->Load(hero.Level());
            // Every other change of level reloads the map colours; the fall does too.
            Load_Icons2Map(hero.Level());
            break;
        case 16:
        case 27: {
            const bool lava = iWhatUnder == 16;
            if (ring_holds()) {
                cam.Set_SideCaption(lava ? "The Ring of Ice protects you from the lava."
                                         : "The Ring of Ice protects you from the flames.",
                                    RGB(0, 255, 255));
                break;
            }
            cam.Set_SideCaption(lava ? "Hot Molten Lava!" : "You are standing in the fire!",
                                RGB(255, 255, 0));
            Sound->Bam();
            hero.Take_Damage(lava ? 13 : 10);
            break;
        }
        case 17:
            if (level == 4) {
                Sort_MineDoor(loc);
                break;
            }
            cam.Set_SideCaption("Evil Magic!", RGB(255, 0, 255));
            Sound->Bam();
            hero.Take_Damage(50);
            break;
        case 26:
            cam.Set_Caption("You've fallen off the edge!", true, RGB(255, 255, 0));
            cam.Draw_Icon(hero.SX, hero.SY, 6);
            Sound->Pit_Fall();
            cam.Draw_Icon(hero.SX, hero.SY, 49);
            Sound->HighSound();
            hero.Set_Dead(true);
            if (Main) Main->Player_Killed();
            break;
        case 64:
            if (old_under_ != 64) cam.TelePort();
            break;
        default:
            break;
    }
}

void Kest_Game::Fire_Wand(const std::string& sDirection) {
    const Kest_Player& hero = *Player;
    Kest_Projectile& bolt = *Camera->Projectile;
    bolt.IconIndex = 0;
    bolt.Fire("PLAYER", sDirection, hero.LX, hero.LY, hero.SX, hero.SY);
}

// ----------------------------------------------------------------------------------------
// The level map: one 4 x 4 square per cell on picMap, the hero's square blinking.

Rgb Kest_Game::Map_Colour(int code) const {
    int colour = code;  // no entry: the code itself, black above 15
    if (auto it = Icons2Map->find("ICM_" + std::to_string(code)); it != Icons2Map->end())
        colour = std::atoi(it->second.c_str());
    return Palette_Color(colour);
}

void Kest_Game::DrawMap() {
    map_blink_x_ = map_blink_y_ = 0;
    const Kest_Player& hero = *Player;
    Kest_Camera& cam = *Camera;
    Control* ctl = P.main.Find("picMap");
    if (!ctl || ctl->kind() != ControlKind::Picture) return;
    auto& pic = static_cast<PictureBox&>(*ctl);
    // 9,152 squares share a few dozen codes: each code's colour is looked up once.
    std::map<int, Rgb> colours;
    for (int c = 1; c <= 104; ++c) {
        for (int r = 1; r <= 88; ++r) {
            const int code =
                cam.Get_Location(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c), 0);
            auto known = colours.find(code);
            if (known == colours.end()) known = colours.emplace(code, Map_Colour(code)).first;
            if (r == hero.LX && c == hero.LY) {
                map_blink_x_ = static_cast<std::int16_t>(4 * c);
                map_blink_y_ = static_cast<std::int16_t>(4 * r);
            }
            pic.surface().FillRect(4 * c, 4 * r, 4, 4, known->second);
        }
    }
    pic.Refresh();
    P.main.Tmr("tmrMapBlink").set_enabled(true);
}

void Kest_Game::ShowMap() {
    P.main.Pic("picMap").set_visible(true);
}

void Kest_Game::HideMap() {
    P.main.Pic("picMap").set_visible(false);
    P.main.Tmr("tmrMapBlink").set_enabled(false);
}

void Kest_Game::MapBlink() {
    const Rgb now = P.main.Pic("picMap").surface().GetPixel(map_blink_x_, map_blink_y_);
    Camera->Pixel_Draw("picMap", map_blink_x_, map_blink_y_, now == RGB(0, 0, 0) ? 15 : 0);
}

}  // namespace vz
