// Plon/widgets/ScrollingFrame: a view of part of a larger frame through a clipping rectangle, with
// a horizontal and a vertical slider that appear whenever the frame does not fit. The sliders'
// positions are the scroll offsets in pixels.
#pragma once

#include <string>
#include <vector>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/PlonFrameBase.h"
#include "Plon/widgets/FrameStyle.h"
#include "Plon/widgets/SliderFrame.h"

class UnfocusableScrollingFrame : public MultiParentFrame {
 public:
  UnfocusableScrollingFrame(PlonFrame* client, SliderView* view);

  // Scrolls (fractions of the client's size) into view at the next placement.
  void ScrollToRelative(float x1, float y1, float x2, float y2, bool center);
  // Scrolls the rectangle, in the client's pixels, into view and moves the client at once.
  void ScrollTo(int x1, int y1, int x2, int y2, bool center);
  // Moves a slider by delta when it is present.
  void MoveHorizontal(int delta);
  void MoveVertical(int delta);

  PlonFrame* GetClient() const { return client_; }
  SliderFrame* GetHorizontalSlider() const { return horz_slider_; }
  SliderFrame* GetVerticalSlider() const { return vert_slider_; }
  int GetViewWidth() const { return view_width_; }
  int GetViewHeight() const { return view_height_; }
  // The scroll offsets: a missing slider counts as 0.
  int GetHorizontalPosition() const;
  int GetVerticalPosition() const;

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;
  void OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2, bool center) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  // A new slider with its line and page keys, added as a child.
  SliderFrame* MakeSlider(bool is_vertical, ListId* id);
  // Places the clipped client and the sliders by the stored position and scroll offsets.
  void PlaceChildren();
  // Brings [a1, a2] (client pixels) of each axis into view; the client moves at the next
  // placement.
  void ScrollSliders(int x1, int y1, int x2, int y2, bool center);

  RelativeScrollQueue scrolls_;
  PlonFrame* client_;
  ClippedFrame* clipped_;
  SliderFrame* horz_slider_ = nullptr;
  SliderFrame* vert_slider_ = nullptr;
  ListId horz_slider_id_ = 0, vert_slider_id_ = 0;
  int view_width_ = 0, view_height_ = 0;
  SliderView* view_;  // not owned
};

// A scrolling frame that can take the keyboard focus.
class ScrollingFrame : public FocusFrame {
 public:
  ScrollingFrame(PlonFrame* client, SliderView* view);
  UnfocusableScrollingFrame* GetScroller() const { return scroller_; }

  // In the client's pixels.
  void ScrollTo(int x1, int y1, int x2, int y2, bool center) {
    scroller_->ScrollTo(x1, y1, x2, y2, center);
  }
  // A line is a tenth of the view, a page nine tenths, both rounded up.
  void ScrollUp();
  void ScrollDown();
  void ScrollLeft();
  void ScrollRight();
  void PageUp();
  void PageDown();
  void PageLeft();
  void PageRight();

  std::string GetType() const override;

 private:
  UnfocusableScrollingFrame* scroller_;
};
