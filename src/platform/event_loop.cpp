#include "platform/event_loop.h"

#include <algorithm>

namespace vz {

EventLoop::EventLoop(GameClock& clock, Form& main) : clock_(clock), main_(main) {
    forms_.push_back(&main);
}

void EventLoop::AddForm(Form& form) {
    if (std::find(forms_.begin(), forms_.end(), &form) == forms_.end()) forms_.push_back(&form);
}

Form* EventLoop::FormNamed(const std::string& name) const {
    for (Form* f : forms_)
        if (f->name() == name) return f;
    return nullptr;
}

std::int64_t EventLoop::NextDue() const {
    std::int64_t due = kNever;
    for (const Form* f : forms_)
        for (const Timer* t : f->timers())
            if (!t->in_tick_) due = std::min(due, t->due());
    return due;
}

void EventLoop::FireDueTimers() {
    // Fire in order of due time (ties in creation order); each at most once per call,
    // since a tick moves its timer's next due time past now.
    for (;;) {
        Timer* next = nullptr;
        for (Form* f : forms_)
            for (Timer* t : f->timers())
                if (!t->in_tick_ && t->due() <= clock_.now_ms && (!next || t->due() < next->due()))
                    next = t;
        if (!next) return;
        next->due_ = clock_.now_ms + next->interval_;
        if (next->Tick) {
            // A timer does not tick again while its own handler is still running (it may wait).
            next->in_tick_ = true;
            next->Tick();
            next->in_tick_ = false;
        }
        if (quitting_) return;
    }
}

void EventLoop::DoEvents() {
    FireDueTimers();
    if (host_) host_->Present();
}

void EventLoop::Step(bool idle) {
    FireDueTimers();
    if (quitting_) return;
    if (!host_) {
        finished_ = true;
        return;
    }
    if (held_) {
        const Input in = std::move(*held_);
        held_.reset();
        if (on_input) on_input(clock_.now_ms, in);
        Deliver(in);
        return;
    }
    host_->Present();
    const std::int64_t limit = NextDue();
    NextEvent ev = host_->Next(clock_.now_ms, limit, idle);
    switch (ev.what) {
        case NextEvent::What::Finished:
            finished_ = true;
            return;
        case NextEvent::What::TimeReached:
            if (limit != kNever) clock_.now_ms = std::max(clock_.now_ms, limit);
            FireDueTimers();
            return;
        case NextEvent::What::Input:
            clock_.now_ms = std::clamp(ev.time, clock_.now_ms, std::max(clock_.now_ms, limit));
            FireDueTimers();  // a timer due at the same time goes first
            if (quitting_) return;
            // That timer may end the wait: the input then goes in after the code that follows
            // the wait, as it would had it come at rest at this moment; so a recording made
            // either way replays the same.
            if (!idle && limit != kNever && clock_.now_ms >= limit) {
                held_ = ev.input;
                return;
            }
            if (on_input) on_input(clock_.now_ms, ev.input);
            Deliver(ev.input);
            return;
    }
}

void EventLoop::WaitStep() {
    if (quitting_ || finished_) return;
    ++wait_depth_;
    Step(false);
    --wait_depth_;
}

bool EventLoop::IdleStep() {
    if (quitting_ || finished_) return false;
    Step(true);
    return !quitting_ && !finished_;
}

void EventLoop::Run() {
    while (IdleStep()) {
    }
}

void EventLoop::RequestQuit() {
    quitting_ = true;
}

const BoxRecord* EventLoop::open_box() const {
    return open_boxes_.empty() ? nullptr : &box_log_[open_boxes_.back()];
}

BoxAnswer EventLoop::MessageBox(const std::string& text, const std::string& title,
                                BoxButtons buttons, BoxIcon icon) {
    BoxRecord rec;
    rec.opened_ms = clock_.now_ms;
    rec.title = title;
    rec.text = text;
    rec.buttons = buttons;
    rec.icon = icon;
    box_log_.push_back(rec);
    const std::size_t at = box_log_.size() - 1;
    open_boxes_.push_back(at);
    if (host_) host_->BoxOpened(box_log_[at]);
    while (box_log_[at].answer == BoxAnswer::None && !quitting_ && !finished_) WaitStep();
    // Closed without an answer (the run ended): the safe answer is the one that changes nothing.
    if (box_log_[at].answer == BoxAnswer::None)
        box_log_[at].answer = buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::No;
    box_log_[at].closed_ms = clock_.now_ms;
    open_boxes_.erase(std::find(open_boxes_.begin(), open_boxes_.end(), at));
    if (host_) host_->BoxClosed(box_log_[at]);
    return box_log_[at].answer;
}

void EventLoop::Deliver(const Input& in) {
    if (in.kind == Input::Kind::Close) {
        if (in.form == main_.name()) {
            quitting_ = true;
        } else if (Form* f = FormNamed(in.form)) {
            f->set_visible(false);
        }
        return;
    }
    if (!open_boxes_.empty()) {
        // While a box is open only its answer gets through; the rest of the window is blocked.
        if (in.kind != Input::Kind::Answer) return;
        BoxRecord& rec = box_log_[open_boxes_.back()];
        const bool valid = rec.buttons == BoxButtons::Ok
                               ? in.answer == BoxAnswer::Ok
                               : (in.answer == BoxAnswer::Yes || in.answer == BoxAnswer::No);
        if (valid) rec.answer = in.answer;
        return;
    }
    Form* form = FormNamed(in.form);
    if (!form) return;
    switch (in.kind) {
        case Input::Kind::Key:
            form->DeliverKey(in.key_code, in.shift, in.ascii);
            break;
        case Input::Kind::Activate:
            if (form->Activate) form->Activate();
            break;
        case Input::Kind::Click:
        case Input::Kind::DblClick:
        case Input::Kind::Focus: {
            Control* c = form->Find(in.control);
            if (!c) return;
            if (in.kind == Input::Kind::Click)
                form->DeliverClick(*c, in.index);
            else if (in.kind == Input::Kind::DblClick)
                form->DeliverDblClick(*c, in.index);
            else
                form->SetFocus(*c);
            break;
        }
        default:
            break;
    }
}

}  // namespace vz
