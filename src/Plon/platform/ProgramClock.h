// Plon/platform/ProgramClock: the library's clock, milliseconds since the System started. Input
// readings, frames and log lines are stamped on it; it sits in the platform layer so that the
// input thread and the window object read it without reaching up to the System.
#pragma once

#include <cstdint>

class ProgramClock {
 public:
  // Moves the origin to now; the System does so when it is made.
  static void Start();
  // Moves the origin back to the platform clock's own (Os::GetTime's); the System's end does so.
  static void Stop();
  // Milliseconds and microseconds since the origin.
  static int GetTime();
  static int64_t GetTimeMicro();
};
