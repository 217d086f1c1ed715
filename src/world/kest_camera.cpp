/*
 * Kest_Camera keeps the board store and draws the game's view from it. Board reads and writes go
 * through Board_Slot, where board 0 means the hero's current level. Draw_Window turns a 13 x 11
 * window of board codes into 64 x 48 cells copied from that level's icon sheet. Sheets are read
 * from disk on first use and dropped again when the view changes level. The same object drives the
 * message labels, the blinking question cell, the reveal and shake effects, and a JSON dump of its
 * state and boards.
 */
#include "world/kest_camera.h"

#include <cstdlib>

#include "characters/kest_texts.h"
#include "combat/kest_projectile.h"
#include "combat/kest_villain.h"
#include "platform/crc32.h"
#include "platform/platform.h"
#include "player/kest_inventory.h"
#include "player/kest_player.h"
#include "player/quest_slots.h"
#include "rules/kest_game.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"

namespace vz {

// The picture controls are looked up once and kept as raw pointers. sheets_[0] stays null, so only
// levels 1 to 5 have a sheet. Icons_Setup must run before any drawing, because icon_xy_ holds only
// zeros until it does. Fill_RevealOrder draws from game_.P.rnd, after the Randomize call made just
// before it.
Kest_Camera::Kest_Camera(Kest_Game& game) : game_(game) {
    Form& frm = game_.P.main;
    view_ = &frm.Pic("picInterface");
    inventory_ = &frm.Pic("picInventory");
    save_buffer_ = &frm.Pic("picSaveBuffer");
    // The sheets are found by name once; drawing copies from them cell by cell.
    for (int n = 1; n <= 5; ++n)
        sheets_[static_cast<std::size_t>(n)] = &frm.Pic("picIcons" + std::to_string(n));

    Questions = std::make_unique<Kest_Questions>(game_);
    game_.Trace("create Camera.Questions");
    Projectile = std::make_unique<Kest_Projectile>(game_);
    game_.Trace("create Camera.Projectile");
    Signs = std::make_unique<Kest_Signs>(game_);
    game_.Trace("create Camera.Signs");
    Traps = std::make_unique<Kest_Traps>(game_);
    game_.Trace("create Camera.Traps");
    icon_positions_.clear();
    game_.Trace("create Camera.IconPositions");
    Randomize(game_.P);
    Fill_RevealOrder();
    Icons_Setup();
}

// The helpers are reset one by one in a fixed order, Projectile first and Questions last, with a
// trace line after each.
Kest_Camera::~Kest_Camera() {
    Projectile.reset();
    game_.Trace("release Camera.Projectile");
    Traps.reset();
    game_.Trace("release Camera.Traps");
    Signs.reset();
    game_.Trace("release Camera.Signs");
    Questions.reset();
    game_.Trace("release Camera.Questions");
    icon_positions_.clear();
    game_.Trace("release Camera.IconPositions");
}

// ----------------------------------------------------------------------------------------
// The board store

std::int16_t Kest_Camera::Board_Slot(std::int16_t board) const {
    // Any nonzero index passes through unchanged, so range checks are left to BoardStore.
    return board == 0 ? game_.Player->Level() : board;
}

std::uint8_t Kest_Camera::Get_Location(std::int16_t row, std::int16_t column,
                                       std::int16_t board) const {
    return boards_.Get(row, column, Board_Slot(board));
}

void Kest_Camera::Set_Location(std::int16_t row, std::int16_t column, std::int32_t code,
                               std::int16_t board) {
    boards_.Set(row, column, Board_Slot(board), code);
}

// A level's sheet is read when it is first drawn from: a player who never leaves level 1
// never holds the other three (a few megabytes at start-up).
void Kest_Camera::Load_Sheet(int n) const {
    // The flag is set before the read. A sheet that fails to load warns once and is not tried
    // again until Release_Sheets or Load clears its flag.
    auto& loaded = sheet_loaded_[static_cast<std::size_t>(n)];
    if (loaded) return;
    loaded = true;
    const std::string file = "icons" + std::to_string(n) + ".bmp";
    const auto bytes = game_.P.files.Read(game_.Folders->Resources() + file);
    std::string error;
    // The loader's error text is added in brackets only when it set one.
    if (!bytes || !sheets_[static_cast<std::size_t>(n)]->surface().LoadBmp(*bytes, &error))
        game_.P.Warn("Resources\\" + file + ": cannot be read" +
                     (error.empty() ? "" : " (" + error + ")"));
}

// A player walks one level at a time: the sheets of the others are read again if he returns.
void Kest_Camera::Release_Sheets(int keep) {
    // Only sheets 1 to 4 are ever released; sheet 5 is never touched here.
    for (int n = 1; n <= 4; ++n) {
        if (n == keep) continue;
        Surface& sheet = sheets_[static_cast<std::size_t>(n)]->surface();
        if (sheet.pixel_bytes() > 0) sheet.Resize(sheet.width(), sheet.height());
        // With the flag cleared, the next Sheet(n) call reads icons<n>.bmp again.
        sheet_loaded_[static_cast<std::size_t>(n)] = false;
    }
}

// Clearing the flags makes every level sheet reload on its next use. Setting window_level_ to 0
// makes the next Draw_Window call Release_Sheets for any nonzero level.
void Kest_Camera::Load() {
    sheet_loaded_ = {};
    window_level_ = 0;
    const std::string& res = game_.Folders->Resources();
    for (int n = 1; n <= 4; ++n) {
        const std::string file = "Cata" + std::to_string(n) + ".brd";
        // Boards 1 to 4 fill store slots 1 to 4. A failed file only warns, and the loop goes on to
        // the next level.
        if (!boards_.ReadBoard(game_.P.files, res + file, n))
            game_.P.Warn("Resources\\" + file + ": missing or shorter than 9152 bytes");
        // The Oracle's floor always names the place, whatever the level file holds there.
        if (n == 1) boards_.Set(66, 20, 1, 80);
    }
}

bool Kest_Camera::Load_Boards(const std::string& folder, const std::string& name) {
    return boards_.LoadState(game_.P.files, folder, name);
}

bool Kest_Camera::Load_Boards(const std::vector<std::uint8_t>& state_bytes) {
    return boards_.ApplyState(state_bytes);
}

bool Kest_Camera::Save_Boards(const std::string& folder, const std::string& name) const {
    return boards_.SaveState(game_.P.files, folder, name);
}

bool Kest_Camera::Replace_Board(const std::string& index_text, const std::string& path) {
    // Only a single character from '0' to '6' is accepted: "3" loads slot 3, while "", "7" or "10"
    // return false without reading the file.
    if (index_text.size() != 1 || index_text[0] < '0' || index_text[0] > '6') return false;
    return boards_.ReadBoard(game_.P.files, path, index_text[0] - '0');
}

// Each of the 12 rows gets its own permutation of 0..15. An index is drawn as 16 × rnd.Next()
// truncated, and any index already taken in the row is drawn again. Row r later orders the 16
// block columns of icon row r in Reveal.
void Kest_Camera::Fill_RevealOrder() {
    for (auto& row : reveal_order_) {
        bool taken[16] = {};
        for (auto& entry : row) {
            int k;
            do {
                k = static_cast<int>(16 * game_.P.rnd.Next());
            } while (taken[k]);
            taken[k] = true;
            entry = static_cast<std::uint8_t>(k);
        }
    }
}

// There are 4 rows of 20 icons, 80 in all, spaced 65 px across and 49 px down. For example, r=1
// and c=2 give icon 23, key "I23", text "130|49" and icon_xy_[22] = (130, 49).
void Kest_Camera::Icons_Setup() {
    icon_positions_.clear();
    for (int r = 0; r <= 3; ++r) {
        for (int c = 0; c <= 19; ++c) {
            const int i = 20 * r + c + 1;
            icon_positions_.emplace_back('I' + std::to_string(i),
                                         std::to_string(65 * c) + "|" + std::to_string(49 * r));
            icon_xy_[static_cast<std::size_t>(i - 1)] = {65 * c, 49 * r};
        }
    }
}

// This is a linear search of the 80 pairs; an unknown key returns an empty string.
std::string Kest_Camera::IconPosition(const std::string& key) const {
    for (const auto& [k, v] : icon_positions_)
        if (k == key) return v;
    return "";
}

// ----------------------------------------------------------------------------------------
// Drawing

const Surface* Kest_Camera::Sheet(int level) const {
    // Levels 1 to 4 are loaded on demand. Sheet 5 is returned as it stands, with no file read
    // here.
    if (level < 1 || level > 5) return nullptr;
    if (level <= 4) Load_Sheet(level);
    return &sheets_[static_cast<std::size_t>(level)]->surface();
}

bool Kest_Camera::Sheet_Position(int icon, int& sx, int& sy) const {
    if (icon < 1 || icon > 80) return false;
    sx = icon_xy_[static_cast<std::size_t>(icon - 1)].first;
    sy = icon_xy_[static_cast<std::size_t>(icon - 1)].second;
    return true;
}

// Copies one 64 x 48 cell from the current level's sheet and refreshes the view after each cell.
void Kest_Camera::Draw_Cell(int x, int y, int icon) {
    int sx = 0, sy = 0;
    const Surface* sheet = Sheet(game_.Player->Level());
    // A code without a picture never stands on our boards; black is the honest blank.
    if (sheet && Sheet_Position(icon, sx, sy))
        view_->surface().CopyFrom(*sheet, sx, sy, kIconWidth, kIconHeight, x, y);
    else
        view_->surface().FillRect(x, y, kIconWidth, kIconHeight, RGB(0, 0, 0));
    view_->Refresh();
}

// Unlike Draw_Cell, the caller picks the sheet, so inventory icons can come from any level.
void Kest_Camera::Draw_CellInv(int x, int y, int icon, int sheet_no) {
    int sx = 0, sy = 0;
    const Surface* sheet = Sheet(sheet_no);
    if (sheet && Sheet_Position(icon, sx, sy))
        inventory_->surface().CopyFrom(*sheet, sx, sy, kIconWidth, kIconHeight, x, y);
    else
        inventory_->surface().FillRect(x, y, kIconWidth, kIconHeight, RGB(0, 0, 0));
    inventory_->Refresh();
}

void Kest_Camera::Draw_Icon(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon) {
    // Positions are in 4-pixel units: iXPos 16 gives x = 64, the left edge of the second view
    // column.
    Draw_Cell(4 * iXPos, 4 * iYPos, iIcon);
}

void Kest_Camera::Draw_IconInv(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon,
                               std::int16_t iIconSource) {
    // An icon source of 0 means the hero's level sheet, just as board 0 means his level's board.
    Draw_CellInv(4 * iXPos, 4 * iYPos, iIcon,
                 iIconSource == 0 ? game_.Player->Level() : iIconSource);
}

void Kest_Camera::Draw_Window(std::int16_t iWindowX, std::int16_t iWindowY) {
    // No animation frame may land in a half-built view.
    Timer& fire = game_.P.main.Tmr("tmrFire");
    const bool fire_was_on = fire.enabled();
    if (fire_was_on) fire.set_enabled(false);
    // Release_Sheets runs before any cell is drawn, so only the new level's sheet is kept. The
    // first Draw_Cell then reads that sheet in.
    if (const std::int16_t level = game_.Player->Level(); level != window_level_) {
        Release_Sheets(level);
        window_level_ = level;
    }
    // View cell (i, j) shows board row iWindowY+j, column iWindowX+i at pixel (64i, 48j). For
    // example, a window at (10, 20) draws cell i=2, j=1 from row 21, column 12 at (128, 48).
    for (int j = 0; j < kViewRows; ++j) {
        for (int i = 0; i < kViewColumns; ++i) {
            const int code = Get_Location(static_cast<std::int16_t>(iWindowY + j),
                                          static_cast<std::int16_t>(iWindowX + i), 0);
            Draw_Cell(kIconWidth * i, kIconHeight * j, code);
            // Events are pumped after every cell and every row while the 143 cells are drawn.
            game_.P.DoEvents();
        }
        game_.P.DoEvents();
    }
    // The hero's window origin is recorded only once the whole view has been drawn.
    game_.Player->WX = iWindowX;
    game_.Player->WY = iWindowY;
    // The timer is switched back on only if it was running on entry.
    if (fire_was_on) fire.set_enabled(true);
}

// This is the same 13 x 11 window as Draw_Window, but read from any board and drawn into
// picSaveBuffer at 32 x 24 per cell. c0 is the first column and r0 the first row.
void Kest_Camera::Draw_Window_Small(std::int16_t c0, std::int16_t r0, std::int16_t board) {
    for (int j = 0; j < kViewRows; ++j) {
        for (int i = 0; i < kViewColumns; ++i) {
            const auto code = Get_Location(static_cast<std::int16_t>(r0 + j),
                                           static_cast<std::int16_t>(c0 + i), board);
            Draw_Small(32 * i, 24 * j, code, board);
            game_.P.DoEvents();
        }
        game_.P.DoEvents();
    }
}

void Kest_Camera::Draw_Small(int x, int y, std::int16_t code, std::int16_t board) {
    Surface& out = save_buffer_->surface();
    int sx = 0, sy = 0;
    // The board index also picks the sheet: slot 5 uses sheet 5, and slot 6 gets nullptr and so
    // draws black. Unlike Draw_Cell, this never refreshes the picture.
    const Surface* sheet = Sheet(Board_Slot(board));
    if (!sheet || !Sheet_Position(code, sx, sy)) {
        out.FillRect(x, y, 32, 24, RGB(0, 0, 0));
        return;
    }
    // Every second pixel of every second row of the icon.
    for (int a = 0; a < 32; ++a)
        for (int d = 0; d < 24; ++d)
            out.SetPixel(x + a, y + d, sheet->GetPixel(sx + 2 * a, sy + 2 * d));
}

void Kest_Camera::Block_Draw(const std::string& control, int x, int y, Rgb color) {
    // A name that is unknown, or that names a control which is not a picture, is ignored silently.
    Control* c = game_.P.main.Find(control);
    if (!c || c->kind() != ControlKind::Picture) return;
    auto& pic = static_cast<PictureBox&>(*c);
    pic.surface().FillRect(x, y, 4, 4, color);
    pic.Refresh();
}

void Kest_Camera::Pixel_Draw(const std::string& control, int x, int y, int palette_index) {
    // The palette index becomes a colour, and Block_Draw fills a 4 x 4 block with it.
    Block_Draw(control, x, y, Palette_Color(palette_index));
}

void Kest_Camera::Reveal(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon,
                         bool random_order) {
    // The cell is rebuilt as 16 x 12 solid 4 x 4 blocks. Each block takes the colour of its icon's
    // top-left pixel, and with no picture every block is black.
    int sx = 0, sy = 0;
    const Surface* sheet = Sheet(game_.Player->Level());
    const bool has_picture = sheet && Sheet_Position(iIcon, sx, sy);
    Surface& view = view_->surface();
    for (int p = 0; p < 16; ++p) {
        for (int r = 0; r < 12; ++r) {
            // In random order, pass p uncovers a different column in each row, taken from
            // reveal_order_[r][p]. Otherwise pass p fills column p in every row, a wipe from the
            // left.
            const int k =
                random_order
                    ? reveal_order_[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)]
                    : p;
            const Rgb color = has_picture ? sheet->GetPixel(sx + 4 * k, sy + 4 * r) : RGB(0, 0, 0);
            view.FillRect(4 * iSX + 4 * k, 4 * iSY + 4 * r, 4, 4, color);
        }
        view_->Refresh();
        // The view is refreshed once per pass, so the effect runs in 16 steps with a pause of 80
        // (random) or 25 (wipe) after each.
        Pause(game_.P, random_order ? 80 : 25);
    }
}

