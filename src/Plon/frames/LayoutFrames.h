// Plon/frames/LayoutFrames: single-child containers that pad, clip, limit, enlarge or fix the size
// of their child, and the scrolling MaxSizeFrame. Sizes given as floats are fractions of the window
// (width for widths, height for heights), or one of the two special values below.
#pragma once

#include <vector>

#include "Plon/frames/PlonFrameBase.h"

// No limit: behaves as a limit of 1000000000 pixels.
constexpr float kSizeLimitNone = -1e10f;
// The size the parent offers.
constexpr float kSizeLimitRec = -1e20f;

// A size limit in pixels: value × window extent, or one of the special values.
int ResolveSizeLimit(float value, int rec_size, int window_size);

// The scroll position after the view or the content changed size, in the same proportion of
// the scroll range: kept when the view kept its size, 0 when everything was visible before.
int KeepScrollProportion(int pos, int old_view, int new_view, int old_total, int new_total);
// The scroll position on one axis that brings [a1, a2] (content pixels) into a view of the
// given size over content of the given total size, moving as little as possible from pos.
int ScrollPosition(int view, int total, int pos, int a1, int a2, bool center);

// Scroll requests in fractions of a child's size, kept until the child has been laid out.
// The storage is reused, so a layout pass allocates nothing.
class RelativeScrollQueue {
 public:
  void Add(float x1, float y1, float x2, float y2, bool center) {
    pending_.push_back({x1, y1, x2, y2, center});
  }
  // Takes the requests queued so far, dropping any taken before and not scrolled; those added
  // from now on wait for the next Take.
  void Take() {
    taken_.clear();
    taken_.swap(pending_);
  }
  // Calls scroll (x1, y1, x2, y2, center) with each taken request in pixels of a child of the
  // given size, oldest first, then forgets them.
  template <typename Scroll>
  void ScrollTaken(int width, int height, Scroll scroll) {
    for (const Request& r : taken_)
      scroll(static_cast<int>(width * r.x1 + 0.5f), static_cast<int>(height * r.y1 + 0.5f),
             static_cast<int>(width * r.x2 + 0.5f), static_cast<int>(height * r.y2 + 0.5f),
             r.center);
    taken_.clear();
  }

 private:
  struct Request {
    float x1, y1, x2, y2;
    bool center;
  };
  std::vector<Request> pending_, taken_;
};

// Fixed padding in pixels around the child.
class PaddedFrame : public SingleParentFrame {
 public:
  PaddedFrame(PlonFrame* child, int left, int top, int right, int bottom);
  // Dirties the size only when the total padding of an axis changes; otherwise the child just
  // moves at the next layout pass.
  void SetPadding(int left, int top, int right, int bottom);

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  int left_, top_, right_, bottom_;
};

// Padding as fractions of the smaller of the window's width and height.
class ScalingPaddedFrame : public SingleParentFrame {
 public:
  ScalingPaddedFrame(PlonFrame* child, float left, float top, float right, float bottom);
  void SetPadding(float left, float top, float right, float bottom);

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // pixels, from the fractions
  float left_fraction_, top_fraction_, right_fraction_, bottom_fraction_;
};

// Clips its child to its own rectangle (standard clipping) or to an explicit one, both
// intersected with the clipping rectangle it is given; draws through the GL scissor test.
class ClippedFrame : public SingleParentFrame {
 public:
  explicit ClippedFrame(PlonFrame* child);
  void SetClipping(int clip_x1, int clip_y1, int clip_x2, int clip_y2);
  void SetStandardClipping() { is_standard_clipping_ = true; }

  std::string GetType() const override;
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 private:
  bool is_standard_clipping_ = true;
  int explicit_x1_ = 0, explicit_y1_ = 0, explicit_x2_ = 0, explicit_y2_ = 0;
};

// Offers the child a width that is a fraction of the window's width (and, with an aspect
// ratio, the matching height) whatever the parent offers.
class RecWidthFrame : public SingleParentFrame {
 public:
  RecWidthFrame(PlonFrame* child, float width, float aspect_ratio = -1);
  std::string GetType() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  float width_fraction_, aspect_ratio_;
};

class RecHeightFrame : public SingleParentFrame {
 public:
  RecHeightFrame(PlonFrame* child, float height, float aspect_ratio = -1);
  std::string GetType() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  float height_fraction_, aspect_ratio_;
};

class RecSizeFrame : public SingleParentFrame {
 public:
  RecSizeFrame(PlonFrame* child, float width, float height);
  std::string GetType() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  float width_fraction_, height_fraction_;
};

// At least the given size; a smaller child sits inside by its justification.
class MinSizeFrame : public SingleParentFrame {
 public:
  MinSizeFrame(PlonFrame* child, float min_width, float min_height, float horz_justify,
               float vert_justify);
  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  float min_width_, min_height_, horz_justify_, vert_justify_;
  int x_offset_ = 0, y_offset_ = 0;
};

class MinWidthFrame : public MinSizeFrame {
 public:
  MinWidthFrame(PlonFrame* child, float min_width, float justify)
      : MinSizeFrame(child, min_width, 0, justify, 0) {}
  std::string GetType() const override;
};

class MinHeightFrame : public MinSizeFrame {
 public:
  MinHeightFrame(PlonFrame* child, float min_height, float justify)
      : MinSizeFrame(child, 0, min_height, 0, justify) {}
  std::string GetType() const override;
};

// At most the given size; a larger child is clipped and scrolled. The scroll position keeps
// its proportion of the scroll range when the view changes size.
class MaxSizeFrame : public SingleParentFrame {
 public:
  MaxSizeFrame(PlonFrame* child, float max_width, float max_height);
  // Scrolls (fractions of the child's size) into view at the next SetPosition.
  void ScrollToRelative(float x1, float y1, float x2, float y2, bool center);
  int GetXOffset() const { return x_offset_; }
  int GetYOffset() const { return y_offset_; }

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;
  void OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2, bool center) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  // Scrolls the rectangle, in child coordinates, into view and moves the child at once.
  void ScrollTo(int x1, int y1, int x2, int y2, bool center);
  // Places the clipped child by the scroll offsets inside the stored position.
  void PlaceChild();

  RelativeScrollQueue scrolls_;
  float max_width_, max_height_;
  int x_offset_ = 0, y_offset_ = 0;  // 0 or negative: where the child sits
};

// A MaxSizeFrame limited on one axis only.
class MaxWidthFrame : public SingleParentFrame {
 public:
  MaxWidthFrame(PlonFrame* child, float max_width);
  void ScrollToRelative(float x1, float x2, bool center);
  std::string GetType() const override;
};

class MaxHeightFrame : public SingleParentFrame {
 public:
  MaxHeightFrame(PlonFrame* child, float max_height);
  void ScrollToRelative(float y1, float y2, bool center);
  std::string GetType() const override;
};

// Exactly the given width (height): at least it, by a MinWidthFrame inside, and at most it.
class ExactWidthFrame : public MaxWidthFrame {
 public:
  ExactWidthFrame(PlonFrame* child, float width, float justify);
  std::string GetType() const override;
};

class ExactHeightFrame : public MaxHeightFrame {
 public:
  ExactHeightFrame(PlonFrame* child, float height, float justify);
  std::string GetType() const override;
};
