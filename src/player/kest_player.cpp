/*
 * Keeps the hero's state: position, strength, money, vials, level, the five lesser demons' homes
 * and 51 one-byte quest slots. Slot bytes are read and written as one-character strings, and slot
 * 28 also holds a bitmask of found maps. Set_Level couples the level to the main form's fire and
 * demon timers and the camera's fire or lava frames. Save writes a 16-byte position file and then
 * a 59-byte record. Load reads and checks both before it assigns any member.
 */
#include "player/kest_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "rules/saves.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// The display names of slots 0..49, indexed by slot number in the same order as the Slot enum.
const char* const kSlotNames[50] = {"Vorzakh is Dead",
                                    "Kerberos is Dead",
                                    "Abaddon is Dead",
                                    "Box of Hope",
                                    "Ring",
                                    "Scroll",
                                    "Shovel",
                                    "Sword",
                                    "Skull",
                                    "Ruby",
                                    "Sapphire",
                                    "Diamond",
                                    "Amethyst",
                                    "Emerald",
                                    "Hairy is Dead",
                                    "Scary is Dead",
                                    "The Gold Key",
                                    "The Ruby Key",
                                    "The Sapphire Key",
                                    "The Emerald Key",
                                    "A Knowledge Done",
                                    "A Intelligence Done",
                                    "A Enlightenment Done",
                                    "A Creativity Done",
                                    "A Wisdom Done",
                                    "Nostrad Done",
                                    "Ball in Secret Cave",
                                    "Mine Collapsed",
                                    "Map Icons",
                                    "Demon 1 Dead",
                                    "Demon 2 Dead",
                                    "Demon 3 Dead",
                                    "Demon 4 Dead",
                                    "Demon 5 Dead?",
                                    "??",
                                    "Demon 1 FF Down",
                                    "Demon 2 FF Down",
                                    "Demon 3 FF Down",
                                    "Demon 4 FF Down",
                                    "Demon 5 FF Down",
                                    "Liliths Tomb is Open",
                                    "??",
                                    "Azaroths Field Down",
                                    "The Hammer of Hope",
                                    "Azaroth is Dead",
                                    "Vorz Wall Up",
                                    "Vorz Left Garg Dead",
                                    "Vorz Right Garg Dead",
                                    "Vorz Released",
                                    "??????"};

// The starting homes of demons 1..5, in the "row;column;x;y;under" form that Set_Demon_Data
// parses. Reset loads them.
const char* const kDemonHomes[5] = {"45;7;96;0;6", "46;20;96;12;6", "68;98;96;12;26",
                                    "34;98;96;0;6", "46;72;96;12;6"};

