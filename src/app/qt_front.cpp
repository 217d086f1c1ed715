#include "app/qt_front.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/demo.h"
#include "app/options.h"
#include "platform/text1252.h"

namespace vz {
namespace {

constexpr qint64 kFrameMs = 16;
// How long a change of the replay's speed stays on the screen.
constexpr int kSpeedNoteMs = 2000;

int AsciiOf(const QKeyEvent* e) {
    const QString text = e->text();
    if (text.isEmpty()) return -1;
    const char32_t cp = text.at(0).unicode();
    if (cp == 127) return -1;  // Delete makes no character on the game's platform
    return CodePointTo1252(cp);
}

// Has the kernel hand over all pages of a fresh picture at once. The window's buffer is new
// memory when the first frame is drawn into it, and taking it a page fault at a time costs
// more than the drawing itself at scale 2 (14 MB, some 3,500 faults).
void PopulatePages(const QImage& image) {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(image.constBits()) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(image.constBits()) +
                     static_cast<std::uintptr_t>(image.sizeInBytes());
    // Refused on kernels without it or memory it cannot fill this way: the faults then come
    // as before, one page at a time.
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)image;
#endif
}

}  // namespace

int DefaultScale(double dpr) {
    return std::clamp(static_cast<int>(std::lround(dpr)), 1, 4);
}

int FitScale(QSize area, double dpr, QSize design) {
    if (design.width() <= 0 || design.height() <= 0) return 1;
    const double k =
        std::min(area.width() * dpr / design.width(), area.height() * dpr / design.height());
    return std::max(1, static_cast<int>(std::floor(k + 1e-9)));
}

int VirtualKey(int k, Qt::KeyboardModifiers mods) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // Qt uses the same codes as the game
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        case Qt::Key_Clear:
            return 12;
        // Shifted symbols keep the code of their key on a US keyboard.
        case Qt::Key_Exclam:
            return 49;
        case Qt::Key_At:
            return 50;
        case Qt::Key_NumberSign:
            return 51;
        case Qt::Key_Dollar:
            return 52;
        case Qt::Key_Percent:
            return 53;
        case Qt::Key_AsciiCircum:
            return 54;
        case Qt::Key_Ampersand:
            return 55;
        case Qt::Key_Asterisk:
            return (mods & Qt::KeypadModifier) ? 106 : 56;
        case Qt::Key_ParenLeft:
            return 57;
        case Qt::Key_ParenRight:
            return 48;
        case Qt::Key_Plus:
            return (mods & Qt::KeypadModifier) ? 107 : 187;
        case Qt::Key_Minus:
            return (mods & Qt::KeypadModifier) ? 109 : 189;
        case Qt::Key_Period:
            return (mods & Qt::KeypadModifier) ? 110 : 190;
        case Qt::Key_Slash:
            return (mods & Qt::KeypadModifier) ? 111 : 191;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return 188;
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Greater:
            return 190;
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        default:
            return 0;  // bare Shift, Ctrl, Alt and keys the game has no code for
    }
}

double ReplaySpeedStep(double speed, int direction) {
    static constexpr double kSteps[] = {0.25, 0.5, 1, 2, 4, 8, 16};
    if (direction > 0) {
        for (const double step : kSteps)
            if (step > speed) return step;
        return kMaxReplaySpeed;
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
            if (*it < speed) return *it;
        return kMinReplaySpeed;
    }
    return speed;
}

int ReplaySpeedKey(const Input& in) {
    if (in.kind != Input::Kind::Key) return 0;
    switch (in.key_code) {
        case 107:  // keypad plus
        case 187:  // = and +
            return 1;
        case 109:  // keypad minus
        case 189:  // - and _
            return -1;
        default:
            return 0;
    }
}

QIcon WindowIcon(const QImage& picture) {
    QIcon icon;
    for (const int size : kIconSizes) {
        // Whole multiples stay crisp; the sizes between are smoothed.
        const bool whole = size % picture.width() == 0 && size % picture.height() == 0;
        icon.addPixmap(QPixmap::fromImage(
            picture.scaled(size, size, Qt::IgnoreAspectRatio,
                           whole ? Qt::FastTransformation : Qt::SmoothTransformation)));
    }
    return icon;
}

