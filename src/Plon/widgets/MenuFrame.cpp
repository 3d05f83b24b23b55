// Plon/widgets/MenuFrame: the grid, the menu's selection and confirmation, the items' actions,
// mouse, step and page moves and selection by typing.
#include "Plon/widgets/MenuFrame.h"

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/frames/LayoutFrames.h"
#include "Plon/widgets/WidgetMouse.h"

namespace {

// Typed characters select for this long after the last one.
constexpr int kTypedPrefixTime = 300;

// Rounds the quotient up for a positive b, so 7 items in rows of 3 need (7 + 2) / 3 = 3 rows, and
// 0 items need 0.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// The line (row or column) a page move selects, on one axis: the cell spans [a1, a2] of the
// grid, which starts at origin, and the clipping rectangle spans [c1, c2]. A cell that is
// already in view moves to the far edge of the view, else by a whole view.
int PageTarget(int a1, int a2, int origin, int c1, int c2, int cell, bool forward) {
  // a1 and a2 are relative to the grid, while c1 and c2 are screen coordinates, so the cell is
  // moved to the screen by adding origin.
  int start = origin + a1, end = origin + a2;
  // Cell sizes are 0 before any item is sized, so the cell size is raised to 1 to keep the
  // divisions below defined.
  cell = std::max(cell, 1);
  // Example with origin 0, clip [0, 99] and cell 20: a cell at [20, 39] is in view, so the target
  // is 99 / 20 = row 4; from row 4 at [80, 99] the end is not below 99, so the target is max(100,
  // 179) / 20 = row 8.
  if (forward)
    return start >= c1 && start <= c2 && end < c2 ? (c2 - origin) / cell
                                                 : std::max(a2 + 1, a1 + c2 - c1) / cell;
  // Example with the same view: a cell at [60, 79] goes to 0 / 20 = row 0; from row 0, start
  // equals c1, so the target is min(-1, -80) / 20 = -4, which SelectCell's clamping turns into
  // item 0.
  return start >= c1 && end <= c2 && start > c1 ? (c1 - origin) / cell
                                               : std::min(a1 - 1, a2 - (c2 - c1)) / cell;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GuiMenuItem

GuiMenuItem::~GuiMenuItem() {
  // A frame that has a parent is held by a menu's holder and is left to that holder; only an
  // unparented frame belongs to the item here.
  if (frame_ != nullptr && frame_->GetParent() == nullptr) delete frame_;
}

void GuiMenuItem::SetFrame(PlonFrame* frame) {
  // An old frame that still sits in a holder is not deleted here; MenuFrame::ApplyActions later
  // hands the new frame to the holder in its place.
  if (frame_ != nullptr && frame_->GetParent() == nullptr) delete frame_;
  frame_ = frame;
}

// ---------------------------------------------------------------------------------------------
// DummyMenuFrame

void DummyMenuFrame::ItemPing::GetCoords(int* x1, int* y1, int* x2, int* y2) const {
  // The constructor receives the grid as its frame, so the cast holds; the coordinates are the
  // cell's, relative to the grid.
  static_cast<DummyMenuFrame*>(frame_)->GetItemCoords(index_, x1, y1, x2, y2);
}

// grid_size is raised to at least 1 because GetRow, GetColumn, GetIndex and CeilDiv divide by it.
DummyMenuFrame::DummyMenuFrame(int grid_size, bool is_row_major, MenuView* view)
    : grid_size_(std::max(grid_size, 1)), is_row_major_(is_row_major), view_(view) {}

std::string DummyMenuFrame::GetType() const { return "DummyMenuFrame"; }

void DummyMenuFrame::InsertItem(PlonFrame* frame, int index) {
  ASSERT(index >= 0 && index <= GetNumItems());
  // item_ids_ keeps grid order separately from the child list. The selection index is not shifted,
  // so inserting before it makes the same index name the next item.
  item_ids_.insert(item_ids_.begin() + index, AddChild(frame));
}

PlonFrame* DummyMenuFrame::RemoveItem(int index) {
  ASSERT(index >= 0 && index < GetNumItems());
  PlonFrame* frame = RemoveChildNoDelete(item_ids_[index]);
  item_ids_.erase(item_ids_.begin() + index);
  // Re-clamps the selection to the shorter list: with 3 items and selection 2, removing one leaves
  // selection 1. With no items left, it becomes 0.
  SetSelection(selection_);
  return frame;
}

void DummyMenuFrame::SetItem(int item, PlonFrame* frame) {
  ASSERT(item >= 0 && item < GetNumItems());
  // ReplaceItem hands the old border back, and SetItem deletes it; the new border keeps the index
  // but gets a new ListId.
  delete ReplaceItem(item, frame);
}

PlonFrame* DummyMenuFrame::ReplaceItem(int item, PlonFrame* frame) {
  ASSERT(item >= 0 && item < GetNumItems());
  PlonFrame* old = RemoveChildNoDelete(item_ids_[item]);
  item_ids_[item] = AddChild(frame);
  return old;
}

void DummyMenuFrame::SetSelection(int selection) {
  // With no items, min gives -1 and max lifts it to 0, so selection_ is 0 for an empty grid.
  selection_ = std::max(0, std::min(selection, GetNumItems() - 1));
}

int DummyMenuFrame::GetColumn(int index) const {
  // Row-major with grid_size 3: index 7 is column 1, row 2. Column-major with 3 rows: index 7 is
  // column 2, row 1.
  return is_row_major_ ? index % grid_size_ : index / grid_size_;
}

int DummyMenuFrame::GetRow(int index) const {
  return is_row_major_ ? index / grid_size_ : index % grid_size_;
}

int DummyMenuFrame::GetIndex(int row, int column) const {
  // Inverts GetRow and GetColumn: row-major GetIndex(2, 1) = 2 * 3 + 1 = 7. Results outside the
  // item count are returned as they are.
  return is_row_major_ ? row * grid_size_ + column : column * grid_size_ + row;
}

int DummyMenuFrame::GetNumColumns() const {
  // The fixed side of the grid is grid_size; the other grows with the items, so the last line may
  // be partly empty.
  return is_row_major_ ? grid_size_ : CeilDiv(GetNumItems(), grid_size_);
}

int DummyMenuFrame::GetNumRows() const {
  return is_row_major_ ? CeilDiv(GetNumItems(), grid_size_) : grid_size_;
}

void DummyMenuFrame::GetItemCoords(int index, int* x1, int* y1, int* x2, int* y2) const {
  *x1 = GetColumn(index) * cell_width_;
  *y1 = GetRow(index) * cell_height_;
  *x2 = *x1 + cell_width_ - 1;
  *y2 = *y1 + cell_height_ - 1;
}

void DummyMenuFrame::RecomputeSize(int rec_width, int rec_height) {
  // The view's padding surrounds each border inside its cell and is refreshed on every resize.
  view_->OnResize(&left_padding_, &top_padding_, &right_padding_, &bottom_padding_);
  cell_width_ = cell_height_ = 0;
  // An empty grid stops here; otherwise a count of 0 rows or columns would be used as a divisor
  // below.
  if (item_ids_.empty()) {
    width_ = height_ = 0;
    return;
  }
  int cols = GetNumColumns(), rows = GetNumRows();
  for (ListId id : item_ids_) {
    PlonFrame* border = GetChild(id);
    // Each border is offered an equal share of the offer minus padding. For example, width 300
    // with 3 columns and 5 + 5 padding gives 90. The cell then grows to fit the widest border plus
    // padding, so the grid can end up larger than the offer.
    border->UpdateSize(rec_width / cols - left_padding_ - right_padding_,
                       rec_height / rows - top_padding_ - bottom_padding_);
    cell_width_ = std::max(cell_width_, left_padding_ + border->GetWidth() + right_padding_);
    cell_height_ = std::max(cell_height_, top_padding_ + border->GetHeight() + bottom_padding_);
  }
  width_ = cols * cell_width_;
  height_ = rows * cell_height_;
}

void DummyMenuFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                 int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // Uses the cell sizes from the last RecomputeSize, so sizing must come before positioning; every
  // item shares the grid's clipping rectangle.
  for (int i = 0; i < GetNumItems(); ++i)
    GetItem(i)->SetPosition(screen_x + GetColumn(i) * cell_width_ + left_padding_,
                            screen_y + GetRow(i) * cell_height_ + top_padding_, clip_x1, clip_y1,
                            clip_x2, clip_y2);
}

void DummyMenuFrame::Render() const {
  int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  if (!item_ids_.empty()) {
    // The selected cell is turned into screen coordinates; it stays (-1, -1, -1, -1) when there
    // are no items, as MenuView::Render expects.
    GetItemCoords(selection_, &x1, &y1, &x2, &y2);
    x1 += x_;
    x2 += x_;
    y1 += y_;
    y2 += y_;
  }
  visible_items_.clear();
  for (ListId id : item_ids_) {
    const PlonFrame* item = GetChild(id);
    // Only items that overlap the clipping rectangle, edges included, are handed to the view. The
    // list is mutable scratch, so this const method can refill it.
    if (item->GetX() <= clip_x2_ && item->GetX() + item->GetWidth() - 1 >= clip_x1_ &&
        item->GetY() <= clip_y2_ && item->GetY() + item->GetHeight() - 1 >= clip_y1_)
      visible_items_.push_back(item);
  }
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, x1, y1, x2, y2, IsInFocus(),
                visible_items_);
}

