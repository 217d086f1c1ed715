// The seeded monkey: random keys, typed text, clicks on whatever is visible, box answers,
// activations and waits, at any moment (also in the middle of the game's own waits), in every
// mode the demos lead into (play on each level, the cut-scenes, the Oracle, the persons,
// questions, buttons, the save/load dialog, death). After every event that leaves the game at
// rest the invariants must hold, and now and then the monkey must find its way back to plain
// play. VZ_MONKEY_EVENTS (default 50000) and VZ_MONKEY_SEED set the run; `make monkey` runs a
// long one under the sanitizers. A run that breaks something is written out as a demo (its
// path is in the failure), to be cut down and kept under tests/monkey/, where every demo is
// replayed with the same checks and is also a place the monkey starts from.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

#include "app/headless_host.h"
#include "app/runner.h"
#include "support/invariants.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kEnter = 13, kEsc = 27, kSpace = 32, kLeft = 37, kF1 = 112;

struct Figures {
    long events = 0;
    long runs = 0;
    long deaths = 0;
    long quits = 0;
    long returns = 0;
    std::set<int> levels;
    std::set<std::string> modes;
};

// The modes on at this moment, by the invariants' names.
std::vector<std::string> Modes_On(const FrmMain& frm) {
    std::vector<std::string> on;
    const Kest_Game& g = *frm.Game;
    const Kest_Camera& cam = *g.Camera;
    const Form& f = g.P.main;
    if (g.Intro->ClassMode() != "DEFAULT") on.push_back("cut-scene " + g.Intro->ClassMode());
    if (f.Fra("fraLoadSaveGame").visible()) on.push_back("save/load dialog");
    if (f.Pic("picMap").visible()) on.push_back("map");
    if (cam.ButtonMode) on.push_back("button choice");
    if (cam.AttackMode || cam.HammerMode || cam.ProjectileMode || cam.ExamineMode)
        on.push_back("armed command");
    if (g.Actor->DialogOpen() || g.Actor->More()) on.push_back("person's dialogue");
    if (g.Oracle->AtOracle) on.push_back("Oracle");
    if (f.Fra("fraQuestion").visible()) on.push_back("question");
    return on;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Where a run starts: a demo played as written (its header and events) on a fixture set.
struct Start {
    std::string name;
    std::string fixture = "basic";
    std::string path;  // the demo's file, for a save folder beside it
    Demo demo;
};

// The scripted events of a start go in as written; then the monkey's own.
class MonkeyHost : public HeadlessHost {
  public:
    // `budget` random events after the start's own; then, when `escape`, the way back to play.
    MonkeyHost(Platform& p, FrmMain& frm, std::mt19937& rnd, long budget, bool escape, Figures& fig)
        : p_(p), frm_(frm), rnd_(rnd), budget_(budget), final_escape_(!escape), fig_(fig) {}

    const std::string& failure() const { return failure_; }

    void BoxOpened(const BoxRecord& box) override {
        ++boxes_;
        yes_no_ = box.buttons == BoxButtons::YesNo;
        quit_box_ = box.title == "Confirm Quit";
        // Once the game is over, a quit that asks first is the way out.
        if (escaping_ > 0 && quit_box_ && frm_.Game && frm_.Game->GameOver) answered_ = true;
        if (!empty()) HeadlessHost::BoxOpened(box);
    }
    void BoxClosed(const BoxRecord& box) override {
        if (boxes_ > 0) --boxes_;
        HeadlessHost::BoxClosed(box);
    }

    NextEvent Next(std::int64_t now, std::int64_t limit, bool idle) override {
        if (!failure_.empty() || !frm_.Game) return Finished();
        if (idle && boxes_ == 0 && !Look()) return Finished();
        if (!empty()) return HeadlessHost::Next(now, limit, idle);
        if (!error().empty()) return Finished();
        if (boxes_ > 0) return Answer(now);
        if (escaping_ > 0) return Escape(now, limit, idle);
        if (used_ >= budget_) {
            // Last, the way back to plain play; the run ends at rest, as a replay's does.
            if (final_escape_) return idle ? Finished() : Time(limit);
            final_escape_ = true;
            return Start_Escape(now, limit, idle);
        }
        if (!idle) {
            // Now and then an input arrives in the middle of a wait.
            if (Roll(5) != 0) return Time(limit);
            return Input_At(Random_Input(), std::min(limit, now + Roll(40)));
        }
        if (pending_wait_ > now) {
            if (limit != kNever && limit < pending_wait_) return Time(limit);
            const std::int64_t at = pending_wait_;
            pending_wait_ = 0;
            return Input_At(Random_Input(), at);
        }
        const int r = Roll(1000);
        if (r < 60) {
            // Time passes: the timers tick (blink, demons, fire, the map's dot).
            pending_wait_ = now + 50 + Roll(3000);
            return Time(std::min(limit, pending_wait_));
        }
        if (r < 90) return Start_Escape(now, limit, idle);
        return Input_At(Random_Input(), now);
    }

  private:
    // The checks at rest, and the figures; false on a broken invariant.
    bool Look() {
        const Kest_Player& hero = *frm_.Game->Player;
        if (hero.Dead() && !was_dead_) ++fig_.deaths;
        was_dead_ = hero.Dead();
        if (std::string broken = test::Broken_Invariant(frm_); !broken.empty()) {
            failure_ = broken;
            return false;
        }
        fig_.levels.insert(hero.Level());
        for (const auto& m : Modes_On(frm_)) fig_.modes.insert(m);
        if (hero.Dead()) fig_.modes.insert("dead");
        if (frm_.Game->GameOver && !hero.Dead()) fig_.modes.insert("game over");
        if (!frm_.SavedGames.empty()) fig_.modes.insert("a saved game listed");
        return true;
    }

    NextEvent Finished() {
        NextEvent out;
        out.what = NextEvent::What::Finished;
        return out;
    }
    NextEvent Time(std::int64_t limit) {
        NextEvent out;
        out.what = limit == kNever ? NextEvent::What::Finished : NextEvent::What::TimeReached;
        if (limit == kNever) pending_wait_ = 0;
        return out;
    }
    NextEvent Input_At(const Input& in, std::int64_t at) {
        NextEvent out;
        out.what = NextEvent::What::Input;
        out.time = at;
        out.input = in;
        ++used_;
        ++fig_.events;
        return out;
    }
    int Roll(int n) { return static_cast<int>(rnd_() % static_cast<unsigned>(n)); }

    NextEvent Answer(std::int64_t now) {
        Input in;
        in.kind = Input::Kind::Answer;
        if (!yes_no_)
            in.answer = BoxAnswer::Ok;
        else if (escaping_ > 0 || quit_box_)
            in.answer =
                quit_box_ && escaping_ == 0 && Roll(200) == 0 ? BoxAnswer::Yes : BoxAnswer::No;
        else
            in.answer = Roll(2) ? BoxAnswer::Yes : BoxAnswer::No;
        return Input_At(in, now);
    }

    NextEvent Start_Escape(std::int64_t now, std::int64_t limit, bool idle) {
        escaping_ = 80;
        answered_ = false;
        return Escape(now, limit, idle);
    }

    // Keys that leave modes, as a player would press them. Plain play (alive), or a game that
    // is over and still asks before it quits, ends the escape; a mode that outlasts all the
    // keys is one the player could not leave.
    NextEvent Escape(std::int64_t now, std::int64_t limit, bool idle) {
        if (!idle) return Time(limit);
        const Kest_Game& g = *frm_.Game;
        const auto modes = Modes_On(frm_);
        const bool dead = g.Player->Dead();
        if ((modes.empty() && !dead && !g.GameOver) || answered_) {
            escaping_ = 0;
            ++fig_.returns;
            return Next(now, limit, idle);
        }
        if (--escaping_ == 0) {
            std::string list = dead ? "death" : g.GameOver ? "the game's end" : "";
            for (const auto& m : modes) list += (list.empty() ? "" : ", ") + m;
            failure_ = "no way back to play from: " + list;
            return Finished();
        }
        // Keys go where the focus is; a player whose keys go nowhere clicks the window first.
        const Control* focus = p_.main.focus();
        if (!focus || !focus->Shown() || !(focus->KeyDown || focus->KeyPress)) {
            Input in;
            in.kind = Input::Kind::Activate;
            return Input_At(in, now);
        }
        static const std::int16_t kLeave[] = {kEsc, kEnter, kSpace, kEsc, 'N', kLeft};
        std::int16_t key = kLeave[escape_key_++ % 6];
        if (dead) key = p_.main.Fra("fraLoadSaveGame").visible() ? kEsc : kF1;
        if (focus->kind() == ControlKind::TextBox && key == 'N') key = kEnter;
        return Input_At(Key(key), now);
    }

    static Input Key(std::int16_t code, bool shift = false) {
        Input in;
        in.kind = Input::Kind::Key;
        in.key_code = code;
        in.shift = shift ? 1 : 0;
        in.ascii = code == 13 || code == 27 || code == 32 || code == 8 || code == 9 ? code : -1;
        if (code >= 'A' && code <= 'Z') in.ascii = shift ? code : code - 'A' + 'a';
        if (code >= '0' && code <= '9') in.ascii = code;
        return in;
    }

    Input Random_Input() {
        // The arrows, Enter, Esc, Space, Tab, Backspace, Delete, Home, End, PageUp/Down, Insert.
        static const std::int16_t kGameKeys[] = {37, 38, 39, 40, 37, 38, 39, 40, 37, 38, 39, 40,
                                                 13, 27, 32, 9,  8,  46, 36, 35, 33, 34, 45};
        const int r = Roll(100);
        Form& form = p_.help.visible() && Roll(2) ? p_.help : p_.main;
        if (r < 40) return Key(kGameKeys[Roll(sizeof kGameKeys / sizeof kGameKeys[0])]);
        if (r < 55) return Key(static_cast<std::int16_t>('A' + Roll(26)), Roll(10) == 0);
        if (r < 60) return Key(static_cast<std::int16_t>('0' + Roll(10)));
        if (r < 67) return Key(static_cast<std::int16_t>(kF1 + Roll(12)));
        if (r < 70) {
            // Any key code with any character and modifiers.
            Input in = Key(static_cast<std::int16_t>(Roll(256)));
            in.ascii = Roll(3) ? -1 : 32 + Roll(200);
            in.shift = static_cast<std::int16_t>(Roll(8));
            return in;
        }
        if (r < 88) {
            // A click, double click or focus on something the player can see.
            std::vector<Control*> shown;
            for (const auto& c : form.controls())
                if (c->kind() != ControlKind::Timer && c->Shown()) shown.push_back(c.get());
            if (!shown.empty() && form.visible()) {
                Control* c = shown[static_cast<std::size_t>(Roll(static_cast<int>(shown.size())))];
                Input in;
                in.form = form.name();
                in.control = c->name();
                const int how = Roll(10);
                in.kind = how < 7   ? Input::Kind::Click
                          : how < 9 ? Input::Kind::DblClick
                                    : Input::Kind::Focus;
                if (c->kind() == ControlKind::ListBox)
                    in.index = Roll(static_cast<const ListBox*>(c)->ListCount() + 1) - 1;
                return in;
            }
        }
        if (r < 91) {
            Input in;
            in.kind = Input::Kind::Activate;
            return in;
        }
        if (r < 92 && Roll(20) == 0) {
            Input in;
            in.kind = Input::Kind::Close;
            return in;
        }
        // Typed text: what a text box with the focus would take.
        static const char kText[] = "abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789!?.,'";
        const char c = kText[Roll(sizeof kText - 1)];
        Input in = Key(static_cast<std::int16_t>(c >= 'a' && c <= 'z'   ? c - 'a' + 'A'
                                                 : c >= '0' && c <= '9' ? c
                                                 : c == ' '             ? 32
                                                 : c >= 'A' && c <= 'Z' ? c
                                                                        : 190),
                       c >= 'A' && c <= 'Z');
        in.ascii = static_cast<unsigned char>(c);
        return in;
    }

    Platform& p_;
    FrmMain& frm_;
    std::mt19937& rnd_;
    long budget_;
    long used_ = 0;
    bool final_escape_;
    Figures& fig_;
    std::string failure_;
    int boxes_ = 0;
    bool yes_no_ = false;
    bool quit_box_ = false;
    bool was_dead_ = false;
    int escaping_ = 0;
    bool answered_ = false;
    int escape_key_ = 0;
    std::int64_t pending_wait_ = 0;
};

struct Outcome {
    std::string failure;     // "" when all held
    std::string transcript;  // the run as a demo: its header and every input with its time
    std::string state;       // the state dump at the end
    bool quit = false;
};

// One run: the start's events, `budget` random events, then the way back to play. The
// program folder is shared; the saves of each run are its own.
Outcome Play(const Start& s, const std::string& program, std::mt19937& rnd, long budget,
             Figures& fig, bool escape = true) {
    Outcome out;
    RunConfig cfg = ConfigForDemo(s.demo, s.path, program);
    PlatformConfig pc;
    pc.program_folder = program;
    pc.clock_origin_epoch_ms = cfg.origin;
    pc.screen = cfg.screen;
    pc.command_line = cfg.args;
    Platform p(pc);
    p.rnd.set_state(cfg.seed ? *cfg.seed : rnd());
    p.files.wait_for_disk = false;  // it saves hundreds of times; the order is what counts
    SavesSandbox sandbox(cfg, p.files);
    if (!sandbox.error().empty()) {
        out.failure = sandbox.error();
        return out;
    }
    DemoHeader header = s.demo.header;
    header.seed = p.rnd.state();
    if (!header.saves.empty() && header.saves[0] != '/') header.saves = cfg.saves_from;
    out.transcript = FormatHeader(header);
    p.loop.on_input = [&out](std::int64_t at, const Input& in) {
        if (!in.form.empty()) out.transcript += FormatEvent(at, in) + "\n";
    };
    FrmMain frm(p);
    MonkeyHost host(p, frm, rnd, budget, escape, fig);
    for (const auto& ev : s.demo.events) host.PushEvent(ev);
    AttachScript(host, p, frm, nullptr);
    // The start's own dumps and pictures are not wanted here; its walks are.
    host.action = [inner = host.action](const DemoEvent& ev) {
        return ev.kind == DemoEvent::Kind::Step ? inner(ev) : std::string();
    };
    p.loop.set_host(&host);
    frm.NoIntro = cfg.warp.has_value();
    p.main.Load();
    if (!p.loop.quitting()) {
        p.main.set_visible(true);
        p.main.Resize();
        p.main.Activate();
        if (cfg.warp) frm.Warp(cfg.warp->level, cfg.warp->row, cfg.warp->column);
        ApplyHero(frm, cfg.hero);
        p.loop.Run();
    }
    out.quit = p.loop.quitting();
    out.failure = host.failure();
    if (out.failure.empty() && !host.error().empty())
        out.failure = "the start did not play as written: " + host.error();
    ++fig.runs;
    out.state = DumpState(p, frm).Dump();
    p.main.Unload();
    return out;
}

// A demo's fixture set: the "fixture NAME" line of a scenario's expectations, or a
// "# fixture NAME" comment in the demo itself.
std::string FixtureOf(const std::string& text) {
    for (const std::string key : {"\n# fixture ", "\nfixture "}) {
        const std::string padded = "\n" + text;
        if (const auto at = padded.find(key); at != std::string::npos) {
            const auto from = at + key.size();
            return padded.substr(from, padded.find_first_of(" \r\n", from) - from);
        }
    }
    return "basic";
}

// Every demo of a folder that plays through as written (a scenario that expects an error
// does not).
std::vector<Start> Starts(const std::string& folder) {
    std::vector<Start> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".demo") continue;
        Start s;
        s.name = e.path().stem().string();
        s.path = e.path().string();
        const std::string text = ReadFile(s.path);
        const std::string expect = ReadFile(fs::path(e.path()).replace_extension(".expect"));
        if (("\n" + expect).find("\nerror =") != std::string::npos) continue;
        s.fixture = FixtureOf(expect.empty() ? text : expect);
        std::string error;
        auto demo = ParseDemo(text, &error);
        EXPECT_TRUE(demo) << s.path << ": " << error;
        if (!demo) continue;
        s.demo = std::move(*demo);
        out.push_back(std::move(s));
    }
    std::sort(out.begin(), out.end(),
              [](const Start& a, const Start& b) { return a.name < b.name; });
    return out;
}