QString ReplaySpeedText(double speed) {
    return QStringLiteral("Replay speed: %1x").arg(speed, 0, 'g', 6);
}

FormWidget::FormWidget(Form& form, QtHost& host, WindowPicture background, double scale, bool fit)
    : form_(form),
      host_(host),
      background_(std::move(background)),
      scale_(std::clamp(scale, fit ? 0.25 : 1.0, 4.0)),
      fit_(fit) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window looks the same active or not: Qt repaints all of a window whose palette
    // differs between the two whenever it is activated, and a whole repaint at scale 2 costs
    // more than the start-up's own drawing.
    QPalette same = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        const QColor c = same.color(QPalette::Active, r);
        same.setColor(QPalette::Active, r, c);  // set, so the style's polish keeps it
        same.setColor(QPalette::Inactive, r, c);
    }
    setPalette(same);
    note_timer_.setSingleShot(true);
    QObject::connect(&note_timer_, &QTimer::timeout, this, [this] {
        note_.clear();
        update(ToWidget(note_rect_));
    });
    // The edit widgets are made when their box is first shown (SyncEdits): most games open
    // none at the start, and the first one brings a font and its caches.
    for (const auto& c : form.controls())
        if (const auto* box = dynamic_cast<const TextBox*>(c.get())) edits_[box] = nullptr;
    const double dpr = devicePixelRatioF();
    setFixedSize(static_cast<int>(std::ceil(form.client_width() * scale_ / dpr - 1e-9)),
                 static_cast<int>(std::ceil(form.client_height() * scale_ / dpr - 1e-9)));
    Relayout();
}

void FormWidget::Relayout() {
    const double dpr = devicePixelRatioF();
    const double was_scale = device_scale_;
    const QPointF was_offset = offset_;
    const QSize was_size = laid_out_size_;
    if (!isFullScreen())
        device_scale_ = scale_;
    else if (fit_)
        device_scale_ = FitToArea(static_cast<int>(width() * dpr), static_cast<int>(height() * dpr),
                                  DesignSize().width(), DesignSize().height())
                            .scale;
    else
        device_scale_ = FitScale(size(), dpr, DesignSize());
    factor_ = device_scale_ / dpr;
    // Centred, on a whole device pixel so the pixels stay sharp.
    auto place = [dpr](double room) { return std::max(0.0, std::floor(room / 2 * dpr) / dpr); };
    offset_ = QPointF(place(width() - DesignSize().width() * factor_),
                      place(height() - DesignSize().height() * factor_));
    laid_out_size_ = size();
    if (!hand_picture_.isNull()) {
        QPixmap pm = QPixmap::fromImage(hand_picture_.scaled(
            hand_picture_.size() * device_scale_, Qt::IgnoreAspectRatio,
            device_scale_ < 1 ? Qt::SmoothTransformation : Qt::FastTransformation));
        pm.setDevicePixelRatio(dpr);
        hand_ = QCursor(pm, static_cast<int>(hand_hot_spot_.x() * factor_),
                        static_cast<int>(hand_hot_spot_.y() * factor_));
    }
    SyncEdits();
    // The window's first showing brings a resize that changes nothing: a whole repaint then
    // would paint the first picture twice.
    if (device_scale_ != was_scale || offset_ != was_offset || size() != was_size) update();
}

void FormWidget::set_hand_cursor(const QImage& picture, QPoint hot_spot) {
    hand_picture_ = picture;
    hand_hot_spot_ = hot_spot;
    Relayout();
}

void FormWidget::ToggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
        const double dpr = devicePixelRatioF();
        setFixedSize(static_cast<int>(std::ceil(form_.client_width() * scale_ / dpr - 1e-9)),
                     static_cast<int>(std::ceil(form_.client_height() * scale_ / dpr - 1e-9)));
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
    }
    Relayout();
}

void FormWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Relayout();
}

QPoint FormWidget::ToDesign(QPointF pos) const {
    const QPointF d = (pos - offset_) / factor_;
    return {static_cast<int>(std::floor(d.x())), static_cast<int>(std::floor(d.y()))};
}

QRect FormWidget::ToWidget(const QRect& design) const {
    return QRectF(offset_ + QPointF(design.topLeft()) * factor_, QSizeF(design.size()) * factor_)
        .toAlignedRect();
}

