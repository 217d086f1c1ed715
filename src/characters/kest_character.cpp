// Nostradamus and the five Adepts: their meetings, the prophecy and the rewards.
#include "characters/kest_character.h"

#include <algorithm>

#include "platform/platform.h"
#include "player/kest_inventory.h"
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

// Nostradamus's lines after he accepts the coins, and the whole prophecy, are white; every Adept
// line is cyan.
constexpr Rgb kWhite = RGB(255, 255, 255);
constexpr Rgb kCyan = RGB(0, 255, 255);
// The hero's strength has four digits.
constexpr std::int16_t kStrengthLimit = 9999;

// The five gemstones: the stone's tile code is also its number.
struct Stone {
    // Tile code 35 to 39. Find_Stone, the Adept table and the drawing in Exorcise_Stone all use
    // it.
    std::int16_t code;
    // Item name handed to Drop_Item and Take_Item while the stone is exorcised.
    const char* gem_key;
    // Checked before the demon slot: when set, the Adept either rewards the hero or asks for the
    // demon.
    int gem_flag;
    // The Emerald maps to demon 5 and the Ruby to demon 4, against the table order.
    int demon_flag;
    std::int16_t mine_row, mine_column;  // on board 4
    const char* title;
    const char* virtue;
    // Set to "*" by the reward; once set, every later meeting with this Adept ends in the Done
    // outcome.
    int done_flag;
};

// Searched by code only, so the order of entries does not matter, but each code must be unique.
constexpr Stone kStones[] = {
    {35, "AMETHYST", Slot::Amethyst, Slot::DemonDead(1), 3, 89, "The Amethyst of Hope", "knowledge",
     Slot::KnowledgeDone},
    {36, "SAPPHIRE", Slot::Sapphire, Slot::DemonDead(2), 81, 101, "The Sapphire Stone of Hope",
     "intelligence", Slot::IntelligenceDone},
    {37, "DIAMOND", Slot::Diamond, Slot::DemonDead(3), 69, 3, "The Diamond of Hope",
     "enlightenment", Slot::EnlightenmentDone},
    {38, "EMERALD", Slot::Emerald, Slot::DemonDead(5), 5, 9, "The Emerald of Hope", "wisdom",
     Slot::WisdomDone},
    {39, "RUBY", Slot::Ruby, Slot::DemonDead(4), 14, 33, "The Ruby Stone of Hope", "creativity",
     Slot::CreativityDone},
};

// Linear search; any code outside 35..39 gives nullptr, which Stone_InMines, Demon_Vanquished and
// Gem_Key turn into false or "".
const Stone* Find_Stone(std::int16_t code) {
    for (const Stone& s : kStones)
        if (s.code == code) return &s;
    return nullptr;
}

// Nostradamus stands at (96, 36); the two places above him take part in his scenes.
constexpr std::int16_t kNostX = 96, kNostY = 36;
// Every Adept appears in the middle column of the view.
constexpr std::int16_t kAdeptX = 96;

}  // namespace

// An Adept: its stone, the cell it appears in on the current board, its row in the view and
// the question cell of level 1 that its finished quest opens (0, 0 for none).
struct Kest_Character::Adept {
    const char* name;
    std::int16_t stone;
    // Board cell of the Adept's fire, which he overwrites with tile 48 while he speaks and with
    // tile 27 when he leaves.
    std::int16_t row, column;
    // Screen y in the view: 24 for Circeus and Eraztus, 12 for the others. Exorcise_Stone also
    // draws 12 above it.
    std::int16_t adept_y;
    // The reward writes tile 4 on layer 1 here. A row of 0 means no cell, as for Gandolfus and
    // Merlanus.
    std::int16_t question_row, question_column;
};

// A slot counts as set only when it is exactly "*"; the "?" written during the skull scene reads
// as unset.
bool Kest_Character::Flag(int slot) const {
    return game_.Player->Get_Inventory(slot) == "*";
}

void Kest_Character::Start_Dialog(const std::string& sName) {
    // Each stone code here must exist in kStones, because Adept_Dialog dereferences the lookup
    // without a check.
    static constexpr Adept kAdepts[] = {
        {"Circeus", 35, 3, 7, 24, 86, 24},     {"Eraztus", 36, 80, 7, 24, 81, 85},
        {"Oberantus", 37, 79, 98, 12, 18, 98}, {"Gandolfus", 39, 2, 98, 12, 0, 0},
        {"Merlanus", 38, 35, 59, 12, 0, 0},
    };
    // Stored before dispatch so that Adept_Dialog's name tests, Advance_Dialog and End_Dialog see
    // the speaker. An unknown name is kept but starts nothing.
    name_ = sName;
    if (sName == "Nostradamus") {
        Nostradamus_Meeting();
        return;
    }
    for (const Adept& a : kAdepts)
        if (sName == a.name) Adept_Dialog(a);
}

