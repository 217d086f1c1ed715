// The dungeon's puzzles: searching bookshelves, lighting torches, the demon flames and the
// demon sign that sets their sequence.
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

constexpr Rgb kShelf = RGB(170, 85, 0);
constexpr Rgb kHot = RGB(255, 85, 85);
constexpr Rgb kYellow = RGB(255, 255, 0);
constexpr const char* kNothing = "You find nothing of interest.";
constexpr const char* kHappening = "Something's happening!";

// One searchable bookshelf: `cell` is compared with the location passed to Sort_Bookshelves,
// `level` is the level the hero must be on, and `text` is the caption it shows.
struct Shelf {
    std::int16_t cell;
    int level;
    const char* text;  // nullptr: a shelf with a rule of its own
};

// Searched from start to end without stopping, so if two entries shared a cell the later one would
// win. Cells 2655 and 6440 have no text and are handled by their own branches in Sort_Bookshelves.
constexpr Shelf kShelves[] = {
    {107, 2, "You find: 'Demon Hunting for Dummys'.\r\n...but you don't need it."},
    {114, 2,
     "You find: Mention of the SWORD of Hope in an ancient text.\r\n...something to ask the "
     "Oracle about?"},
    {429, 3, "This bookcase feels hot!"},
    {621, 2,
     "You find: A note that referes to a RUMOR that \r\nNostradamus is building something in "
     "secret.\r\n...something to ask the Oracle about?"},
    {1705, 3,
     "You find: 'How to Chop the Hero into Little Pieces'.\r\n...but you aren't interested."},
    {1715, 3, "You find: A strange recipe for 'Abaddon Salad'.\r\n...but you don't need it."},
    {2655, 2, nullptr},
    {2661, 2,
     "You find: 'Lose Ten Pounds and Become King in just Thirty Days!'\r\n...but you don't need "
     "it."},
    {3629, 1, "You find: Notradamus' Cherry Jelly Recipe!\r\n...but you don't need it."},
    {3773, 1, "You find: A chapter about the Devil.\r\n'Asmodeus is the Creature of Judgement.'"},
    {3882, 1,
     "You find: A note from your previous visit to this realm.\r\n'Lilith kept many werewolves as "
     "her loyal servants.'"},
    {3984, 1,
     "You find: A note from your previous visit to this realm.\r\n'Lilith used vampires to feed on "
     "the life of the living.'"},
    {4094, 1,
     "You find: A chapter about the Devil.\r\n'Mephistopheles is the evil of the Faust legend.'"},
    {4188, 1, "You find: A chapter about the Devil.\r\n'Beelzebub is the Lord of the Flies.'"},
    {4196, 1,
     "You find: A note from your previous visit to this realm.\r\n'Lilith created zombies from the "
     "fallen dead with her vile magic.'"},
    {5953, 1, "You find: 'Become an Oracle in just Two Weeks!'.\r\n...but you don't need it."},
    {6440, 3, nullptr},
    {6444, 3,
     "You find: 'Grimm's Fairy Tales' ... first edition!\r\n...but you already have a copy."},
    {8205, 2, "You find: 'How to Spit-Roast an Orc'.\r\n...but you don't need it."},
    {8844, 2, "You find: 'What to do with left-over Rat Pie'.\r\n...but you don't need it."},
    {8952, 2, "You find: An angry note - 'My brother stole the HAMMER of Hope from me!'"},
};

// A cell change of the torch reveals: where it is drawn and which cell takes which code.
struct Change {
    // x and y are where Pow_ToIcon draws the picture; row and column pick the board cell that
    // receives `code`.
    std::int16_t x, y, row, column, code;
};

// Played in this order, 125 ms apart, once the torch sequence reads "ABCDEF". It covers rows 51
// and 52 at columns 19 to 21, plus row 53 at column 20.
constexpr Change kTorchReveal[] = {{80, 72, 51, 19, 2}, {96, 72, 51, 20, 2}, {112, 72, 51, 21, 2},
                                   {80, 84, 52, 19, 2}, {96, 84, 52, 20, 2}, {112, 84, 52, 21, 2},
                                   {96, 96, 53, 20, 2}};

