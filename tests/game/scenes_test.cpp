// The cut-scenes on the scenes fixture (a scene board, the scene sheet and large pictures):
// the introduction page by page and its two ends, keys during a page, the ending, the large
// pictures and the altar's fall.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/crc32.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "scenes/kest_introextro.h"
#include "shell/mod_main.h"
#include "support/game_run.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

constexpr std::int16_t kEnter = 13, kEsc = 27, kRight = 39, kUp = 38, kF2 = 113;

class SceneTest : public ::testing::Test {
  public:
    explicit SceneTest(std::vector<std::string> args = {}) : run(std::move(args), "scenes") {}
    void SetUp() override { run.Start(); }

    Kest_IntroExtro& intro() { return *run.game().Intro; }
    Kest_Camera& cam() { return *run.game().Camera; }
    Kest_Player& hero() { return *run.game().Player; }
    Form& frm() { return run.p().main; }
    void Press(std::int16_t key, int times = 1) {
        for (int i = 0; i < times; ++i) frm().DeliverKey(key, 0, -1);
    }
    // A key that arrives at game time `at`, in the middle of whatever runs then.
    void KeyAt(std::int64_t at, std::int16_t key) {
        Input in;
        in.key_code = key;
        run.host().Push(in, at);
    }
    void Answer(BoxAnswer a) {
        Input in;
        in.kind = Input::Kind::Answer;
        in.answer = a;
        run.host().Push(in);
    }
    std::int64_t Now() { return run.p().clock.now_ms; }
    std::string Message() { return frm().Lbl("lblMessage").caption(); }
    bool Notice() { return frm().Lbl("lblContinue").visible(); }
    std::uint32_t Crc(const Surface& s) {
        return Crc32(s.argb(), static_cast<std::size_t>(s.width()) * s.height() * 4);
    }
    // The parts of the state that play goes on from: boards, hero, view, sheets, modes.
    std::string PlayState() {
        const Json state = DumpState(run.p(), run.frm());
        std::string out;
        for (const char* key :
             {"boards", "player", "camera", "game", "labels", "frames", "form.focus",
              "intro.ClassMode", "intro.Busy", "intro.EndAsked", "intro.BigPictures",
              "pictures.picInterface.crc32", "pictures.picIcons1.crc32", "pictures.picMap.crc32",
              "pictures.picBigIcons.crc32", "pictures.picInventory.crc32", "timers.tmrFire.enabled",
              "timers.tmrPause.enabled", "timers.tmrBlink.enabled"}) {
            const Json* j = state.Find(key);
            out += std::string(key) + "=" + (j ? j->Dump(0) : "missing") + "\n";
        }
        return out;
    }

    test::GameRun run;
};

TEST_F(SceneTest, TheIntroductionTellsItsPagesThenReturnsToTheLevelAsItWas) {
    // The scene's board and sheet stand in for level 1 while the story is told.
    EXPECT_EQ(intro().ClassMode(), "INTRO");
    EXPECT_EQ(Message(),
              "At last! You have returned my child...\r\nWelcome, once again, to the Realm of "
              "Thornmere.\r\nI need your help, as my father did, many years ago.");
    EXPECT_TRUE(Notice());
    EXPECT_EQ(cam().Get_Location(8, 72, 1), 25);
    EXPECT_TRUE(frm().Tmr("tmrFire").enabled());

    const struct {
        int after;  // keys pressed so far
        const char* text;
    } pages[] = {
        {2, "You resuced the Scroll of Axioms from the clutches of Evil and fire."},
        {9, "To our mutual misfortune, he finally found it..."},
        {11, "into a devlish creature now known as Vorzakh."},
        {15,
         "The high priest, the Ruby key and the entire\r\naltar tumbled down into a vast "
         "abyss."},
        {22,
         "...you must defeat Vorzakh and retrieve the\r\nSacred Box of Hope and return it to "
         "me.  Farewell."},
    };
    int pressed = 0;
    for (const auto& page : pages) {
        Press(kEnter, page.after - pressed);
        pressed = page.after;
        EXPECT_EQ(Message(), page.text) << "after " << pressed << " keys";
        EXPECT_EQ(intro().IntroStep(), pressed + 1);
        EXPECT_FALSE(intro().Busy());
        EXPECT_TRUE(Notice());
    }
    // The altar fell on the scene board only.
    EXPECT_EQ(cam().Get_Location(9, 32, 1), 6);
    EXPECT_EQ(intro().ClassMode(), "INTRO");

    Press(kEnter);  // the 23rd key
    EXPECT_EQ(intro().ClassMode(), "DEFAULT");
    EXPECT_FALSE(Notice());
    EXPECT_FALSE(frm().Tmr("tmrFire").enabled());
    EXPECT_EQ(hero().WX, 14);
    EXPECT_EQ(hero().WY, 23);
    // Level 1 as the new game loaded it, the Oracle's floor fix included.
    EXPECT_EQ(cam().Get_Location(9, 32, 1), 3);
    EXPECT_EQ(cam().Get_Location(66, 20, 1), 80);
    EXPECT_EQ(cam().Get_Location(8, 72, 1), 2);
    test::GameRun plain({"/nointro"}, "scenes");
    plain.Start();
    EXPECT_EQ(Crc(frm().Pic("picIcons1").surface()),
              Crc(plain.p().main.Pic("picIcons1").surface()));
    EXPECT_EQ(Crc(frm().Pic("picInterface").surface()),
              Crc(plain.p().main.Pic("picInterface").surface()));
}

