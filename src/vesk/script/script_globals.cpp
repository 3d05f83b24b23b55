// vesk/script/script_globals: `print`, `toaddress`, `math.random`, `math.randomseed`. These are plain
// Lua C functions: they hold no C++ objects while they can raise a script error.
#include "vesk/script/script_globals.h"

#include <lua.hpp>

#include <cmath>
#include <ctime>

#include <boost/random/lagged_fibonacci.hpp>

#include "vesk/base/util.h"
#include "vesk/script/script.h"
#include "vesk/script/script_errors.h"

namespace {

// Doubles in [0, 1); seeded once at start from the calendar time, never reset by a reload.
boost::random::lagged_fibonacci9689& Generator() {
  static auto* generator =
      new boost::random::lagged_fibonacci9689(static_cast<uint32_t>(std::time(nullptr)));
  return *generator;
}

// Every argument through the global `tostring`, joined by tabs, as one log line.
int Print(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_Buffer text;
  lua_getglobal(L, "tostring");
  luaL_buffinit(L, &text);
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, n + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1) luaL_addchar(&text, '\t');
    luaL_addvalue(&text);
  }
  luaL_pushresult(&text);
  LOG("%s", lua_tostring(L, -1));
  return 0;
}

int ToAddress(lua_State* L) {
  if (lua_gettop(L) != 1 && ScriptErrorsKept())
    return luaL_error(L, "toaddress takes one value, got %d", lua_gettop(L));
  if (lua_gettop(L) != 1) LogScriptCallSite({ScriptWhere(L), "toaddress"});
  CHECK(lua_gettop(L) == 1);
  lua_pushfstring(L, "%p", lua_topointer(L, 1));
  return 1;
}

int Random(lua_State* L) {
  const double r = Generator()();
  switch (lua_gettop(L)) {
    case 0:
      lua_pushnumber(L, r);
      return 1;
    case 1: {
      const int u = luaL_checkint(L, 1);
      luaL_argcheck(L, 1 <= u, 1, "interval is empty");
      lua_pushnumber(L, std::floor(r * u) + 1);
      return 1;
    }
    case 2: {
      const int l = luaL_checkint(L, 1);
      const int u = luaL_checkint(L, 2);
      luaL_argcheck(L, l <= u, 2, "interval is empty");
      // In doubles: u - l + 1 overflows an int for the widest intervals.
      lua_pushnumber(L, std::floor(r * (static_cast<double>(u) - l + 1)) + l);
      return 1;
    }
    default:
      return luaL_error(L, "wrong number of arguments");
  }
}

int RandomSeed(lua_State* L) {
  SeedScriptRandom(static_cast<unsigned>(luaL_checkint(L, 1)));
  return 0;
}

}  // namespace

void SeedScriptRandom(unsigned seed) { Generator().seed(static_cast<uint32_t>(seed)); }

void RegisterScriptGlobals(lua_State* L) {
  lua_register(L, "print", &Print);
  lua_register(L, "toaddress", &ToAddress);
  lua_getglobal(L, "math");
  lua_pushcfunction(L, &Random);
  lua_setfield(L, -2, "random");
  lua_pushcfunction(L, &RandomSeed);
  lua_setfield(L, -2, "randomseed");
  lua_pop(L, 1);
}
