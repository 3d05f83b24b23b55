// Focus layers, the focus ring and key routing, in a real window on the virtual display.
#include <gtest/gtest.h>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/LayoutTable.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/platform/Os.h"
#include "frame_test_util.h"
#include "key_frames.h"
#include "support/private_display.h"

namespace {

struct Focus : ::testing::Test {
  PlonWindow window;
  std::vector<std::string> log;
  void SetUp() override { ASSERT_TRUE(window.Create(1024, 768, false, PlonWindowSettings())); }
  FocusFrame* Recorded(const std::string& name, bool handles = false) {
    return new FocusFrame(new KeyRecorder(name, &log, handles));
  }
  ListId Add(PlonFrame* frame) { return window.AddFrame(frame, 0.5f, 0.5f, 0.5f, 0.5f, 0); }
  void Send(int type, std::vector<PlonKey> keys) {
    log.clear();
    window.OnKeyEvent(Event(type, std::move(keys)));
  }
};

// outer = FocusFrame(multi: recorder "outer", inner1, inner2)
struct Nested : Focus {
  FocusFrame *outer, *inner1, *inner2;
  MultiParentFrame* multi;
  ListId inner1_id;
  void SetUp() override {
    Focus::SetUp();
    multi = new MultiParentFrame;
    multi->AddChild(new KeyRecorder("outer", &log));
    inner1 = Recorded("inner1");
    inner2 = Recorded("inner2");
    inner1_id = multi->AddChild(inner1);
    multi->AddChild(inner2);
    outer = new FocusFrame(multi);
    Add(outer);
  }
};

TEST_F(Focus, TheFirstFocusFrameTakesFocusTheNextOnesJoinTheRing) {
  EXPECT_EQ(window.GetFocusFrame(), nullptr);
  FocusFrame* a = Recorded("a");
  FocusFrame* b = Recorded("b");
  Add(a);
  Add(b);
  EXPECT_EQ(window.GetFocusFrame(), a);
  EXPECT_TRUE(a->IsFocusInFocus());
  EXPECT_FALSE(b->IsFocusInFocus());
  EXPECT_TRUE(a->GetChild()->IsInFocus());
  EXPECT_EQ(window.GetNextFocusFrame(a), b);
  EXPECT_EQ(window.GetNextFocusFrame(b), a);
  EXPECT_EQ(a->GetType(), "FocusFrame");
}

TEST_F(Nested, AttachingInsideTheFocusedFrameMovesFocusInward) {
  EXPECT_EQ(window.GetFocusFrame(), inner1);
  EXPECT_TRUE(inner1->IsFocusInFocus());
  EXPECT_TRUE(outer->IsFocusInFocus());  // together with the frame inside it
  EXPECT_FALSE(inner2->IsFocusInFocus());
  EXPECT_FALSE(outer->CanBePrimaryFocus());
  EXPECT_EQ(outer->GetNumFocusChildren(), 2);
}

TEST_F(Nested, EventsGoUpTheFocusedChainAndNeverDownIntoFocusFrames) {
  Send(KeyEvent::kPress, {kKeySpace});
  EXPECT_EQ(log, (std::vector<std::string>{"inner1", "outer"}));
  // Nothing below outer but its own recorder is a magnet candidate for it.
  auto* magnet = static_cast<KeyRecorder*>(inner2->GetChild());
  magnet->magnet_ = kKeyTab;
  EXPECT_FALSE(multi->IsFocusMagnet(Event(KeyEvent::kPress, {kKeyTab})));
  EXPECT_TRUE(inner2->IsFocusMagnet(Event(KeyEvent::kPress, {kKeyTab})));
}

TEST_F(Nested, AHandledEventStopsAtTheFrameThatTookIt) {
  auto* handler = new FocusFrame(new KeyRecorder("handler", &log, true));
  multi->AddChild(handler);
  EXPECT_EQ(window.GetFocusFrame(), inner1);  // outer is not the focus frame any more
  window.DemandFocus(handler, false);
  Send(KeyEvent::kPress, {kKeySpace});
  EXPECT_EQ(log, std::vector<std::string>{"handler"});
}

TEST_F(Nested, RemovingTheFocusedFrameFocusesThePreviousPrimaryOne) {
  multi->RemoveChild(inner1_id);
  EXPECT_EQ(window.GetFocusFrame(), inner2);
  EXPECT_TRUE(inner2->IsFocusInFocus());
  EXPECT_TRUE(outer->IsFocusInFocus());
  EXPECT_EQ(outer->GetNumFocusChildren(), 1);
}

TEST_F(Focus, RemovingTheLastFocusFrameLeavesNoFocusAndEventsReachNoFrame) {
  FocusFrame* a = Recorded("a");
  ListId id = Add(a);
  window.RemoveFrame(id);
  EXPECT_EQ(window.GetFocusFrame(), nullptr);
  Send(KeyEvent::kPress, {kKeySpace});
  EXPECT_TRUE(log.empty());
}

TEST_F(Focus, MagnetsTakeTheFocusAndSeeTheEventWithGainedFocus) {
  FocusFrame* a = Recorded("a");
  FocusFrame* b = Recorded("b");
  Add(a);
  Add(b);
  static_cast<KeyRecorder*>(b->GetChild())->magnet_ = kKeyTab;
  Send(KeyEvent::kRepeat, {kKeyTab});  // only presses and double presses attract
  EXPECT_EQ(window.GetFocusFrame(), a);
  Send(KeyEvent::kPress, {kKeyTab});
  EXPECT_EQ(window.GetFocusFrame(), b);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b+"}));
  EXPECT_FALSE(a->IsFocusInFocus());
}

TEST_F(Focus, SelectNextAndPrevMoveAlongTheRingButNotTogether) {
  FocusFrame* a = Recorded("a");
  FocusFrame* b = Recorded("b");
  FocusFrame* c = Recorded("c");
  Add(a);
  Add(b);
  Add(c);
  // The ring runs a, b, c: each joins just before the focused frame, i.e. at the ring's end.
  Send(KeyEvent::kPress, {kKeyTab, kGuiKeySelectNext});
  EXPECT_EQ(window.GetFocusFrame(), b);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b+"}));
  Send(KeyEvent::kRepeat, {kKeyTab, kGuiKeySelectNext});
  EXPECT_EQ(window.GetFocusFrame(), c);
  Send(KeyEvent::kPress, {kKeyTab, kGuiKeySelectNext, kGuiKeySelectPrev});
  EXPECT_EQ(window.GetFocusFrame(), c);
  Send(KeyEvent::kRelease, {kKeyTab, kGuiKeySelectPrev});
  EXPECT_EQ(window.GetFocusFrame(), c);
  Send(KeyEvent::kPress, {kGuiKeySelectPrev});
  EXPECT_EQ(window.GetFocusFrame(), b);
  // Reordering: a becomes c's successor, so next from c is a and from a is b.
  window.SetFocusSuccessor(c, a);
  EXPECT_EQ(window.GetNextFocusFrame(c), a);
  window.SetFocusPredecessor(a, b);
  EXPECT_EQ(window.GetNextFocusFrame(b), a);
  EXPECT_EQ(window.GetPrevFocusFrame(c), a);
}

TEST_F(Focus, ALayerPushedForADialogTakesFocusAndPoppingGivesItBack) {
  FocusFrame* main_frame = Recorded("main");
  Add(main_frame);
  window.PushFocus();
  EXPECT_FALSE(main_frame->IsFocusInFocus());
  EXPECT_EQ(window.GetFocusFrame(), nullptr);
  FocusFrame* dialog = Recorded("dialog");
  ListId id = Add(dialog);
  EXPECT_EQ(window.GetFocusFrame(), dialog);
  EXPECT_EQ(dialog->GetLayer(), 1);
  Send(KeyEvent::kPress, {kKeySpace});
  EXPECT_EQ(log, std::vector<std::string>{"dialog"});
  window.RemoveFrame(id);
  window.PopFocus();
  EXPECT_EQ(window.GetFocusFrame(), main_frame);
  EXPECT_TRUE(main_frame->IsFocusInFocus());
}

TEST_F(Focus, FocusChangesReachTheFramesBelow) {
  FocusFrame* a = Recorded("a");
  FocusFrame* b = Recorded("b");
  Add(a);
  Add(b);
  auto* recorder = static_cast<KeyRecorder*>(b->GetChild());
  int before = recorder->focus_changes;
  window.DemandFocus(b, false);
  EXPECT_EQ(recorder->focus_changes, before + 1);
  EXPECT_TRUE(recorder->IsInFocus());
  EXPECT_TRUE(recorder->IsPrimaryFocus());  // it fills its focus frame
}

TEST_F(Focus, PingsOfAFocusMoveAreResolvedAfterLayoutInTheSameFrame) {
  // A column of ten 100-pixel focus frames seen through a 384-pixel-high scrolling view.
  auto* column = new ColFrame(10);
  std::vector<FocusFrame*> cells;
  for (int i = 0; i < 10; ++i) {
    cells.push_back(new FocusFrame(new FixedFrame(50, 100)));
    column->SetCell(i, cells.back());
  }
  auto* view = new MaxSizeFrame(column, kSizeLimitNone, 0.5f);
  Add(new FocusFrame(view));
  window.LayOut();
  EXPECT_EQ(view->GetYOffset(), 0);
  window.DemandFocus(cells[6], true);
  EXPECT_EQ(view->GetYOffset(), 0);  // queued until the layout pass
  window.LayOut();
  EXPECT_EQ(view->GetYOffset(), -(700 - 384));  // the cell's bottom at the view's bottom
  EXPECT_EQ(cells[6]->GetY() + cells[6]->GetHeight(), view->GetY() + 384);
}

TEST(FocusDeathTest, PoppingALayerThatStillHasAFocusFrameIsFatal) {
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        PlonWindow window;
        window.PushFocus();
        window.AddFrame(new FocusFrame(new CountingFrame), 0, 0, 0, 0, 0);
        window.PopFocus();
      },
      ::testing::ExitedWithCode(255),
      "Assertion failed on line #[0-9]+ of file Plon/PlonWindow.cpp:\n\nfocus_stack_.size\\(\\) > "
      "1 && "
      "focus_stack_\\[focus_stack_.size\\(\\) - 1\\] == 0\\.");
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        PlonWindow window;
        window.PopFocus();  // the last layer
      },
      ::testing::ExitedWithCode(255), "line #[0-9]+ of file Plon/PlonWindow.cpp");
}

