// Input::Think over a frame's queued readings: how long one frame's input step takes when many
// readings arrived since the last frame, and when a long gap must be replayed in 10 ms steps.
// Run: build/bench/input_think_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Plon/input/Input.h"

namespace {

// Hands Input one prepared batch of readings per frame, shifted to the frame's time.
class BatchWindow : public InputWindow {
 public:
  std::vector<OsKeyEvent> next;
  std::vector<OsKeyEvent> GetInputEvents() override { return std::move(next); }
  void GetWindowPosition(int* x, int* y) override { *x = *y = 0; }
  void GetWindowSize(int* width, int* height) override { *width = 1024, *height = 768; }
  bool GetFocusState() override { return true; }
  void ShowMouseCursor(bool) override {}
  void SetMousePosition(int, int) override {}
  int RefreshJoysticks() override { return num_joysticks; }
  void OnKeyEvent(const KeyEvent&) override {}
  int num_joysticks = 1;
};

class CountingListener : public KeyListener {
 public:
  void OnKeyEvent(const KeyEvent& event) override { events += event.keys.size() + 1; }
  size_t events = 0;
};

// `count` readings spread evenly over `span` ms from `start`: keys going down and up, mouse
// motion, wheel notches and a joystick's polled readings, then the snapshot.
std::vector<OsKeyEvent> MakeBatch(int start, int span, int count) {
  std::vector<OsKeyEvent> batch;
  batch.reserve(count + 1);
  for (int i = 0; i < count; ++i) {
    OsKeyEvent e;
    e.time = start + int(int64_t(i) * span / count);
    switch (i % 5) {
      case 0: e.key = KeyboardKey('a' + (i / 10) % 26), e.press_amount = float((i / 5) % 2); break;
      case 1: e.dx = 3, e.dy = -2; break;
      case 2: e.key = kKeyMouseWheelUp, e.press_amount = (i % 50 == 2) ? 1.0f : 0.0f; break;
      case 3:
        e.key = JoystickKey(0, i % kNumJoystickKeys), e.press_amount = float(i % 7) / 6;
        break;
      default: e.key = kKeyLeftShift, e.press_amount = float((i / 25) % 2); break;
    }
    batch.push_back(e);
  }
  OsKeyEvent snapshot;
  snapshot.time = start + span;
  batch.push_back(snapshot);
  return batch;
}

struct Rig {
  Rig() {
    if (GetNumDerivedKeys() == 0) InitDerivedKeys();
    auto owned = std::make_unique<BatchWindow>();
    window = owned.get();
    input = std::make_unique<Input>(std::move(owned));
    input->AddListener(&listener);
    for (int i = 0; i < 2; ++i) {  // enumerate the joystick, then start the replay clock
      window->next = MakeBatch(0, 0, 0);
      input->Think(false, 0);
    }
  }
  BatchWindow* window;
  std::unique_ptr<Input> input;
  CountingListener listener;
};

// Arguments: readings per frame, ms the frame's readings span.
void BM_InputThink(benchmark::State& state) {
  const int count = int(state.range(0)), span = int(state.range(1));
  Rig rig;
  int now = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.window->next = MakeBatch(now, span, count);
    now += span;
    state.ResumeTiming();
    rig.input->Think(false, span);
  }
  benchmark::DoNotOptimize(rig.listener.events);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InputThink)->Args({1000, 16})->Args({1000, 100})->Args({1000, 1000})->Args({10, 16})
    ->Unit(benchmark::kMicrosecond);

// A frame after the window was away for `gap` ms: the replay steps through the whole gap.
void BM_InputThinkAfterGap(benchmark::State& state) {
  const int gap = int(state.range(0));
  Rig rig;
  int now = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.window->next = MakeBatch(now + gap, 16, 10);
    now += gap + 16;
    state.ResumeTiming();
    rig.input->Think(false, gap + 16);
  }
  benchmark::DoNotOptimize(rig.listener.events);
}
BENCHMARK(BM_InputThinkAfterGap)->Arg(1000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
