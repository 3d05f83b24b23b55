// Plon/frames/PlonFrameBase: the frame base, the two container bases, focus frames and the tableau.
// Layout is two walks over the tree per window frame: sizes bottom-up, cached while the offer
// and the content stay the same, then positions top-down over the whole tree.
#include "Plon/frames/PlonFrameBase.h"

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/frames/FrameHost.h"
#include "Plon/frames/PlonWindow.h"

// ---------------------------------------------------------------------------------------------
// Pings

void PlonFrame::RelativePing::GetCoords(int* x1, int* y1, int* x2, int* y2) const {
  *x1 = static_cast<int>(frame_->GetWidth() * x1_);
  *y1 = static_cast<int>(frame_->GetHeight() * y1_);
  *x2 = static_cast<int>((frame_->GetWidth() - 1) * x2_);
  *y2 = static_cast<int>((frame_->GetHeight() - 1) * y2_);
}

// The default forwards the rectangle unchanged as a new ping of this frame and ignores which child
// asked. The climb ends at a frame with no parent, where Resolve only deletes the ping.
void PlonFrame::OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2, bool center) {
  // Resolved at once during the window's ping pass, so the request climbs to the root.
  NewPing(new AbsolutePing(this, x1, y1, x2, y2, center));
}

// ---------------------------------------------------------------------------------------------
// PlonFrame

PlonFrame::PlonFrame() { DirtySize(); }

PlonFrame::~PlonFrame() {
  // Parents own their children: deleting an attached frame would leave its parent dangling.
  ASSERT(GetParent() == 0);
  // Queued pings still hold this frame's address. Dropping them here means that later queue passes
  // never read a deleted frame.
  ping_queue::RemoveFor(this);
}

std::string PlonFrame::GetType() const { return "PlonFrame"; }
void PlonFrame::Render() const {}
bool PlonFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) { return false; }
void PlonFrame::Think(int dt) {}

// The base only records the placement. Containers call this first and then place their children
// from the stored values.
void PlonFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                            int clip_y2) {
  x_ = screen_x;
  y_ = screen_y;
  clip_x1_ = clip_x1;
  clip_y1_ = clip_y1;
  clip_x2_ = clip_x2;
  clip_y2_ = clip_y2;
}

bool PlonFrame::IsFocusMagnet(const KeyEvent& event) const { return false; }

// The frame's inclusive rectangle is intersected with its clipping rectangle. Example: x_ 10 and
// width_ 5 give a right edge of 14; with clip_x2_ 12 the right edge becomes 12, so x 13 fails. The
// default clip of plus or minus 1e9 leaves only the frame's own rectangle.
bool PlonFrame::IsPointVisible(int screen_x, int screen_y) const {
  int left = std::max(x_, clip_x1_);
  int top = std::max(y_, clip_y1_);
  int right = std::min(x_ + width_ - 1, clip_x2_);
  int bottom = std::min(y_ + height_ - 1, clip_y2_);
  return left <= screen_x && screen_x <= right && top <= screen_y && screen_y <= bottom;
}

// A frame inside a focus frame is hit-tested against the whole focus frame's area. A frame with no
// focus frame is tested against its own rectangle.
bool PlonFrame::IsPointVisibleInFocusFrame(int screen_x, int screen_y) const {
  if (focus_frame_ != nullptr) return focus_frame_->IsPointVisible(screen_x, screen_y);
  return IsPointVisible(screen_x, screen_y);
}

// A leaf takes the whole offer. UpdateSize has already raised each side to at least 1.
void PlonFrame::RecomputeSize(int rec_width, int rec_height) {
  width_ = rec_width;
  height_ = rec_height;
}

void PlonFrame::OnFocusChange() {}
// The size is only marked dirty. The new window size reaches sizes through GetWindowWidth and
// GetWindowHeight at the next computation.
void PlonFrame::OnWindowResize(int width, int height) { DirtySize(); }

