// Plon/frames/LayoutTable: grids of cells. Each cell says how much of the table's width and height
// its frame is offered (an even share, a fraction, what remains, or the size its column or row
// already has); columns and rows take the size of their largest frame.
#pragma once

#include <functional>
#include <vector>

#include "Plon/frames/PlonFrameBase.h"

struct CellSize {
  enum Kind { kEven = 0, kFraction = 1, kRemaining = 2, kMatch = 3, kRemainingLast = 4 };
  int kind = kEven;
  float weight = 0;  // the fraction, for kFraction
};

class TableFrame : public MultiParentFrame {
 public:
  TableFrame(int num_cols, int num_rows, float default_horz_justify = 0.5f,
             float default_vert_justify = 0.5f);

  // Keeps the cells inside the new size, deletes the frames of the others.
  void Resize(int num_cols, int num_rows);
  // Inserts an empty column (row) before column c (row r).
  void InsertColumn(int c);
  void InsertRow(int r);
  // Deletes the frames of the column (row) and closes the gap.
  void DeleteColumn(int c);
  void DeleteRow(int r);
  // Deletes the frame in the cell, then puts the new one (which may be null) there.
  void SetCell(int col, int row, PlonFrame* frame, CellSize horz_size, CellSize vert_size,
               float horz_justify, float vert_justify);
  // Takes the frame out of the cell and hands it to the caller.
  PlonFrame* RemoveCellNoDelete(int col, int row);
  PlonFrame* GetCell(int col, int row) const;
  // Gaps between columns (rows), as fractions of the window's height.
  void SetHorzPadding(float padding);
  void SetVertPadding(float padding);

  int GetNumCols() const { return num_cols_; }
  int GetNumRows() const { return num_rows_; }
  float GetDefaultHorzJustify() const { return default_horz_justify_; }
  float GetDefaultVertJustify() const { return default_vert_justify_; }
  // Layout results: a column's (row's) offset in the table and its size.
  int GetColPosition(int c) const { return cols_[c].position; }
  int GetColWidth(int c) const { return cols_[c].size; }
  int GetRowPosition(int r) const { return rows_[r].position; }
  int GetRowHeight(int r) const { return rows_[r].size; }

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  struct Cell {
    CellSize horz_size;
    CellSize vert_size;
    float horz_justify = 0.5f;
    float vert_justify = 0.5f;
    ListId child = 0;  // 0 for an empty cell
  };
  struct Line {
    int position = 0;
    int size = 0;
  };
  // How one axis is shared out during a size computation.
  struct Axis {
    std::vector<Line>* lines;
    std::vector<char>* round_up;  // per line: kinds 0 and 1 round their share up
    int available = 0;            // the offer minus the padding between lines
    int padding = 0;              // between two lines
    int padding_total = 0;
    int sum = 0;                  // of the line sizes so far
    int count = 0;
  };

  Cell& At(int col, int row) { return cells_[row * num_cols_ + col]; }
  const Cell& At(int col, int row) const { return cells_[row * num_cols_ + col]; }
  // Rebuilds the grid at a new size; each old column (row) goes where the map says, or its
  // frames are deleted when the map gives -1.
  void Remap(int num_cols, int num_rows, const std::function<int(int)>& col_map,
             const std::function<int(int)>& row_map);
  void ComputeRoundUp(Axis* axis, bool horizontal);
  // The size a cell of this kind is offered on the axis along line i.
  static int Offer(const Axis& axis, const CellSize& size, int i);
  // The pass (0 to 3) a cell takes part in.
  static int PassOf(const Cell& cell);

  int num_cols_, num_rows_;
  float horz_padding_ = 0, vert_padding_ = 0;
  float default_horz_justify_, default_vert_justify_;
  std::vector<Line> rows_;
  std::vector<Line> cols_;
  std::vector<Cell> cells_;
  std::vector<char> col_round_up_, row_round_up_;
};

// One row of n cells (a table of n columns and one row), evenly shared and centred.
class RowFrame : public SingleParentFrame {
 public:
  explicit RowFrame(int n);
  void SetCell(int i, PlonFrame* frame);
  TableFrame* GetTable() const { return static_cast<TableFrame*>(child_); }
  std::string GetType() const override;
};

// One column of n cells.
class ColFrame : public SingleParentFrame {
 public:
  explicit ColFrame(int n);
  void SetCell(int i, PlonFrame* frame);
  TableFrame* GetTable() const { return static_cast<TableFrame*>(child_); }
  std::string GetType() const override;
};
