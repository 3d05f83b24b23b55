// Plon/platform/sdl/SdlDesktop: the SDL back end's mouse cursor and message box.
#include <SDL.h>

#include "Plon/foundation/Base.h"
#include "Plon/platform/Os.h"

void Os::ShowMouseCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// SDL_WarpMouseGlobal takes screen coordinates, not window-relative ones.
void Os::SetMousePosition(int x, int y) { SDL_WarpMouseGlobal(x, y); }

// No parent window is given. When SDL reports failure (nonzero), the text is logged instead.
void Os::MessageBox(const std::string& title, const std::string& text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                               nullptr) != 0)
    LOG("%s: %s", title.c_str(), text.c_str());
}
