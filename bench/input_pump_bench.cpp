// The event pump's work per X key event, without and with the X server's times (SDL hands each X
// event to the event filter, which reads its time and moves the stamp of the SDL event made of
// it): key presses and releases sent to a window, pumped and turned into readings; and that extra
// work alone, without the X server's noise. On a display:
//    build/bench/input_pump_bench
#include <SDL.h>
#include <SDL_syswm.h>
#include <benchmark/benchmark.h>

#include "Plon/platform/Os.h"
#include "Plon/platform/sdl/SdlWindow.h"

namespace {

constexpr int kEventsPerRound = 200;  // presses and releases of 20 letter keys

// Arguments: 0 as SDL pumps without the filter, 1 with the server's times.
void BM_PumpKeyEvents(benchmark::State& state) {
  OsWindowData* data = Os::CreateWindow("pump bench", 0, 0, 64, 64, false, 0, nullptr, false);
  if (!data) {
    state.SkipWithError("no window (no display?)");
    return;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_GetWindowWMInfo(data->native->window, &info);
  Display* display = info.info.x11.display;
  const ::Window window = info.info.x11.window;
  SDL_EventFilter filter = nullptr;
  void* filter_data = nullptr;
  SDL_GetEventFilter(&filter, &filter_data);
  if (state.range(0) == 0) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(nullptr, nullptr);
  }
  Os::PumpMessages();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kEventsPerRound; ++i) {
      XEvent x = {};
      x.xkey.type = i % 2 ? KeyRelease : KeyPress;
      x.xkey.display = display;
      x.xkey.window = window;
      x.xkey.root = DefaultRootWindow(display);
      x.xkey.time = 1000 + i;
      x.xkey.keycode = 38 + (i / 2) % 20;
      x.xkey.same_screen = True;
      XSendEvent(display, window, False, 0, &x);
    }
    XSync(display, False);  // every event is in, waiting for the pump
    state.ResumeTiming();
    Os::PumpMessages();
    state.PauseTiming();
    benchmark::DoNotOptimize(Os::GetInputEvents(data));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEventsPerRound);
  SDL_EventState(SDL_SYSWMEVENT, filter ? SDL_ENABLE : SDL_DISABLE);
  SDL_SetEventFilter(filter, filter_data);
  Os::DestroyWindow(data);
}
BENCHMARK(BM_PumpKeyEvents)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the server's times add to one key event: SDL pushes the X event (SDL_SYSWMEVENT) through
// the filter, which takes its time, then the key event, whose stamp the filter moves. Arguments:
// 0 the key event alone without the filter, 1 both with it.
void BM_ServerTimeOfOneEvent(benchmark::State& state) {
  OsWindowData* data = Os::CreateWindow("filter bench", 0, 0, 64, 64, false, 0, nullptr, false);
  if (!data) {
    state.SkipWithError("no window (no display?)");
    return;
  }
  SDL_EventFilter filter = nullptr;
  void* filter_data = nullptr;
  SDL_GetEventFilter(&filter, &filter_data);
  const bool with_times = state.range(0) == 1;
  if (!with_times) SDL_SetEventFilter(nullptr, nullptr);
  SDL_SysWMmsg message = {};
  SDL_VERSION(&message.version);
  message.subsystem = SDL_SYSWM_X11;
  message.msg.x11.event.xkey.type = KeyPress;
  SDL_Event x = {};
  x.type = SDL_SYSWMEVENT;
  x.syswm.msg = &message;
  SDL_Event key = {};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  constexpr int kBatch = 1000;
  Uint32 server_time = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      if (with_times) {
        message.msg.x11.event.xkey.time = ++server_time;
        SDL_PushEvent(&x);
      }
      SDL_PushEvent(&key);
    }
    state.PauseTiming();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  SDL_SetEventFilter(filter, filter_data);
  Os::DestroyWindow(data);
}
BENCHMARK(BM_ServerTimeOfOneEvent)->Arg(0)->Arg(1);

}  // namespace
