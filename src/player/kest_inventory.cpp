/*
 * Maps item keys to fixed places in the inventory panel and draws or blanks those places through
 * the camera. The constructor copies each table row's place text into the instance, and Draw_Place
 * splits that text into X, Y, tile and sheet every time it draws. Take_Item draws the item's own
 * tile from its own sheet. Drop_Item draws tile 6 with sheet 0 over the same place.
 */
#include "player/kest_inventory.h"

#include "rules/kest_game.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

struct ItemRow {
    const char* key;
    const char* place;  // X;Y;tile;sheet
};

// In panel-place order: four columns and four rows of 18 by 16 view units.
constexpr ItemRow kItems[16] = {
    {"KEY_GOLD", "1;2;62;2"},      {"KEY_RUBY", "19;2;55;1"}, {"KEY_EMERALD", "37;2;57;1"},
    {"KEY_SAPPHIRE", "55;2;56;1"}, {"SHOVEL", "1;18;79;1"},   {"AMETHYST", "19;18;35;1"},
    {"SAPPHIRE", "37;18;36;1"},    {"DIAMOND", "55;18;37;1"}, {"EMERALD", "1;32;38;1"},
    {"RUBY", "19;32;39;1"},        {"SCROLL", "37;32;24;2"},  {"SKULL", "55;32;22;2"},
    {"RING", "1;46;25;1"},         {"SWORD", "19;46;41;1"},   {"BOX", "37;46;64;3"},
    {"HAMMER", "55;46;41;2"}};

}  // namespace

Kest_Inventory::Kest_Inventory(Kest_Game& game) : game_(game) {
    // Only places 0..15 are filled from the table. The seventeenth entry keeps its default value.
    for (int i = 0; i < 16; ++i) places_[static_cast<std::size_t>(i)] = kItems[i].place;
}

int Kest_Inventory::Item_Place(const std::string& sItemKey) {
    // The lookup ignores case and scans the 16 rows in order. For example "ruby" becomes "RUBY"
    // and returns 9.
    const std::string key = UCase(sItemKey);
    for (int i = 0; i < 16; ++i)
        if (key == kItems[i].key) return i;
    return 0;
}

const std::string& Kest_Inventory::Place_Text(int place) const {
    // A place below 0 or above 16 reads place 0, so a bad index never reads outside the 17-entry
    // array.
    return places_[static_cast<std::size_t>(place < 0 || place > 16 ? 0 : place)];
}

void Kest_Inventory::Draw_Place(int place, int tile_override, bool current_sheet) {
    // The place is kept as text and read back on every use.
    const std::vector<int> v = Split_Numbers(Place_Text(place), ';', 4);
    // A positive override replaces the table's tile. With current_sheet the sheet passed on is 0
    // instead of the row's sheet. For example, Drop_Item("BOX") draws tile 6 at 37,46 with sheet
    // 0, where Take_Item("BOX") draws tile 64 from sheet 3.
    const int tile = tile_override > 0 ? tile_override : v[2];
    game_.Camera->Draw_IconInv(static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1]),
                               static_cast<std::int16_t>(tile),
                               static_cast<std::int16_t>(current_sheet ? 0 : v[3]));
}

void Kest_Inventory::Take_Item(const std::string& sItemKey, bool bSound) {
    Draw_Place(Item_Place(sItemKey), 0, false);
    if (bSound) game_.Sound->GKS();
}

void Kest_Inventory::Drop_Item(const std::string& sItemKey) {
    Draw_Place(Item_Place(sItemKey), 6, true);
}

}  // namespace vz