Control* FormWidget::ControlAt(const QPoint& pos) const {
    const auto& cs = form_.controls();
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
        const Control& c = **it;
        if (!c.Shown() || c.kind() == ControlKind::Timer) continue;
        const Rect r = c.ScreenRectPx();
        if (QRect(r.x, r.y, r.w, r.h).contains(pos)) return it->get();
    }
    return nullptr;
}

void FormWidget::Sync() {
    QRegion dirty;
    for (const auto& c : form_.controls()) {
        const Rect sr = c->ScreenRectPx();
        const QRect r(sr.x, sr.y, sr.w, sr.h);
        Seen& seen = seen_[c.get()];
        const bool shown = c->Shown();
        if (seen.revision != c->revision() || seen.rect != r || seen.shown != shown) {
            if (seen.shown) dirty += seen.rect;
            if (shown) dirty += r;
            seen = {c->revision(), r, shown};
        }
        if (auto* pic = dynamic_cast<PictureBox*>(c.get())) {
            const Rect d = pic->surface().TakeDirty();
            if (shown && !d.Empty()) dirty += QRect(r.x() + d.x, r.y() + d.y, d.w, d.h) & r;
        }
    }
    if (form_revision_ != form_.revision()) {
        form_revision_ = form_.revision();
        setWindowTitle(FromGame(form_.caption()));
        SyncEdits();
        if (form_.busy() != busy_) {
            busy_ = form_.busy();
            if (busy_) {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                // On screen now: what comes next holds the thread until it is done.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            } else {
                QGuiApplication::restoreOverrideCursor();
            }
        }
    }
    const bool to_front = form_.front_requests() != front_requests_;
    front_requests_ = form_.front_requests();
    if (!held_ && (form_.visible() != isVisible() || (to_front && form_.visible()))) {
        // Shown, or shown again while it stands behind another window: to the front.
        if (form_.visible() && !isVisible() && start_fullscreen_) {
            start_fullscreen_ = false;
            ToggleFullScreen();
        }
        if (form_.visible() && !isVisible() && centre_over_) {
            const QRect over = centre_over_->isFullScreen() ? centre_over_->screen()->geometry()
                                                            : centre_over_->geometry();
            move(over.center() - rect().center());
        }
        setVisible(form_.visible());
        if (form_.visible()) {
            raise();
            activateWindow();
        }
    }
    if (!dirty.isEmpty()) {
        QRegion on_widget;
        for (const QRect& r : dirty) on_widget += ToWidget(r);
        update(on_widget);
    }
}

void FormWidget::SyncEdits() {
    for (auto& [box, edit] : edits_) {
        if (!edit) {
            if (!box->Shown()) continue;
            edit = new QLineEdit(this);
            edit->setFrame(true);
            edit->installEventFilter(this);
            edit->setFocusPolicy(Qt::ClickFocus);
        }
        const Rect r = box->ScreenRectPx();
        edit->setGeometry(ToWidget(QRect(r.x, r.y, r.w, r.h)));
        QFont font = GameFont(*box);
        font.setPointSizeF(font.pointSizeF() * factor_);
        edit->setFont(font);
        edit->setVisible(box->Shown());
        edit->setEnabled(box->enabled());
        const QString text = FromGame(box->text());
        if (edit->text() != text) edit->setText(text);
        edit->setCursorPosition(box->sel_start());
        if (form_.focus() == box && box->Shown()) edit->setFocus();
    }
    if (form_.focus() && form_.focus()->kind() != ControlKind::TextBox && hasFocus() == false &&
        isActiveWindow())
        setFocus();
}

