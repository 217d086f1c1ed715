// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The gamepad: what each control stands for in each moment of the game, a held direction's
// repeat, and a real pad through SDL (its virtual pad) into the window's inputs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/deferred_audio.h"
#include "app/demo.h"
#include "app/pad_map.h"
#include "app/qt_front.h"
#include "app/sdl_pad.h"
#include "platform/platform.h"
#include "shell/main_form.h"

namespace vz {
namespace {

constexpr std::int16_t kEnter = 13, kEsc = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                       kF1 = 112, kF3 = 114, kF5 = 116;

PadState Pressed(std::initializer_list<PadControl> controls) {
    PadState s{};
    for (const PadControl c : controls) s[static_cast<std::size_t>(c)] = true;
    return s;
}

// Every command of the game, and the help window's keys among them, has its control; the
// face buttons change meaning only where the game asks for a colour or a box for an answer.
TEST(PadMap, EachControlStandsForItsKeyInEachMoment) {
    const PadContext play, colours{false, true, false}, dead{false, false, true},
        box{true, false, false};
    struct Case {
        PadControl control;
        PadContext ctx;
        PadAction::Kind kind;
        std::int16_t key;
    };
    using K = PadAction::Kind;
    const Case cases[] = {
        {PadControl::Up, play, K::Key, kUp},
        {PadControl::Down, play, K::Key, kDown},
        {PadControl::Left, play, K::Key, kLeft},
        {PadControl::Right, play, K::Key, kRight},
        {PadControl::A, play, K::Key, kEnter},
        {PadControl::B, play, K::Key, kEsc},
        {PadControl::X, play, K::Key, 'A'},  // sword
        {PadControl::Y, play, K::Key, 'W'},  // wand
        {PadControl::LeftShoulder, play, K::Key, 'H'},
        {PadControl::RightShoulder, play, K::Key, 'E'},
        {PadControl::LeftTrigger, play, K::Key, 'V'},
        {PadControl::RightTrigger, play, K::Key, 'R'},
        {PadControl::Back, play, K::Key, 'M'},
        {PadControl::Back, dead, K::Key, kF1},
        {PadControl::LeftStick, play, K::Key, '5'},
        {PadControl::RightStick, play, K::Key, kF5},
        {PadControl::Start, play, K::Key, kF3},
        {PadControl::Y, colours, K::Key, 'Y'},
        {PadControl::X, colours, K::Key, 'B'},
        {PadControl::B, colours, K::Key, 'R'},
        {PadControl::A, colours, K::Key, kEnter},
        {PadControl::Up, colours, K::Key, kUp},
        {PadControl::A, box, K::BoxYes, 0},
        {PadControl::B, box, K::BoxNo, 0},
        {PadControl::Right, box, K::Key, 0},  // nothing but the answer while a box is open
        {PadControl::Start, box, K::Key, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.control));
        const PadAction a = PadMapper::Meaning(c.control, c.ctx);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.key_code, c.key);
        // Letters come as the keyboard sends them unshifted, so the game reads them alike.
        if (c.key >= 'A' && c.key <= 'Z') {
            EXPECT_EQ(a.ascii, c.key - 'A' + 'a');
        }
    }
}

// The walkthrough wins the game: each key it presses, other than typed text, is a pad
// button in some moment of the game, or reached through one (the quick load and the reload
// through the save/load dialog, whose list the d-pad walks and A loads). A key the
// walkthrough comes to need without a way here fails this test.
TEST(PadMap, EveryKeyOfTheWalkthroughHasAPadWay) {
    std::ifstream in(VZ_WALKTHROUGH "/full.demo");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto demo = ParseDemo(text.str(), &error);
    ASSERT_TRUE(demo) << error;
    // What no single button presses, and the pad's way to it.
    const std::map<std::int16_t, const char*> through = {
        {117, "Start (F3), the d-pad to the quick save, A"},  // F6
        {113, "Start (F3), the d-pad to the save, A"},        // F2
        {32, "A: Enter, which the game takes as any key"},    // Space
    };
    const PadContext moments[] = {{}, {false, true, false}, {false, false, true}};
    std::set<std::int16_t> keys;
    for (const auto& ev : demo->events)
        if (ev.kind == DemoEvent::Kind::Input && ev.input.kind == Input::Kind::Key && !ev.type)
            keys.insert(ev.input.key_code);
    ASSERT_GT(keys.size(), 10u);
    for (const std::int16_t key : keys) {
        bool pressed = false;
        for (std::size_t c = 0; c < kPadControls; ++c)
            for (const PadContext& ctx : moments)
                pressed =
                    pressed || PadMapper::Meaning(static_cast<PadControl>(c), ctx).key_code == key;
        EXPECT_TRUE(pressed || through.count(key)) << "key " << key << " has no pad way";
    }
}

