// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The sliding blocks of level 2 and the animated hazards: fire, lava and the demons.
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {

// Animates the map's moving hazards and slides the level 2 block fields. Every animation scans the
// hero's view window, whose top-left map cell is (WY, WX), and redraws each cell holding the
// hazard's code with the current frame icon. Fire and lava step their frames 0, 1, 2 and wrap to
// 0. Demons swing back and forth through their table. Slide_Wall decodes a cell number as 104
// cells per row and shifts a 26-cell column of blocks one row at a time.
void Kest_Camera::Slide_Wall(std::int16_t loc, bool& opened) {
    opened = false;
    // Two fields of blocks on level 2, at the even columns 42 to 50: rows 36-39 slide
    // south, rows 61-64 slide north, whichever way the hero pushes.
    const int row = (loc - 1) / 104 + 1;
    const int column = (loc - 1) % 104 + 1;
    const bool even_column = column >= 42 && column <= 50 && column % 2 == 0;
    const bool upper = even_column && row >= 36 && row <= 39;
    const bool lower = even_column && row >= 61 && row <= 64;
    if (loc < 1 || (!upper && !lower)) return;
    const auto col = static_cast<std::int16_t>(column);
    // k runs from far to near, so each cell is copied one row on before its own source overwrites
    // it. For loc 3786 (row 37, column 42, upper field), rows 62 down to 37 move to 63 down to 38,
    // and row 37 keeps its old value until the caller sets it.
    for (int k = 24; k >= 0; --k) {
        if (upper)
            Set_Location(static_cast<std::int16_t>(row + k + 1), col,
                         Get_Location(static_cast<std::int16_t>(row + k), col, 0), 0);
        else
            Set_Location(static_cast<std::int16_t>(row - k - 1), col,
                         Get_Location(static_cast<std::int16_t>(row - k), col, 0), 0);
    }
    game_.Audio->Play("SlideIn1", 0);
    opened = true;
}

void Kest_Camera::Animate(int code, std::int16_t& position,
                          const std::array<std::int16_t, 4>& icons, bool redraw_hero) {
    // frame is the frame after position, wrapping after 2; for example position 2 gives frame 0.
    // position is then advanced the same way, so frame and position agree after each call.
    const int frame = position + 1 >= 3 ? 0 : position + 1;
    const std::int16_t icon = icons[static_cast<std::size_t>(frame)];
    const Kest_Player& hero = *game_.Player;
    for (int j = 0; j < kViewRows; ++j)
        for (int i = 0; i < kViewColumns; ++i)
            if (Get_Location(static_cast<std::int16_t>(hero.WY + j),
                             static_cast<std::int16_t>(hero.WX + i), 0) == code)
                Draw_Cell(kIconWidth * i, kIconHeight * j, icon);
    position = static_cast<std::int16_t>(position + 1 > 2 ? 0 : position + 1);
    // The cell under the hero was just overdrawn with the hazard icon, so the hero's picture is
    // drawn back on top.
    if (redraw_hero && hero.Under == code) Draw_Hero();  // never a dead hero
}

void Kest_Camera::Animate_Fire() {
    Animate(27, fire_position_, fire_icons_, true);
}
void Kest_Camera::Animate_Lava() {
    Animate(16, lava_position_, lava_icons_, true);
}

void Kest_Camera::Animate_Demon() {
    // With step 1 from 0 the sequence is 1, 2, 1, 0, 1 and so on. Position 2 turns the step to -1
    // and position 0 turns it back to +1.
    demon_position_ = static_cast<std::int16_t>(demon_position_ + demon_step_);
    if (demon_position_ < 0 || demon_position_ > 3) demon_position_ = 0;  // never off the table
    const std::int16_t icon = demon_icons_[static_cast<std::size_t>(demon_position_)];
    if (demon_position_ == 2) demon_step_ = -1;
    if (demon_position_ == 0) demon_step_ = 1;
    const Kest_Player& hero = *game_.Player;
    for (int j = 0; j < kViewRows; ++j)
        for (int i = 0; i < kViewColumns; ++i)
            if (Get_Location(static_cast<std::int16_t>(hero.WY + j),
                             static_cast<std::int16_t>(hero.WX + i), 0) == 21)
                Draw_Cell(kIconWidth * i, kIconHeight * j, icon);
}

}  // namespace vz