std::string PlonFrame::GetOwnContextString(bool include_parents,
                                           const std::string& prefix) const {
  std::string result;
  // The parent's call passes include_parents again, so the lines run from the root down to this
  // frame.
  if (include_parents && parent_ != nullptr)
    result += parent_->GetContextString(false, true, "");
  // The prefix's last character becomes the branch mark. Example: a child's prefix "|" prints "+",
  // and its own child's prefix "| " prints "|+". The root has an empty prefix and gets no mark.
  if (!prefix.empty()) result += prefix.substr(0, prefix.size() - 1) + "+";
  result += Format("%s: (%d, %d) - (%d, %d)\n", GetType().c_str(), x_, y_, x_ + width_ - 1,
                   y_ + height_ - 1);
  return result;
}

std::string PlonFrame::GetContextString(bool include_children, bool include_parents,
                                        const std::string& prefix) const {
  // A leaf has no children, so include_children changes nothing.
  return GetOwnContextString(include_parents, prefix);
}

void PlonFrame::SetWindow(PlonWindow* window) { window_ = window; }
void PlonFrame::OnWindowAttach() {}
void PlonFrame::OnWindowDetach() {}
void PlonFrame::SetFocusFrame(FocusFrame* focus_frame) { focus_frame_ = focus_frame; }
void PlonFrame::RecursiveOnFocusChange() { OnFocusChange(); }

// UpdateSize on a clean ancestor with an unchanged offer returns without visiting children. Every
// ancestor must therefore be marked too, or a dirty frame deep inside would never be recomputed.
// The walk stops at the first ancestor that is already dirty.
void PlonFrame::DirtySize() {
  old_rec_width_ = old_rec_height_ = -1;
  for (PlonFrame* f = parent_; f != nullptr && f->old_rec_width_ != -1; f = f->parent_)
    f->old_rec_width_ = f->old_rec_height_ = -1;
}

// Frames outside any window's tree (the scripts' own text frames) size by the one window object.
static const PlonWindow* SizingWindow(const PlonWindow* window) {
  // Frames in a window's tree use that window. The others fall back to the host's window, if there
  // is a host.
  if (window != nullptr) return window;
  FrameHost* host = GetFrameHost();
  return host != nullptr ? host->GetWindow() : nullptr;
}

int PlonFrame::GetWindowWidth() const {
  const PlonWindow* window = SizingWindow(window_);
  return window != nullptr ? window->GetWidth() : 0;
}

int PlonFrame::GetWindowHeight() const {
  const PlonWindow* window = SizingWindow(window_);
  return window != nullptr ? window->GetHeight() : 0;
}

void PlonFrame::NewPing(Ping* ping) { ping_queue::Add(ping); }

// The order matters. Detach notifications run while window_ and parent_ are still the old ones, so
// focus frames unregister from the right window and find their old enclosing frame. Attach runs
// after parent_ is set, so GetEnclosingFocusFrame sees the new parent. Focus is compared before
// and after, so the subtree is told only when it really changed.
void PlonFrame::SetParent(PlonFrame* parent) {
  bool was_in_focus = IsInFocus();
  if (window_ != nullptr) OnWindowDetach();
  SetFocusFrame(parent != nullptr ? parent->focus_frame_ : nullptr);
  PlonWindow* parent_window = parent != nullptr ? parent->window_ : nullptr;
  // Skipping an unchanged window saves a walk over the whole subtree.
  if (parent_window != window_) SetWindow(parent_window);
  parent_ = parent;
  if (window_ != nullptr) OnWindowAttach();
  if (IsInFocus() != was_in_focus) RecursiveOnFocusChange();
}

