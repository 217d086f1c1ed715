/*
 * Tests for the headless event loop, using a simulated game clock. Pause moves that clock forward,
 * firing due timers and the HeadlessHost's timed inputs in time order, with a timer going first
 * when it falls due at the same moment as an input. Untimed inputs, and an input due exactly when
 * a wait ends, are delivered only once the loop runs idle. MessageBox blocks until an Answer input
 * arrives, and it ends the run with No when none comes. The last test replays one input script
 * twice and compares the DumpPlatform output.
 */
#include <gtest/gtest.h>

#include "app/headless_host.h"
#include "app/state_dump.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

// An ascii of -1 is the default for keys that carry no character.
Input Key(int code, int ascii = -1) {
    Input in;
    in.kind = Input::Kind::Key;
    in.key_code = static_cast<std::int16_t>(code);
    in.ascii = ascii;
    return in;
}

Input Answer(BoxAnswer a) {
    Input in;
    in.kind = Input::Kind::Answer;
    in.answer = a;
    return in;
}

// The main window with its designed controls, run headless on a script of inputs.
class LoopTest : public ::testing::Test {
  protected:
    // The host is attached before any wait can run. The fire tick logs its time, and each key logs
    // its code and time, plus "-paused" while tmrPause is enabled, which shows whether the key
    // arrived inside a Pause.
    LoopTest() : p_(Config()), frm_(p_) {
        p_.loop.set_host(&host_);
        p_.main.SetFocus(p_.main.Pic("picInterface"));
        Timer& fire = p_.main.Tmr("tmrFire");
        fire.Tick = [this] { events_.push_back("fire@" + std::to_string(p_.clock.now_ms)); };
        p_.main.Pic("picInterface").KeyDown = [this](std::int16_t& code, std::int16_t) {
            events_.push_back("key" + std::to_string(code) + "@" + std::to_string(p_.clock.now_ms) +
                              (p_.main.Tmr("tmrPause").enabled() ? "-paused" : ""));
        };
    }
    PlatformConfig Config() {
        PlatformConfig c;
        c.program_folder = dir_.path();
        // The expected times below show that now_ms still starts at 0, so the tests never read
        // this origin.
        c.clock_origin_epoch_ms = 1'000'000;
        return c;
    }
    void StartFire(int interval) {
        Timer& fire = p_.main.Tmr("tmrFire");
        fire.set_interval(interval);
        fire.set_enabled(true);
    }

    // dir_ is declared first so that it is built before p_, whose Config() reads its path; members
    // are initialised in declaration order.
    test::TempDir dir_;
    // p_ comes before frm_ because frm_ is built from it.
    Platform p_;
    FrmMain frm_;
    HeadlessHost host_;
    std::vector<std::string> events_;
};

TEST_F(LoopTest, PauseWaitsExactlyItsGameTimeWhileTimersTick) {
    StartFire(100);
    // With ticks every 100 ms, a 500 ms pause gives five fire ticks, at 100, 200, 300, 400 and
    // 500.
    Pause(p_, 500);
    EXPECT_EQ(p_.clock.now_ms, 500);
    EXPECT_FALSE(p_.main.Tmr("tmrPause").enabled());
    // The fire tick due at 500 and the pause's end fall together; the fire came first.
    EXPECT_EQ(events_, (std::vector<std::string>{"fire@100", "fire@200", "fire@300", "fire@400",
                                                 "fire@500"}));
    // A zero or negative pause returns without moving the clock.
    for (int ms : {0, -5}) {
        Pause(p_, ms);
        EXPECT_EQ(p_.clock.now_ms, 500) << ms;
    }
}

TEST_F(LoopTest, InputsArriveAtTheirTimeDuringAWaitAndTimersGoFirstOnATie) {
    StartFire(100);
    // The key at 300 ties with the fire tick, so fire@300 is logged before key40.
    host_.Push(Key(38), 250);
    host_.Push(Key(40), 300);
    Pause(p_, 400);
    EXPECT_EQ(events_, (std::vector<std::string>{"fire@100", "fire@200", "key38@250-paused",
                                                 "fire@300", "key40@300-paused", "fire@400"}));
}

// A key at the very moment a pause ends: the pause's timer goes first, and the key then comes
// after what follows the pause, as it would had it come at rest (where a recording puts it).
TEST_F(LoopTest, AnInputAtTheMomentAWaitEndsGoesInAfterTheWait) {
    host_.Push(Key(38), 200);
    Pause(p_, 200);
    events_.push_back("after the pause");
    p_.loop.Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"after the pause", "key38@200"}));
}

// Key(37) is pushed with no time, so no wait delivers it; only Run does, at the current time.
TEST_F(LoopTest, UntimedInputsWaitUntilTheGameIsIdle) {
    host_.Push(Key(37));
    Pause(p_, 100);
    EXPECT_TRUE(events_.empty());
    p_.loop.Run();
    EXPECT_EQ(events_, (std::vector<std::string>{"key37@100"}));
}

