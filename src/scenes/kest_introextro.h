#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/surface.h"
#include "world/board_store.h"

namespace vz {

class Kest_Game;

// The two cut-scenes: the king's story when a new game starts, and the ending when the hero
// brings the Box back to the Oracle. Each page shows a few lines in the message panel over
// the scene board (which takes board slot 1, drawn from "icons6.bmp" in the level-1 sheet),
// with large 32 x 32 pictures, sounds and the altar animations, then waits for a key.
class Kest_IntroExtro {
  public:
    static constexpr int kSlots = 16;
    static constexpr int kSide = 32;  // a large picture is kSide x kSide palette indices
    static constexpr std::size_t kPictureBytes = kSide * kSide;
    using Picture = std::array<std::uint8_t, kPictureBytes>;
    // The altar's slide: one pixel a step, and a short wait after each so the eye can
    // follow it (337 steps, about 2 s).
    static constexpr int kSlideSteps = 337;
    static constexpr int kSlideStepMs = 6;

    explicit Kest_IntroExtro(Kest_Game& game);

    // "DEFAULT" in play, "INTRO" during the introduction, "EXTRO" during the ending.
    const std::string& ClassMode() const { return class_mode_; }

    void Introduction_Start();
    // The next page; after the last one the introduction ends.
    void Introduction_Next();
    // Back to play on the level-1 board as it was when the scene started, the hero at the
    // start place.
    void Introduction_End();
    // The ending: from the Oracle, with the Box.
    void Extroduction_Start();
    void Extroduction_Next();
    // The game is over; only loading a game and quitting are left.
    void Extroduction_End();

    // A page is being drawn: keys must not start another.
    bool Busy() const { return busy_; }
    // Esc while an introduction page runs: the rest of the page goes by without its waits
    // and sounds, and the dispatcher ends the scene once the page is over (End_Asked).
    void Ask_End();
    bool End_Asked() const { return end_asked_; }
    // The dispatcher takes the request when it acts on it.
    void Clear_End();

    std::int16_t IntroStep() const { return intro_step_; }
    std::int16_t EndingStep() const { return ending_step_; }
    const std::string& PageText() const { return page_text_; }

    // --- the altar scenes ---
    void Altar_Blow();
    void Altar_ToMap();
    void Altar_Drop();

    // --- the large pictures (public for the scene tests) ---
    const Picture& BigPicture(int slot) const;
    // "x|y" of a slot's place in picBigIcons, by key "I" + slot.
    std::string BigSheetPosition(const std::string& key) const;
    void Load_Big(const std::string& file, int slot);
    void Load_BigPictures();
    void Build_BigSheet();
    void Draw_BigTo(const std::string& control, int x, int y, int slot);
    void Draw_Big(int x, int y, int slot, bool bOverwrite);
    void Blit_Big(int x, int y, int slot);
    void Capture_Big(int x, int y, int slot);
    void Capture_Background(int x, int y, int slot);
    void Transformation();
    void Five_Demons();
    void Box_Theft();
    void Box_Return();

    void Dump_State(Json& out) const;

  private:
    void Swap_Board(const std::string& file);
    void Opening_Scene();
    void Intro_Page(int p);
    void Ending_Page(int p);
    void Say(const std::string& text);
    void Show_Continue();
    // Waits and sounds of a page; both are skipped once the player asked to leave.
    void Wait(std::int32_t ms);
    bool Quiet() const { return end_asked_; }
    void Refresh_View();
    // The level-1 board, its sheet and the view origin as they were when a scene began, so
    // the scene never costs the hero his level: kept at the start, put back at the end.
    void Keep_Level();
    void Restore_Level();
    void Load_SceneSheet();
    // The pictures live only as long as a scene.
    void Release_BigPictures();
    void Scene_Start();

    Kest_Game& game_;
    std::string class_mode_ = "DEFAULT";
    std::int16_t intro_step_ = 0;
    std::int16_t ending_step_ = 0;
    std::string page_text_;
    bool busy_ = false;
    bool end_asked_ = false;
    std::array<Picture, kSlots> big_{};
    std::vector<std::pair<std::string, std::string>> big_sheet_positions_;
    std::vector<std::uint8_t> kept_board_;
    Surface kept_sheet_;
    std::int16_t kept_wx_ = 0, kept_wy_ = 0, kept_fire_ = 0;
};

}  // namespace vz
