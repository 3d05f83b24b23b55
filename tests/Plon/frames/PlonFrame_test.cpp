/*
 * Tests the behaviour every frame shares. UpdateSize caches the last offer, and DirtySize marks
 * ancestors up to the first one already dirty. Empty containers have base sizes, and adding a
 * child dirties a container while removing one from a MultiParentFrame does not. Visibility uses
 * the clipped inclusive rectangle, pings are queued and discarded with their frame, and the
 * context dump draws the tree. Deleting a frame still attached to a parent is a fatal assertion.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "frame_test_util.h"

namespace {

// Splits the dump on newlines. getline gives no empty element for the final trailing newline, so
// line counts match the number of frames.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A repeated identical offer is skipped unless DirtySize ran in between. Any change in either
// dimension recomputes.
TEST(PlonFrameLayout, UpdateSizeWithTheSameOfferDoesNothingUntilDirtied) {
  CountingFrame frame;
  frame.UpdateSize(100, 50);
  frame.UpdateSize(100, 50);
  EXPECT_EQ(frame.recomputes, 1);
  frame.DirtySize();
  frame.UpdateSize(100, 50);
  EXPECT_EQ(frame.recomputes, 2);
  frame.UpdateSize(100, 51);
  EXPECT_EQ(frame.recomputes, 3);
  EXPECT_EQ(frame.GetWidth(), 100);
  EXPECT_EQ(frame.GetHeight(), 51);
}

// The computation sees at least 1 by 1. The cache compares the raw offer, so the same (0, -5) is a
// hit and (1, 1) is a miss.
TEST(PlonFrameLayout, OffersBelowOneAreClampedButRememberedUnclamped) {
  CountingFrame frame;
  frame.UpdateSize(0, -5);
  EXPECT_EQ(frame.recomputes, 1);
  EXPECT_EQ(frame.last_rec_width, 1);
  EXPECT_EQ(frame.last_rec_height, 1);
  frame.UpdateSize(0, -5);  // the stored pair is (0, -5)...
  EXPECT_EQ(frame.recomputes, 1);
  frame.UpdateSize(1, 1);  // ...not (1, 1)
  EXPECT_EQ(frame.recomputes, 2);
}

TEST(PlonFrameLayout, DirtySizeStopsAtTheFirstDirtyAncestor) {
  struct Container : EditableSingleParentFrame {
    // Spoils only this frame's stored offer so it reads as dirty. Its parent is left clean, which
    // sets up the case where DirtySize must stop early.
    void MarkOwnSizeDirtyOnly() { old_rec_width_ = old_rec_height_ = -1; }
  };
  Container root;
  auto* mid = new Container;
  auto* leaf = new CountingFrame;
  root.SetChild(mid);
  mid->SetChild(leaf);
  root.UpdateSize(10, 10);
  ASSERT_FALSE(root.IsSizeDirty());

  leaf->DirtySize();  // a clean path: marked up to the root
  EXPECT_TRUE(mid->IsSizeDirty());
  EXPECT_TRUE(root.IsSizeDirty());
  root.UpdateSize(10, 10);
  EXPECT_EQ(leaf->recomputes, 2);  // same offer, but dirtied in between

  mid->MarkOwnSizeDirtyOnly();  // a dirty parent under a clean root
  leaf->DirtySize();
  EXPECT_TRUE(leaf->IsSizeDirty());
  EXPECT_FALSE(root.IsSizeDirty());
}

// With no children, MultiParentFrame measures 0 by 0 while EditableSingleParentFrame takes the
// whole offer.
TEST(PlonFrameLayout, EmptyContainersMeasureAsTheBasesSay) {
  MultiParentFrame multi;
  multi.UpdateSize(300, 200);
  EXPECT_EQ(multi.GetWidth(), 0);
  EXPECT_EQ(multi.GetHeight(), 0);
  EditableSingleParentFrame single;
  single.UpdateSize(300, 200);
  EXPECT_EQ(single.GetWidth(), 300);
  EXPECT_EQ(single.GetHeight(), 200);
}

// Each child gets the full offer, and the container's size is the widest and tallest child (50,
// 70). All children share the container's origin and clip.
TEST(PlonFrameLayout, MultiParentTakesTheLargestChildAndStacksChildren) {
  MultiParentFrame multi;
  auto* a = new FixedFrame(30, 70);
  auto* b = new FixedFrame(50, 20);
  multi.AddChild(a);
  multi.AddChild(b);
  multi.UpdateSize(300, 200);
  EXPECT_EQ(multi.GetWidth(), 50);
  EXPECT_EQ(multi.GetHeight(), 70);
  EXPECT_EQ(a->last_rec_width, 300);
  multi.SetPosition(5, 6, 0, 0, 99, 99);
  EXPECT_EQ(b->GetX(), 5);
  EXPECT_EQ(b->GetY(), 6);
  EXPECT_EQ(b->GetClipX2(), 99);
}

// Contrast with the single-parent test below, where removing a child does dirty the size.
TEST(PlonFrameLayout, AddingAChildDirtiesTheContainerRemovingDoesNot) {
  MultiParentFrame multi;
  ListId a = multi.AddChild(new FixedFrame(1, 1));
  multi.UpdateSize(10, 10);
  ASSERT_FALSE(multi.IsSizeDirty());
  ListId b = multi.AddChild(new FixedFrame(1, 1));
  EXPECT_TRUE(multi.IsSizeDirty());
  multi.UpdateSize(10, 10);
  multi.RemoveChild(a);
  EXPECT_FALSE(multi.IsSizeDirty());
  PlonFrame* removed = multi.RemoveChildNoDelete(b);
  EXPECT_FALSE(multi.IsSizeDirty());
  EXPECT_EQ(removed->GetParent(), nullptr);
  EXPECT_EQ(multi.GetNumChildren(), 0);
  delete removed;
}

TEST(PlonFrameLayout, SingleParentRemoveChildNoDeleteHandsTheChildBack) {
  EditableSingleParentFrame single;
  auto* child = new FixedFrame(5, 5);
  single.SetChild(child);
  EXPECT_EQ(child->GetParent(), &single);
  single.UpdateSize(10, 10);
  EXPECT_EQ(single.RemoveChildNoDelete(), child);
  EXPECT_TRUE(single.IsSizeDirty());
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_EQ(single.GetChild(), nullptr);
  delete child;
}

// A frame at x with width w covers x to x + w - 1. A point must also lie within the inclusive clip
// rectangle.
TEST(PlonFrameGeometry, IsPointVisibleUsesTheClippedInclusiveRectangle) {
  struct Case {
    int x, y, w, h, cx1, cy1, cx2, cy2, px, py;
    bool visible;
  } cases[] = {
      {10, 20, 5, 4, -1000, -1000, 1000, 1000, 10, 20, true},
      {10, 20, 5, 4, -1000, -1000, 1000, 1000, 14, 23, true},
      {10, 20, 5, 4, -1000, -1000, 1000, 1000, 15, 23, false},
      {10, 20, 5, 4, -1000, -1000, 1000, 1000, 14, 24, false},
      {10, 20, 5, 4, 12, -1000, 1000, 1000, 11, 21, false},  // clipped away on the left
      {10, 20, 5, 4, 12, -1000, 1000, 1000, 12, 21, true},
      {10, 20, 0, 4, -1000, -1000, 1000, 1000, 10, 20, false},  // zero width
      {10, 20, 5, 0, -1000, -1000, 1000, 1000, 10, 20, false},  // zero height
      {10, 20, 5, 4, 100, 100, 200, 200, 12, 21, false},        // clip misses the frame
  };
  for (const Case& c : cases) {
    CountingFrame frame;
    frame.UpdateSize(c.w, c.h);
    if (c.w == 0 || c.h == 0) {  // UpdateSize gives at least 1; reach 0 through a container
      // An empty MultiParentFrame measures 0 by 0, the only way here to get a zero-sized frame.
      MultiParentFrame empty;
      empty.UpdateSize(5, 5);
      empty.SetPosition(c.x, c.y, c.cx1, c.cy1, c.cx2, c.cy2);
      EXPECT_FALSE(empty.IsPointVisible(c.px, c.py));
      continue;
    }
    frame.SetPosition(c.x, c.y, c.cx1, c.cy1, c.cx2, c.cy2);
    EXPECT_EQ(frame.IsPointVisible(c.px, c.py), c.visible) << c.px << "," << c.py;
    // The focus-frame check agrees with the plain check in every non-empty case.
    EXPECT_EQ(frame.IsPointVisibleInFocusFrame(c.px, c.py), c.visible);
  }
}

// Starts scale and truncate (0.255 × 100 → 25, 0.5 × 40 → 20). Ends scale and subtract one (0.5 ×
// 100 → 49, 1 × 40 → 39). AbsolutePing returns its coordinates unchanged, negatives included, and
// the final flag does not change any result.
TEST(PlonFramePings, RelativePingScalesByTheFrameSize) {
  CountingFrame frame;
  frame.UpdateSize(100, 40);
  PlonFrame::RelativePing whole(&frame, 0, 0, 1, 1, false);
  int x1, y1, x2, y2;
  whole.GetCoords(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 99, 39}));
  PlonFrame::RelativePing part(&frame, 0.255f, 0.5f, 0.5f, 0.75f, true);
  part.GetCoords(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({25, 20, 49, 29}));
  PlonFrame::AbsolutePing fixed(&frame, -3, 4, 7, 8, false);
  fixed.GetCoords(&x1, &y1, &x2, &y2);
  EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({-3, 4, 7, 8}));
}

// Deleting a frame drops both of its queued pings. The other frame's ping stays until RemoveFor
// clears it, leaving the shared queue as it was.
TEST(PlonFramePings, DestroyingAFrameDiscardsItsQueuedPings) {
  int before = ping_queue::Size();
  auto* frame = new CountingFrame;
  CountingFrame other;
  frame->NewPing(new PlonFrame::AbsolutePing(frame, 0, 0, 1, 1, false));
  frame->NewPing(new PlonFrame::RelativePing(frame, 0, 0, 1, 1, false));
  other.NewPing(new PlonFrame::AbsolutePing(&other, 0, 0, 1, 1, false));
  EXPECT_EQ(ping_queue::Size(), before + 3);
  delete frame;
  EXPECT_EQ(ping_queue::Size(), before + 1);
  ping_queue::RemoveFor(&other);
  EXPECT_EQ(ping_queue::Size(), before);
}

// Children get "+". A grandchild's prefix has "|" while a later sibling of its parent follows, and
// a space under the last one. Corners are inclusive: the root spans the larger child, 5 by 6, from
// (10, 20) to (14, 25). The type names printed are "SingleParentFrame" and "PlonFrame".
TEST(PlonFrameDump, TreePrefixesShowTheShape) {
  MultiParentFrame root;
  auto* a = new EditableSingleParentFrame;
  auto* b = new EditableSingleParentFrame;
  a->SetChild(new FixedFrame(3, 4));
  b->SetChild(new FixedFrame(5, 6));
  root.AddChild(a);
  root.AddChild(b);
  root.UpdateSize(100, 100);
  root.SetPosition(10, 20, 0, 0, 99, 99);
  std::vector<std::string> lines = Lines(root.GetContextString(true, true, ""));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "MultiParentFrame: (10, 20) - (14, 25)");
  EXPECT_EQ(lines[1], "+SingleParentFrame: (10, 20) - (12, 23)");
  EXPECT_EQ(lines[2], "|+PlonFrame: (10, 20) - (12, 23)");
  EXPECT_EQ(lines[3], "+SingleParentFrame: (10, 20) - (14, 25)");
  EXPECT_EQ(lines[4], " +PlonFrame: (10, 20) - (14, 25)");
  // Asked with parents from a leaf: the parents' own lines come first, without children.
  std::vector<std::string> up = Lines(
      static_cast<EditableSingleParentFrame*>(a)->GetChild()->GetContextString(true, true, ""));
  // Root, a and the leaf. The parents' lines carry no "+" prefix.
  ASSERT_EQ(up.size(), 3u);
  EXPECT_EQ(up[0], lines[0]);
  EXPECT_EQ(up[1], "SingleParentFrame: (10, 20) - (12, 23)");
}

// The body runs in a child process, so errors are sent to stderr there. The expected message is a
// regular expression, hence the escaped brackets and dot.
TEST(PlonFrameDeathTest, DestroyingAnAttachedFrameIsFatal) {
  EXPECT_EXIT(
      {
        PrintFatalErrorsToStderr();
        EditableSingleParentFrame parent;
        auto* child = new FixedFrame(1, 1);
        parent.SetChild(child);
        delete child;
      },
      ::testing::ExitedWithCode(255),
      "Assertion failed on line #34 of file Plon/PlonFrameBase.cpp:\n\nGetParent\\(\\) == 0\\.");
}

}  // namespace
