#pragma once
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/pad_map.h"
#include "app/renderer.h"
#include "platform/event_loop.h"
#include "platform/platform.h"

class QMessageBox;

namespace vz {

class QtHost;

// The scale a screen's device pixel ratio asks for: whole device pixels for each design pixel
// (1 to 4), so the pictures stay crisp.
int DefaultScale(double device_pixel_ratio);
// The largest whole scale at which a design of `design` pixels fits in `area` (logical
// pixels of a screen with that device pixel ratio); at least 1.
int FitScale(QSize area, double device_pixel_ratio, QSize design);

// The sizes of the desktop's icon set (hicolor), each of which the window icon carries.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The window icon at every one of those sizes, drawn from the game's own picture.
QIcon WindowIcon(const QImage& picture);

// One game window on screen: paints its form and turns Qt's keys and clicks into inputs.
// The form's design pixels are drawn `scale` device pixels wide (pictures by nearest
// neighbour, text at the screen's resolution; a scale below 1, which only `fit` chooses,
// draws them smooth), centred with black bars in fullscreen; clicks and the pointer are
// mapped back to design pixels. With `fit`, fullscreen fits the whole screen the same way.
class FormWidget : public QWidget {
  public:
    FormWidget(Form& form, QtHost& host, WindowPicture background, double scale, bool fit = false);
    Form& form() { return form_; }
    // Repaints what changed since the last call (surfaces, moved or changed controls).
    void Sync();
    // The hand pointer's picture (drawn at design size) and its hot spot.
    void set_hand_cursor(const QImage& picture, QPoint hot_spot);
    // F11: fullscreen at the largest scale that fits, and back.
    void ToggleFullScreen();
    // The first time it is shown, the window comes fullscreen (as the player left it).
    void set_start_fullscreen(bool on) { start_fullscreen_ = on; }
    // Each time it is shown, the window stands centred over `w` (the help over the game).
    void set_centre_over(QWidget* w) { centre_over_ = w; }
    // A held window stays off the screen whatever its form says, until let go.
    void set_held(bool held) { held_ = held; }
    bool held() const { return held_; }
    double scale() const { return device_scale_; }
    // A point of the widget in design pixels, and a design rectangle on the widget.
    QPoint ToDesign(QPointF widget_pos) const;
    QRect ToWidget(const QRect& design) const;
    // Shows `text` over the place of the control `over` for `ms` of wall time. The note is the
    // window's own: drawn over the game's picture, never written into the form.
    void ShowNote(const QString& text, const std::string& over, int ms);
    const QString& note() const { return note_; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The picture shows no focus of its own: no repaint when the window gains or loses it.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    bool focusNextPrevChild(bool) override { return false; }  // Tab never moves focus
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    Control* ControlAt(const QPoint& design_pos) const;
    void PostMouse(Input::Kind kind, QMouseEvent* e);
    void SyncEdits();
    void PaintNote(QPainter& p);
    // Works out the scale and the picture's place from the widget's size and mode.
    void Relayout();
    QSize DesignSize() const { return {form_.client_width(), form_.client_height()}; }
    struct Seen {
        std::uint64_t revision = 0;
        QRect rect;
        bool shown = false;
    };

    Form& form_;
    QtHost& host_;
    WindowPicture background_;
    QCursor hand_{Qt::PointingHandCursor};
    QImage hand_picture_;
    QPoint hand_hot_spot_;
    double scale_ = 1;         // the chosen scale of the window
    bool fit_ = false;         // fullscreen fits the screen, below 1 if need be
    double device_scale_ = 1;  // the scale drawn now (the fullscreen one when fullscreen)
    double factor_ = 1.0;      // logical widget pixels per design pixel
    QPointF offset_;           // where the design's top-left corner is, in widget pixels
    QSize laid_out_size_;      // the widget's size when the above were worked out
    std::map<const Control*, Seen> seen_;
    std::map<const TextBox*, QLineEdit*> edits_;
    std::uint64_t form_revision_ = ~0ull;
    bool busy_ = false;  // the hourglass is set over the application
    std::uint64_t front_requests_ = 0;
    bool first_frame_reported_ = false;
    const uchar* populated_ = nullptr;  // the window buffer whose pages were handed over whole
    bool held_ = false;
    QWidget* centre_over_ = nullptr;
    bool start_fullscreen_ = false;
    QString note_;
    const Control* note_over_ = nullptr;
    QRect note_rect_;  // design pixels
    QTimer note_timer_;
};

// The windowed front end: game time follows the wall clock while the game waits or idles.
class QtHost : public Host {
  public:
    // `scale`: device pixels for each design pixel (1 to 4, or the fitted one with `fit`).
    QtHost(Platform& platform, const WindowArt& art, double scale, bool fit = false);
    ~QtHost() override;
    void ShowMain();
    // The main form is shown, but its window comes on the screen only when the game first
    // waits (or opens a box): by then the start-up has drawn the first view, so the first
    // picture is the whole one, painted once.
    void ShowMainWhenDrawn();

