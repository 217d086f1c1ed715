/*
 * Runs the game without a window through a list of demo events, and records demos of a run.
 * RunHeadlessGame builds the Platform from a RunConfig, sets up the save folder with SavesSandbox,
 * checks the resources, may start a recording, then hands the events to a HeadlessHost whose
 * check, plan and action hooks AttachScript fills. CheckDemoInput completes and vets each input,
 * PlanSteps turns a walk into arrow keys, and the action verifies steps and takes dumps and shots.
 * SnapshotSaves and StartRecording write a demo's header and saves copy; ConfigForDemo reads them
 * back into a RunConfig whose saves are isolated.
 */
#include "app/runner.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/headless_host.h"
#include "app/state_dump.h"
#include "player/kest_player.h"
#include "rules/kest_game.h"
#include "shell/frm_main.h"
#include "shell/mod_main.h"
#include "shell/resource_set.h"
#include "world/kest_camera.h"

namespace vz {
namespace {

// A control of either window by name, as the events name them.
Control* FindControl(Platform& p, DemoEvent& ev) {
    // The main window is searched first, so a name found in both windows resolves to frmMain; a
    // help control found under frmMain has its event rewritten to frmHelp, so the visibility check
    // in CheckDemoInput looks at the right window.
    if (ev.input.form == "frmMain") {
        if (Control* c = p.main.Find(ev.input.control)) return c;
        if (Control* c = p.help.Find(ev.input.control)) {
            ev.input.form = "frmHelp";
            return c;
        }
        return nullptr;
    }
    if (ev.input.form == "frmHelp") return p.help.Find(ev.input.control);
    return nullptr;
}

}  // namespace

std::string CheckDemoInput(Platform& p, DemoEvent& ev) {
    Input& in = ev.input;
    switch (in.kind) {
        case Input::Kind::Key:
            // A key event with `type` set is typed text, which needs a focused text box on the
            // main window.
            if (ev.type) {
                const Control* f = p.main.focus();
                if (!f || f->kind() != ControlKind::TextBox)
                    return "text typed, but no text box has the focus";
            }
            return "";
        case Input::Kind::Click:
        case Input::Kind::DblClick:
        case Input::Kind::Focus: {
            Control* c = FindControl(p, ev);
            if (!c) return "there is no control named " + in.control;
            const Form& form = in.form == "frmHelp" ? p.help : p.main;
            if (!form.visible() || !c->Shown()) return in.control + " is hidden";
            if (c->kind() == ControlKind::ListBox) {
                const auto& list = static_cast<const ListBox&>(*c);
                // An index of -2 means the line was recorded by its text; the loop does not stop
                // at a match, so the last equal line wins: lines "a","b","a" with text "a" give
                // index 2.
                if (in.index == -2) {
                    in.index = -1;
                    for (int i = 0; i < list.ListCount(); ++i)
                        if (list.List(i) == ev.list_text) in.index = i;
                    if (in.index < 0) return "no line \"" + ev.list_text + "\" in " + in.control;
                } else if (in.index >= list.ListCount()) {
                    return in.control + " has no line " + std::to_string(in.index);
                }
            }
            return "";
        }
        default:
            return "";
    }
}

namespace {}  // namespace

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

namespace {

std::string CellText(BoardCell c) {
    return '(' + std::to_string(c.row) + ',' + std::to_string(c.column) + ')';
}

// A walk becomes one arrow key per cell of the shortest way on the hero's board as it is
// when the walk's turn comes.
std::string PlanSteps(const FrmMain& frm, const DemoEvent& walk, std::vector<DemoEvent>* steps) {
    if (!frm.Game) return "there is no game to walk in";
    const Kest_Player& hero = *frm.Game->Player;
    const Kest_Camera& cam = *frm.Game->Camera;
    const BoardCell from{hero.LX, hero.LY};
    // Already on the goal: no steps and no error.
    if (from == walk.cell) return "";
    if (hero.Dead()) return "the hero is dead: he cannot walk to " + CellText(walk.cell);
    // The planner gets the hero's level and, for each cell, the camera's Get_Location value at
    // that row and column.
    const auto path = PlanWalk(hero.Level(), from, walk.cell, [&cam](int row, int column) {
        return static_cast<int>(
            cam.Get_Location(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), 0));
    });
    if (path.empty())
        return "no way from " + CellText(from) + " to " + CellText(walk.cell) + " on level " +
               std::to_string(hero.Level());
    BoardCell at = from;
    // The key comes from how the cell differs from the previous one: from (3,4) to (3,5) neither
    // row test holds and the column grew, so "Right".
    for (const BoardCell& next : path) {
        const char* name = next.row < at.row         ? "Up"
                           : next.row > at.row       ? "Down"
                           : next.column < at.column ? "Left"
                                                     : "Right";
        // Each step keeps the walk's other fields and carries its own target, the walk's goal and
        // the cell it starts from, so the action can check that one key moved the hero exactly one
        // cell.
        DemoEvent step = walk;
        step.kind = DemoEvent::Kind::Step;
        step.input = *NamedKey(name, false);
        step.cell = next;
        step.goal = walk.cell;
        step.from = at;
        steps->push_back(step);
        at = next;
    }
    return "";
}

}  // namespace

