// The large pictures of the cut-scenes: 32 x 32 palette indices, each shown as a 4 x 4 block,
// loaded from "Big\" files, laid out in the hidden sheet picBigIcons for opaque copies, drawn
// over the view, and captured back from it.
#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/kest_folders.h"
#include "shell/mod_main.h"

namespace vz {
namespace {

// Each palette index fills a 4 x 4 square. Draw_Big and Capture_Big take their x and y in blocks
// and multiply by 4. Blit_Big and Draw_BigTo take pixels.
constexpr int kBlock = 4;
constexpr int kPicturePixels = Kest_IntroExtro::kSide * kBlock;  // 128
// Places in the sheet are 129 pixels apart. Slot 10, for example, is at row 1, column 2, which is
// 258|129.
constexpr int kSheetStep = kPicturePixels + 1;                   // one pixel between places

struct BigFile {
    int slot;
    const char* file;
};
// Slots 0, 12 and 14 have no file here. Slot 12 is filled by Capture_Background during the
// introduction.
constexpr BigFile kBigFiles[] = {
    {1, "Big\\Beast.Big"},    {2, "Big\\King.Big"},     {3, "Big\\Queen.Big"},
    {4, "Big\\Vorz.Big"},     {5, "Big\\Demon2.Big"},   {6, "Big\\Azaroth.Big"},
    {7, "Big\\Demon3.Big"},   {8, "Big\\Nostrad.Big"},  {9, "Big\\Adept.Big"},
    {10, "Big\\VorzAT1.Big"}, {11, "Big\\DemnAT1.Big"}, {13, "Big\\ArmsUp2.Big"},
    {15, "Big\\Guard2.Big"}};

// Every entry point that indexes big_ checks the slot with this first.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < Kest_IntroExtro::kSlots;
}

// A slot's key in the sheet's position list, "I0" to "I15". Appended rather than written
// "I" + std::to_string(slot), which GCC 12 at -O3 takes for an overlapping copy.
std::string SlotKey(int slot) {
    std::string key = "I";
    key += std::to_string(slot);
    return key;
}

}  // namespace

// A slot out of range gets a shared value-initialised picture, all zeros, instead of an
// out-of-bounds read.
const Kest_IntroExtro::Picture& Kest_IntroExtro::BigPicture(int slot) const {
    static const Picture kEmpty{};
    return ValidSlot(slot) ? big_[static_cast<std::size_t>(slot)] : kEmpty;
}

// Searches the list Build_BigSheet made. It returns "" before that build or after
// Release_BigPictures, and Blit_Big and Capture_Background take "" to mean "do nothing".
std::string Kest_IntroExtro::BigSheetPosition(const std::string& key) const {
    for (const auto& [k, v] : big_sheet_positions_)
        if (k == key) return v;
    return "";
}

// Only the first kPictureBytes bytes are used, so a longer file is accepted and its extra bytes
// are ignored.
void Kest_IntroExtro::Load_Big(const std::string& file, int slot) {
    if (!ValidSlot(slot)) return;
    Picture& pic = big_[static_cast<std::size_t>(slot)];
    const auto bytes = game_.P.files.Read(game_.Folders->Resources() + file);
    if (bytes && bytes->size() >= kPictureBytes) {
        std::copy_n(bytes->begin(), kPictureBytes, pic.begin());
        return;
    }
    // A picture lost since start-up: the slot shows nothing and the scene goes on.
    pic.fill(0);
    game_.P.Warn("Resources\\" + file + ": missing or shorter than 1024 bytes; drawn empty");
}

void Kest_IntroExtro::Load_BigPictures() {
    for (const auto& f : kBigFiles) Load_Big(f.file, f.slot);
}

// Paints all sixteen slots, including those without a file, in two rows of eight, and records each
// place as "x|y". Slot 15, for example, is at 903|129. The sheet holds the pixels present when it
// is built, so this must follow Load_BigPictures. Later changes to big_ reach the sheet only when
// redrawn, as Capture_Background does.
void Kest_IntroExtro::Build_BigSheet() {
    big_sheet_positions_.clear();
    for (int r = 0; r <= 1; ++r) {
        for (int c = 0; c <= 7; ++c) {
            const int s = 8 * r + c;
            Draw_BigTo("picBigIcons", kSheetStep * c, kSheetStep * r, s);
            big_sheet_positions_.emplace_back(
                SlotKey(s), std::to_string(kSheetStep * c) + "|" + std::to_string(kSheetStep * r));
        }
    }
}

