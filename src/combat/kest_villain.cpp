// The foes: how each is woken, takes its turns, takes blows and is put to rest.
#include "combat/kest_villain.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "combat/kest_projectile.h"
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

// "KERBEROS" -> "Kerberos"; every word's first letter up, the rest down.
std::string ProperCase(const std::string& text) {
    // first is true at the start and after each space, and only a space starts a word, so "HAIRY
    // ONE" gives "Hairy One" while "O'NEIL" gives "O'neil".
    std::string out = text;
    bool first = true;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) c = static_cast<char>(first ? std::toupper(u) : std::tolower(u));
        first = c == ' ';
    }
    return out;
}

// The demon of "TEST1".."TEST5", or 0 for any other key.
int DemonNumber(const std::string& name) {
    // Only five characters match, so "TEST0", "TEST6" and "TEST12" all give 0.
    if (name.size() == 5 && name.compare(0, 4, "TEST") == 0 && name[4] >= '1' && name[4] <= '5')
        return name[4] - '0';
    return 0;
}

// One guardian Activate can wake by key; its numbers are copied straight onto the villain's own
// fields.
struct Guardian {
    const char* key;
    int dead_flag;  // -1: no condition
    bool materialize;
    std::int16_t icon, under, sx, sy, lx, ly, str, max_damage, min_damage, miss_high;
};

// Only AZAROTH's row names a dead flag; for the others Activate checks no flag before waking them.
constexpr Guardian kGuardians[] = {
    {"HAIRY", -1, false, 70, 6, 32, 24, 14, 3, 5000, 500, 100, 50},
    {"SCARY", -1, false, 70, 6, 160, 24, 14, 11, 5000, 500, 100, 50},
    {"AZAROTH", Slot::AzarothDead, false, 72, 6, 96, 36, 4, 7, 5000, 2000, 1500, 50},
    {"KERBEROS", -1, true, 58, 6, 32, 24, 14, 42, 6500, 800, 500, 50},
    {"ABADDON", -1, true, 58, 6, 160, 24, 14, 50, 6500, 800, 500, 50},
};

}  // namespace

Kest_Villain::Kest_Villain(Kest_Game& game) : game_(game) {}

void Kest_Villain::Show_Panel(bool visible) {
    Form& frm = game_.P.main;
    for (const char* label : {"lblFoeName", "lblFoeStr", "lblFoeStrNum"})
        frm.Lbl(label).set_visible(visible);
}

void Kest_Villain::Update_Screen() {
    game_.P.main.Lbl("lblFoeStrNum").set_caption(std::to_string(Str));
}

// Reads five ';'-separated numbers in the order LX, LY, SX, SY, Under; Set_OnScreen reads the
// first two of the same string as the demon's home cell.
void Kest_Villain::Load_DemonData(const std::string& data) {
    const auto v = Split_Numbers(data, ';', 5);
    LX = static_cast<std::int16_t>(v[0]);
    LY = static_cast<std::int16_t>(v[1]);
    SX = static_cast<std::int16_t>(v[2]);
    SY = static_cast<std::int16_t>(v[3]);
    Under = static_cast<std::int16_t>(v[4]);
}

void Kest_Villain::Materialize(std::int16_t sx, std::int16_t sy, std::int16_t lx, std::int16_t ly) {
    Kest_Camera& cam = *game_.Camera;
    game_.Audio->Play("VAppear", 0);
    // Each of the 70 passes draws 45 and then 60, with a pause before each; from pass 41 the icon
    // 58 is drawn first as well, and the board gets 58 only once the animation ends.
    for (int pass = 1; pass <= 70; ++pass) {
        if (pass >= 41) cam.Draw_Icon(sx, sy, 58);
        Pause(game_.P, 16);
        cam.Draw_Icon(sx, sy, 45);
        Pause(game_.P, 16);
        cam.Draw_Icon(sx, sy, 60);
    }
    game_.Audio->Play("LowHigh", 0);
    cam.Draw_Icon(sx, sy, 58);
    cam.Set_Location(lx, ly, 58, 0);
}