void AttachScript(HeadlessHost& host, Platform& p, const FrmMain& frm, ShotFn shot) {
    // The hooks hold `p` and `frm` by reference, so both must outlive every use of the host.
    host.check = [&p](DemoEvent& ev) { return CheckDemoInput(p, ev); };
    host.plan = [&frm](const DemoEvent& walk, std::vector<DemoEvent>* steps) {
        return PlanSteps(frm, walk, steps);
    };
    host.action = [&p, &frm, shot = std::move(shot)](const DemoEvent& ev) -> std::string {
        if (ev.kind == DemoEvent::Kind::Step) {
            const Kest_Player& hero = *frm.Game->Player;
            const BoardCell at{hero.LX, hero.LY};
            if (at == ev.cell) return "";
            // A walk may end on a ladder, a pad or a mine door, which takes him elsewhere.
            if (ev.cell == ev.goal && !(at == ev.from)) return "";
            return "the walk to " + CellText(ev.goal) + " stopped at " + CellText(at) +
                   " (the next cell was " + CellText(ev.cell) + ")";
        }
        // A dump writes the state as text to the event's file; any other non-step event is a shot.
        if (ev.kind == DemoEvent::Kind::Dump)
            return WriteText(ev.file, DumpState(p, frm).Dump()) ? "" : "cannot write " + ev.file;
        if (!shot) return "pictures cannot be taken in this run";
        return shot(p, ev.file, ev.window);
    };
}

bool StartRecording(Platform& p, const std::string& path, const std::optional<Warp>& warp,
                    DemoRecorder& recorder, const HeroPreset& hero) {
    DemoHeader h;
    h.hero = hero;
    h.origin = p.clock.origin_epoch_ms;
    h.seed = p.rnd.state();
    h.args = p.args;
    h.warp = warp;
    h.screen = std::make_pair(p.screen.width_px, p.screen.height_px);
    // The saves are copied before the recorder opens, so the header it writes already names the
    // copy and its checksum.
    if (!SnapshotSaves(p.files, path, h) || !recorder.Open(path, h)) return false;
    p.loop.on_input = [&recorder, &p](std::int64_t at, const Input& in) {
        // An input for no window only moves the clock of a replay: nothing to record.
        if (in.form.empty()) return;
        // A list line by its text: the list's order depends on the files' dates.
        std::optional<std::string> text;
        if ((in.kind == Input::Kind::Click || in.kind == Input::Kind::DblClick) && in.index >= 0) {
            // Any window name other than the help window's is taken as the main window.
            const Form& form = in.form == p.help.name() ? p.help : p.main;
            if (const auto* list = dynamic_cast<const ListBox*>(form.Find(in.control));
                list && in.index < list->ListCount())
                text = list->List(in.index);
        }
        recorder.Append(at, in, text);
    };
    return true;
}

