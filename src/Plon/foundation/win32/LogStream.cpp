// Plon/foundation/win32/LogStream: log lines through WriteFile on the descriptor's system handle,
// which takes no lock of the C runtime (the crash path writes here too) and keeps "\n" line ends
// as they are, as on every other platform. Standard error's lines go to the debugger as well.
#include "Plon/foundation/LogStream.h"

#include <io.h>  // _get_osfhandle
#include <windows.h>

#include <cstdio>

namespace {

// Failures after which the stream will not take text again.
bool IsGoneError(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:  // the reader has left
    case ERROR_NO_DATA:      // the pipe is being closed
    case ERROR_INVALID_HANDLE:
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return true;
    default: return false;
  }
}

// The debugger's output takes zero-terminated text: sent in pieces from a buffer of our own.
void SendToDebugger(std::string_view text) {
  char piece[1024];
  while (!text.empty()) {
    const size_t n = text.copy(piece, sizeof(piece) - 1);
    piece[n] = 0;
    OutputDebugStringA(piece);
    text.remove_prefix(n);
  }
}

}  // namespace

void LogStream::Write(std::string_view text) {
  if (fd_ == 2 && !text.empty()) SendToDebugger(text);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE) {
    gone_ = true;
    return;
  }
  while (!text.empty() && !gone_) {
    // One write takes at most a DWORD's worth.
    const DWORD size = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (WriteFile(handle, text.data(), size, &written, nullptr) && written > 0) {
      text.remove_prefix(written);
    } else {
      if (IsGoneError(GetLastError())) gone_ = true;
      return;
    }
  }
}

namespace {

// Made before any code runs and never destroyed: every log line, the crash path's included, can
// reach it.
LogStream gStandardError(2);

}  // namespace

LogStream& StandardErrorStream() { return gStandardError; }