void Kest_Camera::Appear(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon) {
    game_.Audio->Play("Appear", 0);
    Reveal(iSX, iSY, iIcon, true);
}

void Kest_Camera::SlideIn(std::int16_t iSX, std::int16_t iSY, std::int16_t iIcon) {
    game_.Audio->Play("SlideIn1", 0);
    Reveal(iSX, iSY, iIcon, false);
}

// Each step moves the view right and down by 0 to 80 pixels, never left or up. The original
// position is restored after the last step. A count of 0 only starts and stops the rumble.
void Kest_Camera::Shake_Window(std::int16_t iCount) {
    const int left = view_->left();
    const int top = view_->top();
    game_.Audio->Play_Loop("Rumble");
    for (int n = 0; n < iCount; ++n) {
        const int dy = static_cast<int>(81 * game_.P.rnd.Next());
        const int dx = static_cast<int>(81 * game_.P.rnd.Next());
        view_->set_left(left + dx);
        view_->set_top(top + dy);
        Pause(game_.P, 10);
    }
    game_.Audio->Play_Stop();
    view_->set_left(left);
    view_->set_top(top);
}

// ----------------------------------------------------------------------------------------
// Messages

void Kest_Camera::Set_Caption(const std::string& sCaption, bool bCleanUpValue, Rgb lRGB) {
    Label& msg = game_.P.main.Lbl("lblMessage");
    // A colour below 1, such as 0, falls back to kDefaultColor. The cleanup flag stored here is
    // the one ReFresh checks.
    msg.set_fore_color(lRGB < 1 ? kDefaultColor : lRGB);
    msg.set_caption(sCaption);
    CleanUp = bCleanUpValue;
}

