#include "vesk/gl/LuaGL_args.h"

#include <cmath>
#include <cstring>
#include <string>

#include "vesk/bind/bind.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/script/script_errors.h"

namespace luagl {

namespace {

// "gl.Color(nil, nil, nil)": the running function with the types of its `top` arguments.
std::string CallWithTypes(lua_State* L, int top) {
  constexpr int kShown = 8;
  std::string call = std::string("gl.") + bind::FunctionName(L) + "(";
  for (int i = 1; i <= top && i <= kShown; ++i) {
    if (i > 1) call += ", ";
    call += luaL_typename(L, i);
  }
  return call + (top > kShown ? ", ...)" : ")");
}

// "a number", "nil": a value's type as the explanations name it.
std::string TypeWithArticle(lua_State* L, int index) {
  const int type = lua_type(L, index);
  if (type == LUA_TNIL || type == LUA_TNONE) return "nil";
  const std::string name = lua_typename(L, type);
  // "an integer", but "a userdata".
  return (name[0] != 'u' && std::strchr("aeio", name[0]) ? "an " : "a ") + name;
}

const char* KindName(char kind) {
  switch (kind) {
    case 'n': return "a number";
    case 'e': return "a GL constant's name";
    case 'b': return "a boolean";
    case 't': return "a table";
    default: return "a string";
  }
}

// Pushes the message (by `push_message`), which the scripts see as it is, and notes its
// explanation for the log if the error ends the call into the scripts: "<script line>: in a
// call to gl.<name>(<types>): <problem>".
template <typename PushMessage>
void PushExplainedMessage(lua_State* L, const std::string& problem, PushMessage push_message) {
  const std::string explanation =
      ScriptWhere(L) + "in a call to " + CallWithTypes(L, lua_gettop(L)) + ": " + problem;
  push_message();
  NoteErrorExplanation(lua_tostring(L, -1), explanation);
}

void PushArgMessage(lua_State* L, const char* detail) {
  lua_pushfstring(L, "incorrect argument to function 'gl.%s'%s", bind::FunctionName(L), detail);
}

void PushEnumMessage(lua_State* L) {
  lua_pushfstring(L, "incorrect string argument to function 'gl.%s'", bind::FunctionName(L));
}

// Raised by the callers of these helpers once their strings are gone: no C++ object may be
// alive across lua_error.
[[noreturn]] void RaiseTop(lua_State* L) {
  lua_error(L);
  __builtin_unreachable();
}

const char kArgumentsDoNotFit[] =
    "the arguments do not fit it (docs/scripting.md lists what each gl function takes)";

std::string WrongTypeProblem(lua_State* L, int index, char kind) {
  const std::string argument = "argument " + std::to_string(index);
  if (lua_type(L, index) == LUA_TNONE) return argument + " (" + KindName(kind) + ") is missing";
  return argument + " should be " + KindName(kind) + ", not " + TypeWithArticle(L, index);
}

std::string EnumNameProblem(lua_State* L, int index) {
  const std::string argument = "argument " + std::to_string(index);
  if (lua_type(L, index) != LUA_TSTRING)
    return argument + " should be a GL constant's name (\"BLEND\"), not a number";
  return argument + ", \"" + lua_tostring(L, index) + "\", names no GL constant";
}

}  // namespace

void ArgErrorDetail(lua_State* L, const char* detail) {
  PushExplainedMessage(L, kArgumentsDoNotFit, [&] { PushArgMessage(L, detail); });
  RaiseTop(L);
}

void ArgError(lua_State* L) { ArgErrorDetail(L, ""); }

void EnumError(lua_State* L) {
  PushExplainedMessage(L, "a constant it was given does not fit it, or an argument is not a number",
                       [&] { PushEnumMessage(L); });
  RaiseTop(L);
}

void ArgTypeError(lua_State* L, int index, char kind, bool enum_message) {
  PushExplainedMessage(L, WrongTypeProblem(L, index, kind), [&] {
    if (enum_message)
      PushEnumMessage(L);
    else
      PushArgMessage(L, "");
  });
  RaiseTop(L);
}

void CheckArgs(lua_State* L, const char* kinds) {
  for (int i = 1; kinds[i - 1] != '\0'; ++i) {
    bool fits = false;
    switch (kinds[i - 1]) {
      case 'n': fits = lua_isnumber(L, i); break;
      case 'e':
      case 's': fits = lua_isstring(L, i); break;
      case 'b': fits = lua_isboolean(L, i); break;
      case 't': fits = lua_istable(L, i); break;
    }
    if (!fits) ArgTypeError(L, i, kinds[i - 1]);
  }
}

namespace {
// Scripts pass the same few interned strings again and again ("BLEND", "SRC_ALPHA"). This cache
// is keyed by the string's address and checked by content, so a new string that took a
// collected one's address is never misread.
struct CachedName {
  const char* text = nullptr;
  size_t length = 0;
  const char* name = nullptr;
  uint32_t value = 0;
};
CachedName gNameCache[256];
}  // namespace

GLenum ParseEnumArg(lua_State* L, int index) {
  // A number's text ("16384") is never a constant's name.
  if (lua_type(L, index) != LUA_TSTRING) return kGlEnumError;
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  CachedName& slot = gNameCache[(reinterpret_cast<uintptr_t>(text) >> 4) & 255];
  if (slot.text == text && slot.length == length && std::memcmp(text, slot.name, length) == 0)
    return slot.value;
  std::string_view view(text, length);
  if (const auto* found = GlEnums().Find(view)) {
    slot = CachedName{text, length, found->first.data(), found->second};
    return found->second;
  }
  return GlEnums().Parse(view);
}

GLenum ToEnum(lua_State* L, int index) {
  GLenum value = ParseEnumArg(L, index);
  if (value == kGlEnumError) {
    PushExplainedMessage(L, EnumNameProblem(L, index), [&] { PushEnumMessage(L); });
    RaiseTop(L);
  }
  return value;
}

GLuint ToMask(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return ParseGlMask(std::string_view(text, length));
  }
  return ToUint(lua_tonumber(L, index));
}