// Any digit other than '1' or '2', '3' included, gives "thrice".
const char* CountWord(char digit) {
    return digit == '1' ? "once" : digit == '2' ? "twice" : "thrice";
}

}  // namespace

// Looks up the searched cell in kShelves. A cell not in the table shows the "nothing" caption,
// while a listed shelf on another level returns without any caption.
void Kest_Game::Sort_Bookshelves(std::int16_t iLocation) {
    Kest_Camera& cam = *Camera;
    Kest_Player& hero = *Player;
    const Shelf* shelf = nullptr;
    for (const Shelf& s : kShelves)
        if (s.cell == iLocation) shelf = &s;
    if (!shelf) {
        cam.Set_Caption(kNothing, true, kShelf);
        return;
    }
    if (hero.Level() != shelf->level) return;
    if (shelf->text) {
        Audio->Play("Announce", 0);
        // Only shelf 429 is captioned in the hot red colour.
        cam.Set_Caption(shelf->text, true, iLocation == 429 ? kHot : kShelf);
    } else if (iLocation == 2655) {
        // The scroll lies in this shelf until it is carried.
        if (hero.Get_Inventory(Slot::Scroll) == "*") {
            // Once the scroll slot reads "*", this shelf has nothing more to give.
            cam.Set_Caption(kNothing, true, kShelf);
            return;
        }
        cam.Set_Caption("You find something!", true, kYellow);
        cam.Draw_Icon(32, 36, 24);
        // Writes code 24 to row 26, column 55 of the board, matching the icon 24 just drawn at
        // (32, 36).
        cam.Set_Location(26, 55, 24, 0);
    } else {
        // The hidden passage opens once.
        if (cam.Get_Location(66, 94, 0) == 2) {
            // Cell (66, 94) is written with 2 below, so every search after the first ends here.
            cam.Set_Caption(kNothing, true, kShelf);
            return;
        }
        // Flashes icon 49, plays the sound, then draws the open picture 2 and writes code 2 to the
        // cell tested above.
        cam.Set_Caption(kHappening, true, kYellow);
        cam.Draw_Icon(32, 120, 49);
        Sound->HighSound();
        cam.Draw_Icon(32, 120, 2);
        cam.Set_Location(66, 94, 2, 0);
    }
}

