#include "vesk/record/recorder.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Plon/foundation/FixedText.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

std::unique_ptr<Recorder> Recorder::Create(const std::string& path, const RecordingHeader& header,
                                           HostTap* source, std::string* error) {
  int fd = CreateFileForWriting(path);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<Recorder> recorder(new Recorder(path, fd, source));
  const std::string text = FormatRecordingHeader(header);
  if (!recorder->WriteAll(text.data(), text.size())) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return recorder;
}

Recorder::Recorder(const std::string& path, int fd, HostTap* source)
    : path_(path), fd_(fd), source_(source) {}

Recorder::~Recorder() { Close(); }

bool Recorder::WriteAll(const char* data, size_t length) { return WriteToFile(fd_, data, length); }

void Recorder::Flush() {
  flushing_.store(true);
  const size_t committed = committed_.load();
  // The crash path writes from written_ on: it must never count a byte twice. Once it has taken
  // the file over (stopped_), nothing here may write or move the buffer: it writes the rest.
  while (!failed_ && written_.load() < committed) {
    if (stopped_.load()) {
      flushing_.store(false);
      return;
    }
    const size_t from = written_.load();
    const long n = WriteSomeToFile(fd_, buffer_ + from, committed - from);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      LOG("The recording into %s stopped: %s\n", path_.c_str(),
          n < 0 ? std::strerror(errno) : "nothing could be written");
    } else {
      written_.store(from + size_t(n));
    }
  }
  if (stopped_.load()) {
    flushing_.store(false);
    return;
  }
  // The item being built moves to the front; it was never committed, so the crash path cannot
  // see it half moved.
  committed_.store(0);
  written_.store(0);
  const size_t building = out_.length() - committed;
  std::memmove(buffer_, buffer_ + committed, building);
  out_.Truncate(building);
  flushing_.store(false);
}

bool Recorder::MakeRoom() {
  if (out_.room() < kMaxRecordingItemBytes) Flush();
  return !Stopped() && out_.room() >= kMaxRecordingItemBytes;
}

void Recorder::EndLine() {
  out_.Put('\n');
  line_open_.store(false);
  Commit();
  Flush();
}

void Recorder::OnFrameStart(int* now) {
  if (source_) source_->OnFrameStart(now);
  ++frame_;
  if (Stopped()) return;
  if (line_open_.load()) EndLine();  // a frame without UI_Loop (a modal loop's)
  if (!MakeRoom()) return;
  EncodeFrameStart(*now, &context_, &out_);
  line_open_.store(true);
  Commit();
}

void Recorder::OnWindowState(OsWindowState* state) {
  if (source_) source_->OnWindowState(state);
  if (Stopped() || !MakeRoom()) return;
  EncodeWindowState(*state, &context_, &out_);
  Commit();
}

void Recorder::OnJoystickCount(int* count) {
  if (source_) source_->OnJoystickCount(count);
  if (Stopped() || !MakeRoom()) return;
  EncodeJoystickCount(*count, &out_);
  Commit();
}

void Recorder::OnInputReadings(std::vector<OsKeyEvent>* readings) {
  if (source_) source_->OnInputReadings(readings);
  if (Stopped() || !MakeRoom()) return;
  EncodeReadingsStart(&out_);
  for (size_t i = 0; i < readings->size();) {
    if (!MakeRoom()) return;
    i = EncodeReadingItem(*readings, i, &context_, &out_);
    Commit();
  }
}

void Recorder::OnLoopClock(int* now) {
  if (source_) source_->OnLoopClock(now);
  if (Stopped() || !MakeRoom()) return;
  if (!loop_started_) {
    // The end of start-up: the first UI_Loop call measures from here.
    out_.Put("start ");
    out_.PutInt(*now);
    context_.loop_clock = *now;
    loop_started_ = true;
  } else {
    EncodeLoopClock(*now, &context_, &out_);
  }
  EndLine();
}

void Recorder::Close() {
  if (!Stopped()) {
    if (line_open_.load()) EndLine();
    out_.Put("end\n");
    Commit();
    Flush();
  }
  if (!stopped_.exchange(true)) CloseFile(fd_);
}

void Recorder::CloseAtCrash() {
  if (stopped_.exchange(true)) return;
  // A crash on another thread may find the recording thread inside Flush: it stops at its next
  // write, or has its bytes counted in written_ by then. A wait bounded for a flush that never
  // ends (a crash inside it).
  for (int waited = 0; flushing_.load() && waited < 200; ++waited) {
    const timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
  if (!failed_) {
    const size_t committed = committed_.load();
    const size_t from = std::min(written_.load(), committed);
    // The line of the frame that crashed ends where its taking stopped.
    const FixedText<32> tail =
        FixedText<32>().Add(line_open_.load() ? "\n" : "", "crash ", frame_.load(), '\n');
    if (WriteAll(buffer_ + from, committed - from)) WriteAll(tail.c_str(), tail.size());
  }
  CloseFile(fd_);
}