// Writes little-endian, low byte first. For example, -2 is 0xFFFE and becomes the bytes 0xFE,
// 0xFF.
void Put16(std::vector<std::uint8_t>& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

std::int16_t Get16(const std::vector<std::uint8_t>& in, std::size_t at) {
    // This reverses Put16, so the two bytes 0xFE, 0xFF read back as -2.
    return static_cast<std::int16_t>(in[at] | (in[at + 1] << 8));
}

std::int16_t Clamp16(std::int32_t v) {
    // Saturates instead of wrapping. For example, 40000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

bool Between(std::int16_t v, int lo, int hi) {
    return v >= lo && v <= hi;
}

}  // namespace

Kest_Player::Kest_Player(Kest_Game& game) : game_(game) {
    Reset();
}

void Kest_Player::Set_Level(std::int16_t v) {
    Form& frm = game_.P.main;
    Timer& fire = frm.Tmr("tmrFire");
    // Both timers are stopped before the range check. A level outside 1..4 is still stored, but it
    // leaves neither timer running and no frames set.
    frm.Tmr("tmrDemon").set_enabled(false);
    fire.set_enabled(false);
    level_ = v;
    Kest_Camera& cam = *game_.Camera;
    // The three frames of each level's fire or lava.
    static constexpr std::int16_t kFrames[5][3] = {
        {0, 0, 0}, {27, 37, 38}, {27, 72, 79}, {16, 61, 62}, {16, 62, 63}};
    if (v < 1 || v > 4) return;
    for (int i = 0; i < 3; ++i) {
        // Levels 1 and 2 use the fire icons and levels 3 and 4 the lava icons. Each level's row of
        // kFrames supplies three frames.
        if (v <= 2)
            cam.Set_FireIcon(i, kFrames[v][i]);
        else
            cam.Set_LavaIcon(i, kFrames[v][i]);
    }
    // The fire of level 1 only burns in the cut-scenes, which drive it themselves.
    if (v == 1) return;
    if (v == 2)
        cam.Set_FirePosition(0);
    else
        cam.Set_LavaPosition(0);
    // Level 2 fire ticks every 100 ms, while lava on levels 3 and 4 ticks every 800 ms.
    fire.set_interval(v == 2 ? 100 : 800);
    fire.set_enabled(true);
}

void Kest_Player::Set_Dead(bool v) {
    dead_ = v;
    if (v) Str = 0;
}

std::string Kest_Player::Demon_Data(int i) const {
    if (i < 1 || i > 5) return "";
    const auto& d = demons_[static_cast<std::size_t>(i - 1)];
    std::string out;
    // Joins the five values with ';', so the first home gives "45;7;96;0;6".
    for (std::size_t k = 0; k < d.size(); ++k) {
        if (k) out += ';';
        out += std::to_string(d[k]);
    }
    return out;
}

void Kest_Player::Set_Demon_Data(int i, const std::string& value) {
    if (i < 1 || i > 5) return;
    auto& d = demons_[static_cast<std::size_t>(i - 1)];
    // The demon's values are zeroed first, so fields the text omits stay 0.
    d = {};
    std::size_t field = 0;
    std::int32_t acc = 0;
    bool negative = false;
    // Ends one field. Fields beyond the fifth are counted but dropped.
    auto flush = [&] {
        if (field < d.size()) d[field] = Clamp16(negative ? -acc : acc);
        ++field;
        acc = 0;
        negative = false;
    };
    for (char c : value) {
        if (c == ';') {
            flush();
        } else if (c == '-') {
            // A '-' anywhere in a field makes the whole field negative. Characters other than
            // digits, '-' and ';' are skipped.
            negative = true;
        } else if (c >= '0' && c <= '9') {
            // Digits saturate at 100000 so the accumulator cannot overflow, and Clamp16 then caps
            // the field at 32767.
            acc = std::min<std::int32_t>(acc * 10 + (c - '0'), 100000);
        }
    }
    flush();
}

std::string Kest_Player::Get_State(int slot) const {
    // Answers only the slot's name, never its value, and only for slots 0..49.
    if (slot < 0 || slot >= 50) return "";
    return kSlotNames[slot];
}

void Kest_Player::Set_Inventory(int slot, const std::string& sValue) {
    // Only the first character of sValue is stored. An empty value or an out-of-range slot changes
    // nothing.
    if (slot < 0 || slot >= kSlots || sValue.empty()) return;
    slots_[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(sValue[0]);
}

std::string Kest_Player::Get_Inventory(int slot) const {
    if (slot < 0 || slot >= kSlots) return "";
    return std::string(1, static_cast<char>(slots_[static_cast<std::size_t>(slot)]));
}

std::string Kest_Player::Get_Inventory_String() const {
    // Covers slots 0..49 and leaves out the 51st byte.
    return std::string(slots_.begin(), slots_.begin() + 50);
}

std::int16_t Kest_Player::Get_MapLevel() const {
    // Gives one bit per level, 1, 2, 4 and 8, which matches the bits kept in the map-icons slot.
    switch (level_) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 8;
        default:
            return 0;
    }
}

std::int16_t Kest_Player::Get_MapCode() const {
    const std::uint8_t c = slots_[Slot::MapIcons];
    // '?' means no map has been found yet. Otherwise the value is the character minus 64, so 'C'
    // (67) gives 3, meaning the maps of levels 1 and 2.
    if (c == '?') return 0;
    return static_cast<std::int16_t>(c - 64);
}

void Kest_Player::Set_MapCode(std::int16_t iValue) {
    std::int16_t mask = Get_MapCode();
    // Adds a single-bit value only when that bit is absent. For example, mask 3 with iValue 4
    // gives 7, which is stored as 'G'.
    if ((mask & iValue) != iValue) mask = static_cast<std::int16_t>(mask + iValue);
    slots_[Slot::MapIcons] = static_cast<std::uint8_t>(64 + mask);
}

void Kest_Player::Drink_Vial() {
    // This cap on MaxStr applies even when the hero has no vial.
    if (MaxStr > 9999) MaxStr = 9999;
    if (Vials <= 0) return;
    --Vials;
    game_.Camera->Set_Caption("You quaff a vial of healing fluid and feel stronger.", true,
                              Palette_Color(10));
    const std::int32_t r = static_cast<std::int32_t>(std::floor(game_.P.rnd.Next() * 201 + 50));
    // For example, with Next() at 0.5, r is floor(150.5) = 150. Then Str 100 and MaxStr 500 give
    // 100 + 150 + 125 = 375, which stays under the cap.
    Str = Clamp16(Round_Half_Even(static_cast<double>(Str) + r + MaxStr * 0.25));
    if (Str > MaxStr) Str = MaxStr;
    game_.Camera->Update(true);
}

void Kest_Player::Take_Damage(std::int16_t iMaxDamage) {
    // Remembers whether the hero was already dead, so Player_Killed runs only on the call that
    // kills.
    const bool was_dead = dead_;
    const std::int32_t damage =
        iMaxDamage + static_cast<std::int32_t>(std::floor(iMaxDamage * game_.P.rnd.Next() + 1));
    Str = Clamp16(static_cast<std::int32_t>(Str) - damage);
    if (Str <= 0) {
        Str = 0;
        Set_Dead(true);
    }
    // The strength label is updated on every hit, including the killing one.
    game_.P.main.Lbl("lblStr").set_caption(std::to_string(Str));
    // One death, one death sequence.
    if (dead_ && !was_dead && game_.Main) game_.Main->Player_Killed();
}

void Kest_Player::Reset() {
    // Every quest slot starts as '?', and the 51st byte is set to 0. The inventory picture is then
    // cleared to its back colour.
    for (int i = 0; i < 50; ++i) slots_[static_cast<std::size_t>(i)] = '?';
    slots_[50] = 0;
    PictureBox& inv = game_.P.main.Pic("picInventory");
    inv.surface().Fill(inv.back_color());
    inv.Refresh();
    for (int i = 1; i <= 5; ++i) Set_Demon_Data(i, kDemonHomes[i - 1]);
    Money = 0;
    Vials = 0;
    dead_ = false;
    MaxStr = 500;
    Str = 500;
}

std::string Kest_Player::File_Name(const std::string& name, const std::string& suffix) {
    return "$GS_" + Save_File_Part(name) + suffix;
}

bool Kest_Player::Save(const std::string& folder, const std::string& name) const {
    std::vector<std::uint8_t> rec;
    // The record is four int16 values (8 bytes) followed by the 51 slot bytes, which makes up the
    // 59 bytes of kRecordBytes.
    for (std::int16_t v : {MaxStr, Str, Money, Vials}) Put16(rec, v);
    rec.insert(rec.end(), slots_.begin(), slots_.end());
    std::vector<std::uint8_t> pos;
    // The position file holds eight int16 values, 16 bytes, in the order of Position::v.
    for (std::int16_t v : {WX, WY, LX, LY, SX, SY, level_, Icon}) Put16(pos, v);
    FileSystem& files = game_.P.files;
    // The record last: a save's sequence counts on it being the last file written.
    return files.Write(folder + File_Name(name, "_pData.SAV"), pos) &&
           files.Write(folder + File_Name(name, "_oPlr.SAV"), rec);
}

bool Kest_Player::Read_Position(const std::string& folder, const std::string& name,
                                Position& pos) const {
    const auto bytes = game_.P.files.Read(folder + File_Name(name, "_pData.SAV"));
    return bytes && Parse_Position(*bytes, pos);
}

bool Kest_Player::Parse_Position(const std::vector<std::uint8_t>& bytes, Position& pos) {
    // A short buffer fails before pos is touched. Bytes beyond the 16th are ignored.
    if (bytes.size() < kPositionBytes) return false;
    for (std::size_t i = 0; i < 8; ++i) pos.v[i] = Get16(bytes, 2 * i);
    const auto& v = pos.v;
    // A position the game can never produce would put the hero outside the board.
    return Between(v[0], 1, 92) && Between(v[1], 1, 78) && Between(v[2], 1, 88) &&
           Between(v[3], 1, 104) && Between(v[4], 0, 192) && Between(v[5], 0, 120) &&
           Between(v[6], 1, 4) && Between(v[7], 0, 255);
}

bool Kest_Player::Load(const std::string& folder, const std::string& name) {
    const auto rec = game_.P.files.Read(folder + File_Name(name, "_oPlr.SAV"));
    const auto position = game_.P.files.Read(folder + File_Name(name, "_pData.SAV"));
    // Both files are read before any member changes. If either file is absent, loading fails with
    // the hero untouched.
    return rec && position && Load(*rec, *position);
}

bool Kest_Player::Load(const std::vector<std::uint8_t>& rec,
                       const std::vector<std::uint8_t>& position) {
    Position pos{};
    // Both buffers are checked before the first assignment, so a false answer leaves every member
    // as it was.
    if (rec.size() < kRecordBytes || !Parse_Position(position, pos)) return false;
    MaxStr = Get16(rec, 0);
    Str = Get16(rec, 2);
    Money = Get16(rec, 4);
    Vials = Get16(rec, 6);
    std::copy_n(rec.begin() + 8, kSlots, slots_.begin());
    WX = pos.v[0];
    WY = pos.v[1];
    LX = pos.v[2];
    LY = pos.v[3];
    SX = pos.v[4];
    SY = pos.v[5];
    // Goes through Set_Level, so loading also restarts the level's fire or lava animation.
    Set_Level(pos.v[6]);
    Icon = pos.v[7];
    // The saved files hold neither Under nor the demon homes, so those keep their current values.
    dead_ = false;
    return true;
}

bool Kest_Player::Load_PlayerSaved_Data(const std::string& folder, const std::string& name,
                                        std::int16_t& iSavedWX, std::int16_t& iSavedWY,
                                        std::int16_t& iLevel) const {
    Position pos{};
    // Reads only the position file, and changes no member of the hero.
    if (!Read_Position(folder, name, pos)) return false;
    iSavedWX = pos.v[0];
    iSavedWY = pos.v[1];
    iLevel = pos.v[6];
    return true;
}

void Kest_Player::Dump_State(Json& out) const {
    Json& p = out["player"];
    p["WX"] = WX;
    p["WY"] = WY;
    p["LX"] = LX;
    p["LY"] = LY;
    p["SX"] = SX;
    p["SY"] = SY;
    p["Level"] = level_;
    p["Icon"] = Icon;
    p["Under"] = Under;
    p["Money"] = Money;
    p["Vials"] = Vials;
    p["Str"] = Str;
    p["MaxStr"] = MaxStr;
    p["Dead"] = dead_;
    // Dumps all 51 slot bytes, including the final one that Get_Inventory_String leaves out.
    p["slots"] = std::string(slots_.begin(), slots_.end());
    for (int i = 1; i <= 5; ++i) p["Demon_Data" + std::to_string(i)] = Demon_Data(i);
}

}  // namespace vz