// ---------------------------------------------------------------------------------------------
// Border factory

PlonFrame* MenuFrame::BasicItemBorderFactory::MakeBorder(PlonFrame* holder) {
  PlonFrame* frame = holder;
  // The wrappers nest from the holder outward: the width rule, then the height rule, then fixed
  // padding, then scaling padding. The size limits therefore apply to the holder without the
  // padding; modes other than 0 to 2 add no wrapper.
  if (horz_mode_ == 0) frame = new ExactWidthFrame(frame, kSizeLimitRec, 0);
  if (horz_mode_ == 1) frame = new MinWidthFrame(frame, kSizeLimitRec, 0);
  if (horz_mode_ == 2) frame = new MaxWidthFrame(frame, kSizeLimitRec);
  if (vert_mode_ == 0) frame = new ExactHeightFrame(frame, kSizeLimitRec, 0);
  if (vert_mode_ == 1) frame = new MinHeightFrame(frame, kSizeLimitRec, 0);
  if (vert_mode_ == 2) frame = new MaxHeightFrame(frame, kSizeLimitRec);
  if (padding_ > 0) frame = new PaddedFrame(frame, padding_, padding_, padding_, padding_);
  if (scaling_padding_ > 0)
    frame = new ScalingPaddedFrame(frame, scaling_padding_, scaling_padding_, scaling_padding_,
                                   scaling_padding_);
  // Returns the outermost wrapper, or the holder itself when no mode or padding applies.
  return frame;
}

