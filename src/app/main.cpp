// vorzakh: the game in a window, or headless (--headless) for scripted runs and screenshots.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/deferred_audio.h"
#include "app/demo.h"
#include "app/headless_host.h"
#include "app/options.h"
#include "app/program_layout.h"
#include "app/qt_front.h"
#include "app/renderer.h"
#include "app/runner.h"
#include "app/settings.h"
#include "platform/files.h"
#include "shell/frm_main.h"
#include "shell/main_form.h"
#include "shell/mod_main.h"
#include "shell/resource_set.h"

namespace {

using namespace vz;

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A picture of the main or the help window as a player sees it.
std::string SavePicture(const Platform& p, const WindowArt& art, const std::string& file,
                        const std::string& window, int scale) {
    const bool help = window == "frmHelp";
    const QImage img = help ? RenderForm(p.help, LoadHelpBackground(art.program_folder), scale)
                            : RenderForm(p.main, art.main_background, scale);
    return img.save(QString::fromStdString(file), "PNG") ? "" : "cannot write " + file;
}

int WriteOutputs(const Options& o, const Platform& p, const FrmMain& frm, const WindowArt* art,
                 int scale) {
    int status = 0;
    if (!o.state_out.empty()) {
        if (!WriteText(o.state_out, DumpState(p, frm).Dump())) {
            std::fprintf(stderr, "vorzakh: cannot write %s\n", o.state_out.c_str());
            status = 1;
        }
    }
    if (!o.screenshot.empty() && art) {
        if (const std::string err = SavePicture(p, *art, o.screenshot, "frmMain", scale);
            !err.empty()) {
            std::fprintf(stderr, "vorzakh: %s\n", err.c_str());
            status = 1;
        }
    }
    return status;
}

std::string ProblemList(const std::vector<std::string>& problems) {
    std::string text = "The game's resource files are incomplete:\n";
    for (const auto& p : problems) text += "  " + p + "\n";
    return text;
}

void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    // Without a session the offscreen platform complains about its runtime folder; that does
    // not matter to the game.
    if (msg.startsWith("QStandardPaths:")) return;
    if (type == QtFatalMsg) std::abort();
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

std::optional<Demo> ReadDemo(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vorzakh: cannot read the demo %s\n", path.c_str());
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > (256u << 20)) {
            std::fprintf(stderr, "vorzakh: %s is too large for a demo\n", path.c_str());
            return std::nullopt;
        }
    }
    std::string error;
    auto demo = ParseDemo(text, &error);
    if (!demo) std::fprintf(stderr, "vorzakh: %s: %s\n", path.c_str(), error.c_str());
    return demo;
}

int RunHeadless(const Options& o, const ProgramLayout& layout, int argc, char** argv) {
    const std::string& folder = layout.program_folder;
    RunConfig cfg;
    std::vector<DemoEvent> events;
    // The headless screen is 1280 x 1024 device pixels unless --screen says otherwise; the
    // game sees it divided by the scale.
    const int scale = o.scale ? o.scale : 1;
    const std::optional<Screen> given =
        o.screen_given ? std::optional(DesignScreen(o.screen_w, o.screen_h, scale)) : std::nullopt;
    std::optional<std::pair<int, int>> demo_screen;
    if (!o.play.empty()) {
        const auto demo = ReadDemo(o.play);
        if (!demo) return 65;
        cfg = ConfigForDemo(*demo, o.play, folder);
        events = demo->events;
        demo_screen = demo->header.screen;
    } else {
        cfg.program_folder = folder;
        cfg.args = o.game_args;
        cfg.warp = ParseWarp(o.warp);
    }
    std::string screen_error;
    const auto screen =
        ScreenForRun(demo_screen, given, DesignScreen(1280, 1024, scale), &screen_error);
    if (!screen) {
        std::fprintf(stderr, "vorzakh: %s: %s\n", o.play.c_str(), screen_error.c_str());
        return 64;
    }
    cfg.screen = *screen;
    cfg.saves_folder = layout.saves_folder;
    cfg.record = o.record;
    // o.speed is not used: a headless replay already runs as fast as it can.

    // Text needs Qt's font machinery even without a screen; the offscreen platform gives it,
    // made only when a picture is wanted.
    std::unique_ptr<QGuiApplication> gui;
    std::unique_ptr<WindowArt> art;
    auto need_pictures = [&] {
        if (gui) return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietPlatformWarnings);
        gui = std::make_unique<QGuiApplication>(argc, argv);
        art = std::make_unique<WindowArt>(LoadWindowArt(folder));
    };
    const ShotFn shot = [&](const Platform& p, const std::string& file,
                            const std::string& window) -> std::string {
        need_pictures();
        return SavePicture(p, *art, file, window, scale);
    };
    int status = 0;
    const RunResult r = RunHeadlessGame(cfg, events, shot, [&](Platform& p) {
        if (!o.screenshot.empty()) {
            const std::string err = shot(p, o.screenshot, "frmMain");
            if (!err.empty()) {
                std::fprintf(stderr, "vorzakh: %s\n", err.c_str());
                status = 1;
            }
        }
    });
    if (r.status == 2) {
        std::vector<std::string> problems = r.resource_problems;
        std::fputs(ProblemList(problems).c_str(), stderr);
        return 2;
    }
    if (!o.state_out.empty() && !WriteText(o.state_out, r.state)) {
        std::fprintf(stderr, "vorzakh: cannot write %s\n", o.state_out.c_str());
        status = 1;
    }
    if (r.status != 0) {
        std::fprintf(stderr, "vorzakh: %s%s%s\n", o.play.empty() ? "" : o.play.c_str(),
                     o.play.empty() ? "" : ": ", r.error.c_str());
        return 1;
    }
    return status;
}

