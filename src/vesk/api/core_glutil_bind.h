// vesk/api/core_glutil_bind: the script side of the GL object classes (vesk/core_glutil).
#pragma once

struct lua_State;

// Registers GlTexture, GlRenderbuffer, GlFramebuffer, GlProgram, GlShader and GlListID: each
// a global constructor (GlShader takes the kind string) whose objects have one method, get,
// returning the GL name. The script object is the only owner; its finaliser destroys the
// instance, which queues the name for FlushGlDeletions.
void RegisterGlObjectClasses(lua_State* L);
