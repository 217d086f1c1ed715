// Examining, the three-button panels and their scripts, and the transport pads.

#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// The name of a tile code on a level; nullptr when nothing is said; "" for "unsure".
const char* ExamineText(int code, int level, Rgb& color) {
    // Every text is shown in palette colour 14 unless a case changes it; only code 28 on level 3
    // does. A nullptr makes Examine show nothing, and "" makes it show the unsure text.
    color = Palette_Color(14);
    // The flag is used for codes 33 and 42: on levels 1 and 2 they say nothing, and outside levels
    // 1 to 4 they are "unsure".
    const bool low = level >= 1 && level <= 3;
    switch (code) {
        case 1:
            return level == 4 ? "That is solid rock." : "That is a wall.";
        case 2:
        case 80:
            return "That is part of the floor.";
        case 3:
            return "That is solid stone.";
        case 6:
            return "That is part of the floor, painted black.";
        case 7:
            return "That is a set of three buttons.";
        case 8:
            return level == 1 ? "That is the great abyss...." : "That is a panic button.";
        case 9:
        case 10:
        case 11:
            return "That is a torch.";
        case 12:
        case 13:
        case 14:
            return "That is a field of magic.";
        case 15:
            return "That is a broken piece of floor.";
        case 16:
            return "That is hot molten lava.";
        case 17:
            return level == 4 ? "That is a doorway." : "That is Evil Magic.";
        case 18:
            return "That is a gate.";
        case 20:
            return level == 4 ? "That is a vein of gold." : "That is a pillar.";
        case 21:
            return "That is an evil Demon.";
        case 26:
            return "That is a deep pit.";
        case 27:
            return "That is fire.";
        case 28:
            // On other levels a hot block says nothing.
            if (level != 3) return nullptr;
            color = Palette_Color(12);
            return "This block appears to be very hot!";
        case 33:
            if (level == 3) return "That is a mysterious crystal ball...";
            if (level == 4) return "That is a dead miner's skull...";
            return low ? nullptr : "";
        case 42:
            if (level == 3) return "That is a mysterious crystal ball...";
            if (level == 4) return "That is a strange sign...";
            return low ? nullptr : "";
        case 34:
            return "That is an odd wall...";
        case 40:
            return level == 4 ? "That is a loose rock..." : "That is a bookshelf.";
        case 43:
            return "That is a ladder leading upward.";
        case 44:
            return "That is a ladder leading downward.";
        case 46:
        case 47:
            return "That is a stone gargoyle.";
        case 51:
            return "That is a vial of healing fluid.";
        case 64:
            return level == 1 || level == 2 ? "That is a transport pad!" : "That is a sign.";
        case 66:
            if (level == 1) return "That is a window.";
            // On level 1 this is a window; levels 2 to 4 say nothing, and other levels give the
            // unsure text.
            return level >= 2 && level <= 4 ? nullptr : "";
        case 67:
            return "That is a sign.";
        case 71:
            return "That is a rough map...";
        default:
            return "";
    }
}

// Jump_To copies a pad's fields into the hero's LX, LY, SX, SY, WX and WY. The field from is the
// cell number the hero stands on.
struct Pad {
    std::int16_t from, row, column, wx, wy, sx, sy;
};
// For example, cell 122 is row 2, column 18 (104 + 18), and its pad sends the hero to row 17,
// column 103.
constexpr Pad kPads[] = {{122, 17, 103, 92, 12, 176, 60}, {1767, 2, 18, 14, 1, 64, 12},
                         {2074, 69, 81, 79, 67, 32, 24},  {7153, 20, 98, 92, 12, 96, 96},
                         {4037, 79, 49, 40, 78, 144, 12}, {8161, 39, 85, 79, 34, 96, 60},
                         {5998, 72, 24, 14, 67, 160, 60}, {7408, 58, 70, 66, 56, 64, 24}};

// Keeps the low 16 bits of the value.
std::int16_t I16(int v) {
    return static_cast<std::int16_t>(v);
}

}  // namespace

void Kest_Camera::Examine(std::int16_t code) {
    // ExamineMode ends even when nothing is said.
    ExamineMode = false;
    Rgb color = 0;
    // The colour is passed by reference so ExamineText can change it.
    const char* text = ExamineText(code, game_.Player->Level(), color);
    if (!text) return;
    Set_Caption(*text ? text : "I am unsure exactly what that is...", true, color);
}

