// Plon/widgets/MenuFrame: a grid of items with one selected item. The keyboard, the mouse and
// typing the start of an item's text move the selection; confirming the selected item hands control
// to it until it gives control back. Items own the frame that shows them; the menu wraps each in a
// holder inside a border made by a border factory and lays the borders out in a grid that a
// MenuView draws.
#pragma once

#include <string>
#include <vector>

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/widgets/FrameStyle.h"

struct KeyEvent;

// What an item asks of its menu after one of its calls.
enum MenuAction {
  kMenuActionNone = 0,
  kMenuActionSelect = 1,
  kMenuActionSelectAndPing = 2,
  kMenuActionConfirm = 3,   // select and confirm
  kMenuActionUnconfirm = 4  // give control back
};

// The base of the item kinds. Each call may write an action.
class GuiMenuItem {
 public:
  GuiMenuItem(PlonFrame* frame, const std::string& text) : frame_(frame), text_(text) {}
  // Deletes the frame unless a menu holds it.
  virtual ~GuiMenuItem();
  GuiMenuItem(const GuiMenuItem&) = delete;
  GuiMenuItem& operator=(const GuiMenuItem&) = delete;

  virtual void Think(bool is_selected, bool is_confirmed, int dt, int* action) {}
  // Returns whether the event was handled.
  virtual bool OnKeyEvent(bool is_selected, bool is_confirmed, const KeyEvent& event,
                          int* action) {
    return false;
  }
  virtual void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) {}
  virtual void OnSelectionChange(bool is_selected, int* action) {}

  PlonFrame* GetFrame() const { return frame_; }
  // The text that typing matches.
  const std::string& GetText() const { return text_; }

 protected:
  // A new frame to show; the menu's holder takes it after the current call, deleting the old.
  void SetFrame(PlonFrame* frame);

 private:
  PlonFrame* frame_;
  std::string text_;
};

// The grid: item borders laid out in cells of one size.
class DummyMenuFrame : public MultiParentFrame {
 public:
  // Asks to show an item's cell.
  class ItemPing : public Ping {
   public:
    ItemPing(DummyMenuFrame* frame, int index, bool center)
        : Ping(frame, center), index_(index) {}
    void GetCoords(int* x1, int* y1, int* x2, int* y2) const override;

   private:
    int index_;
  };

  DummyMenuFrame(int grid_size, bool is_row_major, MenuView* view);

  void InsertItem(PlonFrame* frame, int index);
  // Deletes the old border.
  void SetItem(int index, PlonFrame* frame);
  // Hands the old border back.
  PlonFrame* ReplaceItem(int index, PlonFrame* frame);
  PlonFrame* RemoveItem(int index);
  PlonFrame* GetItem(int index) const { return GetChild(item_ids_[index]); }
  int GetNumItems() const { return static_cast<int>(item_ids_.size()); }
  // Clamped to the items.
  void SetSelection(int selection);
  int GetSelection() const { return selection_; }
  // The item's cell relative to the grid, padding included.
  void GetItemCoords(int index, int* x1, int* y1, int* x2, int* y2) const;
  int GetColumn(int index) const;
  int GetRow(int index) const;
  // The index of a cell by the layout rule (not clamped).
  int GetIndex(int row, int column) const;
  bool IsRowMajor() const { return is_row_major_; }
  int GetNumColumns() const;
  int GetNumRows() const;
  int GetCellWidth() const { return cell_width_; }
  int GetCellHeight() const { return cell_height_; }

  std::string GetType() const override;
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  std::vector<ListId> item_ids_;
  int grid_size_;
  int selection_ = 0;
  bool is_row_major_;
  int left_padding_ = 0, top_padding_ = 0, right_padding_ = 0, bottom_padding_ = 0;
  int cell_width_ = 0, cell_height_ = 0;
  MenuView* view_;  // not owned
  mutable std::vector<const PlonFrame*> visible_items_;  // scratch for drawing
};