void Kest_Character::Advance_Dialog() {
    // Adept meetings complete inside Start_Dialog, so only Nostradamus has further lines to
    // advance.
    if (name_ == "Nostradamus") Prophecy_Step();
}

void Kest_Character::Nostradamus_Meeting() {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    auto say = [&](const std::string& text, Rgb colour = 0) {
        cam.Set_Caption(text, true, colour);
    };
    // Every ending branch speaks, waits two seconds and redraws his place with icon 17.
    auto farewell = [&](const std::string& text) {
        say(text);
        Pause(game_.P, 2000);
        cam.Appear(kNostX, kNostY, 17);
    };
    say("A being appears before you...");
    cam.Appear(kNostX, kNostY, 19);
    Pause(game_.P, 2000);
    // Branches are tested top to bottom and the first match wins. A hero with the Ruby key,
    // NostradDone set and the mine intact gets the gate hint even though the last branch would
    // also match.
    if (Flag(Slot::RubyKey) && !Flag(Slot::MineCollapsed) && Flag(Slot::NostradDone)) {
        // The Ruby gate stands open once it reads floor.
        const std::string first =
            cam.Get_Location(35, 95, 0) == 2
                ? "Locate my secret chamber."
                : "Use the Ruby key on the gate and locate my secret chamber.";
        farewell(first + "\r\nYou can weaken Vorzakh with the gemstones.");
    } else if (!Flag(Slot::WisdomDone)) {
        farewell("Seek the Adepts my child.  Return to me when you have grown.");
    } else if (!Flag(Slot::Skull)) {
        farewell(
            "Bring me the remains of Lillith's skull so that it shall no more spawn demons.\r\n"
            "And I will tell your prophecy.");
    } else if (!Flag(Slot::NostradDone)) {
        // Under 100 coins he only asks, and the skull stays with the hero.
        if (hero.Money < 100) {
            farewell("Bring me one hundred enchanted coins.");
            return;
        }
        say("Thank you, my child.  I will now remove the evil from this nefarious artifact.",
            kWhite);
        Pause(game_.P, 2000);
        Exorcise_Skull();
        // Step 1 is shown at once and leaves dialog_step_ at 2, so the next key press shows the
        // first vision.
        more_ = true;
        dialog_step_ = 1;
        Advance_Dialog();
    } else if (!Flag(Slot::RubyKey)) {
        farewell("Return here when you have located the Ruby Key...");
    } else {
        farewell(Flag(Slot::VorzakhDead) ? "You have done well, my child.  Seek the Oracle."
                                         : "Beware Vorzakh. Farewell...");
    }
}

void Kest_Character::Exorcise_Skull() {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    game_.Inventory->Drop_Item("SKULL");
    // The Skull slot reads "?" during the flashes, so Flag(Slot::Skull) is false until the scene
    // ends and writes "*" again.
    hero.Set_Inventory(Slot::Skull, "?");
    cam.Draw_Icon(kNostX, 24, 24);
    cam.Draw_Icon(kNostX, kNostY, 22);
    game_.Sound->KillSound();
    // 25 flashes at four coins each: the hundred coins he asked for.
    for (int pass = 0; pass < 25; ++pass) {
        cam.Draw_Icon(kNostX, 24, 24);
        cam.Draw_Icon(kNostX, kNostY, 49);
        game_.Sound->Bam();
        // Clamped at zero. With at least 100 coins checked, 25 passes of 4 take exactly 100: for
        // example, 130 coins leave 30.
        hero.Money = static_cast<std::int16_t>(std::max(0, hero.Money - 4));
        cam.Update(true);
        cam.Draw_Icon(kNostX, kNostY, 22);
        cam.Draw_Icon(kNostX, 24, 19);
        Pause(game_.P, 90);
    }
    cam.Draw_Icon(kNostX, 24, 6);
    cam.Draw_Icon(kNostX, kNostY, 19);
    hero.Set_Inventory(Slot::Skull, "*");
    game_.Inventory->Take_Item("SKULL", false);
}

