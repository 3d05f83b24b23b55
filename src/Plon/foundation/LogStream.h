// Plon/foundation/LogStream: a descriptor the log writes its lines to. A stream that is gone (a
// pipe whose reader has left, a closed descriptor, a full disk) is left alone for the rest of the
// run after its first failed write, so that the game goes on; what the log keeps in memory still
// gets every line. Writing takes no lock and allocates nothing: the crash path writes here too.
#pragma once

#include <atomic>
#include <string_view>

class LogStream {
 public:
  constexpr explicit LogStream(int fd) : fd_(fd) {}
  LogStream(const LogStream&) = delete;
  LogStream& operator=(const LogStream&) = delete;

  // Writes all of `text` unless the stream is gone; a stream that is only busy (a full
  // non-blocking pipe) loses this text and stays.
  void Write(std::string_view text);
  bool IsGone() const { return gone_; }
  int fd() const { return fd_; }

 private:
  const int fd_;
  std::atomic<bool> gone_{false};
};

// Standard error, shared by every writer of log lines.
LogStream& StandardErrorStream();
