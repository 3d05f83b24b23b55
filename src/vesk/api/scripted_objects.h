// vesk/api/scripted_objects: the library's text frames and mark-up text frames in the script state.
// Scripts create them themselves; DontKillMeBro holds them so that the scripts' collector
// defers their destruction to the end of the frame.
#pragma once

struct lua_State;

// Registers TextFrame_Make and FancyTextFrame_Make with their methods, and Text_SetColor.
void RegisterScriptedObjects(lua_State* L);