// ---------------------------------------------------------------------------------------------
// MenuFrame

MenuFrame::MenuFrame(int grid_size, bool is_row_major, MenuView* view,
                     ItemBorderFactory* factory, int mouse_mode)
    : border_factory_(factory), mouse_mode_(mouse_mode) {
  // The grid is the menu's only child; GetGrid casts child_ back to it.
  SetChild(new DummyMenuFrame(grid_size, is_row_major, view));
}

MenuFrame::~MenuFrame() {
  // Gives a confirmed item its OnConfirmationChange(false) call while the menu and its items are
  // still whole.
  SetIsConfirmed(false);
  // The items take their frames back before the borders go.
  for (Entry& entry : items_) entry.holder->RemoveChildNoDelete();
  while (GetGrid()->GetNumItems() > 0) delete GetGrid()->RemoveItem(0);
  // The items are deleted after their borders. Their frames now have no parent, so each item's
  // destructor deletes its own frame.
  for (Entry& entry : items_) delete entry.item;
  delete border_factory_;
}

std::string MenuFrame::GetType() const { return "MenuFrame"; }

PlonFrame* MenuFrame::MakeBorder(GuiMenuItem* item, EditableSingleParentFrame** holder) {
  *holder = new EditableSingleParentFrame;
  (*holder)->SetChild(item->GetFrame());
  // A new holder is made on each call and written back through holder; the item's current frame
  // becomes the holder's child.
  return border_factory_->MakeBorder(*holder);
}

void MenuFrame::InsertItem(int index, GuiMenuItem* item) {
  EditableSingleParentFrame* holder;
  PlonFrame* border = MakeBorder(item, &holder);
  // The grid and items_ are kept at matching indices, and no item is told about the selection
  // here.
  GetGrid()->InsertItem(border, index);
  items_.insert(items_.begin() + index, {item, holder});
}

