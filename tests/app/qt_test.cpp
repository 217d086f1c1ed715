// The Qt view: key codes, painting, and the program run headless from end to end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/demo.h"
#include "app/headless_host.h"
#include "app/options.h"
#include "app/qt_front.h"
#include "app/renderer.h"
#include "app/runner.h"
#include "platform/bmp.h"
#include "shell/frm_main.h"
#include "shell/main_form.h"
#include "shell/mod_main.h"
#include "support/temp_dir.h"

namespace vz {
namespace {

TEST(VirtualKey, KeysGetTheirWindowsCodes) {
    struct {
        int qt;
        Qt::KeyboardModifiers mods;
        int vk;
    } cases[] = {
        {Qt::Key_Return, {}, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, {}, 27},
        {Qt::Key_Left, {}, 37},
        {Qt::Key_Up, {}, 38},
        {Qt::Key_Right, {}, 39},
        {Qt::Key_Down, {}, 40},
        {Qt::Key_0, {}, 48},
        {Qt::Key_9, {}, 57},
        {Qt::Key_A, {}, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_F1, {}, 112},
        {Qt::Key_F6, {}, 117},
        {Qt::Key_Percent, Qt::ShiftModifier, 53},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 57},
        {Qt::Key_Apostrophe, {}, 222},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Shift, Qt::ShiftModifier, 0},
        {Qt::Key_Control, {}, 0},
        {Qt::Key_Alt, {}, 0},
        {Qt::Key_Tab, {}, 9},
        {Qt::Key_Delete, {}, 46},
    };
    for (auto c : cases) EXPECT_EQ(VirtualKey(c.qt, c.mods), c.vk) << std::hex << c.qt;
}

TEST(Renderer, ShowsPicturesAtTheirPlaceAndHidesHiddenOnes) {
    GameClock clock;
    Form frm("frmMain", clock);
    Design_frmMain(frm);
    PictureBox& view = frm.Pic("picInterface");
    view.surface().Resize(833, 529, RGB(0, 0, 0));
    view.surface().FillRect(10, 20, 4, 4, RGB(255, 85, 85));
    PictureBox& map = frm.Pic("picMap");
    map.surface().Resize(425, 361, RGB(0, 255, 0));  // hidden: must not show
    const QImage img = RenderForm(frm, QImage());
    ASSERT_EQ(img.size(), QSize(1192, 760));
    EXPECT_EQ(img.pixel(24 + 11, 24 + 21), qRgb(255, 85, 85));
    EXPECT_EQ(img.pixel(24 + 200, 24 + 150), qRgb(0, 0, 0));
    map.set_visible(true);
    const QImage with_map = RenderForm(frm, QImage());
    EXPECT_EQ(with_map.pixel(128 + 200, 104 + 150), qRgb(0, 255, 0));
}

// A window background as the content compiler writes it (24 bits, rows padded to four bytes,
// bottom row first unless `top_down`).
std::string Bmp24(const Image& img, bool top_down) {
    Image stored = img;
    if (top_down)
        for (int y = 0; y < img.height; ++y)
            std::copy_n(
                img.pixels.begin() + static_cast<std::ptrdiff_t>(img.height - 1 - y) * img.width,
                img.width, stored.pixels.begin() + static_cast<std::ptrdiff_t>(y) * img.width);
    auto bytes = EncodeBmp24(stored);
    if (top_down) {
        const std::int32_t h = -img.height;
        std::memcpy(bytes.data() + 22, &h, 4);
    }
    return {bytes.begin(), bytes.end()};
}

// Mostly one plain colour, with details on and across the edges of the 16-pixel tiles the
// picture is kept in, and a ragged last row and column of tiles.
Image SpeckledPicture(int w, int h) {
    Image img{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF000000u)};
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x < w && y < h) img.pixels[static_cast<std::size_t>(y) * w + x] = c;
    };
    for (int x = 0; x < w; ++x) put(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x * 0x0B0705));
    for (int y = 0; y < h; ++y) put(w - 1, y, 0xFFFF8000u);
    for (int i = 14; i < 19; ++i) put(i, i, 0xFF20C040u);  // across a tile corner
    put(33, 17, 0xFF0000FFu);
    return img;
}

