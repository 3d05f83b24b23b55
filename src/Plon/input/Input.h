// Plon/input/Input: the state of every key over time, and the key events it produces. Once per
// frame the window object calls Input::Think, which replays the raw readings the platform queued
// since the last frame in time order, advances every key's timers in fixed 10 ms steps (key repeat,
// double press, delayed release, mouse-motion keys), evaluates the derived keys and sends key
// events to the window's focus frames and then to every registered KeyListener. Frames and
// scripts then ask which keys are down, were down this frame, were pressed or released.
#pragma once

#include <memory>
#include <vector>

#include "Plon/foundation/List.h"
#include "Plon/input/Key.h"
#include "Plon/input/OsKeyEvent.h"

class Input;

// One key event: the keys it concerns (the physical key first, then the derived and
// any-joystick keys it presses or releases) and what happened.
struct KeyEvent {
  enum Type { kNothing = 0, kRelease = 1, kPress = 2, kRepeat = 3, kDoublePress = 4 };

  std::vector<PlonKey> keys;  // empty for a time-step tick
  int type = kNothing;

  // The main key, or kNoKey for a tick.
  PlonKey GetKey() const { return keys.empty() ? kNoKey : keys[0]; }
  bool HasKey(const PlonKey& key) const;
};

// Receives every key event of one Input, after the window's focus frames. A listener removes
// itself when it is destroyed.
class KeyListener {
 public:
  KeyListener() = default;
  KeyListener(const KeyListener&) = delete;
  KeyListener& operator=(const KeyListener&) = delete;
  virtual ~KeyListener();

  virtual void OnKeyEvent(const KeyEvent& event) = 0;

  // 0 while not registered.
  int GetListenerId() const { return listener_id_; }

 private:
  friend class Input;
  Input* input_ = nullptr;
  int listener_id_ = 0;
};

// The window an Input serves, as the Input sees it: the platform calls it makes for that
// window and the window's own key handling (its focus frames), which sees every event before
// the listeners. The window object provides the real one; tests script their own.
class InputWindow {
 public:
  virtual ~InputWindow() = default;
  // Every reading queued since the last call, in time order, then a snapshot of the cursor and
  // the lock toggles; never empty.
  virtual std::vector<OsKeyEvent> GetInputEvents() = 0;
  virtual void GetWindowPosition(int* x, int* y) = 0;
  virtual void GetWindowSize(int* width, int* height) = 0;
  // Whether the window is in focus; reading it also clears the window's focus-changed flag.
  virtual bool GetFocusState() = 0;
  virtual void ShowMouseCursor(bool visible) = 0;
  // In screen coordinates.
  virtual void SetMousePosition(int x, int y) = 0;
  // Enumerates the attached joysticks again and returns how many there are.
  virtual int RefreshJoysticks() = 0;
  virtual void OnKeyEvent(const KeyEvent& event) = 0;
};

// Per-frame state of a key that is computed from other keys (derived and any-joystick keys),
// and the base of a device key's state.
struct KeyState {
  float press_amount = 0;        // 0 when up; 0 to 1 for buttons, >= 0 for analog and derived keys
  float frame_press_amount = 0;  // time-weighted average of press_amount over this frame
  bool is_down = false;
  bool is_down_frame = false;    // down at any time this frame
  int frame_time = 0;            // ms accumulated this frame: the weight of the average
  int double_press_timer = 0;    // ms left in which a new press is a double press
  bool is_pressed_frame = false;             // pressed, double-pressed or auto-repeated
  bool is_pressed_no_repeat_frame = false;   // pressed or double-pressed
  bool is_released_frame = false;
};

// State of a key read from a device: a keyboard or mouse key, or a key of an attached joystick.
struct DeviceKeyState : KeyState {
  float raw_amount = 0;         // last amount read, after the dead zone and clamping
  int release_countdown = 0;    // ms left before a delayed release
  int release_delay = 0;        // 0 for ordinary keys
  bool repeats_on_events = false;  // readings while down repeat; no timed repeats
  int repeat_timer = 0;         // ms left before the next auto-repeat
};

// Key-state transitions, also used by widgets that behave as keys (buttons, hot keys). Those
// that return an event type return what the transition causes (KeyEvent::Type).
int SetIsDown(KeyState& s, bool down, bool may_press);
// Advances the frame average and the double-press timer by ms.
void Step(KeyState& s, int ms);
// The per-frame reset.
void StartFrame(KeyState& s);
// A press, repeat or double press of another key pressed this one.
void MarkPressed(KeyState& s, int type);

class Input {
 public:
  // Timing, in ms.
  static constexpr int kTimeStep = 10;
  static constexpr int kDoublePressTime = 200;
  static constexpr int kFirstRepeatDelay = 500;
  static constexpr int kRepeatInterval = 60;
  static constexpr int kMouseMotionReleaseDelay = 100;
  static constexpr int kMouseWheelReleaseDelay = 150;
  static constexpr int kJoystickCheckInterval = 250;
  static constexpr float kAxisDeadZone = 0.2f;

