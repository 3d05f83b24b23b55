// vesk/gl/LuaGL_levels: the host's textures hold only their picture until something can see the
// smaller levels of their mipmap chain. The binding's calls that sample or read a level below a
// texture's picture announce it here first, so a script sees every host texture with its chain.
#pragma once

#include <GL/glew.h>

// Before a call on `level` of the texture bound to `target` (reads, copies, a new picture).
void BeforeLevelOfBoundTexture(GLenum target, GLint level);
// Before a call on `level` of texture object `texture` (a framebuffer attachment).
void BeforeLevelOfTexture(GLuint texture, GLint level);
// Before TexParameter: a mipmapped minification filter samples below the picture.
void BeforeTexParameter(GLenum target, GLenum pname, GLfloat value);
// Before UseProgram: a shader may fetch any level of any texture, whatever its filter.
void BeforeUseProgram(GLuint program);
// After EndList: a list that looks below pictures may run with any texture bound.
void AfterEndList();
