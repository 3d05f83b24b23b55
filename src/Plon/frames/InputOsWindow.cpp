#include "Plon/frames/InputOsWindow.h"

#include "Plon/frames/PlonWindow.h"
#include "Plon/platform/Os.h"

namespace {

class OsInputWindow : public InputWindow {
 public:
  explicit OsInputWindow(PlonWindow* window) : window_(window) {}

  // Input::Think runs only while the platform window exists; the cursor calls may come at any
  // time, and without a window the cursor is nowhere the game could hide it.
  std::vector<OsKeyEvent> GetInputEvents() override {
    return Os::GetInputEvents(window_->GetOsData());
  }
  void GetWindowPosition(int* x, int* y) override {
    if (OsWindowData* data = window_->GetOsData()) Os::GetWindowPosition(data, x, y);
  }
  void GetWindowSize(int* width, int* height) override {
    if (OsWindowData* data = window_->GetOsData()) Os::GetWindowSize(data, width, height);
  }
  bool GetFocusState() override {
    OsWindowData* data = window_->GetOsData();
    if (!data) return false;
    bool is_in_focus = false, focus_changed = false;
    Os::GetFocusState(data, &is_in_focus, &focus_changed);
    return is_in_focus;
  }
  void ShowMouseCursor(bool visible) override { Os::ShowMouseCursor(visible); }
  void SetMousePosition(int x, int y) override { Os::SetMousePosition(x, y); }
  int RefreshJoysticks() override {
    Os::RefreshJoysticks(window_->GetOsData());
    return Os::GetNumJoysticks(window_->GetOsData());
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
