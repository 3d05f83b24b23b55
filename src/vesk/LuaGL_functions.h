// vesk/LuaGL_functions: the registration lists of the `gl` table's fixed-function part, one
// per source file, each ended by a null entry.
#pragma once

#include <lua.hpp>

// LuaGL_state: state switches, the number- and enum-only functions, parameter setters, masks.
extern const luaL_Reg kGlStateFunctions[];
// LuaGL_draw: immediate mode, vertex arrays, evaluators and display lists.
extern const luaL_Reg kGlDrawFunctions[];
// LuaGL_query: the Get family and every query with a result.
extern const luaL_Reg kGlQueryFunctions[];
// LuaGL_pixels: pixel transfers, textures, feedback and selection.
extern const luaL_Reg kGlPixelFunctions[];
