// Plon/widgets/ButtonFrame: the hot-key tracker, buttons and arrows.
#include "Plon/widgets/ButtonFrame.h"

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/PlonWindow.h"

namespace {

// A press or double press starts a hold; IsAnyPressType also admits repeats, which report a press
// but never start a hold or a mouse lock.
bool IsPressType(int type) { return type == KeyEvent::kPress || type == KeyEvent::kDoublePress; }
bool IsAnyPressType(int type) { return IsPressType(type) || type == KeyEvent::kRepeat; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// HotKeyTracker

void HotKeyTracker::AddHotKey(const PlonKey& pattern) { hot_keys_.push_back(pattern); }

// Removes every pattern equal to the one given, not just the first; erase hands back the following
// id, and id 0 ends the list.
void HotKeyTracker::RemoveHotKey(const PlonKey& pattern) {
  for (ListId id = hot_keys_.first(); id != 0;)
    id = hot_keys_[id] == pattern ? hot_keys_.erase(id) : hot_keys_.next(id);
}

// Matches any key of the event against any pattern, whatever the event type, so a release of a hot
// key also counts.
bool HotKeyTracker::IsHotKeyEvent(const KeyEvent& event) const {
  for (const PlonKey& key : event.keys)
    for (const PlonKey& pattern : hot_keys_)
      if (MatchesKey(pattern, key)) return true;
  return false;
}

// An empty event only advances state_ by one time step and is never reported as handled.
bool HotKeyTracker::OnKeyEvent(const KeyEvent& event, int* type) {
  *type = KeyEvent::kNothing;
  bool concerned = false;
  if (event.type == KeyEvent::kNothing) {
    Step(state_, Input::kTimeStep);
    return false;
  }
  // A release drops every held key that any released key matches.
  if (event.type == KeyEvent::kRelease) {
    for (ListId id = held_keys_.first(); id != 0;) {
      bool released = false;
      for (const PlonKey& key : event.keys) released = released || MatchesKey(held_keys_[id], key);
      if (released) {
        id = held_keys_.erase(id);
        concerned = true;
      } else {
        id = held_keys_.next(id);
      }
    }
  } else {
    // For presses and repeats, only the first key that matches a hot key counts; only presses add
    // it to the held keys, so a repeat is reported without starting a hold.
    for (const PlonKey& key : event.keys) {
      bool matches = false;
      for (const PlonKey& pattern : hot_keys_) matches = matches || MatchesKey(pattern, key);
      if (!matches) continue;
      concerned = true;
      if (IsPressType(event.type)) held_keys_.push_back(key);
      break;
    }
  }
  if (!concerned) return false;
  // The tracker reads as down while any matched key is still held.
  SetIsDown(state_, !held_keys_.empty(), false);
  // With two hot keys held, releasing one leaves one held: the event is still handled, but *type
  // stays kNothing and the state stays down.
  if (event.type != KeyEvent::kRelease || held_keys_.empty()) *type = event.type;
  return true;
}

void HotKeyTracker::Think() { StartFrame(state_); }

// Releases every hold at once without reporting any release type.
void HotKeyTracker::Clear() {
  held_keys_.clear();
  SetIsDown(state_, false, false);
}

// ---------------------------------------------------------------------------------------------
// DummyButtonFrame

DummyButtonFrame::DummyButtonFrame(PlonFrame* content, ButtonView* view) : view_(view) {
  // The padding starts at zero; ApplyPadding sets it from the view on each resize or change of
  // down state.
  SetChild(new PaddedFrame(content, 0, 0, 0, 0));
}

std::string DummyButtonFrame::GetType() const { return "DummyButtonFrame"; }

// The view derives the padding from the size and the down state, so the content can shift while
// pressed; the cast relies on the child set in the constructor.
void DummyButtonFrame::ApplyPadding(int rec_width, int rec_height) {
  int left, top, right, bottom;
  view_->OnResize(rec_width, rec_height, is_down_, &left, &top, &right, &bottom);
  static_cast<PaddedFrame*>(child_)->SetPadding(left, top, right, bottom);
}

void DummyButtonFrame::SetIsDown(bool is_down) {
  is_down_ = is_down;
  ApplyPadding(width_, height_);
}

// The padding is set before the base recompute, so the child is sized inside the new padding.
void DummyButtonFrame::RecomputeSize(int rec_width, int rec_height) {
  ApplyPadding(rec_width, rec_height);
  SingleParentFrame::RecomputeSize(rec_width, rec_height);
}

void DummyButtonFrame::Render() const {
  // Edges are inclusive: x_ 10 with width_ 5 spans 10 to 14.
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, is_down_, IsPrimaryFocus(), child_);
}

// ---------------------------------------------------------------------------------------------
// ButtonFrame

ButtonFrame::ButtonFrame(PlonFrame* content, ButtonView* view) {
  SetChild(new DummyButtonFrame(content, view));
}

std::string ButtonFrame::GetType() const { return "ButtonFrame"; }

bool ButtonFrame::IsMouseOver() const {
  if (window_ == nullptr || window_->GetInput() == nullptr) return false;
  return IsPointVisible(window_->GetInput()->GetMouseX(), window_->GetInput()->GetMouseY());
}

// The button can be held by three sources at once: its hot keys, the confirm key while it has
// primary focus, and a primary click that began over it (the mouse lock).
bool ButtonFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  int hot_type;
  bool handled = hot_keys_.OnKeyEvent(event, &hot_type);
  int press_type = IsAnyPressType(hot_type) ? hot_type : KeyEvent::kNothing;

