/*
 * Opens, re-opens and closes the platform window through Os, gives each new GL context the
 * library's fixed-function state, and runs one frame per Think. Create does nothing when the
 * request matches the open window. Otherwise it destroys and reopens the window, and falls back to
 * the stored size, mode and settings if that fails, since those fields change only on success.
 * Think first applies a pending vsync request and reads size, focus, minimisation and position
 * from the platform. It then feeds input, clears, sets a pixel projection and swaps.
 */
#include "Plon/PlonWindow.h"

#include <GL/glew.h>

#include "Plon/Base.h"
#include "Plon/Input.h"
#include "Plon/System.h"

PlonWindow::PlonWindow() : input_(new Input(this)) {}

PlonWindow::~PlonWindow() { Destroy(); }

bool PlonWindow::OpenOsWindow(int width, int height, bool full_screen,
                              const PlonWindowSettings& settings) {
  os_data_ = Os::CreateWindow(title_, window_x_, window_y_, width, height, full_screen,
                              settings.stencil_bits, nullptr, settings.is_resizable);
  if (!os_data_) return false;
  // Closing the window from the desktop closes the window object, which ends the main loop.
  os_data_->on_close_request = [this] { Destroy(); };
  return true;
}

bool PlonWindow::Create(int width, int height, bool full_screen,
                        const PlonWindowSettings& settings) {
  if (is_created_ && width == width_ && height == height_ && full_screen == is_full_screen_ &&
      settings == settings_)
    return true;
  bool existed = is_created_;
  // Makes the next Think pass true to input_->Think, as a lost or changed focus does.
  recreated_this_frame_ = true;
  Destroy();
  bool opened = OpenOsWindow(width, height, full_screen, settings);
  if (!opened) {
    if (!existed) return false;
    // width_, height_, is_full_screen_ and settings_ still hold the previous window's values here;
    // a failed fallback ends in ASSERT's fatal path.
    OpenOsWindow(width_, height_, is_full_screen_, settings_);
    ASSERT(os_data_ != 0);
  }
  is_created_ = true;
  if (opened) {
    is_in_focus_ = true;
    is_minimized_ = false;
    is_full_screen_ = full_screen;
    settings_ = settings;
    width_ = width;
    height_ = height;
  }
  // Every new context gets this state, with the new size when opened and the previous size after a
  // fallback.
  SetGlState(width_, height_);
  // The platform forgets the swap interval with the old context.
  is_vsync_setting_current_ = false;
  return opened;
}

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

void PlonWindow::Destroy() {
  // Callable repeatedly: from the destructor, from Create and from the desktop close request.
  if (os_data_) Os::DestroyWindow(os_data_);
  os_data_ = nullptr;
  is_created_ = false;
}

void PlonWindow::SetTitle(const std::string& title) {
  if (os_data_ && title != title_) Os::SetTitle(os_data_, title);
  title_ = title;
}

void PlonWindow::SetVSync(bool vsync) {
  is_vsync_requested_ = vsync;
  is_vsync_setting_current_ = false;
}

int PlonWindow::Think(int dt) {
  if (!os_data_) return 0;
  // Runs once per request, after SetVSync or a re-creation clears the flag.
  if (!is_vsync_setting_current_) {
    Os::SetVSync(is_vsync_requested_);
    is_vsync_setting_current_ = true;
  }
  int w, h;
  Os::GetWindowSize(os_data_, &w, &h);
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    glViewport(0, 0, width_, height_);
  }
  bool focus_changed;
  Os::GetFocusState(os_data_, &is_in_focus_, &focus_changed);
  is_minimized_ = Os::IsMinimized(os_data_);
  // Only windowed positions are kept, so a later windowed OpenOsWindow reuses the last one.
  if (!is_full_screen_) Os::GetWindowPosition(os_data_, &window_x_, &window_y_);
  input_->Think(recreated_this_frame_ || !is_in_focus_ || focus_changed, dt);
  recreated_this_frame_ = false;
  // A minimised window is neither cleared nor presented, and the frame reports 0.
  if (is_minimized_) return 0;

  glClear(GL_COLOR_BUFFER_BIT | (settings_.stencil_bits > 0 ? GL_STENCIL_BUFFER_BIT : 0));
  // Window pixels, origin at the top left, y growing downwards.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glTranslatef(-1, 1, -1);
  // For an 800×600 window, x maps as 2x/800 − 1 and y as 1 − 2y/600, so (0,0) lands at (−1,1) and
  // (800,600) at (1,−1).
  glScalef(2.0f / width_, -2.0f / height_, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  int t = System::GetTime();
  Os::SwapBuffers(os_data_);
  // Only SwapBuffers is timed, so any vsync wait inside it is counted.
  return System::GetTime() - t;
}