void MenuFrame::RemoveItem(int index) {
  // The confirmed item may not be removed while it has control.
  ASSERT(!is_confirmed_ || GetSelection() != index);
  // The frame is released before the border, and the holder inside it, are deleted, so the frame
  // survives until the item itself is deleted.
  items_[index].holder->RemoveChildNoDelete();
  delete GetGrid()->RemoveItem(index);
  delete items_[index].item;
  items_.erase(items_.begin() + index);
}

void MenuFrame::SetBorderFactory(ItemBorderFactory* factory) {
  delete border_factory_;
  border_factory_ = factory;
  for (int i = 0; i < GetNumItems(); ++i) {
    items_[i].holder->RemoveChildNoDelete();
    // Each holder gives up its item's frame before SetItem deletes the old border. MakeBorder then
    // writes the new holder into the entry.
    GetGrid()->SetItem(i, MakeBorder(items_[i].item, &items_[i].holder));
  }
}

void MenuFrame::Collect(int item, int action, std::vector<PendingAction>* actions) const {
  // Select, SelectAndPing and Confirm are valid only while nothing is confirmed. Unconfirm is
  // valid only from the confirmed, selected item. Any other nonzero value fails the assert.
  if (action == kMenuActionNone) return;
  if (action == kMenuActionSelect || action == kMenuActionSelectAndPing ||
      action == kMenuActionConfirm) {
    ASSERT(!is_confirmed_);
  } else if (action == kMenuActionUnconfirm) {
    ASSERT(is_confirmed_ && GetSelection() == item);
  } else {
    ASSERT(false);
  }
  actions->push_back({item, action});
}

void MenuFrame::ApplyActions(const std::vector<PendingAction>& actions) {
  // Frames that items passed to SetFrame during the calls are installed in their holders first, so
  // each holder shows its item's current frame.
  for (Entry& entry : items_)
    if (entry.holder->GetChild() != entry.item->GetFrame())
      entry.holder->SetChild(entry.item->GetFrame());
  // Actions run in item order, and each may call the items again and apply a new batch. Collect
  // checked them against the state before this batch, so after a Confirm, a later Select in the
  // same batch reaches SetSelection's assert.
  for (const PendingAction& a : actions) {
    switch (a.action) {
      case kMenuActionSelect:
        SetSelection(a.item);
        break;
      case kMenuActionSelectAndPing:
        SelectAndPing(a.item, false);
        break;
      case kMenuActionConfirm:
        SetSelection(a.item);
        SetIsConfirmed(true);
        break;
      case kMenuActionUnconfirm:
        SetIsConfirmed(false);
        break;
      default:
        ASSERT(false);
    }
  }
}

void MenuFrame::SetSelection(int index) {
  // Every item is told whether it is selected, even when the index did not change.
  ASSERT(!IsConfirmed());
  GetGrid()->SetSelection(index);
  std::vector<PendingAction> actions;
  for (int i = 0; i < GetNumItems(); ++i) {
    int action = kMenuActionNone;
    items_[i].item->OnSelectionChange(i == GetSelection(), &action);
    Collect(i, action, &actions);
  }
  ApplyActions(actions);
}

void MenuFrame::SelectAndPing(int index, bool center) {
  SetSelection(index);
  PingSelection(center);
}

void MenuFrame::PingSelection(bool center) {
  // Nothing to show without items; the ping asks the frame host to bring the selected cell into
  // view, centred when center is set.
  if (GetNumItems() > 0) NewPing(new DummyMenuFrame::ItemPing(GetGrid(), GetSelection(), center));
}

void MenuFrame::SetIsConfirmed(bool is_confirmed) {
  if (is_confirmed == is_confirmed_) return;
  if (is_confirmed) {
    ASSERT(GetNumItems() > 0);
    // Confirming first moves focus to the menu's focus frame and then asserts that the window
    // really gave it focus.
    GetFocusFrame()->DemandFocus();
    ASSERT(GetWindow()->GetFocusFrame() == GetFocusFrame());
    PingSelection(false);
  } else {
    // The mouse baseline is forgotten, so the next key event records the current position, and
    // mouse mode 1 selects nothing until the mouse moves again.
    last_mouse_x_ = last_mouse_y_ = -1;
  }
  // is_confirmed_ is set only after the focus and ping steps, and before the items are told about
  // the change.
  is_confirmed_ = is_confirmed;
  std::vector<PendingAction> actions;
  for (int i = 0; i < GetNumItems(); ++i) {
    int action = kMenuActionNone;
    items_[i].item->OnConfirmationChange(i == GetSelection(), is_confirmed_, &action);
    Collect(i, action, &actions);
  }
  ApplyActions(actions);
}

