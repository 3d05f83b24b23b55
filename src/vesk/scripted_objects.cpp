// vesk/scripted_objects: constructors and methods of the script-created host objects.
#include "vesk/scripted_objects.h"

#include "vesk/bind/bind.h"
#include "vesk/bind/dont_kill_me_bro.h"
#include "vesk/perfbar.h"

namespace {

// The constructor scripts reach as Perfbar_Init: it takes three colour components and gives the
// new manager to the scripts inside a DontKillMeBro.
DontKillMeBro<PerfBarManager> MakePerfBarManager(float red, float green, float blue) {
  return DontKillMeBro<PerfBarManager>(new PerfBarManager(red, green, blue));
}

}  // namespace

// PerfBarManager is registered under the script name Perfbar_Init, built only through
// MakePerfBarManager, with Destroy as its one method.
void RegisterScriptedObjects(lua_State* L) {
  bind::Class<PerfBarManager>(L, "Perfbar_Init")
      .Constructor<&MakePerfBarManager>()
      .Method<&PerfBarManager::Destroy>("Destroy");
}
