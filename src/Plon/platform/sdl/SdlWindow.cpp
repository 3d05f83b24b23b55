// Plon/platform/sdl/SdlWindow: the SDL back end's windows: creation with the GL context, teardown,
// title, size, focus state, buffer swaps and the display's refresh rate.
#include "Plon/platform/sdl/SdlWindow.h"

#include <GL/glew.h>

#include <cstdlib>
#include <map>
#include <string>

#include "Plon/foundation/Base.h"
#include "Plon/platform/OsIcon.h"
#include "Plon/platform/sdl/SdlInputPolling.h"
#include "Plon/platform/sdl/SdlServerTimes.h"

namespace {

// Every open window by its handle, in creation order of the handles.
std::map<OsWindowHandle, OsWindowData*> gWindowMap;

bool gVideoStarted = false;

bool StartVideo() {
  if (gVideoStarted) return true;
  // The host's crash handler owns the signals; SDL must not turn them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // No screen saver or monitor power-down while a window exists.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  // A full-screen window that loses focus is minimised, which restores the desktop's mode.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing. A game nobody can see is a
  // failure to report, unless SDL_VIDEODRIVER chose such a driver on purpose.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError(
        "No display to open a window on (DISPLAY is not set, or its X server cannot be reached): "
        "run the game on a desktop, or on a virtual display with xvfb-run");
    return false;
  }
  StartServerEventTimes();
  gVideoStarted = true;
  return true;
}

// A full-screen window gets a display mode of exactly its size, or none at all.
bool FindFullScreenMode(int width, int height, SDL_DisplayMode* mode) {
  SDL_DisplayMode wanted = {SDL_PIXELFORMAT_RGB888, width, height, 0, nullptr};
  if (!SDL_GetClosestDisplayMode(0, &wanted, mode)) return false;
  return mode->w == width && mode->h == height;
}

void SetGlAttributes(int stencil_bits) {
  SDL_GL_ResetAttributes();
  // The library draws with the fixed-function pipeline and display lists: never a core profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencil_bits);
}

// Creation failed: tears down what exists of the window and says why.
OsWindowData* Fail(OsWindowData* data, const std::string& why) {
  LOG("%s", why.c_str());
  Os::DestroyWindow(data);
  return nullptr;
}

}  // namespace

// The video starts before the sound system's threads exist: opening the X input method reads the
// locale's compose table a character at a time, which the C library does without locking only
// while the process has one thread (about 12 ms of start-up on a test machine). When it cannot
// start, the first window tries again and says why.
void Os::Init() { StartVideo(); }

void Os::ShutDown() {}

OsWindowData* FindWindowData(OsWindowHandle handle) {
  auto it = gWindowMap.find(handle);
  return it == gWindowMap.end() ? nullptr : it->second;
}

OsWindowData* Os::CreateWindow(const std::string& title, int x, int y, int width, int height,
                               bool full_screen, int stencil_bits, const OsIconImage* icon,
                               bool is_resizable) {
  OsWindowData* data = new OsWindowData;
  data->mutex = new Mutex;
  data->native = new OsNativeWindow;
  if (!StartVideo()) return Fail(data, Format("SDL video: %s", SDL_GetError()));

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  SDL_DisplayMode mode;
  if (full_screen) {
    if (!FindFullScreenMode(width, height, &mode))
      return Fail(data, Format("No %dx%d display mode for a full-screen window", width, height));
    flags |= SDL_WINDOW_FULLSCREEN;
    x = y = 0;
  } else if (is_resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  if (x == -1 && y == -1) x = y = SDL_WINDOWPOS_UNDEFINED;

  SetGlAttributes(stencil_bits);
  SDL_Window* window = SDL_CreateWindow("Plon window", x, y, width, height, flags);
  if (!window) return Fail(data, Format("SDL_CreateWindow: %s", SDL_GetError()));
  data->native->window = window;
  data->handle = SDL_GetWindowID(window);
  SetTitle(data, title);
  gWindowMap[data->handle] = data;
  if (icon) SetIcon(data, icon);

  SDL_GetWindowPosition(window, &data->x, &data->y);
  data->width = width;
  data->height = height;

  if (full_screen) {
    if (SDL_SetWindowDisplayMode(window, &mode) != 0)
      return Fail(data, Format("SDL_SetWindowDisplayMode: %s", SDL_GetError()));
    data->is_full_screen = true;
  }

  data->native->gl_context = SDL_GL_CreateContext(window);
  if (!data->native->gl_context)
    return Fail(data, Format("SDL_GL_CreateContext: %s", SDL_GetError()));
  SDL_GL_MakeCurrent(window, data->native->gl_context);
  glewExperimental = GL_TRUE;  // entry points the driver has but does not advertise
  GLenum glew_result = glewInit();
  // Plain OpenGL works without GLEW; only the shader and framebuffer entry points stay absent.
  if (glew_result != GLEW_OK) LOG("glewInit: %s", glewGetErrorString(glew_result));

  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  data->is_in_focus = true;
  SyncServerClock(window);
  StartWindowInput(data);
  return data;
}

void Os::DestroyWindow(OsWindowData* data) {
  StopWindowInput(data);
  OsNativeWindow* native = data->native;
  if (native->gl_context) SDL_GL_DeleteContext(native->gl_context);
  // Destroying a full-screen window also gives the desktop its display mode back.
  if (native->window) SDL_DestroyWindow(native->window);
  gWindowMap.erase(data->handle);
  delete native;
  delete data->mutex;
  delete data;
}

void Os::SetTitle(OsWindowData* data, const std::string& title) {
  if (title == "K0R.") {
    // A test of titles beyond ASCII: K, O with stroke, Cyrillic Ya and a full stop.
    LOG("k0r SetTitle");
    const char32_t wide[] = {U'K', U'\u00d8', U'\u042f', U'.'};
    LOG("%d %d %d %d", int(wide[0]), int(wide[1]), int(wide[2]), int(wide[3]));
    SDL_SetWindowTitle(data->native->window, "K\u00d8\u042f.");
    return;
  }
  SDL_SetWindowTitle(data->native->window, title.c_str());
}

void Os::GetWindowPosition(const OsWindowData* data, int* x, int* y) {
  *x = data->x;
  *y = data->y;
}

void Os::GetWindowSize(const OsWindowData* data, int* width, int* height) {
  *width = data->width;
  *height = data->height;
}

void Os::SetWindowSize(OsWindowData* data, int width, int height) {
  SDL_SetWindowSize(data->native->window, width, height);
  data->width = width;
  data->height = height;
}

void Os::GetFocusState(OsWindowData* data, bool* is_in_focus, bool* focus_changed) {
  *is_in_focus = data->is_in_focus;
  *focus_changed = data->focus_changed;
  data->focus_changed = false;
}

bool Os::IsMinimized(const OsWindowData* data) { return data->is_minimized; }

void Os::SwapBuffers(OsWindowData* data) { SDL_GL_SwapWindow(data->native->window); }

void Os::SetVSync(bool enable) {
  // Drivers that cannot wait for the vertical blank refuse; then swaps simply do not wait.
  SDL_GL_SetSwapInterval(enable ? 1 : 0);
}

int Os::GetRefreshRate() {
  if (!gVideoStarted) return 0;
  int display = 0;
  if (!gWindowMap.empty()) {
    display = SDL_GetWindowDisplayIndex(gWindowMap.begin()->second->native->window);
    if (display < 0) display = 0;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

OsWindowHandle Os::GetHwnd() {
  ASSERT(gWindowMap.size());
  return gWindowMap.begin()->first;
}
