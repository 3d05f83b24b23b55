// The gl table as scripts see it, on a real context: the documented edge cases, read back from
// OpenGL (pixels, feedback, queries).
#include "vesk/gl/gl_script.h"

namespace {

using GlBinding = GlScriptTest;

// Counts the entries of the gl table and requires each to be a function; 159 is also the per-round
// call count the fuzz test multiplies by its 200 rounds.
TEST_F(GlBinding, RegistersAllFunctions) {
  EXPECT_EQ(Eval("(function() local n = 0 for k, v in pairs(gl) do "
                 "assert(type(v) == 'function') n = n + 1 end return n end)()"),
            "159");
}

TEST_F(GlBinding, ClearWithJoinedAndUnknownNames) {
  // Reads the colour and the depth of one pixel at (8, 8) in the 64 x 64 window, and formats them
  // to two or three decimals so float noise cannot fail the string comparison.
  const char* read_back =
      "local p, d = {}, {} gl.ReadPixels(8, 8, 1, 1, 'RGBA', p) "
      "gl.ReadPixels(8, 8, 1, 1, 'DEPTH_COMPONENT', d) "
      "return string.format('%.2f %.2f %.2f %.3f', p[1], p[2], p[3], d[1])";
  // Joined names are OR-ed, so one call with the comma string clears both the colour and the depth
  // buffer.
  ASSERT_EQ(Run("gl.ClearColor(1, 0, 0, 1) gl.ClearDepth(0.25) "
                "gl.Clear('COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT')"), "");
  // Red together with depth 0.250 shows that both bits of the joined string took effect.
  EXPECT_EQ(Eval(std::string("(function() ") + read_back + " end)()"), "1.00 0.00 0.00 0.250");
  // A name that is not in the table after a known one: only the colour buffer is cleared.
  ASSERT_EQ(Run("gl.ClearColor(0, 1, 0, 1) gl.ClearDepth(0.75) "
                "gl.Clear('COLOR_BUFFER_BIT,NO_SUCH_BIT')"), "");
  EXPECT_EQ(Eval(std::string("(function() ") + read_back + " end)()"), "0.00 1.00 0.00 0.250");
  // An unknown name on its own parses to the error value and raises, unlike the joined case above,
  // which kept the known bit.
  EXPECT_EQ(Run("gl.Clear('NO_SUCH_BIT')"), "incorrect string argument to function 'gl.Clear'");
  // A plain number gets the same message as an unknown name, so Clear takes its bits only as
  // names.
  EXPECT_EQ(Run("gl.Clear(16384)"), "incorrect string argument to function 'gl.Clear'");
  // A table is not a string at all, which gives the plain argument message instead of the string
  // one.
  EXPECT_EQ(Run("gl.Clear({})"), "incorrect argument to function 'gl.Clear'");
}

TEST_F(GlBinding, GetErrorNamesTheError) {
  // GetError returns the error's name from the enum table rather than its number.
  EXPECT_EQ(Eval("gl.GetError()"), "NO_ERROR");
  ASSERT_EQ(Run("gl.Enable('LINE_LOOP')"), "");  // a known name that Enable does not take
  EXPECT_EQ(Eval("gl.GetError()"), "INVALID_ENUM");
  // Reading the error resets it, so the second call is back to NO_ERROR.
  EXPECT_EQ(Eval("gl.GetError()"), "NO_ERROR");
}

TEST_F(GlBinding, GetFamily) {
  // Get returns one result per value, which Eval joins with commas; GetArray returns the same
  // values as a table, whose length and contents give 4,0,0,64,64.
  EXPECT_EQ(Eval("gl.Get('VIEWPORT')"), "0,0,64,64");
  EXPECT_EQ(Eval("#gl.GetArray('VIEWPORT'), unpack(gl.GetArray('VIEWPORT'))"), "4,0,0,64,64");
  // Mesa keeps the write mask to the 8 stencil bits.
  EXPECT_EQ(Eval("gl.Get('STENCIL_WRITEMASK')"), "0000000011111111");
  // MODELVIEW_MATRIX yields 16 separate results, and the three of CURRENT_NORMAL are the default
  // (0, 0, 1).
  EXPECT_EQ(Eval("select('#', gl.Get('MODELVIEW_MATRIX')), gl.Get('CURRENT_NORMAL')"),
            "16,0,0,1");
  ASSERT_EQ(Run("gl.MatrixMode('PROJECTION')"), "");
  // GetConst maps the returned value back to its enum name.
  EXPECT_EQ(Eval("gl.GetConst('MATRIX_MODE')"), "PROJECTION");
  ASSERT_EQ(Run("gl.MatrixMode('MODELVIEW')"), "");
  EXPECT_EQ(Eval("gl.GetConst('MATRIX_MODE')"), "MODELVIEW");
  // State with two values gives one name per value.
  EXPECT_EQ(Eval("gl.GetConst('POLYGON_MODE')"), "FILL,FILL");
  // A pname that OpenGL rejects leaves the first value at 1234.
  EXPECT_EQ(Eval("gl.Get('LINE_LOOP'), gl.GetError()"), "1234,INVALID_ENUM");
  // A name missing from the table fails before OpenGL is called, unlike LINE_LOOP above, which is
  // passed on and rejected by OpenGL.
  EXPECT_EQ(Run("gl.Get('NOPE')"), "incorrect string argument to function 'gl.Get'");
}

TEST_F(GlBinding, StencilMaskFromStringOrNumber) {
  // The binary string '11110000' parses to 240.
  ASSERT_EQ(Run("gl.StencilMask('11110000')"), "");
  // 240 has no entry in the enum table, so GetConst gives ENUM_ERROR where Get gives the mask
  // string.
  EXPECT_EQ(Eval("gl.Get('STENCIL_WRITEMASK'), gl.GetConst('STENCIL_WRITEMASK')"),
            "0000000011110000,ENUM_ERROR");
  // Clearing with 0 and then passing 240 as a number gives the same mask as the string form.
  ASSERT_EQ(Run("gl.StencilMask(0) gl.StencilMask(240)"), "");
  EXPECT_EQ(Eval("gl.Get('STENCIL_WRITEMASK')"), "0000000011110000");
  // The pattern goes in as a mask string and comes back from Get as 16 binary digits.
  ASSERT_EQ(Run("gl.LineStipple(2, '1010101010101010')"), "");
  EXPECT_EQ(Eval("gl.Get('LINE_STIPPLE_PATTERN'), gl.Get('LINE_STIPPLE_REPEAT')"),
            "1010101010101010,2");
}

// Feedback mode records the vertices that reach OpenGL: with identity matrices on the 64 x 64
// viewport, (x, y, z, w) lands at window ((x/w + 1) * 32, (y/w + 1) * 32, (z/w + 1) / 2).
TEST_F(GlBinding, VertexFormsByCount) {
  // A 64-float buffer in 3D mode; each recorded point takes four floats: a token followed by
  // window x, y and z.
  ASSERT_EQ(Run("feedback = gl.FeedbackBuffer(64, '3D') gl.RenderMode('FEEDBACK') "
                "gl.Begin('POINTS') "
                "gl.Vertex(0.5, -0.5) "          // 2-D
                "gl.Vertex({0.25})  "            // one element: nothing
                "gl.Vertex(1, 2, 3, 4, 5) "      // five numbers: (1, 2, 3, 4)
                "gl.Vertex({0, 0, 1}) "          // 3-D
                "gl.End() gl.RenderMode('RENDER')"),
            "");
  // Tracing the formula: (0.5, -0.5, 0, 1) gives (48, 16, 0.5); (1, 2, 3, 4) gives x/w 0.25 to 40,
  // y/w 0.5 to 48, z/w 0.75 to 0.875; (0, 0, 1) gives (32, 32, 1).
  EXPECT_EQ(Eval("unpack(feedback, 1, 12)"),
            "1793,48,16,0.5,1793,40,48,0.875,1793,32,32,1");
  // Slot 13 is still 0, so only three points arrived and the one-element table recorded nothing.
  EXPECT_EQ(Eval("feedback[13]"), "0");
  // A single number, no arguments at all, or a non-numeric string all raise, while the table forms
  // of wrong length above stay silent.
  EXPECT_EQ(Run("gl.Vertex(1)"), "incorrect argument to function 'gl.Vertex'");
  EXPECT_EQ(Run("gl.Vertex()"), "incorrect argument to function 'gl.Vertex'");
  EXPECT_EQ(Run("gl.Vertex(1, 2, 'x')"), "incorrect argument to function 'gl.Vertex'");
  EXPECT_EQ(Run("gl.Begin('POINTS') gl.Vertex('1', '2') gl.End()"), "");  // numeric strings
}

TEST_F(GlBinding, ColorAndTexCoordForms) {
  // With three values the alpha stays at 1, as the read-back shows.
  EXPECT_EQ(Run("gl.Color(0.5, 0.25, 1)"), "");
  EXPECT_EQ(Eval("gl.Get('CURRENT_COLOR')"), "0.5,0.25,1,1");
  // The two-value call does nothing, so the colour read back is the table's.
  EXPECT_EQ(Run("gl.Color({1, 0, 0, 0.5}) gl.Color(0, 1)"), "");  // two values: nothing
  EXPECT_EQ(Eval("gl.Get('CURRENT_COLOR')"), "1,0,0,0.5");
  // One value sets s and leaves t and r at 0 and q at 1; the five-element table changes nothing.
  EXPECT_EQ(Run("gl.TexCoord(0.5) gl.TexCoord({1, 2, 3, 4, 5})"), "");  // five: nothing
  EXPECT_EQ(Eval("gl.Get('CURRENT_TEXTURE_COORDS')"), "0.5,0,0,1");
  EXPECT_EQ(Run("gl.TexCoord()"), "incorrect argument to function 'gl.TexCoord'");
  // Normal raises on a two-element table instead of ignoring it the way Color and TexCoord do.
  EXPECT_EQ(Run("gl.Normal({1, 2})"), "incorrect argument to function 'gl.Normal'");
  EXPECT_EQ(Run("gl.Normal(0, 1, 0)"), "");
  EXPECT_EQ(Eval("gl.Get('CURRENT_NORMAL')"), "0,1,0");
}

TEST_F(GlBinding, NumberErrorsOfTheEnumKind) {
  // Each of these reports a bad or missing number with the string-argument message that enum
  // errors use.
  for (const char* call : {"Ortho(0, 1, 0, 1, 0)", "PointSize('x')", "PolygonOffset(1)",
                           "PixelZoom(1, {})", "PassThrough()"}) {
    // The function name is cut from the call text, e.g. "PointSize('x')" gives "PointSize".
    std::string name = std::string(call).substr(0, std::string(call).find('('));
    EXPECT_EQ(Run(std::string("gl.") + call),
              "incorrect string argument to function 'gl." + name + "'");
  }
  // Frustum, given the same five numbers that Ortho rejected above, reports the plain message
  // instead.
  EXPECT_EQ(Run("gl.Frustum(0, 1, 0, 1, 0)"), "incorrect argument to function 'gl.Frustum'");
  // The type test comes first: a bad enum with a missing number is the argument error.
  EXPECT_EQ(Run("gl.Accum('NOPE')"), "incorrect argument to function 'gl.Accum'");
  // With the number present, the type test passes and the unknown name gives the string message.
  EXPECT_EQ(Run("gl.Accum('NOPE', 1)"), "incorrect string argument to function 'gl.Accum'");
}

// Links a pass-through vertex shader with a fragment shader that outputs the uniform u; the
// objects are kept as globals so later chunks in the same state can reach them through :get().
constexpr const char* kShaders = R"(
  vertex = GlShader('VERTEX_SHADER')
  gl.ShaderSource(vertex:get(), 'void main() { gl_Position = gl_Vertex; }')
  gl.CompileShader(vertex:get())
  fragment = GlShader('FRAGMENT_SHADER')
  gl.ShaderSource(fragment:get(), 'uniform vec4 u; void main() { gl_FragColor = u; }')
  gl.CompileShader(fragment:get())
  program = GlProgram()
  gl.AttachShader(program:get(), vertex:get())
  gl.AttachShader(program:get(), fragment:get())
  gl.LinkProgram(program:get())
)";

