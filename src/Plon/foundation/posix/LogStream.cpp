#include "Plon/foundation/LogStream.h"

#include <unistd.h>

#include <cerrno>

namespace {

// Failures after which the stream will not take text again.
bool IsGoneError(int error) {
  switch (error) {
    case EPIPE:   // the reader has left (SIGPIPE is the host's to ignore)
    case EBADF:   // the descriptor was closed
    case ENOSPC:  // the disk is full
    case EDQUOT:
    case EFBIG:  // the file size limit
    case EIO:    // the terminal has hung up
      return true;
    default: return false;
  }
}

}  // namespace

void LogStream::Write(std::string_view text) {
  while (!text.empty() && !gone_) {
    const ssize_t written = write(fd_, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      if (written < 0 && IsGoneError(errno)) gone_ = true;
      return;
    }
  }
}

namespace {

// Made before any code runs and never destroyed: every log line, the crash path's included, can
// reach it.
LogStream gStandardError(STDERR_FILENO);

}  // namespace

LogStream& StandardErrorStream() { return gStandardError; }
