// vesk/base/util: StringPrintf with its shared buffer, and the message form of CHECK.
#include "vesk/base/util.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Shared by every StringPrintf call of the process; only grows.
std::vector<char>& SharedBuffer() {
  // Allocated once and never freed, so it outlives static destruction; it starts at two bytes and
  // keeps whatever size a call grew it to.
  static std::vector<char>* buf = new std::vector<char>(2, 0);
  return *buf;
}
// True while a StringPrintf call is using the shared buffer, so a nested call fails the check.
bool inthread = false;

}  // namespace

std::string StringPrintf(const char* format, ...) {
  CHECK(!inthread);
  inthread = true;
  std::vector<char>& buf = SharedBuffer();
  bool first_pass = true;
  bool noresize = false;  // the buffer was fitted to the text's length
  int done;
  do {
    if (!first_pass && !noresize) buf.resize(buf.size() * 2);
    first_pass = false;
    va_list args;
    va_start(args, format);
    // Passing size-1 leaves the last byte unused, and vsnprintf returns the full length wanted:
    // "abc" into the first two-byte buffer returns 3, which grows the buffer to 5 and formats once
    // more.
    done = std::vsnprintf(buf.data(), buf.size() - 1, format, args);
    va_end(args);
    if (done >= static_cast<int>(buf.size())) {
      CHECK(noresize == false);
      CHECK(buf[buf.size() - 2] == 0);
      buf.resize(done + 2);
      noresize = true;
      done = -1;
    }
  } while (done == -1 || done == static_cast<int>(buf.size()) - 1);
  CHECK(done < (int)buf.size());
  std::string result(buf.data(), done);
  CHECK(inthread);
  inthread = false;
  return result;
}

void LogCheckFailure(const char* file, int line, const char* condition) {
  LogLine(file, line, LogText().Add("Error at ", file, ':', line, " - ", condition, '\n').view());
}

void CheckMessage(const char* file, int line, std::string_view message) {
  LogLine(file, line, message);
}

void CheckMessage(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = FormatV(format, args);
  va_end(args);
  LogLine(file, line, message);
}
