// Plon/widgets/SliderFrame: arrow buttons, tab geometry, paging and dragging.
#include "Plon/widgets/SliderFrame.h"

#include <algorithm>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/widgets/WidgetMouse.h"

namespace {

// Any direction other than up, right or down maps to the left key.
PlonKey HotKeyOf(int direction) {
  switch (direction) {
    case kArrowUp: return kGuiKeyUp;
    case kArrowRight: return kGuiKeyRight;
    case kArrowDown: return kGuiKeyDown;
    default: return kGuiKeyLeft;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SliderButtonFrame

SliderButtonFrame::SliderButtonFrame(int direction, bool is_decrement,
                                     const DummySliderFrame* slider, SliderView* view)
    : ButtonFrame(new PaddedFrame(new ArrowFrame(direction, view->GetArrowView()), 0, 0, 0, 0),
                  view->GetButtonView()),
      is_decrement_(is_decrement),
      slider_(slider) {
  AddHotKey(HotKeyOf(direction));
}

std::string SliderButtonFrame::GetType() const { return "SliderButtonFrame"; }

// The decrement button can move while the position is above 0, and the increment button while the
// tab's end is short of the total. For a button that cannot move, the base still sees the event so
// that its press state stays current. Yet the result is false, and no ping is sent on press.
bool SliderButtonFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  bool can_move = is_decrement_
                      ? slider_->GetTabPosition() > 0
                      : slider_->GetTabPosition() + slider_->GetTabSize() < slider_->GetTotalSize();
  SetIsPingOnPress(can_move);
  bool handled = ButtonFrame::OnKeyEvent(event, gained_focus);
  return can_move && handled;
}

// ---------------------------------------------------------------------------------------------
// DummySliderFrame

DummySliderFrame::DummySliderFrame(bool is_vertical, int tab_size, int total_size,
                                   int tab_position, SliderView* view)
    : is_vertical_(is_vertical), tab_size_(tab_size), total_size_(total_size), view_(view) {
  // Each button holds this slider, so it reads the current position on each event. SetTabPosition
  // comes last, once the sizes are set, so the initial position is clamped. track_length_ is still
  // 0 here, and RecomputeSize redoes the tab.
  decrement_button_ =
      new SliderButtonFrame(is_vertical ? kArrowUp : kArrowLeft, true, this, view);
  increment_button_ =
      new SliderButtonFrame(is_vertical ? kArrowDown : kArrowRight, false, this, view);
  AddChild(decrement_button_);
  AddChild(increment_button_);
  SetTabPosition(tab_position);
}

std::string DummySliderFrame::GetType() const { return "DummySliderFrame"; }

void DummySliderFrame::SetTabSize(int tab_size) {
  tab_size_ = tab_size;
  SetTabPosition(tab_position_);
}

void DummySliderFrame::SetTotalSize(int total_size) {
  total_size_ = total_size;
  SetTabPosition(tab_position_);
}

void DummySliderFrame::SetTabPosition(int position) {
  // A tab larger than the whole stays at 0 rather than going negative.
  tab_position_ = std::max(0, std::min(std::max(position, 0), total_size_ - tab_size_));
  UpdateTab();
}

int DummySliderFrame::GetTrackStart() const {
  return is_vertical_ ? decrement_button_->GetHeight() : decrement_button_->GetWidth();
}

// Positions 0..total-tab map linearly onto pixels 0..track-tab_length, and the product is widened
// to avoid overflow. Example: with track 100, tab length 25, total 200 and tab 50, the offset is
// pos*75/150, so position 70 gives 35.
int DummySliderFrame::GetTabOffset(int position) const {
  if (tab_size_ >= total_size_) return 0;
  return static_cast<int>(static_cast<long long>(position) * (track_length_ - tab_length_) /
                          (total_size_ - tab_size_));
}

// The estimate starts one below the position and walks up while the next position's tab still
// starts at or before m. The result is the largest such position. Example (numbers above): m=35
// gives r=69, then 70 and 71 both have offset 35, and 72 has offset 36, so the result is 71. The
// result is not clamped, and the drag passes it through SetTabPosition.
int DummySliderFrame::GetPositionUnder(int m) const {
  if (tab_length_ >= track_length_) return 0;
  int r = static_cast<int>(static_cast<long long>(m) * (total_size_ - tab_size_) /
                           (track_length_ - tab_length_)) - 1;
  while (GetTabOffset(r + 1) <= m) ++r;
  return r;
}

void DummySliderFrame::GetTabRect(int* x1, int* y1, int* x2, int* y2) const {
  *x1 = tab_x1_;
  *y1 = tab_y1_;
  *x2 = tab_x2_;
  *y2 = tab_y2_;
}

// The length is computed before the offset because GetTabOffset depends on it. It is proportional
// to tab/total of track-1, but no shorter than the view's minimum. It is the whole track when the
// tab covers everything, for example track 101, tab 50, total 200 gives 25 before the minimum. The
// rectangle spans the slider's full thickness.
void DummySliderFrame::UpdateTab() {
  int min_length = is_vertical_ ? view_->GetMinTabLength(width_, track_length_, false)
                                : view_->GetMinTabLength(track_length_, height_, true);
  if (tab_size_ >= total_size_)
    tab_length_ = track_length_;
  else
    tab_length_ = std::max(min_length, static_cast<int>(static_cast<long long>(tab_size_) *
                                                        (track_length_ - 1) / total_size_));
  int start = GetTrackStart() + GetTabOffset(tab_position_);
  if (is_vertical_) {
    tab_x1_ = 0;
    tab_y1_ = start;
    tab_x2_ = width_ - 1;
    tab_y2_ = start + tab_length_ - 1;
  } else {
    tab_x1_ = start;
    tab_y1_ = 0;
    tab_x2_ = start + tab_length_ - 1;
    tab_y2_ = height_ - 1;
  }
}

void DummySliderFrame::RecomputeSize(int rec_width, int rec_height) {
  // Each button is offered half the length, and the track is whatever the two buttons leave.
  int thickness = view_->GetWidth();
  if (is_vertical_) {
    decrement_button_->UpdateSize(thickness, rec_height / 2);
    increment_button_->UpdateSize(thickness, rec_height / 2);
    width_ = thickness;
    height_ = rec_height;
    track_length_ = rec_height - decrement_button_->GetHeight() - increment_button_->GetHeight();
  } else {
    decrement_button_->UpdateSize(rec_width / 2, thickness);
    increment_button_->UpdateSize(rec_width / 2, thickness);
    width_ = rec_width;
    height_ = thickness;
    track_length_ = rec_width - decrement_button_->GetWidth() - increment_button_->GetWidth();
  }
  // The tab spans the slider's thickness too, so it follows any change of size.
  UpdateTab();
}

void DummySliderFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                   int clip_x2, int clip_y2) {
  // The decrement button sits at the top-left corner, and the increment button is flush with the
  // far corner.
  decrement_button_->SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  increment_button_->SetPosition(screen_x + width_ - increment_button_->GetWidth(),
                                 screen_y + height_ - increment_button_->GetHeight(), clip_x1,
                                 clip_y1, clip_x2, clip_y2);
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
}

void DummySliderFrame::Render() const {
  // The tab rectangle is stored relative to the slider, so the slider's origin is added to get
  // screen coordinates.
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, !is_vertical_, IsPrimaryFocus(),
                x_ + tab_x1_, y_ + tab_y1_, x_ + tab_x2_, y_ + tab_y2_, decrement_button_,
                increment_button_);
}

