// vesk/api/sound_api_bind: the scripts' sound functions and the sound-source class.
#pragma once

struct lua_State;

// Registers `PlaySound_Core`, `ControlSound_Core` and the class `SourceSource_Make` (the
// SoundSource a controlled play returns; scripts own it, and its collection does not stop the
// sound) with its method `Stop`.
void RegisterSoundApi(lua_State* L);