void ApplyHero(FrmMain& frm, const HeroPreset& hero) {
    // Each word is "name=value": "set=3,7" calls Set_Inventory(3,"*") then Set_Inventory(7,"*"),
    // "clear" passes "?" instead, and "money=50" sets Money; std::stoi throws on a value that is
    // not a number.
    if (!frm.Game || hero.empty()) return;
    Kest_Player& h = *frm.Game->Player;
    for (const std::string& word : hero) {
        const auto eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const std::string value = word.substr(eq + 1);
        if (name == "set" || name == "clear") {
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = value.find(',', start);
                h.Set_Inventory(std::stoi(value.substr(start, comma - start)),
                                name == "set" ? "*" : "?");
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            continue;
        }
        // Unknown names still parse their value and are then ignored; values outside the int16_t
        // range do not survive the cast.
        const auto v = static_cast<std::int16_t>(std::stoi(value));
        if (name == "money") h.Money = v;
        if (name == "vials") h.Vials = v;
        if (name == "str") h.Str = v;
        if (name == "maxstr") h.MaxStr = v;
    }
    // The camera and the strength panel are refreshed once, after every word has been applied.
    frm.Game->Camera->Update(true);
    frm.Show_Strength();
}

Json DumpState(const Platform& p, const FrmMain& frm) {
    Json state;
    DumpPlatform(p, state);
    frm.Dump_State(state);
    return state;
}

SavesSandbox::SavesSandbox(const RunConfig& config, FileSystem& files) {
    // Without isolation the saves are only redirected when a folder is given; otherwise the file
    // system keeps its own GameSave place.
    if (!config.isolate_saves) {
        if (!config.saves_folder.empty()) {
            // A folder that cannot be made shows up later, when a save fails and says so.
            std::error_code ec;
            std::filesystem::create_directories(config.saves_folder, ec);
            files.Redirect("GameSave", config.saves_folder);
        }
        return;
    }
    // The checksum from the demo's header guards against a saves folder changed since recording.
    if (!config.saves_from.empty() && config.saves_crc &&
        FolderCrc(config.saves_from) != *config.saves_crc) {
        error_ = "the saves beside the demo (" + config.saves_from +
                 ") are not the ones it was recorded with";
        return;
    }
    // mkdtemp fills in the X's in place; on failure `dir_` stays empty and the next test reports
    // it.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorzakh-saves-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    // With no `saves_from` the fresh folder simply stays empty.
    if (dir_.empty() || (!config.saves_from.empty() && !CopyFolderFiles(config.saves_from, dir_))) {
        error_ = "cannot set up the demo's save folder";
        return;
    }
    files.Redirect("GameSave", dir_);
}

