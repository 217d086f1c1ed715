// What the target cell of a step does: walls, floors, items, ladders, questions, signs, and
// the puzzles started by walking into something.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_inventory.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// Decides what happens when the hero steps into a map cell. CanMove first works out the target
// cell with Step_By. A pending attack, examine, wand or hammer mode acts on that cell instead of
// moving. A villain standing there, or a code outside 2 to 80, blocks the step. Otherwise a switch
// on the target code picks the outcome. It returns true only when the hero may move into the cell,
// and often changes the map, the inventory or the captions along the way. Take, Open_Chest,
// Take_Vial, Climb_Ladder and Read_Map carry out the larger outcomes.
constexpr Rgb kDefault = 0;

// Money has a ceiling of 9999 and no floor. For example, 9990 plus 30 is 10020, which is stored as
// 9999.
std::int16_t CapMoney(std::int32_t money) {
    return static_cast<std::int16_t>(std::min<std::int32_t>(money, 9999));
}

}  // namespace

// A dead hero is not drawn, so callers may call this after any redraw without checking.
void Kest_Camera::Draw_Hero() {
    const Kest_Player& hero = *game_.Player;
    if (hero.Dead()) return;
    Draw_Icon(hero.SX, hero.SY, hero.Icon);
}

// The flag is set to "*" to mark the item as owned; the other checks treat "?" as not yet owned.
// The replacement code is drawn at screen (x, y) and written into the map at (row, column), so the
// item cannot be picked up again.
void Kest_Camera::Take(const std::string& message, int flag, int replacement, const char* key,
                       std::int16_t row, std::int16_t column, std::int16_t x, std::int16_t y,
                       bool draw_hero) {
    Set_Caption(message, true, kDefault);
    game_.Player->Set_Inventory(flag, "*");
    if (draw_hero) Draw_Hero();
    Draw_Icon(x, y, static_cast<std::int16_t>(replacement));
    Set_Location(row, column, replacement, 0);
    game_.Inventory->Take_Item(key, true);
}

// Does a linear search of a fixed list of 17 codes. Any code not in the list gives false.
bool Kest_Camera::Can_Stand_On(int code) {
    static constexpr int kWalkOnto[] = {2,  3,  6,  8,  15, 16, 17, 26, 27,
                                        28, 34, 40, 43, 44, 51, 64, 80};
    return std::find(std::begin(kWalkOnto), std::end(kWalkOnto), code) != std::end(kWalkOnto);
}

