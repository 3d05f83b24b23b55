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
  // Moves the origin back so that the clock reads at least `ms` now; never moves it forward.
  // A replay that hands over to live input does so: its recorded times ran ahead of the clock.
  static void AdvanceTo(int ms);
  // Milliseconds and microseconds since the origin.
  static int GetTime();
  static int64_t GetTimeMicro();
};
