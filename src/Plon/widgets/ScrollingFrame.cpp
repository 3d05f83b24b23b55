// Plon/widgets/ScrollingFrame: sliders that come and go with the client's size, proportional scroll
// positions, scroll requests and pings.
#include "Plon/widgets/ScrollingFrame.h"

#include <algorithm>

#include "Plon/input/Key.h"

namespace {

// Lets the position getters treat an axis whose slider RecomputeSize has removed as scrolled to
// offset 0.
int PositionOf(const SliderFrame* slider) {
  return slider != nullptr ? slider->GetTabPosition() : 0;
}

}  // namespace

// Only the clipped client is a child at first; sliders are added by MakeSlider when RecomputeSize
// finds the client does not fit.
UnfocusableScrollingFrame::UnfocusableScrollingFrame(PlonFrame* client, SliderView* view)
    : client_(client), clipped_(new ClippedFrame(client)), view_(view) {
  AddChild(clipped_);
}

std::string UnfocusableScrollingFrame::GetType() const { return "UnfocusableScrollingFrame"; }

int UnfocusableScrollingFrame::GetHorizontalPosition() const { return PositionOf(horz_slider_); }
int UnfocusableScrollingFrame::GetVerticalPosition() const { return PositionOf(vert_slider_); }

void UnfocusableScrollingFrame::ScrollToRelative(float x1, float y1, float x2, float y2,
                                                 bool center) {
  scrolls_.Add(x1, y1, x2, y2, center);
}

// The tab and total sizes given here are provisional, because RecomputeSize sets both once the
// layout settles. The id is stored so that RemoveChild can drop the slider when it is no longer
// needed.
SliderFrame* UnfocusableScrollingFrame::MakeSlider(bool is_vertical, ListId* id) {
  auto* slider = is_vertical
                     ? new SliderFrame(true, view_height_, clipped_->GetHeight(), 0, view_)
                     : new SliderFrame(false, view_width_, clipped_->GetWidth(), 0, view_);
  DummySliderFrame* s = slider->GetSlider();
  s->GetDecrementButton()->AddHotKey(is_vertical ? kGuiKeyScrollUp : kGuiKeyScrollLeft);
  s->GetIncrementButton()->AddHotKey(is_vertical ? kGuiKeyScrollDown : kGuiKeyScrollRight);
  slider->GetPageBackKeys().AddHotKey(is_vertical ? kGuiKeyPageUp : kGuiKeyPageLeft);
  slider->GetPageForwardKeys().AddHotKey(is_vertical ? kGuiKeyPageDown : kGuiKeyPageRight);
  *id = AddChild(slider);
  return slider;
}