TEST(Renderer, WindowPicturesAreReadPixelForPixel) {
    struct {
        Image img;
        bool top_down;
    } cases[] = {
        {SpeckledPicture(7, 3), false},  // smaller than a tile
        {SpeckledPicture(37, 21), false},
        {SpeckledPicture(37, 21), true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        dir.WriteFile("Resources/Window/frmMain.bmp", Bmp24(c.img, c.top_down));
        const WindowArt art = LoadWindowArt(dir.path());
        ASSERT_EQ(art.main_background.size(), QSize(c.img.width, c.img.height));
        for (int y = 0; y < c.img.height; ++y)
            for (int x = 0; x < c.img.width; ++x)
                ASSERT_EQ(art.main_background.pixel(x, y),
                          c.img.pixels[static_cast<std::size_t>(y * c.img.width + x)])
                    << x << "," << y << " of " << c.img.width << "x" << c.img.height
                    << (c.top_down ? " top-down" : "");
        EXPECT_TRUE(LoadHelpBackground(dir.path()).isNull());  // missing: the window is plain
    }
}

// A window repaints only what changed, drawing the background only where no control covers
// it: every pixel of a repainted area must come out as in a whole picture, also doubled.
TEST(Renderer, ARepaintedAreaIsExactlyThatPartOfTheWholePicture) {
    GameClock clock;
    Form frm("frmMain", clock);
    Design_frmMain(frm);
    frm.set_back_color(RGB(0, 0, 0));
    PictureBox& view = frm.Pic("picInterface");
    view.surface().Resize(833, 529, RGB(0, 0, 0));
    view.surface().FillRect(100, 80, 40, 30, RGB(255, 85, 85));
    frm.Lbl("lblStr").set_caption("500");
    frm.Lbl("lblMessage").set_caption("A message over the frame");
    const Image speckled = SpeckledPicture(1192, 760);
    const WindowPicture background(speckled.width, speckled.height, speckled.pixels.data());
    const QRect clips[] = {
        {0, 0, 1192, 760},    // the whole window
        {20, 20, 9, 700},     // across the view's rim, the border and the message frame
        {850, 100, 200, 40},  // a label over the background
        {15, 15, 3, 3},       // across a tile corner
        {1180, 740, 12, 20},  // the ragged last tiles
        {120, 90, 1, 1},      // one pixel of the view
    };
    const QRgb unpainted = qRgb(255, 0, 255);
    for (const int scale : {1, 2}) {
        const QImage whole = RenderForm(frm, background, scale);
        // The background's top row and right column stand clear of every control.
        for (int x = 0; x < 1192; ++x)
            ASSERT_EQ(whole.pixel(x * scale, 0), speckled.pixels[static_cast<std::size_t>(x)]) << x;
        for (int y = 0; y < 760; ++y)
            ASSERT_EQ(whole.pixel(1191 * scale, y * scale),
                      speckled.pixels[static_cast<std::size_t>(y) * 1192 + 1191])
                << y;
        for (const QRect& clip : clips) {
            QImage img(whole.size(), QImage::Format_RGB32);
            img.fill(unpainted);
            {
                QPainter p(&img);
                p.scale(scale, scale);
                PaintForm(p, frm, background, clip, true);
            }
            const QRect inside(clip.topLeft() * scale, clip.size() * scale);
            std::optional<QPoint> wrong;
            for (int y = 0; y < img.height() && !wrong; ++y) {
                const auto* got = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                const auto* want = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                for (int x = 0; x < img.width() && !wrong; ++x)
                    if (got[x] != (inside.contains(x, y) ? want[x] : unpainted))
                        wrong = QPoint(x, y);
            }
            EXPECT_FALSE(wrong) << "device pixel " << wrong->x() << "," << wrong->y()
                                << " at scale " << scale << ", repainting " << clip.x() << ","
                                << clip.y() << " " << clip.width() << "x" << clip.height();
        }
    }
}

TEST(Scale, TheScreenAsTheDesignSeesItAndTheScalesThatFit) {
    // Whole device pixels for each design pixel, whatever the screen's ratio.
    EXPECT_EQ(DefaultScale(1.0), 1);
    EXPECT_EQ(DefaultScale(1.5), 2);
    EXPECT_EQ(DefaultScale(2.0), 2);
    EXPECT_EQ(DefaultScale(3.0), 3);
    EXPECT_EQ(DefaultScale(8.0), 4);
    const QSize design(1192, 760);
    struct {
        QSize area;
        double dpr;
        int fit;
    } fits[] = {
        {{1280, 1024}, 1.0, 1}, {{2560, 1440}, 1.0, 1}, {{2560, 1600}, 1.0, 2},
        {{1280, 800}, 2.0, 2},  {{3840, 2160}, 1.0, 2}, {{1920, 1080}, 2.0, 2},
        {{800, 600}, 1.0, 1},  // too small for any: still drawn at 1
    };
    for (const auto& f : fits)
        EXPECT_EQ(FitScale(f.area, f.dpr, design), f.fit) << f.area.width() << " @" << f.dpr;
    // A 2560 x 1600 screen at scale 2 is the design's 1280 x 800; at scale 1 all of it.
    EXPECT_EQ(DesignScreen(2560, 1600, 2).width_px, 1280);
    EXPECT_EQ(DesignScreen(2560, 1600, 2).height_px, 800);
    EXPECT_EQ(DesignScreen(2560, 1600, 1).width_px, 2560);
}

// --scale fit: the picture as large as the free area holds, whole scales at or above 1, the
// exact fraction below; under half size the game is shown a screen it refuses.
TEST(Scale, FitTakesTheLargestPictureTheFreeAreaHoldsAndRefusesUnderHalf) {
    struct {
        int area_w, area_h;  // device pixels, less the task bar and the title bar
        double scale;
        int width, height;
        bool refused;
    } cases[] = {
        {1366, 768 - 30, 738.0 / 760, 1157, 738, false},  // a laptop, under its task bar
        {1280, 800 - 30, 1, 1192, 760, false},            // a handheld: just over 1
        {1280, 720 - 30, 690.0 / 760, 1082, 690, false},
        {1920, 1080 - 30, 1, 1192, 760, false},
        {2560, 1600 - 30, 2, 2384, 1520, false},
        {8000, 6000, 4, 4768, 3040, false},  // never past 4
        {700, 390, 390.0 / 760, 612, 390, false},
        {640, 370, 370.0 / 760, 580, 370, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.area_w) + "x" + std::to_string(c.area_h));
        const FitResult fit = FitToArea(c.area_w, c.area_h, 1192, 760);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_LE(fit.width, c.area_w);
        EXPECT_LE(fit.height, c.area_h);
        EXPECT_EQ(!Check_Resolution(ScreenForFit(fit, c.area_w, c.area_h + 30)), c.refused);
    }
    EXPECT_FALSE(FitToArea(0, 768, 1192, 760).playable);
}