int32_t ToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

uint32_t ToUint(double value) {
  // Negative numbers wrap as they do in C (-1 is 0xFFFFFFFF); beyond that we saturate.
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return 0x80000000u;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(static_cast<int64_t>(value));
}

size_t TableLength(lua_State* L, int index) {
  size_t n = lua_objlen(L, index);
  if (n > kMaxElements) ArgError(L);
  return n;
}

std::vector<GLboolean> FlagArray(lua_State* L, int index) {
  size_t n = TableLength(L, index);
  std::vector<GLboolean> out(n);
  for (size_t i = 0; i < n; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i + 1));
    out[i] = lua_toboolean(L, -1) ? GL_TRUE : GL_FALSE;
    lua_pop(L, 1);
  }
  return out;
}

int PixelComponents(GLenum format) {
  switch (format) {
    case GL_COLOR_INDEX: case GL_STENCIL_INDEX: case GL_DEPTH_COMPONENT: case GL_RED:
    case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE:
      return 1;
    case GL_LUMINANCE_ALPHA:
      return 2;
    case GL_RGB: case GL_BGR:
      return 3;
    default:
      return 4;
  }
}

int MapComponents(GLenum target) {
  switch (target) {
    case GL_MAP1_COLOR_4: case GL_MAP1_TEXTURE_COORD_4: case GL_MAP1_VERTEX_4:
    case GL_MAP2_COLOR_4: case GL_MAP2_TEXTURE_COORD_4: case GL_MAP2_VERTEX_4:
      return 4;
    case GL_MAP1_NORMAL: case GL_MAP1_TEXTURE_COORD_3: case GL_MAP1_VERTEX_3:
    case GL_MAP2_NORMAL: case GL_MAP2_TEXTURE_COORD_3: case GL_MAP2_VERTEX_3:
      return 3;
    case GL_MAP1_TEXTURE_COORD_2: case GL_MAP2_TEXTURE_COORD_2:
      return 2;
    default:
      return 1;
  }
}

size_t PixelCount(lua_State* L, GLint width, GLint height, int components) {
  if (width <= 0 || height <= 0) return 0;
  uint64_t count = uint64_t(width) * uint64_t(height) * uint64_t(components);
  if (count > kMaxElements) ArgError(L);
  return static_cast<size_t>(count);
}

}  // namespace luagl