TEST_F(GlBinding, ShaderProgramDrawsWithAUniform) {
  // Both extensions must be present before the shader and framebuffer calls below can be used.
  ASSERT_EQ(Eval("gl.ARB_fragment_shader(), gl.ARB_framebuffer_object()"), "true,true");
  ASSERT_EQ(Run(kShaders), "");
  // Statuses and types come back as enum names: TRUE or FALSE, and the shader's kind.
  EXPECT_EQ(Eval("gl.GetShader(vertex:get(), 'COMPILE_STATUS'), "
                 "gl.GetShader(fragment:get(), 'SHADER_TYPE'), "
                 "gl.GetProgram(program:get(), 'LINK_STATUS')"),
            "TRUE,FRAGMENT_SHADER,TRUE");
  // Five values: the first four set the vec4.
  ASSERT_EQ(Run("gl.UseProgram(program:get()) "
                "gl.UniformF(gl.GetUniformLocation(program:get(), 'u'), 0.2, 0.4, 0.6, 0.8, 0.9) "
                "gl.Rect(-1, -1, 1, 1) gl.UseProgram(0)"),
            "");
  // Pixel (20, 20) lies inside the full-viewport Rect, so it reads u back; the fifth value, 0.9,
  // is not in it.
  EXPECT_EQ(Eval("(function() local p = {} gl.ReadPixels(20, 20, 1, 1, 'RGBA', p) "
                 "return string.format('%.2f %.2f %.2f %.2f', p[1], p[2], p[3], p[4]) end)()"),
            "0.20 0.40 0.60 0.80");
}