void Kest_Camera::Find_Buttons(std::int16_t loc) {
    const Kest_Trap* trap = Traps->Locate(loc);
    // CurrentTrap keeps its own copy of the trap found. With no trap at loc it is null, and
    // Button_Press then reports the buttons as not working.
    CurrentTrap = trap ? std::make_unique<Kest_Trap>(*trap) : nullptr;
}

void Kest_Camera::Button_Press(std::int16_t iAscii) {
    Kest_Player& hero = *game_.Player;
    if (!CurrentTrap) {
        Set_Caption("These buttons don't appear to be working or seem do anything.", true, 0);
        ButtonMode = false;
        return;
    }
    // Only 'R', 'B' and 'Y' select a script. Any other key gives an empty script, so no action
    // runs, but the alarm check and the reset of ButtonMode still do.
    const std::string script = iAscii == 'R'   ? CurrentTrap->Data1
                               : iAscii == 'B' ? CurrentTrap->Data2
                               : iAscii == 'Y' ? CurrentTrap->Data3
                                               : std::string();
    // A script reads "action|p1|...|p6", and missing fields are 0. For example, "4|50|30|45|40"
    // calls Toggle_Wall(39, 20, 45, 40).
    const std::vector<int> v = Split_Numbers(script, '|', 7);
    const int a = v[0];
    const int p1 = v[1], p2 = v[2], p3 = v[3], p4 = v[4], p5 = v[5], p6 = v[6];
    if (!script.empty() && a != 0) {
        switch (a) {
            case 1:
                Hurt_Trap("Bomb!");
                break;
            case 2:
                Set_Caption("Nothing happens.", true, 0);
                break;
            case 3:
                Silent_Change(I16(p1), I16(p2), I16(p3));
                break;
            case 4:
                // In scripts, view positions are stored 11 and 10 larger, and those offsets are
                // removed here before drawing.
                Toggle_Wall(I16(p1 - 11), I16(p2 - 10), I16(p3), I16(p4));
                break;
            case 5:
                Move_Hero(I16(p1 - 11), I16(p2 - 10), I16(p3), I16(p4), I16(p5));
                break;
            case 6:
                // On level 2 the panel at cell 7295 counts presses instead of recording colours.
                if (CurrentTrap->Location == 7295 && hero.Level() == 2)
                    Three_Press();
                else
                    Colour_Button(I16(p1), iAscii);
                break;
            case 7:
                Hurt_Trap("Acid!");
                break;
            case 8:
                Place_Icon(I16(p1 - 11), I16(p2 - 10), I16(p3), I16(p4), I16(p5));
                break;
            case 9:
                // The sub-action comes from p1, and the other fields shift along by one place.
                switch (p1) {
                    case 0:
                    case 255:
                        Read_Map();
                        break;
                    case 1:
                        Set_Caption("Something's happening!", true, RGB(255, 255, 0));
                        game_.Pow_ToIcon(I16(p4 - 11), I16(p5 - 10), I16(p2), I16(p3), I16(p6), 0);
                        break;
                    case 2: {
                        const int at = CurrentTrap->Location;
                        // A gargoyle turns only from the panels at these four cells.
                        if (at == 3500 || at == 3501 || at == 3507 || at == 3508)
                            Turn_Gargoyle(I16(p2), I16(p3), I16(p4), I16(p5));
                        break;
                    }
                    case 3:
                        Check_Gargoyles(I16(p2), I16(p3), I16(p4), I16(p5), I16(p6));
                        break;
                    case 4:
                        Open_Vault();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    // The alarm wakes demon 3, or only shows it when it is the foe already awake.
    if (hero.Level() == 3 && Cell_Number(hero.LX, hero.LY) == 7278 &&
        hero.Get_Inventory(Slot::DemonDead(3)) == "?")
        game_.Show_Or_Wake("TEST3");
    // Every path through the method leaves button mode.
    ButtonMode = false;
}

void Kest_Camera::Hurt_Trap(const char* what) {
    Kest_Player& hero = *game_.Player;
    // Icon 49 is drawn over the hero before the 500 damage is applied.
    Draw_Icon(hero.SX, hero.SY, 49);
    Set_Caption(what, true, 0);
    game_.Sound->Bam();
    hero.Take_Damage(500);
    // Take_Damage has already run the death sequence for a death it caused, and a dead hero
    // is not drawn again.
    Draw_Hero();
}

void Kest_Camera::Silent_Change(std::int16_t row, std::int16_t column, std::int16_t code) {
    game_.Sound->ClicksW();
    Set_Caption("You hear some clicks and whirs but nothing seems to happen.", true, 0);
    // A script with row or column 0 only makes the sound and the caption.
    if (row != 0 && column != 0) Set_Location(row, column, code, 0);
}

void Kest_Camera::Toggle_Wall(std::int16_t x, std::int16_t y, std::int16_t row,
                              std::int16_t column) {
    // A cell holding 2 becomes 1, and any other code becomes 2; ExamineText names 2 as floor and 1
    // as a wall.
    if (Get_Location(row, column, 0) != 2) {
        Set_Caption("A wall slides open...", true, 0);
        SlideIn(x, y, 2);
        Set_Location(row, column, 2, 0);
    } else {
        Set_Caption("A wall slides closed...", true, 0);
        SlideIn(x, y, 1);
        Set_Location(row, column, 1, 0);
    }
}

void Kest_Camera::Move_Hero(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                            std::int16_t icon) {
    Kest_Player& hero = *game_.Player;
    // The hero's old spot gets back the tile recorded in Under.
    Draw_Icon(hero.SX, hero.SY, hero.Under);
    Appear(x, y, icon);
    hero.SX = x;
    hero.SY = y;
    hero.LX = row;
    hero.LY = column;
    // Under is taken from the new cell, so the next move can restore it.
    hero.Under = Get_Location(row, column, 0);
}

void Kest_Camera::Place_Icon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                             std::int16_t code) {
    // Pressing again once the icon is placed changes nothing.
    if (Get_Location(row, column, 0) != code) {
        Appear(x, y, code);
        Set_Location(row, column, code, 0);
    } else {
        Set_Caption("Nothing seems to happen.", true, 0);
    }
}

void Kest_Camera::Three_Press() {
    Kest_Player& hero = *game_.Player;
    const std::string flag = hero.Get_Inventory(Slot::ThreeButtons);
    // The slot holds "?" or a letter. From "?" it goes to 'B', then 'C', and the third press
    // reaches 'D', which places the vial (code 51) at row 72, column 16 and resets the slot.
    const int letter = (flag == "?" ? 'A' : static_cast<unsigned char>(flag[0])) + 1;
    if (letter == 'D') {
        Set_Caption("Something's happening!", true, 0);
        game_.Sound->KillSound();
        Pause(game_.P, 1000);
        Appear(32, 60, 51);
        Set_Location(72, 16, 51, 0);
        hero.Set_Inventory(Slot::ThreeButtons, "?");
    } else {
        Set_Caption("These buttons don't to do much.", true, 0);
        hero.Set_Inventory(Slot::ThreeButtons, std::string(1, static_cast<char>(letter)));
    }
}

void Kest_Camera::Colour_Button(std::int16_t c, std::int16_t iAscii) {
    Kest_Player& hero = *game_.Player;
    Set_Caption(" ", true, 0);
    game_.Sound->ScaleSound();
    // Code 64 ('@') empties the sequence, and any other code appends one letter.
    if (c == 64)
        ButtonSequence.clear();
    else
        ButtonSequence += static_cast<char>(c);
    // The colours are read out when the red button is pressed while standing on cell 114.
    // (Testing the letter itself for R could never let "VENMEL" through.)
    if (Cell_Number(hero.LX, hero.LY) != 114 || iAscii != 'R') return;
    // The check compares all six letters and needs both conditions from the comment above.
    if (ButtonSequence.size() == 6 && ButtonSequence == "VENMEL") {
        // Azaroth is summoned once: after his death the word no longer calls him, and is
        // spelled out afresh like any other.
        if (hero.Get_Inventory(Slot::AzarothDead) == "*") {
            ButtonSequence.clear();
            return;
        }
        game_.Force_Field(6);
        Set_Caption("Azaroth summons a gate to lock you in!", true, Palette_Color(14));
        game_.Sound->LowHigh();
        game_.Pow_ToIcon(96, 120, 11, 7, 18, 0);
        Pause(game_.P, 2000);
        game_.Villain->Activate("AZAROTH");
    } else if (ButtonSequence.size() >= 6) {
        ButtonSequence.clear();
    }
}

void Kest_Camera::Turn_Gargoyle(std::int16_t x, std::int16_t y, std::int16_t row,
                                std::int16_t column) {
    const int code = Get_Location(row, column, 0);
    // Any code other than 46 or 47 leaves the cell alone and says nothing.
    if (code != 46 && code != 47) return;
    const std::int16_t turned = code == 46 ? 47 : 46;
    Set_Caption("Something's happening!", true, 0);
    game_.Audio->Play("MOVEROCK", 0);
    // This method removes the view offsets itself, so Check_Gargoyles' (187, 58) is drawn at (176,
    // 48).
    Draw_Icon(I16(x - 11), I16(y - 10), turned);
    Set_Location(row, column, turned, 0);
}

void Kest_Camera::Check_Gargoyles(std::int16_t r1, std::int16_t c1, std::int16_t r2,
                                  std::int16_t c2, std::int16_t mode) {
    const int first = Get_Location(r1, c1, 0), second = Get_Location(r2, c2, 0);
    // Mode 1 needs 47 then 46 and turns the gargoyle at row 38, column 77. Mode 2 needs 46 then 47
    // and turns the one at row 40, column 67. Other modes do nothing and show no caption.
    if (mode == 1 || mode == 2) {
        const bool right =
            mode == 1 ? (first == 47 && second == 46) : (first == 46 && second == 47);
        if (!right) {
            Set_Caption("Nothing happens.", true, 0);
            return;
        }
        Set_Caption("Something's happening!", true, 0);
        if (mode == 1)
            Turn_Gargoyle(187, 58, 38, 77);
        else
            Turn_Gargoyle(27, 82, 40, 67);
    }
}

void Kest_Camera::Open_Vault() {
    // The vault opens only while row 51, column 59 is not yet 2 and rows 38 to 40 hold 46 in
    // column 67 and 47 in column 77. Once opened, that cell is 2, so further presses give "Nothing
    // happens."
    bool opens = Get_Location(51, 59, 0) != 2;
    for (int row = 38; row <= 40; ++row)
        opens = opens && Get_Location(I16(row), 67, 0) == 46 && Get_Location(I16(row), 77, 0) == 47;
    if (!opens) {
        Set_Caption("Nothing happens.", true, 0);
        return;
    }
    Set_Caption("Something's happening! Uh,... somewhere else?", true, RGB(255, 255, 0));
    game_.Sound->Gate_Sound();
    const int cells[][3] = {{51, 59, 2},  {52, 58, 2}, {52, 59, 51}, {52, 60, 2}, {53, 58, 2},
                            {53, 59, 51}, {53, 60, 2}, {54, 59, 2},  {57, 59, 17}};
    // This writes floor (2), two vials (51) and code 17 at row 57, column 59.
    for (const auto& c : cells) Set_Location(I16(c[0]), I16(c[1]), c[2], 0);
}

void Kest_Camera::Flicker(int from, int to, int step) {
    const Kest_Player& hero = *game_.Player;
    // The loop runs from from to to inclusive. For example, Flicker(1, 80, 1) makes 80 passes,
    // showing icon 59 then 64 for i up to 50 and 64 twice after that.
    for (int i = from; i != to + step; i += step) {
        Draw_Icon(hero.SX, hero.SY, i > 50 ? 64 : 59);
        Pause(game_.P, 1);
        Draw_Icon(hero.SX, hero.SY, 64);
        Pause(game_.P, 1);
    }
}

void Kest_Camera::TelePort() {
    // "TelePort" matches the "Teleport" entry because keys ignore case.
    game_.Audio->Play("TelePort", 0);
    Flicker(1, 80, 1);
    // The hero's current cell is used as the pad's number; on a cell with no pad the hero stays,
    // and the window is redrawn where it was.
    Jump_To(Cell_Number(game_.Player->LX, game_.Player->LY));
    Kest_Player& hero = *game_.Player;
    Draw_Window(hero.WX, hero.WY);
    Flicker(80, 1, -1);
    Draw_Icon(hero.SX, hero.SY, 59);
}

void Kest_Camera::Jump_To(std::int16_t loc) {
    Kest_Player& hero = *game_.Player;
    for (const Pad& pad : kPads) {
        // The first pad whose from matches is used; with no match nothing changes.
        if (pad.from != loc) continue;
        hero.SX = pad.sx;
        hero.SY = pad.sy;
        hero.LX = pad.row;
        hero.LY = pad.column;
        hero.WX = pad.wx;
        hero.WY = pad.wy;
        return;
    }
}

}  // namespace vz
