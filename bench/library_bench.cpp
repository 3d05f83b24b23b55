// The standard library's drawing helpers against the gl calls they wrap, in the host started
// in-process (vertical sync off): each benchmark runs a LuaJIT loop of 1000 calls, either of one
// helper or of the raw gl.* calls a game would write for the same picture, on one context in
// one run (compare the pairs with each other, not with other runs). Items are calls.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/library_bench
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <lua.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/host/core.h"
#include "vesk/script/script.h"

namespace {

constexpr int kCalls = 1000;
bool gHostStarted = false;

// A game that uses the library, with what the raw loops share: a picture, a text frame, a
// circle's corners as the library makes them for radius 20, and the colours.
const char kGame[] = R"lua(
tv = require("tolvane")
ball = tv.picture("ball")
label = TextFrame_Make("Score 001234 lives 3")
label:SetTextSize(20 / 768)
label:UpdateSize(1024, 768)
Text_SetColor(label, 1, 1, 0, 1)
tv.text_size("Score 001234 lives 3", 20)  -- the library's frame of that text, made before the timing
RED, YELLOW, TINT = {1, 0, 0}, {1, 1, 0}, {1, 0.5, 0.5}
corners = {}
for i = 0, 60 do corners[2 * i + 1], corners[2 * i + 2] = math.cos(2 * math.pi * i / 60), math.sin(2 * math.pi * i / 60) end
)lua";

// Starts the host once, in a fresh game directory holding the game and the demo's 64 x 64 orb.
void StartHost() {
  static const bool started = [] {
    char dir[] = "/tmp/tolvane-library-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    const std::string source = TOLVANE_SOURCE_DIR;
    mkdir((std::string(dir) + "/data").c_str(), 0755);
    std::ofstream(std::string(dir) + "/data/wrap.lua") << kGame;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"/Chunkfive.otf", "/Chunkfive.otf"},
          {"/data/demo/orb.png", "/data/ball.png"}})
      std::ofstream(std::string(dir) + to, std::ios::binary)
          << std::ifstream(source + from, std::ios::binary).rdbuf();
    if (chdir(dir) != 0) std::abort();
    static char name[] = "tolvane";
    static char* argv[] = {name, nullptr};
    if (!HostStartUp("Tol Vane", "Chunkfive.otf", 1024, 768, 1, argv)) std::abort();
    System::GetInstance()->window()->SetVSync(false);
    gHostStarted = true;
    return true;
  }();
  (void)started;
}

// Runs `body` (Lua statements, with `i` from 1 to kCalls) once per iteration.
void RunLoop(benchmark::State& state, const std::string& body) {
  StartHost();
  lua_State* L = gScriptState;
  // Locals as the library keeps them, so that neither side pays for global lookups.
  const std::string chunk =
      "local gl, tv, ball, label, corners, SetNoTexture = gl, tv, ball, label, corners, "
      "SetNoTexture local RED, YELLOW, TINT = RED, YELLOW, TINT return function() for i = 1, " +
      std::to_string(kCalls) + " do " + body + " end end";
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  const int function = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    if (lua_pcall(L, 0, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  glFinish();
  luaL_unref(L, LUA_REGISTRYINDEX, function);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

// With LIBRARY_BENCH_ITERATIONS set, every benchmark runs that many iterations: instruction
// counts (valgrind --tool=callgrind --toggle-collect='*RunLoop*') then compare like with like,
// which times on a busy machine do not.
void Configure(benchmark::internal::Benchmark* b) {
  if (const char* iterations = std::getenv("LIBRARY_BENCH_ITERATIONS"))
    b->Iterations(std::atoi(iterations));
}

#define PAIR(name, library, raw)                                              \
  void BM_Library##name(benchmark::State& state) { RunLoop(state, library); } \
  BENCHMARK(BM_Library##name)->Apply(Configure);                              \
  void BM_Raw##name(benchmark::State& state) { RunLoop(state, raw); }         \
  BENCHMARK(BM_Raw##name)->Apply(Configure)

PAIR(Rectangle, "tv.draw.rectangle(i % 800, 100, 40, 20, RED)",
     "gl.Color(1, 0, 0, 1) gl.Rect(i % 800, 100, i % 800 + 40, 120)");

PAIR(RectangleOutline, "tv.draw.rectangle_outline(i % 800, 100, 40, 20, RED, 2)",
     "local x = i % 800 gl.Color(1, 0, 0, 1) gl.Rect(x, 100, x + 40, 102) "
     "gl.Rect(x, 118, x + 40, 120) gl.Rect(x, 102, x + 2, 118) gl.Rect(x + 38, 102, x + 40, 118)");

PAIR(Line, "tv.draw.line(i % 800, 100, 500, 300, YELLOW, 1)",
     "gl.Color(1, 1, 0, 1) gl.LineWidth(1) gl.Begin('LINES') gl.Vertex(i % 800 + 0.5, 100.5) "
     "gl.Vertex(500.5, 300.5) gl.End()");

PAIR(Circle, "tv.draw.circle(i % 800, 300, 20, RED)",
     "local x = i % 800 gl.Color(1, 0, 0, 1) gl.Begin('TRIANGLE_FAN') gl.Vertex(x, 300) "
     "for k = 1, 121, 2 do gl.Vertex(x + 20 * corners[k], 300 + 20 * corners[k + 1]) end gl.End()");

PAIR(Picture, "tv.draw.picture(ball, i % 800, 300, 0.5, 2, TINT)",
     "ball.texture:SetTexture() gl.Color(1, 0.5, 0.5, 1) gl.PushMatrix() "
     "gl.Translate(i % 800 + 32, 332, 0) gl.Rotate(28.64788975654116, 0, 0, 1) gl.Scale(2, 2, 1) "
     "gl.Begin('QUADS') gl.TexCoord(0.0078125, 0.0078125) gl.Vertex(-32, -32) "
     "gl.TexCoord(1.0078125, 0.0078125) gl.Vertex(32, -32) gl.TexCoord(1.0078125, 1.0078125) "
     "gl.Vertex(32, 32) gl.TexCoord(0.0078125, 1.0078125) gl.Vertex(-32, 32) gl.End() "
     "gl.PopMatrix() SetNoTexture()");

PAIR(Text, "tv.draw.text('Score 001234 lives 3', i % 800, 300, 20, YELLOW)",
     "label:SetPosition(i % 800, 300, 0, 0, 1023, 767) label:Render()");

#undef PAIR

}  // namespace

// The host is shut down before the program ends: its text frames must go before the font's
// static tables, which assert that none is left.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gHostStarted) HostShutDown();
  return 0;
}
