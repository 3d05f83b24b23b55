// 1,000 script-sized text frames of 20 characters each, moved to new places every frame, laid
// out and drawn by the window (no buffer swap, glFinish so the software renderer's work counts).
// Run on a display: ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24"
// build/bench/text_frames_bench
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Plon/System.h"
#include "Plon/foundation/Stream.h"
#include "Plon/frames/PlonFrameWidgets.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/render/Font.h"
#include "Plon/widgets/FrameStyle.h"

namespace {

constexpr int kFrames = 1000;

struct TextScene {
  PlonWindow* window = nullptr;
  std::unique_ptr<Font> font;
  std::vector<ListId> ids;

  bool Open() {
    System::Init();
    window = System::GetInstance()->window();
    PlonWindowSettings settings;
    settings.is_resizable = false;
    if (!window->Create(1024, 768, false, settings)) return false;
    font = Font::Load(InputStream(TOLVANE_SOURCE_DIR "/Chunkfive.otf"));
    if (font == nullptr) return false;
    InitDefaultFrameStyle(font.get());
    TextStyle style(Color(1, 1, 1, 1), 0.02f, font.get(), 0);
    for (int i = 0; i < kFrames; ++i) {
      std::string text = "Score " + std::to_string(100000 + i * 7) + " lives 3..";
      text.resize(20, '.');
      ids.push_back(window->AddFrame(new TextFrame(text, style), 0, 0, 0, 0, 0));
    }
    return true;
  }
  // Places every frame somewhere new, as a game moving its labels does.
  void Move(int step) {
    for (int i = 0; i < kFrames; ++i) {
      int k = (i * 37 + step * 11) % 997;
      window->SetFramePosition(ids[i], (k % 31) / 31.0f, (k % 29) / 29.0f);
    }
  }
  ~TextScene() {
    if (window) window->ClearFrames();
    ClearFrameStyle();
    font.reset();
    System::ShutDown();
  }
};

void RunScene(benchmark::State& state, bool draw) {
  TextScene scene;
  if (!scene.Open()) {
    state.SkipWithError("no window or no font (run tools/setup.sh, and on a display)");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    scene.Move(step++);
    scene.window->LayOut();
    if (draw) {
      scene.window->RenderFrames();
      glFinish();
    }
  }
}

void BM_ThousandTextFramesLayOutAndDraw(benchmark::State& state) { RunScene(state, true); }
BENCHMARK(BM_ThousandTextFramesLayOutAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without drawing: what the frame tree itself costs.
void BM_ThousandTextFramesLayOut(benchmark::State& state) { RunScene(state, false); }
BENCHMARK(BM_ThousandTextFramesLayOut)->Unit(benchmark::kMicrosecond);

}  // namespace
