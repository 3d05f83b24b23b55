// Plon/widgets/ButtonFrame: buttons and arrows. A button is a key of its own: held down by its hot
// keys, by "Gui confirm" while it is the primary focus, or by the primary click that started on it;
// a click is the button coming up the normal way (not cancelled by leaving it).
#pragma once

#include <string>

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/input/Input.h"
#include "Plon/widgets/FrameStyle.h"

// Follows a set of configurable keys as one virtual key.
class HotKeyTracker {
 public:
  void AddHotKey(const PlonKey& pattern);
  void RemoveHotKey(const PlonKey& pattern);
  // Whether one of the event's keys matches a hot key.
  bool IsHotKeyEvent(const KeyEvent& event) const;
  // Returns whether the event concerned a hot key, and the event type it produced for the
  // tracker (a release only once no hot key holds it).
  bool OnKeyEvent(const KeyEvent& event, int* type);
  // The per-frame reset of the key state.
  void Think();
  // Forgets the held keys; the key goes up.
  void Clear();
  const KeyState& GetState() const { return state_; }
  bool IsDown() const { return state_.is_down; }

 private:
  KeyState state_;
  List<PlonKey> hot_keys_;
  List<PlonKey> held_keys_;  // event keys holding it down
};

// The visual part of a button: the view's decoration around padded content.
class DummyButtonFrame : public SingleParentFrame {
 public:
  DummyButtonFrame(PlonFrame* content, ButtonView* view);
  // Re-asks the view for the padding, so the content shifts when pressed.
  void SetIsDown(bool is_down);
  bool IsDown() const { return is_down_; }
  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  void ApplyPadding(int rec_width, int rec_height);
  bool is_down_ = false;
  ButtonView* view_;  // not owned
};

class ButtonFrame : public SingleParentFrame {
 public:
  ButtonFrame(PlonFrame* content, ButtonView* view);

  void AddHotKey(const PlonKey& pattern) { hot_keys_.AddHotKey(pattern); }
  void RemoveHotKey(const PlonKey& pattern) { hot_keys_.RemoveHotKey(pattern); }
  // The button as a key: down now, pressed (with or without repeats) or released this frame.
  bool IsDown() const { return button_state_.is_down; }
  bool IsPressed() const { return button_state_.is_pressed_frame; }
  bool IsPressedNoRepeat() const { return button_state_.is_pressed_no_repeat_frame; }
  bool IsReleased() const { return button_state_.is_released_frame; }
  // Came up this frame the normal way: a click.
  bool IsFullRelease() const { return is_full_release_; }
  // Whether pressing the button asks to scroll it into view (the default).
  void SetIsPingOnPress(bool is_ping_on_press) { is_ping_on_press_ = is_ping_on_press; }
  DummyButtonFrame* GetVisual() const { return static_cast<DummyButtonFrame*>(child_); }

  std::string GetType() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void Think(int dt) override;
  void OnFocusChange() override;
  bool IsFocusMagnet(const KeyEvent& event) const override;

 private:
  // Moves the button down or up; cancelled means it came up without a click.
  void ApplyState(bool is_down, bool cancelled);
  bool IsMouseOver() const;

  bool is_ping_on_press_ = true;
  bool is_confirm_down_ = false;
  HotKeyTracker hot_keys_;
  KeyState button_state_;
  bool is_full_release_ = false;
  bool is_mouse_locked_ = false;
};

// A focusable button showing a text.
class ButtonWidget : public FocusFrame {
 public:
  ButtonWidget(const std::string& text, const TextStyle& style, ButtonView* view);
  ButtonFrame* GetButton() const { return static_cast<ButtonFrame*>(child_); }
  std::string GetType() const override;
};

// An arrow glyph drawn by an ArrowView; direction is one of kArrowUp.. kArrowLeft.
class ArrowFrame : public PlonFrame {
 public:
  ArrowFrame(int direction, ArrowView* view) : direction_(direction), view_(view) {}
  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  int direction_;
  ArrowView* view_;  // not owned
};
