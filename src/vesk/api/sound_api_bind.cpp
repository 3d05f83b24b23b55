// vesk/api/sound_api_bind: the sound API in the script state.
#include "vesk/api/sound_api_bind.h"

#include "vesk/api/sound_api.h"
#include "vesk/bind/bind.h"

void RegisterSoundApi(lua_State* L) {
  bind::Function<&PlaySound_Core>(L, "PlaySound_Core");
  bind::Function<&ControlSound_Core>(L, "ControlSound_Core");
  // No constructor: sources come from ControlSound_Core only.
  bind::Class<SoundSource>(L, "SourceSource_Make").Method<&SoundSource::Stop>("Stop");
}