    NextEvent Next(std::int64_t now, std::int64_t limit, bool idle) override;
    void Present() override;
    void BoxOpened(const BoxRecord& box) override;
    void BoxClosed(const BoxRecord& box) override;

    void Post(Input in);  // from the widgets
    // Replays a script: its events go in at their game times, paced by the wall clock at the
    // replay's speed, and the player's own input is ignored (closing the window still works;
    // the plus and minus keys change the speed). When the script is used up the player takes
    // over, at the wall clock's own pace.
    void set_script(Host* script) { script_ = script; }
    // Game time per wall time while the script plays (kMinReplaySpeed to kMaxReplaySpeed).
    void set_replay_speed(double speed);
    double replay_speed() const { return speed_; }
    bool box_showing() const { return box_ != nullptr; }
    // The window became active again: the player came back to it, unless it was only our own
    // box closing (that is not an activation).
    void WindowActivated(const std::string& form);
    FormWidget& main_widget() { return *main_; }
    // The help window, made when it is first shown (or asked for).
    FormWidget& help_widget();
    // Takes the next input the widgets posted, if any (for tests).
    std::optional<Input> TakeInput();
    // Called once, just after the main window's first whole frame is on the screen.
    std::function<void()> on_first_frame;
    // A pad plays as the keyboard does (PadMapper): it is read every frame while one is
    // there and once a second while none is. `context` tells what the game is doing.
    void AttachPad(PadReader* pad, std::function<PadContext()> context);
    // One read of the pad and the keys (or box answers) it makes; the timer calls it.
    void PollPad();
    bool pad_in_use() const { return pad_used_; }
    // The player's own pad keys in play, by key name per control ("" keeps the control's own).
    void set_pad_keys(const std::array<std::string, kPadControls>& names);

    // F8, the window's own key: sound off and on. The game never sees it.
    void ToggleSound();
    void set_sound_on(bool on) { sound_on_ = on; }
    bool sound_on() const { return sound_on_; }
    // What the player changed of the window, for the settings file.
    std::function<void(bool on)> on_sound_changed;
    std::function<void(bool fullscreen)> on_fullscreen_changed;

  private:
    Platform& p_;
    std::string program_folder_;
    double scale_;
    bool fit_;
    QIcon icon_;
    std::unique_ptr<FormWidget> main_;
    std::unique_ptr<FormWidget> help_;
    std::deque<Input> inputs_;
    QElapsedTimer wall_;
    qint64 last_frame_ms_ = -1000;
    // Where the game clock last caught up with the wall clock: the game time a wait ended
    // at (or an input went in at) and the wall time that belonged to it. Drawing between
    // two waits takes wall time but no game time; the next wait gives that time back.
    std::int64_t resumed_game_ = -1;
    std::int64_t resumed_wall_us_ = 0;
    QMessageBox* box_ = nullptr;
    QEventLoop* waiting_ = nullptr;
    bool activated_once_ = false;
    bool box_just_closed_ = false;
    Host* script_ = nullptr;
    double speed_ = 1.0;
    PadReader* pad_ = nullptr;
    std::function<PadContext()> pad_context_;
    PadMapper pad_map_;
    QTimer pad_timer_;
    bool pad_used_ = false;        // a pad has pressed something this run
    bool text_box_noted_ = false;  // the note for the text box now focused was shown
    bool sound_on_ = true;

    NextEvent NextScripted(std::int64_t now, std::int64_t limit, bool idle);
    void ShowHeldMain();
    // Runs the window for up to `ms` of wall time, or until an input arrives.
    void WaitWall(std::int64_t ms);
};

// Windows virtual-key code of a Qt key, or 0 for keys the game never sees.
int VirtualKey(int qt_key, Qt::KeyboardModifiers mods);

// The replay speed one step up (`direction` > 0) or down from `speed`, on the steps 0.25, 0.5,
// 1, 2, 4, 8 and 16; a speed between steps goes to the nearest step that way, and the ends
// stay where they are.
double ReplaySpeedStep(double speed, int direction);
// +1 for a key that speeds a replay up (plus, on the keypad or Shift+=, and =), -1 for one that
// slows it down (minus, on the keypad or not), else 0.
int ReplaySpeedKey(const Input& in);
// "Replay speed: 4x".
QString ReplaySpeedText(double speed);

}  // namespace vz