// The key picks the kind: TEST1 to TEST5 take their place from the hero's demon data, VORZAKH uses
// fixed numbers, and any other key is looked up in kGuardians. A key that wakes nothing leaves
// activated_, name_ and every statistic as the last foe left them, yet still sets on_screen_ and
// refreshes the panel and timer from them.
void Kest_Villain::Activate(const std::string& sVillainName) {
    Kest_Player& hero = *game_.Player;
    on_screen_ = true;
    Adjacent = false;
    const std::string key = UCase(sVillainName);
    if (const int n = DemonNumber(key)) {
        Icon = 21;
        Load_DemonData(hero.Demon_Data(n));
        MaxDamage = 25;
        MinDamage = 5;
        Distance = 100;
        MissHigh = 10;
        MissLow = 1;
        IsDemon = true;
        activated_ = true;
        name_ = key;
    } else if (key == "VORZAKH") {
        if (hero.Get_Inventory(Slot::VorzakhDead) != "*") {
            game_.Sound->Announce();
            Icon = 41;
            Under = 16;
            SX = 96;
            SY = 24;
            LX = 3;
            LY = 46;
            const bool weakened = hero.Get_Inventory(Slot::BallInSecretCave) == "*";
            MaxDamage = weakened ? 1500 : 2500;
            Str = weakened ? 10000 : 20000;
            MinDamage = 5;
            Distance = 100;
            MissHigh = 10;
            MissLow = 1;
            // Vorzakh is a named foe: he shows the panel and never kills by touch.
            IsDemon = false;
            Protect_Vorzakh();
            name_ = key;
            activated_ = true;
        }
    } else {
        for (const Guardian& g : kGuardians) {
            if (key != g.key) continue;
            // A set dead flag ends the search with nothing woken.
            if (g.dead_flag >= 0 && hero.Get_Inventory(g.dead_flag) == "*") break;
            if (g.materialize) Materialize(g.sx, g.sy, g.lx, g.ly);
            Icon = g.icon;
            Under = g.under;
            SX = g.sx;
            SY = g.sy;
            LX = g.lx;
            LY = g.ly;
            Str = g.str;
            MaxDamage = g.max_damage;
            MinDamage = g.min_damage;
            MissHigh = g.miss_high;
            Distance = 100;
            MissLow = 1;
            IsDemon = false;
            activated_ = true;
            name_ = key;
            break;
        }
    }
    name_proper_ = ProperCase(name_);
    // The kind decides the panel and the demon timer: demons animate, named foes show the
    // panel.
    Form& frm = game_.P.main;
    frm.Tmr("tmrDemon").set_enabled(IsDemon);
    Show_Panel(!IsDemon);
    if (!IsDemon) {
        frm.Lbl("lblFoeName").set_caption(name_proper_);
        Update_Screen();
    }
}

// Showing only turns the demon timer or the panel on. Hiding also hides all three bolt pictures
// and, for a demon whose dead flag is not set, writes Under back at its cell, puts its icon 21
// back at its home cell and reloads its data, so its next waking starts from home.
void Kest_Villain::Set_OnScreen(bool bValue) {
    on_screen_ = bValue;
    Form& frm = game_.P.main;
    if (IsDemon)
        frm.Tmr("tmrDemon").set_enabled(bValue);
    else
        Show_Panel(bValue);
    if (bValue) return;
    for (int i = 0; i < 3; ++i)
        frm.Img("imgIcoProjectile(" + std::to_string(i) + ")").set_visible(false);
    const int n = DemonNumber(Name());
    if (n == 0 || game_.Player->Get_Inventory(Slot::DemonDead(n)) == "*") return;
    // A living demon goes home.
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    cam.Set_Location(LX, LY, Under, 0);
    const auto home = Split_Numbers(hero.Demon_Data(n), ';', 2);
    cam.Set_Location(static_cast<std::int16_t>(home[0]), static_cast<std::int16_t>(home[1]), 21, 0);
    Load_DemonData(hero.Demon_Data(n));
}

void Kest_Villain::Put_To_Rest() {
    // Cleared before Set_OnScreen, so TakeATurn ignores the foe from here on, even if it is shown
    // again.
    activated_ = false;
    Set_OnScreen(false);
}

