// Frames that record the key events they receive, for focus and routing tests.
#pragma once

#include <string>
#include <vector>

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/input/Input.h"

// Takes its offer, records events and answers as configured; a magnet for one key.
class KeyRecorder : public PlonFrame {
 public:
  explicit KeyRecorder(std::string name, std::vector<std::string>* log, bool handles = false)
      : name_(std::move(name)), log_(log), handles_(handles) {}
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override {
    if (event.type != KeyEvent::kNothing)
      log_->push_back(name_ + (gained_focus ? "+" : ""));
    return handles_;
  }
  bool IsFocusMagnet(const KeyEvent& event) const override {
    return magnet_ != kNoKey && event.HasKey(magnet_);
  }
  void OnFocusChange() override { focus_changes++; }
  PlonKey magnet_ = kNoKey;
  int focus_changes = 0;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  bool handles_;
};

inline KeyEvent Event(int type, std::vector<PlonKey> keys) {
  KeyEvent event;
  event.type = type;
  event.keys = std::move(keys);
  return event;
}
