// The wand's bolt and the foes' bolts: the flight across the view, and what the cell that
// stops a bolt does about it (foes wounded, the hero hurt, torches lit, a fake wall shown, a
// sign read from afar, the gargoyles of the hammer room turned).
#include "combat/kest_projectile.h"

#include <algorithm>

#include "characters/kest_texts.h"
#include "combat/kest_villain.h"
#include "platform/platform.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// The view in view units: 13 columns of 16, 11 rows of 12.
constexpr int kLastX = 16 * (Kest_Camera::kViewColumns - 1);
constexpr int kLastY = 12 * (Kest_Camera::kViewRows - 1);

// Positions are the top-left corners of cells, so the valid range ends at the last cell's corner,
// not at the view's outer edge.
bool InView(int x, int y) {
    return x >= 0 && x <= kLastX && y >= 0 && y <= kLastY;
}

// An IconIndex outside 0 to 2 still names a picture: 5 gives imgIcoProjectile(2) and -1 gives
// imgIcoProjectile(0).
std::string BoltName(int index) {
    return "imgIcoProjectile(" + std::to_string(std::clamp(index, 0, 2)) + ")";
}

}  // namespace

// Reads layer 0 of the board at nine fixed row and column cells and compares each with the code
// its gargoyle shows when solved; all_of stops at the first mismatch.
bool Kest_Projectile::Gargoyles_Facing() const {
    struct Garg {
        std::int16_t row, column, code;
    };
    static constexpr Garg kSolved[] = {{68, 96, 46}, {69, 94, 47}, {70, 96, 46},
                                       {71, 94, 46}, {72, 96, 46}, {73, 94, 47},
                                       {74, 96, 47}, {75, 94, 47}, {76, 96, 46}};
    const Kest_Camera& cam = *game_.Camera;
    return std::all_of(std::begin(kSolved), std::end(kSolved), [&](const Garg& g) {
        return cam.Get_Location(g.row, g.column, 0) == g.code;
    });
}

// Place_Hero("IN") must come before the first Step_Check so that a foe's bolt fired from beside
// the hero stops at his cell; "OUT" runs on both branches to write back what he stands on.
void Kest_Projectile::Fire(const std::string& sAttackFrom, const std::string& sDirection,
                           std::int16_t iInitLX, std::int16_t iInitLY, std::int16_t iInitSX,
                           std::int16_t iInitSY) {
    Kest_Camera& cam = *game_.Camera;
    SX = iInitSX;
    SY = iInitSY;
    LX = iInitLX;
    LY = iInitLY;
    Trail.clear();
    Place_Hero("IN");
    // When the very first cell is blocked nothing flies, and the Next fields still name that cell,
    // which the else branch compares with the hero's; a foe blocked by anything else gives no
    // message.
    free_ = Step_Check(sDirection, LX, LY);
    if (free_) {
        Show_Bolt(true);
        Fly(sDirection);
        Show_Bolt(false);
        Resolve_Hit();
        cam.ProjectileMode = false;
    } else {
        cam.ProjectileMode = false;
        const Kest_Player& hero = *game_.Player;
        if (sAttackFrom == "PLAYER") {
            cam.Set_Caption("You are too close to attack with your wand!", true, 0);
        } else if (NextLX == hero.LX && NextLY == hero.LY) {
            cam.Set_Caption(game_.Villain->NameProper() + " cannot attack this close to you!", true,
                            0);
        }
    }
    Place_Hero("OUT");
}

void Kest_Projectile::Place_Hero(const std::string& sWhere) {
    // While a bolt flies the hero stands in the board as his own picture, so a bolt can
    // stop at him like at any other cell.
    Kest_Player& hero = *game_.Player;
    Kest_Camera& cam = *game_.Camera;
    if (sWhere == "IN") {
        SavedUnder = hero.Under;
        cam.Set_Location(hero.LX, hero.LY, hero.Icon, 0);
    } else {
        cam.Set_Location(hero.LX, hero.LY, SavedUnder, 0);
    }
}