bool Kest_Villain::Hero_Adjacent() const {
    const Kest_Player& hero = *game_.Player;
    const int dr = std::abs(hero.LX - LX), dc = std::abs(hero.LY - LY);
    // Only the four side neighbours count: a diagonal or the foe's own cell is not adjacent.
    return (dr == 1 && dc == 0) || (dr == 0 && dc == 1);
}

bool Kest_Villain::Stands_At(std::int16_t row, std::int16_t column) const {
    return activated_ && on_screen_ && LX == row && LY == column;
}

void Kest_Villain::Kill_Hero() {
    if (game_.Main) game_.Main->Player_Killed();
}

void Kest_Villain::TakeATurn() {
    Kest_Player& hero = *game_.Player;
    // A dead hero gets no more blows; a foe that is not awake (put to rest, killed, or a
    // dead foe's key refused at waking) does not act on its old statistics.
    if (!on_screen_ || !activated_ || hero.Dead()) return;
    // Every turn draws its roll, whether or not this foe reads it, so a fight replays.
    const int r = static_cast<int>(std::floor(game_.P.rnd.Next() * 100 + 1));
    Adjacent = Hero_Adjacent();
    const std::string name = Name();
    // released is only true for VORZAKH, so an unreleased Vorzakh matches none of the branches
    // below and never acts.
    const bool released = hero.Get_Inventory(Slot::VorzReleased) == "*" && name == "VORZAKH";
    if (released || IsDemon) {
        // Vorzakh released strikes whenever he acts, with magic beside the hero and a bolt
        // from afar; a demon strikes only once its force field is down, from any distance.
        auto strike = [&] {
            if (hero.Dead()) return;
            if (!released) {
                if (Demon_FieldDown()) Attack_Hero();
            } else if (Adjacent) {
                Attack_Hero();
            } else {
                Ranged_Attack(false);
            }
        };
        if (r < 20) {
            strike();
        } else if (r > 20 && r < 30) {
            Move_Step();
        } else if (r > 30) {
            Move_Step();
            strike();
        }
    } else if (name == "HAIRY" || name == "SCARY") {
        // A successful Move_Step refreshes Adjacent, so a foe that steps beside the hero strikes
        // in the same turn.
        if (!Adjacent) Move_Step();
        if (Adjacent && !hero.Dead()) Attack_Hero();
    } else if (name == "KERBEROS" || name == "ABADDON") {
        if (Adjacent) {
            Attack_Hero();
        } else {
            // Ranged_Attack fires only along a shared row or column; otherwise this turn ends with
            // the step.
            Move_Step();
            if (Adjacent)
                Attack_Hero();
            else if (!hero.Dead())
                Ranged_Attack(true);
        }
    } else if (name == "AZAROTH") {
        if (Adjacent && !hero.Dead()) Attack_Hero();
    }
}

std::string Kest_Villain::Choose_Direction(bool bLineOnly) {
    const Kest_Player& hero = *game_.Player;
    const int d_row = std::abs(hero.LX - LX) + 1;
    const int d_col = std::abs(hero.LY - LY) + 1;
    // Integer half of the product of both gaps plus one: two rows and three columns away give 3 ×
    // 4 / 2 = 6, a side neighbour 2 × 1 / 2 = 1, and only the foe's own cell gives 0.
    Distance = static_cast<std::int16_t>(d_row * d_col / 2);
    // Line mode gives the way along a shared row or column toward the hero, and an empty string
    // otherwise; Distance is updated in both modes.
    if (bLineOnly) {
        if (hero.LY == LY && LX < hero.LX) return "SOUTH";
        if (hero.LY == LY && LX > hero.LX) return "NORTH";
        if (hero.LX == LX && LY < hero.LY) return "EAST";
        if (hero.LX == LX && LY > hero.LY) return "WEST";
        return "";
    }
    if (Distance == 0) return "";
    std::string way;
    if (AxisToggle)
        way = hero.LX > LX ? "SOUTH" : "NORTH";
    else
        way = hero.LY > LY ? "EAST" : "WEST";
    // Flipped on every non-empty choice, even when Can_Step then refuses it, so rows and columns
    // are tried in turn.
    AxisToggle = !AxisToggle;
    return way;
}

