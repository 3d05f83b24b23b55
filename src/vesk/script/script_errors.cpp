// vesk/script/script_errors: tracebacks, undefined and misspelt callbacks, and the script line behind a
// failing host check.
#include "vesk/script/script_errors.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "vesk/base/util.h"
#include "vesk/bind/bind.h"
#include "vesk/script/engine_api_stack.h"
#include "vesk/script/script.h"

bool gDeveloperWarnings = false;

const char* const kHostCallbackNames[8] = {"generic_wrap", "wrap_init", "de_fuckshit", "UI_Key",
                                           "render",       "UI_Loop",   "gcstep",      "fuckshit"};

namespace {

// Registry fields: the handler, and the traceback it kept.
const char kHandlerKey[] = "vesk.error_handler";
const char kTracebackKey[] = "vesk.traceback";

// What debug.traceback writes, and so what a generic_wrap built on it leaves in the error.
const char kTracebackMark[] = "\nstack traceback:\n";

int KeepTraceback(lua_State* L) {
  const bool carries_one =
      lua_type(L, 1) == LUA_TSTRING && std::strstr(lua_tostring(L, 1), kTracebackMark);
  if (carries_one) {
    lua_pushnil(L);
  } else {
    const std::string traceback = debugstack_annotated(L);
    lua_pushlstring(L, traceback.data(), traceback.size());
  }
  lua_setfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  lua_settop(L, 1);
  return 1;
}

// When the host calls each callback, for the "not defined" line.
const char* CallbackUse(std::string_view name) {
  if (name == "generic_wrap")
    return "the host makes every call into the scripts through it, as generic_wrap(UI_Loop, ms)";
  if (name == "wrap_init") return "the host calls it once wrap.lua has run";
  if (name == "de_fuckshit") return "the host calls it after a reload with the state string";
  if (name == "UI_Key") return "the host calls it for each key event";
  if (name == "render" || name == "UI_Loop" || name == "gcstep")
    return "the host calls it every frame";
  if (name == "fuckshit") return "the host asks it for the state string before a reload or exit";
  return "the host calls it";
}

// The keys FirstTimeThisState was asked about in this state.
std::set<std::string>& LoggedOnce() {
  static auto* keys = new std::set<std::string>;
  return *keys;
}

// The explanation NoteErrorExplanation keeps for the error being raised.
struct ErrorExplanation {
  std::string message;
  std::string line;
};
ErrorExplanation noted_explanation;

// Lower case without underscores: "UI_loop" and "uiLoop" both read "uiloop".
std::string LooseName(std::string_view name) {
  std::string loose;
  for (char c : name)
    if (c != '_') loose += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return loose;
}

// Whether two loose names are at most one edit apart, a swap of neighbours counting as one:
// "uilopo" and "uiloop", "rendr" and "render".
bool LooksAlike(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (i == b.size()) return true;  // equal, or one letter more at the end
  if (a.size() > b.size()) return a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;  // one letter changed
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.substr(i + 2) == b.substr(i + 2);
}

// "<file>:<line>: " where the function at the top of the stack was defined; "" for others.
std::string DefinitionSite(lua_State* L) {
  if (!lua_isfunction(L, -1) || lua_iscfunction(L, -1)) return "";
  lua_Debug ar;
  lua_pushvalue(L, -1);
  lua_getinfo(L, ">S", &ar);
  return std::string(ar.short_src) + ":" + std::to_string(ar.linedefined) + ": ";
}

}  // namespace

void PushScriptErrorHandler(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kHandlerKey);
  if (lua_isfunction(L, -1)) return;
  // The state's first call: one closure, kept, so that calls allocate nothing.
  lua_pop(L, 1);
  lua_pushcfunction(L, &KeepTraceback);
  lua_pushvalue(L, -1);
  lua_setfield(L, LUA_REGISTRYINDEX, kHandlerKey);
}

std::string TakeScriptTraceback(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  std::string traceback = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kTracebackKey);
  return traceback;
}

void LogUndefinedCallback(const char* name) {
  if (!FirstTimeThisState(std::string("undefined ") + name)) return;
  LOG("%s is not defined: %s. Define it in data/wrap.lua, or require(\"tolvane\") for a default "
      "of every callback (docs/scripting.md, The calling protocol)",
      name, CallbackUse(name));
}

void ForgetScriptWarnings() { LoggedOnce().clear(); }

void WarnMisspeltCallbacks(lua_State* L) {
  // Only a callback the host cannot call is worth a line: a game's own Render beside its render
  // is a helper of its own.
  std::string missing[8];
  bool any_missing = false;
  for (int i = 0; i < 8; ++i) {
    lua_getglobal(L, kHostCallbackNames[i]);
    if (!lua_isfunction(L, -1)) missing[i] = LooseName(kHostCallbackNames[i]), any_missing = true;
    lua_pop(L, 1);
  }
  if (!any_missing) return;
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX)) {
    // Only functions under string keys (lua_tolstring would turn a number key into a string
    // under lua_next): a table called "Render" is a module, not a misspelt callback.
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
      size_t length = 0;
      const char* key = lua_tolstring(L, -2, &length);
      const std::string loose = LooseName(std::string_view(key, length));
      for (int i = 0; i < 8; ++i) {
        if (missing[i].empty() || !LooksAlike(loose, missing[i])) continue;
        LOG("%s%.*s is defined, but the host calls %s%s, so it never calls %.*s",
            DefinitionSite(L).c_str(), int(length), key, kHostCallbackNames[i],
            loose == missing[i] ? " (names are case-sensitive)" : "", int(length), key);
      }
    }
    lua_pop(L, 1);
  }
}

std::string ScriptWhere(lua_State* L) {
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "Sl", &ar);
    if (ar.currentline > 0)
      return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
  }
  return "";
}

ScriptCallSite RunningScriptCallSite() {
  lua_State* L = bind::RunningCallState();
  if (!L) return {};
  const char* function = bind::FunctionName(L);
  return {ScriptWhere(L), function ? function : "?"};
}

void LogScriptCallSite(const ScriptCallSite& site) {
  if (!site.function.empty()) LOG("%sin a call to %s", site.where.c_str(), site.function.c_str());
}

void LogRunningScriptCallSite() { LogScriptCallSite(RunningScriptCallSite()); }

bool FailRunningScriptCall(const std::string& what) {
  if (!ScriptErrorsKept() || bind::gRunningCallFailed) return bind::gRunningCallFailed;
  const ScriptCallSite site = RunningScriptCallSite();
  if (site.function.empty()) return false;
  bind::FailRunningCall((site.where + site.function + ": " + what).c_str());
  return true;
}

bool RunningScriptCallFailed() { return bind::gRunningCallFailed; }

void NoteErrorExplanation(const char* message, std::string line) {
  noted_explanation = {message ? message : "", std::move(line)};
}

std::string TakeErrorExplanation(const std::string& message) {
  ErrorExplanation noted = std::move(noted_explanation);
  noted_explanation = {};
  const bool same_error =
      !noted.message.empty() && message.compare(0, noted.message.size(), noted.message) == 0;
  return same_error ? noted.line : "";
}

bool FirstTimeThisState(const std::string& key) { return LoggedOnce().insert(key).second; }