// ---------------------------------------------------------------------------------------------
// Ping queue: one for all windows, resolved by each window once per frame after layout, so
// scroll requests see the new sizes.
namespace {

// The queue is created on first use and never destroyed, so it is still there whenever a frame is
// deleted.
List<PlonFrame::Ping*>& Queue() {
  static List<PlonFrame::Ping*>* queue = new List<PlonFrame::Ping*>;  // lives to the end
  return *queue;
}

// The window whose ping pass is running, or null.
const PlonWindow* gResolvingWindow = nullptr;

// Hands the ping's rectangle, moved into the parent's coordinates, to the parent.
void Resolve(PlonFrame::Ping* ping) {
  // Ping coordinates are relative to the frame. dx and dy move them into the parent's coordinates.
  // Example: a frame at x 120 inside a parent at x 100 turns a ping x1 of 5 into 25.
  PlonFrame* frame = ping->GetFrame();
  PlonFrame* parent = frame->GetParent();
  if (parent != nullptr) {
    int x1, y1, x2, y2;
    // A RelativePing is turned into pixels here, from the frame's size at resolve time, not its
    // size when the ping was made.
    ping->GetCoords(&x1, &y1, &x2, &y2);
    int dx = frame->GetX() - parent->GetX();
    int dy = frame->GetY() - parent->GetY();
    parent->OnChildPing(frame, x1 + dx, y1 + dy, x2 + dx, y2 + dy, ping->IsCentered());
  }
  // The ping is deleted after the parent's handler returns. Any ping that the handler makes is a
  // new object.
  delete ping;
}

}  // namespace

namespace ping_queue {

void Add(PlonFrame::Ping* ping) {
  const PlonWindow* window = ping->GetFrame()->GetWindow();
  // Immediate resolution is only for the window whose pass is running. Pings of frames in no
  // window wait in the queue until some window's pass drops them.
  if (window != nullptr && window == gResolvingWindow)
    Resolve(ping);
  else
    Queue().push_back(ping);
}

void RemoveFor(const PlonFrame* frame) {
  List<PlonFrame::Ping*>& queue = Queue();
  for (ListId id = queue.first(); id != 0;) {
    PlonFrame::Ping* ping = queue[id];
    if (ping->GetFrame() == frame) {
      // erase returns the next id, so the walk goes on from there. The ping is deleted only after
      // it has left the queue.
      id = queue.erase(id);
      delete ping;
    } else {
      id = queue.next(id);
    }
  }
}

void ResolveFor(const PlonWindow* window) {
  // While this is set, OnChildPing calls made during Resolve reach Add and resolve at once instead
  // of being appended.
  gResolvingWindow = window;
  List<PlonFrame::Ping*>& queue = Queue();
  for (ListId id = queue.first(); id != 0;) {
    PlonFrame::Ping* ping = queue[id];
    const PlonWindow* owner = ping->GetFrame()->GetWindow();
    if (owner == window) {
      // The next id is taken before Resolve deletes the ping. Pings that Resolve queues for other
      // windows are appended at the tail.
      id = queue.erase(id);
      Resolve(ping);
    } else if (owner == nullptr) {
      id = queue.erase(id);
      delete ping;
    } else {
      id = queue.next(id);
    }
  }
  // Cleared, so pings made after the pass wait for the next one.
  gResolvingWindow = nullptr;
}

int Size() { return Queue().size(); }

}  // namespace ping_queue

// ---------------------------------------------------------------------------------------------
// SingleParentFrame

SingleParentFrame::~SingleParentFrame() { SetChild(nullptr); }

void SingleParentFrame::SetChild(PlonFrame* child) {
  // The old child is detached before it is deleted, because the frame destructor asserts that it
  // has no parent. Passing null only deletes the old child.
  DirtySize();
  if (child_ != nullptr) {
    child_->SetParent(nullptr);
    delete child_;
  }
  child_ = child;
  if (child_ != nullptr) child_->SetParent(this);
}

PlonFrame* SingleParentFrame::RemoveChildNoDelete() {
  DirtySize();
  PlonFrame* child = child_;
  child_ = nullptr;
  if (child != nullptr) child->SetParent(nullptr);
  return child;
}

std::string SingleParentFrame::GetType() const { return "SingleParentFrame"; }

void SingleParentFrame::Render() const {
  // The container draws nothing of its own.
  if (child_ != nullptr && child_->IsVisible()) child_->Render();
}

bool SingleParentFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  // A child that is a focus frame is skipped, so events stay inside this frame's own focus area.
  if (child_ == nullptr || child_->IsFocusFrame()) return false;
  return child_->OnKeyEvent(event, gained_focus);
}

