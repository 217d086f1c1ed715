#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/json.h"
#include "world/board_store.h"

namespace vz {

class Kest_Game;
class Kest_Questions;
class Kest_Projectile;
class Kest_Traps;
class Kest_Signs;
class PictureBox;
class Surface;
struct Kest_Question;
struct Kest_Trap;

// The boards and the view: the seven board slots, the icon sheets, the board files, the
// drawing of the 13 x 11 view and of the thumbnail, the message lines, the blinking
// question cell and the view's effects.
class Kest_Camera {
  public:
    static constexpr int kViewColumns = 13;
    static constexpr int kViewRows = 11;
    static constexpr int kIconWidth = 64;
    static constexpr int kIconHeight = 48;
    static constexpr Rgb kDefaultColor = RGB(0, 128, 255);

    explicit Kest_Camera(Kest_Game& game);
    ~Kest_Camera();
    Kest_Camera(const Kest_Camera&) = delete;
    Kest_Camera& operator=(const Kest_Camera&) = delete;

    std::unique_ptr<Kest_Questions> Questions;
    std::unique_ptr<Kest_Question> Question;
    std::unique_ptr<Kest_Projectile> Projectile;
    std::unique_ptr<Kest_Traps> Traps;
    std::unique_ptr<Kest_Signs> Signs;

    // --- the board store ---
    // Board index 0 is the hero's level. Outside the store reads 0 and writes nothing.
    std::uint8_t Get_Location(std::int16_t row, std::int16_t column, std::int16_t board) const;
    void Set_Location(std::int16_t row, std::int16_t column, std::int32_t code, std::int16_t board);
    // The icon sheets and the four level files of a new game.
    void Load();
    bool Load_Boards(const std::string& folder, const std::string& name);
    bool Load_Boards(const std::vector<std::uint8_t>& state_bytes);
    bool Save_Boards(const std::string& folder, const std::string& name) const;
    bool Replace_Board(const std::string& index_text, const std::string& path);
    const BoardStore& Boards() const { return boards_; }

    // "x|y" of an icon's top-left pixel in its sheet, by key ("I" + icon) or by position.
    std::string IconPosition(const std::string& key) const;
    const std::vector<std::pair<std::string, std::string>>& IconPositions() const {
        return icon_positions_;
    }
    const std::array<std::array<std::uint8_t, 16>, 12>& RevealOrder() const {
        return reveal_order_;
    }

    // --- the view ---
    void Draw_Window(std::int16_t iWindowX, std::int16_t iWindowY);
    void Draw_Icon(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon);
    void Draw_IconInv(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon,
                      std::int16_t iIconSource);
    void Draw_Window_Small(std::int16_t c0, std::int16_t r0, std::int16_t board);
    void Draw_Small(int x, int y, std::int16_t code, std::int16_t board);
    void Pixel_Draw(const std::string& control, int x, int y, int palette_index);
    void Appear(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon);
    void SlideIn(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon);
    void Shake_Window(std::int16_t iCount);

    // --- messages ---
    void Set_Caption(const std::string& sCaption, bool bCleanUpValue, Rgb lRGB);
    void Set_SideCaption(const std::string& sCaption, Rgb lRGB);
    void Set_Question(const std::string& sCaption);
    void ReFresh();
    void Update(bool bInventory);
    void State_Location(std::int16_t row, std::int16_t column, const std::string& direction);

    // --- the blinking question cell ---
    void Blink_Set(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon);
    void Blink();
    void Blink_Clear();
    std::int16_t BlinkIcon() const { return blink_icon_; }

    // --- stepping onto cells ---
    // Whether the hero may step from (row, column) in `sDirection`; everything the target
    // cell does (pick-ups, messages, puzzles, a level change) has happened on return.
    // The cells a step can end on (the codes CanMove lets the hero walk onto, before what
    // they turn into): anything else under him is a wall or a thing he only bumps into.
    static bool Can_Stand_On(int code);
    bool CanMove(const std::string& sDirection, std::int16_t row, std::int16_t column,
                 std::int16_t iWhatUnder, std::int16_t& iPlayerIcon);
    void Open_Chest(std::int16_t row, std::int16_t column);
    void Take_Vial(std::int16_t row, std::int16_t column);
    void Climb_Ladder(std::int16_t code);
    void Read_Map();

    // --- examining, the button panels and the transport pads ---
    void Examine(std::int16_t code);
    void Find_Buttons(std::int16_t loc);
    void Button_Press(std::int16_t iAscii);
    void TelePort();
    // Sets the hero on the partner of the pad at `loc` (nothing for any other cell).
    void Jump_To(std::int16_t loc);
    void Sword_Gargoyle();
    // The hot block is broken: lava floods Azaroth's chamber and ends him.
    void Fill_Lava();

    // --- animations, driven by tmrFire and tmrDemon ---
    void Animate_Fire();
    void Animate_Lava();
    void Animate_Demon();

    // --- modes and animation state ---
    bool CleanUp = true;
    bool ButtonMode = false;
    bool AttackMode = false;
    bool ExamineMode = false;
    bool ProjectileMode = false;
    bool HammerMode = false;
    std::string ButtonSequence;
    std::int16_t LeftGargStrength = 10000;
    std::int16_t RightGargStrength = 10000;
    std::unique_ptr<Kest_Trap> CurrentTrap;