TEST(FocusDeathTest, DemandingFocusWrongIsFatal) {
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        FocusFrame lone(new CountingFrame);
        lone.DemandFocus();
      },
      ::testing::ExitedWithCode(255),
      "Assertion failed on line #428 of file Plon/PlonFrameBase.cpp:\n\nwindow_ != 0\\.");
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        PlonWindow window;
        auto* multi = new MultiParentFrame;
        multi->AddChild(new FocusFrame(new CountingFrame));
        auto* outer = new FocusFrame(multi);
        window.AddFrame(outer, 0, 0, 0, 0, 0);
        window.DemandFocus(outer, false);
      },
      ::testing::ExitedWithCode(255),
      "Assertion failed on line #[0-9]+ of file "
      "Plon/PlonWindow.cpp:\n\nframe->CanBePrimaryFocus\\(\\)\\.");
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        PlonWindow window;
        auto* a = new FocusFrame(new CountingFrame);
        window.AddFrame(a, 0, 0, 0, 0, 0);
        window.SetFocusSuccessor(a, a);
      },
      ::testing::ExitedWithCode(255),
      "line #[0-9]+ of file Plon/PlonWindow.cpp:\n\nbase != successor && base->layer_ == "
      "successor->layer_\\.");
}

// Clicks choose among the focus frames under the real pointer, which the test moves; on a display
// of its own, so that no other test's window lies under it.
const auto* const gClickDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("Clicks"));

