#include "Plon/platform/ProgramClock.h"

#include <atomic>

#include "Plon/platform/Os.h"

namespace {

// Written by the main thread, read by the input polling thread as well.
std::atomic<int> gOriginMs{0};
std::atomic<int64_t> gOriginMicro{0};

}  // namespace

void ProgramClock::Start() {
  gOriginMs = Os::GetTime();
  gOriginMicro = Os::GetTimeMicro();
}

void ProgramClock::Stop() {
  gOriginMs = 0;
  gOriginMicro = 0;
}

void ProgramClock::AdvanceTo(int ms) {
  int ahead = ms - GetTime();
  if (ahead <= 0) return;
  gOriginMs -= ahead;
  gOriginMicro -= int64_t(ahead) * 1000;
}

int ProgramClock::GetTime() { return Os::GetTime() - gOriginMs; }

int64_t ProgramClock::GetTimeMicro() { return Os::GetTimeMicro() - gOriginMicro; }
