// Text prompts: typing rules of both kinds, word moves, Shift selection, deletion, double-click
// word selection, and the drawing of the selection and the blinking cursor.
#include "Plon/widgets/TextPromptFrame.h"

#include <gtest/gtest.h>

#include "widget_harness.h"

namespace {

// Builds each prompt widget from the frame style's prompt and input-box views and adds it at (0.1,
// 0.1) of the window. It returns the inner prompt frame, which is the one the assertions read.
struct Prompts : WidgetTest {
  TextPromptView* prompt_view() { return GetFrameStyle().text_prompt_view; }
  InputBoxView* box_view() { return GetFrameStyle().input_box_view; }
  IntegerPromptFrame* IntegerPrompt(int value, int min_value, int max_value) {
    auto* widget =
        new IntegerPromptWidget(value, min_value, max_value, 0.5f, prompt_view(), box_view());
    Add(widget, 0.1f, 0.1f);
    return widget->GetPrompt();
  }
  StringPromptFrame* StringPrompt(const std::string& text, int max_length) {
    auto* widget = new StringPromptWidget(text, max_length, 0.5f, prompt_view(), box_view());
    Add(widget, 0.1f, 0.1f);
    return widget->GetPrompt();
  }
  // Types characters whose keys carry their own codes: lower-case letters, digits, "-", " ".
  void TypeText(const std::string& text) {
    // Each character is a full Tap, which takes two frames. The prompt therefore sees one press
    // and one release per character, in typing order.
    for (char c : text) Tap(KeyboardKey(c));
  }
  // The modifier stays down across the whole Tap. The Frame after Press delivers the modifier
  // before the key's press arrives. The last Frame delivers its release, so the next step starts
  // with no modifier held.
  void WithKey(const PlonKey& modifier, const PlonKey& key) {
    Press(modifier);
    Frame();
    Tap(key);
    Release(modifier);
    Frame();
  }
};

// A prompt that has just been added already holds the focus. Its whole text, 0..5, is selected and
// the cursor is at 5. The first typed letter therefore replaces "hello", the second is appended,
// and the result is "hi" with the cursor at 2.
TEST_F(Prompts, GainingTheFocusSelectsEverythingAndTypingReplacesIt) {
  StringPromptFrame* prompt = StringPrompt("hello", 20);
  EXPECT_EQ(prompt->GetSelectionStart(), 0);
  EXPECT_EQ(prompt->GetSelectionEnd(), 5);
  EXPECT_EQ(prompt->GetCursor(), 5);
  TypeText("hi");
  EXPECT_EQ(prompt->GetText(), "hi");
  EXPECT_EQ(prompt->GetCursor(), 2);
}

// Home puts the cursor before "12". A "0" there would be a leading zero and is dropped. A "-" at 0
// is taken, but a "0" right after it is refused. At End a "-" is refused. Three backspaces empty
// the text. A lone "0" is then accepted, and typing "5" after it leaves "5", not "05". A text of
// just "-" is kept as typed, while GetValue reads it as 0.
TEST_F(Prompts, IntegerPromptRefusesLeadingZerosAndMisplacedMinus) {
  IntegerPromptFrame* prompt = IntegerPrompt(12, -50, 100);
  Tap(kKeyHome);
  TypeText("0");  // in front of digits
  EXPECT_EQ(prompt->GetText(), "12");
  TypeText("-");
  EXPECT_EQ(prompt->GetText(), "-12");
  TypeText("0");  // right after the leading "-"
  EXPECT_EQ(prompt->GetText(), "-12");
  Tap(kKeyEnd);
  TypeText("-");  // only at the start
  EXPECT_EQ(prompt->GetText(), "-12");
  for (int i = 0; i < 3; ++i) Tap(kKeyBackspace);
  EXPECT_EQ(prompt->GetText(), "");
  TypeText("0");  // an empty prompt takes it
  EXPECT_EQ(prompt->GetText(), "0");
  TypeText("5");
  EXPECT_EQ(prompt->GetText(), "5");
  Tap(kKeyBackspace);
  TypeText("-");
  EXPECT_EQ(prompt->GetText(), "-");
  EXPECT_EQ(prompt->GetValue(), 0);
}

// Each case starts from a prompt holding 1 with it selected, so the typed characters replace it.
// Values past the range are clamped to the nearer bound ("150" becomes "100", "-70" becomes
// "-50"). A "-" is refused when min_value is 0 ("-3" becomes "3"), and leading zeros are dropped
// ("0042" becomes "42").
TEST_F(Prompts, IntegerPromptHoldsItsRange) {
  struct Case {
    int min_value, max_value;
    std::string typed, expected;
  } cases[] = {
      {-50, 100, "150", "100"}, {-50, 100, "-70", "-50"}, {-50, 100, "99", "99"},
      {-50, 100, "-5", "-5"},   {0, 10, "-3", "3"},       {-50, 100, "0042", "42"},
  };
  for (const Case& c : cases) {
    IntegerPromptFrame* prompt = IntegerPrompt(1, c.min_value, c.max_value);
    TypeText(c.typed);  // replaces the selected "1"
    EXPECT_EQ(prompt->GetText(), c.expected) << c.typed;
    // Clears the case's widget so that each case starts with an empty window.
    window->ClearFrames();
  }
}

// The maximum length is 5. Home and two Rights put the cursor at 2, and two Shift+Rights extend
// the selection to 2..4 ("cd"). Typing "x" replaces it, giving "ab" + "x" + "e" with the cursor at
// 3. With 4 characters "y" still fits. Then "z", at length 5 with nothing selected, is refused.
TEST_F(Prompts, ATypedCharacterReplacesTheSelectionEvenAtTheMaximumLength) {
  StringPromptFrame* prompt = StringPrompt("abcde", 5);
  Tap(kKeyHome);
  Tap(kKeyRight);
  Tap(kKeyRight);
  WithKey(kKeyLeftShift, kKeyRight);
  WithKey(kKeyLeftShift, kKeyRight);
  EXPECT_EQ(prompt->GetSelectionStart(), 2);
  EXPECT_EQ(prompt->GetSelectionEnd(), 4);
  TypeText("x");
  EXPECT_EQ(prompt->GetText(), "abxe");
  EXPECT_EQ(prompt->GetCursor(), 3);
  Tap(kKeyEnd);
  TypeText("y");
  EXPECT_EQ(prompt->GetText(), "abxey");
  TypeText("z");  // full, nothing selected
  EXPECT_EQ(prompt->GetText(), "abxey");
}

// In "hello big world", Control+Right from 0 stops at the start of each next word, first 6 and
// then 10. Control+Left goes back to 6, and plain moves leave no selection behind.
TEST_F(Prompts, ControlMovesByWordsAndShiftSelects) {
  StringPromptFrame* prompt = StringPrompt("hello big world", 40);
  Tap(kKeyHome);
  WithKey(kKeyLeftControl, kKeyRight);
  EXPECT_EQ(prompt->GetCursor(), 6);
  WithKey(kKeyLeftControl, kKeyRight);
  EXPECT_EQ(prompt->GetCursor(), 10);
  WithKey(kKeyLeftControl, kKeyLeft);
  EXPECT_EQ(prompt->GetCursor(), 6);
  EXPECT_EQ(prompt->GetSelectionStart(), prompt->GetSelectionEnd());
  // Shift keeps the anchor where the cursor was.
  Press(kKeyLeftShift);
  Frame();
  Press(kKeyLeftControl);
  Frame();
  Tap(kKeyRight);
  Release(kKeyLeftControl);
  Release(kKeyLeftShift);
  Frame();
  EXPECT_EQ(prompt->GetSelectionStart(), 6);
  EXPECT_EQ(prompt->GetSelectionEnd(), 10);
  // Delete removes the selected "big " and leaves the cursor at 6. After that, Backspace removes
  // the space before the cursor, and Delete removes the "w" after it.
  Tap(kKeyDelete);
  EXPECT_EQ(prompt->GetText(), "hello world");
  EXPECT_EQ(prompt->GetCursor(), 6);
  Tap(kKeyBackspace);
  EXPECT_EQ(prompt->GetText(), "helloworld");
  Tap(kKeyDelete);
  EXPECT_EQ(prompt->GetText(), "helloorld");
  Tap(kKeyLeft);
  Tap(kKeyHome);
  // Moving left at position 0 leaves the cursor at 0.
  Tap(kKeyLeft);  // already at the start
  EXPECT_EQ(prompt->GetCursor(), 0);
}

TEST_F(Prompts, DoubleClickSelectsTheWordWithItsFollowingSpace) {
  StringPromptFrame* prompt = StringPrompt("abcde fghij", 40);
  DummyTextPromptFrame* d = prompt->GetDummy();
  // The middle of character 4 ("e") in window coordinates: the frame's left edge, its padding, the
  // character's offset, and half the character's width.
  int x = d->GetX() + d->GetLeftPadding() + d->GetCharOffset(4) + d->GetCharWidth(4) / 2;
  int y = d->GetY() + d->GetHeight() / 2;
  MoveMouse(x, y);
  Tap(kKeyLeftMouseButton);
  // GetPositionNearest takes x relative to the frame's left edge, which is why d->GetX() is
  // subtracted.
  EXPECT_EQ(prompt->GetCursor(), d->GetPositionNearest(x - d->GetX()));
  // A second click within the double-press time selects the word "abcde" together with the space
  // after it (0..6) and leaves the cursor at the end.
  Tap(kKeyLeftMouseButton);  // within the double-press time
  EXPECT_EQ(prompt->GetSelectionStart(), 0);
  EXPECT_EQ(prompt->GetSelectionEnd(), 6);
  EXPECT_EQ(prompt->GetCursor(), 6);
}

TEST_F(Prompts, DraggingSelectsFromWhereThePressWas) {
  StringPromptFrame* prompt = StringPrompt("abcde fghij", 40);
  DummyTextPromptFrame* d = prompt->GetDummy();
  auto x_of = [&](int i) { return d->GetX() + d->GetLeftPadding() + d->GetCharOffset(i); };
  int y = d->GetY() + d->GetHeight() / 2;
  // The press at character 1 sets the anchor. The later move to character 8 is reported as a
  // keyless reading, and the release ends the drag.
  MoveMouse(x_of(1), y);
  Press(kKeyLeftMouseButton);
  Frame();
  MoveMouse(x_of(8), y);
  Frames(30);  // the motion reaches the prompt with the next event
  Release(kKeyLeftMouseButton);
  Frame();
  EXPECT_EQ(prompt->GetSelectionStart(), 1);
  EXPECT_EQ(prompt->GetSelectionEnd(), 8);
}

TEST_F(Prompts, DrawsTheSelectionAndABlinkingCursor) {
  // With "a    b", the cursor at 1 and the selection 1..5 cover the four spaces. The sampled point
  // lies halfway between the offsets of characters 2 and 4, so no glyph colour mixes into it.
  StringPromptFrame* prompt = StringPrompt("a    b", 40);
  DummyTextPromptFrame* d = prompt->GetDummy();
  prompt->SetCursor(1, true);
  d->SetSelection(1, 5);
  Draw();
  int text_x = d->GetX() + d->GetLeftPadding();
  int middle_y = d->GetY() + d->GetHeight() / 2;
  unsigned char rgba[4];
  Pixel(text_x + (d->GetCharOffset(2) + d->GetCharOffset(4)) / 2, middle_y, rgba);
  // (0.6, 0.6, 1) on the 0..255 scale is (153, 153, 255). The tolerance of 3 allows for rounding.
  EXPECT_NEAR(rgba[0], 153, 3);  // the selection colour (0.6, 0.6, 1)
  EXPECT_NEAR(rgba[2], 255, 3);
  // The cursor: a blue bar (the text is darker) where the cursor is, only in the visible part of
  // the period.
  auto cursor_pixels = [&] {
    // Scans every row of the frame in a strip from 2 pixels left to 8 pixels right of character
    // 1's offset. It counts pixels that are strongly blue with little red and green. The darker
    // text does not pass this test.
    int count = 0;
    for (int x = d->GetX() + d->GetCharOffset(1) - 2; x <= d->GetX() + d->GetCharOffset(1) + 8; ++x)
      for (int y = d->GetY(); y < d->GetY() + d->GetHeight(); ++y) {
        Pixel(x, y, rgba);
        if (rgba[2] > 160 && rgba[0] < 60 && rgba[1] < 60) ++count;
      }
    return count;
  };
  EXPECT_GT(cursor_pixels(), 5);
  // After 700 ms the blink timer is inside the hidden part, so no cursor pixel is drawn.
  d->Think(700);  // hidden from 500 to 900 ms
  Draw();
  EXPECT_EQ(cursor_pixels(), 0);
  // 300 ms more brings the time to 1000. That starts a new period, resets the timer to 0 and shows
  // the cursor again.
  d->Think(300);  // 1000: a new period
  Draw();
  EXPECT_EQ(d->GetBlinkTimer(), 0);
  EXPECT_GT(cursor_pixels(), 5);
}

TEST_F(Prompts, MovingTheCursorScrollsItIntoViewInANarrowBox) {
  // A box width of 0.08 makes the box narrower than the text, which the ASSERT checks.
  auto* widget = new StringPromptWidget("a rather long line of text in a narrow box", 80, 0.08f,
                                        prompt_view(), box_view());
  Add(widget, 0.1f, 0.1f);
  StringPromptFrame* prompt = widget->GetPrompt();
  DummyTextPromptFrame* d = prompt->GetDummy();
  ExactWidthFrame* box = widget->GetWidthFrame();
  // If the text fitted inside the box, nothing would scroll and the checks below would prove
  // nothing.
  ASSERT_GT(d->GetWidth(), box->GetWidth());
  auto cursor_visible = [&] {
    // The cursor counts as visible when its x column lies between the box's first and last pixel
    // columns.
    int x = d->GetX() + d->GetLeftPadding() + d->GetCharOffset(prompt->GetCursor());
    return x >= box->GetX() && x <= box->GetX() + box->GetWidth() - 1;
  };
  Tap(kKeyHome);
  // At Home the text's left edge lines up with the box. At End the text is shifted left of the box
  // so that the cursor stays inside it.
  EXPECT_EQ(d->GetX(), box->GetX());
  EXPECT_TRUE(cursor_visible());
  Tap(kKeyEnd);
  EXPECT_LT(d->GetX(), box->GetX());
  EXPECT_TRUE(cursor_visible());
  for (int i = 0; i < 10; ++i) Tap(kKeyLeft);
  EXPECT_TRUE(cursor_visible());
}

}  // namespace