TEST_F(GlBinding, ShaderErrorsAndLogs) {
  ASSERT_EQ(Run("bad = GlShader('FRAGMENT_SHADER') gl.ShaderSource(bad:get(), 'not glsl') "
                "gl.CompileShader(bad:get()) empty = GlProgram()"),
            "");
  // A failed compile gives status FALSE and a non-empty info log.
  EXPECT_EQ(Eval("gl.GetShader(bad:get(), 'COMPILE_STATUS'), #gl.GetShaderInfoLog(bad:get()) > 0"),
            "FALSE,true");
  // A program that was never linked has an empty info log.
  EXPECT_EQ(Eval("gl.GetProgramInfoLog(empty:get())"), "");
  // UniformI says which check failed: too few arguments, the location, or the numbered value.
  EXPECT_EQ(Run("gl.UniformI(0)"), "incorrect argument to function 'gl.UniformI', not enough args");
  EXPECT_EQ(Run("gl.UniformI('x', 1)"),
            "incorrect argument to function 'gl.UniformI', first isn't number");
  EXPECT_EQ(Run("gl.UniformI(0, 1, {})"),
            "incorrect argument to function 'gl.UniformI', 3 isn't number");
  // UniformF and VertexAttribF give the plain message without any detail.
  EXPECT_EQ(Run("gl.UniformF(0)"), "incorrect argument to function 'gl.UniformF'");
  EXPECT_EQ(Run("gl.VertexAttribF(0, 'x')"), "incorrect argument to function 'gl.VertexAttribF'");
}

