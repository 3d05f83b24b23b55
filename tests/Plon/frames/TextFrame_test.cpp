// Text frames measured through the host's font in a 1024 by 768 window.
#include "Plon/frames/PlonFrameWidgets.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Plon/frames/LayoutFrames.h"
#include "frame_test_util.h"
#include "text_test_util.h"

namespace {

using TextFrames = WindowWithFont;

int LineHeight(TextFrame* frame) {
  return frame->GetRenderer()->GetAscent() + frame->GetRenderer()->GetDescent() + 1;
}

TEST_F(TextFrames, SizesFollowTheFontAndTheWindowHeight) {
  auto* empty = new TextFrame("", Style());
  auto* word = new TextFrame("Hello", Style());
  window->AddFrame(empty, 0, 0, 0, 0, 0);
  window->AddFrame(word, 0, 0, 0, 0, 0);
  window->LayOut();
  EXPECT_EQ(empty->GetWidth(), 0);
  EXPECT_EQ(empty->GetHeight(), LineHeight(empty));
  EXPECT_EQ(word->GetRenderer()->GetSize(), static_cast<int>(768 * 0.05f));
  EXPECT_EQ(word->GetWidth(), word->GetRenderer()->GetTextWidth("Hello", true, true));
  EXPECT_EQ(empty->GetRenderer(), word->GetRenderer());  // one shared renderer per key
  EXPECT_EQ(word->GetRenderer()->ref_count_, 2);
}

TEST_F(TextFrames, SettingTheSameTextCostsNothing) {
  auto* text = new TextFrame("abc", Style());
  window->AddFrame(text, 0, 0, 0, 0, 0);
  window->LayOut();
  text->SetText("abc");
  text->SetColor(Color(1, 0, 0, 1));
  EXPECT_FALSE(text->IsSizeDirty());
  text->SetText("abcd");
  EXPECT_TRUE(text->IsSizeDirty());
  text->SetTextSize(0.1f);
  window->LayOut();
  EXPECT_EQ(text->GetRenderer()->GetSize(), static_cast<int>(768 * 0.1f));
  text->SetTextSize(1e30f);  // absurd sizes are as tall as the window
  window->LayOut();
  EXPECT_EQ(text->GetRenderer()->GetSize(), 768);
}

// Every size up to the window's full height gives text of trunc(window height × size) pixels;
// beyond, text is as tall as the window.
TEST_F(TextFrames, SizesReachTheWindowsFullHeight) {
  auto* text = new TextFrame("H", TextStyle(Color::kWhite, 0.05f, font.get(), 0));
  window->AddFrame(text, 0, 0, 0, 0, 0);
  const std::pair<float, int> cases[] = {{0.05f, 38}, {0.7f, 537}, {1.0f, 768},
                                         {2.0f, 768}, {0, 1},      {-1, 1}};
  for (auto [size, pixels] : cases) {
    text->SetTextSize(size);
    window->LayOut();
    EXPECT_EQ(text->GetRenderer()->GetSize(), pixels) << size;
  }
  // Drawn at the full height, the letter's left stem is as tall as its measured box.
  text->SetTextSize(1.0f);
  Draw();
  const GlyphMetrics& h = text->GetRenderer()->GetBitmap()->Glyph('H');
  std::vector<int> lit;
  for (int y = 0; y < 768; ++y) {
    unsigned char p[4];
    Pixel(text->GetX() + h.BoxWidth() / 8, y, p);
    if (p[0] >= 128) lit.push_back(y);
  }
  ASSERT_FALSE(lit.empty());
  EXPECT_NEAR(lit.back() - lit.front() + 1, h.BoxHeight(), 2);
  EXPECT_GT(h.BoxHeight(), 512);
}

struct Fancy : WindowWithFont {
  FancyTextFrame* Make(const std::string& text, bool wrap = false, float justify = 0.5f,
                       int offered_width = 1024) {
    auto* fancy = new FancyTextFrame(text, wrap, justify, Style());
    window->AddFrame(new PaddedFrame(fancy, 0, 0, 1024 - offered_width, 0), 0, 0, 0, 0, 0);
    window->LayOut();
    return fancy;
  }
  std::string Tag(const std::string& commands) { return "\1" + commands + "\1"; }
};

TEST_F(Fancy, EmptyLinesAreAsHighAsALineOfTheBaseStyle) {
  FancyTextFrame* fancy = Make("a\n\nb");
  ASSERT_EQ(fancy->GetNumLines(), 3);
  TextFrame* middle = fancy->GetLineFrames(1)[0];
  EXPECT_EQ(middle->GetText(), "");
  EXPECT_EQ(middle->GetHeight(), LineHeight(fancy->GetLineFrames(0)[0]));
  EXPECT_EQ(fancy->GetHeight(), 3 * LineHeight(middle));
  EXPECT_EQ(fancy->GetLineFrames(2)[0]->GetY() - fancy->GetY(), 2 * LineHeight(middle));
}

TEST_F(Fancy, ColourAndSizeCommandsStyleTheRuns) {
  FancyTextFrame* fancy =
      Make("a" + Tag("C00ff00") + "b" + Tag("C00ff0080S0.5") + "c" + Tag("S2") + "d");
  std::vector<TextFrame*> runs = fancy->GetLineFrames(0);
  ASSERT_EQ(runs.size(), 4u);  // a, b, c, d
  EXPECT_EQ(runs[1]->GetColor().green, 1.0f);
  EXPECT_EQ(runs[1]->GetColor().alpha, 1.0f);
  EXPECT_FLOAT_EQ(runs[2]->GetColor().alpha, 128 / 255.0f);
  EXPECT_FLOAT_EQ(runs[2]->GetTextSize(), 0.025f);
  EXPECT_FLOAT_EQ(runs[3]->GetTextSize(), 0.1f);  // relative to the base, not the last size
  // Runs of different sizes share the baseline.
  int baseline = runs[0]->GetY() + runs[0]->GetRenderer()->GetAscent();
  EXPECT_EQ(runs[3]->GetY() + runs[3]->GetRenderer()->GetAscent(), baseline);
  EXPECT_EQ(runs[1]->GetX(),
            runs[0]->GetX() + runs[0]->GetRenderer()->GetTextWidth("a", true, false));
}

TEST_F(Fancy, MalformedMarkupBlanksTheFrameUntilTheTextChanges) {
  FancyTextFrame* fancy = Make("x" + Tag("C00FF00") + "y");
  EXPECT_EQ(fancy->GetWidth(), 0);
  EXPECT_EQ(fancy->GetHeight(), 0);
  EXPECT_EQ(fancy->GetNumChildren(), 0);
  fancy->SetText("x" + Tag("C00ff00") + "y");
  window->LayOut();
  EXPECT_GT(fancy->GetWidth(), 0);
  EXPECT_EQ(fancy->GetNumLines(), 1);
}

TEST_F(Fancy, LinesJustifyAgainstTheWidestLine) {
  FancyTextFrame* fancy = Make(Tag("J1") + "a much longer line\nshort", false, 0.5f);
  TextFrame* longer = fancy->GetLineFrames(0)[0];
  TextFrame* shorter = fancy->GetLineFrames(1)[0];
  EXPECT_LT(fancy->GetWidth(), 1024);
  EXPECT_EQ(longer->GetX(), fancy->GetX());
  int short_width = shorter->GetRenderer()->GetTextWidth("short", true, false);
  EXPECT_EQ(shorter->GetX() + short_width, fancy->GetX() + fancy->GetWidth());
}

// A line's x is trunc((frame width - line width) x justification), whatever the number: J2
// puts a short line past the frame's right edge by what it lacks, and a number too large for
// an int offset stops at the int's range (no overflow) rather than at the edge.
TEST_F(Fancy, JustificationsBeyondOnePlaceTheLinePastTheRightEdge) {
  struct Case {
    const char* justify;
    double factor;  // of what the short line lacks; 0 for an offset at the int's limit
  } cases[] = {{"J1", 1}, {"J1.5", 1.5}, {"J2", 2}, {"J99999999999999999999", 0}};
  for (const Case& c : cases) {
    FancyTextFrame* fancy = Make(Tag(c.justify) + "short\n" + Tag("J0") + "a much longer line");
    TextFrame* shorter = fancy->GetLineFrames(0)[0];
    const int short_width = shorter->GetRenderer()->GetTextWidth("short", true, true);
    const int lacks = fancy->GetWidth() - short_width;
    const int64_t offset = int64_t(shorter->GetX()) - fancy->GetX();
    if (c.factor > 0) {
      EXPECT_EQ(offset, int64_t(float(lacks) * float(c.factor))) << c.justify;
    } else {
      EXPECT_GT(offset, int64_t(1) << 30) << c.justify;
    }
    EXPECT_EQ(fancy->GetLineFrames(1)[0]->GetX(), fancy->GetX()) << c.justify;
  }
}

TEST_F(Fancy, SoftReturnsWrapAtSpacesThenHyphenate) {
  TextFrame probe("aaaa", Style());
  probe.SetWindow(window);
  probe.UpdateSize(1024, 768);
  FancyTextFrame* fancy = Make("aaaa bbbb", true, 0, probe.GetWidth() + 10);
  ASSERT_EQ(fancy->GetNumLines(), 2);
  EXPECT_EQ(fancy->GetLineFrames(0)[0]->GetText(), "aaaa");
  EXPECT_EQ(fancy->GetLineFrames(1)[0]->GetText(), "bbbb");
  FancyTextFrame* word = Make("Supercalifragilistic", true, 0, 100);
  ASSERT_GT(word->GetNumLines(), 1);
  for (int i = 0; i + 1 < word->GetNumLines(); ++i) {
    const std::string& piece = word->GetLineFrames(i)[0]->GetText();
    EXPECT_EQ(piece.back(), '-') << piece;
  }
  FancyTextFrame* tiny = Make("abc", true, 0, 1);  // narrower than a hyphen
  ASSERT_EQ(tiny->GetNumLines(), 4);  // one character per line, and the break after the last
  EXPECT_EQ(tiny->GetLineFrames(0)[0]->GetText(), "a");
  EXPECT_EQ(tiny->GetLineFrames(2)[0]->GetText(), "c");
}

}  // namespace
