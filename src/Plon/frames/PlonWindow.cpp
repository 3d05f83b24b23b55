// Plon/frames/PlonWindow: the window object's frame (size limits, think, layout, pings, drawing),
// its focus layers and the routing of key events to focus frames.
#include "Plon/frames/PlonWindow.h"

#include <GL/glew.h>

#include <cmath>
#include <unordered_set>

#include "Plon/foundation/Base.h"
#include "Plon/frames/InputOsWindow.h"
#include "Plon/input/Input.h"
#include "Plon/platform/ProgramClock.h"
#include "Plon/render/OpenGl.h"

// The root tableau is told its window before anything else runs, and the input system is built on
// a platform input window made for this object.
PlonWindow::PlonWindow() : frame_(new TableauFrame), input_(new Input(MakeOsInputWindow(this))) {
  frame_->SetWindow(this);
}

// The platform window is closed, with its GL objects released, before the frame tree is deleted.
PlonWindow::~PlonWindow() {
  Destroy();
  delete frame_;
}

bool PlonWindow::OpenOsWindow(int width, int height, bool full_screen,
                              const PlonWindowSettings& settings) {
  // window_x_ and window_y_ hold the last windowed position kept by Think, so a re-opened window
  // comes back where it was.
  os_data_ = Os::CreateWindow(title_, window_x_, window_y_, width, height, full_screen,
                              settings.stencil_bits, nullptr, settings.is_resizable);
  if (!os_data_) return false;
  // Closing the window from the desktop closes the window object at its next frame, which ends
  // the main loop; the request is part of the frame's window state, so a replay sees it too.
  os_data_->on_close_request = [this] { close_requested_ = true; };
  return true;
}

bool PlonWindow::Create(int width, int height, bool full_screen,
                        const PlonWindowSettings& settings) {
  // The request is clamped before the comparison, so a request that clamps to the current size and
  // mode counts as unchanged and keeps the open window and its textures.
  ApplySizeLimits(settings_, &width, &height);
  if (is_created_ && width == width_ && height == height_ && full_screen == is_full_screen_ &&
      settings == settings_)
    return true;
  bool existed = is_created_;
  // Set even when the re-opening fails; Think hands it to the input system once and then clears
  // it.
  recreated_this_frame_ = true;
  Destroy();
  bool opened = OpenOsWindow(width, height, full_screen, settings);
  if (!opened) {
    // On a first creation a failure leaves no window, and is_created_ stays false as Destroy left
    // it.
    if (!existed) return false;
    // A failed re-opening falls back to the window that was.
    OpenOsWindow(width_, height_, is_full_screen_, settings_);
    ASSERT(os_data_ != 0);
  }
  // After a fallback, width_, height_, mode and settings_ keep the old window's values and false
  // is returned below.
  is_created_ = true;
  if (opened) {
    is_in_focus_ = true;
    is_minimized_ = false;
    is_full_screen_ = full_screen;
    settings_ = settings;
    width_ = width;
    height_ = height;
  }
  // Until the first frame reads the platform window, its state is what was asked for.
  state_ = OsWindowState();
  state_.width = width_;
  state_.height = height_;
  state_.is_in_focus = is_in_focus_;
  // Read back from the platform because the stored position may be -1, which lets the platform
  // choose.
  Os::GetWindowPosition(os_data_, &state_.x, &state_.y);
  // A new window brings a new GL context, so the fixed state and every texture are set up again.
  SetGlState(width_, height_);
  UploadAllTextures();
  // The platform forgets the swap interval with the old context.
  is_vsync_setting_current_ = false;
  return opened;
}

