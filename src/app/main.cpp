// vorzakh: the game in a window, or headless (--headless) for scripted runs and screenshots.
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "app/options.h"
#include "app/qt_audio.h"
#include "app/qt_front.h"
#include "app/renderer.h"
#include "app/state_dump.h"
#include "shell/frm_main.h"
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

// Headless runs start their clock at a fixed date, so two runs of the same input agree.
constexpr std::int64_t kHeadlessOrigin = 1767225600000;  // 2026-01-01 00:00 UTC

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int WriteOutputs(const Options& o, const Platform& p, const FrmMain& frm, const WindowArt* art) {
    int status = 0;
    if (!o.state_out.empty()) {
        Json state;
        DumpPlatform(p, state);
        frm.Dump_State(state);
        if (!WriteText(o.state_out, state.Dump())) {
            std::fprintf(stderr, "vorzakh: cannot write %s\n", o.state_out.c_str());
            status = 1;
        }
    }
    if (!o.screenshot.empty() && art) {
        const QImage img = RenderForm(p.main, art->main_background);
        if (!img.save(QString::fromStdString(o.screenshot), "PNG")) {
            std::fprintf(stderr, "vorzakh: cannot write %s\n", o.screenshot.c_str());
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

void QuietPlatformWarnings(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    // Without a sound device the audio back end complains on every sound, and without a
    // session the offscreen platform about its runtime folder; neither matters to the game.
    if (ctx.category && QByteArray(ctx.category).startsWith("qt.multimedia")) return;
    if (msg.contains("PulseAudio") || msg.contains("pulseaudio") ||
        msg.startsWith("QStandardPaths:"))
        return;
    if (type == QtFatalMsg) std::abort();
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

int RunHeadless(const Options& o, const std::string& folder, int argc, char** argv) {
    PlatformConfig cfg;
    cfg.program_folder = folder;
    cfg.clock_origin_epoch_ms = kHeadlessOrigin;
    cfg.screen = {o.screen_w, o.screen_h, 15, 15};
    cfg.command_line = o.game_args;
    Platform p(cfg);
    p.on_warning = [](const std::string& text) {
        std::fprintf(stderr, "vorzakh: %s\n", text.c_str());
    };
    FrmMain frm(p);
    if (const auto problems = Check_Resources(p.files); !problems.empty()) {
        std::fputs(ProblemList(problems).c_str(), stderr);
        return 2;
    }
    HeadlessHost host;
    p.loop.set_host(&host);
    p.main.Load();
    if (!p.loop.quitting()) {
        p.main.set_visible(true);
        p.main.Resize();
        p.main.Activate();
        p.loop.Run();
    }
    // Text needs Qt's font machinery even without a screen; the offscreen platform gives it.
    std::unique_ptr<QGuiApplication> gui;
    std::unique_ptr<WindowArt> art;
    if (!o.screenshot.empty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietPlatformWarnings);
        gui = std::make_unique<QGuiApplication>(argc, argv);
        art = std::make_unique<WindowArt>(LoadWindowArt(folder));
    }
    const int status = WriteOutputs(o, p, frm, art.get());
    if (!host.error().empty()) {
        std::fprintf(stderr, "vorzakh: %s\n", host.error().c_str());
        return 1;
    }
    p.main.Unload();
    return status;
}

int RunWindow(const Options& o, const std::string& folder, int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "vorzakh: no display to open the window on (try --headless)\n");
        return 1;
    }
    qInstallMessageHandler(QuietPlatformWarnings);
    QApplication app(argc, argv);
    const WindowArt art = LoadWindowArt(folder);
    PlatformConfig cfg;
    cfg.program_folder = folder;
    cfg.clock_origin_epoch_ms = WallClockMs();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    cfg.screen = o.screen_given ? Screen{o.screen_w, o.screen_h, 15, 15}
                                : Screen{screen.width(), screen.height(), 15, 15};
    cfg.command_line = o.game_args;
    Platform p(cfg);
    p.on_warning = [](const std::string& text) {
        std::fprintf(stderr, "vorzakh: %s\n", text.c_str());
    };
    FrmMain frm(p);
    if (const auto problems = Check_Resources(p.files); !problems.empty()) {
        std::fputs(ProblemList(problems).c_str(), stderr);
        QMessageBox::critical(nullptr, "Vorzakh's Ascent", FromGame(ProblemList(problems)));
        return 2;
    }
    QtAudioDevice audio;
    p.sound.set_device(&audio);
    QtHost host(p, art);
    p.loop.set_host(&host);
    p.main.on_refresh = [&host] { host.Present(); };
    p.main.Load();
    if (!p.loop.quitting()) {
        host.ShowMain();
        p.main.Resize();
        // The first activation comes once the window is on screen.
        QCoreApplication::processEvents();
        p.main.Activate();
        p.loop.Run();
    }
    const int status = WriteOutputs(o, p, frm, &art);
    p.main.Unload();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "vorzakh: %s\n", error.c_str());
        return 64;
    }
    const std::string folder =
        options->program_folder.empty() ? ExecutableFolder() : options->program_folder;
    return options->headless ? RunHeadless(*options, folder, argc, argv)
                             : RunWindow(*options, folder, argc, argv);
}
