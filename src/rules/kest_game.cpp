/*
 * Builds and owns the game's objects, reads the map colour table and writes a JSON snapshot of the
 * running state. The constructor makes Audio before Sound, which is built on it, and makes Folders
 * before Recover_Saves and Load_Icons2Map, which both use it. Camera, Player, Oracle, Actor,
 * Villain, Intro and Inventory each receive this object, and each construction and release is
 * logged through Trace when a trace list was given. Load_Icons2Map turns the level's colour file
 * into the "ICM_" + code to colour table, and Dump_State writes the game's and oracle's fields
 * before each owned object adds its own.
 */
#include "rules/kest_game.h"

#include <cstdlib>

#include "characters/kest_character.h"
#include "characters/kest_oracle.h"
#include "characters/kest_texts.h"
#include "combat/kest_projectile.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_inventory.h"
#include "player/kest_player.h"
#include "rules/saves.h"
#include "scenes/kest_introextro.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {

// Each step is logged right after it, so a trace that stops early shows which construction did not
// finish.
Kest_Game::Kest_Game(Platform& platform, FrmMain* main, std::vector<std::string>* trace)
    : P(platform), Main(main), trace_(trace) {
    Last_Loaded.clear();
    torch_sequence_.clear();
    Audio = std::make_unique<Wrel_Audio>(P);
    Trace("create Audio");
    Sound = std::make_unique<Kest_Sound>(*Audio);
    Trace("create Sound");
    Folders = std::make_unique<Kest_Folders>(P.files);
    Trace("create Folders");
    // A non-empty fallback is taken to mean the usual save folder is unusable, and the player is
    // told where saves will go instead.
    if (!Folders->Fallback().empty())
        P.Warn("the program's save folder cannot be written; saves go to " + Folders->Fallback());
    Recover_Saves(P.files, Folders->Saves());
    Camera = std::make_unique<Kest_Camera>(*this);
    Trace("create Camera");
    Player = std::make_unique<Kest_Player>(*this);
    Trace("create Player");
    Oracle = std::make_unique<Kest_Oracle>(*this);
    Trace("create Oracle");
    Actor = std::make_unique<Kest_Character>(*this);
    Trace("create Actor");
    Villain = std::make_unique<Kest_Villain>(*this);
    Trace("create Villain");
    Intro = std::make_unique<Kest_IntroExtro>(*this);
    Trace("create Intro");
    Inventory = std::make_unique<Kest_Inventory>(*this);
    Trace("create Inventory");
    Icons2Map = std::make_unique<std::map<std::string, std::string>>();
    Trace("create Icons2Map");
    // These starting values match the member defaults in the class, so the puzzle strings and the
    // cell under the hero start the same either way.
    flame1_ = flame2_ = "666";
    demon_torch_ = "000";
    old_under_ = 6;
    moving_ = false;
    GameOver = false;
    // Level 1's colours are read now, so the map has a table before any level change; with no file
    // the table stays empty.
    Load_Icons2Map(1);
}

// Each release is logged right after it, so the trace records the exact order below.
Kest_Game::~Kest_Game() {
    Inventory.reset();
    Trace("release Inventory");
    Intro.reset();
    Trace("release Intro");
    Villain.reset();
    Trace("release Villain");
    Actor.reset();
    Trace("release Actor");
    Oracle.reset();
    Trace("release Oracle");
    Icons2Map.reset();
    Trace("release Icons2Map");
    Audio.reset();
    Trace("release Audio");
    Sound.reset();
    Trace("release Sound");
    Camera.reset();
    Trace("release Camera");
    Player.reset();
    Trace("release Player");
    Folders.reset();
    Trace("release Folders");
}

// With no trace list given, this does nothing.
void Kest_Game::Trace(const char* what) const {
    if (trace_) trace_->emplace_back(what);
}

