#pragma once
#include <array>
#include <string>

namespace vz {

class Kest_Game;

// The inventory panel: where each item key has its place and which icon shows it. Whether
// an item is held is the hero's quest slot; this class only draws.
class Kest_Inventory {
  public:
    explicit Kest_Inventory(Kest_Game& game);

    // Draws the item into its place, with the pick-up sound when asked.
    void Take_Item(const std::string& sItemKey, bool bSound);
    // Blanks the item's place with the black floor of the current level.
    void Drop_Item(const std::string& sItemKey);

    // The panel place of a key (upper-cased first); a key not in the table is place 0.
    static int Item_Place(const std::string& sItemKey);
    // The place's text "X;Y;tile;sheet".
    const std::string& Place_Text(int place) const;

  private:
    void Draw_Place(int place, int tile_override, bool current_sheet);

    Kest_Game& game_;
    std::array<std::string, 17> places_;
};

}  // namespace vz