// A fitted window below its design size: its size, and clicks mapped back to design pixels.
TEST(Scale, AWindowFittedBelowItsDesignSizeMapsClicksBack) {
    Platform p{PlatformConfig{}};
    Design_frmMain(p.main);
    Design_frmHelp(p.help);
    QtHost host(p, WindowArt{}, 0.75, true);
    FormWidget& w = host.main_widget();
    EXPECT_EQ(w.size(), QSize(894, 570));
    EXPECT_EQ(host.help_widget().size(), QSize(894, 570));  // the help window too
    // "Keyboard Commands" stands at design (904, 728), 241 x 17 pixels.
    EXPECT_EQ(w.ToDesign(QPointF(0.75 * 905, 0.75 * 729)), QPoint(905, 729));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0.75 * 910, 0.75 * 733),
                      w.mapToGlobal(QPointF(0.75 * 910, 0.75 * 733)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    const auto in = host.TakeInput();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->control, "Label1");
}

TEST(Scale, AGivenScreenMeetsTheDemosOwn) {
    const Screen machine{1920, 1200, 15, 15};
    const Screen small{1024, 768, 15, 15};
    std::string error;
    auto width = [&](std::optional<std::pair<int, int>> demo, std::optional<Screen> given) {
        error.clear();
        const auto s = ScreenForRun(demo, given, machine, &error);
        return s ? s->width_px : -1;
    };
    EXPECT_EQ(width(std::nullopt, std::nullopt), 1920);
    EXPECT_EQ(width(std::nullopt, small), 1024);                  // --screen alone
    EXPECT_EQ(width(std::pair(1280, 1024), std::nullopt), 1280);  // the demo's own
    EXPECT_EQ(width(std::pair(1024, 768), small), 1024);          // both agree
    EXPECT_EQ(width(std::pair(1280, 1024), small), -1);           // they contradict
    EXPECT_NE(error.find("recorded on 1280x1024"), std::string::npos) << error;
}

// The window at scale 2, as the offscreen platform shows it.
class WindowAtScale2 : public ::testing::Test {
  protected:
    WindowAtScale2() {
        PictureBox& view = p_.main.Pic("picInterface");
        view.surface().Resize(833, 529, RGB(0, 0, 0));
        // Single-pixel detail: a pixel differs from each neighbour.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                view.surface().FillRect(x, y, 1, 1,
                                        RGB((x * 37) & 255, (y * 53) & 255, ((x + y) & 1) * 255));
        host_.ShowMain();
        QCoreApplication::processEvents();
    }
    static bool Design(Platform& p) {
        Design_frmMain(p.main);
        Design_frmHelp(p.help);
        return true;
    }
    Platform p_{PlatformConfig{}};
    bool designed_ = Design(p_);  // before the windows are made to the forms' sizes
    QtHost host_{p_, WindowArt{}, 2};
};

