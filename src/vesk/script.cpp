// vesk/script: start, stop and reload of the script state, and every call into the scripts.
#include "vesk/script.h"

#include <lua.hpp>

#include <ctime>

#include "vesk/LuaGL_common.h"
#include "vesk/LuaGL_ext.h"
#include "vesk/core_glutil_bind.h"
#include "vesk/engine_api_bind.h"
#include "vesk/script_globals.h"
#include "vesk/script_layer.h"
#include "vesk/texture_api.h"
#include "vesk/util.h"

lua_State* gScriptState = nullptr;
std::string gSavedScriptState;

void BeginScriptCall(const char* target) {
  lua_State* L = gScriptState;
  lua_getglobal(L, "generic_wrap");
  lua_getglobal(L, target);
}

bool EndScriptCall(int num_args, int results) {
  // The + 1 counts the target that BeginScriptCall pushed after generic_wrap, so generic_wrap
  // receives the target as its first argument. With no message handler, a failure leaves only the
  // error value.
  return lua_pcall(gScriptState, num_args + 1, results, 0) == 0;
}

const char* ScriptErrorText(lua_State* L) {
  // lua_tostring also turns a number into text. Any other value gets a pushed description such as
  // "(error object is a table value)", which sits above the error value.
  if (const char* text = lua_tostring(L, -1)) return text;
  return lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, -1));
}

void FailScriptCall(ScriptFailure how) {
  if (how == ScriptFailure::kCrash) LOG("Crash\n");
  LOG("%s", ScriptErrorText(gScriptState));
  // With kSaveState or kCrash the scripts hand their state over before the check fails.
  if (how != ScriptFailure::kPlain) SaveScriptState();
  CHECK(0);
  __builtin_unreachable();
}

void LoadScriptFile(const char* name) {
  lua_State* L = gScriptState;
  // Each folder's attempt starts from the same stack top, so a failed load's error value does not
  // pile up.
  const int top = lua_gettop(L);
  std::string data_error;
  for (const char* folder : {"data/", "vesk/"}) {
    lua_settop(L, top);
    const std::string path = std::string(folder) + name;
    if (luaL_loadfile(L, path.c_str()) == 0 && lua_pcall(L, 0, LUA_MULTRET, 0) == 0) {
      lua_settop(L, top);
      return;
    }
    // Keeps the first error, the one from data/.
    if (data_error.empty()) data_error = ScriptErrorText(L);
  }
  // The game's own error (a syntax error with its file and line, say) comes from data/; the
  // fallback's, which the check reports, is usually only that vesk/ has no such file.
  LOG("%s", data_error.c_str());
  LOG("The game's scripts did not run: data/%s must exist in the working directory and run "
      "without error (docs/scripting.md shows a minimal game)\n", name);
  // The check's message is the last attempt's error, the one from vesk/.
  CHECK(0, "%s", ScriptErrorText(L));
}

void StartScripting(int argc, char** argv) {
  lua_State* L = luaL_newstate();
  CHECK(L);
  gScriptState = L;
  luaL_openlibs(L);
  OpenGlBinding(L);
  OpenGlExtBinding(L);
  RegisterScriptGlobals(L);
  RegisterEngineApi(L);
  RegisterGlObjectClasses(L);
  LoadScriptFile("wrap.lua");

  // Room for generic_wrap, the target, the "cygwin" string and the argc arguments.
  CHECK(lua_checkstack(L, argc + 3));
  BeginScriptCall("wrap_init");
  lua_pushstring(L, "cygwin");
  for (int i = 0; i < argc; ++i) lua_pushstring(L, argv[i]);
  // argc + 1 arguments: the "cygwin" string, then every argv entry.
  if (!EndScriptCall(argc + 1, 0)) FailScriptCall(ScriptFailure::kPlain);

  if (!gSavedScriptState.empty()) {
    // Only a state saved earlier, by SaveScriptState, is handed back to the scripts.
    BeginScriptCall("de_fuckshit");
    lua_pushlstring(L, gSavedScriptState.data(), gSavedScriptState.size());
    if (!EndScriptCall(1, 0)) FailScriptCall(ScriptFailure::kPlain);
  }
  CreateScriptLayer();
}

void SaveScriptState() {
  lua_State* L = gScriptState;
  BeginScriptCall("fuckshit");
  if (!EndScriptCall(0, 1)) FailScriptCall(ScriptFailure::kPlain);
  // A result that is not a string leaves the saved state as it was; the pop removes the result
  // either way.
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
  // Script textures are released only after the state is closed, and the script layer is destroyed
  // after gScriptState has been cleared.
  lua_close(L);
  ReleaseScriptTextures();
  LOG("lua closed");
  gScriptState = nullptr;
  DestroyScriptLayer();
}