TEST_F(GlBinding, FramebufferObjectRendersIntoATexture) {
  // The viewport is set to 8 x 8 to match the attached texture; the status is read once before and
  // once after the attachment.
  ASSERT_EQ(Run(R"(
    texture = GlTexture()
    gl.BindTexture('TEXTURE_2D', texture:get())
    gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'NEAREST')
    gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 8, 8, 0, 'RGBA', 'UNSIGNED_BYTE')
    fbo = GlFramebuffer()
    gl.BindFramebuffer('FRAMEBUFFER', fbo:get())
    status = gl.CheckFramebufferStatus('FRAMEBUFFER')
    gl.FramebufferTexture2D('FRAMEBUFFER', 'COLOR_ATTACHMENT0', 'TEXTURE_2D', texture:get(), 0)
    complete = gl.CheckFramebufferStatus('FRAMEBUFFER')
    gl.Viewport(0, 0, 8, 8)
    gl.ClearColor(0, 0, 1, 1) gl.Clear('COLOR_BUFFER_BIT')
    gl.Color(1, 1, 0) gl.Rect(-1, -1, 0, 0)  -- the lower left quarter
    gl.BindFramebuffer('FRAMEBUFFER', 0)
  )"), "");
  // No attachment yet: a status without a name in the table.
  EXPECT_EQ(Eval("status, complete"), "ENUM_ERROR,FRAMEBUFFER_COMPLETE");
  // 8 x 8 texels times 3 channels gives 192 values; texel 0, at the bottom left, is yellow from
  // the Rect, while texel 63, at the top right, keeps the blue clear colour.
  EXPECT_EQ(Eval("(function() local t = gl.GetTexImage('TEXTURE_2D', 0, 'RGB') "
                 "return #t, t[1], t[2], t[3], t[3 * 63 + 1], t[3 * 63 + 3] end)()"),
            "192,1,1,0,0,1");
}