// After this, Blit_Big draws nothing until the sheet is built again, and the sheet itself is
// black.
void Kest_IntroExtro::Release_BigPictures() {
    for (Picture& pic : big_) pic.fill(0);
    big_sheet_positions_.clear();
    PictureBox& sheet = game_.P.main.Pic("picBigIcons");
    sheet.surface().Fill(RGB(0, 0, 0));
}

// An opaque copy: index 0 is painted in its palette colour too, unlike Draw_Big. Nothing happens
// if the control is missing or is not a picture.
void Kest_IntroExtro::Draw_BigTo(const std::string& control, int x, int y, int slot) {
    Control* c = game_.P.main.Find(control);
    if (!c || c->kind() != ControlKind::Picture || !ValidSlot(slot)) return;
    auto& pic = static_cast<PictureBox&>(*c);
    const Picture& big = big_[static_cast<std::size_t>(slot)];
    for (int r = 0; r < kSide; ++r)
        for (int col = 0; col < kSide; ++col)
            pic.surface().FillRect(x + kBlock * col, y + kBlock * r, kBlock, kBlock,
                                   Palette_Color(big[static_cast<std::size_t>(r * kSide + col)]));
    pic.Refresh();
}

// Index 0 is skipped, so the view shows through it.
void Kest_IntroExtro::Draw_Big(int x, int y, int slot, bool bOverwrite) {
    if (!ValidSlot(slot)) return;
    PictureBox& view = game_.P.main.Pic("picInterface");
    Surface& s = view.surface();
    const Picture& big = big_[static_cast<std::size_t>(slot)];
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const std::uint8_t b = big[static_cast<std::size_t>(r * kSide + c)];
            if (b == 0) continue;
            const int px = kBlock * x + kBlock * c, py = kBlock * y + kBlock * r;
            // Behind anything already drawn: only black is painted over.
            if (!bOverwrite && s.GetPixel(px, py) != RGB(0, 0, 0)) continue;
            s.FillRect(px, py, kBlock, kBlock, Palette_Color(b));
        }
    }
    view.Refresh();
}

// Copies the whole 128 x 128 place opaquely, zero blocks included. For example, (352, 216) in
// pixels is (88, 54) in blocks.
void Kest_IntroExtro::Blit_Big(int x, int y, int slot) {
    const std::string at = BigSheetPosition(SlotKey(slot));
    if (at.empty()) return;
    const auto bar = at.find('|');
    const int sx = std::atoi(at.substr(0, bar).c_str());
    const int sy = std::atoi(at.substr(bar + 1).c_str());
    PictureBox& view = game_.P.main.Pic("picInterface");
    view.surface().CopyFrom(game_.P.main.Pic("picBigIcons").surface(), sx, sy, kPicturePixels,
                            kPicturePixels, x, y);
    view.Refresh();
}

// Samples the top-left pixel of each block and turns it back into a palette index.
void Kest_IntroExtro::Capture_Big(int x, int y, int slot) {
    if (!ValidSlot(slot)) return;
    const Surface& s = game_.P.main.Pic("picInterface").surface();
    Picture& big = big_[static_cast<std::size_t>(slot)];
    // A colour outside the palette (or off the view) reads as transparent.
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            big[static_cast<std::size_t>(r * kSide + c)] = static_cast<std::uint8_t>(
                Palette_Index(s.GetPixel(kBlock * x + kBlock * c, kBlock * y + kBlock * r)));
}

// The captured picture also replaces the slot's place in the sheet, so a later Blit_Big puts this
// very area back.
void Kest_IntroExtro::Capture_Background(int x, int y, int slot) {
    if (!ValidSlot(slot)) return;
    Capture_Big(x, y, slot);
    const std::string at = BigSheetPosition(SlotKey(slot));
    if (at.empty()) return;
    const auto bar = at.find('|');
    Draw_BigTo("picBigIcons", std::atoi(at.substr(0, bar).c_str()),
               std::atoi(at.substr(bar + 1).c_str()), slot);
}

}  // namespace vz
