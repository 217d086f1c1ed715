// The foes: how each is woken and put to rest.
#include "combat/kest_villain.h"

#include <cctype>

#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// "KERBEROS" -> "Kerberos"; every word's first letter up, the rest down.
std::string ProperCase(const std::string& text) {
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
    if (name.size() == 5 && name.compare(0, 4, "TEST") == 0 && name[4] >= '1' && name[4] <= '5')
        return name[4] - '0';
    return 0;
}

struct Guardian {
    const char* key;
    int dead_flag;  // -1: no condition
    bool materialize;
    std::int16_t icon, under, sx, sy, lx, ly, str, max_damage, min_damage, miss_high;
};

constexpr Guardian kGuardians[] = {
    {"HAIRY", -1, false, 70, 6, 32, 24, 14, 3, 5000, 500, 100, 50},
    {"SCARY", -1, false, 70, 6, 160, 24, 14, 11, 5000, 500, 100, 50},
    {"AZAROTH", 44, false, 72, 6, 96, 36, 4, 7, 5000, 2000, 1500, 50},
    {"KERBEROS", -1, true, 58, 6, 32, 24, 14, 42, 6500, 800, 500, 50},
    {"ABADDON", -1, true, 58, 6, 160, 24, 14, 50, 6500, 800, 500, 50},
};

}  // namespace

Kest_Villain::Kest_Villain(Kest_Game& game) : game_(game) {}

std::string Kest_Villain::Name() const {
    return UCase(name_);
}

void Kest_Villain::Show_Panel(bool visible) {
    Form& frm = game_.P.main;
    for (const char* label : {"lblFoeName", "lblFoeStr", "lblFoeStrNum"})
        frm.Lbl(label).set_visible(visible);
}

void Kest_Villain::Update_Screen() {
    game_.P.main.Lbl("lblFoeStrNum").set_caption(std::to_string(Str));
}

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
        Activated = true;
        name_ = sVillainName;
    } else if (key == "VORZAKH") {
        if (hero.Get_Inventory(0) != "*") {
            game_.Sound->Announce();
            Icon = 41;
            Under = 16;
            SX = 96;
            SY = 24;
            LX = 3;
            LY = 46;
            const bool weakened = hero.Get_Inventory(26) == "*";
            MaxDamage = weakened ? 1500 : 2500;
            Str = weakened ? 10000 : 20000;
            MinDamage = 5;
            Distance = 100;
            MissHigh = 10;
            MissLow = 1;
            // Vorzakh is a named foe: he shows the panel and never kills by touch.
            IsDemon = false;
            // Once his arena stands it is never built again (its gargoyles may be dead).
            if (hero.Get_Inventory(45) != "*") Protect_Vorzakh();
            name_ = sVillainName;
            Activated = true;
        }
    } else {
        for (const Guardian& g : kGuardians) {
            if (key != g.key) continue;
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
            Activated = true;
            name_ = sVillainName;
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
    if (n == 0 || game_.Player->Get_Inventory(28 + n) == "*") return;
    // A living demon goes home.
    Kest_Camera& cam = *game_.Camera;
    Kest_Player& hero = *game_.Player;
    cam.Set_Location(LX, LY, Under, 0);
    const auto home = Split_Numbers(hero.Demon_Data(n), ';', 2);
    cam.Set_Location(static_cast<std::int16_t>(home[0]), static_cast<std::int16_t>(home[1]), 21, 0);
    Load_DemonData(hero.Demon_Data(n));
}

// The fight itself: still to come.
void Kest_Villain::TakeDamage(std::int16_t /*iHowMuch*/) {}
double Kest_Villain::Attack_Strength() {
    return 0;
}
void Kest_Villain::TakeATurn() {}
void Kest_Villain::Vorz_FillLava() {}
void Kest_Villain::Vorz_ForceField(bool /*bUp*/) {}
void Kest_Villain::Protect_Vorzakh() {}

void Kest_Villain::Dump_State(Json& out) const {
    Json& v = out["villain"];
    v["Name"] = Name();
    v["NameProper"] = name_proper_;
    v["Activated"] = Activated;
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
