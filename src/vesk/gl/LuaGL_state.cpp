// vesk/gl/LuaGL_state: gl.* functions that set state: switches, the functions that take only
// numbers or only enums, the parameter setters (Fog, Light, TexParameter, ...), masks and
// matrices.
#include <GL/glew.h>

#include "vesk/gl/LuaGL_args.h"
#include "vesk/gl/LuaGL_arrays.h"
#include "vesk/gl/LuaGL_functions.h"
#include "vesk/gl/LuaGL_levels.h"

using namespace luagl;

namespace {

// ---------------------------------------------------------------------------------------------
// No arguments

template <void (*kFunction)()>
int NoArguments(lua_State*) {
  // Wraps an OpenGL entry point that takes no arguments. Any Lua arguments are ignored, and
  // nothing is returned to Lua.
  kFunction();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Enums only

#define GL_ENUM_FUNCTION_1(Name, call) \
  int Gl##Name(lua_State* L) {         \
    CheckArgs(L, "e");                 \
    call(ToEnum(L, 1));                \
    return 0;                          \
  }
// Storing the first enum in a local makes it convert before the second, since C++ leaves the order
// in which call arguments are evaluated unspecified.
#define GL_ENUM_FUNCTION_2(Name, call) \
  int Gl##Name(lua_State* L) {         \
    CheckArgs(L, "ee");                \
    GLenum a = ToEnum(L, 1);           \
    call(a, ToEnum(L, 2));             \
    return 0;                          \
  }

// Each line below defines GlName for the matching gl call. Clear and PushAttrib take their bit
// argument through ToEnum like the rest.
GL_ENUM_FUNCTION_1(Clear, glClear)
GL_ENUM_FUNCTION_1(CullFace, glCullFace)
GL_ENUM_FUNCTION_1(DepthFunc, glDepthFunc)
GL_ENUM_FUNCTION_1(Disable, glDisable)
GL_ENUM_FUNCTION_1(Enable, glEnable)
GL_ENUM_FUNCTION_1(DrawBuffer, glDrawBuffer)
GL_ENUM_FUNCTION_1(ReadBuffer, glReadBuffer)
GL_ENUM_FUNCTION_1(FrontFace, glFrontFace)
GL_ENUM_FUNCTION_1(LogicOp, glLogicOp)
GL_ENUM_FUNCTION_1(MatrixMode, glMatrixMode)
GL_ENUM_FUNCTION_1(ShadeModel, glShadeModel)
GL_ENUM_FUNCTION_1(PushAttrib, glPushAttrib)
GL_ENUM_FUNCTION_1(PushClientAttrib, glPushClientAttrib)
GL_ENUM_FUNCTION_2(BlendFunc, glBlendFunc)
GL_ENUM_FUNCTION_2(ColorMaterial, glColorMaterial)
GL_ENUM_FUNCTION_2(Hint, glHint)
GL_ENUM_FUNCTION_2(PolygonMode, glPolygonMode)

int GlBegin(lua_State* L) {
  CheckArgs(L, "e");
  GLenum mode = ToEnum(L, 1);
  // MeasureArraysForBegin runs before glBegin, and GlEnd calls EndArrayMeasure after glEnd, so the
  // two bracket every Begin/End pair.
  MeasureArraysForBegin();
  glBegin(mode);
  return 0;
}

int GlEnd(lua_State*) {
  glEnd();
  EndArrayMeasure();
  return 0;
}

// The client-array switches change what ArrayElement may read.
int GlEnableClientState(lua_State* L) {
  CheckArgs(L, "e");
  // The measure is dropped before the change, here and in GlDisableClientState and
  // GlPopClientAttrib, because each of these can change which client arrays are enabled.
  ForgetArrayMeasure();
  glEnableClientState(ToEnum(L, 1));
  return 0;
}

int GlDisableClientState(lua_State* L) {
  CheckArgs(L, "e");
  ForgetArrayMeasure();
  glDisableClientState(ToEnum(L, 1));
  return 0;
}

int GlPopClientAttrib(lua_State*) {
  ForgetArrayMeasure();
  glPopClientAttrib();
  return 0;
}

