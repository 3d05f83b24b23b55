// vesk/gl/LuaGL_pixels: pixel rectangles, bitmaps and stipples, pixel maps and texture objects.
// Every transfer runs with a tight pixel layout (ScopedPixelState) and an array sized for
// exactly what OpenGL moves, so PixelStore settings cannot make OpenGL run past it.
#include <GL/glew.h>

#include <algorithm>
#include <vector>

#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_functions.h"
#include "vesk/gl/LuaGL_levels.h"

using namespace luagl;

namespace {

// ---------------------------------------------------------------------------------------------
// Pixel rectangles

int GlDrawPixels(lua_State* L) {
  // The table must hold at least width*height*components floats. For example, a 2x2 RGB image
  // needs 12, and any extra values are ignored.
  CheckArgs(L, "nnet");
  GLenum format = ToEnum(L, 3);
  GLsizei width = IntArg(L, 1), height = IntArg(L, 2);
  size_t needed = PixelCount(L, width, height, PixelComponents(format));
  if (TableLength(L, 4) < needed) ArgError(L);
  std::vector<GLfloat> pixels = FlatArray<GLfloat>(L, 4);
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kLayout);
  glDrawPixels(width, height, format, GL_FLOAT, pixels.data());
  return 0;
}

// The pixels are written into the table argument at 1..width*height*components, bottom row
// first as OpenGL reads them; nothing is returned.
int GlReadPixels(lua_State* L) {
  CheckArgs(L, "nnnnet");
  GLenum format = ToEnum(L, 5);
  GLsizei width = IntArg(L, 3), height = IntArg(L, 4);
  // The array is sized for exactly what a tight pack writes. The block ends before the copy, so
  // the script's pack settings are restored before any Lua call.
  std::vector<GLfloat> pixels(PixelCount(L, width, height, PixelComponents(format)), 0.0f);
  {
    ScopedPixelState tight(PixelDirection::kPack, PixelNeutral::kLayout);
    glReadPixels(IntArg(L, 1), IntArg(L, 2), width, height, format, GL_FLOAT, pixels.data());
  }
  // rawseti bypasses metamethods. Entries of the table past the pixel count are left as they were.
  for (size_t i = 0; i < pixels.size(); ++i) {
    lua_pushnumber(L, pixels[i]);
    lua_rawseti(L, 6, static_cast<int>(i + 1));
  }
  return 0;
}

int GlCopyPixels(lua_State* L) {
  CheckArgs(L, "nnnne");
  glCopyPixels(IntArg(L, 1), IntArg(L, 2), IntArg(L, 3), IntArg(L, 4), ToEnum(L, 5));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Bitmaps and stipples

int GlBitmap(lua_State* L) {
  // The table must be nested: its row count is the bitmap height and its row length the width.
  CheckArgs(L, "nnnnt");
  std::vector<GLubyte> bits;
  int rows = 0, columns = 0;
  if (!NestedArray(L, 5, &bits, &rows, &columns)) ArgError(L);
  // Width is the row length in our table; OpenGL reads only ceil(width / 8) bytes of a row.
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kLayout);
  glBitmap(columns, rows, FloatArg(L, 1), FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4),
           bits.data());
  return 0;
}

// 32 rows of 4 bytes make the 32x32-bit stipple.
constexpr size_t kStippleBytes = 32 * 4;

int GlPolygonStipple(lua_State* L) {
  CheckArgs(L, "t");
  std::vector<GLubyte> mask;
  int rows = 0, columns = 0;
  // A nested table needs at least 32 rows of exactly 4 bytes. A flat one needs at least 128
  // values, and only the first 128 are read.
  if (NestedArray(L, 1, &mask, &rows, &columns)) {
    if (rows < 32 || columns != 4) ArgError(L);
  } else {
    if (TableLength(L, 1) < kStippleBytes) ArgError(L);
    mask = FlatArray<GLubyte>(L, 1);
  }
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kLayout);
  glPolygonStipple(mask.data());
  return 0;
}

