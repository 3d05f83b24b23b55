// vesk/gl/LuaGL_ext: the shader, program, uniform and framebuffer-object part of the `gl` table,
// plus TexImage2D. The entry points come through GLEW; scripts ask gl.ARB_fragment_shader()
// and gl.ARB_framebuffer_object() before using them.
#pragma once

struct lua_State;

// Registers the 23 functions into the global table `gl`. Call after OpenGlBinding.
void OpenGlExtBinding(lua_State* L);