void Kest_Camera::Set_SideCaption(const std::string& sCaption, Rgb lRGB) {
    Label& side = game_.P.main.Lbl("lblSideMessage");
    // Only a colour of exactly 0 means the default. This line never changes CleanUp.
    side.set_fore_color(lRGB == 0 ? kDefaultColor : lRGB);
    side.set_caption(sCaption);
}

void Kest_Camera::Set_Question(const std::string& sCaption) {
    game_.P.main.Lbl("lblInterface").set_caption(sCaption);
}

void Kest_Camera::ReFresh() {
    // Both message lines are cleared only when the last Set_Caption asked for cleanup.
    if (!CleanUp) return;
    game_.P.main.Lbl("lblMessage").set_caption("");
    game_.P.main.Lbl("lblSideMessage").set_caption("");
}

void Kest_Camera::Update(bool bInventory) {
    Form& frm = game_.P.main;
    const Kest_Player& hero = *game_.Player;
    frm.Lbl("lblStr").set_caption(std::to_string(hero.Str));
    frm.Lbl("lblMoney").set_caption(std::to_string(hero.Money));
    frm.Lbl("lblVials").set_caption(std::to_string(hero.Vials));
    // Without bInventory, only the three counters are updated.
    if (!bInventory) return;
    static constexpr std::pair<const char*, int> kHeld[] = {{"SHOVEL", Slot::Shovel},
                                                            {"AMETHYST", Slot::Amethyst},
                                                            {"SAPPHIRE", Slot::Sapphire},
                                                            {"DIAMOND", Slot::Diamond},
                                                            {"EMERALD", Slot::Emerald},
                                                            {"RUBY", Slot::Ruby},
                                                            {"KEY_GOLD", Slot::GoldKey},
                                                            {"KEY_RUBY", Slot::RubyKey},
                                                            {"KEY_SAPPHIRE", Slot::SapphireKey},
                                                            {"KEY_EMERALD", Slot::EmeraldKey},
                                                            {"SCROLL", Slot::Scroll},
                                                            {"SKULL", Slot::Skull},
                                                            {"SWORD", Slot::Sword},
                                                            {"RING", Slot::Ring},
                                                            {"BOX", Slot::BoxOfHope},
                                                            {"HAMMER", Slot::HammerOfHope}};
    // Each slot whose inventory text is "*" is drawn into the panel through Take_Item with false.
    // Slots not held are left as they are here.
    for (const auto& [key, slot] : kHeld)
        if (hero.Get_Inventory(slot) == "*") game_.Inventory->Take_Item(key, false);
}