// Works on copies; only Move_Step moves the foe. Unlike a bolt's list, code 34 can be walked on
// and 19 cannot.
bool Kest_Villain::Can_Step(const std::string& sDirection) const {
    std::int16_t row = LX, column = LY, x = SX, y = SY;
    Step_By(sDirection, row, column, x, y);
    // Foes keep off the view's outer ring and off the hero.
    if (x < 16 || x > 176 || y < 12 || y > 108) return false;
    const Kest_Player& hero = *game_.Player;
    if (x == hero.SX && y == hero.SY) return false;
    switch (game_.Camera->Get_Location(row, column, 0)) {
        case 2:
        case 6:
        case 15:
        case 16:
        case 17:
        case 26:
        case 34:
            return true;
        default:
            return false;
    }
}

// Under goes back to the old cell on screen and board before the step, and the new cell's code is
// saved in Under before the icon covers it, so each cell is left as found.
void Kest_Villain::Move_Step() {
    Facing = Choose_Direction(false);
    // A refused step returns before Adjacent is refreshed, leaving the value TakeATurn set.
    if (!Can_Step(Facing)) return;
    Kest_Camera& cam = *game_.Camera;
    cam.Draw_Icon(SX, SY, Under);
    cam.Set_Location(LX, LY, Under, 0);
    Step_By(Facing, LX, LY, SX, SY);
    Under = cam.Get_Location(LX, LY, 0);
    cam.Draw_Icon(SX, SY, Icon);
    cam.Set_Location(LX, LY, Icon, 0);
    Adjacent = Hero_Adjacent();
    Kest_Player& hero = *game_.Player;
    if (IsDemon && Adjacent && !hero.Dead()) {
        // A lesser demon's touch kills outright.
        hero.Set_Dead(true);
        Kill_Hero();
    }
}

double Kest_Villain::Attack_Strength() {
    // For Next below 1, base is an integer from MinDamage to MaxDamage, and factor runs from 1.1
    // at Distance 0 down to 0.1 from Distance 10 on; e.g. Min 500, Max 800 and Next 0.5 give base
    // 650, kept at Distance 1 and halved to 325 at Distance 6.
    const double base = std::floor((MaxDamage - MinDamage + 1) * game_.P.rnd.Next() + MinDamage);
    const double factor = (110 - 10 * std::min<int>(Distance, 10)) / 100.0;
    return Round_Half_Even(base * factor);
}

void Kest_Villain::Attack_Hero() {
    Kest_Player& hero = *game_.Player;
    Kest_Camera& cam = *game_.Camera;
    // The damage is drawn before the miss roll, so each attack takes two random numbers even when
    // it fails, which keeps later rolls in step.
    const auto damage = static_cast<std::int16_t>(Round_Half_Even(Attack_Strength()));
    const int roll =
        static_cast<int>(std::floor((MissHigh - MissLow + 1) * game_.P.rnd.Next() + MissLow));
    // Only a roll of 2 misses: one chance in 50 for the guardians with MissHigh 50, and one in 10
    // for demons and Vorzakh.
    if (roll == 2) {
        cam.Set_Caption(IsDemon ? "The Demon's attack failed!" : name_proper_ + " attack failed!",
                        true, RGB(255, 255, 85));
        return;
    }
    cam.Draw_Icon(hero.SX, hero.SY, 49);
    cam.Set_Caption(IsDemon ? "The Demon attacks you with powerful magic!"
                            : name_proper_ + " attacks with powerful magic!",
                    true, RGB(255, 85, 85));
    game_.Sound->Bam();
    // Take_Damage runs the death sequence itself; a dead hero is not drawn again.
    hero.Take_Damage(damage);
    cam.Draw_Hero();
}

