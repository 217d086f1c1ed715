#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/controls.h"

namespace vz {

// A window of the game: its controls by name, the keyboard focus and the routing of keys
// and clicks to the controls' handlers. It knows nothing of how it is shown.
class Form {
  public:
    Form(std::string name, const GameClock& clock);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    const GameClock& clock() const { return clock_; }

    template <class T>
    T& Add(const std::string& name, Control* parent = nullptr) {
        auto c = std::make_unique<T>(*this, name, parent);
        T& ref = *c;
        Register(std::move(c));
        return ref;
    }

    // Lookup by name. An unknown name or a control of another kind is a programming error.
    Control* Find(const std::string& name) const;
    Control& Get(const std::string& name) const;
    PictureBox& Pic(const std::string& name) const { return As<PictureBox>(name); }
    Label& Lbl(const std::string& name) const { return As<Label>(name); }
    Frame& Fra(const std::string& name) const { return As<Frame>(name); }
    TextBox& Txt(const std::string& name) const { return As<TextBox>(name); }
    ListBox& Lsb(const std::string& name) const { return As<ListBox>(name); }
    Button& Cmd(const std::string& name) const { return As<Button>(name); }
    ImageBox& Img(const std::string& name) const { return As<ImageBox>(name); }
    Timer& Tmr(const std::string& name) const { return As<Timer>(name); }

    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    const std::vector<Timer*>& timers() const { return timers_; }

    const std::string& caption() const { return caption_; }
    void set_caption(std::string c);
    bool visible() const { return visible_; }
    void set_visible(bool v);
    // The hourglass over the whole window while the player must wait for the game.
    bool busy() const { return busy_; }
    void set_busy(bool b);
    // Shows the window and brings it to the front, also when it is already shown (behind
    // another); each call counts one request the front end answers.
    void Show();
    std::uint64_t front_requests() const { return front_requests_; }
    int client_width() const { return client_w_; }  // pixels
    int client_height() const { return client_h_; }
    void set_client_size(int w, int h);
    Rgb back_color() const { return back_color_; }
    void set_back_color(Rgb c);
    // Where the window stands on the screen, in twips; the game may move it.
    int left() const { return left_; }
    int top() const { return top_; }
    void set_position(int left, int top);

    Control* focus() const { return focus_; }
    // Gives the keyboard focus to a control that can take it (picture, text or list box,
    // button) when it and its frames are shown and enabled; returns whether it did.
    bool SetFocus(Control& c);

    // A key from the keyboard: key-down to the focused control, then the character (if the
    // key makes one, `ascii` >= 0) as a key press to the same control, then the text box's
    // own editing unless a handler cleared the key.
    void DeliverKey(std::int16_t key_code, std::int16_t shift, int ascii);
    // A click on a control; a list line index selects that line first.
    void DeliverClick(Control& c, int list_index = -1);
    void DeliverDblClick(Control& c, int list_index = -1);

    // Form events.
    std::function<void()> Load, Activate, Resize, Unload;

    std::uint64_t revision() const { return revision_; }
    void Touch() { ++revision_; }
    // Set by the front end: show what changed now (rate-limited by the front end).
    std::function<void()> on_refresh;

  private:
    template <class T>
    T& As(const std::string& name) const {
        T* t = dynamic_cast<T*>(&Get(name));
        if (!t) throw std::logic_error("control " + name + " is not of the expected kind");
        return *t;
    }
    void Register(std::unique_ptr<Control> c);

    std::string name_;
    const GameClock& clock_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<Timer*> timers_;
    std::string caption_;
    bool visible_ = false;
    bool busy_ = false;
    int client_w_ = 0, client_h_ = 0;
    int left_ = 0, top_ = 0;
    Rgb back_color_ = RGB(0, 0, 0);
    Control* focus_ = nullptr;
    std::uint64_t revision_ = 0;
    std::uint64_t front_requests_ = 0;
};

}  // namespace vz
