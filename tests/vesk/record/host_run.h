// Runs the real host in a game directory of its own, with a shell script playing the game
// through xdotool beside it, and keeps what it logged.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "support/game_runner.h"
#include "support/process.h"

// A game directory: data/wrap.lua, the font, a data/reporter that notes its arguments, and a
// temporary directory of its own for crash dumps.
inline std::string MakeGame(const std::string& wrap_lua,
                            const std::map<std::string, std::string>& files = {}) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/data/wrap.lua", wrap_lua);
  for (const auto& [path, content] : files) WriteFile(dir + "/" + path, content);
  WriteFile(dir + "/Chunkfive.otf", ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf"));
  WriteFile(dir + "/data/reporter", "#!/bin/sh\nprintf '%s\\n' \"$@\" > reporter-args\n");
  chmod((dir + "/data/reporter").c_str(), 0755);
  WriteFile(dir + "/tmp/.keep", "");
  return dir;
}

struct HostRun {
  ProcessResult process;
  std::vector<std::string> messages;  // log lines without their "[...] " start
  // Messages that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& m : messages)
      if (m.compare(0, prefix.size(), prefix) == 0) found.push_back(m);
    return found;
  }
};

// A shell script that waits for the game's window, keeps its id in $w, then runs `steps`
// (xdotool commands that play the game).
inline std::string Play(const std::string& steps) {
  return "w=$(xdotool search --sync --name '^Tol Vane$' | head -n 1)\n" + steps;
}

// Runs the host in `dir` with `args`. `input` is a shell script (Play) that runs beside it.
inline HostRun RunHost(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& input = "", const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv;
  if (!input.empty()) {
    WriteFile(dir + "/input.sh", input);
    argv = {"/bin/sh", "-c", "sh ./input.sh >input.log 2>&1 & exec \"$@\"", "sh"};
  }
  argv.push_back(TolvaneExe());
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = {"ALSOFT_DRIVERS=null", "TMPDIR=" + dir + "/tmp",
                                          "HOME=" + dir, "XDG_DATA_HOME="};
  environment.insert(environment.end(), env.begin(), env.end());
  HostRun run;
  run.process = RunProcess(argv, dir, environment, 100000);
  run.messages = LogMessages(run.process.err);
  return run;
}

// Crash dumps written into the game directory's temporary directory.
inline int CountDumps(const std::string& dir) {
  int count = 0;
  if (DIR* d = opendir((dir + "/tmp").c_str())) {
    while (dirent* entry = readdir(d)) count += std::string(entry->d_name).rfind("dnd", 0) == 0;
    closedir(d);
  }
  return count;
}
