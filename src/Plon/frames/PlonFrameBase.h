// Plon/frames/PlonFrameBase: the frame tree. A frame is a rectangle of whole window pixels that
// sizes itself (bottom-up, cached), is placed (top-down, every pass), draws, thinks, takes key
// events through its focus frame and can ask its ancestors to scroll part of it into view (a ping).
// Positions are absolute window coordinates, y growing downwards; rectangles are inclusive.
#pragma once

#include <string>
#include <vector>

#include "Plon/foundation/List.h"

class FocusFrame;
struct KeyEvent;
class PlonWindow;

class PlonFrame {
 public:
  // A request that the rectangle (x1, y1)-(x2, y2), relative to the frame's top-left corner,
  // be scrolled into view by the frame's ancestors; centred when center is set.
  class Ping {
   public:
    Ping(PlonFrame* frame, bool center) : frame_(frame), center_(center) {}
    virtual ~Ping() = default;
    virtual void GetCoords(int* x1, int* y1, int* x2, int* y2) const = 0;
    PlonFrame* GetFrame() const { return frame_; }
    bool IsCentered() const { return center_; }

   protected:
    PlonFrame* frame_;
    bool center_;
  };
  // A rectangle in pixels.
  class AbsolutePing : public Ping {
   public:
    AbsolutePing(PlonFrame* frame, int x1, int y1, int x2, int y2, bool center)
        : Ping(frame, center), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    void GetCoords(int* x1, int* y1, int* x2, int* y2) const override {
      *x1 = x1_;
      *y1 = y1_;
      *x2 = x2_;
      *y2 = y2_;
    }

   private:
    int x1_, y1_, x2_, y2_;
  };
  // A rectangle as fractions of the frame's size at the moment the ping is resolved.
  class RelativePing : public Ping {
   public:
    RelativePing(PlonFrame* frame, float x1, float y1, float x2, float y2, bool center)
        : Ping(frame, center), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    void GetCoords(int* x1, int* y1, int* x2, int* y2) const override;

   private:
    float x1_, y1_, x2_, y2_;
  };

  PlonFrame();
  // The frame must be detached first; pings of it still queued are discarded.
  virtual ~PlonFrame();
  PlonFrame(const PlonFrame&) = delete;
  PlonFrame& operator=(const PlonFrame&) = delete;

  // The class's own name, for the debug dump.
  virtual std::string GetType() const;
  virtual void Render() const;
  // Returns whether the event was handled; gained_focus is set when the event moved focus here.
  virtual bool OnKeyEvent(const KeyEvent& event, bool gained_focus);
  virtual void Think(int dt);
  virtual void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                           int clip_y2);
  // True when this event should move the focus to this frame's focus frame.
  virtual bool IsFocusMagnet(const KeyEvent& event) const;
  // The point lies in the frame's rectangle intersected with its clipping rectangle.
  virtual bool IsPointVisible(int screen_x, int screen_y) const;
  virtual bool IsPointVisibleInFocusFrame(int screen_x, int screen_y) const;
  // A child asks for (x1, y1)-(x2, y2), already in this frame's coordinates, to be shown.
  virtual void OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2, bool center);
  // Called whenever IsInFocus may have changed.
  virtual void OnFocusChange();
  virtual void OnWindowResize(int width, int height);
  // One line per frame, drawn as a tree with "+", "|" and " " prefixes.
  virtual std::string GetContextString(bool include_children, bool include_parents,
                                       const std::string& prefix) const;

  // Tree bookkeeping, called by the containers on their children and by the window.
  virtual void SetWindow(PlonWindow* window);
  // After the frame with its subtree took a place in a window's tree.
  virtual void OnWindowAttach();
  // Before a frame in a window's tree changes its place in the tree.
  virtual void OnWindowDetach();
  virtual void SetFocusFrame(FocusFrame* focus_frame);
  virtual void RecursiveOnFocusChange();

  // The only entry to size computation: recomputes when the offer changed or the size is dirty.
  void UpdateSize(int rec_width, int rec_height) {
    if (rec_width == old_rec_width_ && rec_height == old_rec_height_) return;
    RecomputeSize(rec_width > 1 ? rec_width : 1, rec_height > 1 ? rec_height : 1);
    old_rec_width_ = rec_width;
    old_rec_height_ = rec_height;
  }
  // Marks this frame and its ancestors up to the first already dirty one for recomputation.
  void DirtySize();
  bool IsSizeDirty() const { return old_rec_width_ == -1; }

  bool IsInFocus() const;
  // In focus, and filling a focus frame that holds no focus frames of its own layer.
  bool IsPrimaryFocus() const;
  // Takes ownership of the ping and hands it to the window's ping queue.
  void NewPing(Ping* ping);

  PlonFrame* GetParent() const { return parent_; }
  PlonWindow* GetWindow() const { return window_; }
  FocusFrame* GetFocusFrame() const { return focus_frame_; }
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetClipX1() const { return clip_x1_; }
  int GetClipY1() const { return clip_y1_; }
  int GetClipX2() const { return clip_x2_; }
  int GetClipY2() const { return clip_y2_; }
  bool IsVisible() const { return is_visible_; }
  void Show() { is_visible_ = true; }
  void Hide() { is_visible_ = false; }
  // True for a FocusFrame: it is its own focus frame.
  bool IsFocusFrame() const;
  // The size of the window whose tree holds the frame, 0 by 0 outside a window. Sizes given as
  // fractions of the window are turned into pixels with these at each size computation.
  int GetWindowWidth() const;
  int GetWindowHeight() const;

 protected:
  // Sets width_ and height_ from the offer (at least 1 by 1); containers size children here.
  virtual void RecomputeSize(int rec_width, int rec_height);
  // The "%s: (%d, %d) - (%d, %d)\n" line of this frame, after the parents' lines if asked.
  std::string GetOwnContextString(bool include_parents, const std::string& prefix) const;
  // Attaches to a parent (or detaches with null), keeping window, focus frame and focus right.
  void SetParent(PlonFrame* parent);

  PlonFrame* parent_ = nullptr;
  PlonWindow* window_ = nullptr;
  int old_rec_width_ = -1;
  int old_rec_height_ = -1;
  int width_ = 0;
  int height_ = 0;
  int x_ = 0;
  int y_ = 0;
  int clip_x1_ = -1000000000;
  int clip_y1_ = -1000000000;
  int clip_x2_ = 1000000000;
  int clip_y2_ = 1000000000;
  FocusFrame* focus_frame_ = nullptr;
  bool is_visible_ = true;

  friend class SingleParentFrame;
  friend class MultiParentFrame;
};