const char* const kFixtures[] = {"basic", "combat", "puzzles", "scenes"};

// The fixture sets, copied once; every run keeps its saves apart in a folder of its own.
class Programs {
  public:
    std::string operator()(const std::string& fixture) {
        const std::string to = dir_ / fixture;
        if (made_.insert(fixture).second)
            fs::copy(std::string(VZ_FIXTURES_BUILT) + "/" + fixture, to,
                     fs::copy_options::recursive);
        return to;
    }
    const test::TempDir& dir() const { return dir_; }

  private:
    test::TempDir dir_;
    std::set<std::string> made_;
};

// A new game warped onto a floor cell of any level of any fixture set, now and then with the
// weapons (so their commands arm) and little strength (so he dies).
Start WarpStart(std::mt19937& rnd) {
    Start s;
    s.fixture = kFixtures[rnd() % 4];
    const int level = 1 + static_cast<int>(rnd() % 4);
    s.name = "warp on " + s.fixture + " level " + std::to_string(level);
    const std::string board = ReadFile(std::string(VZ_FIXTURES_BUILT) + "/" + s.fixture +
                                       "/Resources/Cata" + std::to_string(level) + ".brd");
    Warp w{level, 2, 2};
    for (int tries = 0; tries < 500 && board.size() == 9152; ++tries) {
        const int r = 1 + static_cast<int>(rnd() % 88), c = 1 + static_cast<int>(rnd() % 104);
        if (board[static_cast<std::size_t>((r - 1) * 104 + c - 1)] == 2) {
            w.row = r;
            w.column = c;
            break;
        }
    }
    s.demo.header.args = {"/nointro"};
    s.demo.header.warp = w;
    if (rnd() % 2) s.demo.header.hero.push_back("set=7,43");
    if (rnd() % 3 == 0) s.demo.header.hero.push_back("str=" + std::to_string(1 + rnd() % 60));
    if (rnd() % 3 == 0) s.demo.header.hero.push_back("money=" + std::to_string(rnd() % 600));
    return s;
}