TEST_F(WindowAtScale2, EachDesignPixelIsATwoByTwoBlock) {
    FormWidget& w = host_.main_widget();
    ASSERT_EQ(w.size(), QSize(2 * 1192, 2 * 760));
    QImage shot(w.size(), QImage::Format_RGB32);
    w.render(&shot);
    ASSERT_EQ(shot.size(), QSize(2 * 1192, 2 * 760));
    const QImage design = RenderForm(p_.main, QImage());
    int checked = 0;
    // The view's pixels, inside its one-pixel border (a line, drawn at the screen's resolution).
    for (int y = 25; y < 25 + 70; ++y)
        for (int x = 25; x < 25 + 70; ++x)
            for (int d = 0; d < 4; ++d) {
                ASSERT_EQ(shot.pixel(2 * x + d % 2, 2 * y + d / 2), design.pixel(x, y))
                    << "design pixel " << x << "," << y;
                ++checked;
            }
    EXPECT_EQ(checked, 70 * 70 * 4);
    // The headless picture at scale 2 is the same enlargement.
    const QImage big = RenderForm(p_.main, QImage(), 2);
    ASSERT_EQ(big.size(), shot.size());
    EXPECT_EQ(big.pixel(2 * 30 + 49, 2 * 31 + 49), shot.pixel(2 * 30 + 49, 2 * 31 + 49));
}

TEST_F(WindowAtScale2, ClicksAndThePointerMapBackToDesignPixels) {
    FormWidget& w = host_.main_widget();
    // "Keyboard Commands" stands at design (904, 728), 241 x 17 pixels.
    auto click_at = [&](QPointF pos) -> std::optional<Input> {
        while (host_.TakeInput()) {
        }
        QMouseEvent press(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
        return host_.TakeInput();
    };
    const auto in = click_at(QPointF(2 * 905 + 1, 2 * 729 + 1));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->kind, Input::Kind::Click);
    EXPECT_EQ(in->control, "Label1");
    // At design (904, 728) doubled it is still the label; at the unscaled place it is not.
    const auto unscaled = click_at(QPointF(904, 728));
    EXPECT_TRUE(!unscaled || unscaled->control != "Label1");
    EXPECT_EQ(w.ToDesign(QPointF(2 * 904 + 1.5, 2 * 728)), QPoint(904, 728));
    EXPECT_EQ(w.ToWidget(QRect(904, 728, 241, 17)), QRect(1808, 1456, 482, 34));
}

TEST_F(WindowAtScale2, KeyboardCommandsBringsTheOpenHelpWindowToTheFront) {
    auto active = [&] {
        host_.Present();
        QCoreApplication::processEvents();
        return QApplication::activeWindow();
    };
    p_.help.Show();
    ASSERT_EQ(active(), &host_.help_widget());
    // The player goes back to the main window; the help window stays open behind it.
    host_.main_widget().activateWindow();
    ASSERT_EQ(active(), &host_.main_widget());
    ASSERT_TRUE(host_.help_widget().isVisible());
    p_.help.Show();
    EXPECT_EQ(active(), &host_.help_widget());
}