// a fills the window's top-left quarter, b its bottom-right quarter.
struct Clicks : Focus {
  FocusFrame *a, *b;
  void SetUp() override {
    Focus::SetUp();
    a = new FocusFrame(new RecSizeFrame(new KeyRecorder("a", &log), 0.25f, 0.25f));
    b = new FocusFrame(new RecSizeFrame(new KeyRecorder("b", &log), 0.25f, 0.25f));
    window.AddFrame(a, 0, 0, 0, 0, 0);
    window.AddFrame(b, 1, 1, 1, 1, 0);
  }
  // Warps the pointer and runs frames until the input has read the position. The input learns the
  // window's place on the screen in its frames, so one runs first.
  void MoveMouse(int x, int y) {
    Input* input = window.GetInput();
    window.Think(10);
    input->SetMousePosition(x, y);
    for (int i = 0; i < 200 && (input->GetMouseX() != x || input->GetMouseY() != y); ++i) {
      Os::PumpMessages();
      window.Think(10);
    }
    ASSERT_EQ(input->GetMouseX(), x);
    ASSERT_EQ(input->GetMouseY(), y);
  }
};

// The focused chain sees every event first; a click it leaves alone then picks the focus.
TEST_F(Clicks, AClickFocusesTheFrameUnderThePointerWhichSeesItWithGainedFocus) {
  ASSERT_EQ(window.GetFocusFrame(), a);
  MoveMouse(1000, 700);
  Send(KeyEvent::kPress, {kKeyLeftMouseButton, kGuiKeyPrimaryClick});
  EXPECT_EQ(window.GetFocusFrame(), b);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b+"}));
  // Clicking the focused frame leaves the focus and reaches its chain twice.
  Send(KeyEvent::kDoublePress, {kKeyRightMouseButton, kGuiKeySecondaryClick});
  EXPECT_EQ(window.GetFocusFrame(), b);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
}

TEST_F(Clicks, AClickOutsideEveryFocusFrameKeepsTheFocusAndIsDeliveredAgain) {
  MoveMouse(512, 384);
  Send(KeyEvent::kPress, {kKeyLeftMouseButton, kGuiKeyPrimaryClick});
  EXPECT_EQ(window.GetFocusFrame(), a);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a"}));
  // A release is no click: the pointer's place does not matter.
  MoveMouse(1000, 700);
  Send(KeyEvent::kRelease, {kKeyLeftMouseButton, kGuiKeyPrimaryClick});
  EXPECT_EQ(window.GetFocusFrame(), a);
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

}  // namespace
