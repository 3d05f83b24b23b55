// Plon/System: the game library's process-wide root object. It owns the window object and the
// sound manager, keeps the program clock and runs one frame per System::Think: pacing, the message
// pump, the sound system's update and the window's frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Plon/foundation/Base.h"
#include "Plon/frames/FrameHost.h"
#include "Plon/platform/FramePacer.h"

class FrameTap;
class PlonWindow;
class SoundManager;

class System : public FrameHost {
 public:
  // Brings the library up: the clock, the window object (not yet opened), the System's log
  // formatter and message-box fatal-error handler. Registers ShutDown to run at exit.
  static void Init();
  // Destroys the System, if it exists, and clears the global pointer.
  static void ShutDown();
  // The System, or null before Init and after ShutDown.
  static System* GetInstance() { return instance_; }

  // Runs one frame; returns the milliseconds since the previous frame's start.
  static int Think();

  // Milliseconds and microseconds since the System was created (the ProgramClock).
  static int GetTime();
  static int64_t GetTimeMicro();
  static int GetFrameCount();
  static void Sleep(int ms);
  // A modal information box with a printf-style text.
  static void MessageBox(const char* title, const char* format, ...)
      __attribute__((format(printf, 2, 3)));

  // Everything the outside world hands a frame passes through `tap` from now on (null: nothing
  // does); it must outlive its use.
  static void SetFrameTap(FrameTap* tap);

  PlonWindow* window() { return window_.get(); }
  SoundManager* sound_system() { return sound_system_.get(); }

  // What the frame library asks of the program running it.
  PlonWindow* GetWindow() override { return window(); }
  float GetFrameRate() override { return pacer_.frame_rate(); }
  void RunFrame() override { Think(); }

  ~System() override;

 private:
  System();

  static System* instance_;

  std::unique_ptr<PlonWindow> window_;
  std::unique_ptr<SoundManager> sound_system_;
  OsPacingClock clock_;
  // The first frame is measured from the System's start, the ProgramClock's origin.
  FramePacer pacer_{&clock_, 0};
  FrameTap* frame_tap_ = nullptr;
};

// The start of a log line once the System exists: frame count and seconds since the System
// started; before, "(sys uninit)" stands in their place. Safe in signal handlers.
void SystemLogLineStart(LogText& line, const char* base_name, int line_number);
