// Plon/frames/LayoutTable: the table's size computation in four passes and its editing.
#include "Plon/frames/LayoutTable.h"

#include <algorithm>
#include <cmath>

// The counts start at 0 so Resize's Remap copies nothing and builds all cells empty with the
// default justification.
TableFrame::TableFrame(int num_cols, int num_rows, float default_horz_justify,
                       float default_vert_justify)
    : num_cols_(0),
      num_rows_(0),
      default_horz_justify_(default_horz_justify),
      default_vert_justify_(default_vert_justify) {
  Resize(num_cols, num_rows);
}

std::string TableFrame::GetType() const { return "TableFrame"; }

// ---------------------------------------------------------------------------------------------
// Editing

void TableFrame::Remap(int num_cols, int num_rows, const std::function<int(int)>& col_map,
                       const std::function<int(int)>& row_map) {
  // New and vacated cells get the table's default justification and a default CellSize.
  Cell empty;
  empty.horz_justify = default_horz_justify_;
  empty.vert_justify = default_vert_justify_;
  std::vector<Cell> cells(static_cast<size_t>(num_cols) * num_rows, empty);
  for (int row = 0; row < num_rows_; ++row) {
    for (int col = 0; col < num_cols_; ++col) {
      const Cell& cell = At(col, row);
      // Each old cell is mapped once; a target of -1 or out of range drops its child through
      // RemoveChild.
      int new_col = col_map(col), new_row = row_map(row);
      if (new_col >= 0 && new_col < num_cols && new_row >= 0 && new_row < num_rows)
        cells[new_row * num_cols + new_col] = cell;
      else if (cell.child != 0)
        RemoveChild(cell.child);
    }
  }
  cells_.swap(cells);
  num_cols_ = num_cols;
  num_rows_ = num_rows;
  // Line sizes and positions are cleared; the next RecomputeSize fills them again.
  cols_.assign(num_cols, Line());
  rows_.assign(num_rows, Line());
  DirtySize();
}

namespace {
int Same(int i) { return i; }
}  // namespace

// The identity maps keep every cell in place; shrinking drops the children beyond the new bounds.
void TableFrame::Resize(int num_cols, int num_rows) { Remap(num_cols, num_rows, Same, Same); }

void TableFrame::InsertColumn(int c) {
  // Columns from c onwards move one to the right, leaving column c empty.
  Remap(num_cols_ + 1, num_rows_, [c](int i) { return i < c ? i : i + 1; }, Same);
}

void TableFrame::InsertRow(int r) {
  Remap(num_cols_, num_rows_ + 1, Same, [r](int i) { return i < r ? i : i + 1; });
}

void TableFrame::DeleteColumn(int c) {
  // Column c maps to -1 so its children are removed; later columns move one to the left.
  Remap(num_cols_ - 1, num_rows_, [c](int i) { return i < c ? i : i == c ? -1 : i - 1; }, Same);
}

void TableFrame::DeleteRow(int r) {
  Remap(num_cols_, num_rows_ - 1, Same, [r](int i) { return i < r ? i : i == r ? -1 : i - 1; });
}

void TableFrame::SetCell(int col, int row, PlonFrame* frame, CellSize horz_size,
                         CellSize vert_size, float horz_justify, float vert_justify) {
  Cell& cell = At(col, row);
  // Any child already in the cell is removed first; a null frame just leaves the cell empty with
  // its old sizes and justification.
  if (cell.child != 0) RemoveChild(cell.child);
  cell.child = 0;
  DirtySize();
  if (frame == nullptr) return;
  cell.horz_size = horz_size;
  cell.vert_size = vert_size;
  cell.horz_justify = horz_justify;
  cell.vert_justify = vert_justify;
  // The id from AddChild is stored in the cell; 0 marks an empty cell throughout.
  cell.child = AddChild(frame);
}

PlonFrame* TableFrame::RemoveCellNoDelete(int col, int row) {
  Cell& cell = At(col, row);
  if (cell.child == 0) return nullptr;
  // Detaches without deleting, so the caller receives the frame.
  PlonFrame* frame = RemoveChildNoDelete(cell.child);
  cell.child = 0;
  DirtySize();
  return frame;
}

PlonFrame* TableFrame::GetCell(int col, int row) const {
  const Cell& cell = At(col, row);
  return cell.child != 0 ? GetChild(cell.child) : nullptr;
}

void TableFrame::SetHorzPadding(float padding) {
  horz_padding_ = padding;
  DirtySize();
}

void TableFrame::SetVertPadding(float padding) {
  vert_padding_ = padding;
  DirtySize();
}

// ---------------------------------------------------------------------------------------------
// Size computation

namespace {

// E.g. four columns of kEven each take 0.25; kinds other than kEven and kFraction take no share
// and are sized in the later passes.
double Share(const CellSize& size, int count) {
  if (size.kind == CellSize::kEven) return 1.0 / count;
  if (size.kind == CellSize::kFraction) return size.weight;
  return 0;
}

}  // namespace

// Shares of kinds 0 and 1 are rounded up in the lines where truncating them one by one would
// lose a pixel against truncating their running sum, so the shares add up to the whole.
void TableFrame::ComputeRoundUp(Axis* axis, bool horizontal) {
  axis->round_up->assign(axis->count, 0);
  double sum = 0;
  for (int i = 0; i < axis->count; ++i) {
    double t = 0;
    // Each line's share is the largest share among its cells, plus a tiny amount against float
    // error.
    int others = horizontal ? num_rows_ : num_cols_;
    for (int j = 0; j < others; ++j) {
      const Cell& cell = horizontal ? At(i, j) : At(j, i);
      double share = Share(horizontal ? cell.horz_size : cell.vert_size, axis->count);
      t = std::max(t, axis->available * share + 1e-6 / axis->count);
    }
    (*axis->round_up)[i] = std::trunc(sum) + std::trunc(t) != std::trunc(sum + t);
    sum += t;
  }
}

