// vesk/devloop/watch_mode: the watch over data/ and the error screen, for the frame loop.
#include "vesk/devloop/watch_mode.h"

#include <memory>

#include "vesk/api/screen.h"
#include "vesk/api/screenshot.h"
#include "vesk/base/args.h"
#include "vesk/base/util.h"
#include "vesk/devloop/data_watch.h"
#include "vesk/devloop/script_error_screen.h"
#include "vesk/script/script.h"
#include "vesk/script/script_errors.h"

namespace {

Option<bool> gWatchOption("watch", false,
                          "Reload the scripts when a file under data/ changes; a script error "
                          "pauses the game");

// Under the performance bars, above the script layer.
constexpr int kErrorScreenDepth = 50000;

struct WatchMode {
  std::unique_ptr<DataWatch> watch;
  ScriptErrorScreen* screen = nullptr;  // in the root tableau while shown
  ShownFrame last_good_frame;           // taken as the error happened
};
WatchMode mode;

// As the error happens, before the frame it spoils is shown. A second error in a row keeps the
// first picture, not one of the error screen.
void TakeLastGoodFrame() {
  if (!mode.screen) mode.last_good_frame = ReadShownFrame();
}

void HideErrorScreen() {
  delete mode.screen;  // which takes it out of the root tableau
  mode.screen = nullptr;
}

}  // namespace

bool WatchOptionGiven() { return gWatchOption.value; }

void SetWatchMode(bool on) {
  KeepScriptErrors(on, on ? TakeLastGoodFrame : nullptr);
  gDeveloperWarnings = on;
  if (on && !mode.watch) mode.watch = std::make_unique<DataWatch>("data");
  if (!on) {
    mode.watch.reset();
    HideErrorScreen();
  }
}

bool DataChangedAndSettled(int now_ms) {
  if (!mode.watch || !mode.watch->ChangesSettled(now_ms)) return false;
  LOG("data/ changed: reloading the scripts\n");
  return true;
}

void ShowScriptErrors() {
  const ScriptError* error = GetScriptError();
  if (!error) {
    if (mode.screen) HideErrorScreen();
    if (!mode.last_good_frame.rgba.empty()) mode.last_good_frame = ShownFrame();  // reloaded
    return;
  }
  if (!gScriptState) return;  // shown already
  StopScripting();
  LOG("The game is paused on this script error: save a file under data/ (or press F12) to "
      "reload, Esc quits\n");
  if (!mode.screen) {
    mode.screen = new ScriptErrorScreen(mode.last_good_frame);
    mode.last_good_frame = ShownFrame();
    mode.screen->SetTableauId(gRootTableau, gRootTableau->AddChild(mode.screen, 0.5f, 0.5f, 0.5f,
                                                                   0.5f, kErrorScreenDepth));
  }
  mode.screen->ShowError(*error);
}

bool ScriptErrorShown() { return mode.screen != nullptr; }