void Kest_Villain::Ranged_Attack(bool bWindUp) {
    const std::string way = Choose_Direction(true);
    // Without a shared row or column nothing happens, not even the wind-up.
    if (way.empty()) return;
    if (bWindUp) {
        Kest_Camera& cam = *game_.Camera;
        game_.Audio->Play("Rollem", 0);
        for (int pass = 0; pass < 41; ++pass) {
            cam.Draw_Icon(SX, SY, 66);
            Pause(game_.P, 10);
            cam.Draw_Icon(SX, SY, 67);
            Pause(game_.P, 10);
        }
        cam.Draw_Icon(SX, SY, 58);
    }
    Kest_Projectile& bolt = *game_.Camera->Projectile;
    // IconIndex is set before Fire because the picture and the pit trail read it; a foe's bolt is
    // never 0, so it never marks pits.
    bolt.IconIndex = Name() == "VORZAKH" ? 2 : 1;
    bolt.Fire(Name(), way, LX, LY, SX, SY);
}

bool Kest_Villain::Demon_FieldDown() const {
    const int n = DemonNumber(Name());
    return n != 0 && game_.Player->Get_Inventory(Slot::DemonFieldDown(n)) == "*";
}

void Kest_Villain::TakeDamage(std::int16_t iHowMuch) {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    // Vorzakh is beyond harm until he is released: a blow or bolt from outside his walls
    // would otherwise end the quest without its last fight. It stops at him as at a wall.
    if (Name() == "VORZAKH" && hero.Get_Inventory(Slot::VorzReleased) != "*") return;
    cam.Draw_Icon(SX, SY, 49);
    game_.Sound->Bam();
    cam.Draw_Icon(SX, SY, Icon);
    // Any drop below 0 kills: Str 500 struck for 800 shows -300, is then set to 0 and shown again.
    Str = static_cast<std::int16_t>(std::max<int>(Str - iHowMuch, -32768));
    Update_Screen();
    if (Str >= 0) return;
    Str = 0;
    Update_Screen();
    struct Death {
        const char* name;
        const char* message;
        int flag;
        std::int16_t x, y, row, column, code;  // x < 0: a board write only
    };
    static constexpr Death kDeaths[] = {
        {"VORZAKH", "Vorzakh Dies!", Slot::VorzakhDead, -1, -1, 12, 46, 16},
        {"HAIRY", "Hairy Dies!", Slot::HairyDead, 48, 108, 21, 4, 6},
        {"SCARY", "Scary Dies!", Slot::ScaryDead, 144, 108, 21, 10, 6},
        {"KERBEROS", "You have killed Kerberos!", Slot::KerberosDead, 80, 108, 21, 45, 2},
        {"ABADDON", "You have killed Abaddon!", Slot::AbaddonDead, 112, 108, 21, 47, 2},
    };
    const std::string name = Name();
    // Demons and AZAROTH match no row, so their death writes no dead flag and clears no cell here;
    // only the flags below change.
    for (const Death& d : kDeaths) {
        if (name != d.name) continue;
        cam.Set_Caption(d.message, true, 0);
        cam.Draw_Icon(SX, SY, Under);
        cam.Set_Location(LX, LY, Under, 0);
        game_.Sound->KillSound();
        hero.Set_Inventory(d.flag, "*");
        if (d.x >= 0) cam.Appear(d.x, d.y, d.code);
        cam.Set_Location(d.row, d.column, d.code, 0);
        break;
    }
    // Set directly rather than through Set_OnScreen, so a demon's timer is not switched off here.
    activated_ = false;
    on_screen_ = false;
    if (!IsDemon) Show_Panel(false);
}

void Kest_Villain::Protect_Vorzakh() {
    Kest_Player& hero = *game_.Player;
    // The arena is built once: building it again over dead gargoyles would wall the
    // release button away for good.
    if (hero.Get_Inventory(Slot::VorzWallUp) == "*") return;
    Kest_Camera& cam = *game_.Camera;
    Vorz_ForceField(true);
    Pause(game_.P, 500);
    Raise_Walls();
    // Every Appear on screen is paired with a Set_Location on the board; in this arena x is 16 ×
    // (column − 40) and y is 12 × (row − 1), e.g. row 10, column 44 at (64, 108). The flag is set
    // last, once all of it is in place.
    cam.Appear(16, 108, 6);
    cam.Set_Location(10, 41, 6, 0);
    cam.Appear(176, 108, 6);
    cam.Set_Location(10, 51, 6, 0);
    cam.Appear(64, 108, 47);
    cam.Set_Location(10, 44, 47, 0);
    cam.Appear(128, 108, 46);
    cam.Set_Location(10, 48, 46, 0);
    cam.Set_Location(12, 46, 3, 0);
    hero.Set_Inventory(Slot::VorzWallUp, "*");
}

