// vesk/api/perfbar_bind: the performance bars in the script state.
#include "vesk/api/perfbar_bind.h"

#include <lua.hpp>

#include <string>

#include "vesk/api/perfbar.h"
#include "vesk/bind/bind.h"
#include "vesk/bind/dont_kill_me_bro.h"

namespace {

// The script position of the call ("data/wrap.lua:12") names the measurement in the log should
// it be left open.
DontKillMeBro<PerfBarManager> MakePerfBarManager(lua_State* L, float red, float green, float blue) {
  luaL_where(L, 1);
  std::string where = lua_tostring(L, -1);  // "data/wrap.lua:12: "
  lua_pop(L, 1);
  while (!where.empty() && (where.back() == ' ' || where.back() == ':')) where.pop_back();
  if (where.empty()) where = "an unknown place";
  return DontKillMeBro<PerfBarManager>(new PerfBarManager(red, green, blue, where));
}

}  // namespace

void RegisterPerfBarApi(lua_State* L) {
  bind::Function<&SetPerfBarsShown>(L, "Perfbar_Set");
  bind::Class<PerfBarManager>(L, "Perfbar_Init")
      .Constructor<&MakePerfBarManager>()
      .Method<&PerfBarManager::Destroy>("Destroy");
}
