// Recording and replaying, per frame: the demo game's whole host frame with the recorder between it
// and the outside world and without it, frame about frame so that both meet the same machine; and
// the recorder's and the replayer's own work for one frame of play. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/recording_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/host/core.h"
#include "vesk/record/recorder.h"
#include "vesk/record/replayer.h"

namespace {

namespace fs = std::filesystem;

std::string TempDir() {
  char dir[] = "/tmp/tolvane-recording-bench-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  return dir;
}

RecordingHeader Header() {
  RecordingHeader header;
  header.host_version = "1.1";
  header.program = "tolvane";
  header.window_width = 1024;
  header.window_height = 768;
  return header;
}

// Starts the host once on the demo game, in a copy of its folder, with vertical sync off.
void StartDemo() {
  static bool started = [] {
    const std::string dir = TempDir();
    fs::copy(fs::path(TOLVANE_SOURCE_DIR) / "data", fs::path(dir) / "data",
             fs::copy_options::recursive);
    fs::copy(fs::path(TOLVANE_SOURCE_DIR) / "Chunkfive.otf", fs::path(dir) / "Chunkfive.otf");
    if (chdir(dir.c_str()) != 0) std::abort();
    static char name[] = "tolvane";
    static char* argv[] = {name, nullptr};
    if (!HostStartUp("Tol Vane", "Chunkfive.otf", 1024, 768, 1, argv)) std::abort();
    System::GetInstance()->window()->SetVSync(false);
    // Before the program's static objects go: the demo's text must be gone before its font.
    std::atexit([] { HostShutDown(); });
    return true;
  }();
  (void)started;
}

// Thread CPU time in microseconds.
double ThreadCpuMicros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double WallMicros() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The demo's frames, recorded and not in turn, frame by frame, so that both meet the same load:
// counters give each kind's mean wall time and the main thread's CPU time per frame, and the
// ratios recorded / not recorded.
void BM_DemoFrameRecordedOrNot(benchmark::State& state) {
  StartDemo();
  std::string error;
  auto recorder = Recorder::Create(TempDir() + "/demo.rec", Header(), nullptr, &error);
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  for (auto _ : state) {
    for (int recorded = 0; recorded < 2; ++recorded) {
      System::SetFrameTap(recorded ? recorder.get() : nullptr);
      const double wall_start = WallMicros(), cpu_start = ThreadCpuMicros();
      HostFrame();
      cpu[recorded] += ThreadCpuMicros() - cpu_start;
      wall[recorded] += WallMicros() - wall_start;
    }
  }
  System::SetFrameTap(nullptr);
  const double n = double(state.iterations());
  state.counters["wall_us_off"] = wall[0] / n;
  state.counters["wall_us_on"] = wall[1] / n;
  state.counters["cpu_us_off"] = cpu[0] / n;
  state.counters["cpu_us_on"] = cpu[1] / n;
  state.counters["wall_on_per_off"] = wall[1] / wall[0];
  state.counters["cpu_on_per_off"] = cpu[1] / cpu[0];
}

// One frame of play as the recorder meets it: the clock, the window unchanged, a key, some
// motion and the snapshot, the UI_Loop clock.
struct PlayFrame {
  int now = 1000;
  OsWindowState window;
  std::vector<OsKeyEvent> readings;

  PlayFrame() {
    window.width = 1024;
    window.height = 768;
    window.is_in_focus = true;
  }
  void Next() {
    now += 16;
    readings.assign(3, OsKeyEvent());
    readings[0].key = KeyboardKey('a');
    readings[0].press_amount = (now / 16) % 2;
    readings[0].time = now - 9;
    readings[1].dx = 3;
    readings[1].dy = -1;
    readings[1].time = now - 4;
    readings[1].cursor_x = readings[2].cursor_x = 300 + (now / 16) % 50;
    readings[2].time = now + 2;
  }
  template <typename Tap>
  void Through(Tap* tap) {
    int frame_now = now, loop_now = now + 3;
    tap->OnFrameStart(&frame_now);
    tap->OnWindowState(&window);
    tap->OnInputReadings(&readings);
    tap->OnLoopClock(&loop_now);
  }
};

void BM_RecorderFrame(benchmark::State& state) {
  std::string error;
  auto recorder = Recorder::Create(TempDir() + "/play.rec", Header(), nullptr, &error);
  PlayFrame frame;
  for (auto _ : state) {
    frame.Next();
    frame.Through(recorder.get());
  }
}

void BM_ReplayerFrame(benchmark::State& state) {
  const std::string path = TempDir() + "/play.rec";
  std::string error;
  {
    auto recorder = Recorder::Create(path, Header(), nullptr, &error);
    int start = 990;
    recorder->OnLoopClock(&start);
    PlayFrame frame;
    for (int i = 0; i < 20000; ++i) {
      frame.Next();
      frame.Through(recorder.get());
    }
  }
  std::unique_ptr<Replayer> replayer;
  PlayFrame frame;
  for (auto _ : state) {
    if (!replayer || replayer->IsOver()) {
      state.PauseTiming();
      replayer = Replayer::Open(path, "1.1", 1024, 768, false, &error);
      int start = 0;
      replayer->OnLoopClock(&start);
      state.ResumeTiming();
    }
    frame.Through(replayer.get());
  }
}

BENCHMARK(BM_DemoFrameRecordedOrNot)->Iterations(1500)->UseRealTime();
BENCHMARK(BM_RecorderFrame);
BENCHMARK(BM_ReplayerFrame);

}  // namespace
