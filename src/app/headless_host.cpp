#include "app/headless_host.h"

namespace vz {

void HeadlessHost::BoxOpened(const BoxRecord& box) {
    ++boxes_open_;
    ok_box_open_ = box.buttons == BoxButtons::Ok;
    if (ok_box_open_) return;
    // A Yes/No box needs a scripted answer; without one the run stops here.
    bool answered = false;
    for (const auto& s : queue_)
        if (s.input.kind == Input::Kind::Answer) answered = true;
    if (!answered && error_.empty()) error_ = "a box was left unanswered: " + box.title;
}

void HeadlessHost::BoxClosed(const BoxRecord&) {
    if (boxes_open_ > 0) --boxes_open_;
    ok_box_open_ = false;
}

NextEvent HeadlessHost::Next(std::int64_t now, std::int64_t limit, bool idle) {
    NextEvent ev;
    if (!queue_.empty()) {
        const Scripted& s = queue_.front();
        const bool answer = s.input.kind == Input::Kind::Answer;
        if (s.at) {
            if (*s.at <= limit) {
                ev.what = NextEvent::What::Input;
                ev.time = std::max(*s.at, now);
                ev.input = s.input;
                queue_.pop_front();
                return ev;
            }
        } else if ((answer && boxes_open_ > 0) || (!answer && idle && boxes_open_ == 0)) {
            ev.what = NextEvent::What::Input;
            ev.time = now;
            ev.input = s.input;
            queue_.pop_front();
            return ev;
        }
    }
    if (ok_box_open_) {
        // A notice with only OK is acknowledged at once.
        ev.what = NextEvent::What::Input;
        ev.time = now;
        ev.input.kind = Input::Kind::Answer;
        ev.input.answer = BoxAnswer::Ok;
        return ev;
    }
    if (!error_.empty()) {
        ev.what = NextEvent::What::Finished;
        return ev;
    }
    if (limit == kNever || (idle && queue_.empty())) {
        ev.what = NextEvent::What::Finished;
        return ev;
    }
    ev.what = NextEvent::What::TimeReached;
    return ev;
}

}  // namespace vz