namespace {

// A whole number of at most `max` written in plain decimal, nothing else.
bool ParseNumber(const std::string& text, int max, int& out) {
    // The five-digit cap keeps v at 99999 or below, so it cannot overflow an int; a sign, blank or
    // decimal point fails the digit test.
    if (text.empty() || text.size() > 5) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // With max 255, "255" is accepted and "256" is rejected; leading zeros pass, so "012" reads as
    // 12.
    if (v > max) return false;
    out = v;
    return true;
}

// A text file's lines may end in CR, and fields may be padded with blanks or tabs.
constexpr const char* kBlanks = " \t\r";

}  // namespace

// For level 2 the file is Folders->Application() + "Icon2Map2.txt", joined directly with no
// separator added.
void Kest_Game::Load_Icons2Map(std::int16_t level) {
    // The table is cleared first, so a missing or unreadable file leaves no colours from the
    // previous level.
    Icons2Map->clear();
    const std::string name = "Icon2Map" + std::to_string(level) + ".txt";
    const std::string path = Folders->Application() + name;
    if (!P.files.FileExists(path)) return;
    const auto bytes = P.files.Read(path);
    if (!bytes) {
        P.Warn(name + ": cannot be read");
        return;
    }
    std::string text(bytes->begin(), bytes->end());
    // An editor may have put a byte-order mark in front.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::size_t start = 0;
    int line_no = 0;
    // The test is <= so a last line with no line end is still read; when the text ends in a line
    // end, one empty line follows and is skipped.
    while (start <= text.size()) {
        // Lines end in LF, CR LF or a lone CR.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start), kBlanks);
        ++line_no;
        start = end + 1;
        // A CR LF pair is consumed as a single line end, so line_no counts it once and the LF does
        // not produce an extra empty line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
        if (line.empty()) continue;
        const auto semi = line.find(';');
        int code = 0, colour = 0;
        const std::string where = name + " line " + std::to_string(line_no) + ": ";
        if (semi == std::string::npos) {
            P.Warn(where + "no \";\" between tile code and colour; line skipped");
            continue;
        }
        // Anything after a second ";" is ignored: "12; 4; wall" gives code 12 and colour 4.
        const auto second = line.find(';', semi + 1);
        const std::string code_text = Trim(line.substr(0, semi), kBlanks);
        const std::string colour_text =
            Trim(line.substr(semi + 1,
                             second == std::string::npos ? std::string::npos : second - semi - 1),
                 kBlanks);
        if (!ParseNumber(code_text, 255, code) || !ParseNumber(colour_text, 15, colour)) {
            P.Warn(where + "needs a tile code 0 to 255 and a colour 0 to 15; line skipped");
            continue;
        }
        // emplace never overwrites, so a repeated code keeps its first colour; "012" and "12" both
        // give the key "ICM_12" and count as a repeat.
        if (!Icons2Map->emplace("ICM_" + std::to_string(code), std::to_string(colour)).second)
            P.Warn(where + "tile code " + std::to_string(code) + " given twice; first kept");
    }
}

// The game's and oracle's fields go under "game" and "oracle", then each owned object writes its
// own part into the same document.
void Kest_Game::Dump_State(Json& out) const {
    Json& g = out["game"];
    g["GameOver"] = GameOver;
    g["Last_Loaded"] = Last_Loaded;
    g["OldUnder"] = old_under_;
    g["Moving"] = moving_;
    g["TorchSequence"] = torch_sequence_;
    g["DemonTorch"] = demon_torch_;
    g["Flame1"] = flame1_;
    g["Flame2"] = flame2_;
    g["MapBlinkX"] = map_blink_x_;
    g["MapBlinkY"] = map_blink_y_;
    Json& m = g["Icons2Map"];
    for (const auto& [k, v] : *Icons2Map) m[k] = v;
    Json& o = out["oracle"];
    o["AtOracle"] = Oracle->AtOracle;
    o["CurrentStory"] = Oracle->CurrentStory();
    o["CurrentPage"] = Oracle->CurrentPage();
    o["pages"] = static_cast<int>(Oracle->Story.size());
    Actor->Dump_State(out);
    Villain->Dump_State(out);
    Camera->Projectile->Dump_State(out);
    Intro->Dump_State(out);
    Player->Dump_State(out);
    Camera->Dump_State(out);
}

}  // namespace vz
