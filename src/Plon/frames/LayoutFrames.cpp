// Plon/frames/LayoutFrames: padding, clipping, size-limiting and scrolling containers.
#include "Plon/frames/LayoutFrames.h"

#include <GL/glew.h>

#include <algorithm>

// The special values are matched exactly; any other value is scaled and truncated toward zero,
// e.g. 0.5 of an 800-pixel window gives 400, and a value of 0 gives no limit at all in pixels.
int ResolveSizeLimit(float value, int rec_size, int window_size) {
  if (value == kSizeLimitNone) return 1000000000;
  if (value == kSizeLimitRec) return rec_size;
  return static_cast<int>(value * window_size);
}

namespace {

// Sizes the child inside the padding; without a child the frame takes the offer.
void PadChild(PlonFrame* child, int rec_width, int rec_height,
              int left, int top, int right, int bottom, int* width, int* height) {
  // With no child the padding is ignored and the frame takes exactly the offered size.
  if (child == nullptr) {
    *width = rec_width;
    *height = rec_height;
    return;
  }
  // The child is offered what the padding leaves, e.g. an offer of 100 with left 10 and right 5
  // gives 85; a child that takes 80 makes this frame 95 wide. An offer smaller than the padding is
  // passed on as a negative size.
  child->UpdateSize(rec_width - left - right, rec_height - top - bottom);
  *width = child->GetWidth() + left + right;
  *height = child->GetHeight() + top + bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PaddedFrame, ScalingPaddedFrame

PaddedFrame::PaddedFrame(PlonFrame* child, int left, int top, int right, int bottom)
    : left_(left), top_(top), right_(right), bottom_(bottom) {
  SetChild(child);
}

std::string PaddedFrame::GetType() const { return "PaddedFrame"; }

void PaddedFrame::SetPadding(int left, int top, int right, int bottom) {
  // Only the sums matter for the size: moving 10 pixels from left to right keeps the width, and
  // the new left_ only shifts the child at the next SetPosition.
  if (left + right != left_ + right_ || top + bottom != top_ + bottom_) DirtySize();
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

void PaddedFrame::RecomputeSize(int rec_width, int rec_height) {
  PadChild(child_, rec_width, rec_height, left_, top_, right_, bottom_, &width_, &height_);
}

void PaddedFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                              int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // The child moves by the left and top padding only; the clip rectangle is passed on unchanged,
  // so the padding does not clip the child.
  if (child_ != nullptr)
    child_->SetPosition(screen_x + left_, screen_y + top_, clip_x1, clip_y1, clip_x2, clip_y2);
}

ScalingPaddedFrame::ScalingPaddedFrame(PlonFrame* child, float left, float top, float right,
                                       float bottom)
    : left_fraction_(left), top_fraction_(top), right_fraction_(right), bottom_fraction_(bottom) {
  SetChild(child);
}

std::string ScalingPaddedFrame::GetType() const { return "ScalingPaddedFrame"; }

void ScalingPaddedFrame::SetPadding(float left, float top, float right, float bottom) {
  // Always dirties, because the pixel padding is derived from the window in RecomputeSize and
  // cannot be compared here.
  DirtySize();
  left_fraction_ = left;
  top_fraction_ = top;
  right_fraction_ = right;
  bottom_fraction_ = bottom;
}

void ScalingPaddedFrame::RecomputeSize(int rec_width, int rec_height) {
  // Every side scales by the smaller window extent, e.g. a 1280×720 window and a fraction of 0.05
  // give 36 pixels on that side.
  int m = std::min(GetWindowWidth(), GetWindowHeight());
  left_ = static_cast<int>(m * left_fraction_);
  top_ = static_cast<int>(m * top_fraction_);
  right_ = static_cast<int>(m * right_fraction_);
  bottom_ = static_cast<int>(m * bottom_fraction_);
  PadChild(child_, rec_width, rec_height, left_, top_, right_, bottom_, &width_, &height_);
}

void ScalingPaddedFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                     int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // Uses the pixel padding from the last RecomputeSize, so SetPadding shows only after a size
  // pass.
  if (child_ != nullptr)
    child_->SetPosition(screen_x + left_, screen_y + top_, clip_x1, clip_y1, clip_x2, clip_y2);
}

// ---------------------------------------------------------------------------------------------
// ClippedFrame

ClippedFrame::ClippedFrame(PlonFrame* child) { SetChild(child); }

std::string ClippedFrame::GetType() const { return "ClippedFrame"; }

void ClippedFrame::SetClipping(int clip_x1, int clip_y1, int clip_x2, int clip_y2) {
  // Nothing is dirtied here; the explicit rectangle takes effect at the next SetPosition, and
  // SetStandardClipping switches back without clearing it.
  is_standard_clipping_ = false;
  explicit_x1_ = clip_x1;
  explicit_y1_ = clip_y1;
  explicit_x2_ = clip_x2;
  explicit_y2_ = clip_y2;
}

void ClippedFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                               int clip_x2, int clip_y2) {
  int x1 = explicit_x1_, y1 = explicit_y1_, x2 = explicit_x2_, y2 = explicit_y2_;
  // Standard clipping is the frame's own rectangle with inclusive right and bottom edges, hence
  // the minus one.
  if (is_standard_clipping_) {
    x1 = screen_x;
    y1 = screen_y;
    x2 = screen_x + width_ - 1;
    y2 = screen_y + height_ - 1;
  }
  // Intersects with the parent's clip rectangle; the result can be empty (x2 below x1), which
  // Render checks.
  SingleParentFrame::SetPosition(screen_x, screen_y, std::max(x1, clip_x1),
                                 std::max(y1, clip_y1), std::min(x2, clip_x2),
                                 std::min(y2, clip_y2));
}

