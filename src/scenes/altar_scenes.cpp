// The short animations inside the story: the altar blown apart and sinking, the Duke's
// transformation, the five demons, and the Box taken from its chamber and given back.
#include "platform/platform.h"
#include "player/kest_inventory.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/mod_main.h"
#include "sound/kest_sound.h"
#include "sound/wrel_audio.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// The altar's part of the view, kept in picMap while it is blown up.
constexpr int kAltarX = 256, kAltarY = 192, kAltarW = 320, kAltarH = 336;

}  // namespace

// Fires five blasts along row 120, jumping between the outer and inner positions (64, 128, 80,
// 112, 96). Each blast shows icon 16 with a high sound for 25 ms, then becomes icon 6. A 250 ms
// pause follows the last blast.
void Kest_IntroExtro::Altar_Blow() {
    Kest_Camera& cam = *game_.Camera;
    for (const std::int16_t x : {64, 128, 80, 112, 96}) {
        cam.Draw_Icon(x, 120, 16);
        if (!Quiet()) game_.Sound->HighSound();
        Wait(25);
        cam.Draw_Icon(x, 120, 6);
    }
    Wait(250);
}

// Copies the 320 x 336 altar area at (256, 192) of the view into the top-left corner of picMap.
// Whatever is drawn there at the time of the call, such as the figures of page 15, becomes part of
// the piece that Altar_Drop slides.
void Kest_IntroExtro::Altar_ToMap() {
    PictureBox& map = game_.P.main.Pic("picMap");
    map.surface().CopyFrom(game_.P.main.Pic("picInterface").surface(), kAltarX, kAltarY, kAltarW,
                           kAltarH, 0, 0);
    map.Refresh();
}

// The fire timer is off while the altar sinks, and back on afterwards.
void Kest_IntroExtro::Altar_Drop() {
    Form& frm = game_.P.main;
    Timer& fire = frm.Tmr("tmrFire");
    fire.set_enabled(false);
    Altar_Blow();
    PictureBox& view = frm.Pic("picInterface");
    const Surface& saved = frm.Pic("picMap").surface();
    // Each step repaints the kept altar one pixel lower. For example, step 10 draws it with its
    // top at y 202.
    for (int i = 0; i < kSlideSteps; ++i) {
        view.surface().CopyFrom(saved, 0, 0, kAltarW, kAltarH, kAltarX, kAltarY + i);
        view.Refresh();
        Wait(kSlideStepMs);
    }
    Kest_Camera& cam = *game_.Camera;
    static constexpr std::int16_t kGone[7][2] = {{9, 32},  {9, 33},  {9, 34}, {11, 31},
                                                 {11, 32}, {11, 34}, {11, 35}};
    // Seven board cells become icon 6 once the altar is gone.
    for (const auto& cell : kGone) cam.Set_Location(cell[0], cell[1], 6, 1);
    fire.set_enabled(true);
    if (!Quiet()) {
        game_.Sound->LongFall();
        game_.Sound->LowHigh();
    }
}

// Each of the 35 rounds blits sheet slot 12 at pixels (352, 208) and then slot 10 at (352, 216).
// Slot 12 is the background that page 9 captured at blocks (88, 52), which is the same place in
// pixels. From round 21 on, slot 11 is added, so each of the last 15 rounds takes 75 ms instead of
// 50.
void Kest_IntroExtro::Transformation() {
    if (!Quiet()) game_.Audio->Play("TRANSVORZ", 0);
    for (int i = 1; i <= 35; ++i) {
        Blit_Big(352, 208, 12);
        Wait(25);
        Blit_Big(352, 216, 10);
        Wait(25);
        if (i > 20) {
            Blit_Big(352, 216, 11);
            Wait(25);
        }
    }
}

// Slot 7 is drawn opaquely at five block positions, with a sound each time. There are four 150 ms
// gaps, with no wait after the fifth.
void Kest_IntroExtro::Five_Demons() {
    static constexpr int kAt[5][2] = {{12, 16}, {165, 16}, {4, 56}, {172, 56}, {88, 4}};
    for (int n = 0; n < 5; ++n) {
        Draw_Big(kAt[n][0], kAt[n][1], 7, true);
        if (!Quiet()) game_.Sound->HighSound();
        if (n < 4) Wait(150);
    }
}

// Icons 60 and 61 alternate at (96, 84) for 25 rounds of 20 ms each, about half a second. The
// place is left as icon 6, empty.
void Kest_IntroExtro::Box_Theft() {
    Kest_Camera& cam = *game_.Camera;
    if (!Quiet()) game_.Audio->Play("STEALBOX", 0);
    for (int n = 0; n < 25; ++n) {
        cam.Draw_Icon(96, 84, 60);
        Wait(10);
        cam.Draw_Icon(96, 84, 61);
        Wait(10);
    }
    cam.Draw_Icon(96, 84, 6);
}

// The same flicker as Box_Theft, but it ends on icon 25 so the Box is back in place.
void Kest_IntroExtro::Box_Return() {
    Kest_Camera& cam = *game_.Camera;
    if (!Quiet()) game_.Audio->Play("STEALBOX", 0);
    // The Box leaves the panel; the hero's record still says he holds it.
    game_.Inventory->Drop_Item("BOX");
    for (int n = 0; n < 25; ++n) {
        cam.Draw_Icon(96, 84, 60);
        Wait(10);
        cam.Draw_Icon(96, 84, 61);
        Wait(10);
    }
    cam.Draw_Icon(96, 84, 25);
}

}  // namespace vz
