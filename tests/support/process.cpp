/*
 * Runs a child with fork and execv, with its standard output and error on two pipes and its input
 * on /dev/null, and gathers both into one ProcessResult. RunProcess constructs and finishes at
 * once. Otherwise a test calls WaitFor or WaitForText while the child runs, then Finish; the
 * destructor calls Finish with no time left, which kills the child. Each read goes through
 * ReadSome, which closes a pipe once it ends.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& workdir,
                         const std::vector<std::string>& env, int timeout_ms) {
  return RunningProcess(argv, workdir, env).Finish(timeout_ms);
}

RunningProcess::RunningProcess(const std::vector<std::string>& argv, const std::string& workdir,
                               const std::vector<std::string>& env) {
  int out_pipe[2], err_pipe[2];
  // A failed pipe marks the object finished, so Finish returns the default result, with exit code
  // -1.
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    finished_ = true;
    return;
  }
  pid_ = fork();
  // A failed fork is marked finished too, so Finish never signals or waits for pid -1.
  if (pid_ < 0) finished_ = true;
  if (pid_ == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    if (chdir(workdir.c_str()) != 0) _exit(126);
    for (const std::string& entry : env) putenv(strdup(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // Closing the parent's write ends lets each pipe reach end of file once the child's side closes;
  // otherwise reading would never end.
  close(out_pipe[1]);
  close(err_pipe[1]);
  fds_[0] = out_pipe[0];
  fds_[1] = err_pipe[0];
}

RunningProcess::~RunningProcess() {
  if (!finished_) Finish(0);
}

bool RunningProcess::ReadSome(int timeout_ms) {
  pollfd fds[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
  if (fds_[0] < 0 && fds_[1] < 0) return false;
  if (poll(fds, 2, timeout_ms) <= 0) return true;
  std::string* sinks[2] = {&result_.out, &result_.err};
  for (int i = 0; i < 2; ++i) {
    // POLLHUP counts as readable, so a closed pipe gets one more read, which returns 0 and closes
    // it here.
    if (fds_[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
    char buf[4096];
    ssize_t n = read(fds_[i], buf, sizeof(buf));
    if (n > 0) {
      sinks[i]->append(buf, n);
    } else {
      close(fds_[i]);
      fds_[i] = -1;
    }
  }
  return fds_[0] >= 0 || fds_[1] >= 0;
}

namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count());
}

}  // namespace

bool RunningProcess::WaitFor(const std::function<bool(const std::string& err)>& done,
                             int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done(result_.err)) {
    const int left = MillisecondsUntil(deadline);
    // At the deadline, or once both outputs have ended, the condition is checked one last time on
    // what was read.
    if (left <= 0 || !ReadSome(left)) return done(result_.err);
  }
  return true;
}

bool RunningProcess::WaitForText(const std::string& text, int timeout_ms, size_t from) {
  return WaitFor([&](const std::string& err) { return err.find(text, from) != std::string::npos; },
                 timeout_ms);
}

ProcessResult RunningProcess::Finish(int timeout_ms) {
  if (finished_) return result_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const int left = MillisecondsUntil(deadline);
    // At the deadline the child is killed and reading stops; waitpid below then reaps it.
    if (left <= 0) {
      kill(pid_, SIGKILL);
      result_.timed_out = true;
      break;
    }
    if (!ReadSome(left)) break;
  }
  for (int& fd : fds_)
    if (fd >= 0) close(fd);
  int status = 0;
  waitpid(pid_, &status, 0);
  if (WIFEXITED(status)) result_.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  finished_ = true;
  return result_;
}

std::string MakeTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp rewrites the X's in place, hence the writable,
  // terminated copy; on failure the result is an empty string.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvane-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void WriteFile(const std::string& path, const std::string& content) {
  // Each directory along the path is made in turn, e.g. a/b/c.txt makes a, then a/b; for
  // directories that already exist, mkdir simply fails.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Waits up to 20 seconds for a window with exactly that title, then kills the first one xdotool
// lists; false when none appears or the kill fails.
bool EndReporterWindow() {
  ProcessResult window = RunProcess({"/usr/bin/timeout", "20", "/usr/bin/xdotool", "search",
                                     "--sync", "--name", "^tol_vane stopped$"});
  if (window.exit_code != 0) return false;
  const std::string id = window.out.substr(0, window.out.find('\n'));
  return RunProcess({"/usr/bin/xdotool", "windowkill", id}).exit_code == 0;
}
