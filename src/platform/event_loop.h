#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/form.h"

namespace vz {

// Answers of the modal boxes, numbered as the window system numbers them.
enum class BoxAnswer { None = 0, Ok = 1, Yes = 6, No = 7 };
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { None, Question, Information, Exclamation };

struct BoxRecord {
    std::int64_t opened_ms = 0;
    std::int64_t closed_ms = 0;
    std::string title;
    std::string text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxAnswer answer = BoxAnswer::None;
};

// One input from the player (or a script standing in for one).
struct Input {
    enum class Kind { Key, Click, DblClick, Focus, Answer, Close, Activate };
    Kind kind = Kind::Key;
    std::string form = "frmMain";
    std::string control;                 // Click, DblClick, Focus
    int index = -1;                      // a list line for Click and DblClick
    std::int16_t key_code = 0;           // Key
    std::int16_t shift = 0;              // Key: 1 Shift, 2 Ctrl, 4 Alt
    int ascii = -1;                      // Key: the character it makes, or -1
    BoxAnswer answer = BoxAnswer::None;  // Answer
};

struct NextEvent {
    enum class What { Input, TimeReached, Finished };
    What what = What::TimeReached;
    std::int64_t time = 0;  // game time of the input
    Input input;
};

// The front end under the game: the window or the headless runner.
class Host {
  public:
    virtual ~Host() = default;
    // Waits for the next input, but not past game time `limit` (kNever: no timer due).
    // Returns an input stamped with its game time (now <= time <= limit), or TimeReached
    // when the limit came first, or Finished when nothing more will ever come while idle.
    // `idle` is true when the game is at rest between inputs, false inside a wait.
    virtual NextEvent Next(std::int64_t now, std::int64_t limit, bool idle) = 0;
    // Show what changed since the last call; may skip when called again within a frame.
    virtual void Present() = 0;
    virtual void BoxOpened(const BoxRecord&) {}
    virtual void BoxClosed(const BoxRecord&) {}
};

// The scheduler of game time: timers tick at their due game time, inputs are delivered
// only while the game waits or is idle, and when both fall on the same time the timer
// goes first. The same code runs under the window and headless; only the Host differs.
class EventLoop {
  public:
    EventLoop(GameClock& clock, Form& main);
    void set_host(Host* host) { host_ = host; }
    void AddForm(Form& form);

    std::int64_t now() const { return clock_.now_ms; }

    // The yield inside long drawing: runs what is due at the current time, repaints, and
    // neither advances time nor delivers input.
    void DoEvents();
    // Shows what changed, and nothing else: no timer fires, no time passes.
    void Present() {
        if (host_) host_->Present();
    }
    // One step of a wait: may advance time to the next timer or input and handle it.
    void WaitStep();
    // One step while idle; false once the run is over (finished or closed).
    bool IdleStep();
    // Runs until the host has nothing more or the main window is closed.
    void Run();

    // A modal box: shown, logged, and waited for while the timers keep ticking.
    BoxAnswer MessageBox(const std::string& text, const std::string& title, BoxButtons buttons,
                         BoxIcon icon);
    const std::vector<BoxRecord>& box_log() const { return box_log_; }
    bool box_open() const { return !open_boxes_.empty(); }
    const BoxRecord* open_box() const;

    // Set once the main window is closing; waits then end at once.
    bool quitting() const { return quitting_; }
    // True once the run is over: closed, or the host has nothing more to give.
    bool ended() const { return quitting_ || finished_; }
    void RequestQuit();
    int wait_depth() const { return wait_depth_; }
    // Inputs delivered so far, with their game times (what a recording needs).
    std::function<void(std::int64_t time, const Input&)> on_input;

  private:
    void FireDueTimers();
    std::int64_t NextDue() const;
    void Step(bool idle);
    void Deliver(const Input& in);
    Form* FormNamed(const std::string& name) const;

    GameClock& clock_;
    Form& main_;
    std::vector<Form*> forms_;
    Host* host_ = nullptr;
    std::vector<std::size_t> open_boxes_;  // indexes into box_log_, innermost last
    std::vector<BoxRecord> box_log_;
    bool quitting_ = false;
    bool finished_ = false;
    int wait_depth_ = 0;
    std::optional<Input> held_;  // an input that came as a wait's timer fell due
};

}  // namespace vz
