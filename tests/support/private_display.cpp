/*
 * UsePrivateDisplay forks an Xvfb server that writes its display number to a pipe once it accepts
 * clients, then points DISPLAY at it. PrivateDisplayForSuite calls it at environment setup, and
 * only when its named suite has tests selected to run.
 */
#include "private_display.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

bool UsePrivateDisplay() {
  int ready[2];
  if (pipe(ready) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server ends with the test process
    close(ready[0]);
    std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Closing the parent's copy of the write end lets read reach end of file if Xvfb fails to start
  // or dies before writing; otherwise it would block forever.
  close(ready[1]);
  // The server writes its display number once it accepts clients.
  std::string number;
  char c;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  // Empty when the pipe closed before any digit arrived, e.g. when exec failed and the child left
  // with 127.
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

void PrivateDisplayForSuite::SetUp() {
  const ::testing::UnitTest* tests = ::testing::UnitTest::GetInstance();
  for (int i = 0; i < tests->total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = tests->GetTestSuite(i);
    if (suite->name() == suite_ && suite->test_to_run_count() > 0) {
      ASSERT_TRUE(UsePrivateDisplay());
      return;
    }
  }
}