// The old view sizes, client sizes and offsets are kept so that the tab positions can be rescaled
// at the end. Existing sliders are reused rather than rebuilt.
void UnfocusableScrollingFrame::RecomputeSize(int rec_width, int rec_height) {
  int old_view_width = view_width_, old_view_height = view_height_;
  int old_client_width = clipped_->GetWidth(), old_client_height = clipped_->GetHeight();
  int old_x = GetHorizontalPosition(), old_y = GetVerticalPosition();
  SliderFrame* old_horz = horz_slider_;
  SliderFrame* old_vert = vert_slider_;
  view_width_ = rec_width;
  view_height_ = rec_height;
  horz_slider_ = vert_slider_ = nullptr;

  // Each slider takes room from the other axis, which may then need its slider too.
  bool added;
  // Example: 100x100 offered, the client needs 150x95 and sliders are 10 thick. The first pass
  // adds the horizontal slider, so the view height becomes 90. Since 90 < 95, the vertical slider
  // is added too, and the view width becomes 90. The second pass adds nothing and ends the loop.
  // Each slider is added at most once, so there are at most three passes.
  do {
    added = false;
    clipped_->UpdateSize(view_width_, view_height_);
    if (view_width_ < clipped_->GetWidth() && horz_slider_ == nullptr) {
      horz_slider_ = old_horz != nullptr ? old_horz : MakeSlider(false, &horz_slider_id_);
      // Offered the full size, the slider keeps only its thickness, which is then taken from the
      // other axis.
      horz_slider_->UpdateSize(rec_width, rec_height);
      view_height_ -= horz_slider_->GetHeight();
      added = true;
    }
    if (view_height_ < clipped_->GetHeight() && vert_slider_ == nullptr) {
      vert_slider_ = old_vert != nullptr ? old_vert : MakeSlider(true, &vert_slider_id_);
      vert_slider_->UpdateSize(rec_width, rec_height);
      view_width_ -= vert_slider_->GetWidth();
      added = true;
    }
  } while (added);

  // With both sliders present, each is shortened to the view's extent so that they do not overlap
  // at the corner.
  if (horz_slider_ != nullptr && vert_slider_ != nullptr) {
    horz_slider_->UpdateSize(view_width_, rec_height);
    vert_slider_->UpdateSize(rec_width, view_height_);
  }
  // An axis without a slider shrinks to the client's extent, so the frame can end up smaller than
  // the size offered.
  if (horz_slider_ == nullptr) view_width_ = clipped_->GetWidth();
  if (vert_slider_ == nullptr) view_height_ = clipped_->GetHeight();
  width_ = view_width_ + (vert_slider_ != nullptr ? vert_slider_->GetWidth() : 0);
  height_ = view_height_ + (horz_slider_ != nullptr ? horz_slider_->GetHeight() : 0);

  if (old_horz != nullptr && horz_slider_ == nullptr) RemoveChild(horz_slider_id_);
  if (old_vert != nullptr && vert_slider_ == nullptr) RemoveChild(vert_slider_id_);

  // The tab covers the visible extent of the whole client. The old offset is rescaled to the new
  // view and client sizes, then clamped by SetTabPosition.
  if (horz_slider_ != nullptr) {
    horz_slider_->SetTabSize(view_width_);
    horz_slider_->SetTotalSize(clipped_->GetWidth());
    horz_slider_->SetTabPosition(KeepScrollProportion(
        old_x, old_view_width, view_width_, old_client_width, clipped_->GetWidth()));
  }
  if (vert_slider_ != nullptr) {
    vert_slider_->SetTabSize(view_height_);
    vert_slider_->SetTotalSize(clipped_->GetHeight());
    vert_slider_->SetTabPosition(KeepScrollProportion(
        old_y, old_view_height, view_height_, old_client_height, clipped_->GetHeight()));
  }
}

// The clip rectangle is inclusive, and max(…, 0) keeps a zero-sized view from inverting it. The
// client is placed at minus the scroll offsets, so the scrolled-away part falls left of or above
// the clip.
void UnfocusableScrollingFrame::PlaceChildren() {
  clipped_->SetClipping(x_, y_, x_ + std::max(view_width_ - 1, 0),
                        y_ + std::max(view_height_ - 1, 0));
  clipped_->SetPosition(x_ - GetHorizontalPosition(), y_ - GetVerticalPosition(), clip_x1_,
                        clip_y1_, clip_x2_, clip_y2_);
  if (horz_slider_ != nullptr)
    horz_slider_->SetPosition(x_, y_ + view_height_, clip_x1_, clip_y1_, clip_x2_, clip_y2_);
  if (vert_slider_ != nullptr)
    vert_slider_->SetPosition(x_ + view_width_, y_, clip_x1_, clip_y1_, clip_x2_, clip_y2_);
}

// Only the tab positions change here. Callers must call PlaceChildren afterward, or the client
// stays where it was drawn.
void UnfocusableScrollingFrame::ScrollSliders(int x1, int y1, int x2, int y2, bool center) {
  if (horz_slider_ != nullptr)
    horz_slider_->SetTabPosition(ScrollPosition(view_width_, clipped_->GetWidth(),
                                                horz_slider_->GetTabPosition(), x1, x2, center));
  if (vert_slider_ != nullptr)
    vert_slider_->SetTabPosition(ScrollPosition(view_height_, clipped_->GetHeight(),
                                                vert_slider_->GetTabPosition(), y1, y2, center));
}

void UnfocusableScrollingFrame::SetPosition(int screen_x, int screen_y, int clip_x1,
                                            int clip_y1, int clip_x2, int clip_y2) {
  // Queued relative scrolls are taken first and applied after placement. The client's size at that
  // point turns them into the pixel rectangles the callback receives, and each one re-places the
  // children.
  scrolls_.Take();
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  PlaceChildren();
  scrolls_.ScrollTaken(clipped_->GetWidth(), clipped_->GetHeight(),
                       [this](int x1, int y1, int x2, int y2, bool center) {
                         ScrollSliders(x1, y1, x2, y2, center);
                         PlaceChildren();
                       });
}