    void Set_FirePosition(std::int32_t v) { fire_position_ = static_cast<std::int16_t>(v); }
    void Set_LavaPosition(std::int32_t v) { lava_position_ = static_cast<std::int16_t>(v); }
    void Set_DemonPosition(std::int32_t v) { demon_position_ = static_cast<std::int16_t>(v); }
    void Set_FireIcon(int index, std::int16_t icon) { SetFrame(fire_icons_, index, icon); }
    void Set_LavaIcon(int index, std::int16_t icon) { SetFrame(lava_icons_, index, icon); }
    void Set_DemonIcon(int index, std::int16_t icon) { SetFrame(demon_icons_, index, icon); }
    std::int16_t FirePosition() const { return fire_position_; }
    std::int16_t LavaPosition() const { return lava_position_; }
    const std::array<std::int16_t, 4>& FireIcons() const { return fire_icons_; }
    const std::array<std::int16_t, 4>& LavaIcons() const { return lava_icons_; }

    void Dump_State(Json& out) const;
    // The sheet of a level (1 to 5), or nullptr; read from its file on first use.
    const Surface* Sheet(int level) const;

    // Draws the hero at his place in the view, unless he is dead: the death sequence has
    // taken him off the view, and nothing puts him back.
    void Draw_Hero();

  private:
    static void SetFrame(std::array<std::int16_t, 4>& frames, int index, std::int16_t icon) {
        if (index >= 0 && index < 4) frames[static_cast<std::size_t>(index)] = icon;
    }
    void Icons_Setup();
    void Fill_RevealOrder();
    std::int16_t Board_Slot(std::int16_t board) const;
    // The sheet position of icon 1..80; false for an icon without a picture.
    bool Sheet_Position(int icon, int& sx, int& sy) const;
    void Draw_Cell(int x, int y, int icon);
    void Draw_CellInv(int x, int y, int icon, int sheet);
    void Block_Draw(const std::string& control, int x, int y, Rgb color);
    void Reveal(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon, bool random_order);
    void Animate(int code, std::int16_t& position, const std::array<std::int16_t, 4>& icons,
                 bool redraw_hero);
    // Shows an item's message, marks it held, replaces its cell and draws it in the panel.
    void Take(const std::string& message, int flag, int replacement, const char* key,
              std::int16_t row, std::int16_t column, std::int16_t x, std::int16_t y,
              bool draw_hero);
    void Sword_Attack(const std::string& direction, std::int16_t row, std::int16_t column,
                      std::int16_t x, std::int16_t y);
    void Hammer_Attack(const std::string& direction, std::int16_t row, std::int16_t column,
                       std::int16_t x, std::int16_t y);
    void Slide_Wall(std::int16_t loc, bool& opened);
    // A sword or hammer blow at one of the arena's gargoyles: `strength` left, its dead flag.
    enum class Weapon { Sword, Hammer };
    void Hit_Gargoyle(std::int16_t& strength, int flag, Weapon weapon, std::int16_t code,
                      std::int16_t row, std::int16_t column, std::int16_t x, std::int16_t y);
    // A hero's blow at the foe on (row, column); nothing when no awake foe stands there.
    void Strike_Foe(std::int16_t row, std::int16_t column);
    // The button scripts' operations.
    void Hurt_Trap(const char* what);
    void Silent_Change(std::int16_t row, std::int16_t column, std::int16_t code);
    void Toggle_Wall(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column);
    void Move_Hero(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                   std::int16_t icon);
    void Place_Icon(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column,
                    std::int16_t code);
    void Three_Press();
    void Colour_Button(std::int16_t c, std::int16_t iAscii);
    void Turn_Gargoyle(std::int16_t x, std::int16_t y, std::int16_t row, std::int16_t column);
    void Check_Gargoyles(std::int16_t r1, std::int16_t c1, std::int16_t r2, std::int16_t c2,
                         std::int16_t mode);
    void Open_Vault();
    // The pad's flicker: the hero on black floor, then the pad, `from` to `to`.
    void Flicker(int from, int to, int step);

    Kest_Game& game_;
    BoardStore boards_;
    std::array<std::array<std::uint8_t, 16>, 12> reveal_order_{};
    std::vector<std::pair<std::string, std::string>> icon_positions_;
    std::array<std::pair<int, int>, 80> icon_xy_{};  // the same positions, parsed once
    std::int16_t blink_icon_ = 0;
    std::int16_t blink_base_ = 0;
    std::int16_t blink_alt_ = 0;
    std::int16_t blink_x_ = 0;
    std::int16_t blink_y_ = 0;
    std::int16_t fire_position_ = 0;
    std::int16_t lava_position_ = 0;
    std::int16_t demon_position_ = 0;
    std::int16_t demon_step_ = 1;
    std::array<std::int16_t, 4> fire_icons_{27, 37, 38, 0};
    std::array<std::int16_t, 4> lava_icons_{16, 61, 62, 0};
    std::array<std::int16_t, 4> demon_icons_{21, 73, 74, 0};
    PictureBox* view_;
    PictureBox* inventory_;
    PictureBox* save_buffer_;
    std::array<PictureBox*, 6> sheets_{};         // picIcons1..5 at 1..5
    mutable std::array<bool, 5> sheet_loaded_{};  // icons1..4.bmp read, at 1..4
    void Load_Sheet(int n) const;
    // The level the view last showed: leaving it lets the other levels' sheets go.
    std::int16_t window_level_ = 0;
    void Release_Sheets(int keep);
};

}  // namespace vz
