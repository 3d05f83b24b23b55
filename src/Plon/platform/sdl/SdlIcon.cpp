// Plon/platform/sdl/SdlIcon: the SDL back end's window icons. Windows have a big and a small icon;
// on X11 both go into the window's icon list so that the window manager picks the size it draws,
// elsewhere SDL's single window icon shows the big one.
#include <SDL_syswm.h>

#include "Plon/platform/OsIcon.h"
#include "Plon/platform/sdl/SdlWindow.h"

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Writes the icons as _NET_WM_ICON: for each, width, height and the pixels, one long per value.
bool SetX11Icons(OsNativeWindow* native) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(native->window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* display = info.info.x11.display;
  Window window = info.info.x11.window;
  Atom icon_atom = XInternAtom(display, "_NET_WM_ICON", False);
  std::vector<long> values;
  auto append = [&values](const std::vector<uint32_t>& pixels, int size) {
    if (pixels.empty()) return;
    values.push_back(size);
    values.push_back(size);
    values.insert(values.end(), pixels.begin(), pixels.end());
  };
  append(native->big_icon, native->big_icon_size);
  append(native->small_icon, native->small_icon_size);
  if (values.empty()) {
    XDeleteProperty(display, window, icon_atom);
  } else {
    XChangeProperty(display, window, icon_atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
  }
  XSync(display, False);  // the icons are in place when this returns
  return true;
}
#else
bool SetX11Icons(OsNativeWindow*) { return false; }
#endif

void SetSdlIcon(OsNativeWindow* native) {
  const std::vector<uint32_t>& pixels =
      native->big_icon.empty() ? native->small_icon : native->big_icon;
  int size = native->big_icon.empty() ? native->small_icon_size : native->big_icon_size;
  if (pixels.empty()) return;  // SDL has no way to take an icon away
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(native->window, surface);
  SDL_FreeSurface(surface);
}

// Hands the window's current icons to the window system.
void ApplyWindowIcons(OsNativeWindow* native) {
  if (!SetX11Icons(native)) SetSdlIcon(native);
}

void StoreIcon(OsNativeWindow* native, OsIconKind kind, const OsIconImage* icon, int size) {
  std::vector<uint32_t> pixels;
  if (icon) pixels = MakeIconPixels(*icon, size);
  if (kind == OsIconKind::kBig) {
    native->big_icon = std::move(pixels);
    native->big_icon_size = size;
  } else {
    native->small_icon = std::move(pixels);
    native->small_icon_size = size;
  }
  ApplyWindowIcons(native);
}

}  // namespace

void Os::SetIcon(OsWindowData* data, const OsIconImage* icon) {
  StoreIcon(data->native, OsIconKind::kBig, icon, kOsIconSize);
}

void Os::SendIcon(OsWindowHandle window, OsIconKind kind, const OsIconImage& icon) {
  OsWindowData* data = FindWindowData(window);
  if (!data) return;
  // The host's icons come at the size they are shown at.
  StoreIcon(data->native, kind, &icon, icon.width);
}