// Task bars and switchers pick the size they show: the icon has each of the desktop's.
TEST(WindowIconSet, CarriesEverySizeOfTheDesktopsIconSet) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(0, 0, qRgb(0, 0, 255));
    const QIcon icon = WindowIcon(picture);
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : kIconSizes) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    // Eight times over, each of the picture's pixels is an 8 x 8 block.
    const QImage big = icon.pixmap(QSize(256, 256)).toImage();
    EXPECT_EQ(big.pixel(7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(big.pixel(8, 8), qRgb(255, 0, 0));
}

// The help window belongs to the game's window: a window of its own, tied to it, and shown
// centred over it.
TEST_F(WindowAtScale2, TheHelpWindowIsTiedToTheGamesWindowAndCentredOverIt) {
    FormWidget& main = host_.main_widget();
    main.move(40, 30);
    FormWidget& help = host_.help_widget();
    EXPECT_EQ(help.parentWidget(), &main);
    EXPECT_TRUE(help.isWindow());
    p_.help.Show();
    host_.Present();
    QCoreApplication::processEvents();
    ASSERT_TRUE(help.isVisible());
    // Within the width of a window frame, which the window system adds once it is shown.
    EXPECT_LE((help.geometry().center() - main.geometry().center()).manhattanLength(), 8)
        << help.geometry().center().x() << "," << help.geometry().center().y();
}

// The game's hourglass (a save being written) is the application's pointer, over every
// window, until the game is done.
TEST_F(WindowAtScale2, TheHourglassCoversTheWindowsWhileTheGameIsBusy) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    p_.main.set_busy(true);
    host_.Present();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    host_.Present();  // shown once, however often the window is brought up to date
    p_.main.set_busy(false);
    host_.Present();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// An edit widget is made the first time its text box is shown, and then mirrors the box.
TEST_F(WindowAtScale2, AnEditIsMadeWhenItsBoxIsFirstShownAndMirrorsIt) {
    FormWidget& w = host_.main_widget();
    auto present = [&] {
        host_.Present();
        QCoreApplication::processEvents();
    };
    ASSERT_TRUE(w.findChildren<QLineEdit*>().isEmpty()) << "no box is shown at the start";
    TextBox& answer = p_.main.Txt("txtAnswer");
    answer.set_text("DRAGON");
    p_.main.Find("fraQuestion")->set_visible(true);
    answer.set_visible(true);
    ASSERT_TRUE(answer.Shown());
    present();
    const auto made = w.findChildren<QLineEdit*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(made[0]->text(), QString("DRAGON"));
    const Rect r = answer.ScreenRectPx();
    EXPECT_EQ(made[0]->geometry(), w.ToWidget(QRect(r.x, r.y, r.w, r.h)));
    answer.set_text("DRAGONS");
    p_.main.Find("fraQuestion")->set_visible(false);
    present();
    EXPECT_FALSE(made[0]->isVisible());
    p_.main.Find("fraQuestion")->set_visible(true);
    present();
    ASSERT_EQ(w.findChildren<QLineEdit*>().size(), 1) << "made once";
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(made[0]->text(), QString("DRAGONS"));
}

void SendKey(QWidget& w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&w, &press);
}

// During a window replay plus and minus, however typed, step the replay's speed and the
// window shows the new one over the side caption for a while; the game never sees the keys
// and its caption stays its own. Once the replay is over they are the player's keys again.
TEST_F(WindowAtScale2, PlusAndMinusStepAWindowReplaysSpeedAndTheWindowShowsIt) {
    FormWidget& w = host_.main_widget();
    Label& side = p_.main.Lbl("lblSideMessage");
    side.set_caption("Evil Magic!");
    HeadlessHost script;
    host_.set_script(&script);
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const Key keypad_plus{Qt::Key_Plus, Qt::KeypadModifier, "+"},
        shift_equal{Qt::Key_Plus, Qt::ShiftModifier, "+"}, equal{Qt::Key_Equal, {}, "="},
        minus{Qt::Key_Minus, {}, "-"}, keypad_minus{Qt::Key_Minus, Qt::KeypadModifier, "-"},
        underscore{Qt::Key_Underscore, Qt::ShiftModifier, "_"};
    const struct {
        double from;
        std::vector<Key> keys;
        double to;
    } cases[] = {
        {1, {keypad_plus, shift_equal, equal}, 8},
        {8, {equal, equal}, 16},  // the fastest stays
        {1, {minus}, 0.5},
        {0.5, {keypad_minus, underscore}, 0.25},  // the slowest stays
        {3, {shift_equal}, 4},                    // between steps: to the next one that way
        {3, {minus}, 2},
        {16, {minus, keypad_plus, minus}, 8},
    };
    for (const auto& c : cases) {
        Input scripted;
        scripted.key_code = 65;
        scripted.ascii = 'a';
        script.Push(scripted, 0);
        host_.set_replay_speed(c.from);
        for (const Key& k : c.keys) SendKey(w, k.key, k.mods, k.text);
        const NextEvent ev = host_.Next(0, kNever, true);
        EXPECT_EQ(ev.what, NextEvent::What::Input) << c.from << " to " << c.to;
        EXPECT_EQ(ev.input.key_code, 65) << "only the script's own key goes in";
        EXPECT_EQ(host_.replay_speed(), c.to) << c.from;
        EXPECT_EQ(w.note(), ReplaySpeedText(c.to));
    }
    EXPECT_EQ(ReplaySpeedText(0.25), "Replay speed: 0.25x");

    // The keys pace what is left of a wait: 800 ms of game time at 8x is a tenth of a second.
    Input late;
    late.key_code = 66;
    script.Push(late, 800);
    host_.set_replay_speed(1);
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < 3; ++i) SendKey(w, Qt::Key_Plus, Qt::KeypadModifier, "+");
    const NextEvent ev = host_.Next(0, kNever, true);
    EXPECT_EQ(ev.input.key_code, 66);
    EXPECT_EQ(ev.time, 800);
    EXPECT_GE(wall.elapsed(), 90);
    EXPECT_LT(wall.elapsed(), 600) << "paced at 1x";

    // The note stands over the side caption's place, in the window only.
    EXPECT_EQ(side.caption(), "Evil Magic!");
    QCoreApplication::processEvents();
    QImage shot(w.size(), QImage::Format_RGB32);
    w.render(&shot);
    const Rect r = side.ScreenRectPx();
    const QRect place = w.ToWidget(QRect(r.x, r.y, r.w, r.h));
    auto whites = [&](const QImage& img) {
        int n = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                n += img.pixel(x, y) == qRgb(255, 255, 255);
        return n;
    };
    EXPECT_GT(whites(shot), 20) << "the note's text";
    EXPECT_EQ(whites(RenderForm(p_.main, QImage(), 2)), 0) << "the game's own picture";

    // The note goes after a while (it came up as the keys went in), with nothing else
    // happening.
    while (!w.note().isEmpty() && wall.elapsed() < 6000) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(w.note().isEmpty());
    EXPECT_GE(wall.elapsed(), 1500) << "shown for a while";

    // The script is used up: the player has the game, and plus is a key of the game again.
    while (host_.TakeInput()) {
    }
    SendKey(w, Qt::Key_Plus, Qt::KeypadModifier, "+");
    const NextEvent players = host_.Next(0, kNever, true);
    EXPECT_EQ(players.what, NextEvent::What::Input);
    EXPECT_EQ(players.input.key_code, 107);
    EXPECT_EQ(host_.replay_speed(), 8);
}

