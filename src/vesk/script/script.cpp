// vesk/script/script: start, stop and reload of the script state, and every call into the scripts.
#include "vesk/script/script.h"

#include <lua.hpp>

#include <ctime>
#include <memory>

#include "vesk/base/util.h"
#include "vesk/script/script_errors.h"
#include "vesk/script/script_library.h"
#include "vesk/script/stuck_call.h"

lua_State* gScriptState = nullptr;
std::string gSavedScriptState;

namespace {

ScriptHooks hooks;

// Script errors, while they are kept rather than fatal.
struct KeptErrors {
  bool on = false;
  void (*noticed)() = nullptr;
  std::unique_ptr<ScriptError> first;  // since the scripts last started
};
KeptErrors kept;

// The call BeginScriptCall set up, for the lines a failure adds.
struct PendingCall {
  const char* target = "";
  bool wrap_undefined = false;
  bool target_undefined = false;
};
PendingCall pending_call;

// lua_pcall of the function below `num_args` arguments, with the message handler that keeps
// the traceback where an error was raised (TakeScriptTraceback) and leaves the error value as
// it is, so that it reads as it always has; watched for not returning, as `name`.
int ProtectedCall(lua_State* L, int num_args, int results, const char* name) {
  const int handler = lua_gettop(L) - num_args;
  PushScriptErrorHandler(L);
  lua_insert(L, handler);
  ArmStuckCallWatch(L, name);
  const int status = lua_pcall(L, num_args, results, handler);
  DisarmStuckCallWatch(L);
  lua_remove(L, handler);
  return status;
}

// Logs the error's text, and the line that explains it where a bound function noted one;
// returns both, as logged.
std::string LogScriptErrorText(const std::string& message) {
  LOG("%s", message.c_str());
  const std::string explanation = TakeErrorExplanation(message);
  if (explanation.empty()) return message;
  LOG("%s", explanation.c_str());
  return message + "\n" + explanation;
}

void RecordScriptError(const std::string& message, const std::string& traceback) {
  if (!kept.on || kept.first) return;
  kept.first = std::make_unique<ScriptError>(ScriptError{message, traceback});
  if (kept.noticed) kept.noticed();
}

}  // namespace

void BeginScriptCall(const char* target) {
  lua_State* L = gScriptState;
  lua_getglobal(L, "generic_wrap");
  lua_getglobal(L, target);
  pending_call = {target, lua_isnil(L, -2), lua_isnil(L, -1)};
}

bool EndScriptCall(int num_args, int results) {
  return ProtectedCall(gScriptState, num_args + 1, results, pending_call.target) == 0;
}

const char* ScriptErrorText(lua_State* L) {
  if (const char* text = lua_tostring(L, -1)) return text;
  return lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, -1));
}

void FailScriptCall(ScriptFailure how) {
  lua_State* L = gScriptState;
  const int error_top = lua_gettop(L);
  if (pending_call.wrap_undefined) LogUndefinedCallback("generic_wrap");
  if (pending_call.target_undefined) LogUndefinedCallback(pending_call.target);
  // Taken before the hand-over, whose own failure would keep another.
  const std::string traceback = TakeScriptTraceback(L);
  if (how == ScriptFailure::kCrash) LOG("Crash\n");
  const std::string message = LogScriptErrorText(ScriptErrorText(L));
  RecordScriptError(message, traceback);
  if (how != ScriptFailure::kPlain) SaveScriptState();
  // After the failed check's line, which tests and readers find where it always was.
  if (!kept.on && !traceback.empty()) CHECK(0, "%s", traceback.c_str());
  if (!kept.on) CHECK(0);
  lua_settop(L, error_top - 1);
}

