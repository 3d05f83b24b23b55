// One engine function called from Lua (IsKeyDownFrame("a"), through the binding layer) against
// a bare Lua C function doing the same work, each called 1000 times from a Lua loop; and the
// same loop, and an empty callback, called as the host calls the scripts (generic_wrap, the
// message handler, the watch for stuck calls).
//   build/bench/script_call_bench
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>

#include "Plon/input/Input.h"
#include "vesk/api/engine_api.h"
#include "vesk/api/engine_api_bind.h"
#include "vesk/script/script.h"
#include "vesk/script/script_keys.h"
#include "vesk/script/stuck_call.h"

namespace {

// A window with nothing to report.
class QuietWindow : public InputWindow {
 public:
  std::vector<OsKeyEvent> GetInputEvents() override { return {OsKeyEvent()}; }
  void GetWindowPosition(int* x, int* y) override { *x = *y = 0; }
  void GetWindowSize(int* width, int* height) override { *width = 1024, *height = 768; }
  bool GetFocusState() override { return true; }
  void ShowMouseCursor(bool) override {}
  void SetMousePosition(int, int) override {}
  int RefreshJoysticks() override { return 0; }
  void OnKeyEvent(const KeyEvent&) override {}
};

Input* gInput = nullptr;

// What a hand-written binding of IsKeyDownFrame would be.
int BareIsKeyDownFrame(lua_State* L) {
  size_t length = 0;
  const char* id = luaL_checklstring(L, 1, &length);
  lua_pushboolean(L, gInput->IsKeyDownFrame(KeyFromScriptName(std::string_view(id, length))));
  return 1;
}

// The call alone: no work, no arguments read.
int Empty(lua_State* L) { return 0; }

struct ScriptState {
  ScriptState() {
    if (GetNumDerivedKeys() == 0) InitDerivedKeys();
    input = std::make_unique<Input>(std::make_unique<QuietWindow>());
    gInput = input.get();
    SetScriptInput(input.get());
    L = luaL_newstate();
    luaL_openlibs(L);
    RegisterEngineApi(L);
    lua_register(L, "BareIsKeyDownFrame", &BareIsKeyDownFrame);
    lua_register(L, "Empty", &Empty);
  }
  ~ScriptState() { lua_close(L); }
  std::unique_ptr<Input> input;
  lua_State* L;
};

void RunLoop(benchmark::State& state, const char* chunk) {
  ScriptState script;
  luaL_loadstring(script.L, chunk);
  const int loop = lua_gettop(script.L);
  for (auto _ : state) {
    lua_pushvalue(script.L, loop);
    if (lua_pcall(script.L, 0, 0, 0) != 0) state.SkipWithError(lua_tostring(script.L, -1));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_EngineIsKeyDownFrame(benchmark::State& state) {
  RunLoop(state, "local f = IsKeyDownFrame for i = 1, 1000 do f('a') end");
}
void BM_BareIsKeyDownFrame(benchmark::State& state) {
  RunLoop(state, "local f = BareIsKeyDownFrame for i = 1, 1000 do f('a') end");
}
void BM_EmptyCFunction(benchmark::State& state) {
  RunLoop(state, "local f = Empty for i = 1, 1000 do f('a') end");
}

// generic_wrap(target) through BeginScriptCall and EndScriptCall, as the frame loop calls.
void RunHostCall(benchmark::State& state, const char* target) {
  ScriptState script;
  luaL_dostring(script.L,
                "function generic_wrap(f, ...) return f(...) end\n"
                "function Empty() end\n"
                "function Thousand() local f = IsKeyDownFrame for i = 1, 1000 do f('a') end end");
  gScriptState = script.L;
  StartStuckCallWatch(script.L);  // as a script state of the host has it
  for (auto _ : state) {
    BeginScriptCall(target);
    if (!EndScriptCall(0, 0)) state.SkipWithError(lua_tostring(script.L, -1));
  }
  StopStuckCallWatch(script.L);
  gScriptState = nullptr;
}

void BM_HostCallOfEmptyCallback(benchmark::State& state) { RunHostCall(state, "Empty"); }
void BM_HostCallOfThousandEngineCalls(benchmark::State& state) {
  RunHostCall(state, "Thousand");
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_EngineIsKeyDownFrame);
BENCHMARK(BM_BareIsKeyDownFrame);
BENCHMARK(BM_EmptyCFunction);
BENCHMARK(BM_HostCallOfEmptyCallback);
BENCHMARK(BM_HostCallOfThousandEngineCalls);

}  // namespace
