// The gl binding's per-call cost, on one context in one run (compare the rows with each other,
// not with other runs):
//   - gl.Vertex(x, y) between gl.Begin and gl.End from a LuaJIT loop, against glVertex2d from C
//     with the same values;
//   - calls with enum arguments (gl.Enable("BLEND"), gl.BlendFunc(...)) against gl.Vertex.
// Each iteration issues 1000 calls; items per second are calls per second.
//   xvfb-run -a build/bench/gl_bench
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "Plon/platform/Os.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/gl/LuaGL_ext.h"

namespace {

constexpr int kCalls = 1000;

struct GlState {
  GlState() {
    Os::Init();
    window = Os::CreateWindow("gl bench", 0, 0, 64, 64, false, 8, nullptr, false);
    L = luaL_newstate();
    luaL_openlibs(L);
    OpenGlBinding(L);
    OpenGlExtBinding(L);
  }
  OsWindowData* window;
  lua_State* L;
};

GlState& State() {
  static GlState state;  // one context for every benchmark of the run
  return state;
}

// Runs `chunk` (a function of n) once per iteration with n = kCalls.
void RunLua(benchmark::State& state, const char* chunk) {
  lua_State* L = State().L;
  if (luaL_loadstring(L, chunk) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  int function = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, function);
    lua_pushinteger(L, kCalls);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  glFinish();
  luaL_unref(L, LUA_REGISTRYINDEX, function);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_VertexFromC(benchmark::State& state) {
  State();
  for (auto _ : state) {
    glBegin(GL_POINTS);
    for (int i = 1; i <= kCalls; ++i) glVertex2d(i * 0.001, 0.5);
    glEnd();
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_VertexFromC);

void BM_VertexFromLua(benchmark::State& state) {
  RunLua(state, R"(
    return function(n)
      gl.Begin("POINTS")
      for i = 1, n do gl.Vertex(i * 0.001, 0.5) end
      gl.End()
    end)");
}
BENCHMARK(BM_VertexFromLua);

// Short primitives: one quad per Begin/End, where gl.Begin's measure of the client arrays (for
// ArrayElement's bounds check) weighs most.
void BM_QuadsFromC(benchmark::State& state) {
  State();
  for (auto _ : state) {
    for (int i = 1; i <= kCalls; ++i) {
      glBegin(GL_QUADS);
      glVertex2d(0, 0);
      glVertex2d(0.01, 0);
      glVertex2d(0.01, 0.01);
      glVertex2d(0, 0.01);
      glEnd();
    }
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_QuadsFromC);

void BM_QuadsFromLua(benchmark::State& state) {
  RunLua(state, R"(
    return function(n)
      for i = 1, n do
        gl.Begin("QUADS")
        gl.Vertex(0, 0) gl.Vertex(0.01, 0) gl.Vertex(0.01, 0.01) gl.Vertex(0, 0.01)
        gl.End()
      end
    end)");
}
BENCHMARK(BM_QuadsFromLua);

void BM_EnableFromLua(benchmark::State& state) {
  RunLua(state, R"(
    return function(n)
      for i = 1, n do gl.Enable("BLEND") end
    end)");
}
BENCHMARK(BM_EnableFromLua);

void BM_BlendFuncFromLua(benchmark::State& state) {
  RunLua(state, R"(
    return function(n)
      for i = 1, n do gl.BlendFunc("SRC_ALPHA", "ONE_MINUS_SRC_ALPHA") end
    end)");
}
BENCHMARK(BM_BlendFuncFromLua);

// The same OpenGL calls from C: what the enum calls cost beyond the driver.
void BM_EnableFromC(benchmark::State& state) {
  State();
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) glEnable(GL_BLEND);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_EnableFromC);

void BM_BlendFuncFromC(benchmark::State& state) {
  State();
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_BlendFuncFromC);

}  // namespace