// Returns true when the hero should move into the next cell in sDirection. A false return leaves
// the hero where it stands.
bool Kest_Camera::CanMove(const std::string& sDirection, std::int16_t row, std::int16_t column,
                          std::int16_t iWhatUnder, std::int16_t& /*iPlayerIcon*/) {
    ReFresh();
    Kest_Player& hero = *game_.Player;
    // Step_By moves these copies, so the hero's own map and screen position stay unchanged while
    // the target is examined.
    std::int16_t tr = row, tc = column, tx = hero.SX, ty = hero.SY;
    Step_By(sDirection, tr, tc, tx, ty);
    const std::int16_t loc = Cell_Number(tr, tc);

    // Each mode uses up the keypress on the cell in front of the hero. The hero is redrawn because
    // the action may draw over it, and the hero never moves.
    if (AttackMode || ExamineMode || ProjectileMode || HammerMode) {
        if (AttackMode)
            Sword_Attack(sDirection, tr, tc, tx, ty);
        else if (ExamineMode)
            Examine(Get_Location(tr, tc, 0));
        else if (ProjectileMode)
            game_.Fire_Wand(sDirection);
        else
            Hammer_Attack(sDirection, tr, tc, tx, ty);
        Draw_Hero();
        return false;
    }

    const int c = Get_Location(tr, tc, 0);
    const Kest_Villain& foe = *game_.Villain;
    // A villain on the target screen cell blocks the step before the map code is looked at.
    if (foe.OnScreen() && foe.SX == tx && foe.SY == ty) return false;
    if (c < 2 || c > 80) return false;

    const int level = hero.Level();
    const bool north = sDirection == "NORTH";
    // Walkable cells set the hero's picture for the ground being entered and allow the step.
    auto walk = [&hero](int picture) {
        hero.Icon = static_cast<std::int16_t>(picture);
        return true;
    };
    // After a pickup the hero stays put; the cell now shows the replacement code.
    auto take = [&](const std::string& message, int flag, int replacement, const char* key) {
        Take(message, flag, replacement, key, tr, tc, tx, ty, true);
        return false;
    };
    // Questions are found by cell number. The copy keeps both the map position (LX, LY) and the
    // screen position, so the answer handling can find the cell. The target blinks and the focus
    // moves to the answer box.
    auto ask = [&](int icon) {
        const Kest_Question* q = Questions->Locate(loc);
        if (!q) {
            // A question point whose question is missing from the level's file: say so
            // rather than open a question nobody can answer.
            if (icon == 4)
                game_.P.Warn("no question for the question point at cell " + std::to_string(loc) +
                             " of level " + std::to_string(level));
            return false;
        }
        Question = std::make_unique<Kest_Question>(*q);
        Question->LX = tr;
        Question->LY = tc;
        Question->SY = ty;
        Question->SX = tx;
        Blink_Set(tx, ty, static_cast<std::int16_t>(icon));
        Set_Question(Question->Text());
        game_.P.main.SetFocus(game_.P.main.Txt("txtAnswer"));
        return false;
    };

    switch (c) {
        case 2:
            return walk(29);
        case 80:
            // State_Location runs before the hero's picture is set for the step.
            State_Location(tr, tc, sDirection);
            return walk(29);
        case 3:
            // On level 2, only a push north or south slides the block. The pushed cell becomes
            // floor (code 2) and the window is redrawn. The hero moves only if Slide_Wall reported
            // a slide.
            if (level == 2 && (north || sDirection == "SOUTH")) {
                Draw_Hero();
                bool opened = false;
                Slide_Wall(loc, opened);
                if (opened) {
                    Set_Location(tr, tc, 2, 0);
                    Draw_Window(hero.WX, hero.WY);
                }
                return opened;
            }
            return false;
        case 4:
            return ask(4);
        case 6:
            return walk(59);
        case 7:
            // Buttons answer only to a step north.
            if (!north) return false;
            Set_Caption("Which button will you press?", true, kDefault);
            Find_Buttons(loc);
            ButtonMode = true;
            return false;
        case 8:
            // On level 3 this code is a panic button pressed by stepping north and never entered.
            // On other levels it is walkable.
            if (level == 3) {
                if (north) {
                    Draw_Hero();
                    game_.Sort_PanicButtons(loc);
                }
                return false;
            }
            return walk(59);
        case 10:
        case 11:
            Draw_Hero();
            game_.Sort_Torches(loc);
            return false;
        case 13:
            if (north) game_.Sort_Person(loc);
            return false;
        case 15:
            return walk(30);
        case 16:
        case 27:
            return walk(32);
        case 17:
            return walk(level == 4 ? 59 : 31);
        case 18:
            Draw_Hero();
            game_.Open_Gate(loc, tx, ty);
            return false;
        case 20: {
            if (level != 4) return false;
            Draw_Hero();
            game_.Sound->GDS();
            // With Next() returning x, n = 10 + int(21x + 10). For x = 0.5 that is 10 + 20 = 30
            // coins. The cell becomes code 1.
            const int n = 10 + static_cast<int>(21 * game_.P.rnd.Next() + 10);
            hero.Money = CapMoney(hero.Money + n);
            Draw_Icon(tx, ty, 1);
            Set_Location(tr, tc, 1, 0);
            Update(true);
            return false;
        }
        case 22:
            // The skull can be taken only from cell 592 of level 2, and only while its slot still
            // reads "?".
            if (level == 2 && loc == 592 && hero.Get_Inventory(Slot::Skull) == "?") {
                Set_Caption("You take Lilith's Evil Skull...", true, Palette_Color(13));
                Draw_Hero();
                Draw_Icon(tx, ty, 6);
                Set_Location(tr, tc, 6, 0);
                hero.Set_Inventory(Slot::Skull, "*");
                game_.Sound->GKS();
                game_.Inventory->Take_Item("SKULL", true);
            }
            return false;
        case 23:
            if (level == 2 || level == 3) return ask(23);
            return false;
        case 24:
            return take("The Scroll of Hope!\r\n\r\nUse the R key to read the Scroll of Hope.",
                        Slot::Scroll, 40, "SCROLL");
        case 25:
            return take("The Ring of Crystaline Ice!", Slot::Ring, 6, "RING");
        case 26:
            return walk(59);
        case 28:
            if (level == 3) {
                Set_Caption("This block appears to be very hot!", true, Palette_Color(12));
                return false;
            }
            // The chest becomes floor in Open_Chest, so returning true lets the hero walk onto it.
            Open_Chest(tr, tc);
            return true;
        case 33:
        case 42:
            if (level == 3)
                game_.Sort_Balls(loc);
            else if (level != 4)
                Set_Caption("Seek and Remember!", true, RGB(255, 0, 255));
            return false;
        case 34:
            return true;
        case 35:
            return take("The Amethyst of Hope!", Slot::Amethyst, 6, "AMETHYST");
        case 36:
            return take("The Sapphire Stone of Hope!", Slot::Sapphire, 6, "SAPPHIRE");
        case 37:
            return take("The Diamond of Hope!", Slot::Diamond, 6, "DIAMOND");
        case 38:
            return take("The Emerald of Hope!", Slot::Emerald, 6, "EMERALD");
        case 39:
            return take("The Ruby Stone of Hope!", Slot::Ruby, 6, "RUBY");
        case 40:
            if (level == 4) {
                // Digging needs the shovel. The hero's old cell is redrawn with what lies under
                // it. The dug cell becomes code 6 and is recorded as the hero's new Under.
                if (hero.Get_Inventory(Slot::Shovel) != "*") return false;
                Draw_Icon(hero.SX, hero.SY, hero.Under);
                Set_Caption("Dig...Success!", true, Palette_Color(14));
                game_.Sound->LowHigh2();
                Set_Location(tr, tc, 6, 0);
                hero.Icon = 59;
                hero.Under = 6;
                return true;
            }
            // Off level 4 this code is a bookshelf and is never entered.
            game_.Sort_Bookshelves(loc);
            return false;
        case 41:
            // The hammer is offered on level 2 while its slot reads "?". The sword needs MaxStr
            // above 5000 on level 1; a weaker hero gets only the caption.
            if (level == 2 && hero.Get_Inventory(Slot::HammerOfHope) == "?") {
                Draw_Hero();
                Take("The Hammer of Hope!\r\n\r\nUse the H key to attack with the Hammer of Hope.",
                     43, 6, "HAMMER", tr, tc, tx, ty, false);
                game_.Sound->KillSound();
            } else if (level == 1 && hero.MaxStr > 5000) {
                Draw_Hero();
                Take("The Sword of Hope!\r\n\r\nUse the A key to attack with the Sword of Hope.", 7,
                     2, "SWORD", tr, tc, tx, ty, false);
                game_.Sound->KillSound();
            } else if (level == 1) {
                Set_Caption("You are not yet strong enough...", true, Palette_Color(11));
            }
            return false;
        case 43:
        case 44:
            // True is returned even when Climb_Ladder finds no level to go to for this code and
            // level.
            Climb_Ladder(static_cast<std::int16_t>(c));
            return true;
        case 46:
            if (level == 1) {
                Draw_Hero();
                if (loc == 5355 && Get_Location(53, 46, 0) != 2) Sword_Gargoyle();
            }
            return false;
        case 51:
            Take_Vial(tr, tc);
            return true;
        case 52:
        case 53:
        case 54:
            game_.Demon_Torch(static_cast<std::int16_t>(c));
            return false;
        case 55:
            if (level == 3) return take("The Ruby Key!", Slot::RubyKey, 6, "KEY_RUBY");
            return false;
        case 56:
            if (level == 2) return take("The Sapphire Key!", Slot::SapphireKey, 6, "KEY_SAPPHIRE");
            return false;
        case 57:
            if (level == 2) return take("The Emerald Key!", Slot::EmeraldKey, 6, "KEY_EMERALD");
            return false;
        case 62:
            if (level == 1)
                Take("A strange key...", Slot::GoldKey, 2, "KEY_GOLD", tr, tc, tx, ty, false);
            return false;
        case 63:
            if (level == 3) {
                Set_Caption("You attain the Sacred Box of Hope!", true, kDefault);
                hero.Set_Inventory(Slot::BoxOfHope, "*");
                game_.Sound->Get_Box();
                Draw_Icon(tx, ty, 16);
                Set_Location(tr, tc, 16, 0);
                game_.Inventory->Take_Item("BOX", false);
            }
            return false;
        case 64:
            // A hero already standing on a toll cell cannot step onto another toll cell. Money
            // above 49 means at least the 50 coins charged.
            if (iWhatUnder == 64 || (level != 1 && level != 2)) return false;
            if (hero.Money > 49) {
                hero.Money = static_cast<std::int16_t>(hero.Money - 50);
                Update(true);
                return walk(59);
            }
            Set_Caption("You do not have 50 enchanted coins.", true, kDefault);
            return false;
        case 67:
            Draw_Hero();
            // Cell 2946 of level 2 is the demon sign and is not looked up in Signs.
            if (level == 2 && loc == 2946) {
                game_.Sound->Announce();
                game_.Read_DemonSign(true);
                return false;
            }
            if (const Kest_Question* sign = Signs->Locate(loc)) {
                Question = std::make_unique<Kest_Question>(*sign);
                game_.Sound->Announce();
                Set_Caption(Question->Text(), true, kDefault);
            }
            return false;
        case 71:
            Read_Map();
            return false;
        case 73:
            if (level == 4) game_.Sort_GemHolders(loc);
            return false;
        case 79:
            if (level == 1) return take("You find... a shovel?", Slot::Shovel, 2, "SHOVEL");
            return false;
        default:
            return false;
    }
}

