// vesk/record/recorder: writes a recording as the game runs. As the host's frame tap it notes what each
// frame takes from the outside world, and hands it on unchanged. Lines are built in a buffer of
// its own and written once per frame, at the UI_Loop call that ends the frame's taking; a crash
// writes what is buffered and the line "crash N" from that same storage, allocating nothing.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "vesk/record/host_tap.h"
#include "vesk/record/recording_format.h"

class Recorder : public HostTap {
 public:
  // Creates the file (replacing one of that name) and writes the header. Null, with *error
  // saying why, when it cannot be created. Readings come from `source` first when it is not null
  // (a replay being recorded again); it must outlive the recorder.
  static std::unique_ptr<Recorder> Create(const std::string& path, const RecordingHeader& header,
                                          HostTap* source, std::string* error);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // Closes the recording as Close does.
  ~Recorder() override;

  void OnFrameStart(int* now) override;
  void OnWindowState(OsWindowState* state) override;
  void OnJoystickCount(int* count) override;
  void OnInputReadings(std::vector<OsKeyEvent>* readings) override;
  void OnLoopClock(int* now) override;

  // Ends the recording with "end" and closes the file.
  void Close();
  // The crash path's close: what is buffered, then "crash N" with the frame the crash came in,
  // written with write(2) from the recorder's own storage; nothing allocated, no lock taken.
  void CloseAtCrash();

  const std::string& path() const { return path_; }
  // The frame running now, counted from 1; 0 before the first.
  int frame() const { return frame_.load(); }

 private:
  Recorder(const std::string& path, int fd, HostTap* source);

  // Nothing more is written: a write failed, or the file is closed (maybe by the crash path).
  bool Stopped() const { return failed_ || stopped_.load(); }
  // Makes sure the next item fits, writing what is committed when it would not; false when
  // nothing more is recorded.
  bool MakeRoom();
  // What has been appended so far may be written, also by the crash path.
  void Commit() { committed_.store(out_.length()); }
  // Writes what is committed; false (once logged) when the file refused it.
  void Flush();
  // Ends the open frame line and writes it.
  void EndLine();
  // Writes bytes, going on after interruptions; false on any other failure.
  bool WriteAll(const char* data, size_t length);

  std::string path_;
  int fd_;
  HostTap* source_;
  bool failed_ = false;  // a write failed: nothing more is recorded
  // The file is closed, or the crash path has it. The crash path sets stopped_ and then waits
  // while flushing_ is set, so that two threads never write or move the buffer at once.
  std::atomic<bool> stopped_{false};
  std::atomic<bool> flushing_{false};
  std::atomic<int> frame_{0};  // read by the crash path, maybe on another thread
  bool loop_started_ = false;  // the end of start-up has been written
  RecordingContext context_;
  std::atomic<bool> line_open_{false};
  // out_ holds the bytes not yet written: the committed ones first, then an item being built.
  std::atomic<size_t> committed_{0};
  std::atomic<size_t> written_{0};  // of the committed bytes, while a flush is under way
  char buffer_[64 << 10];
  TextBuffer out_{buffer_, sizeof(buffer_)};
};