// Shows the line for dialog_step_ and then increments it. Values outside 1..11 show nothing but
// still advance.
void Kest_Character::Prophecy_Step() {
    Kest_Camera& cam = *game_.Camera;
    auto say = [&](const std::string& text) { cam.Set_Caption(text, true, kWhite); };
    switch (dialog_step_) {
        case 1:
            cam.Draw_Icon(kNostX, 12, 6);
            cam.Draw_Icon(kNostX, 24, 19);
            cam.Draw_Icon(kNostX, kNostY, 33);
            say("I will now give you your prophecy...");
            break;
        case 2:
            say("I see a ring of ice floating above a torrent of magma and heat...");
            break;
        case 3:
            say("I see the Sacred Box of Hope far in the distance...");
            break;
        case 4:
            say("I see a brave mage of great wit and wisdom passing many more trials...");
            break;
        case 5:
            say("I see the evil acolyte Azaroth deep in the \r\nheart of the abyss protecting his "
                "master...");
            break;
        case 6:
            say("I see a great fire engulfing him and burning him to ashes...");
            break;
        case 7:
            say("I see Vorzakh guarding the Sacred Box. His position becomes clearer...");
            break;
        case 8:
            say("I believe he is...directly under Lilith's Tomb...");
            break;
        case 9:
            say("Alas, the crytals have gone dark.");
            break;
        case 10:
            say("But, take heed, my friend, for I give you this key, that it may aid thee...");
            // The key appears in step 10, before the farewell; NostradDone is written only by
            // End_Dialog in step 11.
            Give_RubyKey();
            break;
        case 11:
            say("Return when you have located the Ruby key...\r\nFarewell and good luck, my "
                "child.");
            more_ = false;
            // Reset before the shared increment below, so the step reads 1 after the call while
            // more_ is already false.
            dialog_step_ = 0;
            End_Dialog();
            break;
        default:
            break;
    }
    // When Main is null the continue prompt is skipped, but the step still advances.
    if (game_.Main) game_.Main->Show_Continue();
    ++dialog_step_;
}

void Kest_Character::Give_RubyKey() {
    Kest_Camera& cam = *game_.Camera;
    game_.Audio->Play("VAppear", 0);
    // 70 passes with two 16 ms pauses each; from pass 41 every pass also starts by drawing icon
    // 62.
    for (int pass = 1; pass <= 70; ++pass) {
        if (pass >= 41) cam.Draw_Icon(80, 60, 62);
        Pause(game_.P, 16);
        cam.Draw_Icon(80, 60, 60);
        Pause(game_.P, 16);
        cam.Draw_Icon(80, 60, 61);
    }
    game_.Audio->Play("LowHigh", 0);
    cam.Draw_Icon(80, 60, 62);
    // Writes the key tile to board cell (39, 97) itself, not only to the view drawn above.
    cam.Set_Location(39, 97, 62, 0);
}

void Kest_Character::End_Dialog() {
    // Only Nostradamus gets a closing scene. His NostradDone slot is what the first branch of
    // Nostradamus_Meeting tests.
    if (name_ == "Nostradamus") {
        Kest_Camera& cam = *game_.Camera;
        cam.Draw_Icon(kNostX, 12, 33);
        cam.Draw_Icon(kNostX, 24, 6);
        cam.Draw_Icon(kNostX, kNostY, 19);
        cam.Appear(kNostX, kNostY, 17);
        game_.Player->Set_Inventory(Slot::NostradDone, "*");
    }
    // Cleared for every speaker, so Name() reads "" afterwards.
    name_.clear();
}

// Unlike End_Dialog it draws nothing and writes no slot. It hides lblContinue directly rather than
// through Main.
void Kest_Character::Reset_Dialog() {
    name_.clear();
    more_ = false;
    dialog_open_ = false;
    dialog_step_ = 0;
    game_.P.main.Lbl("lblContinue").set_visible(false);
}

bool Kest_Character::Stone_InMines(std::int16_t iStoneIndex) const {
    const Stone* s = Find_Stone(iStoneIndex);
    // True only when the board-4 tile at the stone's mine cell equals its code: for the Amethyst,
    // (3, 89) must hold 35.
    return s && game_.Camera->Get_Location(s->mine_row, s->mine_column, 4) == s->code;
}

