// vesk/gl/LuaGL_query: the Get family and the other queries that answer with numbers, names,
// strings or tables. Every query writes into an array large enough for anything OpenGL may
// write for the pname (not only for the pnames we count), so an unexpected pname cannot
// overflow it.
#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/gl/LuaGL_functions.h"
#include "vesk/gl/LuaGL_levels.h"

using namespace luagl;

namespace {

// Room for every fixed-size answer of OpenGL (matrices are the largest, 16 values).
constexpr size_t kQueryRoom = 64;

// Looks the value up in GlEnums() and pushes the name it gives, then returns 1 so a caller can
// return this directly as its Lua result count.
int PushName(lua_State* L, GLenum value) {
  lua_pushstring(L, GlEnums().Name(value));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// The Get family

// How many values Get, GetArray and GetConst return for a pname.
int GetValueCount(GLenum pname) {
  // Only the number of values handed to Lua comes from here, while QueryRoom sizes the buffer
  // OpenGL fills. A pname missing from this switch still gets room for everything OpenGL writes
  // and simply yields one value to the script.
  switch (pname) {
    case GL_MODELVIEW_MATRIX: case GL_PROJECTION_MATRIX: case GL_TEXTURE_MATRIX:
      return 16;
    case GL_CURRENT_COLOR: case GL_CURRENT_TEXTURE_COORDS: case GL_CURRENT_RASTER_COLOR:
    case GL_CURRENT_RASTER_TEXTURE_COORDS: case GL_CURRENT_RASTER_POSITION:
    case GL_LIGHT_MODEL_AMBIENT: case GL_FOG_COLOR: case GL_ACCUM_CLEAR_VALUE: case GL_VIEWPORT:
    case GL_SCISSOR_BOX: case GL_COLOR_CLEAR_VALUE: case GL_COLOR_WRITEMASK:
    case GL_MAP2_GRID_DOMAIN: case GL_TEXTURE_ENV_COLOR:
      return 4;
    case GL_CURRENT_NORMAL:
      return 3;
    case GL_POINT_SIZE_RANGE: case GL_POLYGON_MODE: case GL_DEPTH_RANGE:
    case GL_MAX_VIEWPORT_DIMS: case GL_MAP1_GRID_DOMAIN: case GL_MAP2_GRID_SEGMENTS:
      return 2;
    default:
      return 1;
  }
}

// The few pnames whose answer is a list whose length another query gives.
size_t QueryRoom(GLenum pname) {
  // Zero means there is no count query; every pname other than the three list-valued ones returns
  // before it is used.
  GLenum count_name = 0;
  switch (pname) {
    case GL_COMPRESSED_TEXTURE_FORMATS: count_name = GL_NUM_COMPRESSED_TEXTURE_FORMATS; break;
    case GL_PROGRAM_BINARY_FORMATS: count_name = GL_NUM_PROGRAM_BINARY_FORMATS; break;
    case GL_SHADER_BINARY_FORMATS: count_name = GL_NUM_SHADER_BINARY_FORMATS; break;
    default: return kQueryRoom;
  }
  GLint count = 0;
  // For example, if GL_NUM_COMPRESSED_TEXTURE_FORMATS answers 10, the buffer gets 64 + 10 = 74
  // slots. A negative count is clamped to 0, so the room never falls below kQueryRoom.
  glGetIntegerv(count_name, &count);
  return kQueryRoom + static_cast<size_t>(std::max(count, 0));
}

// These pnames are bit patterns, so GlGet reports them as the string GlMaskToString produces
// rather than as numbers.
bool IsMaskQuery(GLenum pname) {
  return pname == GL_STENCIL_VALUE_MASK || pname == GL_LINE_STIPPLE_PATTERN ||
         pname == GL_STENCIL_WRITEMASK || pname == GL_INDEX_WRITEMASK;
}

// The whole room is zero-filled and slot 0 is seeded with first before the query, so any slot
// OpenGL leaves unwritten keeps a known value.
std::vector<GLdouble> QueryDoubles(GLenum pname, GLdouble first) {
  std::vector<GLdouble> values(QueryRoom(pname), 0.0);
  values[0] = first;
  glGetDoublev(pname, values.data());
  return values;
}

// There are two paths. Mask pnames are read as one integer and pushed as a mask string. Every
// other pname is read as doubles and pushed as GetValueCount(pname) separate results, so
// GL_VIEWPORT gives four return values.
int GlGet(lua_State* L) {
  CheckArgs(L, "e");
  GLenum pname = ToEnum(L, 1);
  if (IsMaskQuery(pname)) {
    GLint mask = 0;
    glGetIntegerv(pname, &mask);
    lua_pushstring(L, GlMaskToString(static_cast<uint32_t>(mask)).c_str());
    return 1;
  }
  // A pname that OpenGL rejects leaves this first value in place.
  std::vector<GLdouble> values = QueryDoubles(pname, 1234);
  return PushResults(L, values.data(), GetValueCount(pname));
}

// This is the same read as GlGet but with 0 in slot 0, and the values come back as one Lua table;
// mask pnames get no special handling here.
int GlGetArray(lua_State* L) {
  CheckArgs(L, "e");
  GLenum pname = ToEnum(L, 1);
  std::vector<GLdouble> values = QueryDoubles(pname, 0);
  PushArray(L, values.data(), GetValueCount(pname));
  return 1;
}

int GlGetConst(lua_State* L) {
  CheckArgs(L, "e");
  GLenum pname = ToEnum(L, 1);
  // The integer form is used because these answers are enum values, and each slot is turned into
  // its name.
  std::vector<GLint> values(QueryRoom(pname), 0);
  glGetIntegerv(pname, values.data());
  int n = GetValueCount(pname);
  // A matrix pname pushes 16 names, more than the stack slots Lua guarantees a C function, so room
  // is reserved first.
  luaL_checkstack(L, n, nullptr);
  for (int i = 0; i < n; ++i) PushName(L, static_cast<GLenum>(values[i]));
  return n;
}

// ---------------------------------------------------------------------------------------------
// Simple queries

int GlGetError(lua_State* L) {
  // glGetError returns and clears one recorded error per call, so a script that wants every
  // pending error calls this until it sees "NO_ERROR".
  GLenum error = glGetError();
  // GL_NO_ERROR is answered with a fixed string instead of going through GlEnums().
  if (error == GL_NO_ERROR) {
    lua_pushstring(L, "NO_ERROR");
    return 1;
  }
  return PushName(L, error);
}

int GlGetString(lua_State* L) {
  CheckArgs(L, "e");
  // When glGetString answers null, lua_pushstring pushes nil, so the script receives nil.
  lua_pushstring(L, reinterpret_cast<const char*>(glGetString(ToEnum(L, 1))));
  return 1;
}

int GlIsEnabled(lua_State* L) {
  CheckArgs(L, "e");
  // GL_TRUE becomes Lua true and GL_FALSE becomes Lua false.
  lua_pushboolean(L, glIsEnabled(ToEnum(L, 1)));
  return 1;
}

int GlGetClipPlane(lua_State* L) {
  CheckArgs(L, "e");
  // A plane equation is four doubles; the larger zeroed array keeps the file-wide rule of room for
  // any answer.
  GLdouble equation[kQueryRoom] = {};
  glGetClipPlane(ToEnum(L, 1), equation);
  PushArray(L, equation, 4);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Lights, materials and textures

int LightValueCount(GLenum pname) {
  // Colors and position are four values and the spot direction is three; every other pname gives
  // one value.
  if (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_POSITION)
    return 4;
  return pname == GL_SPOT_DIRECTION ? 3 : 1;
}

int MaterialValueCount(GLenum pname) {
  if (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_EMISSION)
    return 4;
  // GL_COLOR_INDEXES holds three indexes; the four color pnames give four values and everything
  // else gives one.
  return pname == GL_COLOR_INDEXES ? 3 : 1;
}

// GetLight and GetMaterial: (light or face, pname) to a table of as many values as the pname has.
int PushVectorQuery(lua_State* L, int (*count)(GLenum),
                    void(GLAPIENTRY* get)(GLenum, GLenum, GLfloat*)) {
  // Argument 1 is the light or face and argument 2 is the pname. count decides how many of the 64
  // zeroed floats go into the returned table.
  CheckArgs(L, "ee");
  GLenum which = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  GLfloat values[kQueryRoom] = {};
  get(which, pname, values);
  PushArray(L, values, count(pname));
  return 1;
}

int GlGetLight(lua_State* L) { return PushVectorQuery(L, LightValueCount, glGetLightfv); }

int GlGetMaterial(lua_State* L) { return PushVectorQuery(L, MaterialValueCount, glGetMaterialfv); }

int GlGetTexEnv(lua_State* L) {
  CheckArgs(L, "e");
  GLenum pname = ToEnum(L, 1);
  // The env mode is an enum, so it is read as an integer and returned as its name. The env color
  // is four floats, and any other pname goes to EnumError.
  if (pname == GL_TEXTURE_ENV_MODE) {
    GLint mode[kQueryRoom] = {};
    glGetTexEnviv(GL_TEXTURE_ENV, pname, mode);
    return PushName(L, static_cast<GLenum>(mode[0]));
  }
  if (pname != GL_TEXTURE_ENV_COLOR) EnumError(L);
  GLfloat color[kQueryRoom] = {};
  glGetTexEnvfv(GL_TEXTURE_ENV, pname, color);
  PushArray(L, color, 4);
  return 1;
}

int GlGetTexParameter(lua_State* L) {
  CheckArgs(L, "ee");
  GLenum target = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  // Border color returns a table of four numbers and priority returns a single number. Every other
  // pname is read as an integer and returned through PushName as an enum name.
  if (pname == GL_TEXTURE_BORDER_COLOR || pname == GL_TEXTURE_PRIORITY) {
    GLfloat values[kQueryRoom] = {};
    glGetTexParameterfv(target, pname, values);
    if (pname == GL_TEXTURE_PRIORITY) {
      lua_pushnumber(L, values[0]);
      return 1;
    }
    PushArray(L, values, 4);
    return 1;
  }
  GLint values[kQueryRoom] = {};
  glGetTexParameteriv(target, pname, values);
  return PushName(L, static_cast<GLenum>(values[0]));
}

int GlGetTexLevelParameter(lua_State* L) {
  CheckArgs(L, "ene");
  GLenum target = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 3);
  GLfloat values[kQueryRoom] = {};
  // BeforeLevelOfBoundTexture runs with the same target and level before the query, and only the
  // first float of the answer is returned.
  BeforeLevelOfBoundTexture(target, IntArg(L, 2));
  glGetTexLevelParameterfv(target, IntArg(L, 2), pname, values);
  lua_pushnumber(L, values[0]);
  return 1;
}

int GlGetTexGen(lua_State* L) {
  CheckArgs(L, "ee");
  GLenum coord = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  // The generation mode comes back as an enum name; any other pname comes back as a table of four
  // doubles.
  if (pname == GL_TEXTURE_GEN_MODE) {
    GLint mode[kQueryRoom] = {};
    glGetTexGeniv(coord, pname, mode);
    return PushName(L, static_cast<GLenum>(mode[0]));
  }
  GLdouble values[kQueryRoom] = {};
  glGetTexGendv(coord, pname, values);
  PushArray(L, values, 4);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Evaluator maps and pixel maps

int GlGetMap(lua_State* L) {
  CheckArgs(L, "ee");
  GLenum target = ToEnum(L, 1);
  GLenum query = ToEnum(L, 2);
  // This is pre-set to 1,1 because a one-dimensional map writes only the first order, which leaves
  // the second as a factor of 1 in the size below.
  GLint order[kQueryRoom] = {1, 1};
  glGetMapiv(target, GL_ORDER, order);
  // Orders are at most MAX_EVAL_ORDER; anything else means OpenGL answered nonsense.
  GLint max_order = 0;
  glGetIntegerv(GL_MAX_EVAL_ORDER, &max_order);
  // Orders outside 1..MAX_EVAL_ORDER fall back to 1 by 1, so the size computed from them stays
  // bounded.
  if (order[0] < 1 || order[1] < 1 || order[0] > max_order || order[1] > max_order)
    order[0] = order[1] = 1;
  // For example, a two-dimensional map of order 4 by 4 for which MapComponents gives 3 yields n =
  // 48 doubles. The buffer still keeps at least kQueryRoom slots when n is small.
  size_t n = size_t(order[0]) * size_t(order[1]) * size_t(MapComponents(target));
  std::vector<GLdouble> values(std::max(n, kQueryRoom), 0.0);
  glGetMapdv(target, query, values.data());
  PushArray(L, values.data(), n);
  return 1;
}

// Each listed pixel map is matched to the query for its current size; any other map,
// GL_PIXEL_MAP_R_TO_R included, falls to the R_TO_R size query.
GLenum PixelMapSizeQuery(GLenum map) {
  switch (map) {
    case GL_PIXEL_MAP_I_TO_I: return GL_PIXEL_MAP_I_TO_I_SIZE;
    case GL_PIXEL_MAP_S_TO_S: return GL_PIXEL_MAP_S_TO_S_SIZE;
    case GL_PIXEL_MAP_I_TO_R: return GL_PIXEL_MAP_I_TO_R_SIZE;
    case GL_PIXEL_MAP_I_TO_G: return GL_PIXEL_MAP_I_TO_G_SIZE;
    case GL_PIXEL_MAP_I_TO_B: return GL_PIXEL_MAP_I_TO_B_SIZE;
    case GL_PIXEL_MAP_I_TO_A: return GL_PIXEL_MAP_I_TO_A_SIZE;
    case GL_PIXEL_MAP_G_TO_G: return GL_PIXEL_MAP_G_TO_G_SIZE;
    case GL_PIXEL_MAP_B_TO_B: return GL_PIXEL_MAP_B_TO_B_SIZE;
    case GL_PIXEL_MAP_A_TO_A: return GL_PIXEL_MAP_A_TO_A_SIZE;
    default: return GL_PIXEL_MAP_R_TO_R_SIZE;
  }
}

int GlGetPixelMap(lua_State* L) {
  CheckArgs(L, "e");
  GLenum map = ToEnum(L, 1);
  GLint size = 0;
  glGetIntegerv(PixelMapSizeQuery(map), &size);
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_PIXEL_MAP_TABLE, &max_size);
  // The reported size is clamped into 0..MAX_PIXEL_MAP_TABLE, so the returned table never claims
  // more entries than the buffer holds.
  size = std::clamp(size, 0, max_size);
  // Room for the largest map, whatever map OpenGL actually answers for.
  std::vector<GLfloat> values(std::max<size_t>(size_t(max_size), kQueryRoom), 0.0f);
  // The guard lives until return, so the pack-direction state it sets covers the glGetPixelMapfv
  // read.
  ScopedPixelState tight(PixelDirection::kPack, PixelNeutral::kLayout);
  glGetPixelMapfv(map, values.data());
  PushArray(L, values.data(), size_t(size));
  return 1;
}

}  // namespace

// This table maps Lua names to this file's query handlers, and the all-null entry marks its end.
const GlFunction kGlQueryFunctions[] = {
    {"Get", GlGet},
    {"GetArray", GlGetArray},
    {"GetConst", GlGetConst},
    {"GetError", GlGetError},
    {"GetString", GlGetString},
    {"IsEnabled", GlIsEnabled},
    {"GetClipPlane", GlGetClipPlane},
    {"GetLight", GlGetLight},
    {"GetMaterial", GlGetMaterial},
    {"GetTexEnv", GlGetTexEnv},
    {"GetTexParameter", GlGetTexParameter},
    {"GetTexLevelParameter", GlGetTexLevelParameter},
    {"GetTexGen", GlGetTexGen},
    {"GetMap", GlGetMap},
    {"GetPixelMap", GlGetPixelMap},
    {nullptr, nullptr},
};