// Writes a failed run's demo where it can be picked up; returns its path.
std::string Keep(const Outcome& o, std::uint32_t seed, long event) {
    const char* dir = std::getenv("VZ_MONKEY_OUT");
    const fs::path path =
        fs::path(dir && *dir ? dir : fs::temp_directory_path().string()) /
        ("vorzakh-monkey-" + std::to_string(seed) + "-" + std::to_string(event) + ".demo");
    std::ofstream(path, std::ios::binary) << o.transcript;
    return path.string();
}

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// Inputs the monkey once found a fault with, cut down to a demo: each plays as written with
// the invariants checked at every rest, and then the game must find its way back to play.
TEST(Monkey, FoundInputsReplayWithTheGameWhole) {
    const auto found = Starts(VZ_MONKEY_FOUND);
    ASSERT_FALSE(found.empty());
    Programs programs;
    std::mt19937 rnd(1);
    Figures fig;
    for (const Start& s : found) {
        const Outcome o = Play(s, programs(s.fixture), rnd, 0, fig);
        EXPECT_EQ(o.failure, "") << s.name;
    }
}

// What the monkey writes out of a run is what happened: the run replays from it to the same
// state, whatever came in the middle of waits, boxes and scenes.
TEST(Monkey, ARunWrittenOutReplaysToTheSameState) {
    Programs programs;
    std::mt19937 rnd(7);
    Figures fig;
    auto starts = Starts(VZ_MONKEY_FOUND);
    const auto scenarios = Starts(VZ_SCENARIOS);
    for (int i = 0; i < 3; ++i) {
        starts.push_back(scenarios[rnd() % scenarios.size()]);
        starts.push_back(WarpStart(rnd));
    }
    for (const Start& s : starts) {
        const Outcome run = Play(s, programs(s.fixture), rnd, 1500, fig);
        ASSERT_EQ(run.failure, "") << s.name;
        std::string error;
        auto demo = ParseDemo(run.transcript, &error);
        ASSERT_TRUE(demo) << error;
        Start again{s.name + " again", s.fixture, s.path, std::move(*demo)};
        const Outcome replay = Play(again, programs(s.fixture), rnd, 0, fig, false);
        EXPECT_EQ(replay.failure, "") << s.name;
        EXPECT_EQ(replay.state, run.state) << s.name;
    }
    EXPECT_GT(fig.events, 1500);
}