void SingleParentFrame::Think(int dt) {
  if (child_ != nullptr) child_->Think(dt);
}

void SingleParentFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                    int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // A single child sits exactly on its container and uses the same clip.
  if (child_) child_->SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
}

bool SingleParentFrame::IsFocusMagnet(const KeyEvent& event) const {
  return child_ != nullptr && !child_->IsFocusFrame() && child_->IsFocusMagnet(event);
}

// The container takes its child's size, which may be smaller than the offer. With no child it
// takes the whole offer.
void SingleParentFrame::RecomputeSize(int rec_width, int rec_height) {
  if (child_ == nullptr) {
    PlonFrame::RecomputeSize(rec_width, rec_height);
    return;
  }
  child_->UpdateSize(rec_width, rec_height);
  width_ = child_->GetWidth();
  height_ = child_->GetHeight();
}

void SingleParentFrame::OnWindowResize(int width, int height) {
  DirtySize();
  if (child_ != nullptr) child_->OnWindowResize(width, height);
}

std::string SingleParentFrame::GetContextString(bool include_children, bool include_parents,
                                                const std::string& prefix) const {
  std::string result = GetOwnContextString(include_parents, prefix);
  if (include_children && child_ != nullptr)
    result += child_->GetContextString(true, false, prefix + " ");
  return result;
}

void SingleParentFrame::SetWindow(PlonWindow* window) {
  window_ = window;
  // Children that already have this window are skipped, and their subtrees with them.
  if (child_ != nullptr && child_->GetWindow() != window) child_->SetWindow(window);
}

void SingleParentFrame::OnWindowAttach() {
  if (child_ != nullptr) child_->OnWindowAttach();
}

void SingleParentFrame::OnWindowDetach() {
  if (child_ != nullptr) child_->OnWindowDetach();
}

void SingleParentFrame::SetFocusFrame(FocusFrame* focus_frame) {
  focus_frame_ = focus_frame;
  // A FocusFrame child ignores this call, so the walk stops at nested focus frames.
  if (child_ != nullptr) child_->SetFocusFrame(focus_frame);
}

void SingleParentFrame::RecursiveOnFocusChange() {
  OnFocusChange();
  if (child_ != nullptr) child_->RecursiveOnFocusChange();
}

// ---------------------------------------------------------------------------------------------
// MultiParentFrame

MultiParentFrame::~MultiParentFrame() { ClearChildren(); }

ListId MultiParentFrame::AddChild(PlonFrame* frame) {
  // The parent is dirtied before SetParent runs. The frame is already in children_ when its attach
  // notifications fire.
  DirtySize();
  ListId id = children_.push_back(frame);
  frame->SetParent(this);
  return id;
}

void MultiParentFrame::RemoveChild(ListId id) {
  // The child is detached before it is deleted, as the frame destructor asserts.
  PlonFrame* child = children_[id];
  child->SetParent(nullptr);
  delete child;
  children_.erase(id);
}

PlonFrame* MultiParentFrame::RemoveChildNoDelete(ListId id) {
  PlonFrame* child = children_[id];
  children_.erase(id);
  child->SetParent(nullptr);
  return child;
}

// Each child is detached before it is deleted. The list is cleared after the loop, so the loop
// never walks erased entries.
void MultiParentFrame::ClearChildren() {
  for (PlonFrame* child : children_) {
    child->SetParent(nullptr);
    delete child;
  }
  children_.clear();
}

std::string MultiParentFrame::GetType() const { return "MultiParentFrame"; }

void MultiParentFrame::RenderChildClipped(const PlonFrame* child) const {
  // The child spans x to x+width-1, so it overlaps when x+width > clip_x1_. Example: x 0 and width
  // 10 against clip_x1_ 10 give 10 > 10, which is false, so nothing is drawn. The test uses this
  // frame's clip, not the child's.
  if (child->IsVisible() && child->GetX() + child->GetWidth() > clip_x1_ &&
      child->GetY() + child->GetHeight() > clip_y1_ && clip_x2_ >= child->GetX() &&
      clip_y2_ >= child->GetY())
    child->Render();
}

