/*
 * Tests TableauFrame, which places each child at a relative point with a justification and a
 * depth. Each child is offered the largest size that fits on both sides of its anchor, and its
 * position follows from the anchor minus the justified share of its size. Children render from
 * lowest to highest depth, with ties drawn in the order of adding or of the last depth change. The
 * DrawOrder fixture records each FixedFrame's name as it renders.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame_test_util.h"

namespace {

// For left at 0.25 with justification 0.5, the width is min(0.25 / 0.5, 0.75 / 0.5) × 800 = 400
// and the height is the full 600. Its x is 10 + 0.25 × 800 - 0.5 × 40 = 190.
TEST(TableauFrame, OffersTheLargestSizeThatFitsWhereTheChildIsPlaced) {
  TableauFrame tableau;
  auto* corner = new FixedFrame(100, 50);
  auto* left = new FixedFrame(40, 30);
  auto* third = new FixedFrame(10, 10);
  tableau.AddChild(corner, 1, 1, 1, 1, 0);
  tableau.AddChild(left, 0.25f, 0.5f, 0.5f, 0.5f, 0);
  tableau.AddChild(third, 0.3f, 0.1f, 0, 0.25f, 0);
  tableau.UpdateSize(800, 600);
  EXPECT_EQ(tableau.GetWidth(), 800);
  EXPECT_EQ(tableau.GetHeight(), 600);
  EXPECT_EQ(corner->last_rec_width, 800);
  EXPECT_EQ(corner->last_rec_height, 600);
  EXPECT_EQ(left->last_rec_width, 400);
  EXPECT_EQ(left->last_rec_height, 600);
  EXPECT_EQ(third->last_rec_width, static_cast<int>(0.7f * 800));  // justify 0: 1 - r
  EXPECT_EQ(third->last_rec_height, static_cast<int>(0.4f * 600));  // min(0.1/0.25, 0.9/0.75)

  tableau.SetPosition(10, 20, 0, 0, 809, 619);
  EXPECT_EQ(corner->GetX(), 10 + 800 - 100);
  EXPECT_EQ(corner->GetY(), 20 + 600 - 50);
  EXPECT_EQ(corner->GetX() + corner->GetWidth() - 1, 809);  // flush with the bottom-right
  EXPECT_EQ(left->GetX(), 10 + 200 - 20);
  EXPECT_EQ(left->GetY(), 20 + 300 - 15);
  EXPECT_EQ(left->GetClipX2(), 809);
}

// After the move, justification 0.5 at 0.25 allows min(0.5, 1.5) × 100 = 50. With justification 0,
// only the part after the anchor counts: 0.75 × 100 wide and 0.25 × 100 high.
TEST(TableauFrame, MovingAChildDirtiesItsSize) {
  TableauFrame tableau;
  auto* child = new FixedFrame(10, 10);
  ListId id = tableau.AddChild(child, 0.5f, 0.5f, 0.5f, 0.5f, 0);
  tableau.UpdateSize(100, 100);
  tableau.SetChildPosition(id, 0.25f, 0.75f);
  EXPECT_TRUE(tableau.IsSizeDirty());
  tableau.UpdateSize(100, 100);
  EXPECT_EQ(child->last_rec_width, 50);
  tableau.SetChildJustify(id, 0, 0);
  tableau.UpdateSize(100, 100);
  EXPECT_EQ(child->last_rec_width, 75);
  EXPECT_EQ(child->last_rec_height, 25);
  EXPECT_EQ(tableau.GetChildRelX(id), 0.25f);
  EXPECT_EQ(tableau.GetChildVertJustify(id), 0.0f);
}

// Every child gets the same centred placement, so only depth and order decide the drawing order.
struct DrawOrder : ::testing::Test {
  std::vector<std::string> drawn;
  TableauFrame tableau;
  ListId Add(const std::string& name, int depth) {
    return tableau.AddChild(new FixedFrame(1, 1, &drawn, name), 0.5f, 0.5f, 0.5f, 0.5f, depth);
  }
  std::vector<std::string> Draw() {
    drawn.clear();
    tableau.Render();
    return drawn;
  }
};

TEST_F(DrawOrder, EqualDepthsDrawInOrderOfAddingOrLastDepthChange) {
  ListId a = Add("a", 0);
  Add("b", 0);
  Add("c", -1);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"c", "a", "b"}));
  tableau.SetChildDepth(a, 0);  // same depth, but now the most recently moved
  EXPECT_EQ(Draw(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(DrawOrder, RaisedDepthDrawsOnTopWhateverTheAddingOrder) {
  ListId top = Add("top", 0);
  Add("x", 5);
  Add("y", 0);
  // A very high depth draws last. GetChildOrder is the zero-based place in drawing order, so 2 is
  // third.
  tableau.SetChildDepth(top, 100000);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"y", "x", "top"}));
  EXPECT_EQ(tableau.GetChildOrder(top), 2);
}

TEST_F(DrawOrder, RemovingKeepsTheOthersIdsAndOrder) {
  ListId a = Add("a", 3);
  ListId b = Add("b", 1);
  ListId c = Add("c", 2);
  ListId d = Add("d", 0);
  Draw();
  tableau.RemoveChild(c);
  delete tableau.RemoveChildNoDelete(d);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(tableau.GetChildDepth(a), 3);
  EXPECT_EQ(tableau.GetChildDepth(b), 1);
  ListId e = Add("e", 2);
  EXPECT_EQ(e, d);  // the most recently freed id comes back first
  EXPECT_EQ(Draw(), (std::vector<std::string>{"b", "e", "a"}));
  // A hidden child keeps its place but is skipped when rendering.
  tableau.GetChild(b)->Hide();
  EXPECT_EQ(Draw(), (std::vector<std::string>{"e", "a"}));
  tableau.ClearChildren();
  EXPECT_EQ(tableau.GetNumChildren(), 0);
  EXPECT_EQ(Draw(), std::vector<std::string>{});
}

}  // namespace
