// Window frames and dialogs: the title bar's drawing, the default dialog's size and place, its
// scrolling of a long message, and dialogs run through whole frames until a button is clicked.
#include "Plon/widgets/Dialogs.h"

#include <gtest/gtest.h>

#include "Plon/frames/frame_test_util.h"
#include "Plon/widgets/ButtonFrame.h"
#include "Plon/widgets/ScrollingFrame.h"
#include "Plon/widgets/WindowFrame.h"
#include "support/private_display.h"
#include "widget_harness.h"

namespace {

// Dialogs run System::Think, whose input needs the window in focus.
const auto* const gDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayForSuite("Dialogs"));

struct Dialogs : WidgetTest {
  // Readings of one key: pressed at one platform read, released at the next.
  void ScheduleTap(const PlonKey& key) {
    platform.batches.push_back({{key, 1.0f}});
    platform.batches.push_back({{key, 0.0f}});
  }
  // False when the window never took the focus: the dialog would then wait forever.
  bool StartScripting() {
    // A window out of focus drops its readings: wait for the focus and the frame after it.
    for (int i = 0; i < 300 && !window->IsInFocus(); ++i) System::Think();
    if (!window->IsInFocus()) return false;
    System::Think();
    platform.clock_per_read = true;
    platform.batches.push_back({});
    return true;
  }
  // The dialog is a RecSizeFrame around a WindowFrame around the ScrollingFrame.
  ScrollingFrame* FindScroller(PlonFrame* dialog) {
    auto* framed = static_cast<WindowFrame*>(static_cast<SingleParentFrame*>(dialog)->GetChild());
    EXPECT_EQ(framed->GetType(), "WindowFrame");
    return static_cast<ScrollingFrame*>(framed->GetContentFrame()->GetChild());
  }
};

TEST_F(Dialogs, TheDefaultDialogTakesItsShareOfTheWindowAndScrollsALongMessage) {
  PlonWindowSettings settings;
  settings.is_resizable = false;
  ASSERT_TRUE(window->Create(1000, 800, false, settings));
  DialogView* view = GetFrameStyle().dialog_view;
  std::string message;
  for (int i = 0; i < 60; ++i) message += "A sentence of a message much too long for any dialog. ";
  for (const std::string& text : {std::string("Short."), message}) {
    DialogButtons buttons;
    PlonFrame* dialog =
        BuildDialog("Title", text, "", nullptr, true, true, false, true, view, &buttons);
    ASSERT_EQ(buttons.codes, (std::vector<int>{kDialogYes, kDialogNo, kDialogCancel}));
    ListId id = window->AddFrame(dialog, 0.5f, 0.4f, 0.5f, 0.4f, 0);
    window->LayOut();
    auto* framed = static_cast<SingleParentFrame*>(dialog)->GetChild();
    EXPECT_LE(framed->GetWidth(), 700);
    EXPECT_LE(framed->GetHeight(), 480);
    EXPECT_EQ(dialog->GetX(), static_cast<int>(500 - dialog->GetWidth() * 0.5f));
    EXPECT_EQ(dialog->GetY(), static_cast<int>(320 - dialog->GetHeight() * 0.4f));
    UnfocusableScrollingFrame* scroller = FindScroller(dialog)->GetScroller();
    if (text == message) {
      EXPECT_EQ(dialog->GetHeight(), 480);  // it takes the whole offer and scrolls
      ASSERT_NE(scroller->GetVerticalSlider(), nullptr);
      EXPECT_GT(scroller->GetClient()->GetHeight(), scroller->GetViewHeight());
    } else {
      EXPECT_LT(dialog->GetHeight(), 480);
      EXPECT_EQ(scroller->GetVerticalSlider(), nullptr);
    }
    window->RemoveFrame(id);
  }
}

TEST_F(Dialogs, AnOkayOnlyMessageReturnsTwoOnConfirm) {
  ASSERT_TRUE(StartScripting());
  ScheduleTap(kKeyEnter);
  int layers = window->GetNumFocusLayers();
  EXPECT_EQ(MessageDialog("Note", "Press Enter.", false, false, true, false), kDialogOkay);
  EXPECT_EQ(window->GetNumFocusLayers(), layers);
  EXPECT_EQ(window->GetRootFrame()->GetNumChildren(), 0);
}

TEST_F(Dialogs, HotKeysChooseTheButtons) {
  ASSERT_TRUE(StartScripting());
  ScheduleTap(KeyboardKey('n'));
  EXPECT_EQ(YesNoCancelDialog("Question", "Yes or no?"), kDialogNo);
  ASSERT_TRUE(StartScripting());
  ScheduleTap(kKeyEscape);
  EXPECT_EQ(YesNoCancelDialog("Question", "Yes or no?"), kDialogCancel);
}

TEST_F(Dialogs, PromptDialogsStoreWhatThePromptHolds) {
  ASSERT_TRUE(StartScripting());
  ScheduleTap(KeyboardKey('-'));  // replaces the selected "5"
  ScheduleTap(kKeyEnter);
  int value = 99;
  EXPECT_EQ(IntegerPromptOkayCancelDialog("Number", "A number", "Number:", 5, -10, 10, &value),
            kDialogOkay);
  EXPECT_EQ(value, 0);  // "-" reads 0

  ASSERT_TRUE(StartScripting());
  for (char c : std::string("hi")) ScheduleTap(KeyboardKey(c));
  ScheduleTap(kKeyEnter);
  EXPECT_EQ(StringPromptOkayDialog("Text", "A word", "Word:", "old", 10), "hi");
}

TEST_F(Dialogs, TheTitleBarIsAGradientFromLightToDarkAndBack) {
  auto* frame = new WindowFrame(new FixedFrame(300, 200), "Title", GetFrameStyle().window_view);
  Add(frame, 0.1f, 0.1f);
  Draw();
  int title_height = frame->GetTitleFrame()->GetHeight();
  ASSERT_GT(title_height, 8);
  int x = frame->GetX() + frame->GetWidth() - 4;  // right of the title's text
  int y = frame->GetY();
  unsigned char top[4], dark[4], bottom[4];
  Pixel(x, y + 1, top);
  Pixel(x, y + title_height / 4, dark);
  Pixel(x, y + title_height, bottom);
  EXPECT_NEAR(top[0], 230, 4);  // (0.9, 0.9, 0.95)
  EXPECT_NEAR(dark[0], 153, 4);  // (0.6, 0.6, 0.7)
  EXPECT_NEAR(dark[2], 179, 4);
  EXPECT_NEAR(bottom[0], 230, 8);
  // The content sits inside the view's paddings, below the title.
  EXPECT_GE(frame->GetContentFrame()->GetY(), y + title_height);
}

}  // namespace