bool Kest_Projectile::Step_Check(const std::string& sDirection, std::int16_t row,
                                 std::int16_t column) {
    // The step is taken on the Next copies, so only Fly moves the bolt itself; after any call the
    // Next fields, HitCode and HitCell describe the cell just ahead, which Resolve_Hit reads once
    // the flight ends.
    NextSX = SX;
    NextSY = SY;
    NextLX = row;
    NextLY = column;
    Step_By(sDirection, NextLX, NextLY, NextSX, NextSY);
    HitCode = game_.Camera->Get_Location(NextLX, NextLY, 0);
    HitCell = Cell_Number(NextLX, NextLY);
    switch (HitCode) {
        case 2:
        case 6:
        case 15:
        case 16:
        case 17:
        case 19:
        case 26:
            return true;
        case 8:
            // Bolts fly over the great abyss of level 1; elsewhere 8 is a panic button.
            return game_.Player->Level() == 1;
        default:
            return false;
    }
}

void Kest_Projectile::Show_Bolt(bool visible) {
    ImageBox& img = game_.P.main.Img(BoltName(IconIndex));
    if (visible) {
        // The picture lives inside the view and is cut at its edge.
        const int left = 4 * SX, top = 4 * SY;
        const int w =
            std::max(0, std::min(img.picture().width(),
                                 Kest_Camera::kViewColumns * Kest_Camera::kIconWidth - left));
        const int h =
            std::max(0, std::min(img.picture().height(),
                                 Kest_Camera::kViewRows * Kest_Camera::kIconHeight - top));
        img.MovePx(left, top, w, h);
    }
    img.set_visible(visible);
}

// Each frame moves 4 view units, so a 16-wide column takes 4 frames and a 12-high row 3; LX or LY
// changes only when SX or SY lands on a cell's edge, e.g. SY 24 going north passes 20 and 16 and
// moves LX up one at 12.
void Kest_Projectile::Fly(const std::string& sDirection) {
    const bool north = sDirection == "NORTH", south = sDirection == "SOUTH";
    const bool west = sDirection == "WEST", east = sDirection == "EAST";
    auto flying = [&] {
        if (north) return SY >= 1;
        if (south) return SY < 120;
        if (west) return SX >= 1;
        if (east) return SX < 203;
        return false;
    };
    Kest_Camera& cam = *game_.Camera;
    while (flying() && free_) {
        bool boundary = false;
        if (north || south) {
            SY = static_cast<std::int16_t>(SY + (north ? -4 : 4));
            boundary = SY % 12 == 0;
            if (boundary) LX = static_cast<std::int16_t>(LX + (north ? -1 : 1));
        } else {
            SX = static_cast<std::int16_t>(SX + (west ? -4 : 4));
            boundary = SX % 16 == 0;
            if (boundary) LY = static_cast<std::int16_t>(LY + (west ? -1 : 1));
        }
        Show_Bolt(true);
        Pause(game_.P, 3);
        // The hero's bolt marks every pit it crosses.
        if (boundary && IconIndex == 0 && HitCode == 26) {
            // HitCode still holds the code checked last frame, of the cell the bolt has just
            // entered at this edge, so each pit is marked once, as it is entered.
            Trail.push_back("P;" + std::to_string(SX) + ";" + std::to_string(SY) + ";26");
            cam.Draw_Icon(SX, SY, 22);
        }
        // Frames inside a cell check the same cell ahead again, so free_ turns false only when
        // that cell is blocked.
        free_ = Step_Check(sDirection, LX, LY);
    }
}

void Kest_Projectile::Restore_Trail() {
    // Only the hero's bolt records pits, so a foe's bolt returns here with nothing to redraw.
    if (IconIndex != 0) return;
    const Kest_Player& hero = *game_.Player;
    Kest_Camera& cam = *game_.Camera;
    for (const std::string& entry : Trail) {
        Pause(game_.P, 20);
        // substr(2) drops the "P;" tag, leaving SX and SY, which map back to a board cell from the
        // hero's window corner: SY 36 and SX 48 with WY 10 and WX 20 give row 13 and column 23.
        const auto f = Split_Numbers(entry.substr(2), ';', 2);
        const auto x = static_cast<std::int16_t>(f[0]), y = static_cast<std::int16_t>(f[1]);
        // The cell as it is now: what the hit did to it (a pit bridged) stays.
        const auto code = cam.Get_Location(static_cast<std::int16_t>(hero.WY + y / 12),
                                           static_cast<std::int16_t>(hero.WX + x / 16), 0);
        cam.Draw_Icon(x, y, code);
    }
}