void FormWidget::paintEvent(QPaintEvent* e) {
    // A new buffer (the first frame, fullscreen and back) gets all its pages at once.
    if (const auto* buffer = dynamic_cast<const QImage*>(backingStore()->paintDevice());
        buffer && buffer->constBits() != populated_) {
        populated_ = buffer->constBits();
        PopulatePages(*buffer);
    }
    QPainter p(this);
    const QRect picture = ToWidget(QRect(QPoint(0, 0), DesignSize()));
    for (const QRect& r : e->region())
        if (!picture.contains(r)) p.fillRect(r, Qt::black);  // the bars around it
    // Pictures are enlarged by nearest neighbour (no smooth transform); text is drawn at the
    // screen's own resolution.
    p.translate(offset_);
    p.scale(factor_, factor_);
    // Below its design size the picture is made smaller smoothly, so no detail drops out.
    if (device_scale_ < 1) p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : e->region()) {
        const QRect design =
            QRectF(QPointF(r.topLeft()) / factor_ - offset_ / factor_, QSizeF(r.size()) / factor_)
                .toAlignedRect() &
            QRect(QPoint(0, 0), DesignSize());
        if (!design.isEmpty()) PaintForm(p, form_, background_, design, false);
    }
    PaintNote(p);
    if (!first_frame_reported_ && form_.name() == "frmMain" && e->rect() == rect()) {
        // The start-up benchmark waits for this line to time exec to the first whole frame.
        first_frame_reported_ = true;
        // Work that may wait until the player sees the game starts once this frame is out.
        if (host_.on_first_frame)
            QTimer::singleShot(0, [f = std::exchange(host_.on_first_frame, {})] { f(); });
        if (std::getenv("VZ_REPORT_FIRST_FRAME")) {
            std::fputs("vz-first-frame\n", stderr);
            std::fflush(stderr);
        }
    }
}

void FormWidget::ShowNote(const QString& text, const std::string& over, int ms) {
    update(ToWidget(note_rect_));  // where an earlier note stood
    note_ = text;
    note_over_ = form_.Find(over);
    if (note_over_) {
        const Rect r = note_over_->ScreenRectPx();
        note_rect_ = QRect(r.x, r.y, r.w, r.h);
    } else {
        note_rect_ = QRect(0, 0, DesignSize().width(), 24);  // no such control: along the top
    }
    update(ToWidget(note_rect_));
    note_timer_.start(ms);
}