class MenuFrame : public SingleParentFrame {
 public:
  // Makes the border around an item's holder.
  class ItemBorderFactory {
   public:
    virtual ~ItemBorderFactory() = default;
    virtual PlonFrame* MakeBorder(PlonFrame* holder) = 0;
  };
  // Size rules per axis (0 exactly the offer, 1 at least it, 2 at most it, other values none),
  // then fixed padding in pixels and scaling padding as a fraction of the window.
  class BasicItemBorderFactory : public ItemBorderFactory {
   public:
    BasicItemBorderFactory(int padding, float scaling_padding, int horz_mode, int vert_mode)
        : padding_(padding),
          scaling_padding_(scaling_padding),
          horz_mode_(horz_mode),
          vert_mode_(vert_mode) {}
    PlonFrame* MakeBorder(PlonFrame* holder) override;

   private:
    int padding_;
    float scaling_padding_;
    int horz_mode_, vert_mode_;
  };

  // grid_size columns (row-major) or rows; the menu owns the factory. Mouse modes: 0 ignores
  // the mouse, 1 selects the item under a moving mouse and takes clicks, others take clicks.
  MenuFrame(int grid_size, bool is_row_major, MenuView* view, ItemBorderFactory* factory,
            int mouse_mode);
  ~MenuFrame() override;

  // The menu owns the item.
  void InsertItem(int index, GuiMenuItem* item);
  void AddItem(GuiMenuItem* item) { InsertItem(GetNumItems(), item); }
  // Deletes the item and its border.
  void RemoveItem(int index);
  void SetBorderFactory(ItemBorderFactory* factory);
  GuiMenuItem* GetItem(int index) const { return items_[index].item; }
  int GetNumItems() const { return static_cast<int>(items_.size()); }
  int GetSelection() const { return GetGrid()->GetSelection(); }
  void SetSelection(int index);
  void SelectAndPing(int index, bool center);
  void PingSelection(bool center);
  bool IsConfirmed() const { return is_confirmed_; }
  void SetIsConfirmed(bool is_confirmed);
  // Each returns whether it counts as a move.
  bool SelectUp(bool ping);
  bool SelectDown(bool ping);
  bool SelectLeft(bool ping);
  bool SelectRight(bool ping);
  bool PageUp(bool ping);
  bool PageDown(bool ping);
  bool PageLeft(bool ping);
  bool PageRight(bool ping);
  const std::string& GetTypedPrefix() const { return typed_prefix_; }
  DummyMenuFrame* GetGrid() const { return static_cast<DummyMenuFrame*>(child_); }

  std::string GetType() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void Think(int dt) override;

 private:
  struct Entry {
    GuiMenuItem* item;
    EditableSingleParentFrame* holder;
  };
  struct PendingAction {
    int item, action;
  };
  // Checks an item's action and collects it for ApplyActions.
  void Collect(int item, int action, std::vector<PendingAction>* actions) const;
  // Gives holders their items' new frames, then carries the actions out in order.
  void ApplyActions(const std::vector<PendingAction>& actions);
  PlonFrame* MakeBorder(GuiMenuItem* item, EditableSingleParentFrame** holder);
  bool PageMove(bool vertical, bool forward, bool ping);
  bool SelectStep(int row_delta, int column_delta, bool toward_start, bool ping);
  // Selects the cell at (row, column) when the index exists, clamped otherwise.
  bool SelectCell(int row, int column, bool toward_start, bool ping);
  int ItemUnderMouse(int mouse_x, int mouse_y) const;
  bool HandleTyping(const KeyEvent& event);

  ItemBorderFactory* border_factory_;
  std::vector<Entry> items_;
  int mouse_mode_;
  bool is_confirmed_ = false;
  int last_mouse_x_ = -1, last_mouse_y_ = -1;
  std::string typed_prefix_;
  int typed_prefix_timer_ = 0;
};