// ---------------------------------------------------------------------------------------------
// SliderFrame

SliderFrame::SliderFrame(bool is_vertical, int tab_size, int total_size, int tab_position,
                         SliderView* view) {
  SetChild(new DummySliderFrame(is_vertical, tab_size, total_size, tab_position, view));
}

std::string SliderFrame::GetType() const { return "SliderFrame"; }

// A held arrow moves the tab one line on each Think. Neither arrow moves while the other is
// visually down.
void SliderFrame::Think(int dt) {
  DummySliderFrame* s = GetSlider();
  SliderButtonFrame* dec = s->GetDecrementButton();
  SliderButtonFrame* inc = s->GetIncrementButton();
  if (dec->IsPressed() && !inc->GetVisual()->IsDown())
    s->SetTabPosition(s->GetTabPosition() - SliderLineStep(s->GetTabSize()));
  if (inc->IsPressed() && !dec->GetVisual()->IsDown())
    s->SetTabPosition(s->GetTabPosition() + SliderLineStep(s->GetTabSize()));
  page_back_keys_.Think();
  page_forward_keys_.Think();
  SingleParentFrame::Think(dt);
}

bool SliderFrame::PageByKeys(HotKeyTracker* keys, const KeyEvent& event, bool can_move,
                             int step) {
  int type;
  // The tracker is fed every event, even when the tab cannot move, so that its state stays
  // current. The result is false in that case.
  bool concerned = keys->OnKeyEvent(event, &type);
  if (!can_move) return false;
  if (IsAnyPressType(type)) {
    GetSlider()->SetTabPosition(GetSlider()->GetTabPosition() + step);
    NewPing(new RelativePing(this, 0, 0, 1, 1, false));
  }
  return concerned;
}