int TableFrame::Offer(const Axis& axis, const CellSize& size, int i) {
  const Line& line = (*axis.lines)[i];
  switch (size.kind) {
    case CellSize::kEven:
    case CellSize::kFraction: {
      double share = axis.available * Share(size, axis.count);
      // Rounding up adds 0.999999 rather than 1, so a share that is already whole stays whole.
      return static_cast<int>((*axis.round_up)[i] ? share + 0.999999 : share);
    }
    case CellSize::kMatch:
      // kMatch takes the line's size as the earlier passes left it.
      return line.size;
    default:  // what remains: note the padding is taken off the available size a second time
      // E.g. 3 columns with padding 10 and an offer of 300: available 280 and padding_total 20;
      // after 150 pixels in pass 0 an empty line is offered 280 − 20 − 150 + 0 = 110.
      return axis.available - axis.padding_total - axis.sum + line.size;
  }
}

// Either axis decides, and the latest pass wins: a cell with an even width and a matched height is
// sized in pass 2.
int TableFrame::PassOf(const Cell& cell) {
  auto either = [&cell](int kind) {
    return cell.horz_size.kind == kind || cell.vert_size.kind == kind;
  };
  if (either(CellSize::kRemainingLast)) return 3;
  if (either(CellSize::kMatch)) return 2;
  if (either(CellSize::kRemaining)) return 1;
  return 0;
}

void TableFrame::RecomputeSize(int rec_width, int rec_height) {
  int window_height = GetWindowHeight();
  Axis horz{&cols_, &col_round_up_};
  horz.count = num_cols_;
  // Both paddings scale with the window's height, rounded, e.g. 0.025 of 720 gives 18.
  horz.padding = static_cast<int>(window_height * horz_padding_ + 0.5f);
  horz.padding_total = (num_cols_ - 1) * horz.padding;
  horz.available = rec_width - horz.padding_total;
  Axis vert{&rows_, &row_round_up_};
  vert.count = num_rows_;
  vert.padding = static_cast<int>(window_height * vert_padding_ + 0.5f);
  vert.padding_total = (num_rows_ - 1) * vert.padding;
  vert.available = rec_height - vert.padding_total;
  // Sizes restart at 0 so each line grows only by this computation's children.
  for (Line& line : cols_) line.size = 0;
  for (Line& line : rows_) line.size = 0;
  ComputeRoundUp(&horz, true);
  ComputeRoundUp(&vert, false);

  // Every growth is added to the axis sum at once, so later cells and passes see the space already
  // taken.
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = 0; row < num_rows_; ++row) {
      for (int col = 0; col < num_cols_; ++col) {
        const Cell& cell = At(col, row);
        if (cell.child == 0 || PassOf(cell) != pass) continue;
        PlonFrame* frame = children_[cell.child];
        frame->UpdateSize(Offer(horz, cell.horz_size, col), Offer(vert, cell.vert_size, row));
        // A line is as big as its biggest cell, and the sum tracks the total of all line sizes.
        if (frame->GetWidth() > cols_[col].size) {
          horz.sum += frame->GetWidth() - cols_[col].size;
          cols_[col].size = frame->GetWidth();
        }
        if (frame->GetHeight() > rows_[row].size) {
          vert.sum += frame->GetHeight() - rows_[row].size;
          rows_[row].size = frame->GetHeight();
        }
      }
    }
  }

  // E.g. column sizes 50 and 60 with padding 10 give positions 0 and 60.
  int x = 0;
  for (Line& col : cols_) {
    col.position = x;
    x += col.size + horz.padding;
  }
  int y = 0;
  for (Line& row : rows_) {
    row.position = y;
    y += row.size + vert.padding;
  }
  width_ = horz.sum + horz.padding_total;
  height_ = vert.sum + vert.padding_total;
}

void TableFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                             int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  for (int row = 0; row < num_rows_; ++row) {
    for (int col = 0; col < num_cols_; ++col) {
      const Cell& cell = At(col, row);
      if (cell.child == 0) continue;
      PlonFrame* frame = children_[cell.child];
      // The child sits in its cell by its justification, e.g. a 100-pixel column, a 60-pixel child
      // and 0.5 give 20.
      int x = screen_x + cols_[col].position +
              static_cast<int>((cols_[col].size - frame->GetWidth()) * cell.horz_justify);
      int y = screen_y + rows_[row].position +
              static_cast<int>((rows_[row].size - frame->GetHeight()) * cell.vert_justify);
      frame->SetPosition(x, y, clip_x1, clip_y1, clip_x2, clip_y2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// RowFrame, ColFrame

RowFrame::RowFrame(int n) { SetChild(new TableFrame(n, 1, 0.5f, 0.5f)); }

std::string RowFrame::GetType() const { return "RowFrame"; }

void RowFrame::SetCell(int i, PlonFrame* frame) {
  TableFrame* table = GetTable();
  // The table's default justification is used for every cell set this way.
  table->SetCell(i, 0, frame, CellSize(), CellSize(), table->GetDefaultHorzJustify(),
                 table->GetDefaultVertJustify());
}

ColFrame::ColFrame(int n) { SetChild(new TableFrame(1, n, 0.5f, 0.5f)); }

std::string ColFrame::GetType() const { return "ColFrame"; }

void ColFrame::SetCell(int i, PlonFrame* frame) {
  TableFrame* table = GetTable();
  table->SetCell(0, i, frame, CellSize(), CellSize(), table->GetDefaultHorzJustify(),
                 table->GetDefaultVertJustify());
}