// A container of at most one child, which it owns.
class SingleParentFrame : public PlonFrame {
 public:
  SingleParentFrame() = default;
  ~SingleParentFrame() override;
  PlonFrame* GetChild() const { return child_; }

  std::string GetType() const override;
  void Render() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void Think(int dt) override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;
  bool IsFocusMagnet(const KeyEvent& event) const override;
  void OnWindowResize(int width, int height) override;
  std::string GetContextString(bool include_children, bool include_parents,
                               const std::string& prefix) const override;
  void SetWindow(PlonWindow* window) override;
  void OnWindowAttach() override;
  void OnWindowDetach() override;
  void SetFocusFrame(FocusFrame* focus_frame) override;
  void RecursiveOnFocusChange() override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;
  // Deletes the current child (if any) and adopts the new one (which may be null).
  void SetChild(PlonFrame* child);
  // Detaches the child and hands it back to the caller.
  PlonFrame* RemoveChildNoDelete();

  PlonFrame* child_ = nullptr;
};

// A single-child container whose child anyone may change.
class EditableSingleParentFrame : public SingleParentFrame {
 public:
  using SingleParentFrame::RemoveChildNoDelete;
  using SingleParentFrame::SetChild;
};

// A container of any number of children, addressed by stable ids and visited in adding order.
class MultiParentFrame : public PlonFrame {
 public:
  MultiParentFrame() = default;
  ~MultiParentFrame() override;

  ListId AddChild(PlonFrame* frame);
  void RemoveChild(ListId id);
  PlonFrame* RemoveChildNoDelete(ListId id);
  void ClearChildren();
  PlonFrame* GetChild(ListId id) const { return children_[id]; }
  int GetNumChildren() const { return children_.size(); }
  const List<PlonFrame*>& GetChildren() const { return children_; }

  std::string GetType() const override;
  void Render() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void Think(int dt) override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;
  bool IsFocusMagnet(const KeyEvent& event) const override;
  void OnWindowResize(int width, int height) override;
  std::string GetContextString(bool include_children, bool include_parents,
                               const std::string& prefix) const override;
  void SetWindow(PlonWindow* window) override;
  void OnWindowAttach() override;
  void OnWindowDetach() override;
  void SetFocusFrame(FocusFrame* focus_frame) override;
  void RecursiveOnFocusChange() override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;
  // Draws the child when it is visible and overlaps this frame's clipping rectangle.
  void RenderChildClipped(const PlonFrame* child) const;

  List<PlonFrame*> children_;
};

// The unit of keyboard focus. Focus frames of one window layer form a ring; only those that
// hold no focus frames of their own layer (CanBePrimaryFocus) receive focus directly, an
// enclosing one is in focus together with a focused frame inside it. Frames below report
// IsInFocus from their nearest focus frame.
class FocusFrame : public SingleParentFrame {
 public:
  explicit FocusFrame(PlonFrame* child);
  // The child leaves while this is still a whole focus frame: on leaving, it asks its focus
  // frame whether it was in focus.
  ~FocusFrame() override { SetChild(nullptr); }