void Kest_Camera::State_Location(std::int16_t row, std::int16_t column,
                                 const std::string& direction) {
    // Every caption below is set with cleanup on. All use the default colour except the vault,
    // which uses palette colour 12.
    const int level = game_.Player->Level();
    const bool north = direction == "NORTH";
    auto say = [this](const char* name, Rgb color = 0) { Set_Caption(name, true, color); };
    // The named places depend on Cell_Number alone; codes not listed show nothing.
    switch (Cell_Number(row, column)) {
        case 1047:
            // Code 1047 names the temple on level 2 and Azaroth's chamber on every other level,
            // with a sound when the hero faces north.
            if (level == 2) {
                say("The Temple of Knowledge");
            } else {
                if (north) game_.Sound->Announce();
                say("The Chamber of Azaroth");
            }
            break;
        case 1086:
            // Code 1086 shows nothing on levels other than 3 and 4. On level 3 it shows nothing
            // while the villain is on screen.
            if (level == 4)
                say("The Secret Chamber of Nostradamus");
            else if (level == 3 && !game_.Villain->OnScreen())
                say("The Chamber of the Demon Vorzakh");
            break;
        case 1112:
            if (north) game_.Sound->Announce();
            say("The Tomb of Lilith");
            break;
        case 1138:
            say("The Temple of Creativity");
            break;
        case 2217:
            say("The Secret Vault of the Demons", Palette_Color(12));
            break;
        case 4518:
            say("The Secret Altar Room");
            break;
        case 4530:
            say("The Temple of Wisdom");
            break;
        case 4570:
            say("The Chamber of Nostradamus");
            break;
        case 6780:
            say("The Great Oracle of Hope");
            break;
        case 8957:
            say("The Temple of Intelligence");
            break;
        case 9036:
            say("The Temple of Enlightenment");
            break;
        default:
            break;
    }
}