void MultiParentFrame::Render() const {
  for (const PlonFrame* child : children_) RenderChildClipped(child);
}

bool MultiParentFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  // Every non-focus child gets the event, even after another has handled it. The result is true if
  // any child handled it.
  bool handled = false;
  for (PlonFrame* child : children_)
    if (!child->IsFocusFrame() && child->OnKeyEvent(event, gained_focus)) handled = true;
  return handled;
}

void MultiParentFrame::Think(int dt) {
  for (PlonFrame* child : children_) child->Think(dt);
}

void MultiParentFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                   int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // Children are stacked at the container's own top-left corner.
  for (PlonFrame* child : children_)
    child->SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
}

bool MultiParentFrame::IsFocusMagnet(const KeyEvent& event) const {
  for (const PlonFrame* child : children_)
    if (!child->IsFocusFrame() && child->IsFocusMagnet(event)) return true;
  return false;
}

// Each side is the largest among the children. Example: children of 30x10 and 20x40 give 30x40.
// With no children the size is 0 by 0 and the offer is ignored.
void MultiParentFrame::RecomputeSize(int rec_width, int rec_height) {
  width_ = height_ = 0;
  for (PlonFrame* child : children_) {
    child->UpdateSize(rec_width, rec_height);
    width_ = std::max(width_, child->GetWidth());
    height_ = std::max(height_, child->GetHeight());
  }
}

void MultiParentFrame::OnWindowResize(int width, int height) {
  DirtySize();
  for (PlonFrame* child : children_) child->OnWindowResize(width, height);
}

std::string MultiParentFrame::GetContextString(bool include_children, bool include_parents,
                                               const std::string& prefix) const {
  std::string result = GetOwnContextString(include_parents, prefix);
  if (include_children) {
    for (ListId id = children_.first(); id != 0; id = children_.next(id)) {
      bool is_last = children_.next(id) == 0;
      // Non-last children pass "|", so the lines of their descendants continue the vertical bar.
      // The last child passes " ".
      result += children_[id]->GetContextString(true, false, prefix + (is_last ? " " : "|"));
    }
  }
  return result;
}

void MultiParentFrame::SetWindow(PlonWindow* window) {
  window_ = window;
  for (PlonFrame* child : children_)
    if (child->GetWindow() != window) child->SetWindow(window);
}

void MultiParentFrame::OnWindowAttach() {
  for (PlonFrame* child : children_) child->OnWindowAttach();
}

void MultiParentFrame::OnWindowDetach() {
  for (PlonFrame* child : children_) child->OnWindowDetach();
}

void MultiParentFrame::SetFocusFrame(FocusFrame* focus_frame) {
  focus_frame_ = focus_frame;
  for (PlonFrame* child : children_) child->SetFocusFrame(focus_frame);
}

void MultiParentFrame::RecursiveOnFocusChange() {
  OnFocusChange();
  for (PlonFrame* child : children_) child->RecursiveOnFocusChange();
}

// ---------------------------------------------------------------------------------------------
// FocusFrame

void FocusFrame::DemandFocus() {
  ASSERT(window_ != 0);
  window_->DemandFocus(this, false);
}

// A frame without a focus frame is never in focus.
bool PlonFrame::IsInFocus() const {
  return focus_frame_ != nullptr && focus_frame_->IsFocusInFocus();
}

bool PlonFrame::IsPrimaryFocus() const {
  // The frame must also cover exactly the focus frame's rectangle, as it stood at the last layout.
  return IsInFocus() && focus_frame_->CanBePrimaryFocus() && x_ == focus_frame_->GetX() &&
         y_ == focus_frame_->GetY() && width_ == focus_frame_->GetWidth() &&
         height_ == focus_frame_->GetHeight();
}

FocusFrame::FocusFrame(PlonFrame* child) {
  // This is set before SetChild, so the child's SetParent copies this frame as its focus frame.
  focus_frame_ = this;
  SetChild(child);
}

std::string FocusFrame::GetType() const { return "FocusFrame"; }