// At start-up the window waits off the screen while the first view is drawn, and comes on
// as soon as the game waits for anything or opens a box.
TEST(WindowAtStartUp, ComesOnTheScreenWhenTheGameFirstWaitsOrOpensABox) {
    for (const bool box : {false, true}) {
        Platform p{PlatformConfig{}};
        Design_frmMain(p.main);
        Design_frmHelp(p.help);
        QtHost host(p, WindowArt{}, 1);
        host.ShowMainWhenDrawn();
        p.main.Lbl("lblStr").set_caption("500");  // drawing, with the usual repaints
        host.Present();
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.main.visible());
        EXPECT_FALSE(host.main_widget().isVisible()) << (box ? "box" : "wait");
        if (box) {
            BoxRecord rec;
            rec.title = "Screen Resolution";
            host.BoxOpened(rec);
            EXPECT_TRUE(host.box_showing());
        } else {
            EXPECT_EQ(host.Next(0, 0, false).what, NextEvent::What::TimeReached);
        }
        EXPECT_TRUE(host.main_widget().isVisible()) << (box ? "box" : "wait");
        if (box) host.BoxClosed(BoxRecord{});
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A program folder holding a copy of the built resources, so no test writes into a build.
class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy(fs::path(VZ_PROGRAM_DIR) / "Resources", fs::path(dir_.path()) / "Resources",
                 fs::copy_options::recursive);
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "Icon2Map" + std::to_string(i) + ".txt";
            fs::copy_file(fs::path(VZ_PROGRAM_DIR) / name, fs::path(dir_.path()) / name);
        }
    }
    int Run(const std::string& args) {
        const std::string cmd = std::string(VZ_PROGRAM) + " --headless --program-folder " +
                                dir_.path() + " " + args + " >" + (dir_ / "stdout.txt") + " 2>" +
                                (dir_ / "stderr.txt");
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    test::TempDir dir_;
};

TEST_F(ProgramRun, HeadlessRunWritesScreenshotAndState) {
    ASSERT_EQ(
        Run("/nointro --screenshot " + (dir_ / "s.png") + " --state-out " + (dir_ / "s.json")), 0)
        << ReadAll(dir_ / "stderr.txt");
    QImage shot(QString::fromStdString(dir_ / "s.png"));
    EXPECT_EQ(shot.size(), QSize(1192, 760));
    const std::string state = ReadAll(dir_ / "s.json");
    EXPECT_NE(state.find("\"caption\": \"Vorzakh's Ascent v1.0\""), std::string::npos);
}