SavesSandbox::~SavesSandbox() {
    std::error_code ec;
    // Only a temporary folder made here is removed; a redirected `saves_folder` leaves `dir_`
    // empty and is kept.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

bool SnapshotSaves(const FileSystem& files, const std::string& demo_path, DemoHeader& header) {
    const std::string copy = demo_path + ".saves";
    std::error_code ec;
    // An older copy at the same path is cleared first, so files from an earlier recording cannot
    // linger in it.
    std::filesystem::remove_all(copy, ec);
    std::filesystem::create_directories(copy, ec);
    if (ec) return false;
    // A save folder that does not exist or has no native path leaves the copy empty, which is
    // still a valid snapshot.
    if (const auto native = files.NativePath("GameSave"); native && files.FolderExists("GameSave"))
        if (!CopyFolderFiles(*native, copy)) return false;
    const auto slash = copy.rfind('/');
    // The header keeps only the copy's name: "/d/run.demo" gives "run.demo.saves", which
    // ConfigForDemo joins back to the demo's folder.
    header.saves = slash == std::string::npos ? copy : copy.substr(slash + 1);
    header.saves_crc = FolderCrc(copy);
    return true;
}

RunConfig ConfigForDemo(const Demo& demo, const std::string& demo_path,
                        const std::string& program_folder) {
    RunConfig cfg;
    cfg.program_folder = program_folder;
    // Absent header fields keep the RunConfig defaults, such as the origin kHeadlessOrigin.
    if (demo.header.origin) cfg.origin = *demo.header.origin;
    if (demo.header.screen)
        cfg.screen = {demo.header.screen->first, demo.header.screen->second, 15, 15};
    cfg.args = demo.header.args;
    cfg.warp = demo.header.warp;
    cfg.hero = demo.header.hero;
    cfg.seed = demo.header.seed;
    // A replay always runs on a copy of its saves, never on the player's own.
    cfg.isolate_saves = true;
    cfg.saves_crc = demo.header.saves_crc;
    if (!demo.header.saves.empty()) {
        const auto slash = demo_path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : demo_path.substr(0, slash);
        // An absolute name is kept; a relative one is joined to the demo's folder, "." when the
        // path has no slash: "x.demo" with "x.demo.saves" gives "./x.demo.saves".
        cfg.saves_from =
            demo.header.saves[0] == '/' ? demo.header.saves : dir + "/" + demo.header.saves;
    }
    return cfg;
}

PlatformConfig PlatformFor(const RunConfig& config) {
    PlatformConfig pc;
    pc.program_folder = config.program_folder;
    pc.clock_origin_epoch_ms = config.origin;
    pc.screen = config.screen;
    pc.command_line = config.args;
    return pc;
}

RunResult RunHeadlessGame(const RunConfig& config, const std::vector<DemoEvent>& events,
                          const ShotFn& shot, const std::function<void(Platform&)>& at_end) {
    RunResult result;
    Platform p(PlatformFor(config));
    p.on_warning = [](const std::string& text) {
        std::fprintf(stderr, "vorzakh: %s\n", text.c_str());
    };
    // The seed goes in before any game code runs, so a replay draws the same numbers as its
    // recording.
    if (config.seed) p.rnd.set_state(*config.seed);

    // Declared before `frm`, the sandbox is destroyed after the game is gone, so its temporary
    // folder is removed only after the run's last file use.
    SavesSandbox sandbox(config, p.files);
    if (!sandbox.error().empty()) {
        result.status = 1;
        result.error = sandbox.error();
        return result;
    }

    FrmMain frm(p);
    // A screen too small says so first (the box at load); resources are checked only when the
    // game can go on.
    if (config.check_resources && Check_Resolution(p.screen))
        result.resource_problems = Check_Resources(p.files);
    // Status 2 tells incomplete resources apart from a script that could not go on.
    if (!result.resource_problems.empty()) {
        result.status = 2;
        return result;
    }

    // The recorder outlives the loop because the loop's input hook holds it by reference.
    DemoRecorder recorder;
    if (!config.record.empty()) {
        if (!StartRecording(p, config.record, config.warp, recorder, config.hero)) {
            result.status = 1;
            result.error = "cannot write " + config.record;
            return result;
        }
    }

    HeadlessHost host;
    for (const auto& ev : events) host.PushEvent(ev);
    AttachScript(host, p, frm, shot);
    if (config.dump_to) {
        // Dumps are diverted to `dump_to`; every other event still goes to the action AttachScript
        // set.
        host.action = [&p, &frm, &config, inner = host.action](const DemoEvent& ev) {
            if (ev.kind != DemoEvent::Kind::Dump) return inner(ev);
            config.dump_to(ev.file, DumpState(p, frm));
            return std::string();
        };
    }
    p.loop.set_host(&host);
    // NoIntro is set before Load so a warped run skips the intro.
    frm.NoIntro = config.warp.has_value();
    p.main.Load();
    // Load may already have asked the loop to quit, in which case nothing is shown or run.
    if (!p.loop.quitting()) {
        p.main.set_visible(true);
        p.main.Resize();
        p.main.Activate();
        if (config.warp) frm.Warp(config.warp->level, config.warp->row, config.warp->column);
        // The hero settings go in after the warp, so they apply to the hero where the warp left
        // him.
        ApplyHero(frm, config.hero);
        p.loop.Run();
    }
    // A host error wins over leftover events, since the run stopped on it.
    if (!host.error().empty()) {
        result.status = 1;
        result.error = host.error();
    } else if (const DemoEvent* left = host.first_left()) {
        // The game closed (or never opened) with events still to come: the demo was not
        // played as written.
        result.status = 1;
        result.error = (left->line > 0 ? "line " + std::to_string(left->line) + ": " : "") +
                       "the game had ended before this event";
    }
    // The state is dumped whatever the outcome, so a failed run still reports where it ended.
    result.state_json = DumpState(p, frm);
    result.state = result.state_json.Dump();
    // `at_end` runs before Unload, while the forms are still loaded.
    if (at_end) at_end(p);
    p.main.Unload();
    return result;
}

}  // namespace vz