TEST_F(GlBinding, TexImage2DFillsPatternsFiftyApart) {
  // Neither call passes pixel data, and the second uses the number 6408 and a junk type string,
  // yet both succeed and fill the texture.
  ASSERT_EQ(Run(R"(
    gl.BindTexture('TEXTURE_2D', GlTexture():get())
    gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 2, 1, 0, 'RGBA', 'UNSIGNED_BYTE')
    first = gl.GetTexImage('TEXTURE_2D', 0, 'RGBA')
    gl.TexImage2D('TEXTURE_2D', 0, 6408, 2, 1, 0, 'RGBA', 'anything')
    second = gl.GetTexImage('TEXTURE_2D', 0, 'RGBA')
  )"), "");
  // Word i is 2^31 + 128 + counter + 256 i: bytes (128 + counter, i, 0, 128) when small.
  ASSERT_EQ(Run("function byte(t, i) return math.floor(t[i] * 255 + 0.5) end"), "");
  // Two RGBA texels give 8 floats. The two uploads differ by 50 in byte 1, the alpha byte is 128,
  // and the green bytes of texels 0 and 1 differ by 1 as i steps from 0 to 1.
  EXPECT_EQ(Eval("#first, (byte(second, 1) - byte(first, 1)) % 256, byte(first, 4), "
                 "byte(first, 6) - byte(first, 2)"),
            "8,50,128,1");
  // An unknown internal format raises, and the message names gl.TexImage rather than
  // gl.TexImage2D.
  EXPECT_EQ(Run("gl.TexImage2D('TEXTURE_2D', 0, 'NOPE', 2, 1, 0, 'RGBA', 'x')"),
            "incorrect string argument to function 'gl.TexImage'");
  // Leaving out the type argument gives the plain argument message.
  EXPECT_EQ(Run("gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 2, 1, 0, 'RGBA')"),
            "incorrect argument to function 'gl.TexImage'");
}

}  // namespace
