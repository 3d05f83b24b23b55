// The side-by-side workloads: each is a small game in bench/games/<workload>/, written once for
// this host (tolvane/, its data/wrap.lua) and once for LÖVE (love/, main.lua); the start-up,
// empty-frame and idle-memory workloads also run the bare window (bare_window), the floor any
// windowed GL program pays, and every workload can run a second build of this host (the "before"
// column: BENCH_BASELINE names its build folder). The games report on standard error with lines
// "mark first", "mark start", "mark end", "cpu <s>" (the process's CPU time at the mark before
// it), "value <kB>" and "error <text>"; this program starts them, engine after engine in every
// round so that all see the same machine, timestamps those lines as they arrive and prints one
// table with the median and the spread per engine and the ratios of the medians.
//   workloads <source dir> <host runner> <host executable> <bare window> [workload ids...]
//   workloads <source dir> <host runner> <host executable> <bare window> --memory-maps DIR
// Run it on a display (bench/run.sh does all of it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench_pictures.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Paths {
  fs::path source;  // the repository
  std::string host_runner;
  std::string host_exe;
  std::string bare_window;
  std::string before_runner, before_exe;  // empty without BENCH_BASELINE
  fs::path scratch;  // where the games run
};
Paths gPaths;

// What one run of a game showed.
struct Run {
  bool ok = false;
  std::string error;
  std::optional<double> first_ms;  // process start to "mark first"
  double exit_ms = 0;              // process start to its end
  std::vector<double> intervals_ms;  // between each "mark start" and the next "mark end"
  std::vector<double> cpu_intervals_ms;  // the CPU time the process spent in those intervals
  std::vector<double> values;            // the "value" lines
  double peak_rss_mb = 0;
  double cpu_ms = 0;  // the whole run's, user and system
};

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs `argv` in `dir` with OpenAL Soft's null driver; gives up after `timeout_s`.
Run RunGame(const std::vector<std::string>& argv, const fs::path& dir, int timeout_s) {
  Run run;
  int err[2];
  if (pipe(err) != 0) return run;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(err[0]);
    close(err[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(err[1]);
  std::string pending;
  Clock::time_point interval_start;
  bool in_interval = false;
  // The "cpu" line after "mark start" opens a CPU interval, the one after "mark end" closes it.
  enum { kNoCpuMark, kCpuAtStart, kCpuAtEnd } cpu_mark = kNoCpuMark;
  double cpu_start_s = 0;
  bool timed_out = false;
  for (;;) {
    pollfd fd{err[0], POLLIN, 0};
    const int left_ms = timeout_s * 1000 - int(Ms(start, Clock::now()));
    if (left_ms <= 0 || poll(&fd, 1, left_ms) <= 0) {
      timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    const Clock::time_point now = Clock::now();
    pending.append(buffer, size_t(n));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line == "mark first" && !run.first_ms) run.first_ms = Ms(start, now);
      if (line == "mark start") interval_start = now, in_interval = true, cpu_mark = kCpuAtStart;
      if (line == "mark end" && in_interval) {
        run.intervals_ms.push_back(Ms(interval_start, now));
        in_interval = false;
        cpu_mark = kCpuAtEnd;
      }
      if (line.rfind("cpu ", 0) == 0) {
        const double cpu_s = std::atof(line.c_str() + 4);
        if (cpu_mark == kCpuAtStart) cpu_start_s = cpu_s;
        if (cpu_mark == kCpuAtEnd) run.cpu_intervals_ms.push_back((cpu_s - cpu_start_s) * 1000);
        cpu_mark = kNoCpuMark;
      }
      if (line.rfind("value ", 0) == 0) run.values.push_back(std::atof(line.c_str() + 6));
      if (line.rfind("error ", 0) == 0 && run.error.empty()) run.error = line.substr(6);
    }
  }
  close(err[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.exit_ms = Ms(start, Clock::now());
  run.peak_rss_mb = usage.ru_maxrss / 1024.0;
  run.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  if (timed_out && run.error.empty()) run.error = "timed out";
  if (!timed_out && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && run.error.empty())
    run.error = "exit status " + std::to_string(status);
  run.ok = run.error.empty();
  return run;
}

// One figure of one engine over every run: its samples, or why there are none.
struct Figure {
  std::vector<double> samples;
  std::string error;
};

// The table's engines, in the order of its columns.
enum Engine { kOurs, kLove, kBare, kBefore, kEngines };
const char* const kEngineNames[kEngines] = {"ours", "LÖVE", "bare", "before"};

struct Row {
  std::string title;
  std::string unit;
  Figure figures[kEngines];
};

// How a workload's runs become figures.
struct Workload {
  std::string id;  // its folder under bench/games
  int runs;        // per engine
  int timeout_s;
  bool real_executable;  // start tolvane itself rather than the runner with vertical sync off
  bool bare;             // the bare window runs it too
  // The rows this workload fills from each run of each engine.
  std::vector<std::pair<std::string, std::string>> rows;  // title, unit
  // Appends one run's samples to the rows' figures (one per row).
  void (*collect)(const Run& run, std::vector<Figure*>& figures);
  // The folder under bench/games whose LÖVE game runs, when not this workload's own.
  std::string love_id = "";
};

void CollectStartup(const Run& run, std::vector<Figure*>& f) {
  if (!run.first_ms) {
    f[0]->error = "no first frame";
    return;
  }
  f[0]->samples.push_back(*run.first_ms);
  f[1]->samples.push_back(run.exit_ms);
  f[2]->samples.push_back(run.cpu_ms);
  f[3]->samples.push_back(run.peak_rss_mb);
}

// Intervals over `divisor` units (ms per frame over 600 frames, ns per call over a million),
// in wall time and in CPU time.
template <int kDivisor, int kScale>
void CollectIntervals(const Run& run, std::vector<Figure*>& f) {
  if (run.intervals_ms.empty()) f[0]->error = "no interval";
  if (run.cpu_intervals_ms.empty()) f[1]->error = "no CPU time";
  for (double ms : run.intervals_ms) f[0]->samples.push_back(ms * kScale / kDivisor);
  for (double ms : run.cpu_intervals_ms) f[1]->samples.push_back(ms * kScale / kDivisor);
}

void CollectValuesInMb(const Run& run, std::vector<Figure*>& f) {
  if (run.values.empty()) f[0]->error = "no value";
  for (double kb : run.values) f[0]->samples.push_back(kb / 1024.0);
}

const std::vector<Workload>& Workloads() {
  static const std::vector<Workload> workloads = {
      {"1_startup", 21, 60, true, true,
       {{"1 start to first frame callback", "ms"},
        {"1 start to exit after one frame", "ms"},
        {"1 CPU time, start to exit", "ms"},
        {"1 peak resident memory", "MB"}},
       &CollectStartup},
      {"2_empty_frame", 11, 120, false, true,
       {{"2 empty game, mean frame (600)", "ms"}, {"2   its CPU time per frame", "ms"}},
       &CollectIntervals<600, 1>},
      {"3_rectangles", 7, 300, false, false,
       {{"3 10,000 4x4 rectangles/frame", "ms"}, {"3   its CPU time per frame", "ms"}},
       &CollectIntervals<100, 1>},
      {"4_text", 7, 300, false, false,
       {{"4 1,000 20-char strings/frame", "ms"}, {"4   its CPU time per frame", "ms"}},
       &CollectIntervals<100, 1>},
      {"5_texture_load", 7, 120, false, false,
       {{"5 load 2048x2048 PNG texture", "ms"}, {"5   its CPU time", "ms"}},
       &CollectIntervals<1, 1>},
      {"6_engine_call", 7, 120, false, false,
       {{"6 one script-to-engine call", "ns"}, {"6   its CPU time", "ns"}},
       &CollectIntervals<1000000, 1000000>},
      {"7_idle_memory", 7, 120, false, true, {{"7 idle demo game RSS, 300 frames", "MB"}},
       &CollectValuesInMb},
      // Workload 4 drawn through the standard library; LÖVE runs its game of workload 4.
      {"8_library_text", 7, 300, false, false,
       {{"8 the same via tolvane.draw.text", "ms"}, {"8   its CPU time per frame", "ms"}},
       &CollectIntervals<100, 1>, "4_text"},
  };
  return workloads;
}

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WritePng(const fs::path& path, int size) {
  const image_files::Bytes png =
      image_files::Png(bench_pictures::Photo(size, size), PNG_COLOR_TYPE_RGB, 8);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), png.size());
}

// The game folders of one workload, each with the shared helpers (bench.lua; host.lua for this
// host, conf.lua for LÖVE), the font and the pictures:
// "big" (2048 x 2048) and "tile" (512 x 512), as data/<name>.png for this host and <name>.png
// for LÖVE.
std::pair<fs::path, fs::path> PrepareGames(const Workload& workload) {
  const fs::path games = gPaths.source / "bench/games";
  const fs::path ours = gPaths.scratch / workload.id / "tolvane";
  const fs::path love = gPaths.scratch / workload.id / "love";
  CopyTree(games / "common/tolvane", ours / "data");
  CopyTree(games / workload.id / "tolvane", ours);
  CopyTree(games / "common/love", love);
  CopyTree(games / (workload.love_id.empty() ? workload.id : workload.love_id) / "love", love);
  fs::copy_file(games / "common/bench.lua", ours / "data/bench.lua",
                fs::copy_options::overwrite_existing);
  fs::copy_file(games / "common/bench.lua", love / "bench.lua",
                fs::copy_options::overwrite_existing);
  for (const fs::path& dir : {ours, love})
    fs::copy_file(gPaths.source / "Chunkfive.otf", dir / "Chunkfive.otf",
                  fs::copy_options::overwrite_existing);
  static const fs::path big = gPaths.scratch / "big.png", tile = gPaths.scratch / "tile.png";
  if (!fs::exists(big)) WritePng(big, 2048);
  if (!fs::exists(tile)) WritePng(tile, 512);
  for (const auto& [from, name] : {std::pair{big, "big.png"}, std::pair{tile, "tile.png"}}) {
    fs::copy_file(from, ours / "data" / name, fs::copy_options::overwrite_existing);
    fs::copy_file(from, love / name, fs::copy_options::overwrite_existing);
  }
  return {ours, love};
}

// How each engine starts the workload's game, and in which folder; empty for an engine that
// does not run it.
struct Start {
  std::vector<std::string> argv;
  fs::path dir;
};

struct Starts {
  Start of[kEngines];
};

Starts PrepareStarts(const Workload& workload) {
  const auto [ours_dir, love_dir] = PrepareGames(workload);
  Starts starts;
  starts.of[kOurs] = {
      {workload.real_executable ? gPaths.host_exe : gPaths.host_runner, "--noreport"}, ours_dir};
  starts.of[kLove] = {{"love", "."}, love_dir};
  if (workload.bare) starts.of[kBare] = {{gPaths.bare_window, workload.id}, ours_dir};
  if (!gPaths.before_exe.empty())
    starts.of[kBefore] = {
        {workload.real_executable ? gPaths.before_exe : gPaths.before_runner, "--noreport"},
        ours_dir};
  return starts;
}

std::vector<Row> RunWorkload(const Workload& workload) {
  const Starts starts = PrepareStarts(workload);
  std::vector<Row> rows;
  for (const auto& [title, unit] : workload.rows) rows.push_back({title, unit, {}});
  // Engine after engine in every round, so that all see the same machine load.
  for (int i = 0; i < workload.runs; ++i) {
    for (int engine = 0; engine < kEngines; ++engine) {
      const Start& start = starts.of[engine];
      if (start.argv.empty()) continue;
      const Run run = RunGame(start.argv, start.dir, workload.timeout_s);
      std::vector<Figure*> figures;
      for (Row& row : rows) figures.push_back(&row.figures[engine]);
      if (!run.ok) {
        for (Figure* figure : figures) figure->error = run.error;
        continue;
      }
      workload.collect(run, figures);
    }
  }
  return rows;
}

struct Summary {
  double min, median, max;
};

std::optional<Summary> Summarise(const Figure& figure) {
  if (!figure.error.empty() || figure.samples.empty()) return std::nullopt;
  std::vector<double> s = figure.samples;
  std::sort(s.begin(), s.end());
  const size_t n = s.size();
  const double median = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  return Summary{s.front(), median, s.back()};
}

// One run of each engine on the memory workloads with BENCH_SMAPS set: each game saves its memory
// map at the moment its workload measures, as <dir>/<workload>-<engine>.smaps.
int SaveMemoryMaps(const fs::path& dir) {
  fs::create_directories(dir);
  for (const Workload& workload : Workloads()) {
    if (workload.id != "1_startup" && workload.id != "7_idle_memory") continue;
    const Starts starts = PrepareStarts(workload);
    for (int engine = 0; engine < kEngines; ++engine) {
      if (starts.of[engine].argv.empty()) continue;
      const std::string name = workload.id + "-" + (engine == kLove ? "love" : kEngineNames[engine]);
      setenv("BENCH_SMAPS", fs::absolute(dir / (name + ".smaps")).c_str(), 1);
      const Run run = RunGame(starts.of[engine].argv, starts.of[engine].dir, workload.timeout_s);
      if (!run.ok) std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error.c_str());
    }
  }
  unsetenv("BENCH_SMAPS");
  return 0;
}