// Handles a lit torch in two passes. The first switch handles the six sequence torches on any
// level. The second switch handles single torches, each guarded by a level and by the code of one
// board cell. Most of those guards test a cell the torch itself rewrites: 2016, for example, needs
// code 26 at (17, 41) and writes 2 there, so lighting it again does nothing.
void Kest_Game::Sort_Torches(std::int16_t iLocation) {
    Kest_Camera& cam = *Camera;
    const int level = Player->Level();
    auto happening = [&] { cam.Set_Caption(kHappening, true, kYellow); };
    auto pause = [&](int ms) { Pause(P, ms); };
    auto holds = [&](int row, int column, int code) {
        return cam.Get_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column),
                                0) == code;
    };
    auto pow = [&](const Change& c) { Pow_ToIcon(c.x, c.y, c.row, c.column, c.code, 0); };
    // Draws a code at once (with the flash's sound) or with the appearing effect, and
    // writes it.
    auto put = [&](std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                   std::int16_t code, bool appear) {
        if (appear)
            cam.Appear(x, y, code);
        else
            cam.Draw_Icon(x, y, code);
        cam.Set_Location(row, column, code, 0);
    };

    // The six sequence torches answer on every level, each adding its letter.
    switch (iLocation) {
        // Torch 4903 always starts the sequence over, even partway through a sequence.
        case 4903:
            torch_sequence_ = 'A';
            Sound->LowHigh();
            return;
        case 5423:
        case 5433:
            // The only order that spells "ABCDEF" is 4903, 5423, 5319, 5433, 5329, 4913.
            torch_sequence_ += iLocation == 5423 ? 'B' : 'D';
            Sound->HighSound();
            return;
        case 5319:
        case 5329:
            torch_sequence_ += iLocation == 5319 ? 'C' : 'E';
            Sound->LowHigh();
            return;
        case 4913:
            torch_sequence_ += 'F';
            // Any other string, such as "F" when 4913 is lit first, is cleared, so the next try
            // starts from scratch.
            if (torch_sequence_ != "ABCDEF") {
                torch_sequence_.clear();
                return;
            }
            happening();
            // The reveal has no cell guard, so completing the sequence again plays it again.
            for (const Change& c : kTorchReveal) {
                pow(c);
                pause(125);
            }
            return;
        default:
            break;
    }

    switch (iLocation) {
        case 2016:
            if (level != 1 || !holds(17, 41, 26)) return;
            happening();
            pause(600);
            pow({16, 60, 17, 41, 2});
            return;
        case 2028:
            if (level != 1 || !holds(20, 46, 26)) return;
            happening();
            pause(600);
            pow({96, 108, 21, 46, 2});
            pow({96, 96, 20, 46, 2});
            return;
        case 3031:
            // Torches 3031 and 3041 work the other way round: they act only while their cell does
            // not yet hold 2.
            if (level != 1 || holds(23, 20, 2)) return;
            happening();
            Sound->HighSound();
            put(96, 0, 23, 20, 2, false);
            return;
        case 3041:
            if (level != 1 || holds(28, 14, 2)) return;
            happening();
            Sound->HighSound();
            put(0, 60, 28, 14, 2, false);
            return;
        case 3113:
            if (level != 2 || !holds(26, 98, 43)) return;
            happening();
            Sound->ScaleSound();
            pause(600);
            put(96, 36, 26, 98, 2, true);
            return;
        case 3117:
            // Closes the ladder's niche when it is open, otherwise opens the way beside it.
            if (level != 2) return;
            // The else branch below has no cell guard, so it runs whenever (26, 98) does not hold
            // 2.
            happening();
            Sound->ScaleSound();
            pause(600);
            if (holds(26, 98, 2)) {
                // Puts back the code 43 that torch 3113 replaced, which lets 3113 fire once more.
                put(96, 36, 26, 98, 43, true);
            } else {
                cam.Draw_Icon(128, 36, 49);
                Sound->HighSound();
                put(128, 36, 26, 100, 2, true);
            }
            return;
        case 4081:
            if (level != 2 || !holds(39, 21, 15)) return;
            happening();
            Sound->ScaleSound();
            pause(600);
            pow({112, 84, 41, 21, 2});
            pause(50);
            pow({112, 72, 40, 21, 2});
            pause(50);
            // The last change writes 15 back into the cell the guard tests, so the guard still
            // holds afterwards. Torches 4279 and 4289 do the same.
            pow({112, 60, 39, 21, 15});
            return;
        case 4224:
            if (level != 2 || holds(39, 60, 15)) return;
            happening();
            pow({96, 72, 40, 59, 2});
            pause(125);
            pow({96, 60, 39, 59, 2});
            pause(125);
            pow({96, 48, 38, 59, 2});
            return;
        case 4279:
            if (level != 2 || !holds(42, 19, 15)) return;
            happening();
            Sound->ScaleSound();
            pause(600);
            pow({80, 108, 43, 19, 2});
            pause(50);
            pow({80, 96, 42, 19, 15});
            return;
        case 4289:
            if (level != 2 || !holds(38, 16, 15)) return;
            happening();
            Sound->ScaleSound();
            pause(600);
            pow({32, 72, 40, 16, 2});
            pause(50);
            pow({32, 60, 39, 16, 2});
            pause(50);
            pow({32, 48, 38, 16, 15});
            return;
        case 7682:
            if (level != 1 || !holds(70, 81, 26)) return;
            happening();
            pause(600);
            pow({32, 36, 70, 81, 2});
            return;
        case 8443:
            if (level != 2 || holds(79, 20, 2)) return;
            happening();
            put(96, 12, 79, 20, 2, true);
            return;
        case 8651:
            if (level != 2 || holds(80, 25, 2)) return;
            happening();
            put(176, 24, 80, 25, 2, true);
            return;
        case 8653:
            if (level != 2 || holds(79, 22, 2)) return;
            happening();
            put(128, 12, 79, 22, 2, true);
            return;
        default:
            return;
    }
}

