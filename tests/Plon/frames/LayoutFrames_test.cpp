#include "Plon/frames/LayoutFrames.h"

#include <gtest/gtest.h>

#include "Plon/frames/PlonFrameWidgets.h"
#include "Plon/image/Image.h"
#include "frame_test_util.h"

namespace {

TEST(PaddedFrame, OffersTheChildWhatIsLeftAndAddsThePadding) {
  auto* child = new CountingFrame;
  PaddedFrame padded(child, 3, 4, 5, 6);
  padded.UpdateSize(100, 50);
  EXPECT_EQ(child->last_rec_width, 92);
  EXPECT_EQ(child->last_rec_height, 40);
  EXPECT_EQ(padded.GetWidth(), 100);
  padded.SetPosition(10, 20, 0, 0, 500, 500);
  EXPECT_EQ(child->GetX(), 13);
  EXPECT_EQ(child->GetY(), 24);

  padded.UpdateSize(5, 5);  // less than the padding: the child works with 1 by 1
  EXPECT_EQ(child->last_rec_width, 1);
  EXPECT_EQ(child->last_rec_height, 1);
  EXPECT_EQ(padded.GetWidth(), 9);
  EXPECT_EQ(padded.GetHeight(), 11);
}

TEST(PaddedFrame, MovingPaddingFromSideToSideKeepsTheSizeClean) {
  auto* child = new FixedFrame(20, 20);
  PaddedFrame padded(child, 5, 0, 0, 0);
  padded.UpdateSize(100, 100);
  padded.SetPadding(0, 0, 5, 0);
  EXPECT_FALSE(padded.IsSizeDirty());
  padded.SetPosition(0, 0, 0, 0, 99, 99);
  EXPECT_EQ(child->GetX(), 0);
  padded.SetPadding(0, 0, 6, 0);
  EXPECT_TRUE(padded.IsSizeDirty());
}

TEST(PaddedFrame, WithoutAChildTakesTheOffer) {
  PaddedFrame padded(nullptr, 3, 3, 3, 3);
  padded.UpdateSize(40, 30);
  EXPECT_EQ(padded.GetWidth(), 40);
  EXPECT_EQ(padded.GetHeight(), 30);
}

TEST(ClippedFrame, ClipsToItsRectangleWithinTheGivenOne) {
  auto* child = new FixedFrame(50, 50);
  ClippedFrame clipped(child);
  clipped.UpdateSize(100, 100);
  clipped.SetPosition(10, 10, 0, 30, 40, 200);
  EXPECT_EQ(clipped.GetClipX1(), 10);
  EXPECT_EQ(clipped.GetClipY1(), 30);
  EXPECT_EQ(clipped.GetClipX2(), 40);
  EXPECT_EQ(clipped.GetClipY2(), 59);
  EXPECT_EQ(child->GetClipY2(), 59);
  clipped.SetClipping(0, 0, 1000, 20);
  clipped.SetPosition(10, 10, 0, 0, 999, 999);
  EXPECT_EQ(child->GetClipX2(), 999);
  EXPECT_EQ(child->GetClipY2(), 20);
}

TEST(MinSizeFrames, EnlargeToTheMinimumAndJustifyTheChild) {
  auto* child = new FixedFrame(100, 30);
  MinWidthFrame min_width(child, kSizeLimitRec, 0.5f);
  min_width.UpdateSize(512, 300);
  EXPECT_EQ(min_width.GetWidth(), 512);
  EXPECT_EQ(min_width.GetHeight(), 30);
  min_width.SetPosition(0, 0, 0, 0, 511, 299);
  EXPECT_EQ(child->GetX(), 206);

  auto* tall = new FixedFrame(10, 500);
  MinHeightFrame min_height(tall, kSizeLimitRec, 1);
  min_height.UpdateSize(300, 200);  // already taller than the minimum
  EXPECT_EQ(min_height.GetHeight(), 500);
  min_height.SetPosition(0, 0, 0, 0, 99, 99);
  EXPECT_EQ(tall->GetY(), 0);

  auto* small = new FixedFrame(10, 10);
  MinSizeFrame min_size(small, kSizeLimitRec, kSizeLimitRec, 1, 0.25f);
  min_size.UpdateSize(50, 90);
  min_size.SetPosition(100, 100, 0, 0, 999, 999);
  EXPECT_EQ(small->GetX(), 140);
  EXPECT_EQ(small->GetY(), 120);
}

struct MaxSize : ::testing::Test {
  FixedFrame* child = new FixedFrame(300, 300);
  MaxSizeFrame max{child, kSizeLimitRec, kSizeLimitRec};
  void Layout(int w, int h) {
    max.UpdateSize(w, h);
    max.SetPosition(0, 0, 0, 0, 999, 999);
  }
};

TEST_F(MaxSize, ScrollsRequestsIntoViewAndKeepsTheProportionWhenTheViewGrows) {
  Layout(100, 100);
  EXPECT_EQ(max.GetWidth(), 100);
  max.ScrollToRelative(0.9f, 0.9f, 1, 1, false);
  Layout(100, 100);
  EXPECT_EQ(max.GetXOffset(), -201);  // the end of the range just inside the view
  EXPECT_EQ(child->GetX(), -201);
  EXPECT_EQ(child->GetClipX1(), 0);
  EXPECT_EQ(child->GetClipX2(), 99);  // the clipped frame shows only the view

  Layout(150, 150);  // 201 of 200 scrollable pixels becomes 150 of 150
  EXPECT_EQ(max.GetXOffset(), -150);
  EXPECT_EQ(max.GetYOffset(), -150);

  child->SetFixedSize(120, 120);  // smaller than the limit: nothing to scroll
  Layout(150, 150);
  EXPECT_EQ(max.GetXOffset(), 0);
  EXPECT_EQ(max.GetWidth(), 120);
}

TEST_F(MaxSize, ScrollRulesPerAxis) {
  Layout(100, 100);
  struct Case {
    float x1, x2;
    bool center;
    int start, expected;
  } cases[] = {
      {0.5f, 0.6f, true, 0, 115},      // centred: (150 + 180 - 100) / 2
      {0.1f, 0.2f, false, 120, 30},    // narrower than the view, before it: to its start
      {0.5f, 0.55f, false, 120, 120},  // already inside: stays
      {0.5f, 0.6f, false, 0, 81},      // narrower, after the view: its end at the view's end
      {0.5f, 0.9f, false, 0, 150},     // wider, starting after the view: to its start
      {0.5f, 0.9f, false, 200, 171},   // wider, view past its end: its end at the view's end
  };
  for (const Case& c : cases) {
    // Reach the start position by centring a point 50 pixels after it.
    max.ScrollToRelative((c.start + 50) / 300.0f, 0, (c.start + 50) / 300.0f, 0, true);
    Layout(100, 100);
    max.ScrollToRelative(c.x1, 0, c.x2, 0, c.center);
    Layout(100, 100);
    EXPECT_EQ(-max.GetXOffset(), c.expected) << c.x1 << "-" << c.x2 << " from " << c.start;
  }
}

TEST_F(MaxSize, ChildPingScrollsAndPassesTheMovedRectangleUp) {
  Layout(100, 100);
  int before = ping_queue::Size();
  max.OnChildPing(max.GetChild(), 250, 10, 259, 19, false);
  EXPECT_EQ(max.GetXOffset(), -160);
  EXPECT_EQ(max.GetYOffset(), 0);
  EXPECT_EQ(ping_queue::Size(), before + 1);  // max's own ping, for its parent
  ping_queue::RemoveFor(&max);
}

TEST(ExactWidthFrame, MakesTheChildExactlyAsWideAsOffered) {
  auto* narrow = new FixedFrame(50, 10);
  ExactWidthFrame exact(narrow, kSizeLimitRec, 1);
  exact.UpdateSize(200, 100);
  EXPECT_EQ(exact.GetWidth(), 200);
  exact.SetPosition(0, 0, 0, 0, 999, 999);
  EXPECT_EQ(narrow->GetX(), 150);
  narrow->SetFixedSize(300, 10);
  exact.UpdateSize(200, 100);
  EXPECT_EQ(exact.GetWidth(), 200);
  EXPECT_EQ(exact.GetHeight(), 10);
  EXPECT_EQ(exact.GetType(), "ExactWidthFrame");
}

}  // namespace

// The largest size with the picture's aspect ratio inside the offer; the texture waits for a
// context, so no window is needed for layout. The image stays the caller's.
TEST(ImageFrame, TakesTheLargestSizeWithThePicturesAspectInsideTheOffer) {
  Image image(200, 100, 32);
  ImageFrame picture(&image);
  struct Case {
    int offer_width, offer_height, width, height;
  } cases[] = {{300, 300, 300, 150},
               {300, 100, 200, 100},
               {200, 100, 200, 100},
               {101, 300, 101, 51},
               {1, 1, 1, 1}};
  for (const Case& c : cases) {
    picture.UpdateSize(c.offer_width, c.offer_height);
    EXPECT_EQ(picture.GetWidth(), c.width) << c.offer_width << "x" << c.offer_height;
    EXPECT_EQ(picture.GetHeight(), c.height) << c.offer_width << "x" << c.offer_height;
  }
}