// ----------------------------------------------------------------------------------------
// The blinking question cell

void Kest_Camera::Blink_Set(std::int16_t iXPos, std::int16_t iYPos, std::int16_t iIcon) {
    // Base and current start equal, so the first Blink draws the alternate frame. Only icons 4 and
    // 23 set the alternate; any other icon keeps the earlier blink_alt_.
    blink_icon_ = blink_base_ = iIcon;
    if (iIcon == 4) blink_alt_ = 5;
    if (iIcon == 23) blink_alt_ = 6;
    blink_x_ = iXPos;
    blink_y_ = iYPos;
    Form& frm = game_.P.main;
    frm.Fra("fraMessage").set_visible(false);
    frm.Fra("fraQuestion").set_visible(true);
    frm.Tmr("tmrBlink").set_enabled(true);
}

void Kest_Camera::Blink() {
    // Each call switches between the base and alternate frames and redraws that cell.
    blink_icon_ = blink_icon_ == blink_base_ ? blink_alt_ : blink_base_;
    Draw_Icon(blink_x_, blink_y_, blink_icon_);
}

void Kest_Camera::Blink_Clear() {
    // The cell is left showing its base icon. A blink_icon_ of 0 then tells BlinkIcon() callers
    // that no cell is blinking.
    Draw_Icon(blink_x_, blink_y_, blink_base_);
    blink_icon_ = 0;
    Form& frm = game_.P.main;
    frm.Fra("fraMessage").set_visible(true);
    frm.Fra("fraQuestion").set_visible(false);
    frm.Lbl("lblInterface").set_caption("");
    frm.Tmr("tmrBlink").set_enabled(false);
}

