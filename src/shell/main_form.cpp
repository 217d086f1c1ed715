/*
 * Builds the main window and the help window control by control, by name, with pixel positions.
 * Design_frmMain lays out the hidden picture sheets, the play view, the map and inventory, the
 * status and foe labels, the panels that share the strip below the view, the save/load dialog, the
 * timers and the hidden image boxes. Design_frmHelp stacks one key and function row per kHelpRows
 * entry. Place and Caption do all the placing, so every control is found later only by the name
 * given here; frm_saveload.cpp looks up names such as "lsbGameSaves" and "fraLoadSaveGame", and a
 * rename must be made there too.
 */
#include "shell/main_form.h"

#include <string>
#include <utility>

namespace vz {

// Design_frmHelp walks exactly 12 rows by a literal count, so adding or removing a row means
// changing that loop as well as this size.
const HelpRow kHelpRows[12] = {
    {"ESC",
     "Use this key to quit the game or back out of the introduction or to cancel a question."},
    {"Arrows",
     "Use your keyboard arrow keys to move the player about the maze(s) and to give the game a "
     "direction to wave your wand. If you are asked for a Direction?... use the arrow keys to "
     "answer."},
    {"W",
     "Use this key to wave your magic wand.  Your wand is capable of revealing deadly areas to "
     "you as its magic passes over them. Its magic can strike an object from afar.  Its magic "
     "can reveal hidden items when striking them. It is not a good weapon in close quarters to "
     "an enemy, or even a wall.  Its strength is always a small portion of your total strength "
     "at the time you use it. Your magic wand is a very powerful and handy tool and you should "
     "use it often."},
    {"E", "Use this key to Examine anything in the game."},
    {"M",
     "If you have encountered a map icon in the game on a certain level and touched it, the M "
     "key will always bring up a map of that level."},
    {"R, B, Y",
     "When asked, \"Which button will you press?\" use R for Red, B for Blue and Y for Yellow."},
    {"V",
     "Use this key to drink a Vial of Healing fluid and recover your strength, but only if you "
     "have a vial to drink."},
    {"F2", "Use this key to RELOAD the last game you saved (if any)."},
    {"F3", "Use this key to SAVE or LOAD a game by name."},
    {"F5",
     "Use this key to quickly SAVE the current game, into a file called called \"QuickSave\" "
     "in your game list."},
    {"F6", "Use this key to reload the \"QuickSave\" game (if one exists)."},
    {"The Oracle",
     "The Oracle is your friend in the game and will help you, if he can.  What you must do is "
     "provide him with keywords to meditate on (words you have seen elsewhere) to get more "
     "information about.  For instance, the introduction to the game mentions the KING, the "
     "BOX, the DEMONs, VORZAKH, AZAROTH... etc. You should also inquire about certain rumors "
     "within the realm. When the Oracle gives you an answer, he may include new keywords for "
     "you to inquire about."},
};

namespace {

// Yellow for the player's status captions; the values beside them are white.
constexpr Rgb kStatusColor = RGB(255, 255, 0);
// Grey for the panels' captions and for the field names inside them.
constexpr Rgb kPanelText = RGB(192, 192, 192);

// Adds a control of type T under `parent` (nullptr puts it on the form itself), moves it to the
// given pixel box and returns it so the caller can go on setting it.
template <class T>
T& Place(Form& frm, const char* name, Control* parent, int l, int t, int w, int h) {
    T& c = frm.Add<T>(name, parent);
    c.MovePx(l, t, w, h);
    return c;
}

// Every text in both windows goes through here: a transparent label, so the black form shows
// behind it. It is returned for chained calls such as set_alignment or set_visible.
Label& Caption(Form& frm, const char* name, Control* parent, int l, int t, int w, int h,
               const char* text, Rgb color, int points, bool bold) {
    Label& l8 = Place<Label>(frm, name, parent, l, t, w, h);
    l8.set_caption(text);
    l8.set_fore_color(color);
    l8.set_transparent(true);
    l8.set_font(points, bold);
    return l8;
}

}  // namespace

// Controls added earlier are made first, and the hidden sheets and buffers come before the view.
void Design_frmMain(Form& frm) {
    frm.set_client_size(kDesignWidth, kDesignHeight);
    frm.set_back_color(RGB(0, 0, 0));

    // Hidden sheets first: the view copies from them.
    for (int i = 1; i <= 5; ++i) {
        // Five icon sheets, "picIcons1" to "picIcons5", each 1300 by 196 and never shown.
        auto& sheet = Place<PictureBox>(frm, ("picIcons" + std::to_string(i)).c_str(), nullptr, 0,
                                        0, 1300, 196);
        sheet.set_visible(false);
    }
    // Two rows of eight 128-pixel pictures, a pixel apart.
    Place<PictureBox>(frm, "picBigIcons", nullptr, 0, 0, 1300, 258).set_visible(false);
    // The same 417 by 265 size as picSavedGame, the dialog's picture of a save.
    Place<PictureBox>(frm, "picSaveBuffer", nullptr, 0, 0, 417, 265).set_visible(false);

    // The play view, 833 by 529 at (24, 24); fraLoadSaveGame takes exactly this rectangle and
    // covers it while open.
    auto& view = Place<PictureBox>(frm, "picInterface", nullptr, 24, 24, 833, 529);
    view.set_border(true);
    // The map lies inside the view's area: it runs from 128 to 553 across and 104 to 465 down,
    // within 24 to 857 and 24 to 553. It starts hidden.
    auto& map = Place<PictureBox>(frm, "picMap", nullptr, 128, 104, 425, 361);
    map.set_visible(false);
    map.set_border(true);
    Place<PictureBox>(frm, "picInventory", nullptr, 880, 296, 289, 257).set_border(true);

    // The player's column: captions at x 888, values at x 952, rows 32 pixels apart from y 96.
    Caption(frm, "Label5", nullptr, 888, 96, 129, 25, "Player", kStatusColor, 12, true);
    Caption(frm, "Label12", nullptr, 888, 128, 57, 25, "STR:", kStatusColor, 12, true);
    Caption(frm, "lblStr", nullptr, 952, 128, 73, 25, "", RGB(255, 255, 255), 12, true);
    Caption(frm, "Label10", nullptr, 888, 160, 57, 25, "Coins:", kStatusColor, 12, true);
    Caption(frm, "lblMoney", nullptr, 952, 160, 73, 25, "0", RGB(255, 255, 255), 12, true);
    Caption(frm, "Label11", nullptr, 888, 192, 57, 25, "Vials:", kStatusColor, 12, true);
    Caption(frm, "lblVials", nullptr, 952, 192, 73, 25, "0", RGB(255, 255, 255), 12, true);
    // The foe's column repeats that layout at x 1032 and 1096, in red.
    Caption(frm, "lblFoeName", nullptr, 1032, 96, 137, 25, "Foe", RGB(255, 85, 85), 12, true);
    Caption(frm, "lblFoeStr", nullptr, 1032, 128, 57, 25, "STR:", RGB(255, 85, 85), 12, true);
    Caption(frm, "lblFoeStrNum", nullptr, 1096, 128, 73, 25, "", RGB(255, 255, 255), 12, true);
    // The foe's panel shows only while a foe is up.
    for (const char* foe : {"lblFoeName", "lblFoeStr", "lblFoeStrNum"})
        frm.Lbl(foe).set_visible(false);
    Caption(frm, "lblSideMessage", nullptr, 896, 224, 257, 57, "", RGB(0, 128, 255), 10, true)
        .set_alignment(Align::Center);

    // The message, Oracle and question panels all sit at (24, 568) with the view's width, one over
    // another. Only fraMessage starts visible; the others are shown in its place.
    auto& fraMessage = Place<Frame>(frm, "fraMessage", nullptr, 24, 568, 833, 153);
    fraMessage.set_caption("Message");
    fraMessage.set_fore_color(kPanelText);
    Caption(frm, "lblMessage", &fraMessage, 16, 24, 801, 129, "", RGB(0, 128, 255), 11, true);

    // The Oracle's panel has no caption set; lblDialog takes its upper part and the subject box
    // the line below.
    auto& fraOracle = Place<Frame>(frm, "fraOracle", nullptr, 24, 568, 833, 153);
    fraOracle.set_visible(false);
    fraOracle.set_fore_color(kPanelText);
    Caption(frm, "lblDialog", &fraOracle, 16, 24, 801, 97, "", RGB(255, 255, 255), 10, false);
    Caption(frm, "lblSubject", &fraOracle, 16, 128, 81, 25, "Subject:", kPanelText, 10, true);
    auto& txtSubject = Place<TextBox>(frm, "txtSubject", &fraOracle, 104, 126, 705, 27);
    txtSubject.set_font(10, false);

    // Eight pixels taller than its neighbours (161 against 153), to make room for the answer box's
    // 29-pixel height at y 128.
    auto& fraQuestion = Place<Frame>(frm, "fraQuestion", nullptr, 24, 568, 833, 161);
    fraQuestion.set_visible(false);
    fraQuestion.set_caption("Question");
    fraQuestion.set_fore_color(kPanelText);
    Caption(frm, "Label8", &fraQuestion, 8, 16, 25, 25, "Q:", kPanelText, 10, true);
    Caption(frm, "Label9", &fraQuestion, 8, 128, 25, 25, "A:", kPanelText, 10, true);
    // lblInterface fills the space beside the "Q:" label; txtAnswer sits beside "A:".
    Caption(frm, "lblInterface", &fraQuestion, 40, 16, 753, 105, "", RGB(255, 255, 255), 10, false);
    Place<TextBox>(frm, "txtAnswer", &fraQuestion, 40, 128, 753, 29).set_font(10, false);

    // It overlaps only the lower part of the same strip, from y 624.
    auto& fraLoadSave = Place<Frame>(frm, "fraLoadSave", nullptr, 24, 624, 833, 97);
    fraLoadSave.set_visible(false);
    fraLoadSave.set_fore_color(kPanelText);
    Caption(frm, "lblMessageLoadSave", &fraLoadSave, 16, 16, 801, 65, "", RGB(255, 255, 255), 11,
            true);

    auto& fraLoadSaveGame = Place<Frame>(frm, "fraLoadSaveGame", nullptr, 24, 24, 833, 529);
    fraLoadSaveGame.set_visible(false);
    fraLoadSaveGame.set_fore_color(kPanelText);
    Caption(frm, "Label4", &fraLoadSaveGame, 64, 40, 257, 21, "Saved Games...", kPanelText, 10,
            true);
    // The list runs from y 64 to 436, just above the row of buttons at y 440.
    auto& list = Place<ListBox>(frm, "lsbGameSaves", &fraLoadSaveGame, 64, 64, 257, 372);
    list.set_font(10, false);
    list.set_back_color(RGB(255, 255, 255));
    auto& picSaved = Place<PictureBox>(frm, "picSavedGame", &fraLoadSaveGame, 328, 64, 417, 265);
    picSaved.set_border(true);
    Caption(frm, "Label18", &fraLoadSaveGame, 328, 336, 105, 25, "Name:", kPanelText, 10, true);
    Caption(frm, "lblFileName", &fraLoadSaveGame, 440, 336, 313, 25, "", RGB(255, 255, 255), 10,
            false);
    Caption(frm, "Label3", &fraLoadSaveGame, 328, 368, 105, 25, "File Date:", kPanelText, 10, true);
    Caption(frm, "lblFileDate", &fraLoadSaveGame, 440, 368, 233, 25, "", RGB(255, 255, 255), 10,
            false);
    Caption(frm, "Label2", &fraLoadSaveGame, 328, 400, 105, 25, "File Name:", kPanelText, 10, true);
    Place<TextBox>(frm, "txtLoadSaveFileName", &fraLoadSaveGame, 440, 400, 313, 23)
        .set_font(10, false);
    Place<Button>(frm, "cmdCancelLoadSave", &fraLoadSaveGame, 64, 440, 129, 25)
        .set_caption("Return to Game");
    Place<Button>(frm, "cmdLoadSaveDelete", &fraLoadSaveGame, 232, 440, 89, 25)
        .set_caption("Delete");
    Place<Button>(frm, "cmdLoad", &fraLoadSaveGame, 328, 440, 89, 25).set_caption("Load");
    Place<Button>(frm, "cmdSave", &fraLoadSaveGame, 664, 440, 89, 25).set_caption("Save");

    auto& cont =
        Caption(frm, "lblContinue", nullptr, 880, 624, 289, 73, "", RGB(255, 255, 255), 14, true);
    cont.set_alignment(Align::Center);
    cont.set_visible(false);
    Caption(frm, "Label1", nullptr, 904, 728, 241, 17, "Keyboard Commands", RGB(255, 255, 255), 9,
            true)
        .set_alignment(Align::Center);

    // All start disabled; the intervals are the designed ones (the fire's changes by level).
    const std::pair<const char*, int> timers[] = {{"tmrBlink", 250},
                                                  {"tmrDemon", 400},
                                                  {"tmrFire", 100},
                                                  {"tmrMapBlink", 50},
                                                  {"tmrPause", 0}};
    // Each timer is added to the form with no parent and given its interval from the table above.
    for (const auto& [name, ms] : timers) frm.Add<Timer>(name).set_interval(ms);

    // A hidden 32 by 32 image box named "imgHandCursor".
    Place<ImageBox>(frm, "imgHandCursor", nullptr, 0, 0, 32, 32).set_visible(false);
    // The bolts fly inside the view, placed in its own pixels.
    for (int i = 0; i < 3; ++i)
        Place<ImageBox>(frm, ("imgIcoProjectile(" + std::to_string(i) + ")").c_str(), &view, 0, 0,
                        32, 32)
            .set_visible(false);
}

// Uses the same client size and black back as the main window.
void Design_frmHelp(Form& frm) {
    frm.set_client_size(kDesignWidth, kDesignHeight);
    frm.set_back_color(RGB(0, 0, 0));
    frm.set_caption("Keyboard Commands");
    const Rgb head = RGB(255, 255, 0);
    const Rgb text = RGB(255, 255, 255);
    Caption(frm, "lblHeadKey", nullptr, 48, 40, 120, 20, "Keyboard Key", head, 10, true);
    Caption(frm, "lblHeadFunction", nullptr, 176, 40, 640, 20, "Game Function", head, 10, true);
    // The first row starts just under the headings, which sit at y 40 and are 20 pixels high.
    int y = 68;
    for (int i = 0; i < 12; ++i) {
        // Holds the function's text, not a length; only its size is used.
        const std::string len = kHelpRows[i].function;
        // About 110 characters fit on a line of the function column.
        const int lines = static_cast<int>(len.size() / 110) + 1;
        // Each line is 15 pixels, plus 8 between rows. For "E" the text has 45 characters, so 45 /
        // 110 = 0, giving 1 line and h = 23. For exactly 110 characters the integer division gives
        // 2 lines.
        const int h = lines * 15 + 8;
        Caption(frm, ("lblKey(" + std::to_string(i) + ")").c_str(), nullptr, 48, y, 120, h,
                kHelpRows[i].key, RGB(0, 255, 255), 9, true);
        Caption(frm, ("lblFunction(" + std::to_string(i) + ")").c_str(), nullptr, 176, y, 640, h,
                kHelpRows[i].function, text, 9, false);
        // Each row starts where the last one ended, so taller texts push every later row down.
        y += h;
    }
    // The button and the two credit lines sit at x 880 and beyond, right of the rows, which end at
    // x 816, so the stacked rows cannot run into them.
    Place<Button>(frm, "cmdClose", nullptr, 940, 680, 160, 30).set_caption("Back to Game");
    Caption(frm, "lblCredits1", nullptr, 880, 560, 280, 20, "A game by the Vorzakh team.", text, 9,
            false)
        .set_alignment(Align::Center);
    Caption(frm, "lblCredits2", nullptr, 880, 584, 280, 20, "Art, sound and levels made in-house.",
            text, 9, false)
        .set_alignment(Align::Center);
}

}  // namespace vz
