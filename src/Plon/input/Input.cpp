// Plon/input/Input: key states, their transitions, the 10 ms replay of raw readings, derived keys,
// event dispatch and the listener list.
#include "Plon/input/Input.h"

#include <algorithm>

#include "Plon/foundation/Base.h"

// ---------------------------------------------------------------------------------------------
// Key-state transitions. They return the event type they cause (KeyEvent::Type).

int SetIsDown(KeyState& s, bool down, bool may_press) {
  // Setting the state a key already has gives no event, so a down reading on a held key is never a
  // new press; repeats come from the callers.
  if (s.is_down == down) return KeyEvent::kNothing;
  s.is_down = down;
  // ORed in, so a key pressed and released within one frame still reads as down for that frame;
  // StartFrame resets it to the current state.
  s.is_down_frame |= down;
  if (!down) {
    s.is_released_frame = true;
    return KeyEvent::kRelease;
  }
  // Derived and any-joystick keys pass false: their press flags are set by MarkPressed in
  // OnKeyEvent, and their double-press timer is left alone.
  if (!may_press) return KeyEvent::kNothing;
  s.is_pressed_frame = true;
  s.is_pressed_no_repeat_frame = true;
  // A press while the previous press's timer is still positive is a double press and clears the
  // timer, so a third quick press is a plain press again.
  if (s.double_press_timer > 0) {
    s.double_press_timer = 0;
    return KeyEvent::kDoublePress;
  }
  s.double_press_timer = Input::kDoublePressTime;
  return KeyEvent::kPress;
}

static int OnDeviceAmount(DeviceKeyState& s, float amount) {
  s.raw_amount = amount;
  // Any positive reading keeps the key down and restarts its release countdown.
  if (amount > 0) {
    s.press_amount = amount;
    s.release_countdown = s.release_delay;
    // A held key gives a repeat on each further reading only if it repeats on events (the wheel
    // keys); the others repeat on time in StepDevice.
    if (s.is_down) return s.repeats_on_events ? KeyEvent::kRepeat : KeyEvent::kNothing;
    s.repeat_timer = Input::kFirstRepeatDelay;
    return SetIsDown(s, true, true);
  }
  if (!s.is_down) return KeyEvent::kNothing;
  // Keys with a release delay (the mouse motion and wheel keys) are not released by a zero
  // reading; StepDevice counts the delay down while raw_amount stays 0.
  if (s.release_delay != 0) {
    // The release comes when the countdown runs out.
    if (!s.repeats_on_events) s.press_amount = 0;
    return KeyEvent::kNothing;
  }
  s.press_amount = 0;
  return SetIsDown(s, false, true);
}

void Step(KeyState& s, int ms) {
  // Time-weighted mean of press_amount over the frame so far; needs frame_time + ms > 0. E.g.
  // frame_time 10 at amount 1, then 10 ms at amount 0: (10*1 + 10*0) / 20 = 0.5.
  s.frame_press_amount =
      (s.frame_time * s.frame_press_amount + ms * s.press_amount) / (s.frame_time + ms);
  s.frame_time += ms;
  if (s.double_press_timer > 0) s.double_press_timer -= ms;
}

static int StepDevice(DeviceKeyState& s, int ms) {
  if (ms == 0) return KeyEvent::kNothing;
  Step(s, ms);
  if (!s.is_down) return KeyEvent::kNothing;
  // Down with a zero raw reading happens only while a release delay runs.
  if (s.raw_amount == 0) {  // a delayed release is running
    s.release_countdown -= ms;
    if (s.release_countdown <= 0) {
      s.press_amount = 0;
      return SetIsDown(s, false, true);
    }
  }
  // Keys that repeat on events never repeat on time.
  if (s.repeats_on_events) return KeyEvent::kNothing;
  s.repeat_timer -= ms;
  if (s.repeat_timer > 0) return KeyEvent::kNothing;
  // A timed repeat sets only is_pressed_frame, so IsKeyPressedNoRepeat stays false for it.
  s.is_pressed_frame = true;
  // Adding the interval instead of resetting keeps the repeat cadence when a step overshoots.
  s.repeat_timer += Input::kRepeatInterval;
  return KeyEvent::kRepeat;
}

