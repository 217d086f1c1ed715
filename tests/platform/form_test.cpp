/*
 * Drives a Form that owns named controls made by Add, routes keys and clicks to them, and reads
 * time from a GameClock. Keys reach only the control SetFocus accepted, KeyDown before KeyPress,
 * and a TextBox edits after its handlers may change or clear the character. Positions are twips,
 * 15 to a pixel, with children placed inside their frame.
 */
#include "platform/form.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

class FormTest : public ::testing::Test {
  protected:
    FormTest() : form_("frmMain", clock_) {
        view_ = &form_.Add<PictureBox>("picInterface");
        frame_ = &form_.Add<Frame>("fraOracle");
        box_ = &form_.Add<TextBox>("txtSubject", frame_);
        list_ = &form_.Add<ListBox>("lsbGameSaves");
    }
    GameClock clock_;
    Form form_;
    PictureBox* view_;
    Frame* frame_;
    TextBox* box_;
    ListBox* list_;
};

TEST_F(FormTest, KeyDownThenKeyPressGoToTheFocusedControlAndTheBoxEditsLast) {
    std::vector<std::string> seen;
    box_->KeyDown = [&](std::int16_t& code, std::int16_t) {
        seen.push_back("down" + std::to_string(code));
    };
    box_->KeyPress = [&](std::int16_t& ascii) {
        seen.push_back("press" + std::to_string(ascii));
        if (ascii == '!') ascii = 0;    // a handler may swallow the character
        if (ascii == 'a') ascii = 'A';  // or change it
    };
    ASSERT_TRUE(form_.SetFocus(*box_));
    // The press handler sees 97 before it turns the a into A. The B follows, the ! is cleared to 0
    // and never typed, and keys with character -1 only move the caret.
    form_.DeliverKey(65, 0, 'a');
    form_.DeliverKey(66, 1, 'B');
    form_.DeliverKey(49, 1, '!');
    form_.DeliverKey(37, 0, -1);   // Left: caret between A and B
    form_.DeliverKey(67, 0, 'c');  // inserted at the caret
    EXPECT_EQ(box_->text(), "AcB");
    form_.DeliverKey(8, 0, 8);    // Backspace removes the c
    form_.DeliverKey(36, 0, -1);  // Home
    form_.DeliverKey(46, 0, -1);  // Delete removes the A
    form_.DeliverKey(13, 0, 13);  // Enter does not edit a one-line box
    EXPECT_EQ(box_->text(), "B");
    EXPECT_EQ(seen[0], "down65");
    EXPECT_EQ(seen[1], "press97");
    // Keys to the play view never reach the box.
    ASSERT_TRUE(form_.SetFocus(*view_));
    int view_keys = 0;
    view_->KeyDown = [&](std::int16_t&, std::int16_t) { ++view_keys; };
    form_.DeliverKey(38, 0, -1);
    EXPECT_EQ(view_keys, 1);
    EXPECT_EQ(box_->text(), "B");
}

TEST_F(FormTest, ALengthLimitAndADisabledBoxStopTyping) {
    form_.SetFocus(*box_);
    box_->set_max_length(2);
    // c - 32 gives the upper-case letter's key code, so x becomes 88. The limit of 2 keeps the z
    // out.
    for (char c : std::string("xyz")) form_.DeliverKey(static_cast<std::int16_t>(c - 32), 0, c);
    EXPECT_EQ(box_->text(), "xy");
    box_->set_enabled(false);
    // With the limit changed, only the disabled state is left to refuse the q.
    box_->set_max_length(0);
    form_.DeliverKey(81, 0, 'q');
    EXPECT_EQ(box_->text(), "xy");
}

TEST_F(FormTest, FocusOnlyGoesToShownEnabledControlsThatCanTakeIt) {
    frame_->set_visible(false);
    EXPECT_FALSE(form_.SetFocus(*box_));  // inside a hidden frame
    frame_->set_visible(true);
    EXPECT_TRUE(form_.SetFocus(*box_));
    EXPECT_FALSE(form_.SetFocus(*frame_));  // frames never hold the focus
    // The refused SetFocus on the frame left the focus where it was.
    EXPECT_EQ(form_.focus(), box_);
    // Lbl throws for txtSubject, a TextBox, and Get throws for a name no control has.
    EXPECT_THROW(form_.Lbl("txtSubject"), std::logic_error);
    EXPECT_THROW(form_.Get("nothing"), std::logic_error);
}

TEST_F(FormTest, ListSelectionRaisesClickByCodeOrByTheUser) {
    std::vector<int> clicks;
    list_->Click = [&] { clicks.push_back(list_->list_index()); };
    for (const char* s : {"QuickSave", "Castle", "Mines"}) list_->AddItem(s);
    list_->set_list_index(1);
    list_->set_list_index(1);  // unchanged: no event
    form_.DeliverClick(*list_, 2);
    form_.DeliverClick(*list_, 2);  // a click on the selected line still clicks
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2}));
    list_->RemoveItem(0);
    EXPECT_EQ(list_->list_index(), 1);
    EXPECT_EQ(list_->List(1), "Mines");
    list_->RemoveItem(1);
    EXPECT_EQ(list_->list_index(), -1);
    EXPECT_EQ(list_->List(7), "");
}

TEST_F(FormTest, TimersCountFromWhenTheyAreEnabled) {
    Timer& t = form_.Add<Timer>("tmrBlink");
    EXPECT_FALSE(t.enabled());
    EXPECT_EQ(t.due(), kNever);
    clock_.now_ms = 1000;
    t.set_interval(250);
    EXPECT_EQ(t.due(), kNever);
    t.set_enabled(true);
    // Enabling counts the interval from the clock's present time: 1000 + 250 = 1250. While the
    // timer is disabled, or its interval is 0, due() is kNever.
    EXPECT_EQ(t.due(), 1250);
    clock_.now_ms = 1100;
    t.set_interval(100);  // a new interval restarts the count
    EXPECT_EQ(t.due(), 1200);
    t.set_interval(0);
    EXPECT_EQ(t.due(), kNever);
}

TEST_F(FormTest, ControlPositionsAreTwipsAndChildrenSitInTheirFrame) {
    frame_->MovePx(24, 568, 833, 153);
    box_->MovePx(104, 126, 705, 27);
    EXPECT_EQ(box_->left(), 104 * 15);
    const Rect r = box_->ScreenRectPx();
    // Screen pixels add the frame's corner to the box's: 24 + 104 = 128 and 568 + 126 = 694.
    EXPECT_EQ(r.x, 128);
    EXPECT_EQ(r.y, 694);
    const auto before = form_.revision();
    // Any move, even one off the form, raises revision().
    view_->set_top(-8000);
    EXPECT_GT(form_.revision(), before);
}

}  // namespace
}  // namespace vz
