// vesk/engine_api: the engine functions and classes every script state gets.
#pragma once

class Input;
struct lua_State;

// Set by the scripts' `TriggerExit`; the frame loop then closes the window at the end of the
// frame. Never cleared.
extern bool gExitRequested;

// The input system the key and mouse functions read: the window's, set once it exists.
void SetScriptInput(Input* input);

// Registers the engine functions, the script classes, textures, screenshots, sounds and the
// performance-bar functions into the global table.
void RegisterEngineApi(lua_State* L);