int GlGetPolygonStipple(lua_State* L) {
  // The zero-filled array is pushed whole, as a table of 128 numbers.
  GLubyte mask[kStippleBytes] = {};
  {
    ScopedPixelState tight(PixelDirection::kPack, PixelNeutral::kLayout);
    glGetPolygonStipple(mask);
  }
  PushArray(L, mask, kStippleBytes);
  return 1;
}

int GlPixelMap(lua_State* L) {
  CheckArgs(L, "et");
  GLenum map = ToEnum(L, 1);
  std::vector<GLfloat> values = FlatArray<GLfloat>(L, 2);
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kLayout);
  // The map size is the table's length.
  glPixelMapfv(map, static_cast<GLsizei>(values.size()), values.data());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Texture images

int GlGetTexImage(lua_State* L) {
  CheckArgs(L, "ene");
  GLenum target = ToEnum(L, 1);
  GLenum format = ToEnum(L, 3);
  // Formats are accepted by numeric range. Within it, RGB counts 3 components, RGBA 4,
  // LUMINANCE_ALPHA 2 and every other format 1.
  if (format < GL_RED || format > GL_LUMINANCE_ALPHA) EnumError(L);
  GLint level = IntArg(L, 2);
  // The chain is provided before the size queries, so they see the level's real dimensions.
  BeforeLevelOfBoundTexture(target, level);
  GLint width = 0, height = 0, depth = 0;
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &height);
  glGetTexLevelParameteriv(target, level, GL_TEXTURE_DEPTH, &depth);
  int components = format == GL_RGB ? 3 : format == GL_RGBA ? 4
                 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
  // Depth counts for three-dimensional and array targets, which OpenGL reads whole.
  size_t layers = static_cast<size_t>(std::max(depth, 1));
  size_t count = PixelCount(L, width, height, components);
  // The check keeps count*layers within kMaxElements and the multiplication from overflowing. For
  // example, a 64x64 RGBA level of depth 8 reads 131,072 floats.
  if (count != 0 && layers > kMaxElements / count) ArgError(L);
  std::vector<GLfloat> pixels(count * layers, 0.0f);
  // A level with no pixels skips the read and pushes an empty table.
  if (!pixels.empty()) {
    ScopedPixelState tight(PixelDirection::kPack, PixelNeutral::kLayout);
    glGetTexImage(target, level, format, GL_FLOAT, pixels.data());
  }
  // Only the first layer's `count` values are returned to the script.
  PushArray(L, pixels.data(), count);
  return 1;
}

int GlCopyTexImage(lua_State* L) {
  // The script order is (level, internalformat, border, x, y, width[, height]). Seven arguments
  // give the 2D copy and six the 1D one, with the border always passed last.
  if (lua_gettop(L) >= 7) {
    CheckArgs(L, "nennnnn");
    BeforeLevelOfBoundTexture(GL_TEXTURE_2D, IntArg(L, 1));
    glCopyTexImage2D(GL_TEXTURE_2D, IntArg(L, 1), ToEnum(L, 2), IntArg(L, 4), IntArg(L, 5),
                     IntArg(L, 6), IntArg(L, 7), IntArg(L, 3));
    return 0;
  }
  CheckArgs(L, "nennnn");
  glCopyTexImage1D(GL_TEXTURE_1D, IntArg(L, 1), ToEnum(L, 2), IntArg(L, 4), IntArg(L, 5),
                   IntArg(L, 6), IntArg(L, 3));
  return 0;
}

