// Plon/platform/sdl/SdlClock: the clock of the SDL back end, a monotonic clock from the moment the
// program started.
#include <chrono>
#include <thread>

#include "Plon/platform/Os.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point gClockOrigin = Clock::now();

}  // namespace

int Os::GetTime() {
  auto elapsed = Clock::now() - gClockOrigin;
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int64_t Os::GetTimeMicro() {
  auto elapsed = Clock::now() - gClockOrigin;
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

void Os::Sleep(int ms) {
  if (ms <= 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