void Kest_Villain::Build_Walls() {
    struct Wall {
        std::int16_t x, y, row, column, code;
    };
    // Six waves closing in from both sides.
    static const std::vector<std::vector<Wall>> kWaves = {
        {{16, 36, 4, 41, 1}, {16, 48, 5, 41, 3}, {176, 36, 4, 51, 1}, {176, 48, 5, 51, 3}},
        {{32, 48, 5, 42, 1}, {32, 60, 6, 42, 3}, {160, 48, 5, 50, 1}, {160, 60, 6, 50, 3}},
        {{48, 60, 6, 43, 1}, {48, 72, 7, 43, 3}, {144, 60, 6, 49, 1}, {144, 72, 7, 49, 3}},
        {{64, 72, 7, 44, 1}, {128, 72, 7, 48, 1}},
        {{80, 72, 7, 45, 1}, {112, 72, 7, 47, 1}},
        {{96, 72, 7, 46, 1}},
    };
    // Rows 4 to 7 fill in from columns 41 and 51 toward column 46, which the last wave closes;
    // each wave goes through Pow_ToIcon with its screen and board positions, then pauses.
    for (const auto& wave : kWaves) {
        for (const Wall& w : wave) game_.Pow_ToIcon(w.x, w.y, w.row, w.column, w.code, 0);
        Pause(game_.P, 25);
    }
}

void Kest_Villain::Vorz_ForceField(bool bUp) {
    struct Field {
        std::int16_t x, y, row, column, code;
    };
    static constexpr Field kField[] = {{64, 36, 4, 44, 76},
                                       {80, 48, 5, 45, 76},
                                       {96, 48, 5, 46, 77},
                                       {112, 48, 5, 47, 78},
                                       {128, 36, 4, 48, 78}};
    game_.Sound->Field_UpDown(bUp);
    Kest_Camera& cam = *game_.Camera;
    for (const Field& f : kField) {
        // Lowering writes 16 at all five cells on screen and board, whatever lay there before the
        // field went up.
        const std::int16_t code = bUp ? f.code : 16;
        cam.Draw_Icon(f.x, f.y, code);
        cam.Set_Location(f.row, f.column, code, 0);
    }
}

void Kest_Villain::Vorz_FillLava() {
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    cam.Set_Caption("Vorzakh's rage destroys the walls!", true, Palette_Color(12));
    cam.Shake_Window(240);
    // Writes 16 over rows 4 to 10 and columns 41 to 51, 77 cells, on the board only; Draw_Window
    // then redraws the view from the hero's window so the screen catches up.
    for (std::int16_t row = 4; row <= 10; ++row)
        for (std::int16_t column = 41; column <= 51; ++column) cam.Set_Location(row, column, 16, 0);
    cam.Draw_Window(hero.WX, hero.WY);
    cam.Draw_Hero();
}

void Kest_Villain::Dump_State(Json& out) const {
    Json& v = out["villain"];
    v["Name"] = Name();
    v["NameProper"] = name_proper_;
    v["Activated"] = activated_;
    v["OnScreen"] = on_screen_;
    v["IsDemon"] = IsDemon;
    v["Str"] = Str;
    v["LX"] = LX;
    v["LY"] = LY;
    v["SX"] = SX;
    v["SY"] = SY;
    v["Under"] = Under;
    v["Icon"] = Icon;
    v["Distance"] = Distance;
    v["AxisToggle"] = AxisToggle;
    v["Adjacent"] = Adjacent;
    v["Facing"] = Facing;
}

}  // namespace vz
