#include "Plon/frames/InputOsWindow.h"

#include "Plon/frames/PlonWindow.h"
#include "Plon/platform/Os.h"

namespace {

class OsInputWindow : public InputWindow {
 public:
  explicit OsInputWindow(PlonWindow* window) : window_(window) {}

  // Input::Think runs only while the platform window exists, inside the window object's frame;
  // the cursor calls may come at any time. Position, size and focus are the frame's own, as the
  // window object took them (a replay's among them), not read from the platform again.
  std::vector<OsKeyEvent> GetInputEvents() override {
    std::vector<OsKeyEvent> readings = Os::GetInputEvents(window_->GetOsData());
    if (FrameTap* tap = window_->GetFrameTap()) tap->OnInputReadings(&readings);
    return readings;
  }
  void GetWindowPosition(int* x, int* y) override {
    *x = window_->GetFrameState().x;
    *y = window_->GetFrameState().y;
  }
  void GetWindowSize(int* width, int* height) override {
    *width = window_->GetFrameState().width;
    *height = window_->GetFrameState().height;
  }
  // Without a window the cursor is nowhere the game could hide it.
  bool GetFocusState() override { return window_->GetOsData() && window_->IsInFocus(); }
  void ShowMouseCursor(bool visible) override { Os::ShowMouseCursor(visible); }
  void SetMousePosition(int x, int y) override { Os::SetMousePosition(x, y); }
  int RefreshJoysticks() override {
    Os::RefreshJoysticks(window_->GetOsData());
    int count = Os::GetNumJoysticks(window_->GetOsData());
    if (FrameTap* tap = window_->GetFrameTap()) tap->OnJoystickCount(&count);
    return count;
  }
  // The window's focus frames see every key event before the listeners.
  void OnKeyEvent(const KeyEvent& event) override { window_->OnKeyEvent(event); }

 private:
  PlonWindow* window_;
};

}  // namespace

std::unique_ptr<InputWindow> MakeOsInputWindow(PlonWindow* window) {
  return std::make_unique<OsInputWindow>(window);
}
