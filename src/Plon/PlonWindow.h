// Plon/PlonWindow: the game library's one window object. It owns the platform window (through
// its OsWindowData) and runs one frame of it per System::Think.
//
// This is the start of the window object: it opens, re-opens and closes the platform window,
// passes the vertical-sync request on, follows the window's size, focus and position, and clears
// and presents each frame. The frame tree, the input system and keyboard focus join it later.
#pragma once

#include <memory>
#include <string>

#include "Plon/Os.h"

class Input;

class PlonWindow {
 public:
  PlonWindow();
  PlonWindow(const PlonWindow&) = delete;
  PlonWindow& operator=(const PlonWindow&) = delete;
  ~PlonWindow();

  // Opens the platform window, or re-opens it when the size, mode or settings differ. Returns
  // false when it could not be made (a failed re-opening falls back to the previous window).
  bool Create(int width, int height, bool full_screen, const PlonWindowSettings& settings);
  // Closes the platform window, if one exists.
  void Destroy();

  void SetTitle(const std::string& title);
  // The request reaches the platform at the start of the next frame.
  void SetVSync(bool vsync);

  // One frame: returns the milliseconds spent presenting it, 0 when nothing was drawn.
  int Think(int dt);

  bool IsCreated() const { return is_created_; }
  bool IsVSyncRequested() const { return is_vsync_requested_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsFullScreen() const { return is_full_screen_; }
  bool IsInFocus() const { return is_in_focus_; }
  bool IsMinimized() const { return is_minimized_; }
  const std::string& GetTitle() const { return title_; }
  // The platform window, or null while none exists.
  OsWindowData* GetOsData() const { return os_data_; }
  Input* GetInput() const { return input_.get(); }

 private:
  bool OpenOsWindow(int width, int height, bool full_screen, const PlonWindowSettings& settings);
  void SetGlState(int width, int height);

  OsWindowData* os_data_ = nullptr;
  bool is_created_ = false;
  int width_ = 0, height_ = 0;
  bool is_full_screen_ = false;
  PlonWindowSettings settings_;
  std::string title_ = "Plon Window";
  bool is_vsync_requested_ = false;
  bool is_vsync_setting_current_ = false;
  bool is_in_focus_ = false;
  bool is_minimized_ = false;
  bool recreated_this_frame_ = false;
  int window_x_ = -1, window_y_ = -1;  // -1 lets the platform place the window
  std::unique_ptr<Input> input_;
};
