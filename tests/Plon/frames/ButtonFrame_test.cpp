// Buttons as keys: hot keys, "Gui confirm" at the primary focus, focus changes.
#include "Plon/widgets/ButtonFrame.h"

#include <gtest/gtest.h>

#include "frame_test_util.h"
#include "key_frames.h"
#include "text_test_util.h"

namespace {

struct Buttons : WindowWithFont {
  // Wraps a 10x10 FixedFrame in a button and the button in a FocusFrame, adds it to the window and
  // lays out again. The optional out parameter returns the FocusFrame.
  ButtonFrame* AddButton(FocusFrame** focus = nullptr) {
    auto* button = new ButtonFrame(new FixedFrame(10, 10), GetFrameStyle().button_view);
    auto* frame = new FocusFrame(button);
    window->AddFrame(frame, 0.5f, 0.5f, 0.5f, 0.5f, 0);
    if (focus != nullptr) *focus = frame;
    window->LayOut();
    return button;
  }
  void Send(int type, std::vector<PlonKey> keys) {
    // Routes the event through the window's own key handling, as real input would take.
    window->OnKeyEvent(Event(type, std::move(keys)));
  }
};

// A press holds the button down and counts as a press without repeat, and the visual follows. A
// repeat keeps it down. The release gives a full release and a click.
TEST_F(Buttons, AHotKeyHoldsTheButtonAndItsReleaseIsAClick) {
  ButtonFrame* button = AddButton();
  button->AddHotKey(kKeySpace);
  Send(KeyEvent::kPress, {kKeySpace});
  EXPECT_TRUE(button->IsDown());
  EXPECT_TRUE(button->IsPressedNoRepeat());
  EXPECT_TRUE(button->GetVisual()->IsDown());
  Send(KeyEvent::kRepeat, {kKeySpace});
  EXPECT_TRUE(button->IsDown());
  Send(KeyEvent::kRelease, {kKeySpace});
  EXPECT_FALSE(button->IsDown());
  EXPECT_TRUE(button->IsFullRelease());
  EXPECT_TRUE(button->IsReleased());
  button->Think(10);  // a new frame
  EXPECT_FALSE(button->IsFullRelease());
  EXPECT_FALSE(button->IsPressed());
}

// Only the first button's focus frame holds focus, so Confirm presses a alone.
TEST_F(Buttons, ConfirmPressesOnlyThePrimaryFocus) {
  FocusFrame *focus_a, *focus_b;
  ButtonFrame* a = AddButton(&focus_a);
  ButtonFrame* b = AddButton(&focus_b);
  ASSERT_EQ(window->GetFocusFrame(), focus_a);
  Send(KeyEvent::kPress, {kKeyEnter, kGuiKeyConfirm});
  EXPECT_TRUE(a->IsDown());
  EXPECT_FALSE(b->IsDown());
  // Losing the focus cancels: the button comes up without a click.
  window->DemandFocus(focus_b, false);
  EXPECT_FALSE(a->IsDown());
  EXPECT_FALSE(a->IsFullRelease());
  Send(KeyEvent::kRelease, {kKeyEnter, kGuiKeyConfirm});
  // b never saw the press, so the release is no click for it.
  EXPECT_FALSE(b->IsFullRelease());
}

// The hot key moves focus from a's frame to b's, and b goes down on the same press.
TEST_F(Buttons, HotKeysAttractTheFocus) {
  ButtonFrame* a = AddButton();
  FocusFrame* focus_b;
  ButtonFrame* b = AddButton(&focus_b);
  b->AddHotKey(KeyboardKey('B'));
  Send(KeyEvent::kPress, {KeyboardKey('B')});
  EXPECT_EQ(window->GetFocusFrame(), focus_b);
  EXPECT_TRUE(b->IsDown());
  EXPECT_FALSE(a->IsDown());
  b->RemoveHotKey(KeyboardKey('B'));
  // Once removed, the key no longer attracts focus.
  EXPECT_FALSE(b->IsFocusMagnet(Event(KeyEvent::kPress, {KeyboardKey('B')})));
}

// With two hot keys, releasing one while the other is held reports kNothing. A key that is not a
// hot key returns false, and the last release reports kRelease.
TEST(HotKeyTracker, HeldUntilTheLastHotKeyIsReleased) {
  HotKeyTracker tracker;
  tracker.AddHotKey(kKeySpace);
  tracker.AddHotKey(kKeyEnter);
  int type;
  EXPECT_TRUE(tracker.OnKeyEvent(Event(KeyEvent::kPress, {kKeySpace}), &type));
  EXPECT_EQ(type, KeyEvent::kPress);
  EXPECT_TRUE(tracker.OnKeyEvent(Event(KeyEvent::kPress, {kKeyEnter}), &type));
  EXPECT_TRUE(tracker.OnKeyEvent(Event(KeyEvent::kRelease, {kKeySpace}), &type));
  EXPECT_EQ(type, KeyEvent::kNothing);  // still held by Enter
  EXPECT_TRUE(tracker.IsDown());
  EXPECT_FALSE(tracker.OnKeyEvent(Event(KeyEvent::kPress, {kKeyTab}), &type));
  EXPECT_TRUE(tracker.OnKeyEvent(Event(KeyEvent::kRelease, {kKeyEnter}), &type));
  EXPECT_EQ(type, KeyEvent::kRelease);
  EXPECT_FALSE(tracker.IsDown());
}

}  // namespace