void ClippedFrame::Render() const {
  // An empty clip rectangle skips the child's rendering entirely.
  if (clip_x2_ < clip_x1_ || clip_y2_ < clip_y1_) return;
  // The enclosing scissor box is saved so nested clipped frames put it back afterwards; the boxes
  // need no intersecting here, since SetPosition already did that.
  GLboolean was_enabled = glIsEnabled(GL_SCISSOR_TEST);
  GLint old_box[4] = {0, 0, 0, 0};
  if (was_enabled) glGetIntegerv(GL_SCISSOR_BOX, old_box);
  glEnable(GL_SCISSOR_TEST);
  // GL counts scissor rows from the bottom: in a 600-pixel window a clip of y 0..99 becomes y 500
  // with height 100, covering the top 100 rows.
  glScissor(clip_x1_, GetWindowHeight() - 1 - clip_y2_, clip_x2_ - clip_x1_ + 1,
            clip_y2_ - clip_y1_ + 1);
  SingleParentFrame::Render();
  if (was_enabled)
    glScissor(old_box[0], old_box[1], old_box[2], old_box[3]);
  else
    glDisable(GL_SCISSOR_TEST);
}

// ---------------------------------------------------------------------------------------------
// RecWidthFrame, RecHeightFrame, RecSizeFrame

RecWidthFrame::RecWidthFrame(PlonFrame* child, float width, float aspect_ratio)
    : width_fraction_(width), aspect_ratio_(aspect_ratio) {
  SetChild(child);
}

std::string RecWidthFrame::GetType() const { return "RecWidthFrame"; }

void RecWidthFrame::RecomputeSize(int rec_width, int rec_height) {
  // The parent's width offer is ignored; e.g. a 1000-pixel window and 0.3 give 300, and an aspect
  // ratio of 1.5 then offers a height of 200 instead of the parent's.
  float width = GetWindowWidth() * width_fraction_;
  if (aspect_ratio_ != -1) rec_height = static_cast<int>(width / aspect_ratio_);
  SingleParentFrame::RecomputeSize(static_cast<int>(width), rec_height);
}

RecHeightFrame::RecHeightFrame(PlonFrame* child, float height, float aspect_ratio)
    : height_fraction_(height), aspect_ratio_(aspect_ratio) {
  SetChild(child);
}

std::string RecHeightFrame::GetType() const { return "RecHeightFrame"; }

void RecHeightFrame::RecomputeSize(int rec_width, int rec_height) {
  float height = GetWindowHeight() * height_fraction_;
  // E.g. a 600-pixel window and 0.5 give 300, and an aspect ratio of 4/3 offers a width of 400; -1
  // keeps the parent's width offer.
  if (aspect_ratio_ != -1) rec_width = static_cast<int>(aspect_ratio_ * height);
  SingleParentFrame::RecomputeSize(rec_width, static_cast<int>(height));
}

RecSizeFrame::RecSizeFrame(PlonFrame* child, float width, float height)
    : width_fraction_(width), height_fraction_(height) {
  SetChild(child);
}

std::string RecSizeFrame::GetType() const { return "RecSizeFrame"; }

void RecSizeFrame::RecomputeSize(int rec_width, int rec_height) {
  // Both offers come from the window, so the parent's offer has no effect.
  SingleParentFrame::RecomputeSize(static_cast<int>(GetWindowWidth() * width_fraction_),
                                   static_cast<int>(GetWindowHeight() * height_fraction_));
}

// ---------------------------------------------------------------------------------------------
// MinSizeFrame and its one-axis forms

MinSizeFrame::MinSizeFrame(PlonFrame* child, float min_width, float min_height,
                           float horz_justify, float vert_justify)
    : min_width_(min_width),
      min_height_(min_height),
      horz_justify_(horz_justify),
      vert_justify_(vert_justify) {
  SetChild(child);
}