void MenuFrame::Think(int dt) {
  SingleParentFrame::Think(dt);
  // The prefix is cleared on the first Think after the timer runs out. For example, with dt 16 the
  // timer goes from 300 to -4 after 19 frames, and the 20th frame clears it.
  if (typed_prefix_timer_ <= 0)
    typed_prefix_.clear();
  else
    typed_prefix_timer_ -= dt;
  std::vector<PendingAction> actions;
  for (int i = 0; i < GetNumItems(); ++i) {
    int action = kMenuActionNone;
    items_[i].item->Think(i == GetSelection(), is_confirmed_, dt, &action);
    Collect(i, action, &actions);
  }
  ApplyActions(actions);
}

// ---------------------------------------------------------------------------------------------
// Moves

bool MenuFrame::SelectCell(int row, int column, bool toward_start, bool ping) {
  int old = GetSelection();
  // GetIndex is not range-checked; the grid's clamping turns a negative index into the first item
  // and one past the end into the last.
  SetSelection(GetGrid()->GetIndex(row, column));
  if (ping) PingSelection(false);
  // The result compares the old index with the first or last item, not the new one. At item 0, Up
  // returns false and the key goes on to later handlers. In a row-major grid 3 wide, Right from
  // item 2 selects GetIndex(0, 3) = 3, the next row.
  return toward_start ? old != 0 : old != GetNumItems() - 1;
}

bool MenuFrame::SelectStep(int row_delta, int column_delta, bool toward_start, bool ping) {
  DummyMenuFrame* grid = GetGrid();
  int s = GetSelection();
  // Steps by whole rows or columns from the current cell; the row and column are not wrapped
  // before GetIndex.
  return SelectCell(grid->GetRow(s) + row_delta, grid->GetColumn(s) + column_delta,
                    toward_start, ping);
}

bool MenuFrame::SelectUp(bool ping) { return SelectStep(-1, 0, true, ping); }
bool MenuFrame::SelectDown(bool ping) { return SelectStep(1, 0, false, ping); }
bool MenuFrame::SelectLeft(bool ping) { return SelectStep(0, -1, true, ping); }
bool MenuFrame::SelectRight(bool ping) { return SelectStep(0, 1, false, ping); }

bool MenuFrame::PageMove(bool vertical, bool forward, bool ping) {
  DummyMenuFrame* grid = GetGrid();
  int s = GetSelection();
  int x1, y1, x2, y2;
  // The coordinates are relative to the grid; PageTarget adds y_ or x_ to compare them with the
  // clipping rectangle.
  grid->GetItemCoords(s, &x1, &y1, &x2, &y2);
  if (vertical)
    return SelectCell(PageTarget(y1, y2, y_, clip_y1_, clip_y2_, grid->GetCellHeight(), forward),
                      grid->GetColumn(s), !forward, ping);
  return SelectCell(grid->GetRow(s),
                    PageTarget(x1, x2, x_, clip_x1_, clip_x2_, grid->GetCellWidth(), forward),
                    !forward, ping);
}

bool MenuFrame::PageUp(bool ping) { return PageMove(true, false, ping); }
bool MenuFrame::PageDown(bool ping) { return PageMove(true, true, ping); }
bool MenuFrame::PageLeft(bool ping) { return PageMove(false, false, ping); }
bool MenuFrame::PageRight(bool ping) { return PageMove(false, true, ping); }

// ---------------------------------------------------------------------------------------------
// Keys and mouse

int MenuFrame::ItemUnderMouse(int mouse_x, int mouse_y) const {
  DummyMenuFrame* grid = GetGrid();
  // A point outside the visible area gives -1, and so do zero cell sizes before the grid is sized
  // or when it is empty.
  if (!IsPointVisible(mouse_x, mouse_y) || grid->GetCellWidth() <= 0 ||
      grid->GetCellHeight() <= 0)
    return -1;
  int index = grid->GetIndex((mouse_y - y_) / grid->GetCellHeight(),
                             (mouse_x - x_) / grid->GetCellWidth());
  // Cells past the last item in a partial line name no item. For example, with 7 items row-major 3
  // wide, row 2, column 2 gives index 8, so the result is -1.
  return index < GetNumItems() ? index : -1;
}