  explicit Input(std::unique_ptr<InputWindow> window);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // One frame: replays the queued readings and dispatches the key events. lost_focus: the window
  // was just (re)created, is not in focus, or its focus changed since the last frame; then every
  // key is released and the frame's readings are dropped.
  void Think(bool lost_focus, int dt);

  // Key queries; false or 0 for a joystick that is not attached.
  bool IsKeyDownNow(const PlonKey& key) const;
  bool IsKeyDownFrame(const PlonKey& key) const;
  bool IsKeyPressed(const PlonKey& key) const;
  bool IsKeyPressedNoRepeat(const PlonKey& key) const;
  bool IsKeyReleased(const PlonKey& key) const;
  float GetKeyPressAmountNow(const PlonKey& key) const;
  float GetKeyPressAmountFrame(const PlonKey& key) const;

  // Keys down at any time this frame, in device and index order.
  const std::vector<PlonKey>& GetDownKeysFrame() const { return down_keys_frame_; }
  // Keys of every press, repeat and double press this frame, in event order.
  const std::vector<PlonKey>& GetPressedKeysFrame() const { return pressed_keys_frame_; }

  // Cursor position relative to the client area, as of the latest reading.
  int GetMouseX() const { return mouse_x_; }
  int GetMouseY() const { return mouse_y_; }
  bool IsNumLockSet() const { return is_num_lock_set_; }
  bool IsCapsLockSet() const { return is_caps_lock_set_; }
  int GetNumJoysticks() const { return num_joysticks_; }

  // The character the key types under the current modifiers and locks, or 0.
  char GetAsciiValue(const PlonKey& key) const;

  // The cursor is hidden only while this asks for it, the window is in focus and the cursor is
  // inside the client area.
  void SetMouseCursorVisibility(bool visible);
  // Client-area coordinates.
  void SetMousePosition(int x, int y);

  // Listeners are notified in registration order.
  void AddListener(KeyListener* listener);
  void RemoveListener(KeyListener* listener);

 private:
  // The state of any key; null for a joystick that is not attached or a derived key allocated
  // since the last frame. Out-of-range indices are fatal.
  const KeyState* FindState(const PlonKey& key) const;
  KeyState* FindState(const PlonKey& key);
  // Keyboard and joystick keys only; null for a joystick that is not attached.
  DeviceKeyState* FindDeviceState(const PlonKey& key);
  bool IsDown(const PlonKey& key) const;
  bool ModifiersMatch(const DerivedKeyBinding& binding) const;

  void OnDeviceKeyEvent(const PlonKey& key, float amount);
  void UpdateDerivedKey(const PlonKey& key, std::vector<PlonKey>* released);
  bool IsTriggeredBy(const PlonKey& key, const PlonKey& cause) const;
  void OnKeyEvent(const PlonKey& key, int type);
  void Dispatch(const KeyEvent& event);
  void StepAll();
  void UpdateCursorVisibility();
  void ReleaseAll();
  // The replay goes on from `time`: a frame without focus drops its readings and releases every
  // key, so nothing can happen in the steps before. They are not run (a long time away would be
  // replayed step by step otherwise), but the double-press windows still count them.
  void SkipTo(int time);
  void TakeSnapshot(const OsKeyEvent& event);

  // Calls f(key, state) for every key that is read from a device: the keyboard, then each
  // joystick, in index order.
  template <typename F> void ForEachDeviceKey(F f);
  // Every key, derived ones first: derived, any joystick, keyboard, joysticks.
  template <typename F> void ForEachKey(F f);

  std::unique_ptr<InputWindow> window_;
  int last_event_time_ = 0;
  bool has_event_time_ = false;
  int window_x_ = -1, window_y_ = -1;
  bool is_num_lock_set_ = false, is_caps_lock_set_ = false;
  float mouse_sensitivity_ = 1.0f;
  int mouse_x_ = 0, mouse_y_ = 0;
  int mouse_dx_ = 0, mouse_dy_ = 0;
  bool is_cursor_requested_visible_ = true;
  bool is_cursor_shown_ = true;
  int num_joysticks_ = 0;
  int joystick_check_timer_ = kJoystickCheckInterval;
  bool is_joystick_check_pending_ = true;
  List<KeyListener*> listeners_;  // a listener's id is its place here
  ListId dispatch_next_ = 0;      // the listener a running dispatch notifies next
  std::vector<PlonKey> down_keys_frame_;
  std::vector<PlonKey> pressed_keys_frame_;
  DeviceKeyState keyboard_state_[kNumKeyboardKeys];
  std::vector<std::vector<DeviceKeyState>> joystick_state_;
  KeyState any_joystick_state_[kNumJoystickKeys];
  std::vector<KeyState> derived_state_;
};