TEST(Monkey, RandomInputInEveryModeKeepsTheGameWholeAndLeavable) {
    const long total = EnvNumber("VZ_MONKEY_EVENTS", 50000);
    const auto seed = static_cast<std::uint32_t>(EnvNumber("VZ_MONKEY_SEED", 2026));
    std::mt19937 rnd(seed);
    auto starts = Starts(VZ_SCENARIOS);
    for (auto& s : Starts(VZ_MONKEY_FOUND)) starts.push_back(std::move(s));
    ASSERT_GT(starts.size(), 20u);
    std::vector<std::size_t> order(starts.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rnd);
    std::size_t next = 0;
    Programs programs;
    Figures fig;
    const auto began = std::chrono::steady_clock::now();
    std::string failure;
    std::set<std::string> played;
    while (fig.events < total && failure.empty()) {
        // Half the runs from a demo, half from a cell of the boards.
        // Every other run from the next demo (now and then cut short, to take over in the
        // middle of it), the others from a cell of the boards.
        Start s = fig.runs % 2 ? WarpStart(rnd) : starts[order[next++ % order.size()]];
        if (!s.demo.events.empty() && rnd() % 2) s.demo.events.resize(rnd() % s.demo.events.size());
        const long budget = std::min<long>(total - fig.events, 100 + rnd() % 1000);
        const Outcome o = Play(s, programs(s.fixture), rnd, budget, fig);
        fig.quits += o.quit;
        played.insert(s.name);
        if (!o.failure.empty())
            failure = s.name + " (seed " + std::to_string(seed) + ", event " +
                      std::to_string(fig.events) + "): " + o.failure + "; the run is in " +
                      Keep(o, seed, fig.events);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::string levels, modes;
    for (int l : fig.levels) levels += std::to_string(l) + " ";
    for (const auto& m : fig.modes) modes += m + "; ";
    std::printf(
        "monkey: seed %u, %ld events in %ld runs from %zu starts, %ld deaths, %ld quits, %ld "
        "returns to play, levels %s, modes %s%.1f s\n",
        seed, fig.events, fig.runs, played.size(), fig.deaths, fig.quits, fig.returns,
        levels.c_str(), modes.c_str(), seconds);
    EXPECT_EQ(failure, "");
    // It went where it was meant to go.
    EXPECT_EQ(fig.levels, (std::set<int>{1, 2, 3, 4}));
    EXPECT_GT(fig.deaths, 0);
    for (const char* mode : {"cut-scene INTRO", "cut-scene EXTRO", "game over", "save/load dialog",
                             "person's dialogue", "Oracle", "question", "button choice",
                             "armed command", "map", "dead", "a saved game listed"})
        EXPECT_TRUE(fig.modes.count(mode)) << "never in: " << mode;
}

}  // namespace
}  // namespace vz
