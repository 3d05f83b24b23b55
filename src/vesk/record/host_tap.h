// vesk/record/host_tap: a frame tap of the host's, which also sees the clock readings the frame loop
// measures UI_Loop's milliseconds with.
#pragma once

#include "Plon/platform/FrameTap.h"

class HostTap : public FrameTap {
 public:
  // A ProgramClock reading of the frame loop's: at the end of start-up, which the first UI_Loop
  // call measures from, and at every UI_Loop call. Like the frame's readings, it may be replaced.
  virtual void OnLoopClock(int* now) = 0;
};