TEST(PadMap, APressIsOneKeyAndAHeldDirectionRepeatsLikeAHeldKey) {
    PadMapper m;
    const PadContext ctx;
    auto keys = [&](const PadState& s, std::int64_t t) {
        std::vector<std::int16_t> out;
        for (const auto& a : m.Update(s, t, ctx)) out.push_back(a.key_code);
        return out;
    };
    using V = std::vector<std::int16_t>;
    EXPECT_EQ(keys(Pressed({PadControl::A}), 0), V{kEnter});
    EXPECT_EQ(keys(Pressed({PadControl::A}), 2000), V{});  // a held button is one press
    EXPECT_EQ(keys(Pressed({}), 2016), V{});
    EXPECT_EQ(keys(Pressed({PadControl::Right}), 3000), V{kRight});
    EXPECT_EQ(keys(Pressed({PadControl::Right}), 3000 + PadMapper::kRepeatDelayMs - 1), V{});
    EXPECT_EQ(keys(Pressed({PadControl::Right}), 3000 + PadMapper::kRepeatDelayMs), V{kRight});
    EXPECT_EQ(keys(Pressed({PadControl::Right}), 3000 + PadMapper::kRepeatDelayMs + 50), V{});
    EXPECT_EQ(
        keys(Pressed({PadControl::Right}), 3000 + PadMapper::kRepeatDelayMs + PadMapper::kRepeatMs),
        V{kRight});
    // A second direction pressed while the first is held takes over the repeat.
    EXPECT_EQ(keys(Pressed({PadControl::Right, PadControl::Up}), 4000), V{kUp});
    EXPECT_EQ(keys(Pressed({PadControl::Right, PadControl::Up}), 4000 + PadMapper::kRepeatDelayMs),
              V{kUp});
    // Let go: no more repeats.
    EXPECT_EQ(keys(Pressed({}), 5000), V{});
    EXPECT_EQ(keys(Pressed({}), 9000), V{});
}

// A virtual game controller with every button and axis a pad has; its device index.
int AttachPad(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// A virtual pad made through SDL, as a player's pad is read: its buttons and stick, its
// unplugging, and the window's inputs it makes.
class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(reader.Start()) << reader.error();
        index = AttachPad("test pad");
        ASSERT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    void Axis(SDL_GameControllerAxis a, int v) {
        SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(v));
    }
    PadState Read() {
        PadState s{};
        EXPECT_TRUE(reader.Read(s));
        return s;
    }
    SdlPad reader;
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(VirtualPad, ButtonsSticksAndTriggersAreReadAndAPulledPadIsLetGo) {
    EXPECT_EQ(Read(), PadState{});
    EXPECT_TRUE(reader.connected());
    Button(SDL_CONTROLLER_BUTTON_A, true);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(Read(), Pressed({PadControl::A, PadControl::Left}));
    Button(SDL_CONTROLLER_BUTTON_A, false);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    // The stick walks along the axis it leans on most; a slight lean is no step.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_EQ(Read(), Pressed({PadControl::Right}));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
    EXPECT_EQ(Read(), Pressed({PadControl::Up}));
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -8000);
    EXPECT_EQ(Read(), PadState{});
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(Read(), Pressed({PadControl::RightTrigger}));
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    PadState s{};
    EXPECT_FALSE(reader.Read(s));
    EXPECT_FALSE(reader.connected());
}

TEST_F(VirtualPad, ThePadsPressesBecomeTheWindowsKeysAndBoxAnswers) {
    Platform p{PlatformConfig{}};
    Design_frmMain(p.main);
    Design_frmHelp(p.help);
    QtHost host(p, WindowArt{}, 1);
    bool colours = false;
    host.AttachPad(&reader, [&colours] { return PadContext{false, colours, false}; });
    auto next_key = [&]() -> int {
        const auto in = host.TakeInput();
        return in && in->kind == Input::Kind::Key ? in->key_code : -1;
    };
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    host.PollPad();
    EXPECT_EQ(next_key(), kRight);
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    colours = true;
    Button(SDL_CONTROLLER_BUTTON_X, true);
    host.PollPad();
    EXPECT_EQ(next_key(), 'B');
    Button(SDL_CONTROLLER_BUTTON_X, false);
    host.PollPad();
    EXPECT_TRUE(host.pad_in_use());
    // A question box: A answers Yes and B No, as the box's own buttons would.
    for (const auto& [button, said] : {std::pair{SDL_CONTROLLER_BUTTON_A, BoxAnswer::Yes},
                                       std::pair{SDL_CONTROLLER_BUTTON_B, BoxAnswer::No}}) {
        BoxRecord rec;
        rec.title = "Confirm Quit";
        rec.buttons = BoxButtons::YesNo;
        host.BoxOpened(rec);
        Button(button, true);
        host.PollPad();
        Button(button, false);
        host.PollPad();
        QCoreApplication::processEvents();
        const auto answer = host.TakeInput();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->kind, Input::Kind::Answer);
        EXPECT_EQ(answer->answer, said);
        host.BoxClosed(rec);
    }
}

// A second pad plugged in while the first is there takes over when the first is pulled.
TEST_F(VirtualPad, APadPluggedInIsFoundAndAPulledOneGivesWayToTheNext) {
    Read();
    const int second = AttachPad("second pad");
    ASSERT_GE(second, 0) << SDL_GetError();
    SDL_Joystick* other = SDL_JoystickOpen(second);
    SDL_JoystickSetVirtualButton(other, SDL_CONTROLLER_BUTTON_Y, 1);
    EXPECT_EQ(Read(), PadState{});  // the first pad is still the one read
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(index);
    index = -1;
    PadState s{};
    reader.Read(s);  // the first is let go
    EXPECT_EQ(Read(), Pressed({PadControl::Y}));
    SDL_JoystickClose(other);
    SDL_JoystickDetachVirtual(0);  // the second, now the only one
}

// The pad module, loaded as the window loads it: a started reader, or the reason why not.
TEST(PadModule, LoadsOffTheWindowsThreadAndSaysWhyWhenMissing) {
    for (const bool there : {true, false}) {
        DeferredPad loader({there ? VZ_PAD_MODULE : "/nonexistent/vorzakh-pad.so"});
        loader.Prepare();
        while (!loader.ready()) SDL_Delay(5);
        const auto reader = loader.Take();
        EXPECT_EQ(reader != nullptr, there);
        EXPECT_EQ(loader.error().empty(), there) << loader.error();
    }
}

}  // namespace
}  // namespace vz
