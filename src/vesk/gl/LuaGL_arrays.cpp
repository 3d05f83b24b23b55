#include "vesk/gl/LuaGL_arrays.h"

#include <algorithm>
#include <vector>

#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_functions.h"

using namespace luagl;

namespace {

// A value glGetPointerv cannot leave behind: if it is still there, the query failed and we do
// not know what OpenGL holds.
char gUnknownPointer;

// The current and (when OpenGL's answer was unclear) the previous array of one kind.
template <typename T>
struct HeldBuffer {
  std::vector<T> current;
  std::vector<T> previous;
  int components = 1;

  // Hands `fresh` to OpenGL through `install` and keeps whichever array OpenGL now points to;
  // true when that is the fresh one (or possibly is).
  template <typename Install>
  bool Replace(std::vector<T>&& fresh, int fresh_components, GLenum pointer_name,
               Install install) {
    ForgetArrayMeasure();
    install(fresh.data());
    void* now = &gUnknownPointer;
    glGetPointerv(pointer_name, &now);
    if (now == &gUnknownPointer) {
      // Keep the old array too: OpenGL may still point at it.
      previous.swap(current);
      current.swap(fresh);
      components = fresh_components;
      return true;
    }
    if (now != fresh.data()) return false;
    current.swap(fresh);
    components = fresh_components;
    previous.clear();
    previous.shrink_to_fit();
    return true;
  }
  size_t Elements() const { return current.size() / std::max(components, 1); }
};

struct VertexArrays {
  HeldBuffer<GLdouble> vertex, color, tex_coord, normal, index;
  HeldBuffer<GLboolean> edge_flag;
};
VertexArrays& Arrays() {
  static VertexArrays arrays;
  return arrays;
}

HeldBuffer<GLfloat>& Feedback() {
  static HeldBuffer<GLfloat> buffer;
  return buffer;
}
HeldBuffer<GLuint>& Selection() {
  static HeldBuffer<GLuint> buffer;
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Pointer functions

// (array [, size]): with a size the array is flat, without it nested, one row per vertex.
int SizedPointer(lua_State* L, HeldBuffer<GLdouble>& held, GLenum pointer_name,
                 void (*install)(GLint, GLenum, GLsizei, const void*)) {
  CheckArgs(L, "t");
  std::vector<GLdouble> values;
  int size;
  if (lua_isnumber(L, 2)) {
    size = IntArg(L, 2);
    values = FlatArray<GLdouble>(L, 1);
  } else {
    int rows = 0;
    if (!NestedArray(L, 1, &values, &rows, &size)) ArgError(L);
  }
  held.Replace(std::move(values), size, pointer_name,
               [&](const GLdouble* data) { install(size, GL_DOUBLE, 0, data); });
  return 0;
}

void InstallVertexPointer(GLint size, GLenum type, GLsizei stride, const void* data) {
  glVertexPointer(size, type, stride, data);
}
void InstallColorPointer(GLint size, GLenum type, GLsizei stride, const void* data) {
  glColorPointer(size, type, stride, data);
}
void InstallTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* data) {
  glTexCoordPointer(size, type, stride, data);
}

int GlVertexPointer(lua_State* L) {
  return SizedPointer(L, Arrays().vertex, GL_VERTEX_ARRAY_POINTER, InstallVertexPointer);
}
int GlColorPointer(lua_State* L) {
  return SizedPointer(L, Arrays().color, GL_COLOR_ARRAY_POINTER, InstallColorPointer);
}
int GlTexCoordPointer(lua_State* L) {
  return SizedPointer(L, Arrays().tex_coord, GL_TEXTURE_COORD_ARRAY_POINTER,
                      InstallTexCoordPointer);
}

int GlNormalPointer(lua_State* L) {
  CheckArgs(L, "t");
  std::vector<GLdouble> values;
  int rows = 0, columns = 0;
  if (!NestedArray(L, 1, &values, &rows, &columns)) values = FlatArray<GLdouble>(L, 1);
  Arrays().normal.Replace(std::move(values), 3, GL_NORMAL_ARRAY_POINTER,
                          [](const GLdouble* data) { glNormalPointer(GL_DOUBLE, 0, data); });
  return 0;
}

int GlIndexPointer(lua_State* L) {
  CheckArgs(L, "t");
  Arrays().index.Replace(FlatArray<GLdouble>(L, 1), 1, GL_INDEX_ARRAY_POINTER,
                         [](const GLdouble* data) { glIndexPointer(GL_DOUBLE, 0, data); });
  return 0;
}

int GlEdgeFlagPointer(lua_State* L) {
  CheckArgs(L, "t");
  Arrays().edge_flag.Replace(FlagArray(L, 1), 1, GL_EDGE_FLAG_ARRAY_POINTER,
                             [](const GLboolean* data) { glEdgeFlagPointer(0, data); });
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing from the arrays

// Lowers `capacity` to what the array can supply when it is enabled: its elements when it is
// ours, 0 when it is not (or OpenGL gives no clear answer).
template <typename T>
void Limit(GLenum array, GLenum pointer_name, const HeldBuffer<T>& held, size_t* capacity) {
  GLboolean enabled = GL_TRUE;
  glGetBooleanv(array, &enabled);
  if (!enabled) return;
  void* pointer = &gUnknownPointer;
  glGetPointerv(pointer_name, &pointer);
  bool ours = pointer == held.current.data() && held.current.data() != nullptr;
  *capacity = std::min(*capacity, ours ? held.Elements() : 0);
}

// How many elements every enabled array can supply: SIZE_MAX when none is enabled, 0 when
// one is not ours (or OpenGL does not answer, as between Begin and End).
size_t ArrayCapacity() {
  const VertexArrays& a = Arrays();
  // Arrays the binding never sets must stay off (where OpenGL has them: asking an older one
  // would leave an error for the script's GetError).
  const bool secondary_arrays = GLEW_VERSION_1_4;
  for (GLenum unset : {GL_SECONDARY_COLOR_ARRAY, GL_FOG_COORD_ARRAY}) {
    if (!secondary_arrays) break;
    GLboolean enabled = GL_TRUE;
    glGetBooleanv(unset, &enabled);
    if (enabled) return 0;
  }
  size_t capacity = SIZE_MAX;
  Limit(GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, a.vertex, &capacity);
  Limit(GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, a.color, &capacity);
  Limit(GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, a.tex_coord, &capacity);
  Limit(GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, a.normal, &capacity);
  Limit(GL_INDEX_ARRAY, GL_INDEX_ARRAY_POINTER, a.index, &capacity);
  Limit(GL_EDGE_FLAG_ARRAY, GL_EDGE_FLAG_ARRAY_POINTER, a.edge_flag, &capacity);
  return capacity;
}

// OpenGL answers no queries between Begin and End, where ArrayElement is used most; gl.Begin
// measures the arrays first, and any change to the client arrays forgets that measure.
struct BeginMeasure {
  bool inside = false;
  size_t capacity = 0;
};
BeginMeasure gBeginMeasure;

bool ArraysCover(size_t needed) {
  size_t capacity = gBeginMeasure.inside ? gBeginMeasure.capacity : ArrayCapacity();
  return capacity >= needed;
}

int GlDrawArrays(lua_State* L) {
  CheckArgs(L, "enn");
  GLenum mode = ToEnum(L, 1);
  GLint first = IntArg(L, 2);
  GLsizei count = IntArg(L, 3);
  // Negative values are OpenGL's own errors and read nothing.
  if (first >= 0 && count > 0 && !ArraysCover(size_t(first) + size_t(count))) ArgError(L);
  glDrawArrays(mode, first, count);
  return 0;
}

int GlDrawElements(lua_State* L) {
  CheckArgs(L, "et");
  GLenum mode = ToEnum(L, 1);
  std::vector<GLushort> indices = FlatArray<GLushort>(L, 2);
  if (!indices.empty() &&
      !ArraysCover(size_t(*std::max_element(indices.begin(), indices.end())) + 1))
    ArgError(L);
  glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
  return 0;
}

int GlArrayElement(lua_State* L) {
  CheckArgs(L, "n");
  GLint i = IntArg(L, 1);
  if (i < 0 || !ArraysCover(size_t(i) + 1)) ArgError(L);
  glArrayElement(i);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Feedback and selection

// Registry keys of the tables that FeedbackBuffer and SelectBuffer returned to this state.
char gFeedbackTableKey;
char gSelectionTableKey;

// Pushes the table that will receive the buffer OpenGL writes: a fresh one, remembered in the
// registry under `key`, when OpenGL took the fresh buffer; else the one remembered before.
void PushRememberedTable(lua_State* L, void* key, bool fresh) {
  if (!fresh) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
  }
  lua_newtable(L);
  lua_pushlightuserdata(L, key);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Copies the held buffer into the remembered table, if this state has one.
template <typename T>
void FillRememberedTable(lua_State* L, void* key, const HeldBuffer<T>& held) {
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) {
    for (size_t i = 0; i < held.current.size(); ++i) {
      lua_pushnumber(L, static_cast<lua_Number>(held.current[i]));
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
  }
  lua_pop(L, 1);
}

// A buffer size from a script: negative sizes are OpenGL's error and get no memory.
size_t BufferSize(lua_State* L, int index) {
  GLint size = IntArg(L, index);
  if (size > 0 && static_cast<size_t>(size) > kMaxElements) ArgError(L);
  return size > 0 ? static_cast<size_t>(size) : 0;
}

int GlFeedbackBuffer(lua_State* L) {
  CheckArgs(L, "ne");
  GLenum type = ToEnum(L, 2);
  GLint size = IntArg(L, 1);
  std::vector<GLfloat> buffer(BufferSize(L, 1));
  bool fresh = Feedback().Replace(std::move(buffer), 1, GL_FEEDBACK_BUFFER_POINTER,
                                  [&](GLfloat* data) { glFeedbackBuffer(size, type, data); });
  PushRememberedTable(L, &gFeedbackTableKey, fresh);
  return 1;
}

int GlSelectBuffer(lua_State* L) {
  CheckArgs(L, "n");
  GLint size = IntArg(L, 1);
  std::vector<GLuint> buffer(BufferSize(L, 1));
  bool fresh = Selection().Replace(std::move(buffer), 1, GL_SELECTION_BUFFER_POINTER,
                                   [&](GLuint* data) { glSelectBuffer(size, data); });
  PushRememberedTable(L, &gSelectionTableKey, fresh);
  return 1;
}

// Leaving feedback or selection mode copies what OpenGL wrote into the table that
// FeedbackBuffer or SelectBuffer returned.
int GlRenderMode(lua_State* L) {
  CheckArgs(L, "e");
  GLenum mode = ToEnum(L, 1);
  GLint previous = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &previous);
  glRenderMode(mode);
  if (previous == GL_FEEDBACK) FillRememberedTable(L, &gFeedbackTableKey, Feedback());
  if (previous == GL_SELECT) FillRememberedTable(L, &gSelectionTableKey, Selection());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Reading the held arrays back

int GlGetPointer(lua_State* L) {
  CheckArgs(L, "en");
  GLenum pname = ToEnum(L, 1);
  GLint count = IntArg(L, 2);
  void* pointer = nullptr;
  glGetPointerv(pname, &pointer);
  GlHeldArray held;
  if (pointer == nullptr || !FindHeldArray(pointer, &held)) return 0;
  size_t n = std::min(held.count, count > 0 ? static_cast<size_t>(count) : 0);
  switch (held.type) {
    case GlHeldArray::kDouble: PushArray(L, static_cast<const GLdouble*>(held.data), n); break;
    case GlHeldArray::kFloat: PushArray(L, static_cast<const GLfloat*>(held.data), n); break;
    case GlHeldArray::kUint: PushArray(L, static_cast<const GLuint*>(held.data), n); break;
    case GlHeldArray::kByte: PushArray(L, static_cast<const GLboolean*>(held.data), n); break;
  }
  return 1;
}

template <typename T>
bool Matches(const void* pointer, const HeldBuffer<T>& held, GlHeldArray::Type type,
             GlHeldArray* out) {
  if (held.current.empty() || pointer != held.current.data()) return false;
  *out = GlHeldArray{held.current.data(), held.current.size(), type};
  return true;
}

}  // namespace

void MeasureArraysForBegin() {
  gBeginMeasure.inside = false;
  gBeginMeasure.capacity = ArrayCapacity();
  gBeginMeasure.inside = true;
}

void ForgetArrayMeasure() { gBeginMeasure.capacity = 0; }

void EndArrayMeasure() { gBeginMeasure.inside = false; }

bool FindHeldArray(const void* pointer, GlHeldArray* out) {
  const VertexArrays& a = Arrays();
  return Matches(pointer, a.vertex, GlHeldArray::kDouble, out) ||
         Matches(pointer, a.color, GlHeldArray::kDouble, out) ||
         Matches(pointer, a.tex_coord, GlHeldArray::kDouble, out) ||
         Matches(pointer, a.normal, GlHeldArray::kDouble, out) ||
         Matches(pointer, a.index, GlHeldArray::kDouble, out) ||
         Matches(pointer, a.edge_flag, GlHeldArray::kByte, out) ||
         Matches(pointer, Feedback(), GlHeldArray::kFloat, out) ||
         Matches(pointer, Selection(), GlHeldArray::kUint, out);
}

const GlFunction kGlArrayFunctions[] = {
    {"VertexPointer", GlVertexPointer},
    {"ColorPointer", GlColorPointer},
    {"TexCoordPointer", GlTexCoordPointer},
    {"NormalPointer", GlNormalPointer},
    {"IndexPointer", GlIndexPointer},
    {"EdgeFlagPointer", GlEdgeFlagPointer},
    {"DrawArrays", GlDrawArrays},
    {"DrawElements", GlDrawElements},
    {"ArrayElement", GlArrayElement},
    {"FeedbackBuffer", GlFeedbackBuffer},
    {"SelectBuffer", GlSelectBuffer},
    {"RenderMode", GlRenderMode},
    {"GetPointer", GlGetPointer},
    {nullptr, nullptr},
};