TEST_F(SceneTest, KeysDuringAPageAreSwallowedAndEscEndsTheStoryWhenThePageIsOver) {
    Press(kEnter, 14);
    const std::int64_t t0 = Now();
    // Page 15 waits 2.5 s with the priest at the altar: three keys come in that wait.
    KeyAt(t0 + 100, kRight);
    KeyAt(t0 + 200, kEnter);
    KeyAt(t0 + 300, kEsc);
    Press(kEnter);
    EXPECT_TRUE(run.host().empty());
    EXPECT_EQ(intro().ClassMode(), "DEFAULT");
    EXPECT_EQ(intro().IntroStep(), 16);  // neither swallowed key turned a page
    EXPECT_EQ(hero().LY, 20);            // nor moved the hero
    // After the Esc nothing waited any more: no shake, no slide, no falling sound.
    EXPECT_LT(Now() - t0, 1000);
    EXPECT_FALSE(frm().Tmr("tmrPause").enabled());
    EXPECT_FALSE(run.p().skip_waits);
    EXPECT_EQ(cam().Get_Location(9, 32, 1), 3);
    EXPECT_EQ(cam().Get_Location(66, 20, 1), 80);
    // Play works again: a pause waits, a step moves.
    const std::int64_t t1 = Now();
    Pause(run.p(), 300);
    EXPECT_GE(Now() - t1, 300);
    Press(kRight);
    EXPECT_EQ(hero().LY, 21);
}

// The last page, an Esc between pages and an Esc inside a page all leave play the same.
TEST(SceneEnds, EveryWayOutOfTheIntroductionLeavesTheSameState) {
    auto play_state = [](const std::function<void(SceneTest&)>& leave) {
        struct Run : SceneTest {
            void TestBody() override {}
        } t;
        t.SetUp();
        leave(t);
        EXPECT_EQ(t.intro().ClassMode(), "DEFAULT");
        return t.PlayState();
    };
    const std::string natural = play_state([](SceneTest& t) { t.Press(kEnter, 23); });
    const std::string at_rest = play_state([](SceneTest& t) {
        t.Press(kEnter, 3);
        t.Press(kEsc);
    });
    const std::string mid_page = play_state([](SceneTest& t) {
        t.Press(kEnter, 10);
        t.KeyAt(t.Now() + 400, kEsc);  // during the transformation
        t.Press(kEnter);
    });
    EXPECT_EQ(at_rest, natural);
    EXPECT_EQ(mid_page, natural);
}

