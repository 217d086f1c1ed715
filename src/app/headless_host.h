#pragma once
#include <deque>
#include <optional>
#include <string>

#include "platform/event_loop.h"

namespace vz {

// The front end without a screen: game time jumps from event to event. Inputs come from a
// queue; an input with a time goes in at that game time, one without goes in as soon as the
// game is idle (a box answer: as soon as a box is open).
class HeadlessHost : public Host {
  public:
    struct Scripted {
        std::optional<std::int64_t> at;
        Input input;
    };

    void Push(Input in, std::optional<std::int64_t> at = std::nullopt) {
        queue_.push_back({at, std::move(in)});
    }
    bool empty() const { return queue_.empty(); }

    NextEvent Next(std::int64_t now, std::int64_t limit, bool idle) override;
    void Present() override { ++presents_; }
    void BoxOpened(const BoxRecord& box) override;
    void BoxClosed(const BoxRecord&) override;

    // Set when a Yes/No box found no scripted answer: the run cannot go on as intended.
    const std::string& error() const { return error_; }
    long presents() const { return presents_; }

  private:
    std::deque<Scripted> queue_;
    int boxes_open_ = 0;
    bool ok_box_open_ = false;
    std::string error_;
    long presents_ = 0;
};

}  // namespace vz