bool MenuFrame::HandleTyping(const KeyEvent& event) {
  const Input* input = GetFrameInput(this);
  char c = input != nullptr ? input->GetAsciiValue(event.GetKey()) : 0;
  // Only printable ASCII extends the prefix; a missing input gives 0, which is rejected.
  if (c < 32 || c > 126) return false;
  typed_prefix_ += c;
  for (int i = 0; i < GetNumItems(); ++i) {
    // The first item whose text starts with the prefix wins, and the compare is case-sensitive.
    // With items "Apple" and "Avocado", typing "A" selects Apple and "Av" selects Avocado.
    if (items_[i].item->GetText().compare(0, typed_prefix_.size(), typed_prefix_) == 0) {
      SelectAndPing(i, false);
      typed_prefix_timer_ = kTypedPrefixTime;
      return true;
    }
  }
  // A longer prefix that matches nothing still takes the key and keeps the prefix until the timer
  // runs out. A single unmatched character is dropped so the key stays unhandled.
  if (typed_prefix_.size() > 1) {
    typed_prefix_timer_ = kTypedPrefixTime;
    return true;
  }
  typed_prefix_.clear();
  return false;
}

bool MenuFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  // The grid and then every item see the event, whether or not an earlier one handled it.
  bool handled = child_->OnKeyEvent(event, gained_focus);
  std::vector<PendingAction> actions;
  for (int i = 0; i < GetNumItems(); ++i) {
    int action = kMenuActionNone;
    if (items_[i].item->OnKeyEvent(i == GetSelection(), is_confirmed_, event, &action))
      handled = true;
    Collect(i, action, &actions);
  }
  ApplyActions(actions);
  // While an item has control, the menu consumes every key so that moves and typing cannot change
  // the selection.
  if (is_confirmed_ || handled) return true;

  int mouse_x, mouse_y;
  GetFrameMouse(this, &mouse_x, &mouse_y);
  if (last_mouse_x_ == -1 && last_mouse_y_ == -1) {
    last_mouse_x_ = mouse_x;
    last_mouse_y_ = mouse_y;
  }
  int under = ItemUnderMouse(mouse_x, mouse_y);
  // In mouse mode 1, hovering selects only after the mouse has moved from the recorded position.
  // This keeps a still mouse from taking back a selection made by keys.
  if (mouse_mode_ == 1 && under != -1 &&
      (mouse_x != last_mouse_x_ || mouse_y != last_mouse_y_)) {
    last_mouse_x_ = mouse_x;
    last_mouse_y_ = mouse_y;
    SelectAndPing(under, false);
  }

  if (!IsAnyPressType(event.type)) return false;
  bool is_row_major = GetGrid()->IsRowMajor();
  if (event.HasKey(kGuiKeyUp) && SelectUp(true)) return true;
  if (event.HasKey(kGuiKeyDown) && SelectDown(true)) return true;
  if (event.HasKey(kGuiKeyLeft) && SelectLeft(true)) return true;
  if (event.HasKey(kGuiKeyRight) && SelectRight(true)) return true;
  // Both page keys page along the grid's growing axis: vertically when row-major, horizontally
  // when column-major.
  if ((event.HasKey(kGuiKeyPageUp) || event.HasKey(kGuiKeyPageLeft)) &&
      (is_row_major ? PageUp(true) : PageLeft(true)))
    return true;
  if ((event.HasKey(kGuiKeyPageDown) || event.HasKey(kGuiKeyPageRight)) &&
      (is_row_major ? PageDown(true) : PageRight(true)))
    return true;
  if (event.HasKey(kGuiKeyConfirm) && GetNumItems() > 0) {
    SetIsConfirmed(true);
    return true;
  }
  // The click check also requires IsPressType. Mode 0 ignores clicks.
  if (event.HasKey(kGuiKeyPrimaryClick) && IsPressType(event.type) && under != -1 &&
      mouse_mode_ != 0) {
    // A first click, or a click that brought focus, only selects; clicking the already selected
    // item again confirms it.
    if (under != GetSelection() || gained_focus)
      SelectAndPing(under, false);
    else
      SetIsConfirmed(true);
    return true;
  }
  // Typing comes last, so arrow, page and confirm keys take precedence over selection by text.
  return HandleTyping(event);
}
