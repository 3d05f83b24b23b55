// vesk/gl/LuaGL_draw: immediate mode (the vertex-like functions choose their GL form by how many
// values they get), evaluators and display lists.
#include <GL/glew.h>

#include <algorithm>

#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_functions.h"

using namespace luagl;

namespace {

// Reads up to four numbers of the table at `index` into values; returns the table's length.
size_t TableValues(lua_State* L, int index, double values[4]) {
  // Elements past the fourth are not read, but the full length is still returned, so callers can
  // tell a long table from a short one. Slots past the table's length are left unwritten, so
  // callers choose their GL form by the returned count. Under lua_tonumber, a non-number element
  // reads as 0.
  size_t n = TableLength(L, index);
  for (size_t i = 0; i < std::min<size_t>(n, 4); ++i) {
    lua_rawgeti(L, index, static_cast<int>(i + 1));
    values[i] = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  return n;
}

// Reads arguments 1..count, all of which must be numbers.
void NumberValues(lua_State* L, int count, double values[4]) {
  // Every argument up to `count` is type-checked, but only the first four are stored.
  for (int i = 1; i <= count; ++i) {
    if (!lua_isnumber(L, i)) ArgTypeError(L, i, 'n');
    if (i <= 4) values[i - 1] = lua_tonumber(L, i);
  }
}

// ---------------------------------------------------------------------------------------------
// Vertex-like functions

int GlVertex(lua_State* L) {
  // Plain numeric arguments pass through lua_tonumber without conversion, so the two-number case
  // skips the array copy.
  int top = lua_gettop(L);
  // The common case first: two numbers inside Begin/End.
  if (top == 2 && lua_type(L, 1) == LUA_TNUMBER && lua_type(L, 2) == LUA_TNUMBER) {
    glVertex2d(lua_tonumber(L, 1), lua_tonumber(L, 2));
    return 0;
  }
  double v[4];
  size_t n;
  if (lua_istable(L, 1)) {
    n = TableValues(L, 1, v);
  } else {
    // Fewer than two plain arguments is an error. A table of zero or one element, however, reaches
    // case 0/1 and draws nothing.
    if (top < 2) ArgError(L);
    NumberValues(L, top, v);
    n = static_cast<size_t>(top);
  }
  switch (n) {
    case 0: case 1: break;
    case 2: glVertex2dv(v); break;
    case 3: glVertex3dv(v); break;
    // Five or more values use the first four. For example, gl.Vertex(1,2,3,4,5) checks all five
    // arguments and calls glVertex4dv with 1,2,3,4.
    default: glVertex4dv(v); break;
  }
  return 0;
}

// A table of length 3 gives the RGB form, and length 4 or more gives RGBA from its first four.
// With arguments, the count is capped at four before checking, so a fifth argument is never
// inspected. One or two values produce no call.
int GlColor(lua_State* L) {
  double v[4];
  if (lua_istable(L, 1)) {
    size_t n = TableValues(L, 1, v);
    if (n == 3) glColor3dv(v);
    else if (n >= 4) glColor4dv(v);
    return 0;
  }
  int n = std::min(lua_gettop(L), 4);
  NumberValues(L, n, v);
  if (n == 3) glColor3d(v[0], v[1], v[2]);
  else if (n == 4) glColor4d(v[0], v[1], v[2], v[3]);
  return 0;
}

// A table longer than four is ignored entirely, and an empty table matches no case. Plain
// arguments are capped at four.
int GlTexCoord(lua_State* L) {
  double v[4];
  size_t n;
  if (lua_istable(L, 1)) {
    n = TableValues(L, 1, v);
    if (n > 4) return 0;
  } else {
    if (lua_gettop(L) < 1) ArgError(L);
    n = static_cast<size_t>(std::min(lua_gettop(L), 4));
    NumberValues(L, static_cast<int>(n), v);
  }
  switch (n) {
    case 1: glTexCoord1dv(v); break;
    case 2: glTexCoord2dv(v); break;
    case 3: glTexCoord3dv(v); break;
    case 4: glTexCoord4dv(v); break;
  }
  return 0;
}

// No minimum count is checked here: zero or one value falls into case 0/1 and emits nothing.
int GlRasterPos(lua_State* L) {
  double v[4];
  size_t n;
  if (lua_istable(L, 1)) {
    n = TableValues(L, 1, v);
  } else {
    n = static_cast<size_t>(std::min(lua_gettop(L), 4));
    NumberValues(L, static_cast<int>(n), v);
  }
  switch (n) {
    case 0: case 1: break;
    case 2: glRasterPos2dv(v); break;
    case 3: glRasterPos3dv(v); break;
    default: glRasterPos4dv(v); break;
  }
  return 0;
}

// All three components are required. With plain arguments, NumberValues type-checks positions 1 to
// 3, so a missing one fails as a non-number.
int GlNormal(lua_State* L) {
  double v[4];
  if (lua_istable(L, 1)) {
    if (TableValues(L, 1, v) < 3) ArgError(L);
  } else {
    NumberValues(L, 3, v);
  }
  glNormal3dv(v);
  return 0;
}

// Either two tables of at least two values each, giving the two corners, or four numbers.
int GlRect(lua_State* L) {
  double a[4], b[4];
  if (lua_istable(L, 1)) {
    if (!lua_istable(L, 2)) ArgError(L);
    if (TableValues(L, 1, a) < 2 || TableValues(L, 2, b) < 2) ArgError(L);
    glRectdv(a, b);
    return 0;
  }
  NumberValues(L, 4, a);
  glRectd(a[0], a[1], a[2], a[3]);
  return 0;
}

int GlIndex(lua_State* L) {
  double v[4];
  if (lua_istable(L, 1)) {
    if (TableValues(L, 1, v) < 1) ArgError(L);
  } else {
    NumberValues(L, 1, v);
  }
  glIndexdv(v);
  return 0;
}

// The table form passes the array's first flag to glEdgeFlagv. An empty table is an error.
int GlEdgeFlag(lua_State* L) {
  if (lua_istable(L, 1)) {
    std::vector<GLboolean> flags = FlagArray(L, 1);
    if (flags.empty()) ArgError(L);
    glEdgeFlagv(flags.data());
    return 0;
  }
  CheckArgs(L, "b");
  glEdgeFlag(lua_toboolean(L, 1) ? GL_TRUE : GL_FALSE);
  return 0;
}

// One value gives the 1D evaluator coordinate; two or more give 2D. For example, a table {u, v, w}
// evaluates at (u, v).
int GlEvalCoord(lua_State* L) {
  double v[4];
  size_t n;
  if (lua_istable(L, 1)) {
    n = TableValues(L, 1, v);
    if (n == 0) ArgError(L);
  } else {
    n = static_cast<size_t>(std::min(lua_gettop(L), 2));
    if (n == 0) ArgError(L);
    NumberValues(L, static_cast<int>(n), v);
  }
  if (n == 1) glEvalCoord1dv(v);
  else glEvalCoord2dv(v);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Evaluators

int GlMap(lua_State* L) {
  // More than five arguments selects the 2D map, whose control points come as a nested table with
  // one row per v step. MapComponents gives the values per point, k. For example, k=3 with 4 rows
  // of 12 columns gives uorder 4, ustride 3, vstride 12 and vorder 4.
  if (lua_gettop(L) > 5) {
    CheckArgs(L, "ennnnt");
    GLenum target = ToEnum(L, 1);
    std::vector<GLdouble> points;
    int rows = 0, columns = 0;
    if (!NestedArray(L, 6, &points, &rows, &columns)) ArgError(L);
    int k = MapComponents(target);
    int uorder = columns / k;
    glMap2d(target, NumArg(L, 2), NumArg(L, 3), k, uorder, NumArg(L, 4), NumArg(L, 5),
            uorder * k, rows, points.data());
    return 0;
  }
  CheckArgs(L, "ennt");
  GLenum target = ToEnum(L, 1);
  std::vector<GLdouble> points = FlatArray<GLdouble>(L, 4);
  int k = MapComponents(target);
  // The order is the value count divided by k, with any remainder left unused. For example, k=4
  // and 10 values give order 2.
  glMap1d(target, NumArg(L, 2), NumArg(L, 3), k, static_cast<GLint>(points.size()) / k,
          points.data());
  return 0;
}

// Six or more arguments select the 2D grid (un, u1, u2, vn, v1, v2); otherwise (n, u1, u2).
int GlMapGrid(lua_State* L) {
  if (lua_gettop(L) > 5) {
    CheckArgs(L, "nnnnnn");
    glMapGrid2d(IntArg(L, 1), NumArg(L, 2), NumArg(L, 3), IntArg(L, 4), NumArg(L, 5),
                NumArg(L, 6));
    return 0;
  }
  CheckArgs(L, "nnn");
  glMapGrid1d(IntArg(L, 1), NumArg(L, 2), NumArg(L, 3));
  return 0;
}

// Points of one mesh direction from i1 to i2.
int64_t MeshSpan(int32_t i1, int32_t i2) { return i2 >= i1 ? int64_t(i2) - i1 + 1 : 0; }

int GlEvalMesh(lua_State* L) {
  if (lua_gettop(L) >= 5) {
    CheckArgs(L, "ennnn");
    GLenum mode = ToEnum(L, 1);
    int32_t i1 = IntArg(L, 2), i2 = IntArg(L, 3), j1 = IntArg(L, 4), j2 = IntArg(L, 5);
    // The spans are computed in 64 bits, so their product cannot overflow before the comparison.
    // An end before its start counts as zero points, so it always passes. For example, 0..999 by
    // 0..999 is checked as 1,000,000 points.
    int64_t i_span = MeshSpan(i1, i2), j_span = MeshSpan(j1, j2);
    if (i_span > kMaxMeshPoints || j_span > kMaxMeshPoints || i_span * j_span > kMaxMeshPoints)
      ArgError(L);
    glEvalMesh2(mode, i1, i2, j1, j2);
    return 0;
  }
  CheckArgs(L, "enn");
  GLenum mode = ToEnum(L, 1);
  int32_t i1 = IntArg(L, 2), i2 = IntArg(L, 3);
  if (MeshSpan(i1, i2) > kMaxMeshPoints) ArgError(L);
  glEvalMesh1(mode, i1, i2);
  return 0;
}

int GlEvalPoint(lua_State* L) {
  if (lua_gettop(L) <= 1) {
    CheckArgs(L, "n");
    glEvalPoint1(IntArg(L, 1));
    return 0;
  }
  CheckArgs(L, "nn");
  glEvalPoint2(IntArg(L, 1), IntArg(L, 2));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Display lists

int GlNewList(lua_State* L) {
  CheckArgs(L, "ne");
  glNewList(UintArg(L, 1), ToEnum(L, 2));
  return 0;
}
int GlCallList(lua_State* L) {
  CheckArgs(L, "n");
  glCallList(UintArg(L, 1));
  return 0;
}
int GlCallLists(lua_State* L) {
  CheckArgs(L, "t");
  std::vector<GLuint> lists = FlatArray<GLuint>(L, 1);
  // List names are integers; OpenGL has no float form of this call.
  glCallLists(static_cast<GLsizei>(lists.size()), GL_UNSIGNED_INT, lists.data());
  return 0;
}
int GlDeleteLists(lua_State* L) {
  CheckArgs(L, "nn");
  GLsizei range = IntArg(L, 2);
  // The cap bounds how many list names one call may free.
  if (range > kMaxObjectsPerCall) ArgError(L);
  glDeleteLists(UintArg(L, 1), range);
  return 0;
}
int GlListBase(lua_State* L) {
  CheckArgs(L, "n");
  glListBase(UintArg(L, 1));
  return 0;
}
int GlGenLists(lua_State* L) {
  CheckArgs(L, "n");
  GLsizei range = IntArg(L, 1);
  if (range > kMaxObjectsPerCall) ArgError(L);
  // glGenLists returns 0 when it cannot reserve the range, and that 0 reaches the script as a
  // number.
  lua_pushnumber(L, glGenLists(range));
  return 1;
}
int GlIsList(lua_State* L) {
  CheckArgs(L, "n");
  lua_pushboolean(L, glIsList(UintArg(L, 1)));
  return 1;
}

}  // namespace

// The null entry ends the list for RegisterGlFunctions.
const GlFunction kGlDrawFunctions[] = {
    {"Vertex", GlVertex},
    {"Color", GlColor},
    {"TexCoord", GlTexCoord},
    {"RasterPos", GlRasterPos},
    {"Normal", GlNormal},
    {"Rect", GlRect},
    {"Index", GlIndex},
    {"EdgeFlag", GlEdgeFlag},
    {"EvalCoord", GlEvalCoord},
    {"Map", GlMap},
    {"MapGrid", GlMapGrid},
    {"EvalMesh", GlEvalMesh},
    {"EvalPoint", GlEvalPoint},
    {"NewList", GlNewList},
    {"CallList", GlCallList},
    {"CallLists", GlCallLists},
    {"DeleteLists", GlDeleteLists},
    {"ListBase", GlListBase},
    {"GenLists", GlGenLists},
    {"IsList", GlIsList},
    {nullptr, nullptr},
};