void FocusFrame::SetIsInFocus(bool is_in_focus) {
  // An unchanged value returns early, so notifications fire only on a real change. Nested focus
  // frames ignore RecursiveOnFocusChange.
  if (is_in_focus == is_in_focus_) return;
  is_in_focus_ = is_in_focus;
  OnFocusChange();
  if (child_ != nullptr) child_->RecursiveOnFocusChange();
}

void FocusFrame::OnWindowAttach() {
  layer_ = window_->RegisterFocusFrame(this);
  FocusFrame* enclosing = GetEnclosingFocusFrame();
  // A nested focus frame of the same layer keeps the enclosing one from being primary focus. The
  // count is raised before any focus demand.
  if (enclosing != nullptr && enclosing->layer_ == layer_) enclosing->num_focus_children_++;
  // Attached inside the focused frame: focus moves inward, ending on the innermost new one.
  if (enclosing != nullptr && enclosing == window_->GetFocusFrame())
    window_->DemandFocus(this, false);
  // Children attach after this frame has registered and possibly taken focus. Nested focus frames
  // are handled after their enclosing one.
  SingleParentFrame::OnWindowAttach();
}

void FocusFrame::OnWindowDetach() {
  FocusFrame* enclosing = GetEnclosingFocusFrame();
  // This mirrors OnWindowAttach: the count drops and the frame unregisters before its children
  // detach.
  if (enclosing != nullptr && enclosing->layer_ == layer_) enclosing->num_focus_children_--;
  window_->UnregisterFocusFrame(this);
  SingleParentFrame::OnWindowDetach();
}

void FocusFrame::Unlink() {
  // Both neighbours must be set. Afterwards the frame is a ring of one, pointing at itself.
  prev_->next_ = next_;
  next_->prev_ = prev_;
  next_ = prev_ = this;
}

// Inserts this frame between base->prev_ and base. Example: in the ring A-B, LinkBefore(A) gives
// A-B-this. The frame is not unlinked from any ring first.
void FocusFrame::LinkBefore(FocusFrame* base) {
  next_ = base;
  prev_ = base->prev_;
  base->prev_->next_ = this;
  base->prev_ = this;
}

// ---------------------------------------------------------------------------------------------
// TableauFrame

std::string TableauFrame::GetType() const { return "TableauFrame"; }

ListId TableauFrame::AddChild(PlonFrame* frame, float rel_x, float rel_y, float horz_justify,
                              float vert_justify, int depth) {
  ListId result = MultiParentFrame::AddChild(frame);
  // The new slot is the last one, and order_dirty_ makes the next Render sort by depth.
  ordered_children_.push_back(result);
  order_dirty_ = true;
  ChildPosition pos;
  pos.horz_justify = horz_justify;
  pos.vert_justify = vert_justify;
  pos.rel_x = rel_x;
  pos.rel_y = rel_y;
  pos.depth = depth;
  pos.order = static_cast<int>(ordered_children_.size()) - 1;
  // Records and children must share ids, or the records would describe the wrong frames:
  // both lists start empty and grow and shrink together, so the ids they hand out agree.
  ASSERT(ListId(child_pos_.push_back(pos)) == result);
  return result;
}

void TableauFrame::ForgetChild(ListId id) {
  // The slot is zeroed rather than erased, so every other record's order index stays valid.
  // SortOrder drops the zeros later. order is read before the record is erased.
  ordered_children_[child_pos_[id].order] = 0;
  order_dirty_ = true;
  child_pos_.erase(id);
}

void TableauFrame::RemoveChild(ListId id) {
  // The record and the child are erased under the same id, so both lists keep handing out equal
  // ids.
  ForgetChild(id);
  MultiParentFrame::RemoveChild(id);
}

PlonFrame* TableauFrame::RemoveChildNoDelete(ListId id) {
  ForgetChild(id);
  return MultiParentFrame::RemoveChildNoDelete(id);
}

// RemoveChild is used rather than the base loop, so the position records are erased along with the
// children.
void TableauFrame::ClearChildren() {
  while (!children_.empty()) RemoveChild(children_.first());
}

