// Test support: run a program as a user would and collect what it shows (exit code, standard
// output and standard error), plus small file helpers for temporary game directories.
#pragma once

#include <functional>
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

// A program running beside the test, whose output the test reads as it comes: started as
// RunProcess starts it, killed by the destructor if it still runs.
class RunningProcess {
 public:
  RunningProcess(const std::vector<std::string>& argv, const std::string& workdir = ".",
                 const std::vector<std::string>& env = {});
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  // Reads output until `done(standard error so far)` holds, the output ends or `timeout_ms`
  // pass; returns `done`'s last answer.
  bool WaitFor(const std::function<bool(const std::string& err)>& done, int timeout_ms);
  // Waits until `text` appears on standard error after position `from`.
  bool WaitForText(const std::string& text, int timeout_ms, size_t from = 0);
  const std::string& err() const { return result_.err; }
  int pid() const { return pid_; }
  // Reads to the end (killing the process after `timeout_ms`) and returns everything.
  ProcessResult Finish(int timeout_ms);

 private:
  // Reads what arrives within `timeout_ms`; false once both outputs ended.
  bool ReadSome(int timeout_ms);

  int pid_ = -1;
  int fds_[2] = {-1, -1};  // standard output, standard error
  bool finished_ = false;
  ProcessResult result_;
};

// The built host executable.
inline std::string TolvaneExe() { return TOLVANE_EXE; }

// A fresh, empty directory under the system's temporary directory.
std::string MakeTempDir();
void WriteFile(const std::string& path, const std::string& content);  // creates parents
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
