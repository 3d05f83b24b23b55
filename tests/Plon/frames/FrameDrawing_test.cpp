// What the frames draw, read back from the virtual display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/widgets/ButtonFrame.h"
#include "frame_test_util.h"
#include "text_test_util.h"

namespace {

struct Drawing : WindowWithFont {
  // Expects the pixel to have the colour, within rounding.
  void ExpectColor(int x, int y, const Color& color) {
    unsigned char p[4];
    Pixel(x, y, p);
    float expected[3] = {color.red, color.green, color.blue};
    for (int i = 0; i < 3; ++i)
      EXPECT_LE(std::abs(p[i] - expected[i] * 255), 2.0f)
          << "(" << x << ", " << y << ") channel " << i << " is " << int(p[i]);
  }
  // Places a frame at (x, y), offered (w, h).
  void Place(PlonFrame* frame, int x, int y, int w, int h) {
    window->AddFrame(new PaddedFrame(frame, x, y, 1024 - x - w, 768 - y - h), 0, 0, 0, 0, 0);
  }
};

const Color kOutline(0.2f, 0.2f, 0.2f), kHighlight(1, 1, 1), kShadow(0.5f, 0.5f, 0.5f),
    kFace(0.9f, 0.9f, 0.9f), kPressedFace(0.75f, 0.75f, 0.77f), kFocus(0, 0, 1);

TEST_F(Drawing, DefaultButtonUpDownAndFocused) {
  auto* content = new FixedFrame(40, 20);
  auto* button = new ButtonFrame(content, GetFrameStyle().button_view);
  Place(button, 0, 0, 1024, 768);
  Draw();
  // A 2-pixel border in a 768-pixel-high window: padding 3 left and top, 4 right and bottom.
  EXPECT_EQ(button->GetWidth(), 47);
  EXPECT_EQ(button->GetHeight(), 27);
  EXPECT_EQ(content->GetX(), 3);
  ExpectColor(0, 0, kOutline);
  ExpectColor(46, 26, kOutline);
  ExpectColor(1, 1, kHighlight);
  ExpectColor(20, 24, kShadow);  // bottom strip
  ExpectColor(44, 10, kShadow);  // right strip
  ExpectColor(2, 25, kShadow);     // the bottom strip's mitred end
  ExpectColor(1, 22, kHighlight);  // above it
  ExpectColor(20, 10, kFace);

  button->GetVisual()->SetIsDown(true);
  Draw();
  EXPECT_EQ(content->GetX(), 4);  // one pixel right and down when pressed
  EXPECT_EQ(content->GetY(), 4);
  ExpectColor(1, 1, kShadow);
  ExpectColor(20, 10, kPressedFace);
  ExpectColor(0, 0, kOutline);
}

TEST_F(Drawing, PrimaryFocusOutlinesTheButtonInTheFocusColour) {
  auto* widget = new ButtonWidget("Okay", Style(), GetFrameStyle().button_view);
  Place(widget, 10, 10, 1014, 758);
  Draw();
  ASSERT_TRUE(widget->GetButton()->IsPrimaryFocus());
  ExpectColor(10, 10, kFocus);
  ExpectColor(10 + widget->GetWidth() - 1, 10, kFocus);
}

TEST_F(Drawing, ArrowTrianglesPointTheirWay) {
  const int kDirections[] = {kArrowUp, kArrowRight, kArrowDown, kArrowLeft};
  for (int i = 0; i < 4; ++i) {
    auto* arrow = new ArrowFrame(kDirections[i], GetFrameStyle().arrow_view);
    Place(new SolidBoxFrame(arrow, Color::kWhite), 50 * i, 0, 40, 40);
  }
  Draw();
  // 40 by 40: e = 14, centre (20, 20). Near the tip is black, beside it white.
  ExpectColor(20, 8, Color::kBlack);     // up: the tip at the top
  ExpectColor(20, 36, Color::kWhite);    // below the base
  ExpectColor(50 + 31, 20, Color::kBlack);  // right: the tip at the right
  ExpectColor(50 + 3, 20, Color::kWhite);
  ExpectColor(100 + 20, 31, Color::kBlack);  // down
  ExpectColor(100 + 20, 3, Color::kWhite);
  ExpectColor(150 + 8, 20, Color::kBlack);   // left
  ExpectColor(150 + 37, 20, Color::kWhite);
}

TEST_F(Drawing, WindowViewFramesItsInside) {
  window->LayOut();
  window->RenderFrames();
  GetFrameStyle().window_view->Render(10, 10, 109, 89, nullptr, nullptr);
  glFinish();
  ExpectColor(10, 10, Color(0.6f, 0.6f, 0.7f));
  ExpectColor(11, 11, Color(0.9f, 0.9f, 0.95f));
  ExpectColor(12, 12, Color(0.6f, 0.6f, 0.7f));
  ExpectColor(13, 13, Color(0.8f, 0.8f, 0.8f));
  ExpectColor(106, 86, Color(0.8f, 0.8f, 0.8f));
  ExpectColor(109, 89, Color(0.6f, 0.6f, 0.7f));
}

TEST_F(Drawing, ClippedFrameDrawsOnlyInsideItsScissorBox) {
  auto* clipped = new ClippedFrame(new SolidBoxFrame(new FixedFrame(200, 200), Color::kRed));
  clipped->SetClipping(50, 60, 99, 119);
  Place(clipped, 0, 0, 1024, 768);
  Draw();
  ExpectColor(50, 60, Color::kRed);
  ExpectColor(99, 119, Color::kRed);
  ExpectColor(49, 70, Color::kBlack);
  ExpectColor(70, 120, Color::kBlack);
  ExpectColor(100, 70, Color::kBlack);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));  // put back as it was
}

TEST_F(Drawing, TextLandsWhereItsMetricsSay) {
  auto* text = new TextFrame("Hi", TextStyle(Color::kWhite, 0.05f, font.get(), 0));
  Place(text, 100, 200, 500, 500);
  Draw();
  int lit = 0, outside = 0;
  for (int y = 180; y < 260; ++y) {
    for (int x = 80; x < 180; ++x) {
      unsigned char p[4];
      Pixel(x, y, p);
      if (p[0] < 128) continue;
      bool inside =
          x >= 100 && x < 100 + text->GetWidth() && y >= 200 && y < 200 + text->GetHeight();
      (inside ? lit : outside)++;
    }
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(outside, 0);
}

}  // namespace
