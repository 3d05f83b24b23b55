// vesk/api/perfbar: performance bars. Measured pieces of work of the last frame show as coloured
// vertical bars at the right edge of the window (nested pieces side by side), with a white
// marker at the length of a 60 Hz frame and a bar for the process's memory use. A period runs
// from one render of the `Perfbar` frame to the next.
#pragma once

#include <string>
#include <vector>

#include "Plon/frames/PlonFrameBase.h"

// Opens a measurement identified by `key`; `label` says what it measures and where it was
// opened, for the log should it be left open.
void PushPerfBar(const void* key, float red, float green, float blue, std::string label);
// Closes the measurement on top of the stack, which must be `key`'s.
void PopPerfBar(const void* key);
// Starts a new measuring period.
void BeginPerfFrame();
// Draws the bars of the current period. Nothing may be open: each measurement still open is
// logged with its label, then the check fails.
void DrawPerfBars();
// Whether the `Perfbar` frame draws the bars (off at start).
void SetPerfBarsShown(bool shown);

// One finished measurement, in microseconds of the system clock.
struct PerfBar {
  float start, end;
  float red, green, blue;
  int depth;
};
// The bars of the current period, and the period's base time (exposed for tests).
const std::vector<PerfBar>& GetPerfBars();
float GetPerfBaseTime();
// How many measurements are open.
int GetOpenPerfBarCount();

// Draws the bars (when shown) and starts the next period each time it is rendered.
class Perfbar : public PlonFrame {
 public:
  void Render() const override;
};

// A measurement a script opens with Perfbar_Init(r, g, b) and closes with Destroy.
class PerfBarManager {
 public:
  // `where` is the script position that opened it.
  PerfBarManager(float red, float green, float blue, const std::string& where);
  // Closes the measurement when still open.
  ~PerfBarManager();
  PerfBarManager(const PerfBarManager&) = delete;
  PerfBarManager& operator=(const PerfBarManager&) = delete;
  // Closes the measurement; later calls do nothing.
  void Destroy();

 private:
  char* key_;  // a fresh one-byte allocation identifies the measurement; null once closed
};
