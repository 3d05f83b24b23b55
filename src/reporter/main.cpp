// reporter/main: the window a player sees when a game stops on an error. The crashing host starts
// it with the game's identifier, the dump's path, the build, the failing file and line and the
// executable's size. It depends on SDL and FreeType alone, none of the host's own code, since
// that code is what just failed.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "reporter/dump_tail.h"
#include "reporter/layout.h"
#include "reporter/text.h"

namespace reporter {

namespace {

constexpr uint32_t kInk = 0x22221f;
constexpr uint32_t kQuietInk = 0x77756c;
constexpr uint32_t kPanel = 0xfcfcfa;
constexpr uint32_t kEdge = 0xb9b7ad;
constexpr uint32_t kButton = 0xdedcd3;
constexpr uint32_t kButtonHover = 0xe9e7df;
constexpr uint32_t kButtonPressed = 0xc9c7bd;

const char kFontName[] = "Chunkfive.otf";
const char kSystemFont[] = "/usr/share/fonts/opentype/freefont/FreeSansBold.otf";

struct Report {
  std::u32string game, build, file, line, size;
  std::string dump_path;
  DumpTail tail;
};

// What the player copies: enough for a developer to find the failure without the dump.
std::string Details(const Report& report) {
  std::string text = ToUtf8(report.game) + " stopped because of an error.\n";
  text += "Build: " + ToUtf8(report.build) + "\n";
  text += "Where: " + ToUtf8(report.file) + ":" + ToUtf8(report.line) + "\n";
  text += "Executable size: " + ToUtf8(report.size) + " bytes\n";
  text += "Dump: " + ToUtf8(SafeText(report.dump_path)) + "\n";
  if (!report.tail.problem.empty()) return text + report.tail.problem + "\n";
  text += "Last lines of the dump:\n";
  for (const std::u32string& line : report.tail.lines) text += ToUtf8(line) + "\n";
  return text;
}

// The places a font may be, most particular first: beside the program (a package or the build
// folder), the working folder and its data/ (a game's folder), the install's share folder, and
// a font Debian's systems often have.
std::vector<std::string> FontCandidates() {
  std::string base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  std::vector<std::string> candidates;
  if (!base.empty()) candidates.push_back(base + kFontName);
  candidates.push_back(kFontName);
  candidates.push_back(std::string("data/") + kFontName);
  if (!base.empty()) candidates.push_back(base + "../share/tolvane/" + kFontName);
  candidates.push_back(kSystemFont);
  return candidates;
}

struct Fonts {
  std::unique_ptr<TextFace> headline, body, small;
  bool ok() const { return headline && headline->ok() && body->ok() && small->ok(); }
};

Fonts LoadFonts(FT_Library library) {
  Fonts fonts;
  for (const std::string& path : FontCandidates()) {
    fonts.headline = std::make_unique<TextFace>(library, path, 22);
    fonts.body = std::make_unique<TextFace>(library, path, 15);
    fonts.small = std::make_unique<TextFace>(library, path, 13);
    if (fonts.ok()) return fonts;
  }
  return Fonts();
}

void Fill(SDL_Surface* surface, const Box& box, uint32_t color) {
  const SDL_Rect rect = {box.x, box.y, box.w, box.h};
  SDL_FillRect(surface, &rect, color);
}

void Frame(SDL_Surface* surface, const Box& box, uint32_t fill) {
  Fill(surface, box, kEdge);
  Fill(surface, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, fill);
}

enum class Button { kNone, kCopy, kClose };

struct WindowState {
  Button hover = Button::kNone, pressed = Button::kNone;
  bool copied = false, copy_failed = false;
};

Button ButtonAt(int x, int y) {
  if (kCopyButton.Contains(x, y)) return Button::kCopy;
  if (kCloseButton.Contains(x, y)) return Button::kClose;
  return Button::kNone;
}

void DrawButton(SDL_Surface* surface, Fonts& fonts, const Box& box, Button button,
                const std::u32string& label, const WindowState& state) {
  const bool pressed = state.pressed == button && state.hover == button;
  Frame(surface, box, pressed ? kButtonPressed : state.hover == button ? kButtonHover : kButton);
  if (!fonts.ok()) {
    // Without letters the Close button still shows a cross, so that the window can be closed.
    if (button == Button::kClose)
      for (int i = 0; i < 16; ++i)
        for (const int x : {box.CenterX() - 8 + i, box.CenterX() + 7 - i})
          Fill(surface, {x, box.CenterY() - 8 + i, 2, 2}, kInk);
    return;
  }
  TextFace& face = *fonts.body;
  face.Draw(surface, box.CenterX() - face.Width(label) / 2, box.CenterY() - face.height() / 2,
            label, kInk);
}

void Draw(SDL_Surface* surface, Fonts& fonts, const Report& report, const WindowState& state) {
  SDL_FillRect(surface, nullptr, kBackground);
  Frame(surface, kDumpBox, kPanel);
  if (fonts.ok()) {
    const int width = kMessageBox.w;
    TextFace& headline = *fonts.headline;
    headline.Draw(surface, kMessageBox.x, kMessageBox.y,
                  headline.ElideEnd(report.game + U" stopped because of an error.", width), kInk);
    fonts.body->Draw(surface, kMessageBox.x, kMessageBox.y + headline.height() + 4,
                     U"Copy the details below and send them to the game's maker.", kQuietInk);
    TextFace& small = *fonts.small;
    const int text_width = kDumpBox.x + kDumpBox.w - 8 - kDumpTextLeft;
    int top = kDumpTextTop;
    if (!report.tail.problem.empty())
      small.Draw(surface, kDumpTextLeft, top, SafeText(report.tail.problem), kQuietInk);
    for (const std::u32string& line : report.tail.lines) {
      small.Draw(surface, kDumpTextLeft, top, small.ElideEnd(line, text_width), kInk);
      top += kDumpLineHeight;
    }
    const std::u32string label = U"Details file: ";
    small.Draw(surface, kPathBox.x, kPathBox.y + (kPathBox.h - small.height()) / 2, label,
               kQuietInk);
    const int label_width = small.Width(label);
    small.Draw(surface, kPathBox.x + label_width, kPathBox.y + (kPathBox.h - small.height()) / 2,
               small.ElideMiddle(SafeText(report.dump_path), kPathBox.w - label_width), kInk);
  }
  const std::u32string copy_label = state.copy_failed ? U"Copy failed"
                                    : state.copied    ? U"Copied"
                                                      : U"Copy details";
  DrawButton(surface, fonts, kCopyButton, Button::kCopy, copy_label, state);
  DrawButton(surface, fonts, kCloseButton, Button::kClose, U"Close", state);
}

void Copy(const Report& report, WindowState* state) {
  const bool ok = SDL_SetClipboardText(Details(report).c_str()) == 0;
  if (!ok) std::fprintf(stderr, "tolvane-reporter: could not copy: %s\n", SDL_GetError());
  state->copied = ok;
  state->copy_failed = !ok;
}

// Shows the window until the player closes it; the program's exit status.
int Run(const Report& report) {
  SDL_SetMainReady();
  // The window's own pixels, without a GL renderer behind them: the GL driver may be what failed,
  // loading it costs tens of MB, and SDL would recreate the window shown for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tolvane-reporter: no window (%s). %s\n", SDL_GetError(),
                 Details(report).c_str());
    return 1;
  }
  const std::string title = ToUtf8(report.game) + " stopped";
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                       kWindowHeight, SDL_WINDOW_SHOWN);
  // Drawn in a surface of a known format, copied to the window's whatever its format.
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, kWindowWidth, kWindowHeight, 32, SDL_PIXELFORMAT_RGB888);
  if (!window || !canvas) {
    std::fprintf(stderr, "tolvane-reporter: no window (%s). %s\n", SDL_GetError(),
                 Details(report).c_str());
    SDL_Quit();
    return 1;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) library = nullptr;
  Fonts fonts = LoadFonts(library);
  if (!fonts.ok()) {
    std::string tried;
    for (const std::string& path : FontCandidates()) tried += " " + path;
    std::fprintf(stderr, "tolvane-reporter: no font could be loaded (tried%s). %s\n", tried.c_str(),
                 Details(report).c_str());
  }

  WindowState state;
  int status = -1;
  while (status < 0) {
    Draw(canvas, fonts, report, state);
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (shown && SDL_BlitSurface(canvas, nullptr, shown, nullptr) == 0)
      SDL_UpdateWindowSurface(window);
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    switch (event.type) {
      case SDL_QUIT: status = 0; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) status = 0;
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) status = 0;
        if (event.key.keysym.sym == SDLK_c && (event.key.keysym.mod & KMOD_CTRL))
          Copy(report, &state);
        break;
      case SDL_MOUSEMOTION: state.hover = ButtonAt(event.motion.x, event.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
          state.pressed = state.hover = ButtonAt(event.button.x, event.button.y);
        break;
      case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        // A button acts when released over the button it was pressed on, as buttons do.
        const Button released = ButtonAt(event.button.x, event.button.y);
        if (released == state.pressed && released == Button::kCopy) Copy(report, &state);
        if (released == state.pressed && released == Button::kClose) status = 0;
        state.pressed = Button::kNone;
        break;
      }
      default: break;
    }
  }
  fonts = Fonts();
  if (library) FT_Done_FreeType(library);
  SDL_FreeSurface(canvas);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status < 0 ? 1 : status;
}

}  // namespace

}  // namespace reporter

int main(int argc, char** argv) {
  using reporter::SafeText;
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: %s GAME DUMP_FILE BUILD SOURCE_FILE LINE EXECUTABLE_SIZE\n"
                 "Shows a player that the game GAME stopped on an error, with the end of the "
                 "dump.\n",
                 argc > 0 ? argv[0] : "tolvane-reporter");
    return 2;
  }
  reporter::Report report;
  report.game = SafeText(argv[1], 200);
  report.dump_path = argv[2];
  report.build = SafeText(argv[3], 200);
  report.file = SafeText(argv[4], 1000);
  report.line = SafeText(argv[5], 40);
  report.size = SafeText(argv[6], 40);
  report.tail = reporter::ReadDumpTail(report.dump_path, reporter::kDumpLines);
  return reporter::Run(report);
}