TEST_F(ProgramRun, MissingOrShortResourcesAreListedAndTheProgramStops) {
    std::filesystem::remove(dir_ / "Resources/Cata2.brd");
    std::ofstream(dir_ / "Resources/IDiam.ico", std::ios::binary) << "short";
    EXPECT_EQ(Run("/nointro --state-out " + (dir_ / "s.json")), 2);
    const std::string err = ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(err.find("Resources\\Cata2.brd: missing"), std::string::npos) << err;
    EXPECT_NE(err.find("Resources\\IDiam.ico: too short (5 bytes"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.json"));
}

TEST_F(ProgramRun, ASmallScreenShowsItsBoxAndEndsInOrder) {
    ASSERT_EQ(Run("--screen 1024x768 --state-out " + (dir_ / "s.json")), 0)
        << ReadAll(dir_ / "stderr.txt");
    const std::string state = ReadAll(dir_ / "s.json");
    EXPECT_NE(state.find("\"title\": \"Screen Resolution\""), std::string::npos) << state;
}

TEST_F(ProgramRun, ASmallScreenIsToldBeforeAnyMissingResource) {
    std::filesystem::remove(dir_ / "Resources/Cata2.brd");
    ASSERT_EQ(Run("--screen 1024x768 --state-out " + (dir_ / "s.json")), 0)
        << ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(ReadAll(dir_ / "s.json").find("\"title\": \"Screen Resolution\""), std::string::npos);
}

TEST_F(ProgramRun, TheScaleDividesTheScreenTheGameSees) {
    const std::string state = dir_ / "s.json";
    auto refused = [&](const std::string& args) {
        EXPECT_EQ(Run(args + " /nointro --state-out " + state), 0) << ReadAll(dir_ / "stderr.txt");
        return ReadAll(state).find("\"title\": \"Screen Resolution\"") != std::string::npos;
    };
    EXPECT_TRUE(refused("--screen 2560x1600 --scale 2"));
    EXPECT_TRUE(refused("--screen 1280x800"));
    EXPECT_FALSE(refused("--screen 2560x1600 --scale 1"));
    ASSERT_EQ(Run("/nointro --screen 2560x2048 --scale 2 --screenshot " + (dir_ / "s.png")), 0);
    EXPECT_EQ(QImage(QString::fromStdString(dir_ / "s.png")).size(), QSize(2384, 1520));
}

TEST_F(ProgramRun, AScreenGivenWithADemoIsUsedOrRefused) {
    std::ofstream(dir_ / "plain.demo") << "vorzakh-demo 1\nargs /nointro\n";
    std::ofstream(dir_ / "big.demo") << "vorzakh-demo 1\nargs /nointro\nscreen 1600x1200\n";
    const std::string out = " --state-out " + (dir_ / "s.json");
    ASSERT_EQ(Run("--play " + (dir_ / "plain.demo") + " --screen 1024x768" + out), 0)
        << ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(ReadAll(dir_ / "s.json").find("Screen Resolution"), std::string::npos);
    EXPECT_EQ(Run("--play " + (dir_ / "big.demo") + " --screen 1024x768"), 64);
    EXPECT_NE(ReadAll(dir_ / "stderr.txt").find("recorded on 1600x1200"), std::string::npos);
    EXPECT_EQ(Run("--play " + (dir_ / "big.demo") + " --screen 1600x1200" + out), 0)
        << ReadAll(dir_ / "stderr.txt");
}

// A demo played in a window at 8x, as the program plays it: its four seconds of game time
// pass in about half a second of wall time, and it ends exactly where the headless replay
// ends.
TEST_F(ProgramRun, AWindowReplayAtEightTimesTheSpeedEndsAsTheHeadlessOne) {
    const std::string text =
        "vorzakh-demo 1\nargs /nointro\nkey Right\nwait 4000\nkey Left\nkey Esc\nanswer Yes\n";
    std::string error;
    const auto demo = ParseDemo(text, &error);
    ASSERT_TRUE(demo) << error;
    const std::string path = dir_ / "run.demo";
    std::ofstream(path) << text;
    const RunConfig cfg = ConfigForDemo(*demo, path, dir_.path());
    const RunResult headless = RunHeadlessGame(cfg, demo->events, {});
    ASSERT_EQ(headless.status, 0) << headless.error;

    Platform p(PlatformFor(cfg));
    SavesSandbox sandbox(cfg, p.files);
    ASSERT_EQ(sandbox.error(), "");
    FrmMain frm(p);
    QtHost host(p, LoadWindowArt(cfg.program_folder), 1);
    HeadlessHost script;
    for (const auto& ev : demo->events) script.PushEvent(ev);
    AttachScript(script, p, frm, {});
    host.set_script(&script);
    host.set_replay_speed(8);
    p.loop.set_host(&host);
    p.main.on_refresh = [&host] { host.Present(); };
    QElapsedTimer wall;
    wall.start();
    p.main.Load();
    host.ShowMainWhenDrawn();
    p.main.Resize();
    p.main.Activate();
    p.loop.Run();
    const qint64 took = wall.elapsed();
    EXPECT_EQ(script.error(), "");
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(DumpState(p, frm).Dump(), headless.state);
    EXPECT_GE(took, 400) << "the wait is still paced";
    EXPECT_LT(took, 2000) << "at 1x the wait alone takes 4000 ms";
    p.main.Unload();
}

// The settings file of a window run: --save-settings keeps the scale; a damaged file is
// said once and the game starts all the same.
TEST_F(ProgramRun, TheWindowKeepsItsSettingsAndADamagedFileNeverStopsIt) {
    std::ofstream(dir_ / "quit.demo") << "vorzakh-demo 1\nargs /nointro\nkey Esc\nanswer Yes\n";
    const std::string config = dir_ / "config";
    auto window = [&](const std::string& args) {
        const std::string cmd = "XDG_CONFIG_HOME=" + config + " QT_QPA_PLATFORM=offscreen " +
                                VZ_PROGRAM + " --program-folder " + dir_.path() + " --play " +
                                (dir_ / "quit.demo") + " --screen 1280x1024 " + args + " 2>" +
                                (dir_ / "stderr.txt");
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    const std::string file = config + "/vorzakh/vorzakh.conf";
    ASSERT_EQ(window("--scale 2 --save-settings"), 0) << ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(ReadAll(file).find("scale = 2\n"), std::string::npos) << ReadAll(file);
    std::ofstream(file) << "scale = huge\nsound = off\n";
    ASSERT_EQ(window(""), 0);
    const std::string err = ReadAll(dir_ / "stderr.txt");
    EXPECT_NE(err.find("line 1: scale is auto, 1 to 4, or fit"), std::string::npos) << err;
    EXPECT_EQ(err.find("line 2"), std::string::npos) << err;
    EXPECT_EQ(err.find("line 1", err.find("line 1") + 1), std::string::npos) << "said once";
    EXPECT_EQ(Run("--save-settings"), 64);  // without a scale to keep
}

TEST_F(ProgramRun, BadCommandLinesAreRefused) {
    EXPECT_EQ(Run("--screen nonsense"), 64);
    EXPECT_NE(ReadAll(dir_ / "stderr.txt").find("--screen"), std::string::npos);
    for (const char* bad : {"--scale 0", "--scale 5", "--scale x", "--scale"}) {
        EXPECT_EQ(Run(bad), 64) << bad;
        EXPECT_NE(ReadAll(dir_ / "stderr.txt").find("--scale"), std::string::npos) << bad;
    }
    std::ofstream(dir_ / "plain.demo") << "vorzakh-demo 1\nargs /nointro\n";
    const std::string play = " --play " + (dir_ / "plain.demo");
    const std::string bad_speeds[] = {"--speed 2", "--speed 20" + play, "--speed 1x" + play};
    for (const std::string& bad : bad_speeds) {
        EXPECT_EQ(Run(bad), 64) << bad;
        EXPECT_NE(ReadAll(dir_ / "stderr.txt").find("--speed"), std::string::npos) << bad;
    }
    // A headless replay is as fast as it can be already: it takes a speed and goes on.
    EXPECT_EQ(Run("--speed 4" + play), 0) << ReadAll(dir_ / "stderr.txt");
    // A typo is named on one line that points at the help, and nothing is played.
    EXPECT_EQ(Run("--hedless /nointro --state-out " + (dir_ / "s.json")), 2);
    EXPECT_EQ(ReadAll(dir_ / "stderr.txt"),
              "vorzakh: unknown option --hedless (try vorzakh --help)\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.json"));
}

// The help names every option the program takes and where saves go, on standard output, and
// starts no game; so does the version.
TEST_F(ProgramRun, HelpAndVersionExplainTheProgramAndPlayNothing) {
    const std::string state = " --state-out " + (dir_ / "s.json");
    ASSERT_EQ(Run("--help /nointro" + state), 0) << ReadAll(dir_ / "stderr.txt");
    const std::string help = ReadAll(dir_ / "stdout.txt");
    for (const char* option :
         {"/nointro", "--headless", "--screen WxH", "--scale N", "--program-folder DIR",
          "--screenshot FILE", "--state-out FILE", "--record FILE", "--play FILE", "--speed N",
          "--warp LEVEL,ROW,COLUMN", "--help", "--version", ".local/share/vorzakh/GameSave"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_EQ(ReadAll(dir_ / "stderr.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "s.json"));
    ASSERT_EQ(Run("--version"), 0);
    EXPECT_EQ(ReadAll(dir_ / "stdout.txt"), "vorzakh (Vorzakh's Ascent) 1.0\n");
}

}  // namespace
}  // namespace vz

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
