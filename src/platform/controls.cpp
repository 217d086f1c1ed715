#include "platform/controls.h"

#include <algorithm>

#include "platform/form.h"

namespace vz {

Control::Control(Form& form, std::string name, ControlKind kind, Control* parent)
    : form_(form), name_(std::move(name)), kind_(kind), parent_(parent) {}

void Control::Changed() {
    ++revision_;
    form_.Touch();
}

void Control::set_left(int twips) {
    if (left_ == twips) return;
    left_ = twips;
    Changed();
}
void Control::set_top(int twips) {
    if (top_ == twips) return;
    top_ = twips;
    Changed();
}
void Control::Move(int left, int top, int width, int height) {
    const bool resized = std::max(0, width) != width_ || std::max(0, height) != height_;
    left_ = left;
    top_ = top;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    if (resized) Resized();
    Changed();
}
void Control::MovePx(int left, int top, int width, int height) {
    Move(left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel,
         height * kTwipsPerPixel);
}
Rect Control::RectPx() const {
    return {left_ / kTwipsPerPixel, top_ / kTwipsPerPixel, width_ / kTwipsPerPixel,
            height_ / kTwipsPerPixel};
}
Rect Control::ScreenRectPx() const {
    Rect r = RectPx();
    for (const Control* p = parent_; p; p = p->parent_) {
        r.x += p->left_ / kTwipsPerPixel;
        r.y += p->top_ / kTwipsPerPixel;
    }
    return r;
}
void Control::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Changed();
}
bool Control::Shown() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}
void Control::set_enabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    Changed();
}
void Control::set_caption(std::string c) {
    if (caption_ == c) return;
    caption_ = std::move(c);
    Changed();
}
void Control::set_fore_color(Rgb c) {
    if (fore_color_ == c) return;
    fore_color_ = c;
    Changed();
}
void Control::set_back_color(Rgb c) {
    if (back_color_ == c) return;
    back_color_ = c;
    Changed();
}
void Control::set_transparent(bool t) {
    transparent_ = t;
    Changed();
}
void Control::set_border(bool b) {
    border_ = b;
    Changed();
}
void Control::set_alignment(Align a) {
    align_ = a;
    Changed();
}
void Control::set_font(int points, bool bold) {
    font_size_ = points;
    font_bold_ = bold;
    Changed();
}
void Control::set_mouse_pointer(MousePointer p) {
    pointer_ = p;
    Changed();
}

void PictureBox::Refresh() {
    if (form().on_refresh) form().on_refresh();
}

void TextBox::set_text(std::string t) {
    text_ = std::move(t);
    caret_ = static_cast<int>(text_.size());
    Changed();
}

void TextBox::set_sel_start(int pos) {
    caret_ = std::clamp(pos, 0, static_cast<int>(text_.size()));
    Changed();
}

void TextBox::EditKey(int key_code) {
    const int len = static_cast<int>(text_.size());
    switch (key_code) {
        case 37:
            caret_ = std::max(0, caret_ - 1);
            break;  // Left
        case 39:
            caret_ = std::min(len, caret_ + 1);
            break;  // Right
        case 36:
            caret_ = 0;
            break;  // Home
        case 35:
            caret_ = len;
            break;  // End
        case 46:    // Delete
            if (caret_ < len) text_.erase(static_cast<std::size_t>(caret_), 1);
            break;
        default:
            return;
    }
    Changed();
}

void TextBox::EditChar(int ascii) {
    if (!enabled()) return;
    if (ascii == 8) {
        if (caret_ == 0) return;
        text_.erase(static_cast<std::size_t>(--caret_), 1);
    } else if (ascii >= 32 && ascii <= 255 && ascii != 127) {
        if (max_length_ > 0 && static_cast<int>(text_.size()) >= max_length_) return;
        text_.insert(text_.begin() + caret_, static_cast<char>(ascii));
        ++caret_;
    } else {
        return;  // Enter, Esc, Tab and control characters do not edit a one-line box
    }
    Changed();
}

void ListBox::AddItem(std::string text) {
    items_.push_back({std::move(text), 0});
    Changed();
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    items_.erase(items_.begin() + index);
    if (list_index_ == index)
        list_index_ = -1;
    else if (list_index_ > index)
        --list_index_;
    Changed();
}

void ListBox::Clear() {
    items_.clear();
    list_index_ = -1;
    top_index_ = 0;
    Changed();
}

std::string ListBox::List(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

std::int32_t ListBox::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) return 0;
    return items_[static_cast<std::size_t>(index)].data;
}

void ListBox::SetItemData(int index, std::int32_t data) {
    if (index < 0 || index >= ListCount()) return;
    items_[static_cast<std::size_t>(index)].data = data;
}

void ListBox::set_list_index(int index) {
    if (index < -1 || index >= ListCount() || index == list_index_) return;
    list_index_ = index;
    Changed();
    if (index >= 0 && Click) Click();
}

void ListBox::set_top_index(int index) {
    top_index_ = std::clamp(index, 0, std::max(0, ListCount() - visible_lines()));
    Changed();
}

int ListBox::visible_lines() const {
    return std::max(1, (RectPx().h - 4) / line_height_px());
}

void ListBox::EditKey(int key_code) {
    constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kUp = 38, kDown = 40;
    if (items_.empty()) return;
    const int page = visible_lines();
    const int last = ListCount() - 1;
    int at = list_index_;
    switch (key_code) {
        case kUp:
            at = at < 0 ? 0 : at - 1;
            break;
        case kDown:
            at = at + 1;
            break;
        case kPageUp:
            at = at < 0 ? 0 : at - page;
            break;
        case kPageDown:
            at = at < 0 ? 0 : at + page;
            break;
        case kHome:
            at = 0;
            break;
        case kEnd:
            at = last;
            break;
        default:
            return;
    }
    at = std::clamp(at, 0, last);
    // Scroll first, so the Click handler already sees its line in view.
    if (at < top_index_)
        set_top_index(at);
    else if (at >= top_index_ + page)
        set_top_index(at - page + 1);
    set_list_index(at);
}

Timer::Timer(Form& form, std::string name, Control* parent)
    : Control(form, std::move(name), ControlKind::Timer, parent) {
    Control::set_enabled(false);
}

void Timer::set_interval(std::int32_t ms) {
    interval_ = std::max<std::int32_t>(0, ms);
    Reschedule();
    Changed();
}

void Timer::set_enabled(bool on) {
    Control::set_enabled(on);
    Reschedule();
}

void Timer::Reschedule() {
    // Enabling or changing the interval starts a fresh count, as window timers do.
    due_ = (enabled() && interval_ > 0) ? form().clock().now_ms + interval_ : kNever;
}

}  // namespace vz

namespace vz {

void PictureBox::Resized() {
    const Rect r = RectPx();
    if (r.w == surface_.width() && r.h == surface_.height()) return;
    Surface grown;
    grown.Resize(r.w, r.h, back_color());
    grown.CopyFrom(surface_, 0, 0, surface_.width(), surface_.height(), 0, 0);
    surface_ = std::move(grown);
    surface_.MarkAllDirty();
}

}  // namespace vz
