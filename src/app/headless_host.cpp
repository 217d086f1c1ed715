#include "app/headless_host.h"

#include <algorithm>

namespace vz {

void HeadlessHost::Push(Input in, std::optional<std::int64_t> at) {
    DemoEvent ev;
    ev.input = std::move(in);
    ev.at = at;
    queue_.push_back(std::move(ev));
}

void HeadlessHost::BoxOpened(const BoxRecord& box) {
    ++boxes_open_;
    ok_box_open_ = box.buttons == BoxButtons::Ok;
    box_title_ = box.title;
    // A question box needs the next event to answer it; otherwise the run cannot go on.
    if (ok_box_open_ || !error_.empty()) return;
    // Events with a time may come first (the box blocks them); the next untimed one must be
    // the answer.
    bool answered = false;
    for (const auto& ev : queue_) {
        if (ev.kind == DemoEvent::Kind::Input && ev.input.kind == Input::Kind::Answer) {
            answered = true;
            break;
        }
        if (!ev.at) break;
    }
    if (!answered)
        error_ = "a box was left unanswered: \"" + box.title + "\"" +
                 (queue_.empty()
                      ? " after the last event"
                      : " (line " + std::to_string(queue_.front().line) + " is not its answer)");
}

void HeadlessHost::BoxClosed(const BoxRecord&) {
    if (boxes_open_ > 0) --boxes_open_;
    ok_box_open_ = false;
}

NextEvent HeadlessHost::Fail(const DemoEvent* ev, const std::string& what) {
    if (error_.empty())
        error_ = ev && ev->line > 0 ? "line " + std::to_string(ev->line) + ": " + what : what;
    NextEvent out;
    out.what = NextEvent::What::Finished;
    return out;
}

NextEvent HeadlessHost::Next(std::int64_t now, std::int64_t limit, bool idle) {
    NextEvent out;
    for (;;) {
        if (!error_.empty()) return Fail(nullptr, error_);
        const bool box = boxes_open_ > 0;
        if (queue_.empty()) {
            if (ok_box_open_) {
                out.what = NextEvent::What::Input;
                out.time = now;
                out.input.kind = Input::Kind::Answer;
                out.input.answer = BoxAnswer::Ok;
                return out;
            }
            out.what = (limit == kNever || idle) ? NextEvent::What::Finished
                                                 : NextEvent::What::TimeReached;
            return out;
        }
        DemoEvent& ev = queue_.front();
        const bool answer =
            ev.kind == DemoEvent::Kind::Input && ev.input.kind == Input::Kind::Answer;
        // A box that the next event does not answer: an OK notice is acknowledged at once. (An
        // event with a time goes in at its time even so: the box blocks it, as it did when
        // it was recorded.)
        if (box && !answer && !ev.at) {
            if (ok_box_open_) {
                out.what = NextEvent::What::Input;
                out.time = now;
                out.input.kind = Input::Kind::Answer;
                out.input.answer = BoxAnswer::Ok;
                return out;
            }
            return Fail(&ev, "the box \"" + box_title_ + "\" is open and this is not its answer");
        }
        // When may it go in? At its own time, or once the game is idle (an answer: once its
        // box is open), and never before a wait has passed.
        std::int64_t when = std::max(now, not_before_);
        if (ev.at) {
            when = std::max(when, *ev.at);
        } else if (answer) {
            if (!box) {
                if (idle) return Fail(&ev, "an answer, but no box is open");
                out.what = NextEvent::What::TimeReached;
                return out;
            }
        } else if (!idle) {
            out.what = NextEvent::What::TimeReached;
            return out;
        }
        if (when > limit) {
            out.what = NextEvent::What::TimeReached;
            return out;
        }
        switch (ev.kind) {
            case DemoEvent::Kind::Wait:
                not_before_ = when + ev.wait_ms;
                queue_.pop_front();
                continue;
            case DemoEvent::Kind::Dump:
            case DemoEvent::Kind::Shot: {
                if (when > now) {
                    // Let game time reach the moment first: an input for no window moves
                    // the clock there and does nothing else.
                    out.what = NextEvent::What::Input;
                    out.time = when;
                    out.input.kind = Input::Kind::Focus;
                    out.input.form.clear();
                    return out;
                }
                const DemoEvent taken = ev;
                queue_.pop_front();
                if (action) {
                    const std::string err = action(taken);
                    if (!err.empty()) return Fail(&taken, err);
                }
                continue;
            }
            case DemoEvent::Kind::Walk: {
                const DemoEvent taken = ev;
                queue_.pop_front();
                std::vector<DemoEvent> steps;
                const std::string err =
                    plan ? plan(taken, &steps) : "walks cannot be planned in this run";
                if (!err.empty()) return Fail(&taken, err);
                queue_.insert(queue_.begin(), steps.begin(), steps.end());
                continue;
            }
            case DemoEvent::Kind::Step: {
                // First the key; the same event comes back, as a check, once the game is idle.
                if (!ev.pressed) {
                    out.what = NextEvent::What::Input;
                    out.time = when;
                    out.input = ev.input;
                    ev.pressed = true;
                    return out;
                }
                const DemoEvent taken = ev;
                queue_.pop_front();
                if (action) {
                    const std::string err = action(taken);
                    if (!err.empty()) return Fail(&taken, err);
                }
                continue;
            }
            case DemoEvent::Kind::Input:
                break;
        }
        if (answer && box) {
            const bool yes_no = !ok_box_open_;
            const bool fits =
                yes_no ? ev.input.answer != BoxAnswer::Ok : ev.input.answer == BoxAnswer::Ok;
            if (!fits)
                return Fail(&ev, std::string("the box \"") + box_title_ + "\" has " +
                                     (yes_no ? "Yes and No" : "only OK"));
        }
        if (check) {
            const std::string err = check(ev);
            if (!err.empty()) return Fail(&ev, err);
        }
        out.what = NextEvent::What::Input;
        out.time = when;
        out.input = ev.input;
        queue_.pop_front();
        return out;
    }
}

}  // namespace vz