int GlCopyTexSubImage(lua_State* L) {
  if (lua_gettop(L) >= 7) {
    CheckArgs(L, "nnnnnnn");
    BeforeLevelOfBoundTexture(GL_TEXTURE_2D, IntArg(L, 1));
    // The script order is (level, x, y, xoffset, width, yoffset, height), rearranged into OpenGL's
    // (level, xoffset, yoffset, x, y, width, height). The 1D form below takes (level, x, y,
    // xoffset, width).
    glCopyTexSubImage2D(GL_TEXTURE_2D, IntArg(L, 1), IntArg(L, 4), IntArg(L, 6), IntArg(L, 2),
                        IntArg(L, 3), IntArg(L, 5), IntArg(L, 7));
    return 0;
  }
  CheckArgs(L, "nnnnn");
  glCopyTexSubImage1D(GL_TEXTURE_1D, IntArg(L, 1), IntArg(L, 4), IntArg(L, 2), IntArg(L, 3),
                      IntArg(L, 5));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Texture objects

int GlBindTexture(lua_State* L) {
  CheckArgs(L, "en");
  glBindTexture(ToEnum(L, 1), UintArg(L, 2));
  return 0;
}

int GlGenTextures(lua_State* L) {
  CheckArgs(L, "n");
  GLsizei count = IntArg(L, 1);
  if (count > kMaxObjectsPerCall) ArgError(L);
  // A negative count gives an empty array, and OpenGL is still called with that count.
  std::vector<GLuint> ids(static_cast<size_t>(std::max(count, 0)));
  glGenTextures(count, ids.data());
  PushArray(L, ids.data(), ids.size());
  return 1;
}

int GlDeleteTextures(lua_State* L) {
  CheckArgs(L, "t");
  std::vector<GLuint> ids = FlatArray<GLuint>(L, 1);
  glDeleteTextures(static_cast<GLsizei>(ids.size()), ids.data());
  return 0;
}

int GlPrioritizeTextures(lua_State* L) {
  CheckArgs(L, "tt");
  std::vector<GLuint> ids = FlatArray<GLuint>(L, 1);
  std::vector<GLclampf> priorities = FlatArray<GLclampf>(L, 2);
  // Only as many textures as both tables cover are prioritized.
  glPrioritizeTextures(static_cast<GLsizei>(std::min(ids.size(), priorities.size())), ids.data(),
                       priorities.data());
  return 0;
}

int GlAreTexturesResident(lua_State* L) {
  CheckArgs(L, "t");
  std::vector<GLuint> ids = FlatArray<GLuint>(L, 1);
  std::vector<GLboolean> resident(ids.size(), GL_FALSE);
  // When all are resident OpenGL says so and leaves the array alone.
  if (glAreTexturesResident(static_cast<GLsizei>(ids.size()), ids.data(), resident.data()))
    std::fill(resident.begin(), resident.end(), GL_TRUE);
  // Each flag is normalized to 0 or 1 before pushing.
  for (GLboolean& flag : resident) flag = flag ? 1 : 0;
  PushArray(L, resident.data(), resident.size());
  return 1;
}

int GlIsTexture(lua_State* L) {
  CheckArgs(L, "n");
  lua_pushboolean(L, glIsTexture(UintArg(L, 1)));
  return 1;
}

}  // namespace

// The null entry ends the list for RegisterGlFunctions.
const GlFunction kGlPixelFunctions[] = {
    {"DrawPixels", GlDrawPixels},
    {"ReadPixels", GlReadPixels},
    {"CopyPixels", GlCopyPixels},
    {"Bitmap", GlBitmap},
    {"PolygonStipple", GlPolygonStipple},
    {"GetPolygonStipple", GlGetPolygonStipple},
    {"PixelMap", GlPixelMap},
    {"GetTexImage", GlGetTexImage},
    {"CopyTexImage", GlCopyTexImage},
    {"CopyTexSubImage", GlCopyTexSubImage},
    {"BindTexture", GlBindTexture},
    {"GenTextures", GlGenTextures},
    {"DeleteTextures", GlDeleteTextures},
    {"PrioritizeTextures", GlPrioritizeTextures},
    {"AreTexturesResident", GlAreTexturesResident},
    {"IsTexture", GlIsTexture},
    {nullptr, nullptr},
};
