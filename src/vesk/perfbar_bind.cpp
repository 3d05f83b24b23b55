// vesk/perfbar_bind: the performance bars in the script state.
#include "vesk/perfbar_bind.h"

#include "vesk/bind/bind.h"
#include "vesk/bind/dont_kill_me_bro.h"
#include "vesk/perfbar.h"

namespace {

// Constructor for Perfbar_Init: a new manager tinted with the given colour, wrapped for the
// binding.
DontKillMeBro<PerfBarManager> MakePerfBarManager(float red, float green, float blue) {
  return DontKillMeBro<PerfBarManager>(new PerfBarManager(red, green, blue));
}

}  // namespace

// Scripts get Perfbar_Set as a function and Perfbar_Init as a class whose objects have Destroy.
void RegisterPerfBarApi(lua_State* L) {
  bind::Function<&SetPerfBarsShown>(L, "Perfbar_Set");
  bind::Class<PerfBarManager>(L, "Perfbar_Init")
      .Constructor<&MakePerfBarManager>()
      .Method<&PerfBarManager::Destroy>("Destroy");
}