void TableauFrame::SetChildPosition(ListId id, float rel_x, float rel_y) {
  child_pos_[id].rel_x = rel_x;
  child_pos_[id].rel_y = rel_y;
  // The child's offer depends on rel_x and rel_y through OfferFraction, so its size must be
  // recomputed. Its position is redone on every SetPosition pass anyway.
  children_[id]->DirtySize();
}

void TableauFrame::SetChildJustify(ListId id, float horz_justify, float vert_justify) {
  child_pos_[id].horz_justify = horz_justify;
  child_pos_[id].vert_justify = vert_justify;
  children_[id]->DirtySize();
}

void TableauFrame::SetChildDepth(ListId id, int depth) {
  ChildPosition& pos = child_pos_[id];
  // The old slot becomes empty and a new one is appended. The stable sort then keeps this child
  // after the others of equal depth. The vector grows until the next SortOrder compacts it.
  ordered_children_[pos.order] = 0;
  pos.depth = depth;
  ordered_children_.push_back(id);
  pos.order = static_cast<int>(ordered_children_.size()) - 1;
  order_dirty_ = true;
}

namespace {

// The largest fraction of the tableau's extent a child placed at r by its point j can take.
float OfferFraction(float justify, float rel) {
  // The ends are handled apart so the division never divides by zero. Example: justify 0.5 at rel
  // 0.25 gives min(0.5, 1.5) = 0.5: a child centred at a quarter of the extent can be half as wide
  // as the tableau without crossing the left edge.
  if (justify == 0) return 1 - rel;
  if (justify == 1) return rel;
  return std::min(rel / justify, (1 - rel) / (1 - justify));
}

}  // namespace

void TableauFrame::RecomputeSize(int rec_width, int rec_height) {
  // The tableau always takes the whole offer, whatever its children's sizes. Each child's offer is
  // a truncated fraction of it.
  width_ = rec_width;
  height_ = rec_height;
  for (ListId id = children_.first(); id != 0; id = children_.next(id)) {
    const ChildPosition& pos = child_pos_[id];
    children_[id]->UpdateSize(
        static_cast<int>(OfferFraction(pos.horz_justify, pos.rel_x) * rec_width),
        static_cast<int>(OfferFraction(pos.vert_justify, pos.rel_y) * rec_height));
  }
}

void TableauFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                               int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  for (ListId id = children_.first(); id != 0; id = children_.next(id)) {
    const ChildPosition& pos = child_pos_[id];
    PlonFrame* child = children_[id];
    // Example: width_ 200, rel_x 0.5, child width 40 and justify 0.5 give 100 - 20 = 80, so the
    // child spans 80 to 119 from x_.
    int x = static_cast<int>(width_ * pos.rel_x - child->GetWidth() * pos.horz_justify) + x_;
    int y = static_cast<int>(height_ * pos.rel_y - child->GetHeight() * pos.vert_justify) + y_;
    child->SetPosition(x, y, clip_x1, clip_y1, clip_x2, clip_y2);
  }
}

void TableauFrame::SortOrder() const {
  std::stable_sort(ordered_children_.begin(), ordered_children_.end(),
                   [this](ListId a, ListId b) {
                     // Real ids come before empty slots, and real ids are ordered by depth. resize
                     // then cuts off the tail of zeros, which holds when there are as many real
                     // ids as children. The method is const so Render can call it; the members it
                     // changes are mutable.
                     if (a == 0 || b == 0) return b == 0 && a != 0;
                     return child_pos_[a].depth < child_pos_[b].depth;
                   });
  ordered_children_.resize(children_.size());
  for (size_t i = 0; i < ordered_children_.size(); ++i)
    child_pos_[ordered_children_[i]].order = static_cast<int>(i);
  order_dirty_ = false;
}

void TableauFrame::Render() const {
  // The order is sorted lazily, at most once per change. Unlike MultiParentFrame::Render, children
  // are not tested against the clip.
  if (order_dirty_) SortOrder();
  for (ListId id : ordered_children_) {
    const PlonFrame* child = children_[id];
    if (child->IsVisible()) child->Render();
  }
}
