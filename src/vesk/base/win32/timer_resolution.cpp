// vesk/base/win32/timer_resolution: the system timer ticks every millisecond while the host runs,
// so that the frame pacer's sleeps end within a millisecond of when they were asked to, not at
// the next 15.6 ms tick. Windows goes back to its own resolution when the process ends.
#include <windows.h>
#include <mmsystem.h>  // timeBeginPeriod

#include "vesk/base/args.h"

namespace {

void UseMillisecondTimer(int*, char***) { timeBeginPeriod(1); }
const bool kTimerRegistered = (RegisterInitializer(UseMillisecondTimer, -100), true);

}  // namespace
