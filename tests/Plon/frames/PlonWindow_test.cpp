// The window object's own arithmetic and frame: size limits, the root tableau, Think's order.
#include "Plon/frames/PlonWindow.h"

#include <gtest/gtest.h>

#include "Plon/System.h"
#include "Plon/frames/LayoutFrames.h"
#include "frame_test_util.h"

namespace {

// A size too far from the allowed aspect ratio is reshaped with about the same area: 1000 × 200 =
// 200000 becomes 943 × 212 = 199916. Sides under 128 rise to 128 first, so 0 by 0 gives 128 by 128
// and 10 × 5000 becomes 128 × 5000 before reshaping.
TEST(PlonWindowSizeLimits, ClampTheAspectRatioAndKeepTheArea) {
  struct Case {
    int w, h, expected_w, expected_h;
  } cases[] = {
      {1000, 200, 943, 212}, {200, 1000, 283, 707}, {100, 100, 128, 128},
      {1024, 768, 1024, 768}, {640, 480, 640, 480}, {0, 0, 128, 128},
      {10, 5000, 506, 1265},  // as tall as allowed (height / width 2.5), the area of 128 x 5000
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    PlonWindow::ApplySizeLimits(PlonWindowSettings(), &w, &h);
    EXPECT_EQ(w, c.expected_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.expected_h) << c.w << "x" << c.h;
  }
}

// Create runs the same limits as ApplySizeLimits. A child anchored at (1, 1) with justification 1
// is offered the whole window. RemoveFrameNoDelete clears the child's window and leaves deleting
// it to the caller.
TEST(PlonWindow, CreateAppliesTheLimitsAndTheRootFillsTheWindow) {
  PlonWindow window;
  ASSERT_TRUE(window.Create(1000, 200, false, PlonWindowSettings()));
  EXPECT_EQ(window.GetWidth(), 943);
  EXPECT_EQ(window.GetHeight(), 212);
  auto* child = new CountingFrame;
  ListId id = window.AddFrame(child, 1, 1, 1, 1, 0);
  window.LayOut();
  EXPECT_EQ(window.GetRootFrame()->GetWidth(), 943);
  EXPECT_EQ(child->GetWidth(), 943);
  EXPECT_EQ(child->GetWindow(), &window);
  EXPECT_EQ(window.GetFrame(id), child);
  EXPECT_EQ(window.GetFrameContextString(),
            "TableauFrame: (0, 0) - (942, 211)\n+PlonFrame: (0, 0) - (942, 211)\n");
  window.MoveFrame(id, 0.5f, 0.5f, 7);
  EXPECT_EQ(window.GetFrameDepth(id), 7);
  EXPECT_EQ(window.GetFrameRelX(id), 0.5f);
  PlonFrame* taken = window.RemoveFrameNoDelete(id);
  EXPECT_EQ(taken->GetWindow(), nullptr);
  delete taken;
}

// The fractions are taken of the window's size: 0.5 × 1024 = 512 wide, and the 100-wide child is
// centred at (512 - 100) / 2 = 206.
TEST(PlonWindow, FractionsOfTheWindowBecomePixelsAtEachSizeComputation) {
  PlonWindow window;
  ASSERT_TRUE(window.Create(1024, 768, false, PlonWindowSettings()));
  auto* child = new FixedFrame(100, 10);
  auto* min_width = new MinWidthFrame(child, 0.5f, 0.5f);
  window.AddFrame(min_width, 0, 0, 0, 0, 0);
  window.LayOut();
  EXPECT_EQ(min_width->GetWidth(), 512);
  EXPECT_EQ(child->GetX(), 206);
}

// The window here belongs to the System instance and is set up by Init. Two Think calls give
// exactly two Think calls on the frame, and ShutDown ends the instance.
TEST(PlonWindow, ThinkDrawsAndFramesThinkOnce) {
  System::Init();
  PlonWindow* window = System::GetInstance()->window();
  ASSERT_TRUE(window->Create(320, 240, false, PlonWindowSettings()));
  struct Thinker : CountingFrame {
    int thinks = 0;
    void Think(int dt) override { ++thinks; }
  };
  auto* thinker = new Thinker;
  window->AddFrame(thinker, 0.5f, 0.5f, 0.5f, 0.5f, 0);
  System::Think();
  System::Think();
  EXPECT_EQ(thinker->thinks, 2);
  EXPECT_EQ(thinker->GetWidth(), 320);  // laid out within the frame
  System::ShutDown();
}

}  // namespace
