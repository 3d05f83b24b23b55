// vesk/api/perfbar: the measuring stack, the bars of the period and their drawing.
#include "vesk/api/perfbar.h"

#include <GL/gl.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Plon/System.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

// Timestamps are kept as float microseconds; bars subtract base_time before scaling.
float NowMicro() { return static_cast<float>(System::GetTimeMicro()); }

struct OpenMeasurement {
  const void* key;
  float start;
  float red, green, blue;
  int depth;
  std::string label;
};

// One period's bars at the right edge; y scale puts one 60 Hz frame at 6/7 of the height.
constexpr float kMicroToY = 0.000051428575f;
constexpr float kFrameMarkerY = 0.85714287f;
constexpr float kMemoryToY = 1.0f / 200000000.0f;

// Open measurements, innermost at the back.
std::deque<OpenMeasurement> pstack;
// Finished measurements of the current period, in the order they closed, so inner bars come before
// their outer one.
std::vector<PerfBar> bars;
float base_time = 0;
bool shown = false;

void ReportBrokenStack() {
  LOG("Horribly broken perfstack! Something is very wrong. Oh dearie, dearie me.\n");
}

void Quad(float x1, float y1, float x2, float y2) {
  glVertex2f(x1, y1);
  glVertex2f(x2, y1);
  glVertex2f(x2, y2);
  glVertex2f(x1, y2);
}

}  // namespace

// Depth is the stack size before the push: a top-level measurement gets 0, one opened inside it
// gets 1.
void PushPerfBar(const void* key, float red, float green, float blue, std::string label) {
  pstack.push_back(
      {key, NowMicro(), red, green, blue, static_cast<int>(pstack.size()), std::move(label)});
}

// A wrong or missing key is logged and the stack is left unchanged, so the caller's measurement
// stays open.
void PopPerfBar(const void* key) {
  if (pstack.empty() || pstack.back().key != key) {
    ReportBrokenStack();
    return;
  }
  const OpenMeasurement& m = pstack.back();
  bars.push_back({m.start, NowMicro(), m.red, m.green, m.blue, m.depth});
  pstack.pop_back();
}

// Measurements still open at a period's start are logged once as broken and discarded rather than
// carried over.
void BeginPerfFrame() {
  if (!pstack.empty()) {
    ReportBrokenStack();
    pstack.clear();
  }
  bars.clear();
  base_time = NowMicro();
}

void DrawPerfBars() {
  for (const OpenMeasurement& m : pstack)
    LOG("Performance measurement left open while the bars are drawn: %s\n", m.label.c_str());
  CHECK(pstack.empty());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Unit square with y growing downwards, so bars hang from the top edge.
  glOrtho(0, 1, 1, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);

  glBegin(GL_QUADS);
  int columns = 0;
  for (const PerfBar& bar : bars) {
    // Each depth is a column 0.009 wide with 0.001 gap: depth 0 spans 0.981 to 0.99, depth 1 spans
    // 0.971 to 0.98.
    const float right = 0.99f - bar.depth * 0.01f;
    glColor3f(bar.red, bar.green, bar.blue);
    // A bar from 0 to 16667 microseconds after base_time runs from y 0 to about 0.857, the frame
    // marker's height.
    Quad(right - 0.009f, (bar.start - base_time) * kMicroToY, right,
         (bar.end - base_time) * kMicroToY);
    // Tracks the widest nesting so the white marker spans every column in use.
    columns = std::max(columns, bar.depth + 1);
  }
  glColor3f(1, 1, 1);
  Quad(0.99f - columns * 0.01f, kFrameMarkerY, 1, kFrameMarkerY + 0.009f);
  // The memory bar sits in the strip right of the depth-0 column; a usage of 200000000 reaches the
  // full height.
  Quad(0.99325f, 0, 0.99775f, GetMemoryUsage() * kMemoryToY);
  glEnd();
}

void SetPerfBarsShown(bool show) { shown = show; }
const std::vector<PerfBar>& GetPerfBars() { return bars; }
float GetPerfBaseTime() { return base_time; }
int GetOpenPerfBarCount() { return static_cast<int>(pstack.size()); }

// Draws before resetting, so the bars shown cover the time since the previous render.
void Perfbar::Render() const {
  if (shown) DrawPerfBars();
  BeginPerfFrame();
}

// The one-byte allocation gives each measurement an address no other live one shares, which
// PopPerfBar matches against.
PerfBarManager::PerfBarManager(float red, float green, float blue, const std::string& where)
    : key_(new char) {
  PushPerfBar(key_, red, green, blue,
              Format("Perfbar_Init(%g, %g, %g) at %s", red, green, blue, where.c_str()));
}

// A measurement the script never destroyed is closed when the object goes away.
PerfBarManager::~PerfBarManager() { Destroy(); }

void PerfBarManager::Destroy() {
  if (!key_) return;
  PopPerfBar(key_);
  delete key_;
  key_ = nullptr;
}
