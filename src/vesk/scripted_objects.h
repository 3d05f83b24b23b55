// vesk/scripted_objects: the host objects scripts create themselves (text frames, mark-up text
// frames, performance-bar measurements), held by DontKillMeBro so that the scripts' collector
// defers their destruction to the end of the frame.
#pragma once

struct lua_State;

// Registers TextFrame_Make, FancyTextFrame_Make and Perfbar_Init with their methods.
void RegisterScriptedObjects(lua_State* L);
