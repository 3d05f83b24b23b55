// A game directory for running the real host into a crash: a data/reporter that records its
// arguments, one per line, in reporter-args; a temporary directory of its own for crash dumps;
// the host's font; and, when the test gives them, the game's scripts.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_runner.h"
#include "support/process.h"

struct CrashGame {
  std::string root = MakeTempDir();
  std::string tmp = root + "/tmp";

  CrashGame() {
    WriteFile(tmp + "/.keep", "");
    WriteFile(root + "/data/reporter", "#!/bin/sh\nprintf '%s\\n' \"$@\" > reporter-args\n");
    chmod((root + "/data/reporter").c_str(), 0755);
    const std::string font = std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf";
    if (FileExists(font)) WriteFile(root + "/Chunkfive.otf", ReadFile(font));
  }
  // data/wrap.lua: the prelude that defines every function the host calls, then `lua`.
  void WriteScripts(const std::string& lua) const {
    WriteFile(root + "/data/wrap.lua", std::string(kGamePrelude) + lua);
  }
  // The host with `args`, in the game's directory; `env` entries are added to the environment.
  ProcessResult Run(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) const {
    std::vector<std::string> argv = {TolvaneExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, root, Environment(env), kTimeoutMs);
  }
  // The same through `command`, a bash command line that runs the host as "$0" "$@".
  ProcessResult RunThrough(const std::string& command, const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"/bin/bash", "-c", command, TolvaneExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, root, Environment({}), kTimeoutMs);
  }
  std::vector<std::string> ReporterArgs() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(root + "/reporter-args"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The crash dumps written, by path.
  std::vector<std::string> Dumps() const {
    std::vector<std::string> paths;
    if (DIR* dir = opendir(tmp.c_str())) {
      while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name).compare(0, 3, "dnd") == 0)
          paths.push_back(tmp + "/" + entry->d_name);
      closedir(dir);
    }
    return paths;
  }
  int DumpCount() const { return static_cast<int>(Dumps().size()); }

  // The game's environment: its own temporary directory, silent sound, then `env`.
  std::vector<std::string> Environment(const std::vector<std::string>& env) const {
    std::vector<std::string> environment = {"TMPDIR=" + tmp, "ALSOFT_DRIVERS=null"};
    environment.insert(environment.end(), env.begin(), env.end());
    return environment;
  }

 private:
  // A hang shows as a kill after this long, far beyond the crash handler's own limit.
  static constexpr int kTimeoutMs = 60000;
};

// The log lines up to (not including) the first that contains `marker`.
inline std::string LogBefore(const std::string& log, const std::string& marker) {
  size_t at = log.find(marker);
  return log.substr(0, log.rfind('\n', at) + 1);
}

// Each line with its trailing newlines collapsed into one, as the dump writes them.
inline std::string CollapseBlankLines(const std::string& log) {
  return std::regex_replace(log, std::regex("\n\n+"), "\n");
}

// One address of an unsymbolised stack trace.
inline const std::regex kTraceLine("\n\\[[^\n]*\\]   [0-9a-f]{8,}\n");