// "median [min-max]", or why there is no figure; "-" for an engine that does not run it.
std::string Describe(const Figure& figure) {
  const std::optional<Summary> s = Summarise(figure);
  if (!s) {
    if (figure.error.empty()) return "-";
    return "n/a (" + figure.error + ")";
  }
  char text[96];
  std::snprintf(text, sizeof text, "%.4g [%.4g-%.4g]", s->median, s->min, s->max);
  return text;
}

// Ours over another engine's median, or "-".
std::string Ratio(const Row& row, Engine other) {
  const std::optional<Summary> ours = Summarise(row.figures[kOurs]);
  const std::optional<Summary> theirs = Summarise(row.figures[other]);
  if (!ours || !theirs || theirs->median <= 0) return "-";
  char ratio[16];
  std::snprintf(ratio, sizeof ratio, "%.2f", ours->median / theirs->median);
  return ratio;
}

void PrintHeader() {
  std::printf("%-38s %-4s %4s", "workload", "unit", "runs");
  for (const char* name : kEngineNames)
    std::printf("  %-26s", (std::string(name) + " median [min-max]").c_str());
  std::printf(" ours/LÖVE ours/bare ours/before\n");
}

void PrintRow(const Row& row, int runs) {
  std::printf("%-38s %-4s %4d", row.title.c_str(), row.unit.c_str(), runs);
  for (const Figure& figure : row.figures) std::printf("  %-26s", Describe(figure).c_str());
  std::printf(" %-9s %-9s %s\n", Ratio(row, kLove).c_str(), Ratio(row, kBare).c_str(),
              Ratio(row, kBefore).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s <source dir> <host runner> <host executable> <bare window> "
                 "[workload ids...]\n",
                 argv[0]);
    return 2;
  }
  gPaths.source = fs::absolute(argv[1]);
  gPaths.host_runner = fs::absolute(argv[2]);
  gPaths.host_exe = fs::absolute(argv[3]);
  gPaths.bare_window = fs::absolute(argv[4]);
  // A second build of the host to compare with: its folder, holding tolvane and bench/bench_host.
  if (const char* before = std::getenv("BENCH_BASELINE"); before && *before) {
    gPaths.before_exe = fs::absolute(fs::path(before) / "tolvane");
    gPaths.before_runner = fs::absolute(fs::path(before) / "bench/bench_host");
  }
  char scratch[] = "/tmp/tolvane-workloads-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  gPaths.scratch = scratch;
  const std::vector<std::string> chosen(argv + 5, argv + argc);
  if (chosen.size() == 2 && chosen[0] == "--memory-maps") {
    const int status = SaveMemoryMaps(chosen[1]);
    fs::remove_all(gPaths.scratch);
    return status;
  }

  PrintHeader();
  for (const Workload& workload : Workloads()) {
    if (!chosen.empty() && std::find(chosen.begin(), chosen.end(), workload.id) == chosen.end())
      continue;
    for (const Row& row : RunWorkload(workload)) PrintRow(row, workload.runs);
  }
  fs::remove_all(gPaths.scratch);
  return 0;
}