int GlStencilOp(lua_State* L) {
  CheckArgs(L, "eee");
  // fail and zfail are held in locals so the three enums convert in argument order 1, 2, 3.
  GLenum fail = ToEnum(L, 1);
  GLenum zfail = ToEnum(L, 2);
  glStencilOp(fail, zfail, ToEnum(L, 3));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Numbers only

// A few functions report wrong numbers with the enum message; scripts may match on it.
void CheckNumbersEnumMessage(lua_State* L, int count) {
  // Only positions 1 to count are tested. lua_isnumber also accepts numeric strings such as "2",
  // and the true flag selects ArgTypeError's enum-style message.
  for (int i = 1; i <= count; ++i)
    if (!lua_isnumber(L, i)) ArgTypeError(L, i, 'n', true);
}

int GlClearColor(lua_State* L) {
  CheckArgs(L, "nnnn");
  glClearColor(FloatArg(L, 1), FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4));
  return 0;
}
int GlClearDepth(lua_State* L) {
  CheckArgs(L, "n");
  glClearDepth(FloatArg(L, 1));
  return 0;
}
int GlClearStencil(lua_State* L) {
  CheckArgs(L, "n");
  // The stencil clear value is an integer, so IntArg is used where the color and depth clears use
  // FloatArg.
  glClearStencil(IntArg(L, 1));
  return 0;
}
int GlDepthRange(lua_State* L) {
  CheckArgs(L, "nn");
  glDepthRange(FloatArg(L, 1), FloatArg(L, 2));
  return 0;
}
int GlFrustum(lua_State* L) {
  CheckArgs(L, "nnnnnn");
  glFrustum(NumArg(L, 1), NumArg(L, 2), NumArg(L, 3), NumArg(L, 4), NumArg(L, 5), NumArg(L, 6));
  return 0;
}
int GlOrtho(lua_State* L) {
  // Ortho, PointSize, PolygonOffset, PassThrough and PixelZoom check their arguments with
  // CheckNumbersEnumMessage instead of CheckArgs, so a wrong type there raises the enum-style
  // message.
  CheckNumbersEnumMessage(L, 6);
  glOrtho(NumArg(L, 1), NumArg(L, 2), NumArg(L, 3), NumArg(L, 4), NumArg(L, 5), NumArg(L, 6));
  return 0;
}
int GlLineWidth(lua_State* L) {
  CheckArgs(L, "n");
  glLineWidth(FloatArg(L, 1));
  return 0;
}
int GlPointSize(lua_State* L) {
  CheckNumbersEnumMessage(L, 1);
  glPointSize(FloatArg(L, 1));
  return 0;
}
int GlPolygonOffset(lua_State* L) {
  CheckNumbersEnumMessage(L, 2);
  glPolygonOffset(FloatArg(L, 1), FloatArg(L, 2));
  return 0;
}
int GlRotate(lua_State* L) {
  CheckArgs(L, "nnnn");
  // The angle comes first, then the axis x, y and z, and all four are passed to glRotated as
  // doubles.
  glRotated(NumArg(L, 1), NumArg(L, 2), NumArg(L, 3), NumArg(L, 4));
  return 0;
}
int GlScale(lua_State* L) {
  CheckArgs(L, "nnn");
  glScaled(NumArg(L, 1), NumArg(L, 2), NumArg(L, 3));
  return 0;
}
int GlTranslate(lua_State* L) {
  CheckArgs(L, "nnn");
  glTranslated(NumArg(L, 1), NumArg(L, 2), NumArg(L, 3));
  return 0;
}
int GlScissor(lua_State* L) {
  CheckArgs(L, "nnnn");
  glScissor(IntArg(L, 1), IntArg(L, 2), IntArg(L, 3), IntArg(L, 4));
  return 0;
}
int GlViewport(lua_State* L) {
  CheckArgs(L, "nnnn");
  glViewport(IntArg(L, 1), IntArg(L, 2), IntArg(L, 3), IntArg(L, 4));
  return 0;
}
int GlClearAccum(lua_State* L) {
  CheckArgs(L, "nnnn");
  glClearAccum(FloatArg(L, 1), FloatArg(L, 2), FloatArg(L, 3), FloatArg(L, 4));
  return 0;
}
int GlClearIndex(lua_State* L) {
  CheckArgs(L, "n");
  glClearIndex(FloatArg(L, 1));
  return 0;
}
int GlLoadName(lua_State* L) {
  CheckArgs(L, "n");
  // Names are unsigned, so UintArg is used here and in GlPushName.
  glLoadName(UintArg(L, 1));
  return 0;
}
int GlPushName(lua_State* L) {
  CheckArgs(L, "n");
  glPushName(UintArg(L, 1));
  return 0;
}
int GlPassThrough(lua_State* L) {
  CheckNumbersEnumMessage(L, 1);
  glPassThrough(FloatArg(L, 1));
  return 0;
}
int GlPixelZoom(lua_State* L) {
  CheckNumbersEnumMessage(L, 2);
  glPixelZoom(FloatArg(L, 1), FloatArg(L, 2));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Enum and number

int GlAccum(lua_State* L) {
  CheckArgs(L, "en");
  glAccum(ToEnum(L, 1), FloatArg(L, 2));
  return 0;
}
int GlAlphaFunc(lua_State* L) {
  CheckArgs(L, "en");
  glAlphaFunc(ToEnum(L, 1), FloatArg(L, 2));
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Masks and write switches

int GlStencilFunc(lua_State* L) {
  // The reference value is an integer, and the mask comes from the string form that ToMask reads.
  CheckArgs(L, "ens");
  glStencilFunc(ToEnum(L, 1), IntArg(L, 2), ToMask(L, 3));
  return 0;
}
int GlStencilMask(lua_State* L) {
  CheckArgs(L, "s");
  glStencilMask(ToMask(L, 1));
  return 0;
}
int GlIndexMask(lua_State* L) {
  CheckArgs(L, "s");
  glIndexMask(ToMask(L, 1));
  return 0;
}
int GlLineStipple(lua_State* L) {
  CheckArgs(L, "ns");
  // The cast keeps only the low 16 bits, so if ToMask gives 0x1FFFF, glLineStipple receives
  // 0xFFFF.
  glLineStipple(IntArg(L, 1), static_cast<GLushort>(ToMask(L, 2)));
  return 0;
}
int GlDepthMask(lua_State* L) {
  CheckArgs(L, "b");
  // lua_toboolean turns nil and false into GL_FALSE and every other value, including 0, into
  // GL_TRUE.
  glDepthMask(lua_toboolean(L, 1) ? GL_TRUE : GL_FALSE);
  return 0;
}
int GlColorMask(lua_State* L) {
  CheckArgs(L, "bbbb");
  glColorMask(lua_toboolean(L, 1) ? GL_TRUE : GL_FALSE, lua_toboolean(L, 2) ? GL_TRUE : GL_FALSE,
              lua_toboolean(L, 3) ? GL_TRUE : GL_FALSE, lua_toboolean(L, 4) ? GL_TRUE : GL_FALSE);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Parameter setters

// How many values OpenGL reads from a parameter vector.
int FogValues(GLenum pname) { return pname == GL_FOG_COLOR ? 4 : 1; }
int TexEnvValues(GLenum pname) { return pname == GL_TEXTURE_ENV_COLOR ? 4 : 1; }
// Border color and RGBA swizzle take four values; every other texture parameter takes one.
int TexParameterValues(GLenum pname) {
  return pname == GL_TEXTURE_BORDER_COLOR || pname == GL_TEXTURE_SWIZZLE_RGBA ? 4 : 1;
}
// The object and eye planes take four coefficients; the mode takes one.
int TexGenValues(GLenum pname) {
  return pname == GL_OBJECT_PLANE || pname == GL_EYE_PLANE ? 4 : 1;
}
int LightModelValues(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1; }
int LightValues(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_POSITION: return 4;
    case GL_SPOT_DIRECTION: return 3;
    default: return 1;
  }
}
// Unlike MaterialValueCount in the query file, this list includes GL_AMBIENT_AND_DIFFUSE as a
// four-value pname.
int MaterialValues(GLenum pname) {
  switch (pname) {
    case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE: return 4;
    case GL_COLOR_INDEXES: return 3;
    default: return 1;
  }
}

// A parameter vector from a table: shorter than what OpenGL reads is an argument error; the
// array is padded with zeros so an unusual pname cannot read past it either.
template <typename T>
std::vector<T> ParameterVector(lua_State* L, int index, int needed) {
  // For example, Light with GL_POSITION needs 4, so the table {1, 2, 3} is rejected while {1, 2,
  // 3, 1, 9} passes.
  if (TableLength(L, index) < static_cast<size_t>(needed)) ArgError(L);
  return FlatArray<T>(L, index, 16);
}

// The last argument of Fog, TexEnv and TexParameter: a table, a number or an enum name.
enum class ValueKind { kTable, kNumber, kEnum };
// Number is tested before string because lua_isstring is also true for numbers. A numeric string
// such as "0.5" therefore counts as a number, and only a non-numeric string is treated as an enum
// name.
ValueKind SetterValueKind(lua_State* L, int index) {
  if (lua_istable(L, index)) return ValueKind::kTable;
  if (lua_isnumber(L, index)) return ValueKind::kNumber;
  if (lua_isstring(L, index)) return ValueKind::kEnum;
  // Anything else, such as nil or a boolean, raises the argument error.
  ArgError(L);
}

int GlFog(lua_State* L) {
  CheckArgs(L, "e");
  // The kind of argument 2 is decided before argument 1 is converted to the pname.
  ValueKind kind = SetterValueKind(L, 2);
  GLenum pname = ToEnum(L, 1);
  switch (kind) {
    case ValueKind::kTable:
      // The vector is a temporary that lasts until the end of the full expression, so data() stays
      // valid through the glFogfv call.
      glFogfv(pname, ParameterVector<GLfloat>(L, 2, FogValues(pname)).data());
      break;
    case ValueKind::kNumber: glFogf(pname, FloatArg(L, 2)); break;
    // An enum name given as the value is passed as its integer through glFogi.
    case ValueKind::kEnum: glFogi(pname, static_cast<GLint>(ToEnum(L, 2))); break;
  }
  return 0;
}

int GlTexEnv(lua_State* L) {
  CheckArgs(L, "e");
  ValueKind kind = SetterValueKind(L, 2);
  GLenum pname = ToEnum(L, 1);
  switch (kind) {
    case ValueKind::kTable:
      // GL_TEXTURE_ENV is the only target used, and the pname comes from argument 1.
      glTexEnvfv(GL_TEXTURE_ENV, pname, ParameterVector<GLfloat>(L, 2, TexEnvValues(pname)).data());
      break;
    case ValueKind::kNumber: glTexEnvf(GL_TEXTURE_ENV, pname, FloatArg(L, 2)); break;
    case ValueKind::kEnum:
      glTexEnvi(GL_TEXTURE_ENV, pname, static_cast<GLint>(ToEnum(L, 2)));
      break;
  }
  return 0;
}

int GlTexParameter(lua_State* L) {
  CheckArgs(L, "ee");
  // The value is argument 3 here because the target and pname come first.
  ValueKind kind = SetterValueKind(L, 3);
  GLenum target = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  switch (kind) {
    case ValueKind::kTable: {
      // The vector is kept in a named local, so values[0] and data() refer to the same storage.
      const std::vector<GLfloat> values = ParameterVector<GLfloat>(L, 3, TexParameterValues(pname));
      // BeforeTexParameter receives the target, pname and first value before OpenGL does, in every
      // branch; an enum value is handed to it converted to a float.
      BeforeTexParameter(target, pname, values[0]);
      glTexParameterfv(target, pname, values.data());
      break;
    }
    case ValueKind::kNumber:
      BeforeTexParameter(target, pname, FloatArg(L, 3));
      glTexParameterf(target, pname, FloatArg(L, 3));
      break;
    case ValueKind::kEnum: {
      const GLenum value = ToEnum(L, 3);
      BeforeTexParameter(target, pname, GLfloat(value));
      glTexParameteri(target, pname, static_cast<GLint>(value));
      break;
    }
  }
  return 0;
}

int GlEndList(lua_State*) {
  glEndList();
  // AfterEndList runs only after glEndList has returned.
  AfterEndList();
  return 0;
}

int GlTexGen(lua_State* L) {
  CheckArgs(L, "ee");
  // A table gives the coefficients as doubles; otherwise the value goes through ToEnum and
  // glTexGeni. A number also passes lua_isstring and so reaches ToEnum.
  bool table = lua_istable(L, 3);
  if (!table && !lua_isstring(L, 3)) ArgError(L);
  GLenum coord = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  if (table)
    glTexGendv(coord, pname, ParameterVector<GLdouble>(L, 3, TexGenValues(pname)).data());
  else
    glTexGeni(coord, pname, static_cast<GLint>(ToEnum(L, 3)));
  return 0;
}

// Light, LightModel and Material: a table (the vector form) or a number.
bool TableOrNumber(lua_State* L, int index) {
  // Returns true for the vector form; a value that is neither a table nor a number raises a type
  // error for that index.
  if (lua_istable(L, index)) return true;
  if (!lua_isnumber(L, index)) ArgTypeError(L, index, 'n');
  return false;
}

int GlLight(lua_State* L) {
  CheckArgs(L, "ee");
  bool table = TableOrNumber(L, 3);
  GLenum light = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  if (table)
    glLightfv(light, pname, ParameterVector<GLfloat>(L, 3, LightValues(pname)).data());
  else
    glLightf(light, pname, FloatArg(L, 3));
  return 0;
}

int GlLightModel(lua_State* L) {
  CheckArgs(L, "e");
  // The value is argument 2 because LightModel has no light or face argument.
  bool table = TableOrNumber(L, 2);
  GLenum pname = ToEnum(L, 1);
  if (table)
    glLightModelfv(pname, ParameterVector<GLfloat>(L, 2, LightModelValues(pname)).data());
  else
    glLightModelf(pname, FloatArg(L, 2));
  return 0;
}

int GlMaterial(lua_State* L) {
  CheckArgs(L, "ee");
  bool table = TableOrNumber(L, 3);
  GLenum face = ToEnum(L, 1);
  GLenum pname = ToEnum(L, 2);
  // For example, GL_AMBIENT_AND_DIFFUSE needs a table of at least four numbers.
  if (table)
    glMaterialfv(face, pname, ParameterVector<GLfloat>(L, 3, MaterialValues(pname)).data());
  else
    glMaterialf(face, pname, FloatArg(L, 3));
  return 0;
}

// PixelStore and PixelTransfer: a number, or a boolean as 1 or 0.
float NumberOrBoolean(lua_State* L, int index) {
  // Booleans become 1.0f or 0.0f, so PixelStore(GL_UNPACK_SWAP_BYTES, true) sends 1.0f; any other
  // non-number raises the argument error.
  if (lua_isboolean(L, index)) return lua_toboolean(L, index) ? 1.0f : 0.0f;
  if (!lua_isnumber(L, index)) ArgError(L);
  return FloatArg(L, index);
}

int GlPixelStore(lua_State* L) {
  CheckArgs(L, "e");
  float value = NumberOrBoolean(L, 2);
  // Both PixelStore and PixelTransfer use the float form of the call, so integer parameters arrive
  // as floats.
  glPixelStoref(ToEnum(L, 1), value);
  return 0;
}

int GlPixelTransfer(lua_State* L) {
  CheckArgs(L, "e");
  float value = NumberOrBoolean(L, 2);
  glPixelTransferf(ToEnum(L, 1), value);
  return 0;
}

int GlClipPlane(lua_State* L) {
  CheckArgs(L, "et");
  GLenum plane = ToEnum(L, 1);
  // The plane needs a table of at least four numbers, which are read as doubles.
  glClipPlane(plane, ParameterVector<GLdouble>(L, 2, 4).data());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Matrices

int GlLoadMatrix(lua_State* L) {
  CheckArgs(L, "t");
  // A table of at least 16 numbers is required, so a 12-entry table is rejected by ParameterVector
  // before OpenGL sees it.
  glLoadMatrixd(ParameterVector<GLdouble>(L, 1, 16).data());
  return 0;
}
int GlMultMatrix(lua_State* L) {
  CheckArgs(L, "t");
  glMultMatrixd(ParameterVector<GLdouble>(L, 1, 16).data());
  return 0;
}

}  // namespace

// This table maps Lua names to handlers, with NoArguments wrapping the calls that take no
// arguments, and the all-null entry marks its end.
const GlFunction kGlStateFunctions[] = {
    {"Finish", NoArguments<glFinish>},
    {"Flush", NoArguments<glFlush>},
    {"LoadIdentity", NoArguments<glLoadIdentity>},
    {"PushMatrix", NoArguments<glPushMatrix>},
    {"PopMatrix", NoArguments<glPopMatrix>},
    {"End", GlEnd},
    {"EndList", GlEndList},
    {"InitNames", NoArguments<glInitNames>},
    {"PopAttrib", NoArguments<glPopAttrib>},
    {"PopClientAttrib", GlPopClientAttrib},
    {"PopName", NoArguments<glPopName>},
    {"Begin", GlBegin},
    {"Clear", GlClear},
    {"CullFace", GlCullFace},
    {"DepthFunc", GlDepthFunc},
    {"Disable", GlDisable},
    {"Enable", GlEnable},
    {"DisableClientState", GlDisableClientState},
    {"EnableClientState", GlEnableClientState},
    {"DrawBuffer", GlDrawBuffer},
    {"ReadBuffer", GlReadBuffer},
    {"FrontFace", GlFrontFace},
    {"LogicOp", GlLogicOp},
    {"MatrixMode", GlMatrixMode},
    {"ShadeModel", GlShadeModel},
    {"PushAttrib", GlPushAttrib},
    {"PushClientAttrib", GlPushClientAttrib},
    {"BlendFunc", GlBlendFunc},
    {"ColorMaterial", GlColorMaterial},
    {"Hint", GlHint},
    {"PolygonMode", GlPolygonMode},
    {"StencilOp", GlStencilOp},
    {"ClearColor", GlClearColor},
    {"ClearDepth", GlClearDepth},
    {"ClearStencil", GlClearStencil},
    {"DepthRange", GlDepthRange},
    {"Frustum", GlFrustum},
    {"Ortho", GlOrtho},
    {"LineWidth", GlLineWidth},
    {"PointSize", GlPointSize},
    {"PolygonOffset", GlPolygonOffset},
    {"Rotate", GlRotate},
    {"Scale", GlScale},
    {"Translate", GlTranslate},
    {"Scissor", GlScissor},
    {"Viewport", GlViewport},
    {"ClearAccum", GlClearAccum},
    {"ClearIndex", GlClearIndex},
    {"LoadName", GlLoadName},
    {"PushName", GlPushName},
    {"PassThrough", GlPassThrough},
    {"PixelZoom", GlPixelZoom},
    {"Accum", GlAccum},
    {"AlphaFunc", GlAlphaFunc},
    {"StencilFunc", GlStencilFunc},
    {"StencilMask", GlStencilMask},
    {"IndexMask", GlIndexMask},
    {"LineStipple", GlLineStipple},
    {"DepthMask", GlDepthMask},
    {"ColorMask", GlColorMask},
    {"Fog", GlFog},
    {"TexEnv", GlTexEnv},
    {"TexParameter", GlTexParameter},
    {"TexGen", GlTexGen},
    {"Light", GlLight},
    {"LightModel", GlLightModel},
    {"Material", GlMaterial},
    {"PixelStore", GlPixelStore},
    {"PixelTransfer", GlPixelTransfer},
    {"ClipPlane", GlClipPlane},
    {"LoadMatrix", GlLoadMatrix},
    {"MultMatrix", GlMultMatrix},
    {nullptr, nullptr},
};