// Opens five cells of row 68, columns 98 to 102, drawn at y 12 and at x 96 to 160 in steps of 16,
// 125 ms apart. For example, i = 4 gives x 160 and column 102.
void Kest_Game::Walkway_toHammer() {
    for (std::int16_t i = 0; i < 5; ++i) {
        Pow_ToIcon(static_cast<std::int16_t>(96 + 16 * i), 12, 68,
                   static_cast<std::int16_t>(98 + i), 2, 0);
        Pause(P, 125);
    }
}

// Icons 52 to 54 map to digits 0 to 2 of demon_torch_. Each touch moves that digit through 1, 2, 3
// and back to 1; from the reset '0' the first touch gives '1', and '3' becomes '1'. Flames 1 to 3
// are only the digits of demon_torch_. The gate opens when all three digits equal flame1_. After
// Reset_Puzzles flame1_ is "666", a value the touched digits never reach, so the gate stays shut
// until Read_DemonSign sets a new sequence.
void Kest_Game::Demon_Torch(std::int16_t iIcon) {
    if (iIcon < 52 || iIcon > 54) return;
    const auto at = static_cast<std::size_t>(iIcon - 52);
    const int touched = demon_torch_[at] - '0' + 1;
    demon_torch_[at] = static_cast<char>('0' + (touched > 3 ? 1 : touched));
    Kest_Camera& cam = *Camera;
    Kest_Player& hero = *Player;
    // The burn happens on every touch, including the one that opens the gate.
    cam.Set_Caption("You are lightly burned by the demon flame.", true, 0);
    cam.Draw_Icon(hero.SX, hero.SY, 49);
    Sound->Bam();
    cam.Draw_Hero();
    hero.Take_Damage(100);
    // A burn that killed has shown the death; nothing opens for the dead.
    if (hero.Dead()) return;
    if (demon_torch_ == flame1_) {
        cam.Set_Caption("The gate opens.", true, 0);
        cam.Draw_Icon(96, 36, 6);
        // Writes the open gate's code 6 to row 15, column 33. The gate is not checked first, so
        // each matching touch writes it again.
        cam.Set_Location(15, 33, 6, 0);
    }
}

void Kest_Game::Read_DemonSign(bool bShowMessage) {
    // Each digit is 3 × Next() + 1, truncated to an integer. The roll repeats until the result
    // differs from flame2_, the previous sign, so reading the sign again always changes the
    // sequence. After a reset flame2_ is "666", so the first roll stands.
    do {
        flame1_.clear();
        for (int i = 0; i < 3; ++i)
            flame1_ += static_cast<char>('0' + static_cast<int>(3 * P.rnd.Next() + 1));
    } while (flame1_ == flame2_);
    if (bShowMessage) {
        // Digit 0, set by icon 52, is named the red flame; digits 1 and 2 are blue and yellow. For
        // example, "213" reads "twice", "once", "thrice", so from "000" the three icons are
        // touched 2, 1 and 3 times.
        Camera->Set_Caption(std::string("The red flame scortches ") + CountWord(flame1_[0]) +
                                ", \r\n while the blue flame burns " + CountWord(flame1_[1]) +
                                " and, \r\n the yellow flame sears " + CountWord(flame1_[2]) + ".",
                            true, kHot);
    }
    // Kept so the next reading can refuse to repeat this sequence.
    flame2_ = flame1_;
}

// Sets every puzzle back to its start: the torch sequence is emptied, all demon flames go to '0',
// and both signs go to "666". It also clears the camera's button sequence and sets both gargoyles'
// strength to 10000.
void Kest_Game::Reset_Puzzles() {
    torch_sequence_.clear();
    demon_torch_ = "000";
    flame1_ = flame2_ = "666";
    Camera->ButtonSequence.clear();
    Camera->LeftGargStrength = 10000;
    Camera->RightGargStrength = 10000;
}

}  // namespace vz
