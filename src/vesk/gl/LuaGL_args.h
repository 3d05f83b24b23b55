// vesk/gl/LuaGL_args: what every gl.* function shares: argument checks with the binding's two
// error messages, number conversions that never overflow, Lua tables to arrays and back; with
// the library's pixel-state guard (ScopedPixelState), which keeps OpenGL inside the arrays we
// hand it.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include <lua.hpp>

#include "Plon/render/PixelState.h"

namespace luagl {

// The largest array a script argument may make us allocate (elements); larger requests are
// argument errors instead of allocations that could exhaust memory.
constexpr size_t kMaxElements = size_t{1} << 24;

// The most GL objects (texture names, display lists) one call may create or delete, and the
// most points one EvalMesh may evaluate: bounds that keep a single call from exhausting the
// driver's memory or running for minutes.
constexpr int32_t kMaxObjectsPerCall = 1 << 16;
constexpr int64_t kMaxMeshPoints = int64_t{1} << 20;

// The messages name the running gl function by the name it was registered with (see
// GlFunction), as "gl.<name>".

// "incorrect argument to function 'gl.<name>'": the arguments' types do not fit.
[[noreturn]] void ArgError(lua_State* L);
// "incorrect string argument to function 'gl.<name>'": an enum argument names nothing.
[[noreturn]] void EnumError(lua_State* L);
// A message of the form "incorrect argument to function 'gl.<name>'<detail>".
[[noreturn]] void ArgErrorDetail(lua_State* L, const char* detail);
// ArgError (EnumError with `enum_message`) for the argument at `index`, which is not of the
// `kind` CheckArgs names. Every error keeps its message; an error that ends the call into the
// scripts also logs the script line, the argument's position and the type it should have.
[[noreturn]] void ArgTypeError(lua_State* L, int index, char kind, bool enum_message = false);

// Checks the kinds of arguments 1..n: 'n' number (numeric strings pass), 'e' and 's' string
// (numbers pass), 'b' boolean, 't' table. Raises ArgError on the first mismatch.
void CheckArgs(lua_State* L, const char* kinds);

// The enum at `index`, whose type was already checked; raises EnumError when it names nothing.
GLenum ToEnum(lua_State* L, int index);
// The enum at `index` or kGlEnumError; numbers never name a constant.
GLenum ParseEnumArg(lua_State* L, int index);
// A mask argument: a mask string, or a number taken as an integer.
GLuint ToMask(lua_State* L, int index);

// Truncation toward zero, saturated to the target's range; NaN is 0.
int32_t ToInt(double value);
uint32_t ToUint(double value);
inline int32_t IntArg(lua_State* L, int index) { return ToInt(lua_tonumber(L, index)); }
inline uint32_t UintArg(lua_State* L, int index) { return ToUint(lua_tonumber(L, index)); }
inline double NumArg(lua_State* L, int index) { return lua_tonumber(L, index); }
inline float FloatArg(lua_State* L, int index) {
  return static_cast<float>(lua_tonumber(L, index));
}

// The table's length (its # border), raising ArgError above kMaxElements.
size_t TableLength(lua_State* L, int index);

// Element conversions of the table readers.
template <typename T>
inline T ElementFrom(lua_State* L, int index) {
  return static_cast<T>(lua_tonumber(L, index));
}
template <> inline int32_t ElementFrom<int32_t>(lua_State* L, int index) {
  return ToInt(lua_tonumber(L, index));
}
template <> inline uint32_t ElementFrom<uint32_t>(lua_State* L, int index) {
  return ToUint(lua_tonumber(L, index));
}
template <> inline uint16_t ElementFrom<uint16_t>(lua_State* L, int index) {
  return static_cast<uint16_t>(ToUint(lua_tonumber(L, index)));
}
template <> inline uint8_t ElementFrom<uint8_t>(lua_State* L, int index) {
  return static_cast<uint8_t>(ToUint(lua_tonumber(L, index)));
}

// A flat table as an array of at least `min_size` elements (missing ones are 0). Elements that
// are not numbers read as 0. Flags (GLboolean) follow Lua truth.
template <typename T>
std::vector<T> FlatArray(lua_State* L, int index, size_t min_size = 0) {
  size_t n = TableLength(L, index);
  std::vector<T> out(n > min_size ? n : min_size);
  for (size_t i = 0; i < n; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i + 1));
    out[i] = ElementFrom<T>(L, -1);
    lua_pop(L, 1);
  }
  return out;
}
std::vector<GLboolean> FlagArray(lua_State* L, int index);

// A table of rows, row-major. Fails (returns false) when the table has no rows or any row is
// not a table; short rows read as 0.
template <typename T>
bool NestedArray(lua_State* L, int index, std::vector<T>* out, int* rows, int* columns) {
  size_t row_count = TableLength(L, index);
  if (row_count == 0) return false;
  size_t column_count = 0;
  for (size_t r = 0; r < row_count; ++r) {
    lua_rawgeti(L, index, static_cast<int>(r + 1));
    bool is_table = lua_istable(L, -1);
    if (is_table && r == 0) column_count = TableLength(L, -1);
    lua_pop(L, 1);
    if (!is_table) return false;
  }
  if (column_count != 0 && row_count > kMaxElements / column_count) ArgError(L);
  out->assign(row_count * column_count, T());
  for (size_t r = 0; r < row_count; ++r) {
    lua_rawgeti(L, index, static_cast<int>(r + 1));
    for (size_t c = 0; c < column_count; ++c) {
      lua_rawgeti(L, -1, static_cast<int>(c + 1));
      (*out)[r * column_count + c] = ElementFrom<T>(L, -1);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  *rows = static_cast<int>(row_count);
  *columns = static_cast<int>(column_count);
  return true;
}

// Pushes a fresh table holding values[0..n) at 1..n.
template <typename T>
void PushArray(lua_State* L, const T* values, size_t n) {
  lua_createtable(L, static_cast<int>(n), 0);
  for (size_t i = 0; i < n; ++i) {
    lua_pushnumber(L, static_cast<lua_Number>(values[i]));
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
}
// Pushes values[0..n) as n results.
template <typename T>
int PushResults(lua_State* L, const T* values, int n) {
  luaL_checkstack(L, n, nullptr);
  for (int i = 0; i < n; ++i) lua_pushnumber(L, static_cast<lua_Number>(values[i]));
  return n;
}

// Components per pixel that OpenGL moves for a pixel format; 4 for formats it does not know,
// which never undercounts.
int PixelComponents(GLenum format);

// Values per control point of an evaluator map target (MAP1_VERTEX_3: 3, ...).
int MapComponents(GLenum target);

// Checks width x height x components against kMaxElements; raises ArgError beyond it and
// returns 0 for negative sizes (which OpenGL rejects without touching memory).
size_t PixelCount(lua_State* L, GLint width, GLint height, int components);

}  // namespace luagl