void Kest_Camera::Open_Chest(std::int16_t row, std::int16_t column) {
    // With Next() returning x, n = 3 + int(8x + 1). For x = 0.5 that is 3 + 5 = 8 coins.
    const int n = 3 + static_cast<int>(8 * game_.P.rnd.Next() + 1);
    Set_Caption("The chest conatins " + std::to_string(n) + " enchanged coins.", true,
                Palette_Color(14));
    game_.Sound->GDS();
    Set_Location(row, column, 2, 0);
    Kest_Player& hero = *game_.Player;
    hero.Money = CapMoney(hero.Money + n);
    game_.P.main.Lbl("lblMoney").set_caption(std::to_string(hero.Money));
}

void Kest_Camera::Take_Vial(std::int16_t row, std::int16_t column) {
    Set_Caption("You have aquired a vial of healing fluid.", true, Palette_Color(10));
    game_.Sound->GKS();
    Set_Location(row, column, 2, 0);
    Kest_Player& hero = *game_.Player;
    // The count stops at the int16 maximum instead of wrapping negative.
    hero.Vials = static_cast<std::int16_t>(std::min<int>(hero.Vials + 1, 32767));
    game_.P.main.Lbl("lblVials").set_caption(std::to_string(hero.Vials));
}

void Kest_Camera::Climb_Ladder(std::int16_t code) {
    Kest_Player& hero = *game_.Player;
    const int now = hero.Level();
    int next = 0;
    // Code 44 climbs from levels 1 to 3 up one level. Code 43 goes from 2 to 1 and from both 3 and
    // 4 to 2. Any other pair leaves next at 0 and nothing changes.
    if (code == 44 && now >= 1 && now <= 3) next = now + 1;
    if (code == 43 && now == 2) next = 1;
    if (code == 43 && (now == 3 || now == 4)) next = 2;
    if (next == 0) return;
    // A foe does not follow the hero to another level: it is put to rest on its own.
    if (game_.Villain->OnScreen()) game_.Villain->Set_OnScreen(false);
    // The level is set first, because the window redraw and the three loads all read hero.Level().
    hero.Set_Level(static_cast<std::int16_t>(next));
    Draw_Window(hero.WX, hero.WY);
    Traps->Load(hero.Level());
    Questions->Load(hero.Level());
    game_.Load_Icons2Map(hero.Level());
    hero.Icon = 29;
}

void Kest_Camera::Read_Map() {
    Draw_Hero();
    Kest_Player& hero = *game_.Player;
    // Each level has one bit in the map code. The first view of a level's map sets that bit and
    // shows the hint once.
    const std::int16_t bit = hero.Get_MapLevel();
    if ((hero.Get_MapCode() & bit) != bit) {
        hero.Set_MapCode(bit);
        Set_Caption(
            "Once you have viewed the map for a level, \r\nthe 'M' key will bring up that map at "
            "any time.",
            true, kDefault);
    }
    game_.DrawMap();
    game_.ShowMap();
}

}  // namespace vz
