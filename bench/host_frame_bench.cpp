// The host's cost per frame with an empty game and vertical sync off, and the buffer swap alone
// for comparison (the difference is the host's frame without the swap). Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/host_frame_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/core.h"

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

BENCHMARK(BM_HostFrame)->MinTime(2);
BENCHMARK(BM_ClearAndSwapAlone)->MinTime(2);

}  // namespace
