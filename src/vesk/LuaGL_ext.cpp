/*
 * Adds shader, uniform, vertex attribute, framebuffer object and texture upload functions to the
 * Lua `gl` table. Each binding checks its Lua arguments with the shared helpers and turns enum
 * names into values with ToEnum. It then calls the OpenGL entry point through Need, so an entry
 * point that is null becomes a Lua error naming the function. Results go back to Lua as numbers,
 * strings or booleans pushed on the stack. OpenGlExtBinding registers the whole kGlExtFunctions
 * list in one call.
 */
#include "vesk/LuaGL_ext.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Plon/foundation/Base.h"
#include "vesk/LuaGL_args.h"
#include "vesk/LuaGL_common.h"

using namespace luagl;

namespace {

// An entry point this OpenGL lacks is a script error rather than a call through null.
template <typename Entry>
Entry Need(lua_State* L, Entry entry, const char* fn) {
  // lua_error does not return, so the entry is only returned when it is present.
  if (entry == nullptr) {
    lua_pushfstring(L, "gl.%s is not supported by this OpenGL", fn);
    lua_error(L);
  }
  return entry;
}
#define Need(L, entry, fn) Need(L, entry, fn)

// ---------------------------------------------------------------------------------------------
// Shaders and programs

int GlShaderSource(lua_State* L) {
  CheckArgs(L, "ns", "ShaderSource");
  size_t length = 0;
  const GLchar* source = lua_tolstring(L, 2, &length);
  // With an explicit length, GL reads exactly that many bytes, embedded zero bytes included. The
  // length is clamped because a GLint cannot hold every size_t.
  GLint source_length = static_cast<GLint>(std::min<size_t>(length, INT32_MAX));
  Need(L, glShaderSource, "ShaderSource")(UintArg(L, 1), 1, &source, &source_length);
  return 0;
}

int GlCompileShader(lua_State* L) {
  CheckArgs(L, "n", "CompileShader");
  Need(L, glCompileShader, "CompileShader")(UintArg(L, 1));
  return 0;
}

int GlAttachShader(lua_State* L) {
  CheckArgs(L, "nn", "AttachShader");
  Need(L, glAttachShader, "AttachShader")(UintArg(L, 1), UintArg(L, 2));
  return 0;
}

int GlLinkProgram(lua_State* L) {
  CheckArgs(L, "n", "LinkProgram");
  Need(L, glLinkProgram, "LinkProgram")(UintArg(L, 1));
  return 0;
}

int GlUseProgram(lua_State* L) {
  CheckArgs(L, "n", "UseProgram");
  Need(L, glUseProgram, "UseProgram")(UintArg(L, 1));
  return 0;
}

// Room for any answer of glGetShaderiv or glGetProgramiv (the largest has three values).
constexpr int kObjectQueryRoom = 16;

int GlGetShader(lua_State* L) {
  CheckArgs(L, "ne", "GetShader");
  GLenum pname = ToEnum(L, 2, "GetShader");
  // The zeroed array leaves room for any number of answers, but only the first value is returned,
  // turned into an enum name by GlEnums.
  GLint values[kObjectQueryRoom] = {};
  Need(L, glGetShaderiv, "GetShader")(UintArg(L, 1), pname, values);
  lua_pushstring(L, GlEnums().Name(static_cast<GLenum>(values[0])));
  return 1;
}

int GlGetProgram(lua_State* L) {
  CheckArgs(L, "ne", "GetProgram");
  GLenum pname = ToEnum(L, 2, "GetProgram");
  GLint values[kObjectQueryRoom] = {};
  Need(L, glGetProgramiv, "GetProgram")(UintArg(L, 1), pname, values);
  lua_pushstring(L, GlEnums().Name(static_cast<GLenum>(values[0])));
  return 1;
}

using GetObjectiv = void(GLAPIENTRY*)(GLuint, GLenum, GLint*);
using GetObjectLog = void(GLAPIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*);

int PushInfoLog(lua_State* L, GLuint id, GetObjectiv get_iv, GetObjectLog get_log) {
  GLint length = 0;
  // GL_INFO_LOG_LENGTH counts the terminating zero, so a log of n characters reports n + 1, and
  // the push below drops that last byte. Zero or less means there is no log and gives an empty
  // string.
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
  CheckArgs(L, "n", "GetShaderInfoLog");
  return PushInfoLog(L, UintArg(L, 1), Need(L, glGetShaderiv, "GetShaderInfoLog"),
                     Need(L, glGetShaderInfoLog, "GetShaderInfoLog"));
}

int GlGetProgramInfoLog(lua_State* L) {
  CheckArgs(L, "n", "GetProgramInfoLog");
  return PushInfoLog(L, UintArg(L, 1), Need(L, glGetProgramiv, "GetProgramInfoLog"),
                     Need(L, glGetProgramInfoLog, "GetProgramInfoLog"));
}

int GlGetUniformLocation(lua_State* L) {
  CheckArgs(L, "ns", "GetUniformLocation");
  // The location is pushed as a Lua number; a name the program does not use gets GL's -1.
  lua_pushnumber(L, Need(L, glGetUniformLocation, "GetUniformLocation")(UintArg(L, 1),
                                                                         lua_tostring(L, 2)));
  return 1;
}

int GlGetAttribLocation(lua_State* L) {
  CheckArgs(L, "ns", "GetAttribLocation");
  lua_pushnumber(L, Need(L, glGetAttribLocation, "GetAttribLocation")(UintArg(L, 1),
                                                                       lua_tostring(L, 2)));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Uniforms and vertex attributes

// (target, v1 [, v2, v3, v4]): checks the arguments, reads up to four values and returns how
// many were given. `detail` makes the messages of UniformI; the others have one message.
template <typename T>
int VectorArguments(lua_State* L, const char* fn, bool detail, T values[4]) {
  // Arguments after the fifth are still checked as numbers but not stored, and the returned count
  // is capped at four: (location, 1, 2) returns 2, and six or more values return 4.
  int top = lua_gettop(L);
  if (top < 2) {
    if (detail) ArgErrorDetail(L, fn, ", not enough args");
    ArgError(L, fn);
  }
  if (!lua_isnumber(L, 1)) {
    if (detail) ArgErrorDetail(L, fn, ", first isn't number");
    ArgError(L, fn);
  }
  for (int i = 2; i <= top; ++i) {
    if (!lua_isnumber(L, i)) {
      // Without detail, every bad argument gets the one plain message for fn. With detail, the
      // message names the argument's stack position.
      if (!detail) ArgError(L, fn);
      lua_pushfstring(L, ", %d isn't number", i);
      ArgErrorDetail(L, fn, lua_tostring(L, -1));
    }
    if (i <= 5) values[i - 2] = ElementFrom<T>(L, i);
  }
  return std::min(top - 1, 4);
}

int GlUniformI(lua_State* L) {
  GLint v[4] = {};
  int n = VectorArguments(L, "UniformI", true, v);
  GLint location = IntArg(L, 1);
  // Counts 1 to 3 pick the matching vector call and any other count picks the four-value one. v
  // starts zeroed, so components that were not given are zero.
  switch (n) {
    case 1: Need(L, glUniform1iv, "UniformI")(location, 1, v); break;
    case 2: Need(L, glUniform2iv, "UniformI")(location, 1, v); break;
    case 3: Need(L, glUniform3iv, "UniformI")(location, 1, v); break;
    default: Need(L, glUniform4iv, "UniformI")(location, 1, v); break;
  }
  return 0;
}

int GlUniformF(lua_State* L) {
  GLfloat v[4] = {};
  int n = VectorArguments(L, "UniformF", false, v);
  GLint location = IntArg(L, 1);
  switch (n) {
    case 1: Need(L, glUniform1fv, "UniformF")(location, 1, v); break;
    case 2: Need(L, glUniform2fv, "UniformF")(location, 1, v); break;
    case 3: Need(L, glUniform3fv, "UniformF")(location, 1, v); break;
    default: Need(L, glUniform4fv, "UniformF")(location, 1, v); break;
  }
  return 0;
}

int GlVertexAttribF(lua_State* L) {
  GLfloat v[4] = {};
  int n = VectorArguments(L, "VertexAttribF", false, v);
  GLuint index = UintArg(L, 1);
  switch (n) {
    case 1: Need(L, glVertexAttrib1fv, "VertexAttribF")(index, v); break;
    case 2: Need(L, glVertexAttrib2fv, "VertexAttribF")(index, v); break;
    case 3: Need(L, glVertexAttrib3fv, "VertexAttribF")(index, v); break;
    default: Need(L, glVertexAttrib4fv, "VertexAttribF")(index, v); break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Framebuffer objects

int GlBindFramebuffer(lua_State* L) {
  CheckArgs(L, "en", "BindFramebuffer");
  Need(L, glBindFramebuffer, "BindFramebuffer")(ToEnum(L, 1, "BindFramebuffer"), UintArg(L, 2));
  return 0;
}

int GlBindRenderbuffer(lua_State* L) {
  CheckArgs(L, "en", "BindRenderbuffer");
  Need(L, glBindRenderbuffer, "BindRenderbuffer")(ToEnum(L, 1, "BindRenderbuffer"),
                                                   UintArg(L, 2));
  return 0;
}

int GlRenderbufferStorage(lua_State* L) {
  CheckArgs(L, "eenn", "RenderbufferStorage");
  GLenum target = ToEnum(L, 1, "RenderbufferStorage");
  GLenum format = ToEnum(L, 2, "RenderbufferStorage");
  Need(L, glRenderbufferStorage, "RenderbufferStorage")(target, format, IntArg(L, 3),
                                                         IntArg(L, 4));
  return 0;
}

int GlFramebufferRenderbuffer(lua_State* L) {
  CheckArgs(L, "eeen", "FramebufferRenderbuffer");
  GLenum target = ToEnum(L, 1, "FramebufferRenderbuffer");
  GLenum attachment = ToEnum(L, 2, "FramebufferRenderbuffer");
  GLenum renderbuffer_target = ToEnum(L, 3, "FramebufferRenderbuffer");
  Need(L, glFramebufferRenderbuffer, "FramebufferRenderbuffer")(
      target, attachment, renderbuffer_target, UintArg(L, 4));
  return 0;
}

int GlFramebufferTexture2D(lua_State* L) {
  CheckArgs(L, "eeenn", "FramebufferTexture2D");
  GLenum target = ToEnum(L, 1, "FramebufferTexture2D");
  GLenum attachment = ToEnum(L, 2, "FramebufferTexture2D");
  GLenum texture_target = ToEnum(L, 3, "FramebufferTexture2D");
  Need(L, glFramebufferTexture2D, "FramebufferTexture2D")(target, attachment, texture_target,
                                                           UintArg(L, 4), IntArg(L, 5));
  return 0;
}

int GlCheckFramebufferStatus(lua_State* L) {
  CheckArgs(L, "e", "CheckFramebufferStatus");
  GLenum status = Need(L, glCheckFramebufferStatus, "CheckFramebufferStatus")(
      ToEnum(L, 1, "CheckFramebufferStatus"));
  // Only these two statuses are returned by name. Every other value, including the 0 GL returns on
  // error, becomes kGlEnumErrorName.
  bool named = status == GL_FRAMEBUFFER_COMPLETE || status == GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  lua_pushstring(L, named ? GlEnums().Name(status) : kGlEnumErrorName);
  return 1;
}

int GlArbFragmentShader(lua_State* L) {
  // Reports GLEW's extension flag as a boolean, with no arguments read.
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
  const char* fn = "TexImage";
  // The arguments are checked by hand because argument 3 may be a number or an enum name. Argument
  // 8 must be a string but is not read after this check.
  bool format_is_number = lua_isnumber(L, 3);
  if (!lua_isstring(L, 1) || !lua_isnumber(L, 2) || !(format_is_number || lua_isstring(L, 3)) ||
      !lua_isnumber(L, 4) || !lua_isnumber(L, 5) || !lua_isnumber(L, 6) || !lua_isstring(L, 7) ||
      !lua_isstring(L, 8))
    ArgError(L, fn);
  GLenum target = ToEnum(L, 1, fn);
  GLint internal_format =
      format_is_number ? IntArg(L, 3) : static_cast<GLint>(ToEnum(L, 3, fn));
  GLenum format = ToEnum(L, 7, fn);
  GLsizei width = IntArg(L, 4), height = IntArg(L, 5);
  // Four bytes a pixel cover every format with one byte per component.
  std::vector<uint32_t> words(PixelCount(L, width, height, 1, fn));
  // Word i is 0x80000000 + 128 + the counter + 256 * i in unsigned arithmetic, so it wraps modulo
  // 2^32. The counter then moves on by 50 for the next call.
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = 0x80000000u + 128u + gTexImageCounter + 256u * static_cast<uint32_t>(i);
  gTexImageCounter += 50;
  LOG("teximage %d/%d %d\n", width, height, internal_format);
  // The object lives until the function returns, so it stays in effect across the glTexImage2D
  // call.
  TightPixelStore tight(TightPixelStore::kUnpack);
  // The pixels are always the pattern words, given as GL_UNSIGNED_BYTE with the format taken from
  // argument 7.
  glTexImage2D(target, IntArg(L, 2), internal_format, width, height, IntArg(L, 6), format,
               GL_UNSIGNED_BYTE, words.data());
  return 0;
}

// The pair of nulls ends the list, as luaL_register requires.
const luaL_Reg kGlExtFunctions[] = {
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
    {"TexImage2D", GlTexImage2D},
    {nullptr, nullptr},
};

}  // namespace

void OpenGlExtBinding(lua_State* L) {
  // luaL_register adds the functions to the global table gl, reusing it if it exists, and leaves
  // that table on the stack. The pop removes it.
  luaL_register(L, "gl", kGlExtFunctions);
  lua_pop(L, 1);
}
