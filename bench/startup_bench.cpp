// Start-up of a minimal game: time from process start to the first frame's game callback, and the
// process's peak memory; for the host (first UI_Loop) and, when installed, for LÖVE (Debian
// package love; first love.update) with an equivalent game and a 1024 x 768 window. Needs a
// display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The host's game: UI_Loop prints the marker on its first call and then calls TriggerExit, so each
// run ends after one frame; the other functions do nothing or return false.
const char kHostGame[] = R"lua(
function generic_wrap(f, ...) return f(...) end
function wrap_init() end
function UI_Loop(ms) print("first frame") TriggerExit() end
function gcstep() end
function UI_Key() end
function render() return false end
function fuckshit() end
)lua";

// LÖVE reads conf.lua before main.lua, so its window opens at 1024 x 768 like the host's.
const char kLoveConf[] = R"lua(
function love.conf(t)
  t.window.title = "Tol Vane"
  t.window.width = 1024
  t.window.height = 768
end
)lua";

// The marker goes to standard error, which Run reads, and is flushed so it reaches the pipe at
// once; love.load makes a font so that LÖVE's start-up also loads one.
const char kLoveGame[] = R"lua(
local font
function love.load() font = love.graphics.newFont(20) end
function love.update(dt) io.stderr:write("first frame\n") io.stderr:flush() love.event.quit() end
function love.draw() end
)lua";

std::string MakeGameDir() {
  char dir[] = "/tmp/tolvane-startup-XXXXXX";
  if (!mkdtemp(dir)) std::abort();
  const std::string d = dir;
  mkdir((d + "/data").c_str(), 0755);
  std::ofstream(d + "/data/wrap.lua") << kHostGame;
  std::ofstream(d + "/Chunkfive.otf", std::ios::binary)
      << std::ifstream(std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf", std::ios::binary).rdbuf();
  std::ofstream(d + "/conf.lua") << kLoveConf;
  std::ofstream(d + "/main.lua") << kLoveGame;
  return d;
}

// seconds_to_first_frame stays negative when no marker arrives, and Measure treats that as a
// failed launch.
struct Launch {
  double seconds_to_first_frame = -1;
  long peak_rss_kb = 0;
};

// Runs the program in `dir` and times the first "first frame" on its standard error.
Launch Run(const std::vector<std::string>& argv, const std::string& dir) {
  Launch launch;
  int err[2];
  if (pipe(err) != 0) return launch;
  // The clock starts before fork, so the fork and exec are timed too.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(err[0]);
    // A failed chdir or exec ends the child without the marker, which shows up as "no first
    // frame".
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end-of-file.
  close(err[1]);
  std::string seen;
  char buf[4096];
  ssize_t n;
  // The marker is searched for in all text read so far, so it is found even when it is split
  // across two reads.
  while ((n = read(err[0], buf, sizeof buf)) > 0) {
    seen.append(buf, n);
    if (launch.seconds_to_first_frame < 0 && seen.find("first frame") != std::string::npos)
      launch.seconds_to_first_frame =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  close(err[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // On Linux ru_maxrss is in kB, so 51200 becomes 50 in peak_rss_MB.
  launch.peak_rss_kb = usage.ru_maxrss;
  return launch;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  const std::string dir = MakeGameDir();
  long peak = 0;
  for (auto _ : state) {
    Launch launch = Run(argv, dir);
    if (launch.seconds_to_first_frame < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    state.SetIterationTime(launch.seconds_to_first_frame);
    peak = std::max(peak, launch.peak_rss_kb);
  }
  state.counters["peak_rss_MB"] = peak / 1024.0;
}

void BM_HostStartup(benchmark::State& state) {
  Measure(state, {TOLVANE_EXE});
}
void BM_LoveStartup(benchmark::State& state) {
  if (access("/usr/bin/love", X_OK) != 0) {
    state.SkipWithError("love is not installed");
    return;
  }
  Measure(state, {"/usr/bin/love", "."});
}

// With UseManualTime the reported time is SetIterationTime's value, not the wall time of the whole
// launch.
BENCHMARK(BM_HostStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoveStartup)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