// ----------------------------------------------------------------------------------------

void Kest_Camera::Dump_State(Json& out) const {
    // Modes, the blink cell and the animation positions are written under "camera"; the boards are
    // written under "boards", keyed by slot number.
    Json& c = out["camera"];
    c["CleanUp"] = CleanUp;
    c["ButtonMode"] = ButtonMode;
    c["AttackMode"] = AttackMode;
    c["ExamineMode"] = ExamineMode;
    c["ProjectileMode"] = ProjectileMode;
    c["HammerMode"] = HammerMode;
    c["ButtonSequence"] = ButtonSequence;
    c["BlinkIcon"] = blink_icon_;
    c["BlinkBase"] = blink_base_;
    c["BlinkAlt"] = blink_alt_;
    c["BlinkX"] = blink_x_;
    c["BlinkY"] = blink_y_;
    c["FirePosition"] = fire_position_;
    c["LavaPosition"] = lava_position_;
    c["DemonPosition"] = demon_position_;
    c["DemonStep"] = demon_step_;
    c["LeftGargStrength"] = LeftGargStrength;
    c["RightGargStrength"] = RightGargStrength;
    static const char kHex[] = "0123456789ABCDEF";
    // Every slot gets a CRC-32 of its bytes.
    for (int slot = 0; slot < BoardStore::kSlots; ++slot) {
        const std::uint8_t* b = boards_.Slot(slot);
        Json& board = out["boards"][std::to_string(slot)];
        board["crc32"] = Crc32Hex(b, BoardStore::kBoardBytes);
        // The levels in full, so a test can name the cell that differs; scratch slots by
        // their fingerprint only.
        if (slot < 1 || slot > 4) continue;
        std::string hex;
        hex.reserve(2 * BoardStore::kBoardBytes);
        // Two upper-case hex digits are written per byte, high nibble first; for example, 0x5C
        // becomes "5C".
        for (std::size_t i = 0; i < BoardStore::kBoardBytes; ++i) {
            hex += kHex[b[i] >> 4];
            hex += kHex[b[i] & 15];
        }
        board["hex"] = std::move(hex);
    }
}

}  // namespace vz