  if (IsPrimaryFocus() && event.HasKey(kGuiKeyConfirm)) {
    if (IsPressType(event.type)) {
      is_confirm_down_ = true;
      press_type = event.type;
      handled = true;
    } else if (event.type == KeyEvent::kRelease) {
      is_confirm_down_ = false;
      handled = true;
    }
  }

  bool was_locked = is_mouse_locked_;
  bool mouse_over = IsMouseOver();
  if (event.HasKey(kGuiKeyPrimaryClick)) {
    if (event.type == KeyEvent::kRelease && is_mouse_locked_) {
      is_mouse_locked_ = false;
      handled = true;
    } else if (IsAnyPressType(event.type) && mouse_over) {
      if (IsPressType(event.type)) is_mouse_locked_ = true;
      if (is_mouse_locked_) {
        press_type = event.type;
        handled = true;
      }
    }
  }

  // A click released over the button is a full release; released elsewhere, was_locked marks it
  // cancelled, so is_full_release_ stays false.
  if (hot_keys_.IsDown() || is_confirm_down_)
    ApplyState(true, false);
  else if (mouse_over)
    ApplyState(is_mouse_locked_, false);
  else
    ApplyState(false, was_locked);

  if (press_type != KeyEvent::kNothing) MarkPressed(button_state_, press_type);
  // Children that are focus frames are not passed the event here.
  if (child_ != nullptr && !child_->IsFocusFrame() && child_->OnKeyEvent(event, gained_focus))
    handled = true;
  return handled;
}

void ButtonFrame::ApplyState(bool is_down, bool cancelled) {
  // Nothing happens unless the down state actually changes, so the full release and the ping fire
  // once per change.
  if (is_down == GetVisual()->IsDown()) return;
  GetVisual()->SetIsDown(is_down);
  SetIsDown(button_state_, is_down, true);
  if (!is_down && !cancelled) is_full_release_ = true;
  if (is_down && is_ping_on_press_) NewPing(new RelativePing(this, 0, 0, 1, 1, false));
}

// is_full_release_ lasts only until the next Think.
void ButtonFrame::Think(int dt) {
  StartFrame(button_state_);
  hot_keys_.Think();
  is_full_release_ = false;
}

// Losing focus drops every hold as a cancel, never as a full release.
void ButtonFrame::OnFocusChange() {
  if (IsInFocus()) return;
  is_confirm_down_ = false;
  is_mouse_locked_ = false;
  hot_keys_.Clear();
  ApplyState(false, true);
}

bool ButtonFrame::IsFocusMagnet(const KeyEvent& event) const {
  return hot_keys_.IsHotKeyEvent(event);
}

// ---------------------------------------------------------------------------------------------
// ButtonWidget, ArrowFrame

ButtonWidget::ButtonWidget(const std::string& text, const TextStyle& style, ButtonView* view)
    : FocusFrame(new ButtonFrame(new TextFrame(text, style), view)) {}

std::string ButtonWidget::GetType() const { return "ButtonWidget"; }

std::string ArrowFrame::GetType() const { return "ArrowFrame"; }

// The view sets width_ and height_ directly from the recommended size and the direction.
void ArrowFrame::RecomputeSize(int rec_width, int rec_height) {
  view_->OnResize(rec_width, rec_height, direction_, &width_, &height_);
}

void ArrowFrame::Render() const {
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, direction_);
}
