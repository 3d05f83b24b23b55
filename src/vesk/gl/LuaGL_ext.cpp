/*
 * Exposes GLEW-loaded shader, program, uniform, vertex-attribute and framebuffer-object calls as
 * functions of the `gl` table, along with a TexImage2D that fills textures with generated words
 * instead of script data. Each wrapper checks its argument kinds with CheckArgs and converts
 * constant names with ToEnum. Each GLEW entry point goes through Need, which turns a missing one
 * into a Lua error naming the called function. Calls that bind a program, attach a texture level
 * or give a level a new picture first notify the levels code, so mipmap chains exist before OpenGL
 * can see them. OpenGlExtBinding adds this list to the same `gl` table.
 */
#include "vesk/gl/LuaGL_ext.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Plon/foundation/Base.h"
#include "vesk/bind/bind.h"
#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/gl/LuaGL_functions.h"
#include "vesk/gl/LuaGL_levels.h"

using namespace luagl;

namespace {

// An entry point this OpenGL lacks is a script error rather than a call through null.
template <typename Entry>
Entry Need(lua_State* L, Entry entry) {
  // bind::FunctionName reads the name stored in the running closure. lua_error does not return, so
  // a null entry never reaches the caller.
  if (entry == nullptr) {
    lua_pushfstring(L, "gl.%s is not supported by this OpenGL", bind::FunctionName(L));
    lua_error(L);
  }
  return entry;
}

// ---------------------------------------------------------------------------------------------
// Shaders and programs

int GlShaderSource(lua_State* L) {
  CheckArgs(L, "ns");
  size_t length = 0;
  const GLchar* source = lua_tolstring(L, 2, &length);
  // A Lua string's length is a size_t, while OpenGL takes a GLint. Passing the length explicitly
  // means OpenGL reads exactly that many characters and needs no terminator.
  GLint source_length = static_cast<GLint>(std::min<size_t>(length, INT32_MAX));
  Need(L, glShaderSource)(UintArg(L, 1), 1, &source, &source_length);
  return 0;
}

int GlCompileShader(lua_State* L) {
  CheckArgs(L, "n");
  Need(L, glCompileShader)(UintArg(L, 1));
  return 0;
}

int GlAttachShader(lua_State* L) {
  CheckArgs(L, "nn");
  Need(L, glAttachShader)(UintArg(L, 1), UintArg(L, 2));
  return 0;
}

int GlLinkProgram(lua_State* L) {
  CheckArgs(L, "n");
  Need(L, glLinkProgram)(UintArg(L, 1));
  return 0;
}

int GlUseProgram(lua_State* L) {
  CheckArgs(L, "n");
  // The levels code runs before the program is bound. For any nonzero program, it provides chains
  // for every texture if levels may be built now.
  BeforeUseProgram(UintArg(L, 1));
  Need(L, glUseProgram)(UintArg(L, 1));
  return 0;
}

// Room for any answer of glGetShaderiv or glGetProgramiv (the largest has three values).
constexpr int kObjectQueryRoom = 16;

// Only the first value is used. It is pushed as a constant name, so a result with no name in the
// table reads as "ENUM_ERROR". The zero-filled room gives 0 for anything the query leaves unset.
int GlGetShader(lua_State* L) {
  CheckArgs(L, "ne");
  GLenum pname = ToEnum(L, 2);
  GLint values[kObjectQueryRoom] = {};
  Need(L, glGetShaderiv)(UintArg(L, 1), pname, values);
  lua_pushstring(L, GlEnums().Name(static_cast<GLenum>(values[0])));
  return 1;
}

int GlGetProgram(lua_State* L) {
  CheckArgs(L, "ne");
  GLenum pname = ToEnum(L, 2);
  GLint values[kObjectQueryRoom] = {};
  Need(L, glGetProgramiv)(UintArg(L, 1), pname, values);
  lua_pushstring(L, GlEnums().Name(static_cast<GLenum>(values[0])));
  return 1;
}

using GetObjectiv = void(GLAPIENTRY*)(GLuint, GLenum, GLint*);
using GetObjectLog = void(GLAPIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*);

// The reported log length includes the terminating zero, so one byte less is pushed. For example,
// a length of 12 pushes 11 characters. A length of zero or less pushes "" without fetching the
// log.
int PushInfoLog(lua_State* L, GLuint id, GetObjectiv get_iv, GetObjectLog get_log) {
  GLint length = 0;
  get_iv(id, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) {
    lua_pushstring(L, "");
    return 1;
  }
  std::vector<GLchar> log(static_cast<size_t>(length), '\0');
  get_log(id, length, nullptr, log.data());
  lua_pushlstring(L, log.data(), static_cast<size_t>(length) - 1);
  return 1;
}

int GlGetShaderInfoLog(lua_State* L) {
  CheckArgs(L, "n");
  return PushInfoLog(L, UintArg(L, 1), Need(L, glGetShaderiv), Need(L, glGetShaderInfoLog));
}

int GlGetProgramInfoLog(lua_State* L) {
  CheckArgs(L, "n");
  return PushInfoLog(L, UintArg(L, 1), Need(L, glGetProgramiv), Need(L, glGetProgramInfoLog));
}

int GlGetUniformLocation(lua_State* L) {
  CheckArgs(L, "ns");
  // A name the program lacks yields -1, which is pushed as a number like any location.
  lua_pushnumber(L, Need(L, glGetUniformLocation)(UintArg(L, 1), lua_tostring(L, 2)));
  return 1;
}

int GlGetAttribLocation(lua_State* L) {
  CheckArgs(L, "ns");
  lua_pushnumber(L, Need(L, glGetAttribLocation)(UintArg(L, 1), lua_tostring(L, 2)));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Uniforms and vertex attributes

// (target, v1 [, v2, v3, v4]): checks the arguments, reads up to four values and returns how
// many were given. `detail` makes the messages of UniformI; the others have one message.
template <typename T>
int VectorArguments(lua_State* L, bool detail, T values[4]) {
  // Argument 1 is the location or index and arguments 2 onward are the values. Every one is
  // checked, but only arguments 2 to 5 are stored, converted by ElementFrom. For example, (loc, 1,
  // 2, 3, 4, 5) returns 4 and drops the 5.
  int top = lua_gettop(L);
  if (top < 2) {
    if (detail) ArgErrorDetail(L, ", not enough args");
    ArgError(L);
  }
  if (!lua_isnumber(L, 1)) {
    if (detail) ArgErrorDetail(L, ", first isn't number");
    ArgTypeError(L, 1, 'n');
  }
  for (int i = 2; i <= top; ++i) {
    if (!lua_isnumber(L, i)) {
      // Without `detail` a bad value is a plain type error. With it, the message names the
      // position, for example ", 3 isn't number".
      if (!detail) ArgTypeError(L, i, 'n');
      char text[32];
      std::snprintf(text, sizeof text, ", %d isn't number", i);
      ArgErrorDetail(L, text);
    }
    if (i <= 5) values[i - 2] = ElementFrom<T>(L, i);
  }
  return std::min(top - 1, 4);
}

// The count chooses the vector width, and one vector (count 1) is always uploaded.
int GlUniformI(lua_State* L) {
  GLint v[4] = {};
  int n = VectorArguments(L, true, v);
  GLint location = IntArg(L, 1);
  switch (n) {
    case 1: Need(L, glUniform1iv)(location, 1, v); break;
    case 2: Need(L, glUniform2iv)(location, 1, v); break;
    case 3: Need(L, glUniform3iv)(location, 1, v); break;
    default: Need(L, glUniform4iv)(location, 1, v); break;
  }
  return 0;
}

int GlUniformF(lua_State* L) {
  GLfloat v[4] = {};
  int n = VectorArguments(L, false, v);
  GLint location = IntArg(L, 1);
  switch (n) {
    case 1: Need(L, glUniform1fv)(location, 1, v); break;
    case 2: Need(L, glUniform2fv)(location, 1, v); break;
    case 3: Need(L, glUniform3fv)(location, 1, v); break;
    default: Need(L, glUniform4fv)(location, 1, v); break;
  }
  return 0;
}

// Unlike the uniforms, argument 1 is read as an unsigned attribute index.
int GlVertexAttribF(lua_State* L) {
  GLfloat v[4] = {};
  int n = VectorArguments(L, false, v);
  GLuint index = UintArg(L, 1);
  switch (n) {
    case 1: Need(L, glVertexAttrib1fv)(index, v); break;
    case 2: Need(L, glVertexAttrib2fv)(index, v); break;
    case 3: Need(L, glVertexAttrib3fv)(index, v); break;
    default: Need(L, glVertexAttrib4fv)(index, v); break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Framebuffer objects

int GlBindFramebuffer(lua_State* L) {
  CheckArgs(L, "en");
  Need(L, glBindFramebuffer)(ToEnum(L, 1), UintArg(L, 2));
  return 0;
}

int GlBindRenderbuffer(lua_State* L) {
  CheckArgs(L, "en");
  Need(L, glBindRenderbuffer)(ToEnum(L, 1), UintArg(L, 2));
  return 0;
}

int GlRenderbufferStorage(lua_State* L) {
  CheckArgs(L, "eenn");
  GLenum target = ToEnum(L, 1);
  GLenum format = ToEnum(L, 2);
  Need(L, glRenderbufferStorage)(target, format, IntArg(L, 3), IntArg(L, 4));
  return 0;
}

int GlFramebufferRenderbuffer(lua_State* L) {
  CheckArgs(L, "eeen");
  GLenum target = ToEnum(L, 1);
  GLenum attachment = ToEnum(L, 2);
  GLenum renderbuffer_target = ToEnum(L, 3);
  Need(L, glFramebufferRenderbuffer)(target, attachment, renderbuffer_target, UintArg(L, 4));
  return 0;
}

int GlFramebufferTexture2D(lua_State* L) {
  CheckArgs(L, "eeenn");
  GLenum target = ToEnum(L, 1);
  GLenum attachment = ToEnum(L, 2);
  GLenum texture_target = ToEnum(L, 3);
  // Only 2D texture attachments notify. BeforeLevelOfTexture itself ignores level 0, so only
  // attaching a lower level builds a chain.
  if (texture_target == GL_TEXTURE_2D) BeforeLevelOfTexture(UintArg(L, 4), IntArg(L, 5));
  Need(L, glFramebufferTexture2D)(target, attachment, texture_target, UintArg(L, 4), IntArg(L, 5));
  return 0;
}

int GlCheckFramebufferStatus(lua_State* L) {
  CheckArgs(L, "e");
  GLenum status = Need(L, glCheckFramebufferStatus)(ToEnum(L, 1));
  // Only these two statuses come back by name. Every other result, including other incompleteness
  // reasons, prints as ENUM_ERROR.
  bool named = status == GL_FRAMEBUFFER_COMPLETE || status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  lua_pushstring(L, named ? GlEnums().Name(status) : kGlEnumErrorName);
  return 1;
}

int GlArbFragmentShader(lua_State* L) {
  // The value is GLEW's extension flag for the current context.
  lua_pushboolean(L, GLEW_ARB_fragment_shader);
  return 1;
}

int GlArbFramebufferObject(lua_State* L) {
  lua_pushboolean(L, GLEW_ARB_framebuffer_object);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// TexImage2D

// Each TexImage2D fills its texture with a word pattern 50 further along than the last one.
uint32_t gTexImageCounter = 0;

int GlTexImage2D(lua_State* L) {
  // The format in argument 3 may be a number or a constant name. Arguments 7 and 8 must both be
  // strings.
  bool format_is_number = lua_isnumber(L, 3);
  if (!lua_isstring(L, 1) || !lua_isnumber(L, 2) || !(format_is_number || lua_isstring(L, 3)) ||
      !lua_isnumber(L, 4) || !lua_isnumber(L, 5) || !lua_isnumber(L, 6) || !lua_isstring(L, 7) ||
      !lua_isstring(L, 8))
    ArgError(L);
  GLenum target = ToEnum(L, 1);
  GLint internal_format = format_is_number ? IntArg(L, 3) : static_cast<GLint>(ToEnum(L, 3));
  GLenum format = ToEnum(L, 7);
  GLsizei width = IntArg(L, 4), height = IntArg(L, 5);
  // Four bytes a pixel cover every format with one byte per component.
  std::vector<uint32_t> words(PixelCount(L, width, height, 1));
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = 0x80000000u + 128u + gTexImageCounter + 256u * static_cast<uint32_t>(i);
  gTexImageCounter += 50;
  LOG("teximage %d/%d %d\n", width, height, internal_format);
  // A picture at a nonzero level of the bound 2D texture first makes the levels code provide that
  // texture's chain.
  BeforeLevelOfBoundTexture(target, IntArg(L, 2));
  // A tight unpack layout makes OpenGL read rows back to back, matching the size of `words`.
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kLayout);
  glTexImage2D(target, IntArg(L, 2), internal_format, width, height, IntArg(L, 6), format,
               GL_UNSIGNED_BYTE, words.data());
  return 0;
}

const GlFunction kGlExtFunctions[] = {
    {"ShaderSource", GlShaderSource},
    {"CompileShader", GlCompileShader},
    {"AttachShader", GlAttachShader},
    {"LinkProgram", GlLinkProgram},
    {"UseProgram", GlUseProgram},
    {"GetShader", GlGetShader},
    {"GetProgram", GlGetProgram},
    {"GetShaderInfoLog", GlGetShaderInfoLog},
    {"GetProgramInfoLog", GlGetProgramInfoLog},
    {"UniformI", GlUniformI},
    {"UniformF", GlUniformF},
    {"GetUniformLocation", GlGetUniformLocation},
    {"VertexAttribF", GlVertexAttribF},
    {"GetAttribLocation", GlGetAttribLocation},
    {"BindFramebuffer", GlBindFramebuffer},
    {"BindRenderbuffer", GlBindRenderbuffer},
    {"RenderbufferStorage", GlRenderbufferStorage},
    {"FramebufferRenderbuffer", GlFramebufferRenderbuffer},
    {"FramebufferTexture2D", GlFramebufferTexture2D},
    {"CheckFramebufferStatus", GlCheckFramebufferStatus},
    {"ARB_fragment_shader", GlArbFragmentShader},
    {"ARB_framebuffer_object", GlArbFramebufferObject},
    {"TexImage2D", GlTexImage2D, "TexImage"},  // its messages have always said gl.TexImage
    {nullptr, nullptr},
};

}  // namespace

// RegisterGlFunctions finds the existing `gl` table, or creates it, and adds these entries.
void OpenGlExtBinding(lua_State* L) { RegisterGlFunctions(L, kGlExtFunctions); }
