// vesk/script/stuck_call: the count hook and the profiler's samples that find a stuck call.
#include "vesk/script/stuck_call.h"

#include <lua.hpp>  // with luajit.h, for the profiler

#include <chrono>
#include <string>

#include "vesk/base/util.h"
#include "vesk/script/script.h"

namespace {

using Clock = std::chrono::steady_clock;

// Interpreted instructions between two looks at the clock: rare enough to cost nothing
// measurable, often enough for a loop the JIT did not compile.
constexpr int kCheckInstructions = 1 << 20;
// The profiler's sampling interval ("i" in its mode, milliseconds of the process's CPU time):
// how late after the limit a compiled loop is found.
const char kProfilerMode[] = "li100";

struct WatchedCall {
  int depth = 0;  // of calls within the watched one; 0 while none runs
  const char* callback = "";
  Clock::time_point start;
  bool reported = false;  // the log named it (the player's case: once per call)
};
WatchedCall watched;

bool Overdue() { return Clock::now() - watched.start >= std::chrono::seconds(kStuckCallSeconds); }

// "data/wrap.lua:12" of the innermost level that runs script code with line information.
std::string RunningLine(lua_State* L) {
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "Sl", &ar);
    if (ar.currentline > 0) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  return "an unknown line";
}

void OnInstructions(lua_State* L, lua_Debug*) {
  if (!Overdue()) return;
  if (!ScriptErrorsKept() && watched.reported) return;
  {
    const std::string message =
        StringPrintf("%s has been running for %d s without returning; it was at %s",
                     watched.callback, kStuckCallSeconds, RunningLine(L).c_str());
    if (!ScriptErrorsKept()) {
      LOG("%s", message.c_str());
      watched.reported = true;
      lua_sethook(L, &OnInstructions, LUA_MASKCOUNT, kCheckInstructions);
      return;
    }
    lua_pushlstring(L, message.data(), message.size());
  }
  // Raised where no C++ object is alive; again at each instruction until the call has ended,
  // should the scripts catch it.
  lua_error(L);
}

// Runs between two instructions, in the interpreter, when a sample is due.
void OnProfilerSample(void*, lua_State* L, int, int) {
  if (watched.depth == 0 || lua_gethook(L) != &OnInstructions || !Overdue()) return;
  if (!ScriptErrorsKept() && watched.reported) return;
  // The profiler restores the hook mask after this callback; the count survives.
  lua_sethook(L, &OnInstructions, LUA_MASKCOUNT, 1);
}

}  // namespace

void StartStuckCallWatch(lua_State* L) {
  luaJIT_profile_start(L, kProfilerMode, &OnProfilerSample, nullptr);
}

void StopStuckCallWatch(lua_State* L) { luaJIT_profile_stop(L); }

void ArmStuckCallWatch(lua_State* L, const char* callback) {
  if (watched.depth > 0) {
    ++watched.depth;
    return;
  }
  if (lua_gethook(L)) return;
  watched = {1, callback, Clock::now(), false};
  lua_sethook(L, &OnInstructions, LUA_MASKCOUNT, kCheckInstructions);
}

void DisarmStuckCallWatch(lua_State* L) {
  if (watched.depth == 0) return;
  if (--watched.depth > 0) return;
  if (lua_gethook(L) == &OnInstructions) lua_sethook(L, nullptr, 0, 0);
}