static int ReleaseNow(KeyState& s) {
  // Releases at once, ignoring any release delay.
  s.press_amount = 0;
  return SetIsDown(s, false, true);
}

void StartFrame(KeyState& s) {
  s.frame_time = 0;
  // The frame's average and down flag start from the state carried over from the last frame.
  s.frame_press_amount = s.press_amount;
  s.is_down_frame = s.is_down;
  s.is_pressed_frame = s.is_pressed_no_repeat_frame = s.is_released_frame = false;
}

// For derived and any-joystick keys, which a press of another key presses.
void MarkPressed(KeyState& s, int type) {
  if (type == KeyEvent::kPress || type == KeyEvent::kDoublePress) {
    s.is_pressed_no_repeat_frame = true;
    s.is_pressed_frame = true;
  } else if (type == KeyEvent::kRepeat) {
    s.is_pressed_frame = true;
  } else {
    // Only press, double-press and repeat types may mark a key pressed.
    ASSERT(false);
  }
}

// The first multiple of the time step at or after t.
static int FirstStepAt(int t) {
  // C++ % truncates toward zero, so r is negative for negative t. With a 10 ms step: 23 gives 30,
  // -23 gives -20, 20 stays 20.
  int r = t % Input::kTimeStep;
  if (r == 0) return t;
  return r > 0 ? t - r + Input::kTimeStep : t - r;
}