TEST_F(LoopTest, APauseStartedInsideAnotherRestartsTheTimerAndBothEndTogether) {
    StartFire(100);
    int inner_done_at = -1;
    // The inner 300 ms pause starts at 100 and ends at 400. The outer pause was due to end at 250,
    // so that moment has passed and it returns at the same time.
    p_.main.Tmr("tmrFire").Tick = [&] {
        p_.main.Tmr("tmrFire").set_enabled(false);
        Pause(p_, 300);  // started at 100 from a tick inside the outer wait
        inner_done_at = static_cast<int>(p_.clock.now_ms);
    };
    Pause(p_, 250);
    EXPECT_EQ(inner_done_at, 400);
    EXPECT_EQ(p_.clock.now_ms, 400);
}

TEST_F(LoopTest, DoEventsRunsWhatIsDueButNeverAdvancesTimeOrDeliversInput) {
    StartFire(100);
    host_.Push(Key(38), 0);
    // The key is due at 0 but stays queued, and no fire tick is due yet at 0.
    p_.loop.DoEvents();
    EXPECT_EQ(p_.clock.now_ms, 0);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(host_.empty());
}

TEST_F(LoopTest, ModalBoxWaitsForItsAnswerWhileTimersTick) {
    StartFire(100);
    // No key event appears in the expected log, because the open box blocks the window.
    host_.Push(Key(65), 150);  // the window is blocked while the box is open
    host_.Push(Answer(BoxAnswer::Yes), 300);
    const BoxAnswer a =
        p_.loop.MessageBox("Quit?", "Confirm Quit", BoxButtons::YesNo, BoxIcon::Question);
    EXPECT_EQ(a, BoxAnswer::Yes);
    EXPECT_EQ(p_.clock.now_ms, 300);
    EXPECT_EQ(events_, (std::vector<std::string>{"fire@100", "fire@200", "fire@300"}));
    ASSERT_EQ(p_.loop.box_log().size(), 1u);
    EXPECT_EQ(p_.loop.box_log()[0].title, "Confirm Quit");
    EXPECT_EQ(p_.loop.box_log()[0].answer, BoxAnswer::Yes);
}

// No answer is pushed, so the host runs out of input while the box is still open.
TEST_F(LoopTest, UnansweredQuestionBoxEndsTheRunWithNoAndAnError) {
    StartFire(100);
    const BoxAnswer a =
        p_.loop.MessageBox("Reload?", "Confirm Reload", BoxButtons::YesNo, BoxIcon::Question);
    EXPECT_EQ(a, BoxAnswer::No);
    EXPECT_NE(host_.error().find("Confirm Reload"), std::string::npos);
    EXPECT_TRUE(p_.loop.ended());
    // Later waits return at once instead of spinning.
    Pause(p_, 1000);
}

// The Close at 120 cuts the 5000 ms wait short; after that, IdleStep reports there is nothing left
// to run.
TEST_F(LoopTest, CloseEndsTheRunAndAnyWait) {
    StartFire(100);
    Input close;
    close.kind = Input::Kind::Close;
    host_.Push(close, 120);
    Pause(p_, 5000);
    EXPECT_TRUE(p_.loop.quitting());
    EXPECT_EQ(p_.clock.now_ms, 120);
    EXPECT_FALSE(p_.loop.IdleStep());
}

TEST_F(LoopTest, ATimerDoesNotReenterItsOwnTick) {
    StartFire(50);
    int depth = 0, max_depth = 0, ticks = 0;
    p_.main.Tmr("tmrFire").Tick = [&] {
        ++ticks;
        max_depth = std::max(max_depth, ++depth);
        // Only the first tick pauses, holding its handler from 50 to 250 while tmrFire stays
        // enabled.
        if (ticks == 1) Pause(p_, 200);
        --depth;
    };
    Pause(p_, 400);
    EXPECT_EQ(max_depth, 1);
    // The inner pause cut the outer one short at 250; the tick that fell due meanwhile came
    // once, right after the first tick's handler returned.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(p_.clock.now_ms, 250);
}

TEST(Replay, SameScriptGivesTheSameStateTwice) {
    auto run = [] {
        test::TempDir dir;
        PlatformConfig c;
        c.program_folder = dir.path();
        Platform p(c);
        FrmMain frm(p);
        HeadlessHost host;
        p.loop.set_host(&host);
        p.main.Load();
        p.main.Activate();
        p.main.Tmr("tmrBlink").set_interval(250);
        p.main.Tmr("tmrBlink").set_enabled(true);
        int ticks = 0;
        p.main.Tmr("tmrBlink").Tick = [&] { ++ticks; };
        // Keys arrive at 30, 130, 230, 330 and 430; each handler then pauses 70 ms.
        for (int i = 0; i < 5; ++i) host.Push(Key(39), 100 * i + 30);
        p.main.Pic("picInterface").KeyDown = [&](std::int16_t&, std::int16_t) {
            p.main.Lbl("lblMessage")
                .set_caption("t=" + std::to_string(p.clock.now_ms) +
                             " ticks=" + std::to_string(ticks));
            Pause(p, 70);
        };
        p.loop.Run();
        Json state;
        DumpPlatform(p, state);
        return state.Dump();
    };
    const std::string a = run();
    EXPECT_EQ(a, run());
    // The key at 430 records ticks=1 because the blink timer (250 ms interval) has fired once, at
    // 250, by then.
    EXPECT_NE(a.find("t=430 ticks=1"), std::string::npos) << a;
}

}  // namespace
}  // namespace vz
