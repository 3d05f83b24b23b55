// vesk/gl/LuaGL_functions: the functions of the `gl` table as they are registered, one list per
// source file, each ended by a null entry.
#pragma once

#include <lua.hpp>

// One function of the `gl` table. It is registered as a closure that holds its name, and its
// error messages read the name from there ("gl.<name>", see ArgError), so each name is written
// once, in its list. `message_name`, where set, is the name the messages have always shown
// instead.
struct GlFunction {
  const char* name;
  lua_CFunction function;
  const char* message_name = nullptr;
};

// Sets the functions of `list` into the global table `gl`, creating the table if needed.
void RegisterGlFunctions(lua_State* L, const GlFunction* list);

// LuaGL_state: state switches, the number- and enum-only functions, parameter setters, masks.
extern const GlFunction kGlStateFunctions[];
// LuaGL_draw: immediate mode, evaluators and display lists.
extern const GlFunction kGlDrawFunctions[];
// LuaGL_arrays: the pointer functions, drawing from the arrays, feedback and selection buffers.
extern const GlFunction kGlArrayFunctions[];
// LuaGL_query: the Get family and every query with a result.
extern const GlFunction kGlQueryFunctions[];
// LuaGL_pixels: pixel transfers, bitmaps and stipples, pixel maps and textures.
extern const GlFunction kGlPixelFunctions[];
