// LogStream on streams that work and on streams that are gone.
#include "Plon/foundation/LogStream.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ReadAvailable(int fd) {
  char buffer[256];
  ssize_t n = read(fd, buffer, sizeof(buffer));
  return n > 0 ? std::string(buffer, n) : std::string();
}

TEST(LogStream, WritesEveryLineWhileTheStreamWorks) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  LogStream stream(ends[1]);
  stream.Write("first\n");
  stream.Write("second\n");
  EXPECT_FALSE(stream.IsGone());
  EXPECT_EQ(ReadAvailable(ends[0]), "first\nsecond\n");
  close(ends[0]);
  close(ends[1]);
}

// Each way a stream goes: the reader of a pipe has left (with SIGPIPE ignored, as the host does),
// the descriptor is closed, the disk is full. The stream is then left alone, even once the
// descriptor's number is taken again by another file.
TEST(LogStream, AStreamThatIsGoneIsLeftAlone) {
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  int closed = dup(ends[1]);
  close(closed);
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (int fd : {ends[1], closed, full}) {
    LogStream stream(fd);
    stream.Write("lost\n");
    EXPECT_TRUE(stream.IsGone()) << fd;
  }
  int reused[2];
  ASSERT_EQ(pipe(reused), 0);
  LogStream stream(closed);
  stream.Write("the descriptor is closed\n");
  ASSERT_TRUE(stream.IsGone());
  if (dup2(reused[1], closed) == closed) stream.Write("not written\n");
  fcntl(reused[0], F_SETFL, O_NONBLOCK);
  EXPECT_EQ(ReadAvailable(reused[0]), "");
  for (int fd : {ends[1], full, reused[0], reused[1], closed}) close(fd);
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
