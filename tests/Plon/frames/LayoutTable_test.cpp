/*
 * Tests TableFrame layout: how the even, remaining, matching and fraction cell kinds share an
 * offered size, how frames sit inside their cells by justification, and how inserting, deleting
 * and resizing rows and columns move or delete cells. The RowFrame and ColFrame wrappers are
 * tested last. Each test places children with SetCell, calls UpdateSize and sometimes SetPosition,
 * then reads each CountingFrame's last offer or the table's column getters.
 */
#include "Plon/frames/LayoutTable.h"

#include <gtest/gtest.h>

#include "frame_test_util.h"

namespace {

// Sets only kind and weight on the CellSize. Weight defaults to 0 and only matters for kFraction,
// where 0.25 means a quarter of the table's offer.
CellSize Kind(int kind, float weight = 0) {
  CellSize size;
  size.kind = kind;
  size.weight = weight;
  return size;
}

// Every case's widths match splitting at rounded-down cumulative shares. For 4 columns of 10 the
// boundaries floor(2.5)=2, 5, floor(7.5)=7 and 10 give 2, 3, 2, 3, so the widths always add up to
// the offer.
TEST(TableFrame, EvenColumnsCarryTheRoundingSoSharesAddUp) {
  struct Case {
    int columns, offered;
    std::vector<int> widths;
  } cases[] = {
      {2, 101, {50, 51}},
      {3, 100, {33, 33, 34}},
      {4, 10, {2, 3, 2, 3}},
      {1, 7, {7}},
  };
  // A fresh single-row table per case, so no layout is carried over between cases.
  for (const Case& c : cases) {
    TableFrame table(c.columns, 1);
    std::vector<CountingFrame*> frames;
    for (int i = 0; i < c.columns; ++i) {
      frames.push_back(new CountingFrame);
      table.SetCell(i, 0, frames.back(), Kind(CellSize::kEven), Kind(CellSize::kEven), 0, 0);
    }
    table.UpdateSize(c.offered, 20);
    int position = 0;
    for (int i = 0; i < c.columns; ++i) {
      EXPECT_EQ(frames[i]->last_rec_width, c.widths[i]) << c.columns << " columns, " << i;
      EXPECT_EQ(table.GetColWidth(i), c.widths[i]);
      // Each column starts where the previous one ended, so the columns tile the offer with no
      // gap.
      EXPECT_EQ(table.GetColPosition(i), position);
      position += c.widths[i];
    }
    EXPECT_EQ(table.GetWidth(), c.offered);
    EXPECT_EQ(table.GetHeight(), 20);
  }
}

TEST(TableFrame, RemainingAndMatchingCellsWaitForTheOthers) {
  TableFrame table(2, 2);
  auto* fixed = new FixedFrame(30, 10);
  auto* rest = new CountingFrame;
  auto* match = new CountingFrame;
  auto* fraction = new CountingFrame;
  table.SetCell(0, 0, fixed, Kind(CellSize::kEven), Kind(CellSize::kEven), 0, 0);
  table.SetCell(1, 0, rest, Kind(CellSize::kRemaining), Kind(CellSize::kMatch), 0, 0);
  table.SetCell(0, 1, match, Kind(CellSize::kMatch), Kind(CellSize::kFraction, 0.25f), 0, 0);
  table.SetCell(1, 1, fraction, Kind(CellSize::kFraction, 0.1f), Kind(CellSize::kRemainingLast),
                0, 0);
  // Width 200 and height 100 are the only sizes the fraction and remaining kinds are measured
  // against.
  table.UpdateSize(200, 100);
  // Pass 0: the even cell (column 0 is 30 wide, row 0 10 high).
  // Pass 2 (kMatch in either direction): rest gets 200 - 30 + 0 wide and row 0's 10 high;
  // match gets column 0's 30 and a quarter of 100.
  EXPECT_EQ(rest->last_rec_width, 170);
  EXPECT_EQ(rest->last_rec_height, 10);
  EXPECT_EQ(match->last_rec_width, 30);
  EXPECT_EQ(match->last_rec_height, 25);
  // Pass 3: 10 % of the width; what remains of the height after rows 10 and 25.
  EXPECT_EQ(fraction->last_rec_width, 20);
  // The kRemainingLast cell gets its row's 25 plus the 65 left after rows of 10 and 25. Row 1
  // grows to 90, so the table's height (line below) equals the offer.
  EXPECT_EQ(fraction->last_rec_height, 100 - 35 + 25);
  EXPECT_EQ(table.GetWidth(), 200);
  EXPECT_EQ(table.GetHeight(), 10 + 90);
}

// Column 1 is only as wide as small, so horizontal justification 1 has no room to move it. Row 0
// is 40 high from big, so vertical justification 0.5 puts small at (40 - 10) / 2 = 15.
TEST(TableFrame, FramesSitInTheirCellsByJustification) {
  TableFrame table(2, 1);
  auto* big = new FixedFrame(40, 40);
  auto* small = new FixedFrame(10, 10);
  table.SetCell(0, 0, big, Kind(CellSize::kEven), Kind(CellSize::kEven), 0, 0);
  table.SetCell(1, 0, small, Kind(CellSize::kEven), Kind(CellSize::kEven), 1, 0.5f);
  table.UpdateSize(100, 100);
  table.SetPosition(5, 7, 0, 0, 999, 999);
  EXPECT_EQ(big->GetX(), 5);
  EXPECT_EQ(small->GetX(), 5 + 40 + 0);  // column 1 is as wide as its frame: 10
  EXPECT_EQ(small->GetY(), 7 + 15);
}

// The table owns its cells. Deleting a row or column, or resizing, deletes the frames that fall
// out. RemoveCellNoDelete hands the frame back unparented, and the caller must delete it.
TEST(TableFrame, EditingMovesCellsAndDeletesWhatFallsOut) {
  TableFrame table(2, 2);
  auto* a = new FixedFrame(1, 1);
  auto* b = new FixedFrame(1, 1);
  auto* c = new FixedFrame(1, 1);
  table.SetCell(0, 0, a, Kind(0), Kind(0), 0, 0);
  table.SetCell(1, 0, b, Kind(0), Kind(0), 0, 0);
  table.SetCell(1, 1, c, Kind(0), Kind(0), 0, 0);
  table.UpdateSize(10, 10);
  // Columns from 1 on shift right by one, so b moves from column 1 to 2 and the new column 1 is
  // empty.
  table.InsertColumn(1);
  EXPECT_TRUE(table.IsSizeDirty());
  EXPECT_EQ(table.GetNumCols(), 3);
  EXPECT_EQ(table.GetCell(0, 0), a);
  EXPECT_EQ(table.GetCell(1, 0), nullptr);
  EXPECT_EQ(table.GetCell(2, 0), b);
  EXPECT_EQ(table.GetCell(2, 1), c);
  table.InsertRow(0);
  EXPECT_EQ(table.GetCell(2, 2), c);
  table.DeleteRow(0);
  table.DeleteColumn(0);  // deletes a
  EXPECT_EQ(table.GetNumChildren(), 2);
  EXPECT_EQ(table.GetCell(1, 0), b);
  table.Resize(1, 2);  // b and c fall out
  EXPECT_EQ(table.GetNumChildren(), 0);
  auto* d = new FixedFrame(1, 1);
  table.SetCell(0, 1, d, Kind(0), Kind(0), 0, 0);
  table.UpdateSize(10, 10);
  EXPECT_EQ(table.RemoveCellNoDelete(0, 1), d);
  EXPECT_TRUE(table.IsSizeDirty());
  EXPECT_EQ(d->GetParent(), nullptr);
  EXPECT_EQ(table.GetCell(0, 1), nullptr);
  delete d;
}

// 90 split three ways puts column 1 at 30, and the 4-high frame is centred at (30 - 4) / 2 = 13.
// In the column, 11 split two ways gives the first cell 5, rounded down.
TEST(RowAndColFrames, ShareEvenlyAndCentre) {
  RowFrame row(3);
  auto* middle = new FixedFrame(10, 4);
  row.SetCell(0, new CountingFrame);
  row.SetCell(1, middle);
  row.UpdateSize(90, 30);
  row.SetPosition(0, 0, 0, 0, 999, 999);
  EXPECT_EQ(row.GetTable()->GetColPosition(1), 30);
  EXPECT_EQ(middle->GetY(), 13);  // centred in the 30-pixel row
  ColFrame col(2);
  auto* top = new CountingFrame;
  col.SetCell(0, top);
  col.UpdateSize(50, 11);
  EXPECT_EQ(top->last_rec_height, 5);
  EXPECT_EQ(col.GetType(), "ColFrame");
}

}  // namespace