bool LoadScriptFile(const char* name) {
  lua_State* L = gScriptState;
  const int top = lua_gettop(L);
  std::string data_error, data_traceback;
  for (const char* folder : {"data/", "vesk/"}) {
    lua_settop(L, top);
    const std::string path = std::string(folder) + name;
    if (luaL_loadfile(L, path.c_str()) == 0 &&
        ProtectedCall(L, 0, LUA_MULTRET, path.c_str()) == 0) {
      lua_settop(L, top);
      return true;
    }
    const std::string traceback = TakeScriptTraceback(L);  // "" for a chunk that did not compile
    if (data_error.empty()) {
      data_error = ScriptErrorText(L);
      data_traceback = traceback;
    }
  }
  // The game's own error (a syntax error with its file and line, say) comes from data/; the
  // fallback's, which the check reports, is usually only that vesk/ has no such file.
  data_error = LogScriptErrorText(data_error);
  if (!data_traceback.empty()) LOG("%s", data_traceback.c_str());
  LOG("The game's scripts did not run: data/%s must exist in the working directory and run "
      "without error (docs/scripting.md shows a minimal game)\n", name);
  if (!kept.on) CHECK(0, "%s", ScriptErrorText(L));
  RecordScriptError(data_error, data_traceback);
  lua_settop(L, top);
  return false;
}

void StartScripting(int argc, char** argv) {
  kept.first.reset();
  lua_State* L = luaL_newstate();
  CHECK(L);
  gScriptState = L;
  luaL_openlibs(L);
  StartStuckCallWatch(L);
  AddScriptLibraryPath(L);
  ForgetScriptWarnings();
  if (hooks.open_api) hooks.open_api(L);
  if (!LoadScriptFile("wrap.lua")) return;

  CHECK(lua_checkstack(L, argc + 3));
  BeginScriptCall("wrap_init");
  lua_pushstring(L, "cygwin");
  for (int i = 0; i < argc; ++i) lua_pushstring(L, argv[i]);
  if (!EndScriptCall(argc + 1, 0)) {
    FailScriptCall(ScriptFailure::kPlain);
    return;
  }

  if (!gSavedScriptState.empty()) {
    BeginScriptCall("de_fuckshit");
    lua_pushlstring(L, gSavedScriptState.data(), gSavedScriptState.size());
    if (!EndScriptCall(1, 0)) {
      FailScriptCall(ScriptFailure::kPlain);
      return;
    }
  }
  WarnMisspeltCallbacks(L);
  if (hooks.started) hooks.started();
}

void SaveScriptState() {
  lua_State* L = gScriptState;
  BeginScriptCall("fuckshit");
  if (!EndScriptCall(0, 1)) {
    FailScriptCall(ScriptFailure::kPlain);
    return;
  }
  if (lua_isstring(L, -1)) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    gSavedScriptState.assign(text, length);
  }
  lua_pop(L, 1);
}

void StopScripting() {
  lua_State* L = gScriptState;
  // Spelled as the check's text has always read in the log ("__null", "(-1)").
  CHECK(!(luaL_loadstring(L, StringPrintf("if pepperfish_profiler then pepperfish_profiler:stop()  "
                                          "local outfile = io.open(\"profile_%d.txt\", \"w\") "
                                          "pepperfish_profiler:report(outfile) outfile:close() end",
                                          (int)time(__null))
                                 .c_str()) ||
          lua_pcall(L, 0, (-1), 0)));
  LOG("lua closing");
  StopStuckCallWatch(L);
  lua_close(L);
  if (hooks.closed) hooks.closed();
  LOG("lua closed");
  gScriptState = nullptr;
  if (hooks.stopped) hooks.stopped();
}

void SetScriptHooks(const ScriptHooks& host_hooks) { hooks = host_hooks; }

void KeepScriptErrors(bool keep, void (*noticed)()) {
  kept.on = keep;
  kept.noticed = noticed;
}

bool ScriptErrorsKept() { return kept.on; }

const ScriptError* GetScriptError() { return kept.first.get(); }

bool ScriptsRunning() { return gScriptState && !kept.first; }
