// The host's cost per frame with an empty game and vertical sync off, and the buffer swap alone
// for comparison (the difference is the host's frame without the swap); the same frame with
// watch mode on, and the time from a save to the reloaded game's first frame. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/host_frame_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/devloop/data_watch.h"
#include "vesk/devloop/watch_mode.h"
#include "vesk/host/core.h"
#include "vesk/script/script.h"

namespace {

const char kEmptyGame[] = R"lua(
function generic_wrap(f, ...) return f(...) end
function wrap_init() end
function UI_Loop(ms) end
function gcstep() end
function UI_Key() end
function render() return false end
function fuckshit() end
)lua";

// Minor page faults of the process so far (/proc/self/stat field 10).
long MinorFaults() {
  std::ifstream stat("/proc/self/stat");
  std::string field;
  for (int i = 0; i < 10 && stat >> field; ++i) {
  }
  return std::atol(field.c_str());
}

// Starts the host once, in a fresh game directory, with vertical sync off.
PlonWindow* StartedHost() {
  static PlonWindow* window = [] {
    char dir[] = "/tmp/tolvane-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    const std::string font = std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf";
    mkdir((std::string(dir) + "/data").c_str(), 0755);
    std::ofstream(std::string(dir) + "/data/wrap.lua") << kEmptyGame;
    std::ofstream(std::string(dir) + "/Chunkfive.otf", std::ios::binary)
        << std::ifstream(font, std::ios::binary).rdbuf();
    if (chdir(dir) != 0) std::abort();
    static char name[] = "tolvane";
    static char* argv[] = {name, nullptr};
    if (!HostStartUp("Tol Vane", "Chunkfive.otf", 1024, 768, 1, argv)) std::abort();
    System::GetInstance()->window()->SetVSync(false);
    return System::GetInstance()->window();
  }();
  return window;
}

void BM_HostFrame(benchmark::State& state) {
  StartedHost();
  const long faults = MinorFaults();
  for (auto _ : state) HostFrame();
  state.counters["faults_per_frame"] = double(MinorFaults() - faults) / state.iterations();
}

void BM_ClearAndSwapAlone(benchmark::State& state) {
  PlonWindow* window = StartedHost();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    Os::SwapBuffers(window->GetOsData());
  }
}

// The same frame with the developer's watch mode (--watch) off and on: on, the watch over data/
// is read once a frame. Compare the two within one run, interleaved:
//   build/bench/host_frame_bench --benchmark_filter=HostFrameWatch --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
void BM_HostFrameWatch(benchmark::State& state) {
  StartedHost();
  SetWatchMode(state.range(0) != 0);
  for (auto _ : state) HostFrame();
  SetWatchMode(false);
}

// What watch mode adds to each frame: one read of the watch over data/ that finds nothing.
void BM_IdleWatchRead(benchmark::State& state) {
  StartedHost();
  DataWatch watch("data");
  int now = 0;
  for (auto _ : state) benchmark::DoNotOptimize(watch.ChangesSettled(++now));
}

// From a save of data/wrap.lua to the first frame of the reloaded scripts, with watch mode on:
// the watch's settling time, then the reload and a frame (vertical sync off).
void BM_SaveToFirstReloadedFrame(benchmark::State& state) {
  StartedHost();
  SetWatchMode(true);
  int generation = 0;
  for (auto _ : state) {
    ++generation;
    const auto saved = std::chrono::steady_clock::now();
    std::ofstream("data/wrap.lua")
        << kEmptyGame << "function UI_Loop(ms) first_frame = " << generation << " end\n";
    int first_frame = 0;
    while (first_frame != generation) {
      HostFrame();
      lua_getglobal(gScriptState, "first_frame");
      first_frame = int(lua_tointeger(gScriptState, -1));
      lua_pop(gScriptState, 1);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count());
  }
  SetWatchMode(false);
}

BENCHMARK(BM_HostFrame)->MinTime(2);
BENCHMARK(BM_ClearAndSwapAlone)->MinTime(2);
BENCHMARK(BM_HostFrameWatch)->ArgName("watch")->Arg(0)->Arg(1)->MinTime(2);
BENCHMARK(BM_IdleWatchRead);
BENCHMARK(BM_SaveToFirstReloadedFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
