#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/color.h"
#include "platform/surface.h"

namespace vz {

class Form;

enum class ControlKind { Picture, Label, Frame, TextBox, ListBox, Button, Image, Timer };
enum class MousePointer { Default, Hand };
enum class Align { Left, Center, Right };

// Positions are kept in twips as the window's layout units; a pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;

// Common state of the window's controls. The view reads it; the game changes it through
// the setters, which tell the form that something must be repainted.
class Control {
  public:
    Control(Form& form, std::string name, ControlKind kind, Control* parent);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Control* parent() const { return parent_; }
    Form& form() const { return form_; }

    int left() const { return left_; }  // twips, relative to the parent frame
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void set_left(int twips);
    void set_top(int twips);
    void Move(int left, int top, int width, int height);  // twips
    void MovePx(int left, int top, int width, int height);
    Rect RectPx() const;        // relative to the parent, in pixels
    Rect ScreenRectPx() const;  // in the form's client area, in pixels

    bool visible() const { return visible_; }
    void set_visible(bool v);
    // Visible and inside visible frames.
    bool Shown() const;
    bool enabled() const { return enabled_; }
    virtual void set_enabled(bool e);
    // Called after the control's size changed.
    virtual void Resized() {}
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    const std::string& caption() const { return caption_; }
    void set_caption(std::string c);
    Rgb fore_color() const { return fore_color_; }
    void set_fore_color(Rgb c);
    Rgb back_color() const { return back_color_; }
    void set_back_color(Rgb c);
    bool transparent() const { return transparent_; }  // labels drawn over the background
    void set_transparent(bool t);
    bool border() const { return border_; }
    void set_border(bool b);
    Align alignment() const { return align_; }
    void set_alignment(Align a);
    int font_size() const { return font_size_; }  // points
    bool font_bold() const { return font_bold_; }
    void set_font(int points, bool bold);
    MousePointer mouse_pointer() const { return pointer_; }
    void set_mouse_pointer(MousePointer p);

    std::uint64_t revision() const { return revision_; }

    // Event handlers, named after the events they stand for.
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(std::int16_t& KeyCode, std::int16_t Shift)> KeyDown;
    std::function<void(std::int16_t& KeyAscii)> KeyPress;

  protected:
    void Changed();

  private:
    Form& form_;
    std::string name_;
    ControlKind kind_;
    Control* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string tag_;
    std::string caption_;
    Rgb fore_color_ = RGB(0, 0, 0);
    Rgb back_color_ = RGB(0, 0, 0);
    bool transparent_ = false;
    bool border_ = false;
    Align align_ = Align::Left;
    int font_size_ = 8;
    bool font_bold_ = false;
    MousePointer pointer_ = MousePointer::Default;
    std::uint64_t revision_ = 0;
};

// A picture control; drawing goes to its surface, which the view shows as it stands.
class PictureBox : public Control {
  public:
    PictureBox(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::Picture, parent) {}
    Surface& surface() { return surface_; }
    const Surface& surface() const { return surface_; }
    // The drawing surface follows the control's size, keeping what overlaps, as a
    // persistent picture does.
    void Resized() override;
    // Asks the view to show the surface now (at most once per display frame).
    void Refresh();

  private:
    Surface surface_;
};

// An image control: a small picture laid over the window, with a key colour for holes.
class ImageBox : public Control {
  public:
    static constexpr Rgb kKeyColor = RGB(0, 255, 128);
    ImageBox(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::Image, parent) {}
    Surface& picture() { return picture_; }
    const Surface& picture() const { return picture_; }

  private:
    Surface picture_;
};

class Label : public Control {
  public:
    Label(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::Label, parent) {}
};

class Frame : public Control {
  public:
    Frame(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::Frame, parent) {}
};

class Button : public Control {
  public:
    Button(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::Button, parent) {}
};

// A one-line text box. The model owns the text and the caret; the view only mirrors them.
class TextBox : public Control {
  public:
    TextBox(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::TextBox, parent) {}
    const std::string& text() const { return text_; }
    void set_text(std::string t);
    int sel_start() const { return caret_; }
    void set_sel_start(int pos);
    int max_length() const { return max_length_; }  // 0: no limit
    void set_max_length(int n) { max_length_ = n; }

    // What the edit control itself does with a key after the handlers had their say.
    void EditKey(int key_code);
    void EditChar(int ascii);

  private:
    std::string text_;
    int caret_ = 0;
    int max_length_ = 0;
};

class ListBox : public Control {
  public:
    struct Item {
        std::string text;
        std::int32_t data = 0;
    };
    ListBox(Form& form, std::string name, Control* parent)
        : Control(form, std::move(name), ControlKind::ListBox, parent) {}
    void AddItem(std::string text);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::vector<Item>& items() const { return items_; }
    std::string List(int index) const;
    std::int32_t ItemData(int index) const;
    void SetItemData(int index, std::int32_t data);
    int list_index() const { return list_index_; }
    // Selecting a line raises Click, by the user or by code, as list boxes do.
    void set_list_index(int index);
    int top_index() const { return top_index_; }
    void set_top_index(int index);
    // The height of a line on the screen and how many whole lines the box shows; the view
    // draws and hit-tests with the same numbers.
    int line_height_px() const { return std::max(12, font_size() * 5 / 3); }
    int visible_lines() const;
    // What the list itself does with a key the handlers left alone: the arrow keys, Page
    // Up/Down, Home and End move the selection (raising Click) and keep it in view.
    void EditKey(int key_code);

  private:
    std::vector<Item> items_;
    int list_index_ = -1;
    int top_index_ = 0;
};

// A timer ticks every `interval` ms of game time while enabled; an interval of 0 never ticks.
class Timer : public Control {
  public:
    Timer(Form& form, std::string name, Control* parent);
    std::int32_t interval() const { return interval_; }
    void set_interval(std::int32_t ms);
    void set_enabled(bool on) override;
    std::int64_t due() const { return due_; }  // kNever when it will not tick

    std::function<void()> Tick;

  private:
    friend class EventLoop;
    void Reschedule();
    std::int32_t interval_ = 0;
    std::int64_t due_ = kNever;
    bool in_tick_ = false;
};

}  // namespace vz
