#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/demo.h"
#include "platform/event_loop.h"

namespace vz {

// The front end without a screen: game time jumps from event to event. Events come from a
// queue (a demo, or a test): one with a time goes in at that game time, one without as soon
// as the game is idle (a box answer: as soon as a box is open); a wait lets game time pass
// first; a dump or a shot is taken when its turn comes. A notice with only OK is
// acknowledged at once unless the next event answers it.
class HeadlessHost : public Host {
  public:
    void Push(Input in, std::optional<std::int64_t> at = std::nullopt);
    void PushEvent(DemoEvent ev) { queue_.push_back(std::move(ev)); }
    bool empty() const { return queue_.empty(); }
    // The first event not played, for a run that ended before its demo did.
    const DemoEvent* first_left() const { return queue_.empty() ? nullptr : &queue_.front(); }

    // Looks at an input just before it goes in and may complete it (the form of a control,
    // a list line found by its text); returns what is wrong with it, or "".
    std::function<std::string(DemoEvent&)> check;
    // Takes a dump or a shot, or checks where a walk's step took the hero; returns what went
    // wrong, or "".
    std::function<std::string(const DemoEvent&)> action;
    // Turns a walk into its steps (in *steps); returns what went wrong, or "".
    std::function<std::string(const DemoEvent&, std::vector<DemoEvent>* steps)> plan;

    NextEvent Next(std::int64_t now, std::int64_t limit, bool idle) override;
    void Present() override { ++presents_; }
    void BoxOpened(const BoxRecord& box) override;
    void BoxClosed(const BoxRecord&) override;

    // Set when the events could not go on as written: the run stops there.
    const std::string& error() const { return error_; }
    long presents() const { return presents_; }

  private:
    NextEvent Fail(const DemoEvent* ev, const std::string& what);

    std::deque<DemoEvent> queue_;
    int boxes_open_ = 0;
    bool ok_box_open_ = false;
    std::string box_title_;
    std::int64_t not_before_ = 0;  // after a wait, nothing goes in before this time
    std::string error_;
    long presents_ = 0;
};

}  // namespace vz