void UnfocusableScrollingFrame::ScrollTo(int x1, int y1, int x2, int y2, bool center) {
  ScrollSliders(x1, y1, x2, y2, center);
  PlaceChildren();
}

void UnfocusableScrollingFrame::MoveHorizontal(int delta) {
  if (horz_slider_ == nullptr) return;
  // SetTabPosition clamps, so a delta past either end stops at that end.
  horz_slider_->SetTabPosition(horz_slider_->GetTabPosition() + delta);
  PlaceChildren();
}

void UnfocusableScrollingFrame::MoveVertical(int delta) {
  if (vert_slider_ == nullptr) return;
  vert_slider_->SetTabPosition(vert_slider_->GetTabPosition() + delta);
  PlaceChildren();
}

void UnfocusableScrollingFrame::OnChildPing(PlonFrame* child, int x1, int y1, int x2, int y2,
                                            bool center) {
  // Pings from a slider are forwarded unchanged.
  if (child != clipped_) {
    NewPing(new AbsolutePing(this, x1, y1, x2, y2, center));
    return;
  }
  // The ping's rectangle is taken as relative to the view's corner, and adding the offsets
  // converts it to client pixels. After scrolling, the rectangle is shifted by how far the client
  // moved. For example, if the client moves 50 pixels left, dx is -50 and the forwarded rectangle
  // lies 50 pixels further left.
  int old_x = clipped_->GetX(), old_y = clipped_->GetY();
  int h = GetHorizontalPosition(), v = GetVerticalPosition();
  ScrollTo(x1 + h, y1 + v, x2 + h, y2 + v, center);
  int dx = clipped_->GetX() - old_x, dy = clipped_->GetY() - old_y;
  NewPing(new AbsolutePing(this, x1 + dx, y1 + dy, x2 + dx, y2 + dy, center));
}

// ---------------------------------------------------------------------------------------------
// ScrollingFrame

ScrollingFrame::ScrollingFrame(PlonFrame* client, SliderView* view)
    : FocusFrame(new UnfocusableScrollingFrame(client, view)) {
  // child_ holds the frame built in the initializer above, so the cast matches its real type.
  scroller_ = static_cast<UnfocusableScrollingFrame*>(child_);
}

std::string ScrollingFrame::GetType() const { return "ScrollingFrame"; }

namespace {

// Steps come from the tab size, which is the visible extent. For a 95-pixel view, a line is 10 and
// a page is 86. A missing slider gives 0, and MoveVertical or MoveHorizontal then return early
// anyway.
int LineOf(const SliderFrame* slider) {
  return slider != nullptr ? SliderLineStep(slider->GetTabSize()) : 0;
}
int PageOf(const SliderFrame* slider) {
  return slider != nullptr ? SliderPageStep(slider->GetTabSize()) : 0;
}

}  // namespace

void ScrollingFrame::ScrollUp() {
  scroller_->MoveVertical(-LineOf(scroller_->GetVerticalSlider()));
}
void ScrollingFrame::ScrollDown() {
  scroller_->MoveVertical(LineOf(scroller_->GetVerticalSlider()));
}
void ScrollingFrame::ScrollLeft() {
  scroller_->MoveHorizontal(-LineOf(scroller_->GetHorizontalSlider()));
}
void ScrollingFrame::ScrollRight() {
  scroller_->MoveHorizontal(LineOf(scroller_->GetHorizontalSlider()));
}
void ScrollingFrame::PageUp() { scroller_->MoveVertical(-PageOf(scroller_->GetVerticalSlider())); }
void ScrollingFrame::PageDown() { scroller_->MoveVertical(PageOf(scroller_->GetVerticalSlider())); }
void ScrollingFrame::PageLeft() {
  scroller_->MoveHorizontal(-PageOf(scroller_->GetHorizontalSlider()));
}
void ScrollingFrame::PageRight() {
  scroller_->MoveHorizontal(PageOf(scroller_->GetHorizontalSlider()));
}