  // Asks the window for focus without scrolling to it.
  void DemandFocus();
  bool CanBePrimaryFocus() const { return num_focus_children_ == 0; }
  bool IsFocusInFocus() const { return is_in_focus_; }
  // Used only by the window.
  void SetIsInFocus(bool is_in_focus);
  int GetLayer() const { return layer_; }
  int GetNumFocusChildren() const { return num_focus_children_; }
  // The focus frame enclosing this one, or null.
  FocusFrame* GetEnclosingFocusFrame() const {
    return parent_ != nullptr ? parent_->GetFocusFrame() : nullptr;
  }

  std::string GetType() const override;
  void OnWindowAttach() override;
  void OnWindowDetach() override;
  // A focus frame stays its own focus frame, and focus changes above it do not reach inside.
  void SetFocusFrame(FocusFrame* focus_frame) override {}
  void RecursiveOnFocusChange() override {}

 private:
  friend class PlonWindow;
  // Ring surgery for the window.
  void Unlink();
  void LinkBefore(FocusFrame* base);

  FocusFrame* next_ = nullptr;  // the ring of the layer, circular, doubly linked
  FocusFrame* prev_ = nullptr;
  bool is_in_focus_ = false;
  int layer_ = 0;
  int num_focus_children_ = 0;  // attached focus frames of this layer directly inside
};

// The layered container: each child sits at a point of the tableau (fractions of its size)
// by a point of its own (its justification) and children are drawn by increasing depth.
class TableauFrame : public MultiParentFrame {
 public:
  struct ChildPosition {
    float horz_justify = 0;
    float vert_justify = 0;
    float rel_x = 0;
    float rel_y = 0;
    int depth = 0;
    int order = 0;  // index in ordered_children_
  };

  ListId AddChild(PlonFrame* frame, float rel_x, float rel_y, float horz_justify,
                  float vert_justify, int depth);
  void RemoveChild(ListId id);
  PlonFrame* RemoveChildNoDelete(ListId id);
  void ClearChildren();
  void SetChildPosition(ListId id, float rel_x, float rel_y);
  void SetChildJustify(ListId id, float horz_justify, float vert_justify);
  // Among equal depths the most recently moved child is drawn last.
  void SetChildDepth(ListId id, int depth);
  float GetChildRelX(ListId id) const { return child_pos_[id].rel_x; }
  float GetChildRelY(ListId id) const { return child_pos_[id].rel_y; }
  float GetChildHorzJustify(ListId id) const { return child_pos_[id].horz_justify; }
  float GetChildVertJustify(ListId id) const { return child_pos_[id].vert_justify; }
  int GetChildDepth(ListId id) const { return child_pos_[id].depth; }
  int GetChildOrder(ListId id) const { return child_pos_[id].order; }

  std::string GetType() const override;
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  // Marks the child's drawing slot empty and its record erased.
  void ForgetChild(ListId id);
  // Sorts the drawing order by depth (stable; empty slots last) and renumbers the records.
  void SortOrder() const;

  mutable List<ChildPosition> child_pos_;
  mutable std::vector<ListId> ordered_children_;
  mutable bool order_dirty_ = false;
};

// A frame that may be destroyed directly while it sits in a tableau: its destructor takes it
// out of the tableau (without deleting it) first.
template <class Base>
class Destroyable : public Base {
 public:
  using Base::Base;
  ~Destroyable() override {
    if (tableau_ != nullptr && this->GetParent() == tableau_) tableau_->RemoveChildNoDelete(id_);
  }
  // Records where the frame was added, for the destructor.
  void SetTableauId(TableauFrame* tableau, ListId id) {
    tableau_ = tableau;
    id_ = id;
  }
  ListId GetTableauId() const { return id_; }

 private:
  TableauFrame* tableau_ = nullptr;
  ListId id_ = 0;
};

inline bool PlonFrame::IsFocusFrame() const {
  return focus_frame_ != nullptr && static_cast<const PlonFrame*>(focus_frame_) == this;
}

// The process-wide ping queue shared by every window.
namespace ping_queue {
// Resolves the ping at once when its frame's window is resolving pings; else queues it.
void Add(PlonFrame::Ping* ping);
// Deletes every queued ping of the frame.
void RemoveFor(const PlonFrame* frame);
// One pass in queue order: pings of this window are resolved, pings of frames in no window
// dropped, others kept. New pings of this window made meanwhile are resolved at once.
void ResolveFor(const PlonWindow* window);
int Size();
}  // namespace ping_queue
