// vesk/script/engine_api_stack: script stack descriptions in the form of the standard traceback.
#include "vesk/script/engine_api_stack.h"

#include <lua.hpp>

#include "vesk/base/util.h"
#include "vesk/script/script_errors.h"

namespace {

// Levels always written at the top, and levels kept at the bottom of a long stack.
constexpr int kLevelsTop = 12;
constexpr int kLevelsBottom = 10;

// "<short source>:<line>:" and the function's description, from an `ar` filled by getstack.
void AppendLevelText(lua_State* L, lua_Debug* ar, std::string* text) {
  lua_getinfo(L, "Snl", ar);
  *text += ar->short_src;
  *text += ':';
  if (ar->currentline > 0) *text += std::to_string(ar->currentline) + ":";
  if (*ar->namewhat != '\0') {
    *text += " in function '";
    *text += ar->name;
    *text += '\'';
  } else if (*ar->what == 'm') {
    *text += " in main chunk";
  } else if (*ar->what == 'C' || *ar->what == 't') {
    *text += " ?";
  } else {
    *text += " in function <";
    *text += ar->short_src;
    *text += ':' + std::to_string(ar->linedefined) + ">";
  }
}

// " in frame (<name>)" when the level's first local is a table with a string or number
// "__name", read without metamethods.
void AppendFrameName(lua_State* L, lua_Debug* ar, std::string* text) {
  if (!lua_getlocal(L, ar, 1)) return;
  if (lua_istable(L, -1)) {
    lua_pushliteral(L, "__name");
    lua_rawget(L, -2);
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
      *text += " in frame (";
      *text += lua_tostring(L, -1);
      *text += ')';
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// The number of the deepest level, given that level `known` exists. Reaching a level costs a
// walk down to it, and a runaway recursion is tens of thousands deep: stepping one level at a
// time took seconds, so the end is found by doubling and halving.
int StackDepth(lua_State* L, int known) {
  lua_Debug ar;
  int step = 1;
  while (lua_getstack(L, known + step, &ar)) known += step, step *= 2;
  // Level known exists and known + step does not.
  while (step > 1) {
    step /= 2;
    if (lua_getstack(L, known + step, &ar)) known += step;
  }
  return known;
}

}  // namespace

std::string get_stack_entry(lua_State* L, int level) {
  lua_Debug ar;
  const bool exists = lua_getstack(L, level, &ar);
  if (!exists && FailRunningScriptCall(StringPrintf("the stack has no level %d", level))) return "";
  if (!exists) LogRunningScriptCallSite();
  CHECK(lua_getstack(L, level, &ar));
  std::string text;
  AppendLevelText(L, &ar, &text);
  return text;
}

std::string debugstack_annotated(lua_State* L) {
  std::string text = "stack traceback:";
  lua_Debug ar;
  bool top_part = true;
  int level = 1;
  while (lua_getstack(L, level++, &ar)) {
    if (level > kLevelsTop && top_part) {
      if (!lua_getstack(L, level + kLevelsBottom, &ar)) {
        --level;  // few enough levels: write them all
      } else {
        text += "\n\t...";
        level = StackDepth(L, level + kLevelsBottom) + 1 - kLevelsBottom;
      }
      top_part = false;
      continue;
    }
    text += "\n\t";
    AppendLevelText(L, &ar, &text);
    AppendFrameName(L, &ar, &text);
  }
  return text;
}