void FormWidget::PaintNote(QPainter& p) {
    // In design pixels (the painter is scaled), on a plain ground so the game's own caption
    // in that place does not show through.
    if (note_.isEmpty()) return;
    p.fillRect(note_rect_, Qt::black);
    QFont font = note_over_ ? GameFont(*note_over_) : p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255));
    p.drawText(note_rect_, Qt::AlignCenter | Qt::TextWordWrap, note_);
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F11 && &form_ == &host_.main_widget().form()) {
        ToggleFullScreen();  // the window's own key: the game never sees it
        if (host_.on_fullscreen_changed) host_.on_fullscreen_changed(isFullScreen());
        return;
    }
    if (e->key() == Qt::Key_F8) {
        host_.ToggleSound();  // the window's own key too
        return;
    }
    const int vk = VirtualKey(e->key(), e->modifiers());
    if (vk == 0) return;
    Input in;
    in.kind = Input::Kind::Key;
    in.form = form_.name();
    in.key_code = static_cast<std::int16_t>(vk);
    in.shift = static_cast<std::int16_t>(((e->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                                         ((e->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                                         ((e->modifiers() & Qt::AltModifier) ? 4 : 0));
    in.ascii = AsciiOf(e);
    host_.Post(in);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    // The edit widgets only show the model's text: keys and clicks go to the model.
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        for (auto& [box, edit] : edits_)
            if (edit && edit == watched) {
                Input in;
                in.kind = Input::Kind::Focus;
                in.form = form_.name();
                in.control = box->name();
                host_.Post(in);
            }
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void FormWidget::PostMouse(Input::Kind kind, QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = ToDesign(e->position());
    Control* c = ControlAt(pos);
    if (!c) return;
    Input in;
    in.kind = kind;
    in.form = form_.name();
    in.control = c->name();
    if (auto* list = dynamic_cast<ListBox*>(c)) {
        const int line_h = list->line_height_px();
        const int y = pos.y() - list->ScreenRectPx().y - 2;
        const int line = list->top_index() + (y >= 0 ? y / line_h : 0);
        if (line >= list->ListCount()) return;  // below the last line
        in.index = line;
    }
    host_.Post(in);
}

void FormWidget::mousePressEvent(QMouseEvent* e) {
    PostMouse(Input::Kind::Click, e);
}

void FormWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    PostMouse(Input::Kind::DblClick, e);
}

void FormWidget::wheelEvent(QWheelEvent* e) {
    // The wheel only scrolls a list in the window; it changes nothing of the game.
    auto* list = dynamic_cast<ListBox*>(ControlAt(ToDesign(e->position())));
    if (!list) return;
    const int steps = e->angleDelta().y() / 120;
    if (steps != 0) list->set_top_index(list->top_index() - 3 * steps);
    e->accept();
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) {
    Control* c = ControlAt(ToDesign(e->position()));
    if (c && c->mouse_pointer() == MousePointer::Hand)
        setCursor(hand_);
    else
        unsetCursor();
}

void FormWidget::closeEvent(QCloseEvent* e) {
    // The game decides what closing means; the window stays until it does.
    e->ignore();
    Input in;
    in.kind = Input::Kind::Close;
    in.form = form_.name();
    host_.Post(in);
}

void FormWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        host_.WindowActivated(form_.name());
    QWidget::changeEvent(e);
}

void QtHost::WindowActivated(const std::string& form) {
    if (form != p_.main.name()) return;
    if (!activated_once_) {
        activated_once_ = true;  // the first activation is the start-up's own
        return;
    }
    if (box_just_closed_) {
        box_just_closed_ = false;
        return;
    }
    Input in;
    in.kind = Input::Kind::Activate;
    in.form = form;
    Post(in);
}

QtHost::QtHost(Platform& platform, const WindowArt& art, double scale, bool fit)
    : p_(platform), program_folder_(art.program_folder), scale_(scale), fit_(fit) {
    main_ = std::make_unique<FormWidget>(p_.main, *this, art.main_background, scale, fit);
    if (!art.window_icon.isNull()) {
        icon_ = WindowIcon(art.window_icon);
        main_->setWindowIcon(icon_);
    }
    if (!art.hand_cursor.isNull()) main_->set_hand_cursor(art.hand_cursor, QPoint(11, 1));
    wall_.start();
}

QtHost::~QtHost() {
    delete box_;
}

void QtHost::ShowMain() {
    p_.main.set_visible(true);
    main_->Sync();
    main_->show();
    main_->activateWindow();
    main_->setFocus();
}

void QtHost::ShowMainWhenDrawn() {
    main_->set_held(true);
    p_.main.set_visible(true);
}

void QtHost::ShowHeldMain() {
    if (!main_->held()) return;
    main_->set_held(false);
    if (p_.main.visible()) ShowMain();
}

FormWidget& QtHost::help_widget() {
    // Most games never open it: its window and picture wait until they are wanted.
    if (!help_) {
        help_ = std::make_unique<FormWidget>(p_.help, *this, LoadHelpBackground(program_folder_),
                                             scale_, fit_);
        // Tied to the game's window: it stands over it, never behind, and goes with it.
        help_->setParent(main_.get(), help_->windowFlags() | Qt::Window);
        help_->set_centre_over(main_.get());
        if (!icon_.isNull()) help_->setWindowIcon(icon_);
    }
    return *help_;
}

std::optional<Input> QtHost::TakeInput() {
    if (inputs_.empty()) return std::nullopt;
    Input in = inputs_.front();
    inputs_.pop_front();
    return in;
}

void QtHost::AttachPad(PadReader* pad, std::function<PadContext()> context) {
    pad_ = pad;
    pad_context_ = std::move(context);
    QObject::connect(&pad_timer_, &QTimer::timeout, [this] { PollPad(); });
    pad_timer_.start(1000);
    PollPad();
}

void QtHost::PollPad() {
    if (!pad_) return;
    PadState state;
    const bool there = pad_->Read(state);
    // A frame at a time while a pad is there; a pad plugged in is found within a second.
    const int period = there ? kFrameMs : 1000;
    if (pad_timer_.interval() != period) pad_timer_.setInterval(period);
    PadContext ctx = pad_context_ ? pad_context_() : PadContext{};
    ctx.box_open = box_ != nullptr;
    for (const PadAction& a : pad_map_.Update(state, wall_.elapsed(), ctx)) {
        pad_used_ = true;
        if (a.kind != PadAction::Kind::Key) {
            if (!box_) continue;
            const bool yes_no = box_->standardButtons() & QMessageBox::Yes;
            box_->done(!yes_no                             ? QMessageBox::Ok
                       : a.kind == PadAction::Kind::BoxYes ? QMessageBox::Yes
                                                           : QMessageBox::No);
            continue;
        }
        Input in;
        in.form = help_ && help_->isActiveWindow() ? p_.help.name() : p_.main.name();
        in.key_code = a.key_code;
        in.ascii = a.ascii;
        Post(in);
    }
    // Answers, subjects and save names are typed: a pad player is told the keyboard is needed.
    const bool typing = dynamic_cast<const TextBox*>(p_.main.focus()) != nullptr;
    if (pad_used_ && typing && !text_box_noted_)
        main_->ShowNote(QStringLiteral("Type this with the keyboard:\na pad cannot type."),
                        "lblSideMessage", 4000);
    text_box_noted_ = typing;
}

void QtHost::set_pad_keys(const std::array<std::string, kPadControls>& names) {
    for (std::size_t i = 0; i < kPadControls; ++i)
        if (const auto key = names[i].empty() ? std::nullopt : NamedKey(names[i], false))
            pad_map_.set_play_key(static_cast<PadControl>(i),
                                  {PadAction::Kind::Key, key->key_code, key->ascii});
}

void QtHost::ToggleSound() {
    sound_on_ = !sound_on_;
    if (on_sound_changed) on_sound_changed(sound_on_);
    main_->ShowNote(sound_on_ ? QStringLiteral("Sound on (F8)") : QStringLiteral("Sound off (F8)"),
                    "lblSideMessage", 2000);
}

void QtHost::Post(Input in) {
    inputs_.push_back(std::move(in));
    if (waiting_) waiting_->quit();
}

void QtHost::Present() {
    main_->Sync();
    if (help_ || p_.help.visible()) help_widget().Sync();
    const qint64 t = wall_.elapsed();
    if (t - last_frame_ms_ >= kFrameMs) {
        // Long drawing yields often; show its progress once per display frame.
        last_frame_ms_ = t;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void QtHost::WaitWall(std::int64_t ms) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(std::min<std::int64_t>(ms, 1 << 30)));
    waiting_ = &loop;
    loop.exec();
    waiting_ = nullptr;
}

void QtHost::set_replay_speed(double speed) {
    speed_ = std::clamp(speed, kMinReplaySpeed, kMaxReplaySpeed);
}

NextEvent QtHost::NextScripted(std::int64_t now, std::int64_t limit, bool idle) {
    // Game time passes `speed_` times as fast as the wall here. It is summed a stretch of
    // wall time at a time, so a change of speed in the middle of a wait keeps what passed
    // before at the old speed.
    QElapsedTimer wall;
    wall.start();
    double game_us = 0;        // game time passed in this call
    std::int64_t seen_ns = 0;  // wall time already counted into it
    auto passed_us = [&] {
        const std::int64_t ns = wall.nsecsElapsed();
        game_us += static_cast<double>(ns - seen_ns) / 1000.0 * speed_;
        seen_ns = ns;
        return static_cast<std::int64_t>(game_us);
    };
    auto closed = [this, &passed_us](NextEvent& ev) {
        // The player's keys and clicks do not take part in a replay; closing the window does,
        // and plus and minus change the speed (shown by the window, not the game, so the
        // replay ends in the same state at any speed).
        while (!inputs_.empty()) {
            const Input in = inputs_.front();
            inputs_.pop_front();
            if (in.kind == Input::Kind::Close) {
                ev.what = NextEvent::What::Input;
                ev.input = in;
                return true;
            }
            if (const int step = ReplaySpeedKey(in)) {
                passed_us();  // the time so far went at the old speed
                set_replay_speed(ReplaySpeedStep(speed_, step));
                main_->ShowNote(ReplaySpeedText(speed_), "lblSideMessage", kSpeedNoteMs);
            }
        }
        return false;
    };
    NextEvent ev = script_->Next(now, limit, idle);
    if (ev.what == NextEvent::What::Finished) {
        script_ = nullptr;  // the replay is over: the player has the game
        return Next(now, limit, idle);
    }
    const std::int64_t target = ev.what == NextEvent::What::Input ? ev.time : limit;
    for (;;) {
        NextEvent close;
        if (closed(close)) {
            close.time = now + passed_us() / 1000;
            if (limit != kNever) close.time = std::min(close.time, limit);
            return close;
        }
        if (target == kNever) {
            WaitWall(16);  // nothing is due: keep the window alive without spinning
            return ev;
        }
        const std::int64_t left_us = (target - now) * 1000 - passed_us();
        if (left_us <= 0) return ev;
        WaitWall(
            static_cast<std::int64_t>(std::ceil(static_cast<double>(left_us) / speed_ / 1000)));
    }
}

NextEvent QtHost::Next(std::int64_t now, std::int64_t limit, bool idle) {
    ShowHeldMain();
    if (script_) return NextScripted(now, limit, idle);
    // The wall time that passed since the game clock last stood level with it (drawing,
    // a late timer) counts towards this wait, so a run of short waits such as a bolt's
    // flight keeps the wall clock's pace. Never more than a moment is given back.
    // (Microseconds: a flight's 48 waits of 3 ms would lose whole milliseconds to rounding.)
    constexpr std::int64_t kMaxCatchUpUs = 250000;
    auto wall_us = [this] { return wall_.nsecsElapsed() / 1000; };
    const std::int64_t behind = now == resumed_game_ ? wall_us() - resumed_wall_us_ : 0;
    const std::int64_t credit = std::clamp<std::int64_t>(behind, 0, kMaxCatchUpUs);
    QElapsedTimer waited;
    waited.start();
    NextEvent ev;
    // The game clock stands level with the wall again at `game_time`.
    auto caught_up = [&](std::int64_t game_time, std::int64_t at_us) {
        resumed_game_ = game_time;
        resumed_wall_us_ = wall_us() - std::max<std::int64_t>(0, at_us - game_time * 1000);
    };
    for (;;) {
        const std::int64_t at_us = now * 1000 + waited.nsecsElapsed() / 1000 + credit;
        std::int64_t t = at_us / 1000;
        if (limit != kNever && t > limit) t = limit;
        if (!inputs_.empty()) {
            ev.what = NextEvent::What::Input;
            ev.time = t;
            ev.input = inputs_.front();
            inputs_.pop_front();
            caught_up(t, at_us);
            return ev;
        }
        if (limit != kNever && at_us >= limit * 1000) {
            ev.what = NextEvent::What::TimeReached;
            caught_up(limit, at_us);
            return ev;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (limit != kNever) {
            const std::int64_t left_ms = (limit * 1000 - at_us + 999) / 1000;
            timer.start(static_cast<int>(std::min<std::int64_t>(left_ms, 1 << 30)));
        }
        waiting_ = &loop;  // Post() ends the wait as soon as an input arrives
        loop.exec();
        waiting_ = nullptr;
    }
}

void QtHost::BoxOpened(const BoxRecord& rec) {
    ShowHeldMain();  // a box stands over its window
    if (script_) script_->BoxOpened(rec);
    delete box_;
    const auto icon = rec.icon == BoxIcon::Question      ? QMessageBox::Question
                      : rec.icon == BoxIcon::Information ? QMessageBox::Information
                      : rec.icon == BoxIcon::Exclamation ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon;
    const auto buttons =
        rec.buttons == BoxButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    box_ = new QMessageBox(icon, FromGame(rec.title), FromGame(rec.text), buttons,
                           main_->isVisible() ? main_.get() : nullptr);
    box_->setWindowModality(Qt::WindowModal);
    QMessageBox* box = box_;
    QObject::connect(box_, &QMessageBox::finished, box_, [this, box](int result) {
        Input in;
        in.kind = Input::Kind::Answer;
        in.answer = result == QMessageBox::Yes  ? BoxAnswer::Yes
                    : result == QMessageBox::No ? BoxAnswer::No
                                                : BoxAnswer::Ok;
        if (box == box_) Post(in);
    });
    box_->open();
}

void QtHost::BoxClosed(const BoxRecord& rec) {
    if (script_) script_->BoxClosed(rec);
    if (!box_) return;
    QMessageBox* box = box_;
    box_ = nullptr;
    box_just_closed_ = main_->isActiveWindow() == false;
    box->hide();
    box->deleteLater();
}

}  // namespace vz
