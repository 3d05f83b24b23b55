// Test support: run a program as a user would and collect what it shows (exit code, standard
// output and standard error), plus small file helpers for temporary game directories.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  int exit_code = -1;     // valid when the process exited normally
  int signal = 0;         // the terminating signal, 0 when it exited
  bool timed_out = false; // killed after the time limit
  std::string out;
  std::string err;
};

// Runs argv[0] with the arguments in `workdir`; `env` entries ("NAME=value") are added to the
// environment. Kills the process after `timeout_ms`.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workdir = ".",
                         const std::vector<std::string>& env = {}, int timeout_ms = 60000);

// The built host executable.
inline std::string TolvaneExe() { return TOLVANE_EXE; }

// A fresh, empty directory under the system's temporary directory.
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& content);  // creates parents
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
