// What keeps scripts from making OpenGL read or write outside our memory: tables shorter than
// what OpenGL reads, pixel-store settings, client arrays that draws would overrun, and the
// buffers OpenGL fills later (feedback, selection). The sanitizer build turns any miss here
// into a failure.
#include "vesk/gl/gl_script.h"

namespace {

using GlSafety = GlScriptTest;

TEST_F(GlSafety, ShortParameterTablesAreArgumentErrors) {
  const std::pair<const char*, const char*> cases[] = {
      {"gl.Light('LIGHT0', 'AMBIENT', {1, 2, 3})", "Light"},
      {"gl.Light('LIGHT0', 'SPOT_DIRECTION', {1, 2})", "Light"},
      {"gl.Material('FRONT', 'DIFFUSE', {})", "Material"},
      {"gl.LightModel('LIGHT_MODEL_AMBIENT', {1})", "LightModel"},
      {"gl.Fog('FOG_COLOR', {1, 1, 1})", "Fog"},
      {"gl.TexEnv('TEXTURE_ENV_COLOR', {1})", "TexEnv"},
      {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_BORDER_COLOR', {0, 0})", "TexParameter"},
      {"gl.TexGen('S', 'OBJECT_PLANE', {1, 0, 0})", "TexGen"},
      {"gl.ClipPlane('CLIP_PLANE0', {1, 0, 0})", "ClipPlane"},
      {"gl.LoadMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0})", "LoadMatrix"},
      {"gl.MultMatrix({})", "MultMatrix"},
      {"gl.Rect({0}, {1, 1})", "Rect"},
      {"gl.DrawPixels(2, 2, 'RGBA', {1, 1, 1})", "DrawPixels"},
      {"gl.PolygonStipple({1, 2, 3})", "PolygonStipple"},
      {"gl.EdgeFlag({})", "EdgeFlag"},
      {"gl.Index({})", "Index"},
  };
  for (const auto& [call, name] : cases)
    EXPECT_EQ(Run(call), std::string("incorrect argument to function 'gl.") + name + "'") << call;
  // Full tables pass; a scalar pname reads one value.
  EXPECT_EQ(
      Run("gl.Light('LIGHT0', 'AMBIENT', {1, 2, 3, 4}) gl.Light('LIGHT0', 'SPOT_EXPONENT', {2}) "
          "gl.Fog('FOG_MODE', 'LINEAR') gl.Fog('FOG_DENSITY', 0.5)"),
      "");
  EXPECT_EQ(Eval("unpack(gl.GetLight('LIGHT0', 'AMBIENT'))"), "1,2,3,4");
  EXPECT_EQ(Eval("gl.GetConst('FOG_MODE'), gl.Get('FOG_DENSITY')"), "LINEAR,0.5");
}

TEST_F(GlSafety, PixelStoreSettingsCannotStretchTransfers) {
  // Settings that would make OpenGL step far past a tightly sized array.
  ASSERT_EQ(Run("for _, p in ipairs({'PACK', 'UNPACK'}) do "
                "gl.PixelStore(p .. '_ROW_LENGTH', 4096) gl.PixelStore(p .. '_SKIP_ROWS', 4096) "
                "gl.PixelStore(p .. '_SKIP_PIXELS', 4096) gl.PixelStore(p .. '_ALIGNMENT', 8) end"),
            "");
  EXPECT_EQ(Run(R"(
    gl.RasterPos(-1, -1)
    gl.DrawPixels(3, 3, 'RGB', {1,0,0, 1,0,0, 1,0,0, 1,0,0, 1,0,0, 1,0,0, 1,0,0, 1,0,0, 1,0,0})
    pixels = {}
    gl.ReadPixels(0, 0, 3, 3, 'RGB', pixels)
    gl.Bitmap(0, 0, 0, 0, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}})
    local stipple = {} for i = 1, 128 do stipple[i] = 170 end
    gl.PolygonStipple(stipple)
    stipple_back = gl.GetPolygonStipple()
    gl.BindTexture('TEXTURE_2D', GlTexture():get())
    gl.TexImage2D('TEXTURE_2D', 0, 'RGB', 3, 3, 0, 'RGB', 'UNSIGNED_BYTE')
    image = gl.GetTexImage('TEXTURE_2D', 0, 'RGB')
  )"), "");
  EXPECT_EQ(
      Eval("#pixels, pixels[1], pixels[2], pixels[25], #stipple_back, stipple_back[128], #image"),
      "27,1,0,1,128,170,27");
  // The script's settings are back afterwards.
  EXPECT_EQ(Eval("gl.Get('PACK_ROW_LENGTH'), gl.Get('UNPACK_SKIP_ROWS'), gl.Get('PACK_ALIGNMENT')"),
            "4096,4096,8");
}

TEST_F(GlSafety, DrawsStayInsideTheArraysHandedOver) {
  ASSERT_EQ(Run("gl.EnableClientState('VERTEX_ARRAY')"), "");
  // Enabled with no array of ours: nothing may be read.
  EXPECT_EQ(Run("gl.DrawArrays('POINTS', 0, 1)"), "incorrect argument to function 'gl.DrawArrays'");
  ASSERT_EQ(Run("gl.VertexPointer({{0, 0}, {0.5, 0.5}, {-0.5, 0.5}})"), "");
  EXPECT_EQ(Run("gl.DrawArrays('TRIANGLES', 0, 3)"), "");
  EXPECT_EQ(Run("gl.DrawArrays('TRIANGLES', 1, 3)"),
            "incorrect argument to function 'gl.DrawArrays'");
  EXPECT_EQ(Run("gl.DrawElements('TRIANGLES', {0, 1, 2})"), "");
  EXPECT_EQ(Run("gl.DrawElements('TRIANGLES', {0, 1, 3})"),
            "incorrect argument to function 'gl.DrawElements'");
  EXPECT_EQ(Run("gl.ArrayElement(-1)"), "incorrect argument to function 'gl.ArrayElement'");
  // Inside Begin/End too.
  EXPECT_EQ(Run("gl.Begin('POINTS') gl.ArrayElement(2) gl.End()"), "");
  EXPECT_EQ(Run("gl.Begin('POINTS') local ok, e = pcall(gl.ArrayElement, 3) gl.End() "
                "error(e, 0)"),
            "incorrect argument to function 'gl.ArrayElement'");
  EXPECT_EQ(Eval("gl.GetError()"), "NO_ERROR");
  // A colour array shorter than the vertices limits the draw as well.
  ASSERT_EQ(Run("gl.EnableClientState('COLOR_ARRAY') gl.ColorPointer({1, 0, 0, 0, 1, 0}, 3)"), "");
  EXPECT_EQ(Run("gl.DrawArrays('POINTS', 0, 3)"), "incorrect argument to function 'gl.DrawArrays'");
  EXPECT_EQ(Run("gl.DrawArrays('POINTS', 0, 2)"), "");
  // A size OpenGL refuses leaves its old array in place (and alive).
  ASSERT_EQ(Run("gl.ColorPointer({1, 1, 1, 1, 1, 1, 1}, 7)"), "");
  EXPECT_EQ(Eval("gl.GetError()"), "INVALID_VALUE");
  EXPECT_EQ(Run("gl.DrawArrays('POINTS', 0, 2)"), "");
  EXPECT_EQ(Eval("unpack(gl.GetPointer('COLOR_ARRAY_POINTER', 100))"), "1,0,0,0,1,0");
  // Arrays the binding never hands over must stay off.
  // 0x8457, the fog-coordinate array, is not in the table but can be composed from bits.
  ASSERT_EQ(Run("gl.EnableClientState('HINT_BIT,STENCIL_BUFFER_BIT,LIGHTING_BIT,"
                "POLYGON_STIPPLE_BIT,LINE_BIT,POINT_BIT,CURRENT_BIT')"),
            "");
  EXPECT_EQ(Eval("gl.GetError()"), "NO_ERROR");
  EXPECT_EQ(Run("gl.DrawArrays('POINTS', 0, 1)"), "incorrect argument to function 'gl.DrawArrays'");
}

TEST_F(GlSafety, PointerFunctionsTakeFlatOrNestedTables) {
  EXPECT_EQ(Run("gl.VertexPointer({1, 2, 3})"),
            "incorrect argument to function 'gl.VertexPointer'");
  EXPECT_EQ(Run("gl.TexCoordPointer({{1, 2}, 3})"),
            "incorrect argument to function 'gl.TexCoordPointer'");
  ASSERT_EQ(Run("gl.NormalPointer({{0, 0, 1}, {0, 1, 0}}) gl.IndexPointer({4, 5}) "
                "gl.EdgeFlagPointer({true, false, 1})"),
            "");
  EXPECT_EQ(Eval("unpack(gl.GetPointer('NORMAL_ARRAY_POINTER', 6))"), "0,0,1,0,1,0");
  EXPECT_EQ(Eval("unpack(gl.GetPointer('EDGE_FLAG_ARRAY_POINTER', 3))"), "1,0,1");
  EXPECT_EQ(Eval("#gl.GetPointer('INDEX_ARRAY_POINTER', 0)"), "0");
  // Nothing for a pointer OpenGL does not have.
  EXPECT_EQ(Eval("select('#', gl.GetPointer('VERTEX_ARRAY_POINTER', 4))"), "0");
}

TEST_F(GlSafety, SelectionAndFeedbackFillTheirTables) {
  ASSERT_EQ(Run(R"(
    hits = gl.SelectBuffer(8)
    gl.RenderMode('SELECT')
    gl.InitNames() gl.PushName(7)
    gl.Rect(-0.5, -0.5, 0.5, 0.5)
    gl.RenderMode('RENDER')
  )"), "");
  // One hit record: name count, depth min and max, the name.
  EXPECT_EQ(Eval("#hits, hits[1], hits[4], hits[5]"), "8,1,7,0");
  // Asking for a new buffer during selection is OpenGL's error; the old one stays in use.
  ASSERT_EQ(Run(R"(
    hits = gl.SelectBuffer(4)
    gl.RenderMode('SELECT')
    local ignored = gl.SelectBuffer(1)
    gl.InitNames() gl.PushName(9)
    gl.Rect(-0.5, -0.5, 0.5, 0.5)
    gl.RenderMode('RENDER')
  )"), "");
  EXPECT_EQ(Eval("hits[4]"), "9");
  ASSERT_EQ(Run("fb = gl.FeedbackBuffer(2, '2D') gl.RenderMode('FEEDBACK') "
                "gl.Begin('POINTS') gl.Vertex(0, 0) gl.Vertex(0.5, 0.5) gl.End() "
                "gl.RenderMode('RENDER')"),
            "");
  EXPECT_EQ(Eval("#fb, fb[1], fb[2]"), "2,1793,32");  // overflowed after two values
}

}  // namespace