// Fixed-function state the frames draw with: alpha blending, no depth writes, lighting off with
// colour material on, culling with clockwise faces as front faces.
void PlonWindow::SetGlState(int width, int height) {
  glEnable(GL_CULL_FACE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const GLfloat ambient[] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glHint(GL_FOG_HINT, GL_FASTEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glFrontFace(GL_CW);
  glViewport(0, 0, width, height);
}

// With no platform window this only clears the flags; GL objects are released before the window,
// and so before its context, goes away.
void PlonWindow::Destroy() {
  if (os_data_) {
    ReleaseAllGlObjects();
    Os::DestroyWindow(os_data_);
  }
  os_data_ = nullptr;
  is_created_ = false;
}

void PlonWindow::SetTitle(const std::string& title) {
  // The title is stored even without a window, so the next OpenOsWindow uses it.
  if (os_data_ && title != title_) Os::SetTitle(os_data_, title);
  title_ = title;
}

void PlonWindow::SetVSync(bool vsync) {
  is_vsync_requested_ = vsync;
  is_vsync_setting_current_ = false;
}

// Example with min_aspect_ratio 0.5, no minimum size and a 100x400 request: aspect 0.25 becomes
// 0.5, s is about 0.707 and size is sqrt(40000) = 200, giving 141x283, about the same area at the
// allowed ratio.
void PlonWindow::ApplySizeLimits(const PlonWindowSettings& settings, int* width, int* height) {
  // Zero or negative sizes count as 1, so the division is always defined.
  float aspect = static_cast<float>(std::max(*width, 1)) / std::max(*height, 1);
  if (aspect < settings.min_aspect_ratio) aspect = settings.min_aspect_ratio;
  // This caps width over height at 1 / min_inverse_aspect_ratio; a zero minimum never triggers.
  if (1 / aspect < settings.min_inverse_aspect_ratio)
    aspect = 1 / settings.min_inverse_aspect_ratio;
  // Sizes are raised to the minimums first, so the area that is kept already includes them.
  int w = std::max(*width, settings.min_width), h = std::max(*height, settings.min_height);
  // The smallest size of this aspect ratio that keeps both minimums, or the request's area.
  float s = std::sqrt(aspect);
  float size = std::max(std::max(settings.min_width / s, settings.min_height * s),
                        std::sqrt(static_cast<float>(w) * h));
  *width = static_cast<int>(size * s + 0.5f);
  *height = static_cast<int>(size / s + 0.5f);
}

OsWindowState PlonWindow::ReadPlatformState() {
  OsWindowState state;
  Os::GetWindowSize(os_data_, &state.width, &state.height);
  Os::GetFocusState(os_data_, &state.is_in_focus, &state.focus_changed);
  state.is_minimized = Os::IsMinimized(os_data_);
  Os::GetWindowPosition(os_data_, &state.x, &state.y);
  // The close request is handed over once and cleared, so each request is reported in one frame
  // only.
  state.close_requested = close_requested_;
  close_requested_ = false;
  return state;
}

// Order matters: platform state, frame tap, close, vsync, resize and focus come first, then frames
// think, input produces key events, layout resolves pings, and only then drawing and the swap.
int PlonWindow::Think(int dt) {
  if (!os_data_) return 0;
  state_ = ReadPlatformState();
  if (frame_tap_) frame_tap_->OnWindowState(&state_);
  if (state_.close_requested) {
    // Destroy leaves os_data_ null, so later calls return 0 at once.
    Destroy();
    return 0;
  }
  if (!is_vsync_setting_current_) {
    Os::SetVSync(is_vsync_requested_);
    is_vsync_setting_current_ = true;
  }
  const int w = state_.width, h = state_.height;
  // Example: with min_width 100 a drag to 90 wide is clamped, the platform window is set back to
  // the clamped size, and the tree only sees that size.
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    ApplySizeLimits(settings_, &width_, &height_);
    if (width_ != w || height_ != h) Os::SetWindowSize(os_data_, width_, height_);
    glViewport(0, 0, width_, height_);
    frame_->OnWindowResize(width_, height_);
  }
  is_in_focus_ = state_.is_in_focus;
  // ApplyWindowFocusChange dereferences the focus frame, hence the null check.
  if (GetFocusFrame() != nullptr && state_.focus_changed) ApplyWindowFocusChange();
  is_minimized_ = state_.is_minimized;
  // Full-screen coordinates are not kept, so leaving full screen reopens at the last windowed
  // spot.
  if (!is_full_screen_) {
    window_x_ = state_.x;
    window_y_ = state_.y;
  }

  frame_->Think(dt);
  // The flag is true on the frame after a re-creation, while the window is out of focus and on the
  // frame its focus changed.
  if (input_) input_->Think(recreated_this_frame_ || !is_in_focus_ || state_.focus_changed, dt);
  recreated_this_frame_ = false;
  LayOut();
  // A minimised window still thinks and lays out, but draws nothing and reports 0.
  if (is_minimized_) return 0;
  RenderFrames();
  // Only the swap is timed.
  int t = ProgramClock::GetTime();
  Os::SwapBuffers(os_data_);
  return ProgramClock::GetTime() - t;
}

void PlonWindow::SetInput(std::unique_ptr<Input> input) { input_ = std::move(input); }

void PlonWindow::RenderFrames() {
  // Depth is never cleared; SetGlState turns depth writes off.
  glClear(GL_COLOR_BUFFER_BIT | (settings_.stencil_bits > 0 ? GL_STENCIL_BUFFER_BIT : 0));
  // Window pixels, origin at the top left, y growing downwards.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Pixel (0,0) maps to (-1,1) and (width,height) to (1,-1): x' = 2x/width - 1 and y' = 1 -
  // 2y/height.
  glTranslatef(-1, 1, -1);
  glScalef(2.0f / width_, -2.0f / height_, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  frame_->Render();
}

void PlonWindow::LayOut() {
  frame_->UpdateSize(width_, height_);
  frame_->SetPosition(0, 0, 0, 0, width_ - 1, height_ - 1);
  // Pings made while handling keys see the new sizes.
  ping_queue::ResolveFor(this);
}
// ---------------------------------------------------------------------------------------------
// Focus layers

int PlonWindow::RegisterFocusFrame(FocusFrame* frame) {
  // Only the active layer is ever joined; a non-empty one gets the frame linked before its current
  // focus, which keeps focus.
  FocusFrame* top = focus_stack_.back();
  if (top != nullptr) {
    frame->LinkBefore(top);
  } else {
    focus_stack_.back() = frame;
    // The first frame of a layer forms a ring of one and becomes that layer's focus.
    frame->next_ = frame->prev_ = frame;
    if (is_in_focus_) UpdateFocusFrames(nullptr, frame, false);
  }
  return static_cast<int>(focus_stack_.size()) - 1;
}

void PlonWindow::UnregisterFocusFrame(FocusFrame* frame) {
  // Only when the leaving frame holds its layer's focus does focus move, to the previous frame
  // that can be primary, or to nobody when the ring has none.
  if (focus_stack_[frame->layer_] == frame) {
    FocusFrame* replacement = GetPrevFocusFrame(frame);
    if (replacement == frame) replacement = nullptr;
    focus_stack_[frame->layer_] = replacement;
    UpdateFocusFrames(frame, replacement, false);
  }
  frame->Unlink();
}

FocusFrame* PlonWindow::GetNextFocusFrame(FocusFrame* frame) const {
  // When no other frame qualifies the walk ends at frame itself, so callers compare the result
  // with frame to see whether anything moved.
  FocusFrame* f = frame->next_;
  while (!f->CanBePrimaryFocus() && f != frame) f = f->next_;
  return f;
}

FocusFrame* PlonWindow::GetPrevFocusFrame(FocusFrame* frame) const {
  FocusFrame* f = frame->prev_;
  while (!f->CanBePrimaryFocus() && f != frame) f = f->prev_;
  return f;
}

void PlonWindow::PushFocus() {
  // The covered layer's chain loses its focus flags before the new layer becomes active.
  UpdateFocusFrames(GetFocusFrame(), nullptr, false);
  focus_stack_.push_back(nullptr);
}

void PlonWindow::SetFocusPredecessor(FocusFrame* base, FocusFrame* predecessor) {
  ASSERT(base != predecessor && base->layer_ == predecessor->layer_);
  // Unlinking first makes relinking a move rather than a second entry in the ring.
  predecessor->Unlink();
  predecessor->LinkBefore(base);
}

void PlonWindow::SetFocusSuccessor(FocusFrame* base, FocusFrame* successor) {
  ASSERT(base != successor && base->layer_ == successor->layer_);
  successor->Unlink();
  // base->next_ is read after the unlink, so a successor that already followed base goes back to
  // the same place.
  successor->LinkBefore(base->next_);
}

void PlonWindow::PopFocus() {
  ASSERT(focus_stack_.size() > 1 && focus_stack_[focus_stack_.size() - 1] == 0);
  focus_stack_.pop_back();
  // The uncovered layer's focus chain gets its flags back.
  UpdateFocusFrames(nullptr, focus_stack_.back(), false);
}

void PlonWindow::DemandFocus(FocusFrame* frame, bool ping) {
  ASSERT(frame->CanBePrimaryFocus());
  FocusFrame* old_frame = focus_stack_[frame->layer_];
  // On a covered layer only the record changes; flags follow when PopFocus uncovers it.
  focus_stack_[frame->layer_] = frame;
  if (frame->layer_ == static_cast<int>(focus_stack_.size()) - 1)
    UpdateFocusFrames(old_frame, frame, ping);
}

namespace {

// The frame and its enclosing focus frames, as long as they stay in its layer.
void GetFocusChain(FocusFrame* frame, std::vector<FocusFrame*>* chain) {
  chain->clear();
  // A null frame gives an empty chain; the walk stops at the first enclosing frame of another
  // layer.
  for (FocusFrame* f = frame; f != nullptr; f = f->GetEnclosingFocusFrame()) {
    if (!chain->empty() && f->GetLayer() != chain->back()->GetLayer()) break;
    chain->push_back(f);
  }
}

}  // namespace

void PlonWindow::UpdateFocusFrames(FocusFrame* old_frame, FocusFrame* new_frame, bool ping) {
  if (is_in_focus_) {
    std::vector<FocusFrame*> old_chain, new_chain;
    GetFocusChain(old_frame, &old_chain);
    GetFocusChain(new_frame, &new_chain);
    // Example: old chain [A, P, R], new [B, P, R], innermost first; the shared tail P, R is
    // dropped, A loses focus, B gains it and P and R are left alone.
    while (!old_chain.empty() && !new_chain.empty() && old_chain.back() == new_chain.back()) {
      old_chain.pop_back();
      new_chain.pop_back();
    }
    for (FocusFrame* f : old_chain) f->SetIsInFocus(false);
    for (FocusFrame* f : new_chain) f->SetIsInFocus(true);
  }
  // Demanding the focus frame that is already current queues no ping.
  if (new_frame != nullptr && new_frame != old_frame && ping)
    new_frame->NewPing(new PlonFrame::RelativePing(new_frame, 0, 0, 1, 1, false));
}

void PlonWindow::ApplyWindowFocusChange() {
  FocusFrame* focus = GetFocusFrame();
  // Frames already matching the window's focus are left alone.
  if (focus->IsFocusInFocus() == is_in_focus_) return;
  std::vector<FocusFrame*> chain;
  GetFocusChain(focus, &chain);
  for (FocusFrame* f : chain) f->SetIsInFocus(is_in_focus_);
}

// ---------------------------------------------------------------------------------------------
// Key routing

bool PlonWindow::DispatchKeyEvent(FocusFrame* frame, const KeyEvent& event, bool gained_focus) {
  // The walk stops at the first frame out of focus; every frame reached gets the same
  // gained_focus.
  for (FocusFrame* f = frame; f != nullptr && f->IsFocusInFocus();
       f = f->GetEnclosingFocusFrame())
    if (f->OnKeyEvent(event, gained_focus)) return true;
  return false;
}

FocusFrame* PlonWindow::ChooseFocus(FocusFrame* current,
                                    const std::vector<FocusFrame*>& candidates) const {
  // Focus frames that enclose a candidate: only the innermost candidates count.
  std::unordered_set<FocusFrame*> enclosing;
  // The inner walk stops when an insert fails, since that frame's enclosing frames are already in
  // the set.
  for (FocusFrame* candidate : candidates)
    for (FocusFrame* f = candidate->GetEnclosingFocusFrame();
         f != nullptr && enclosing.insert(f).second; f = f->GetEnclosingFocusFrame()) {
    }
  FocusFrame* chosen = nullptr;
  for (FocusFrame* candidate : candidates) {
    if (enclosing.count(candidate) != 0) continue;
    // A container candidate around the current focus keeps focus where it is: clicking inside the
    // panel around a focused field does not move it.
    if (candidate->num_focus_children_ > 0 && candidate->layer_ == current->layer_) {
      for (FocusFrame* f = current; f != nullptr; f = f->GetEnclosingFocusFrame())
        if (f == candidate) return current;
    }
    // Later candidates replace earlier ones, so the last innermost one in ring order from current
    // wins.
    chosen = candidate;
  }
  if (chosen == nullptr) return current;
  if (chosen->CanBePrimaryFocus()) return chosen;
  // An enclosing frame was hit where none of its inner frames is: the first inner one.
  for (FocusFrame* f = GetNextFocusFrame(chosen); f != chosen; f = GetNextFocusFrame(f))
    for (FocusFrame* up = f; up != nullptr; up = up->GetEnclosingFocusFrame())
      if (up == chosen) return f;
  return current;
}

void PlonWindow::OnKeyEvent(const KeyEvent& event) {
  FocusFrame* focus = GetFocusFrame();
  // Focused frames see each event first; only events they do not consume can move focus.
  if (focus == nullptr || DispatchKeyEvent(focus, event, false)) return;
  bool is_press = event.type == KeyEvent::kPress || event.type == KeyEvent::kDoublePress;
  bool is_click = is_press && (event.HasKey(kGuiKeyPrimaryClick) ||
                               event.HasKey(kGuiKeySecondaryClick));
  if (is_click) {
    // Without an input system the point is (-1,-1).
    int mouse_x = input_ ? input_->GetMouseX() : -1, mouse_y = input_ ? input_->GetMouseY() : -1;
    candidates_.clear();
    FocusFrame* f = focus;
    // Visits each frame of the active ring once, starting at the focus frame.
    do {
      if (f->IsPointVisible(mouse_x, mouse_y)) candidates_.push_back(f);
      f = f->next_;
    } while (f != focus);
    FocusFrame* chosen = ChooseFocus(focus, candidates_);
    if (chosen != focus) DemandFocus(chosen, true);
    // A click is dispatched even when focus stays, with gained_focus true only when it moved.
    DispatchKeyEvent(chosen, event, chosen != focus);
    return;
  }
  if (is_press) {
    candidates_.clear();
    FocusFrame* f = focus;
    do {
      if (f->IsFocusMagnet(event)) candidates_.push_back(f);
      f = f->next_;
    } while (f != focus);
    FocusFrame* chosen = ChooseFocus(focus, candidates_);
    // A magnet press that leaves focus in place falls through to select next and prev.
    if (chosen != focus) {
      DemandFocus(chosen, true);
      DispatchKeyEvent(chosen, event, true);
      return;
    }
  }
  if (is_press || event.type == KeyEvent::kRepeat) {
    // Both keys at once cancel out; key repeats move focus as presses do.
    bool next = event.HasKey(kGuiKeySelectNext), prev = event.HasKey(kGuiKeySelectPrev);
    FocusFrame* target = focus;
    if (next && !prev) target = GetNextFocusFrame(focus);
    if (prev && !next) target = GetPrevFocusFrame(focus);
    if (target != focus) {
      DemandFocus(target, true);
      DispatchKeyEvent(target, event, true);
    }
  }
}
