// Plon/frames/PlonWindow: the game library's one window object. It owns the platform window
// (through its OsWindowData), the input system and the root of the frame tree, and runs one frame
// per System::Think: it keeps the window's size within its limits, lets the frames think, lets the
// input system produce key events, lays the tree out, resolves pings, draws and presents.
// It also owns keyboard focus: a stack of focus layers (a modal dialog pushes one), in each a
// ring of focus frames with one current focus frame, and the routing of key events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/platform/FrameTap.h"
#include "Plon/platform/Os.h"

class Input;
struct KeyEvent;

class PlonWindow {
 public:
  PlonWindow();
  PlonWindow(const PlonWindow&) = delete;
  PlonWindow& operator=(const PlonWindow&) = delete;
  // Closes the platform window and deletes every frame still in the tree.
  ~PlonWindow();

  // Opens the platform window, or re-opens it when the size, mode or settings differ; the size
  // is first brought within the limits. Returns false when it could not be made (a failed
  // re-opening falls back to the previous window).
  bool Create(int width, int height, bool full_screen, const PlonWindowSettings& settings);
  // Closes the platform window, if one exists, releasing the GL objects first.
  void Destroy();

  void SetTitle(const std::string& title);
  // The request reaches the platform at the start of the next frame.
  void SetVSync(bool vsync);

  // One frame: returns the milliseconds spent presenting it, 0 when nothing was drawn.
  int Think(int dt);
  // The layout part of a frame: sizes, positions, then the ping pass.
  void LayOut();
  // The drawing part of a frame: clears and draws the tree in window pixels (no swap).
  void RenderFrames();

  bool IsCreated() const { return is_created_; }
  bool IsVSyncRequested() const { return is_vsync_requested_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsFullScreen() const { return is_full_screen_; }
  bool IsInFocus() const { return is_in_focus_; }
  bool IsMinimized() const { return is_minimized_; }
  const std::string& GetTitle() const { return title_; }
  Input* GetInput() const { return input_.get(); }
  // Puts another input system in place, as tests do to drive the frames with scripted readings.
  void SetInput(std::unique_ptr<Input> input);
  // The platform window, or null while none exists.
  OsWindowData* GetOsData() const { return os_data_; }
  // The platform window's state as this frame took it (after the frame tap).
  const OsWindowState& GetFrameState() const { return state_; }
  // What the outside world hands each frame passes through `tap` (null: nothing does).
  void SetFrameTap(FrameTap* tap) { frame_tap_ = tap; }
  FrameTap* GetFrameTap() const { return frame_tap_; }

  // The size the window takes for a request, within the limits of the settings: the aspect
  // ratio clamped, the area kept where the minimums allow.
  static void ApplySizeLimits(const PlonWindowSettings& settings, int* width, int* height);

  // Top-level frames, placed in the root tableau.
  ListId AddFrame(PlonFrame* frame, float rel_x, float rel_y, float horz_justify,
                  float vert_justify, int depth) {
    return frame_->AddChild(frame, rel_x, rel_y, horz_justify, vert_justify, depth);
  }
  void RemoveFrame(ListId id) { frame_->RemoveChild(id); }
  PlonFrame* RemoveFrameNoDelete(ListId id) { return frame_->RemoveChildNoDelete(id); }
  void ClearFrames() { frame_->ClearChildren(); }
  PlonFrame* GetFrame(ListId id) const { return frame_->GetChild(id); }
  float GetFrameRelX(ListId id) const { return frame_->GetChildRelX(id); }
  float GetFrameRelY(ListId id) const { return frame_->GetChildRelY(id); }
  float GetFrameHorzJustify(ListId id) const { return frame_->GetChildHorzJustify(id); }
  float GetFrameVertJustify(ListId id) const { return frame_->GetChildVertJustify(id); }
  int GetFrameDepth(ListId id) const { return frame_->GetChildDepth(id); }
  void SetFramePosition(ListId id, float rel_x, float rel_y) {
    frame_->SetChildPosition(id, rel_x, rel_y);
  }
  void SetFrameJustify(ListId id, float horz_justify, float vert_justify) {
    frame_->SetChildJustify(id, horz_justify, vert_justify);
  }
  void SetFrameDepth(ListId id, int depth) { frame_->SetChildDepth(id, depth); }
  void MoveFrame(ListId id, float rel_x, float rel_y, int depth) {
    SetFrameDepth(id, depth);
    SetFramePosition(id, rel_x, rel_y);
  }
  TableauFrame* GetRootFrame() const { return frame_; }
  // The whole tree, one line per frame.
  std::string GetFrameContextString() const { return frame_->GetContextString(true, true, ""); }

  // Focus. The current focus frame of the active (last) layer, or null.
  FocusFrame* GetFocusFrame() const { return focus_stack_.back(); }
  int GetNumFocusLayers() const { return static_cast<int>(focus_stack_.size()); }
  // A new, empty layer becomes active; focus frames attached from now on join it.
  void PushFocus();
  // Drops the active layer, which must be empty again.
  void PopFocus();
  // Makes the frame its layer's focus frame; scrolls it into view when ping is set.
  void DemandFocus(FocusFrame* frame, bool ping);
  // Called as focus frames attach and detach; returns the layer joined.
  int RegisterFocusFrame(FocusFrame* frame);
  void UnregisterFocusFrame(FocusFrame* frame);
  // Reorders the ring for select next and select prev.
  void SetFocusPredecessor(FocusFrame* base, FocusFrame* predecessor);
  void SetFocusSuccessor(FocusFrame* base, FocusFrame* successor);
  // The next (previous) focus frame of the ring that can be primary focus.
  FocusFrame* GetNextFocusFrame(FocusFrame* frame) const;
  FocusFrame* GetPrevFocusFrame(FocusFrame* frame) const;

  // Every key event of the input system, before its listeners: to the focused frames, and
  // clicks, magnets and select next/prev move the focus.
  void OnKeyEvent(const KeyEvent& event);

  // The shared ping queue.
  static void AddPing(PlonFrame::Ping* ping) { ping_queue::Add(ping); }
  static void RemovePings(PlonFrame* frame) { ping_queue::RemoveFor(frame); }

 private:
  bool OpenOsWindow(int width, int height, bool full_screen, const PlonWindowSettings& settings);
  // The platform window's size, position, focus, minimised state and close request; reading
  // them clears the focus-changed flag and the close request.
  OsWindowState ReadPlatformState();
  void SetGlState(int width, int height);
  // Takes focus from old's chain and gives it to new's, leaving their common part alone.
  void UpdateFocusFrames(FocusFrame* old_frame, FocusFrame* new_frame, bool ping);
  // The window itself gained or lost focus.
  void ApplyWindowFocusChange();
  // Offers the event to the frame and then to its enclosing focus frames, while in focus.
  bool DispatchKeyEvent(FocusFrame* frame, const KeyEvent& event, bool gained_focus);
  // Of the candidates, the innermost one last in order, or current when it lies within it.
  FocusFrame* ChooseFocus(FocusFrame* current, const std::vector<FocusFrame*>& candidates) const;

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
  bool close_requested_ = false;  // by the desktop, since the last frame
  OsWindowState state_;
  FrameTap* frame_tap_ = nullptr;
  int window_x_ = -1, window_y_ = -1;  // -1 lets the platform place the window
  std::vector<FocusFrame*> focus_stack_{nullptr};
  TableauFrame* frame_;
  std::unique_ptr<Input> input_;
  std::vector<FocusFrame*> candidates_;  // scratch for clicks and magnets
};
