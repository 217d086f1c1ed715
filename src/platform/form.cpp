/*
 * Holds a window's controls, the keyboard focus and the routing of keys and clicks into the
 * controls' handler functions. The form owns each control through `controls_`, and each timer is
 * also listed in `timers_` as a plain pointer into that storage. Every change a view would show
 * goes through `Touch`, which raises `revision_`, so a front end can compare revisions to know
 * when to redraw. Keys go to the control in `focus_`, and clicks go to whichever control the
 * caller names; both call the handler functions stored on the control.
 */
#include "platform/form.h"

namespace vz {

Form::Form(std::string name, const GameClock& clock) : name_(std::move(name)), clock_(clock) {}

void Form::Register(std::unique_ptr<Control> c) {
    // Names must be unique. The check runs before ownership moves, so if it throws, the rejected
    // control is destroyed along with the parameter.
    if (Find(c->name())) throw std::logic_error("control " + c->name() + " added twice");
    // The pointer stays valid because `controls_` keeps the control for as long as the form
    // exists.
    if (auto* t = dynamic_cast<Timer*>(c.get())) timers_.push_back(t);
    controls_.push_back(std::move(c));
    Touch();
}

Control* Form::Find(const std::string& name) const {
    // A linear search that returns the first control whose name matches exactly.
    for (const auto& c : controls_)
        if (c->name() == name) return c.get();
    return nullptr;
}

Control& Form::Get(const std::string& name) const {
    Control* c = Find(name);
    if (!c) throw std::logic_error("no control named " + name + " on " + name_);
    return *c;
}

void Form::set_caption(std::string c) {
    caption_ = std::move(c);
    Touch();
}
void Form::set_visible(bool v) {
    visible_ = v;
    Touch();
}
void Form::set_busy(bool b) {
    busy_ = b;
    Touch();
}
void Form::Show() {
    // The counter rises even when the window is already visible, so the front end still sees a new
    // request to bring it forward.
    ++front_requests_;
    set_visible(true);
}
void Form::set_client_size(int w, int h) {
    client_w_ = w;
    client_h_ = h;
    Touch();
}
void Form::set_back_color(Rgb c) {
    back_color_ = c;
    Touch();
}
void Form::set_position(int left, int top) {
    left_ = left;
    top_ = top;
    Touch();
}

bool Form::SetFocus(Control& c) {
    // Only these four kinds can hold the focus; any other kind is refused without touching
    // `focus_`.
    switch (c.kind()) {
        case ControlKind::Picture:
        case ControlKind::TextBox:
        case ControlKind::ListBox:
        case ControlKind::Button:
            break;
        default:
            return false;
    }
    // Walks up through the parents, so a control inside a hidden or disabled frame cannot take the
    // focus either.
    for (const Control* p = &c; p; p = p->parent())
        if (!p->visible() || !p->enabled()) return false;
    // Giving the focus again to the control that already has it changes nothing and does not touch
    // the revision.
    if (focus_ != &c) {
        focus_ = &c;
        Touch();
    }
    return true;
}

void Form::DeliverKey(std::int16_t key_code, std::int16_t shift, int ascii) {
    Control* target = focus_;
    if (!target) return;
    // The key-down handler runs before the box's own editing.
    if (target->KeyDown) target->KeyDown(key_code, shift);
    auto* box = dynamic_cast<TextBox*>(target);
    // A key code of 0 skips the built-in editing of text and list boxes.
    if (box && key_code != 0) box->EditKey(key_code);
    if (auto* list = dynamic_cast<ListBox*>(target); list && key_code != 0) list->EditKey(key_code);
    // A focused button is pressed by Enter or the space bar, as window buttons are.
    if (target->kind() == ControlKind::Button && (key_code == 13 || key_code == 32) &&
        target->Shown() && target->enabled() && target->Click) {
        target->Click();
        return;
    }
    // A negative `ascii` means the key makes no character, so no key press is raised and no
    // character is typed.
    if (ascii < 0) return;
    auto key_ascii = static_cast<std::int16_t>(ascii);
    if (target->KeyPress) target->KeyPress(key_ascii);
    if (box && key_ascii != 0) box->EditChar(key_ascii);
}

void Form::DeliverClick(Control& c, int list_index) {
    if (!c.Shown() || !c.enabled()) return;
    if (auto* list = dynamic_cast<ListBox*>(&c); list && list_index >= 0) {
        SetFocus(c);
        // Choosing a different line lets `set_list_index` raise Click and returns, so Click is not
        // raised twice. Clicking the line already chosen falls through to the Click below.
        if (list_index != list->list_index()) {
            list->set_list_index(list_index);  // raises Click
            return;
        }
    }
    if (c.kind() == ControlKind::TextBox || c.kind() == ControlKind::Button) SetFocus(c);
    if (c.Click) c.Click();
}

void Form::DeliverDblClick(Control& c, int list_index) {
    if (!c.Shown() || !c.enabled()) return;
    // A double click moves the list's selection but, unlike a single click, does not move the
    // focus.
    if (auto* list = dynamic_cast<ListBox*>(&c); list && list_index >= 0)
        list->set_list_index(list_index);
    if (c.DblClick) c.DblClick();
}

}  // namespace vz
