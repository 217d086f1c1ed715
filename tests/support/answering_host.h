#pragma once
#include "platform/event_loop.h"

namespace vz::test {

// A front end that answers every box at once (No to a question, OK to a notice) and lets
// waits run out: for runs driven by calls rather than by events.
class AnsweringHost : public Host {
  public:
    NextEvent Next(std::int64_t now, std::int64_t limit, bool) override {
        NextEvent ev;
        if (open_ > 0) {
            ev.what = NextEvent::What::Input;
            ev.time = now;
            ev.input.kind = Input::Kind::Answer;
            ev.input.answer = yes_no_ ? BoxAnswer::No : BoxAnswer::Ok;
            return ev;
        }
        ev.what = limit == kNever ? NextEvent::What::Finished : NextEvent::What::TimeReached;
        return ev;
    }
    void Present() override {}
    void BoxOpened(const BoxRecord& box) override {
        ++open_;
        yes_no_ = box.buttons == BoxButtons::YesNo;
    }
    void BoxClosed(const BoxRecord&) override { --open_; }

  private:
    int open_ = 0;
    bool yes_no_ = false;
};

}  // namespace vz::test