bool Kest_Character::Demon_Vanquished(std::int16_t stone) const {
    const Stone* s = Find_Stone(stone);
    // An unknown stone code counts as not vanquished.
    return s && Flag(s->demon_flag);
}

std::string Kest_Character::Gem_Key(std::int16_t stone) {
    const Stone* s = Find_Stone(stone);
    return s ? s->gem_key : "";
}

void Kest_Character::Flame_Flicker(std::int16_t x, std::int16_t y) {
    Kest_Camera& cam = *game_.Camera;
    game_.Audio->Play("Rollem", 0);
    // 41 passes with two 10 ms pauses each, always ending on icon 48.
    for (int pass = 0; pass < 41; ++pass) {
        cam.Draw_Icon(x, y, 50);
        Pause(game_.P, 10);
        cam.Draw_Icon(x, y, 55);
        Pause(game_.P, 10);
    }
    cam.Draw_Icon(x, y, 48);
}

void Kest_Character::Exorcise_Stone(std::int16_t stone, std::int16_t adept_y) {
    Kest_Camera& cam = *game_.Camera;
    const std::int16_t above = static_cast<std::int16_t>(adept_y - 12);
    // This line stays while the hero walks on.
    cam.Set_Caption("Thank you, my child.  I will now exorcise the evil demon from the stone...",
                    false, kCyan);
    Pause(game_.P, 2000);
    cam.Draw_Icon(kAdeptX, above, 48);
    // The stone leaves the inventory for the animation and is taken back under the same key at its
    // end.
    game_.Inventory->Drop_Item(Gem_Key(stone));
    cam.Draw_Icon(kAdeptX, adept_y, stone);
    for (int pass = 0; pass < 20; ++pass) {
        cam.Draw_Icon(kAdeptX, above, 58);
        cam.Draw_Icon(kAdeptX, adept_y, 49);
        game_.Sound->Bam();
        cam.Draw_Icon(kAdeptX, adept_y, stone);
        cam.Draw_Icon(kAdeptX, above, 48);
        Pause(game_.P, 100);
    }
    // The cell above ends on icon 17 for the Amethyst, 16 for the Emerald and 6 for the other
    // stones.
    cam.Draw_Icon(kAdeptX, above, stone == 35 ? 17 : stone == 38 ? 16 : 6);
    cam.Draw_Icon(kAdeptX, adept_y, 48);
    game_.Inventory->Take_Item(Gem_Key(stone), false);
}