int RunWindow(const Options& command_line, const ProgramLayout& layout, int argc, char** argv) {
    const std::string& folder = layout.program_folder;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "vorzakh: no display to open the window on (try --headless)\n");
        return 1;
    }
    qInstallMessageHandler(QuietPlatformWarnings);
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName("net.vorzakh.Ascent");
    // The player's settings, under whatever this command line gives.
    const std::string settings_path = SettingsPath();
    std::vector<std::string> settings_warnings;
    Settings settings = LoadSettings(settings_path, &settings_warnings);
    for (const auto& w : settings_warnings) std::fprintf(stderr, "vorzakh: %s\n", w.c_str());
    auto store_settings = [&settings, &settings_path] {
        std::string why;
        if (!StoreSettings(settings_path, settings, &why))
            std::fprintf(stderr, "vorzakh: the settings were not kept: %s\n", why.c_str());
    };
    if (command_line.save_settings) {
        settings.scale = command_line.scale;
        settings.fit = command_line.fit;
        store_settings();
    }
    Options o = command_line;
    if (!command_line.scale_given) {
        o.scale = settings.scale;
        o.fit = settings.fit;
    }
    const WindowArt art = LoadWindowArt(folder);
    std::optional<Demo> demo;
    if (!o.play.empty()) {
        demo = ReadDemo(o.play);
        if (!demo) return 65;
    }
    PlatformConfig cfg;
    cfg.program_folder = folder;
    // A replay starts at its demo's date, or the demo format's default one, as it does headless.
    cfg.clock_origin_epoch_ms =
        demo ? demo->header.origin.value_or(kHeadlessOrigin) : WallClockMs();
    // The game sees the screen as its design does: the screen's device pixels divided by the
    // scale, so a 2560 x 1600 screen drawn at scale 2 is refused just as 1280 x 800 is.
    const QScreen* qscreen = QGuiApplication::primaryScreen();
    const double dpr = qscreen->devicePixelRatio();
    const int scale = o.scale ? o.scale : DefaultScale(dpr);
    const QSize logical = qscreen->size();
    Screen machine = DesignScreen(static_cast<int>(std::lround(logical.width() * dpr)),
                                  static_cast<int>(std::lround(logical.height() * dpr)), scale);
    // --scale fit: the window's picture as large as the screen's free area holds, less a
    // title bar. The window then always fits, so the game is shown its design's own screen,
    // unless the picture would be under half size (then the screen as it is, which it refuses).
    double window_scale = scale;
    if (o.fit) {
        const QRect free = qscreen->availableGeometry();
        const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const FitResult fit =
            FitToArea(static_cast<int>(free.width() * dpr),
                      static_cast<int>((free.height() - title) * dpr), kDesignWidth, kDesignHeight);
        window_scale = fit.scale;
        machine = ScreenForFit(fit, static_cast<int>(std::lround(logical.width() * dpr)),
                               static_cast<int>(std::lround(logical.height() * dpr)));
    }
    const std::optional<Screen> given =
        o.screen_given ? std::optional(DesignScreen(o.screen_w, o.screen_h, scale)) : std::nullopt;
    std::string screen_error;
    const auto screen =
        ScreenForRun(demo ? demo->header.screen : std::nullopt, given, machine, &screen_error);
    if (!screen) {
        std::fprintf(stderr, "vorzakh: %s: %s\n", o.play.c_str(), screen_error.c_str());
        return 64;
    }
    cfg.screen = *screen;
    cfg.command_line = demo ? demo->header.args : o.game_args;
    Platform p(cfg);
    p.on_warning = [](const std::string& text) {
        std::fprintf(stderr, "vorzakh: %s\n", text.c_str());
    };
    if (demo && demo->header.seed) p.rnd.set_state(*demo->header.seed);
    const std::optional<Warp> warp = demo ? demo->header.warp : ParseWarp(o.warp);
    // A replay keeps its saves apart from the player's own.
    RunConfig saves;
    if (demo) saves = ConfigForDemo(*demo, o.play, folder);
    saves.saves_folder = layout.saves_folder;
    SavesSandbox sandbox(saves, p.files);
    if (!sandbox.error().empty()) {
        std::fprintf(stderr, "vorzakh: %s: %s\n", o.play.c_str(), sandbox.error().c_str());
        return 1;
    }
    FrmMain frm(p);
    // A screen too small says so first (the game's own box, at load); only a screen the game
    // can use gets its resources checked.
    if (Check_Resolution(p.screen)) {
        if (const auto problems = Check_Resources(p.files); !problems.empty()) {
            std::fputs(ProblemList(problems).c_str(), stderr);
            QMessageBox::critical(nullptr, "Vorzakh's Ascent", FromGame(ProblemList(problems)));
            return 2;
        }
    }
    const std::string exe = ExecutableFolder();
    DeferredAudioDevice audio(
        {exe + "/vorzakh-sound.so", exe + "/" VZ_SOUND_FROM_BIN "/vorzakh-sound.so"});
    // VZ_SOUND_TRACE=FILE: every sound with the time it was asked for, to measure the sound
    // path against a recording.
    std::optional<TracedAudioDevice> traced;
    if (const char* trace = std::getenv("VZ_SOUND_TRACE"); trace && *trace)
        traced.emplace(audio, trace);
    // The pad's module is looked for once the first frame is out; the reader outlives the
    // window that reads it.
    DeferredPad pad_loader(
        {exe + "/vorzakh-pad.so", exe + "/" VZ_SOUND_FROM_BIN "/vorzakh-pad.so"});
    std::unique_ptr<PadReader> pad;
    MuteSwitch sound(traced ? static_cast<AudioDevice&>(*traced) : audio);
    sound.set_on(settings.sound);
    p.sound.set_device(&sound);
    QtHost host(p, art, window_scale, o.fit);
    host.set_sound_on(settings.sound);
    host.set_pad_keys(settings.pad);
    host.main_widget().set_start_fullscreen(settings.fullscreen);
    host.on_sound_changed = [&](bool on) {
        sound.set_on(on);
        settings.sound = on;
        store_settings();
    };
    host.on_fullscreen_changed = [&](bool fullscreen) {
        settings.fullscreen = fullscreen;
        store_settings();
    };
    // The sound device is loaded and its output opened in the background once the player
    // sees the game, so neither delays the first frame nor the first sound; the pad is
    // looked for then too.
    QTimer pad_wait;
    QObject::connect(&pad_wait, &QTimer::timeout, [&] {
        if (!pad_loader.ready()) return;
        pad_wait.stop();
        pad = pad_loader.Take();
        if (pad)
            host.AttachPad(pad.get(), [&frm] { return PadContextOf(frm); });
        else
            std::fprintf(stderr, "vorzakh: no gamepad support: %s\n", pad_loader.error().c_str());
    });
    host.on_first_frame = [&audio, &pad_loader, &pad_wait] {
        audio.Prepare();
        pad_loader.Prepare();
        pad_wait.start(100);
    };
    HeadlessHost script;
    if (demo) {
        for (const auto& ev : demo->events) script.PushEvent(ev);
        AttachScript(
            script, p, frm,
            [&art, scale](const Platform& pf, const std::string& file, const std::string& window) {
                return SavePicture(pf, art, file, window, scale);
            });
        host.set_script(&script);
        host.set_replay_speed(o.speed);
    }
    DemoRecorder recorder;
    if (!o.record.empty()) {
        if (!StartRecording(p, o.record, warp, recorder, demo ? demo->header.hero : HeroPreset{})) {
            std::fprintf(stderr, "vorzakh: cannot write the demo %s\n", o.record.c_str());
            return 1;
        }
    }
    p.loop.set_host(&host);
    p.main.on_refresh = [&host] { host.Present(); };
    frm.NoIntro = warp.has_value();
    p.main.Load();
    if (!p.loop.quitting()) {
        // The window comes on the screen with the first view drawn, when the game first waits.
        host.ShowMainWhenDrawn();
        p.main.Resize();
        p.main.Activate();
        if (warp) frm.Warp(warp->level, warp->row, warp->column);
        if (demo) ApplyHero(frm, demo->header.hero);
        p.loop.Run();
    }
    if (!script.error().empty())
        std::fprintf(stderr, "vorzakh: %s: %s\n", o.play.c_str(), script.error().c_str());
    int status = WriteOutputs(o, p, frm, &art, scale);
    if (!script.error().empty()) status = 1;
    p.main.Unload();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Large blocks (an icon sheet, a file while it is read) go back to the system when freed.
    // By default the allocator raises these limits after the first such block is freed and
    // keeps the later ones in a heap it seldom gives back: a level change then holds a
    // megabyte or two for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    bool unknown = false;
    const auto options = ParseOptions(args, &error, &unknown);
    if (!options) {
        std::fprintf(stderr, "vorzakh: %s (try vorzakh --help)\n", error.c_str());
        return unknown ? 2 : 64;
    }
    if (options->help || options->version) {
        const std::string text =
            options->help ? UsageText() : "vorzakh (Vorzakh's Ascent) " VZ_VERSION "\n";
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An installed game finds its data from where the executable is, so the installed tree
    // may be moved; a program folder given by hand keeps everything, saves too.
    const ProgramLayout layout =
        options->program_folder.empty()
            ? FindProgramLayout(ExecutableFolder(), VZ_DATA_FROM_BIN,
                                UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")))
            : ProgramLayout{options->program_folder, ""};
    return options->headless ? RunHeadless(*options, layout, argc, argv)
                             : RunWindow(*options, layout, argc, argv);
}