bool SliderFrame::HandleClick(const KeyEvent& event, int m, bool mouse_over) {
  DummySliderFrame* s = GetSlider();
  int x1, y1, x2, y2;
  s->GetTabRect(&x1, &y1, &x2, &y2);
  // m, start and end are pixels along the track, measured from where the track starts.
  int start = (s->IsVertical() ? y1 : x1) - s->GetTrackStart();
  int end = (s->IsVertical() ? y2 : x2) - s->GetTrackStart();
  bool on_track = mouse_over && 0 <= m && m <= s->GetTrackLength() - 1;
  bool handled = false;
  if (IsPressType(event.type) && on_track) {
    handled = true;
    // A press on the tab begins a drag. drag_offset_ is the grab point's distance from the tab's
    // start, rounded down to a position boundary, so the tab keeps that point under the mouse.
    if (start <= m && m <= end) {
      mouse_mode_ = 2;
      drag_start_ = m;
      drag_offset_ = s->GetTabOffset(s->GetPositionUnder(m)) - start;
    } else {
      mouse_mode_ = 1;
    }
  }
  // In paging mode, each press moves the tab one page toward the mouse, including the first press.
  // It stops once the tab lies under the mouse.
  if (IsAnyPressType(event.type) && mouse_mode_ == 1 && on_track) {
    handled = true;
    int page = SliderPageStep(s->GetTabSize());
    if (m < start) s->SetTabPosition(s->GetTabPosition() - page);
    if (m > end) s->SetTabPosition(s->GetTabPosition() + page);
  }
  // A release ends paging or dragging even off the track.
  if (event.type == KeyEvent::kRelease) mouse_mode_ = 0;
  return handled;
}

bool SliderFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  DummySliderFrame* s = GetSlider();
  int page = SliderPageStep(s->GetTabSize());
  // The back keys may move while the position is above 0, and the forward keys while it is below
  // the end.
  bool handled = PageByKeys(&page_back_keys_, event, s->GetTabPosition() != 0, -page);
  if (PageByKeys(&page_forward_keys_, event,
                 s->GetTabPosition() != s->GetTotalSize() - s->GetTabSize(), page))
    handled = true;

  int mouse_x, mouse_y;
  GetFrameMouse(this, &mouse_x, &mouse_y);
  // The mouse is read on every event, so the drag follows movement events as well as clicks.
  int m = (s->IsVertical() ? mouse_y - y_ : mouse_x - x_) - s->GetTrackStart();
  if (event.HasKey(kGuiKeyPrimaryClick) &&
      HandleClick(event, m, IsPointVisible(mouse_x, mouse_y)))
    handled = true;
  // Several positions can share one pixel, so re-deriving the position at the press point could
  // shift the tab. The drag waits until the mouse has moved along the axis.
  if (mouse_mode_ == 2 && m != drag_start_)
    s->SetTabPosition(s->GetPositionUnder(m - drag_offset_));

  // The event goes to the visual slider unless the child is a focus frame.
  if (child_ != nullptr && !child_->IsFocusFrame() && child_->OnKeyEvent(event, gained_focus))
    handled = true;
  return handled;
}

void SliderFrame::OnFocusChange() {
  // Losing focus ends any drag or paging, so a release missed while unfocused cannot leave the
  // mode stuck.
  if (!IsInFocus()) mouse_mode_ = 0;
}
