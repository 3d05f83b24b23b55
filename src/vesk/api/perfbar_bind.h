// vesk/api/perfbar_bind: the performance bars in the script state.
#pragma once

struct lua_State;

// Registers `Perfbar_Set`, which shows or hides the bars, and the class `Perfbar_Init`: a
// measurement the script opens with Perfbar_Init(r, g, b) and closes with its method `Destroy`.
// The collector's release of one waits for the end of the frame (DontKillMeBro).
void RegisterPerfBarApi(lua_State* L);