void Kest_Character::Adept_Dialog(const Adept& a) {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    const Stone& stone = *Find_Stone(a.stone);
    const std::string virtue = stone.virtue;
    auto say = [&](const std::string& text) { cam.Set_Caption(text, true, kCyan); };

    cam.Set_Caption("From the flames a magical being appears before you...", true, 0);
    // Raised for the whole meeting; every path out, including both early returns, lowers it again.
    dialog_open_ = true;
    cam.Set_Location(a.row, a.column, 48, 0);
    cam.Appear(kAdeptX, a.adept_y, 48);

    const bool merlanus = name_ == "Merlanus";
    // Merlanus helps only after the other four virtues are done; otherwise he leaves before any
    // coin or stone check.
    if (merlanus && !(Flag(Slot::KnowledgeDone) && Flag(Slot::IntelligenceDone) &&
                      Flag(Slot::EnlightenmentDone) && Flag(Slot::CreativityDone))) {
        say("Seek my brothers first...");
        Pause(game_.P, 2000);
        say("The being disappears into the flames");
        cam.Appear(kAdeptX, a.adept_y, 27);
        dialog_open_ = false;
        return;
    }

    enum class Outcome { Done, Coins, Reward, Demon, Lost, Shovel };
    Outcome outcome;
    // Priority: finished quest, then coins, then stone in hand, then stone gone from the mines,
    // then Eraztus's shovel. The remaining case sends the hero to the mines and returns early, so
    // 40 coins with a finished quest still gives Done.
    if (Flag(stone.done_flag)) {
        outcome = Outcome::Done;
    } else if (hero.Money <= 49) {
        outcome = Outcome::Coins;
    } else if (Flag(stone.gem_flag)) {
        // Holding the stone is not enough; its demon slot must also be set.
        outcome = Demon_Vanquished(a.stone) ? Outcome::Reward : Outcome::Demon;
    } else if (!Stone_InMines(a.stone)) {
        Pause(game_.P, 2000);
        say(std::string("You must bring me ") + stone.title +
            ".\r\nIf you have LOST the stone, seek the Oracle.");
        outcome = Outcome::Lost;
    } else if (name_ == "Eraztus" && !Flag(Slot::Shovel)) {
        outcome = Outcome::Shovel;
    } else {
        say(std::string("I will send you to the ancient mines...\r\nSeek, retrieve and bring me ") +
            stone.title);
        Pause(game_.P, 2000);
        // He goes back into the flames, on the board and in the view alike.
        cam.Set_Location(a.row, a.column, 27, 0);
        cam.Appear(kAdeptX, a.adept_y, 27);
        dialog_open_ = false;
        return;
    }

    if (outcome == Outcome::Reward) {
        Exorcise_Stone(a.stone, a.adept_y);
        Pause(game_.P, 500);
        say("For your completing my quest, I will now increase your " + virtue + "...");
        game_.Sound->KillSound();
        Pause(game_.P, 2000);
        // Ten flames of 190 strength for five coins each.
        for (int pass = 0; pass < 10; ++pass) {
            Flame_Flicker(kAdeptX, a.adept_y);
            cam.Draw_Icon(hero.SX, hero.SY, 49);
            game_.Sound->Peak();
            Pause(game_.P, 260);
            // The unary plus promotes the constant to int so that std::min compares two ints. For
            // example, 9900 + 190 is cut to 9999.
            hero.MaxStr = static_cast<std::int16_t>(std::min(hero.MaxStr + 190, +kStrengthLimit));
            hero.Str = static_cast<std::int16_t>(std::min(hero.Str + 190, +kStrengthLimit));
            // Not clamped; the check for more than 49 coins keeps ten payments of 5 from going
            // below zero.
            hero.Money = static_cast<std::int16_t>(hero.Money - 5);
            cam.Update(true);
            cam.Draw_Hero();
        }
        hero.Set_Inventory(stone.done_flag, "*");
        say("You have gained much " + virtue + ".");
        // Only Circeus, Eraztus and Oberantus open a question cell.
        if (a.question_row != 0) cam.Set_Location(a.question_row, a.question_column, 4, 1);
        Form& frm = game_.P.main;
        frm.SetFocus(frm.Pic("picInterface"));
    }

    // Reward has already run its whole scene above, so it adds nothing here.
    switch (outcome) {
        case Outcome::Done:
            say("You have gained much " + virtue + ".");
            Pause(game_.P, 2000);
            say("The being disappears into the flames.");
            break;
        case Outcome::Coins:
            say("Bring me fifty enchanted coins.");
            Pause(game_.P, 2000);
            say("The being disappears into the flames");
            break;
        case Outcome::Demon:
            Pause(game_.P, 2000);
            say("You must use the gemstone to vanquish the demon before I can aide thee.");
            Pause(game_.P, 4000);
            say("The being disappears into the flames");
            break;
        case Outcome::Lost:
            Pause(game_.P, 4000);
            say("The being disappears into the flames");
            break;
        case Outcome::Shovel:
            Pause(game_.P, 2000);
            say("Seek some digging aparatus...");
            Pause(game_.P, 4000);
            say("The being disappears into the flames");
            break;
        case Outcome::Reward:
            break;
    }

    // Every outcome that reaches this point closes alike, with view and board cell both back to
    // 27.
    cam.Appear(kAdeptX, a.adept_y, 27);
    cam.Set_Location(a.row, a.column, 27, 0);
    // The hint repeats after each meeting that gets this far until the hero has the hammer,
    // finished quest or not.
    if (name_ == "Oberantus" && !Flag(Slot::HammerOfHope)) {
        // He shows where the hammer's gate lies.
        Pause(game_.P, 2000);
        for (int i = 0; i < 3; ++i) {
            cam.Draw_Icon(160, 0, 49);
            game_.Sound->Bam();
            cam.Draw_Icon(160, 0, 18);
            // No pause follows the third flash.
            if (i < 2) Pause(game_.P, 100);
        }
    }
    dialog_open_ = false;
}

// Only the four dialog fields are written, under "actor"; the stone and Adept tables are constant
// and left out.
void Kest_Character::Dump_State(Json& out) const {
    Json& a = out["actor"];
    a["Name"] = name_;
    a["More"] = more_;
    a["DialogOpen"] = dialog_open_;
    a["DialogStep"] = dialog_step_;
}

}  // namespace vz