// The damage comes from the shooting foe's Attack_Strength, which shrinks as the Distance that foe
// last measured grows, and which draws one random number.
void Kest_Projectile::Hero_Hit() {
    Kest_Player& hero = *game_.Player;
    Kest_Camera& cam = *game_.Camera;
    Kest_Villain& foe = *game_.Villain;
    cam.Draw_Icon(hero.SX, hero.SY, 49);
    cam.Set_Caption(foe.NameProper() + " attacks with powerful magic!", true, RGB(255, 85, 85));
    game_.Sound->Bam();
    // Take_Damage runs the death sequence itself; a dead hero is not drawn again.
    hero.Take_Damage(static_cast<std::int16_t>(Round_Half_Even(foe.Attack_Strength())));
    cam.Draw_Hero();
}

void Kest_Projectile::Foe_Hit() {
    Kest_Villain& foe = *game_.Villain;
    // Only a foe awake and on screen at exactly the struck cell is hurt; a foe-coded cell with no
    // live foe on it takes the bolt for nothing.
    if (!foe.Stands_At(NextLX, NextLY)) return;
    foe.TakeDamage(Wand_Damage(game_.Player->Str, game_.P.rnd));
}

// The tests run in order: the view's edge, then the hero's cell, then the struck code; every path
// ends in Restore_Trail, so pits marked in flight are redrawn whatever was hit.
void Kest_Projectile::Resolve_Hit() {
    Kest_Player& hero = *game_.Player;
    Kest_Camera& cam = *game_.Camera;
    const int level = hero.Level();
    // A bolt stopped at the view's edge strikes nothing beyond it.
    if (!InView(NextSX, NextSY)) {
        Restore_Trail();
        return;
    }
    if (NextLX == hero.LX && NextLY == hero.LY) {
        // The hero is struck on his own cell, whichever picture he shows.
        Hero_Hit();
        Restore_Trail();
        return;
    }
    switch (HitCode) {
        case 10:
        case 11:
            game_.Sort_Torches(HitCell);
            break;
        case 21:
            if (level == 3)
                cam.Set_Caption("Your weapons are useless, fool!", true, Palette_Color(12));
            break;
        case 28:
            if (level == 3 && HitCell == 429)
                cam.Set_Caption("Attack that with something stronger...", true, Palette_Color(13));
            else if (level == 3 && HitCell == 6440)
                game_.Sort_Bookshelves(HitCell);
            break;
        case 34:
            if (NextSX > 0 && NextSX < 206 && NextSY > 0 && NextSY < 130) {
                cam.Draw_Icon(NextSX, NextSY, 49);
                game_.Sound->Bam();
                cam.Set_Caption("That wall is fake!", true, 0);
                // Drawing 34 back after the flash leaves the wall as it was; the board is not
                // written.
                cam.Draw_Icon(NextSX, NextSY, 34);
            }
            break;
        case 41:
            if (level == 3) Foe_Hit();
            break;
        case 46:
        case 47:
            // Code 47 on level 1 matches neither test and does nothing.
            if (HitCode == 46 && level == 1) {
                cam.Draw_Hero();
                if (HitCell == 5355 && cam.Get_Location(53, 46, 0) != 2) cam.Sword_Gargoyle();
            } else if (level == 2 && hero.WX == 92 && hero.WY == 67) {
                game_.Audio->Play("MoveRock", 0);
                const std::int16_t turned = HitCode == 46 ? 47 : 46;
                cam.Draw_Icon(NextSX, NextSY, turned);
                cam.Set_Location(NextLX, NextLY, turned, 0);
                if (Gargoyles_Facing()) {
                    Restore_Trail();
                    game_.Walkway_toHammer();
                }
            }
            break;
        case 58:
        case 70:
            Foe_Hit();
            break;
        case 67:
            cam.Draw_Hero();
            if (const Kest_Question* sign = cam.Signs->Locate(HitCell)) {
                game_.Sound->Announce();
                cam.Set_Caption(sign->Text(), true, 0);
            }
            break;
        case 72:
            cam.Set_Caption("Your weapons are useless against me!", true, Palette_Color(12));
            break;
        default:
            break;
    }
    Restore_Trail();
}

void Kest_Projectile::Dump_State(Json& out) const {
    Json& p = out["projectile"];
    p["IconIndex"] = IconIndex;
}

}  // namespace vz