std::string MinSizeFrame::GetType() const { return "MinSizeFrame"; }
std::string MinWidthFrame::GetType() const { return "MinWidthFrame"; }
std::string MinHeightFrame::GetType() const { return "MinHeightFrame"; }

void MinSizeFrame::RecomputeSize(int rec_width, int rec_height) {
  // Without a child the frame is just the minimum size.
  int child_width = 0, child_height = 0;
  if (child_ != nullptr) {
    child_->UpdateSize(rec_width, rec_height);
    child_width = child_->GetWidth();
    child_height = child_->GetHeight();
  }
  // The one-axis forms pass 0, which resolves to 0 pixels and so never enlarges that axis.
  int min_width = ResolveSizeLimit(min_width_, rec_width, GetWindowWidth());
  int min_height = ResolveSizeLimit(min_height_, rec_height, GetWindowHeight());
  // The offset is the justification times the slack, e.g. a minimum of 200, a child of 150 and 0.5
  // give 25; a child wider than the minimum gets 0.
  x_offset_ = static_cast<int>(horz_justify_ * std::max(min_width - child_width, 0));
  y_offset_ = static_cast<int>(vert_justify_ * std::max(min_height - child_height, 0));
  width_ = std::max(child_width, min_width);
  height_ = std::max(child_height, min_height);
}

void MinSizeFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                               int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // The child moves by the justification offsets while the clip rectangle is passed on unchanged.
  if (child_ != nullptr)
    child_->SetPosition(screen_x + x_offset_, screen_y + y_offset_, clip_x1, clip_y1, clip_x2,
                        clip_y2);
}

// ---------------------------------------------------------------------------------------------
// MaxSizeFrame

int KeepScrollProportion(int pos, int old_view, int new_view, int old_total, int new_total) {
  // Here pos is a positive scroll amount. E.g. view 100 over 300 at pos 50 (range 200), then view
  // 200 over 600 (range 400), gives 100. The product is taken in 64 bits so large sizes do not
  // overflow.
  if (new_view == old_view) return pos;
  // This also keeps the division from dividing by zero or by a negative range.
  if (old_view >= old_total) return 0;
  return static_cast<int>(static_cast<long long>(new_total - new_view) * pos /
                          (old_total - old_view));
}

int ScrollPosition(int view, int total, int pos, int a1, int a2, bool center) {
  // Content no bigger than the view never scrolls.
  if (view >= total) return 0;
  // Centers the range's midpoint, e.g. a1 100, a2 300 and a view of 100 give 150; this result is
  // not clamped to the scroll range.
  if (center) return (a1 + a2 - view) / 2;
  // E.g. a view of 100 at pos 0 and the range 150..200 falls to the last return, giving 101, which
  // puts row 200 on the view's last row.
  if (a1 + view > a2) {  // the range fits in the view
    if (a1 < pos) return a1;
    if (pos + view > a2) return pos;
    return a2 - view + 1;
  }
  // With a range taller than the view, e.g. view 100 at pos 250 over range 50..300, the view
  // overhangs the end, so it is aligned to end there: 201 shows 201..300.
  if (pos + view > a2) return a2 - view + 1;
  if (a1 > pos) return a1;
  return pos;
}

MaxSizeFrame::MaxSizeFrame(PlonFrame* child, float max_width, float max_height)
    : max_width_(max_width), max_height_(max_height) {
  // The child always sits inside a ClippedFrame, which PlaceChild relies on when it casts child_.
  SetChild(new ClippedFrame(child));
}

std::string MaxSizeFrame::GetType() const { return "MaxSizeFrame"; }

void MaxSizeFrame::ScrollToRelative(float x1, float y1, float x2, float y2, bool center) {
  // Only queued; the fractions become pixels after the child has been laid out, in SetPosition.
  scrolls_.Add(x1, y1, x2, y2, center);
}

void MaxSizeFrame::RecomputeSize(int rec_width, int rec_height) {
  if (child_ == nullptr) {
    width_ = height_ = 0;
    return;
  }
  // Sizes from before UpdateSize are kept so the scroll position can be rescaled below.
  int old_width = width_, old_height = height_;
  int old_child_width = child_->GetWidth(), old_child_height = child_->GetHeight();
  child_->UpdateSize(rec_width, rec_height);
  int child_width = child_->GetWidth(), child_height = child_->GetHeight();
  // With kSizeLimitNone the limit is 1000000000, so the frame simply takes the child's size.
  width_ = std::min(child_width, ResolveSizeLimit(max_width_, rec_width, GetWindowWidth()));
  height_ = std::min(child_height, ResolveSizeLimit(max_height_, rec_height, GetWindowHeight()));
  // Offsets are 0 or negative, so they are negated into a positive scroll position and back.
  x_offset_ = -KeepScrollProportion(-x_offset_, old_width, width_, old_child_width, child_width);
  y_offset_ =
      -KeepScrollProportion(-y_offset_, old_height, height_, old_child_height, child_height);
}

void MaxSizeFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                               int clip_x2, int clip_y2) {
  // Taking first means scroll requests added while the child is placed wait for the next pass
  // instead of being lost.
  scrolls_.Take();
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  if (child_ == nullptr) return;
  // The child is placed before the queued scrolls; each scroll then places it again.
  PlaceChild();
  scrolls_.ScrollTaken(
      child_->GetWidth(), child_->GetHeight(),
      [this](int x1, int y1, int x2, int y2, bool center) { ScrollTo(x1, y1, x2, y2, center); });
}

void MaxSizeFrame::PlaceChild() {
  auto* clipped = static_cast<ClippedFrame*>(child_);
  // kSizeLimitRec counts as a limit here; only kSizeLimitNone leaves an axis unclipped.
  bool width_limited = max_width_ != kSizeLimitNone;
  bool height_limited = max_height_ != kSizeLimitNone;
  int right = x_ + width_ - 1, bottom = y_ + height_ - 1;
  // A one-axis limit clips that axis to the frame and keeps the parent's clip on the other; with
  // neither limited the ClippedFrame keeps whatever clipping it had.
  if (width_limited && height_limited)
    clipped->SetClipping(x_, y_, right, bottom);
  else if (height_limited)
    clipped->SetClipping(clip_x1_, y_, clip_x2_, bottom);
  else if (width_limited)
    clipped->SetClipping(x_, clip_y1_, right, clip_y2_);
  child_->SetPosition(x_ + x_offset_, y_ + y_offset_, clip_x1_, clip_y1_, clip_x2_, clip_y2_);
}

void MaxSizeFrame::ScrollTo(int x1, int y1, int x2, int y2, bool center) {
  // ScrollPosition works in positive scroll amounts, so the offset is negated going in and coming
  // out.
  x_offset_ = -ScrollPosition(width_, child_->GetWidth(), -x_offset_, x1, x2, center);
  y_offset_ = -ScrollPosition(height_, child_->GetHeight(), -y_offset_, y1, y2, center);
  PlaceChild();
}

void MaxSizeFrame::OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2, bool center) {
  int old_x = child_->GetX(), old_y = child_->GetY();
  // Subtracting the offset turns the rectangle into child coordinates; after the scroll the
  // rectangle is re-announced shifted by how far the child actually moved.
  ScrollTo(x1 - x_offset_, y1 - y_offset_, x2 - x_offset_, y2 - y_offset_, center);
  int dx = child_->GetX() - old_x, dy = child_->GetY() - old_y;
  NewPing(new AbsolutePing(this, x1 + dx, y1 + dy, x2 + dx, y2 + dy, center));
}

// ---------------------------------------------------------------------------------------------
// One-axis and exact wrappers

MaxWidthFrame::MaxWidthFrame(PlonFrame* child, float max_width) {
  // child_ is always this MaxSizeFrame, so the casts in ScrollToRelative hold.
  SetChild(new MaxSizeFrame(child, max_width, kSizeLimitNone));
}

std::string MaxWidthFrame::GetType() const { return "MaxWidthFrame"; }

void MaxWidthFrame::ScrollToRelative(float x1, float x2, bool center) {
  // The y fractions are 0, and with no height limit the view equals the child's height, so the
  // vertical scroll stays 0.
  static_cast<MaxSizeFrame*>(child_)->ScrollToRelative(x1, 0, x2, 0, center);
}

MaxHeightFrame::MaxHeightFrame(PlonFrame* child, float max_height) {
  SetChild(new MaxSizeFrame(child, kSizeLimitNone, max_height));
}

std::string MaxHeightFrame::GetType() const { return "MaxHeightFrame"; }

void MaxHeightFrame::ScrollToRelative(float y1, float y2, bool center) {
  static_cast<MaxSizeFrame*>(child_)->ScrollToRelative(0, y1, 0, y2, center);
}

// The inner frame enlarges to the width and the outer one clips and scrolls anything wider, e.g.
// 0.25 of an 800-pixel window always gives 200.
ExactWidthFrame::ExactWidthFrame(PlonFrame* child, float width, float justify)
    : MaxWidthFrame(new MinWidthFrame(child, width, justify), width) {}

std::string ExactWidthFrame::GetType() const { return "ExactWidthFrame"; }

ExactHeightFrame::ExactHeightFrame(PlonFrame* child, float height, float justify)
    : MaxHeightFrame(new MinHeightFrame(child, height, justify), height) {}

std::string ExactHeightFrame::GetType() const { return "ExactHeightFrame"; }