TEST_F(SceneTest, ABoxAnsweredInTheStoryBringsTheNoticeBack) {
    Press(kF2);  // no game saved yet: a notice box, and the story goes on
    ASSERT_EQ(run.p().loop.box_log().size(), 1u);
    EXPECT_EQ(run.p().loop.box_log()[0].text, "There are no saved games to load.");
    EXPECT_EQ(intro().ClassMode(), "INTRO");
    EXPECT_EQ(intro().IntroStep(), 1);
    EXPECT_TRUE(Notice());
}

TEST_F(SceneTest, TheLargePictureSheetHoldsEverySlotWhole) {
    const Surface& view = frm().Pic("picInterface").surface();
    for (int slot = 0; slot < Kest_IntroExtro::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        intro().Blit_Big(0, 0, slot);
        const auto& pic = intro().BigPicture(slot);
        // The bottom row of blocks too, which a 196-pixel sheet cut off in its second row.
        for (int r : {0, 31})
            for (int c : {0, 17, 31})
                EXPECT_EQ(view.GetPixel(4 * c + 1, 4 * r + 3),
                          Palette_Color(pic[static_cast<std::size_t>(32 * r + c)]));
    }
    EXPECT_EQ(intro().BigSheetPosition("I13"), "645|129");
}

TEST_F(SceneTest, DrawingOverKeepsWhatIsThereAndCaptureReadsPaletteColoursOnly) {
    Surface& view = frm().Pic("picInterface").surface();
    view.Fill(RGB(0, 0, 0));
    view.FillRect(0, 0, 64, 64, RGB(1, 2, 3));  // not a palette colour
    view.FillRect(64, 0, 64, 64, Palette_Color(12));
    intro().Draw_Big(0, 0, 9, false);  // the Adept's picture is opaque all over
    const auto& adept = intro().BigPicture(9);
    EXPECT_EQ(view.GetPixel(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(view.GetPixel(70, 5), Palette_Color(12));
    EXPECT_EQ(view.GetPixel(5, 70), Palette_Color(adept[32 * 17 + 1]));
    // Over: the transparent squares of the King's checker leave the view alone.
    view.Fill(Palette_Color(3));
    intro().Draw_Big(0, 0, 2, true);
    const auto& king = intro().BigPicture(2);
    ASSERT_EQ(king[32 * 1 + 5], 0);
    EXPECT_EQ(view.GetPixel(4 * 5, 4 * 1), Palette_Color(3));
    EXPECT_EQ(view.GetPixel(4 * 1, 4 * 1), Palette_Color(king[32 * 1 + 1]));

    // Capture: palette colours by index, anything else (and black) as transparent.
    view.Fill(RGB(0, 0, 0));
    view.FillRect(8, 0, 4, 4, Palette_Color(14));
    view.FillRect(12, 0, 4, 4, RGB(250, 1, 1));
    view.FillRect(16, 0, 4, 4, Palette_Color(15));
    intro().Capture_Background(0, 0, 12);
    const auto& got = intro().BigPicture(12);
    EXPECT_EQ(got[2], 14);
    EXPECT_EQ(got[3], 0);
    EXPECT_EQ(got[4], 15);
    // Blit puts the captured square back where the sheet holds it.
    view.Fill(Palette_Color(1));
    intro().Blit_Big(0, 0, 12);
    EXPECT_EQ(view.GetPixel(9, 1), Palette_Color(14));
    EXPECT_EQ(view.GetPixel(13, 1), RGB(0, 0, 0));
}

TEST_F(SceneTest, APictureLostDuringTheRunIsDrawnEmptyAndTheSceneGoesOn) {
    EXPECT_NE(intro().BigPicture(2)[0], 0);
    run.p().warnings.clear();
    std::filesystem::remove(run.folder() + "/Resources/Big/King.Big");
    run.dir().WriteFile("game/Resources/Big/Queen.Big", "short");
    intro().Load_BigPictures();
    for (int slot : {2, 3})
        for (auto b : intro().BigPicture(slot)) ASSERT_EQ(b, 0) << slot;
    EXPECT_NE(intro().BigPicture(1)[0], 0);
    ASSERT_EQ(run.p().warnings.size(), 2u);
    EXPECT_EQ(run.p().warnings[0],
              "Resources\\Big\\King.Big: missing or shorter than 1024 bytes; drawn empty");
    Press(kEnter, 23);
    EXPECT_EQ(intro().ClassMode(), "DEFAULT");
}

TEST_F(SceneTest, TheAltarSlidesAtAVisiblePaceAndFallsWithItsSound) {
    Press(kEnter, 14);
    cam().Draw_Window(27, 1);
    intro().Altar_ToMap();
    const std::size_t sounds = run.p().sound.log().size();
    const std::int64_t t0 = Now();
    intro().Altar_Drop();
    const std::int64_t blow = 5 * (98 + 25) + 250;
    EXPECT_EQ(Now() - t0,
              blow + Kest_IntroExtro::kSlideSteps * Kest_IntroExtro::kSlideStepMs + 6000);
    for (const auto& [r, c] :
         {std::pair{9, 32}, {9, 33}, {9, 34}, {11, 31}, {11, 32}, {11, 34}, {11, 35}})
        EXPECT_EQ(cam().Get_Location(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c), 1),
                  6);
    EXPECT_EQ(cam().Get_Location(11, 33, 1), 3);  // the middle of the base stays
    const auto& log = run.p().sound.log();
    ASSERT_EQ(log.size(), sounds + 7);  // five blasts, the fall, the last note
    EXPECT_NE(log[sounds + 5].file.find("LongFall.wav"), std::string::npos);
    EXPECT_TRUE(frm().Tmr("tmrFire").enabled());
}

class EndingTest : public SceneTest {
  protected:
    EndingTest() : SceneTest({"/nointro"}) {}
    // Up to the Oracle with the Box: the ending starts.
    void Begin() {
        run.frm().Warp(1, 59, 20);
        hero().Set_Inventory(3, "*");
        hero().Str = 7;
        hero().MaxStr = 900;
        cam().Set_Location(40, 40, 51, 1);  // something done on level 1 before
        Press(kUp);
        ASSERT_EQ(intro().ClassMode(), "EXTRO");
    }
};

TEST_F(EndingTest, TheKingRewardsTheHeroAndTheGameEndsOnFareTheeWell) {
    const std::uint32_t level_sheet = Crc(frm().Pic("picIcons1").surface());
    Begin();
    EXPECT_EQ(Message(), "Amazing my friend! You did it!");
    EXPECT_EQ(cam().Get_Location(7, 33, 1), 6);
    EXPECT_EQ(cam().Get_Location(8, 72, 1), 6);
    Press(kEnter, 2);
    EXPECT_EQ(hero().Str, 900);
    EXPECT_EQ(frm().Lbl("lblStr").caption(), "900");
    Press(kEnter);
    EXPECT_EQ(hero().Money, 9999);
    Press(kEnter, 4);  // page 7: the Box goes back on its pedestal
    Surface cell;
    cell.Resize(64, 48);
    cell.CopyFrom(frm().Pic("picInterface").surface(), 384, 336, 64, 48, 0, 0);
    Surface box;
    box.Resize(64, 48);
    box.CopyFrom(frm().Pic("picIcons1").surface(), 65 * 4, 49, 64, 48, 0, 0);
    EXPECT_EQ(Crc(cell), Crc(box));
    EXPECT_EQ(hero().Get_Inventory(3), "*");
    Press(kEnter, 3);
    EXPECT_EQ(intro().ClassMode(), "EXTRO");
    Press(kEnter);  // the 11th page
    EXPECT_EQ(Message(), "Fare thee well.");
    EXPECT_EQ(intro().ClassMode(), "DEFAULT");
    EXPECT_TRUE(run.game().GameOver);
    EXPECT_FALSE(Notice());
    EXPECT_EQ(frm().Lbl("lblSideMessage").caption(), "Press F3 to load a game\r\nor Esc to quit.");
    // Level 1 underneath is the hero's own again.
    EXPECT_EQ(cam().Get_Location(40, 40, 1), 51);
    EXPECT_EQ(cam().Get_Location(8, 72, 1), 2);
    EXPECT_EQ(Crc(frm().Pic("picIcons1").surface()), level_sheet);
    EXPECT_EQ(hero().WX, 14);
    EXPECT_EQ(hero().WY, 56);
    // Only loading and quitting are left.
    const std::uint32_t view = Crc(frm().Pic("picInterface").surface());
    Press(kRight);
    EXPECT_EQ(Crc(frm().Pic("picInterface").surface()), view);
    EXPECT_EQ(frm().Lbl("lblSideMessage").caption(), "Press F3 to load a game\r\nor Esc to quit.");
    Answer(BoxAnswer::Yes);
    Press(kEsc);
    EXPECT_EQ(run.p().loop.box_log().back().title, "Confirm Quit");
    EXPECT_TRUE(run.p().loop.quitting());
}

// One run of the ending's eighth page (the Box's flicker), with an Esc 50 ms into it answered
// as given, or with no Esc at all.
struct FlickerPage {
    std::int64_t took = 0;
    std::vector<std::string> sounds;  // what the page played, with its times from the start
    std::size_t boxes = 0;
    bool quitting = false;
    bool game_over_after = false;
};

class FlickerRun : public EndingTest {
  public:
    void TestBody() override {}
    FlickerPage Go(std::optional<BoxAnswer> answer) {
        SetUp();
        FlickerPage out;
        Begin();
        Press(kEnter, 6);
        const std::int64_t t0 = Now();
        const auto& log = run.p().sound.log();
        const std::size_t sounds_before = log.size();
        if (answer) {
            KeyAt(t0 + 50, kEsc);
            Answer(*answer);
        }
        Press(kEnter);
        out.took = Now() - t0;
        for (std::size_t i = sounds_before; i < log.size(); ++i)
            out.sounds.push_back(std::to_string(log[i].time_ms - t0) + " " + log[i].op + " " +
                                 log[i].file.substr(log[i].file.find_last_of('\\') + 1));
        out.boxes = run.p().loop.box_log().size();
        out.quitting = run.p().loop.quitting();
        if (!out.quitting) {
            EXPECT_EQ(intro().EndingStep(), 8);
            EXPECT_TRUE(Notice());
            Press(kEnter, 4);
            out.game_over_after = run.game().GameOver;
        }
        return out;
    }
};

FlickerPage RunFlickerPage(std::optional<BoxAnswer> answer) {
    return FlickerRun().Go(answer);
}

TEST(EndingEsc, EscInsideAnEndingPageAsksAtOnceAndNoLetsThePageFinishAsItWas) {
    const FlickerPage plain = RunFlickerPage(std::nullopt);
    ASSERT_FALSE(plain.sounds.empty());
    ASSERT_GT(plain.took, 400);
    EXPECT_EQ(plain.boxes, 0u);

    const FlickerPage no = RunFlickerPage(BoxAnswer::No);
    EXPECT_EQ(no.boxes, 1u);
    EXPECT_FALSE(no.quitting);
    EXPECT_EQ(no.took, plain.took);
    EXPECT_EQ(no.sounds, plain.sounds);
    EXPECT_TRUE(no.game_over_after);

    // Yes quits there and then: the rest of the page does not wait.
    const FlickerPage yes = RunFlickerPage(BoxAnswer::Yes);
    EXPECT_EQ(yes.boxes, 1u);
    EXPECT_TRUE(yes.quitting);
    EXPECT_LT(yes.took, plain.took);
}

TEST(SceneStart, AWarpedStartSkipsTheIntroduction) {
    test::TempDir dir;
    std::filesystem::copy(std::string(VZ_FIXTURES_BUILT) + "/scenes", dir / "game",
                          std::filesystem::copy_options::recursive);
    RunConfig cfg;
    cfg.program_folder = dir / "game";
    cfg.check_resources = false;
    cfg.warp = Warp{1, 40, 30};
    const RunResult r = RunHeadlessGame(cfg, {}, nullptr);
    ASSERT_EQ(r.status, 0) << r.error;
    auto value = [&r](const char* path) {
        const Json* j = r.state_json.Find(path);
        std::string text = j ? j->Dump(0) : "missing";
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    EXPECT_EQ(value("intro.ClassMode"), "\"DEFAULT\"");
    EXPECT_EQ(value("intro.IntroStep"), "0");
    EXPECT_EQ(value("player.LX"), "40");
}

}  // namespace
}  // namespace vz