bool KeyEvent::HasKey(const PlonKey& key) const {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

KeyListener::~KeyListener() {
  // Unregisters from the Input it was added to, so that Input holds no pointer to a destroyed
  // listener.
  if (input_) input_->RemoveListener(this);
}

// ---------------------------------------------------------------------------------------------
// Construction

Input::Input(std::unique_ptr<InputWindow> window) : window_(std::move(window)) {
  // A release delay keeps a motion key down across the zero readings between mouse events.
  for (const PlonKey& key : {kKeyMouseUp, kKeyMouseRight, kKeyMouseDown, kKeyMouseLeft})
    keyboard_state_[key.index].release_delay = kMouseMotionReleaseDelay;
  for (const PlonKey& key : {kKeyMouseWheelUp, kKeyMouseWheelDown}) {
    keyboard_state_[key.index].release_delay = kMouseWheelReleaseDelay;
    keyboard_state_[key.index].repeats_on_events = true;
  }
}

// Clearing the back pointers keeps listener destructors from calling into this destroyed Input.
Input::~Input() {
  for (KeyListener* listener : listeners_) {
    listener->input_ = nullptr;
    listener->listener_id_ = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Key lookup

inline KeyState* Input::FindState(const PlonKey& key) {
  // The common cases first, without a call: derived_state_ never outgrows the registry.
  if (key.device == kDeviceKeyboard && key.index >= 0 && key.index < kNumKeyboardKeys)
    return &keyboard_state_[key.index];
  // derived_state_ is resized only in Think, so a derived key registered since then has no state;
  // the null is read as up and zero by the queries.
  if (key.device == kDeviceDerived && key.index >= 0 && key.index < int(derived_state_.size()))
    return &derived_state_[key.index];
  if (key.device == kDeviceDerived) {
    ASSERT(key.index >= 0 && key.index < GetNumDerivedKeys());
    return nullptr;  // allocated since the last frame
  }
  if (key.device == kDeviceAnyJoystick) {
    ASSERT(key.index >= 0 && key.index < kNumJoystickKeys);
    return &any_joystick_state_[key.index];
  }
  // Everything else is a per-joystick key.
  return FindDeviceState(key);
}

const KeyState* Input::FindState(const PlonKey& key) const {
  return const_cast<Input*>(this)->FindState(key);
}

DeviceKeyState* Input::FindDeviceState(const PlonKey& key) {
  if (key.device == kDeviceKeyboard) {
    // kNoKey has a keyboard device but no state.
    if (key == kNoKey) return nullptr;
    ASSERT(key.index >= 0 && key.index < kNumKeyboardKeys);
    return &keyboard_state_[key.index];
  }
  ASSERT(key.device >= 0 && key.index >= 0 && key.index < kNumJoystickKeys);
  // A joystick index past those attached has no state, e.g. after the joystick count dropped.
  if (key.device >= int(joystick_state_.size())) return nullptr;
  return &joystick_state_[key.device][key.index];
}

bool Input::IsDown(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s && s->is_down;
}

template <typename F>
void Input::ForEachDeviceKey(F f) {
  // Only device keys, which are the keys that take raw readings.
  for (int i = 0; i < kNumKeyboardKeys; ++i) f(KeyboardKey(i), keyboard_state_[i]);
  for (size_t j = 0; j < joystick_state_.size(); ++j)
    for (int i = 0; i < kNumJoystickKeys; ++i) f(JoystickKey(int(j), i), joystick_state_[j][i]);
}

template <typename F>
void Input::ForEachKey(F f) {
  // Derived, then any-joystick, then device keys; this also sets the order of down_keys_frame_.
  for (size_t i = 0; i < derived_state_.size(); ++i) f(DerivedKey(int(i)), derived_state_[i]);
  for (int i = 0; i < kNumJoystickKeys; ++i) f(AnyJoystickKey(i), any_joystick_state_[i]);
  ForEachDeviceKey([&f](const PlonKey& key, DeviceKeyState& s) { f(key, s); });
}

// ---------------------------------------------------------------------------------------------
// Events

void Input::OnDeviceKeyEvent(const PlonKey& key, float amount) {
  DeviceKeyState* s = FindDeviceState(key);
  if (!s) return;  // a joystick that is not attached (any more)
  // Rescales so the dead zone's edge maps to 0 and 1 stays 1: were kAxisDeadZone 0.2, a reading of
  // 0.6 becomes 0.5, and readings inside the dead zone go negative and are clamped to 0 below.
  if (key.IsJoystickAxis()) amount = (amount - kAxisDeadZone) / (1 - kAxisDeadZone);
  if (amount < 0) amount = 0;
  float old_amount = s->press_amount;
  int type = OnDeviceAmount(*s, amount);
  // A change of amount without a change of state still goes through OnKeyEvent, so derived and
  // any-joystick amounts follow it.
  if (type != KeyEvent::kNothing || s->press_amount != old_amount) OnKeyEvent(key, type);
}

void Input::UpdateDerivedKey(const PlonKey& key, std::vector<PlonKey>* released) {
  KeyState* s = FindState(key);
  float amount = 0;
  bool down = false;
  if (key.device == kDeviceAnyJoystick) {
    // An any-joystick key sums the key of its index over every attached joystick.
    for (const std::vector<DeviceKeyState>& joystick : joystick_state_)
      amount += joystick[key.index].press_amount;
    down = amount > 0;
  } else {
    // A derived key is down if any binding holds, with the amounts of the holding bindings summed;
    // FindState below is not null since IsDown just found the state.
    for (const DerivedKeyBinding& b : GetAllDerivedKeyBindings()[key.index]) {
      if (!IsDown(b.key) || !ModifiersMatch(b)) continue;
      down = true;
      amount += FindState(b.key)->press_amount;
    }
  }
  s->press_amount = amount;
  if (down != s->is_down) {
    // Release flags are set here; press flags are left to OnKeyEvent, which knows the causing key.
    SetIsDown(*s, down, false);
    if (!down) released->push_back(key);
  }
}

bool Input::ModifiersMatch(const DerivedKeyBinding& binding) const {
  // modifiers and down are parallel: each modifier must be in the state given for it.
  for (size_t i = 0; i < binding.modifiers.size(); ++i)
    if (IsDown(binding.modifiers[i]) != binding.down[i]) return false;
  return true;
}

bool Input::IsTriggeredBy(const PlonKey& key, const PlonKey& cause) const {
  if (!IsDown(key)) return false;
  if (key.device == kDeviceAnyJoystick)
    return cause.index == key.index && cause.device != kDeviceKeyboard;
  for (const DerivedKeyBinding& b : GetAllDerivedKeyBindings()[key.index])
    if (b.key == cause && ModifiersMatch(b)) return true;
  return false;
}

void Input::OnKeyEvent(const PlonKey& key, int type) {
  KeyEvent released;
  released.type = KeyEvent::kRelease;
  // Derived and any-joystick keys are brought up to date first, and every key that went up is sent
  // in one release event before any press.
  if (type == KeyEvent::kRelease) released.keys.push_back(key);
  if (!key.IsKeyboardKey()) UpdateDerivedKey(AnyJoystickKey(key.index), &released.keys);
  for (size_t i = 0; i < derived_state_.size(); ++i)
    UpdateDerivedKey(DerivedKey(int(i)), &released.keys);
  if (!released.keys.empty()) Dispatch(released);
  // Event types below kPress stop here, after their releases are sent.
  if (type < KeyEvent::kPress) return;

  KeyEvent pressed;
  pressed.type = type;
  pressed.keys.push_back(key);
  auto consider = [this, &pressed, type](const PlonKey& candidate) {
    // A candidate is checked against every key already in the event, so a derived key bound to a
    // derived key of lower index is pressed along with it.
    for (size_t k = 0; k < pressed.keys.size(); ++k) {
      if (IsTriggeredBy(candidate, pressed.keys[k])) {
        pressed.keys.push_back(candidate);
        MarkPressed(*FindState(candidate), type);
        return;
      }
    }
  };
  // Only a joystick key presses an any-joystick key, and only the one of its own index.
  if (!key.IsKeyboardKey()) consider(AnyJoystickKey(key.index));
  for (size_t i = 0; i < derived_state_.size(); ++i) consider(DerivedKey(int(i)));
  Dispatch(pressed);
}

void Input::Dispatch(const KeyEvent& event) {
  if (event.type >= KeyEvent::kPress)
    pressed_keys_frame_.insert(pressed_keys_frame_.end(), event.keys.begin(), event.keys.end());
  // The window sees each event before any listener.
  window_->OnKeyEvent(event);
  // dispatch_next_ is kept in a member so that a listener may remove itself or any other
  // listener while being notified.
  for (ListId id = listeners_.first(); id != 0; id = dispatch_next_) {
    // Read before notifying; RemoveListener moves dispatch_next_ past a listener removed during
    // the call.
    dispatch_next_ = listeners_.next(id);
    listeners_[id]->OnKeyEvent(event);
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void Input::StepAll() {
  // Each call advances every key state by one fixed step.
  for (KeyState& s : derived_state_) Step(s, kTimeStep);
  for (KeyState& s : any_joystick_state_) Step(s, kTimeStep);
  ForEachDeviceKey([this](const PlonKey& key, DeviceKeyState& s) {
    int type = StepDevice(s, kTimeStep);
    if (type != KeyEvent::kNothing) OnKeyEvent(key, type);
  });
  // Motion of 10 pixels per step presses a motion key with amount 3.
  float f = mouse_sensitivity_ * 3 / 10;
  // Negative dy is upward motion, so the up key gets -dy.
  OnDeviceKeyEvent(kKeyMouseUp, -mouse_dy_ * f);
  OnDeviceKeyEvent(kKeyMouseRight, mouse_dx_ * f);
  OnDeviceKeyEvent(kKeyMouseDown, mouse_dy_ * f);
  OnDeviceKeyEvent(kKeyMouseLeft, -mouse_dx_ * f);
  // Motion is accumulated per step; each direction key gets a reading every step, and a zero
  // reading starts its release delay.
  mouse_dx_ = mouse_dy_ = 0;
  // An event with no keys goes out after each step.
  Dispatch(KeyEvent());
}

void Input::TakeSnapshot(const OsKeyEvent& event) {
  is_num_lock_set_ = event.is_num_lock_set;
  is_caps_lock_set_ = event.is_caps_lock_set;
  // Cursor positions are kept relative to the window position read in Think.
  mouse_x_ = event.cursor_x - window_x_;
  mouse_y_ = event.cursor_y - window_y_;
}

void Input::ReleaseAll() {
  ForEachDeviceKey([this](const PlonKey& key, DeviceKeyState& s) {
    // Releases every held device key at once, ignoring release delays; OnKeyEvent then releases
    // the derived keys that depended on them.
    if (ReleaseNow(s) == KeyEvent::kRelease) OnKeyEvent(key, KeyEvent::kRelease);
  });
}

void Input::SkipTo(int time) {
  if (has_event_time_ && time > last_event_time_) {
    // Steps between the last event and time are not replayed; instead the double-press timers lose
    // the time those steps would have taken. With a 10 ms step, from 23 to 58: 60 - 30 = 30 ms.
    int skipped = FirstStepAt(time) - FirstStepAt(last_event_time_);
    ForEachKey([skipped](const PlonKey&, KeyState& s) {
      if (s.double_press_timer > 0) s.double_press_timer -= skipped;
    });
  }
  // The event clock never goes backwards.
  last_event_time_ = has_event_time_ ? std::max(last_event_time_, time) : time;
  has_event_time_ = true;
}

void Input::UpdateCursorVisibility() {
  bool visible = true;
  // The cursor is hidden only when not requested visible, the window has focus and the cursor lies
  // inside the window.
  if (!is_cursor_requested_visible_ && window_->GetFocusState() && mouse_x_ >= 0) {
    int width = 0, height = 0;
    window_->GetWindowSize(&width, &height);
    visible = !(mouse_y_ >= 0 && mouse_x_ < width && mouse_y_ < height);
  }
  // The window is called only when visibility changes.
  if (visible != is_cursor_shown_) {
    window_->ShowMouseCursor(visible);
    is_cursor_shown_ = visible;
  }
}

void Input::Think(bool lost_focus, int dt) {
  // Newly registered derived keys get a state before anything reads them.
  derived_state_.resize(GetNumDerivedKeys());
  KeyEvent released;
  released.type = KeyEvent::kRelease;
  // Bindings or modifiers may have changed since the last frame, so derived keys are re-evaluated
  // and those no longer held are released.
  for (size_t i = 0; i < derived_state_.size(); ++i)
    UpdateDerivedKey(DerivedKey(int(i)), &released.keys);
  if (!released.keys.empty()) Dispatch(released);

  UpdateCursorVisibility();

  // Joysticks are enumerated again once, at the first frame.
  if (joystick_check_timer_ < kJoystickCheckInterval) {
    joystick_check_timer_ += dt;
  } else if (is_joystick_check_pending_) {
    int count = window_->RefreshJoysticks();
    if (count != num_joysticks_) {
      num_joysticks_ = count;
      // A changed joystick count is handled as a focus loss, and all joystick states are replaced
      // with fresh ones.
      lost_focus = true;
      joystick_state_.assign(count, std::vector<DeviceKeyState>(kNumJoystickKeys));
    }
    joystick_check_timer_ = 0;
    is_joystick_check_pending_ = false;
  }

  std::vector<OsKeyEvent> os_events = window_->GetInputEvents();
  window_->GetWindowPosition(&window_x_, &window_y_);
  int n = int(os_events.size());
  // At least one event is needed: the last one supplies the snapshot and the time.
  ASSERT(n > 0);
  // After a focus loss the events are not replayed; only the last snapshot is kept, keys are
  // released and the clock jumps.
  if (lost_focus) {
    TakeSnapshot(os_events[n - 1]);
    ReleaseAll();
    SkipTo(os_events[n - 1].time);
  }

  down_keys_frame_.clear();
  pressed_keys_frame_.clear();
  // This comes after ReleaseAll, so the frame's flags start from the state after a focus loss.
  ForEachKey([](const PlonKey&, KeyState& s) { StartFrame(s); });

  if (!lost_focus) {
    for (int i = 0; i < n; ++i) {
      const OsKeyEvent& event = os_events[i];
      int prev = i > 0 ? os_events[i - 1].time : last_event_time_;
      // At the first event ever the clock starts there and no steps are replayed.
      if (!has_event_time_) {
        has_event_time_ = true;
        last_event_time_ = prev = event.time;
      }
      last_event_time_ = std::max(last_event_time_, event.time);
      // Runs a step at each step boundary from prev up to, but not at, the event time, e.g. prev
      // 23 and event 47 step at 30 and 40; a boundary equal to an event time is stepped after that
      // event, never twice.
      for (int s = FirstStepAt(prev); s < event.time; s += kTimeStep) StepAll();
      TakeSnapshot(event);
      // kNoKey events carry mouse motion, turned into motion-key readings at the next step.
      if (event.key == kNoKey) {
        mouse_dx_ += event.dx;
        mouse_dy_ += event.dy;
      } else {
        ASSERT(!os_events[i].key.IsDerivedKey());
        OnDeviceKeyEvent(event.key, event.press_amount);
      }
    }
  }

  ForEachKey([this](const PlonKey& key, KeyState& s) {
    // Lists every key that was down at any point during the frame.
    if (s.is_down_frame) down_keys_frame_.push_back(key);
  });
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Input::IsKeyDownNow(const PlonKey& key) const { return IsDown(key); }

bool Input::IsKeyDownFrame(const PlonKey& key) const {
  // A key without state reads as up, and its amounts below as 0.
  const KeyState* s = FindState(key);
  return s && s->is_down_frame;
}

bool Input::IsKeyPressed(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s && s->is_pressed_frame;
}

bool Input::IsKeyPressedNoRepeat(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s && s->is_pressed_no_repeat_frame;
}

bool Input::IsKeyReleased(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s && s->is_released_frame;
}

float Input::GetKeyPressAmountNow(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s ? s->press_amount : 0;
}

// The frame's time-weighted average, against the current amount above.
float Input::GetKeyPressAmountFrame(const PlonKey& key) const {
  const KeyState* s = FindState(key);
  return s ? s->frame_press_amount : 0;
}

char Input::GetAsciiValue(const PlonKey& key) const {
  ModifierState modifiers;
  modifiers.shift = IsDown(kKeyEitherShift);
  modifiers.control = IsDown(kKeyEitherControl);
  modifiers.alt = IsDown(kKeyEitherAlt);
  // The lock flags come from the latest snapshot.
  modifiers.num_lock = is_num_lock_set_;
  modifiers.caps_lock = is_caps_lock_set_;
  return ::GetAsciiValue(key, modifiers);
}

// ---------------------------------------------------------------------------------------------
// Cursor

void Input::SetMouseCursorVisibility(bool visible) {
  is_cursor_requested_visible_ = visible;
  UpdateCursorVisibility();
}

void Input::SetMousePosition(int x, int y) {
  // Converts window-relative coordinates back to screen coordinates with the window position from
  // the last Think.
  window_->SetMousePosition(x + window_x_, y + window_y_);
}

// ---------------------------------------------------------------------------------------------
// Listeners

void Input::AddListener(KeyListener* listener) {
  // A listener belongs to one Input at a time; id 0 means not registered.
  ASSERT(listener->listener_id_ == 0);
  listener->input_ = this;
  listener->listener_id_ = listeners_.push_back(listener);
}

void Input::RemoveListener(KeyListener* listener) {
  int id = listener->listener_id_;
  // Removing a listener that is not registered does nothing.
  if (id == 0) return;
  ASSERT(listener->input_ == this);
  ListId following = listeners_.erase(id);
  // If the removed listener was next in a running Dispatch, dispatch moves on to the one after it.
  if (dispatch_next_ == id) dispatch_next_ = following;
  listener->input_ = nullptr;
  listener->listener_id_ = 0;
}
