// The host's textures through the gl table: every call that can sample or read a level below a
// texture's picture finds the texture's mipmap chain there, the one built at once gives.
#include <GL/glew.h>
#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "Plon/image/Image.h"
#include "Plon/render/OpenGl.h"
#include "vesk/gl/gl_script.h"

namespace {

class GlLevels : public GlScriptTest {
 protected:
  void SetUp() override {
    GlScriptTest::SetUp();
    UploadAllTextures();  // the window of these tests is the context the registry waits for
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = uint8_t(i * 7 + i / 128);
    image_ = std::make_unique<Image>(pixels_.data(), 32, 32, 32);
    NewHostTexture();
  }
  void TearDown() override {
    texture_.reset();
    ReleaseAllGlObjects();
    GlScriptTest::TearDown();
  }
  // A host texture of a 32 x 32 picture, its GL name in the script's global `host`.
  void NewHostTexture() {
    texture_ = std::make_unique<Texture>(image_.get());
    lua_pushinteger(L, texture_->GetGlId());
    lua_setglobal(L, "host");
  }
  // Once a list or a program has looked below pictures, every texture comes with its chain for
  // the rest of the process, which an earlier test of the same process may have done (the
  // Windows build runs them all in one).
  bool EveryTextureHasItsChainAlready() const { return texture_->HasMipmaps(); }
  // How many levels below the picture the host texture has, asked of OpenGL directly.
  int LevelsBelow() const {
    glBindTexture(GL_TEXTURE_2D, texture_->GetGlId());
    int levels = 0;
    for (GLint width = 1; width != 0; ++levels)
      glGetTexLevelParameteriv(GL_TEXTURE_2D, levels + 1, GL_TEXTURE_WIDTH, &width);
    return levels - 1;
  }

  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(32 * 32 * 4);
  std::unique_ptr<Image> image_;
  std::unique_ptr<Texture> texture_;
};

TEST_F(GlLevels, ACallThatLooksBelowThePictureFindsTheWholeChain) {
  if (EveryTextureHasItsChainAlready()) GTEST_SKIP() << "an earlier test gave every texture one";
  const struct {
    const char* chunk;
    bool looks_below;
  } cases[] = {
      {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'LINEAR')", false},
      {"gl.GetTexLevelParameter('TEXTURE_2D', 0, 'TEXTURE_WIDTH')", false},
      {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'LINEAR_MIPMAP_LINEAR')", true},
      {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 9986)", true},  // NEAREST_MIPMAP_LINEAR
      {"gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', {9985})", true},
      {"gl.GetTexLevelParameter('TEXTURE_2D', 1, 'TEXTURE_WIDTH')", true},
      {"gl.GetTexImage('TEXTURE_2D', 2, 'RGBA')", true},
      {"gl.CopyTexSubImage(1, 0, 0, 0, 0, 4, 4)", true},
      // Compiled, not run: the chain comes when the list ends, for every texture.
      {"gl.NewList(1, 'COMPILE') "
       "gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'NEAREST_MIPMAP_NEAREST') "
       "gl.EndList()",
       true},
  };
  for (const auto& c : cases) {
    NewHostTexture();
    ASSERT_EQ(Run(std::string("gl.BindTexture('TEXTURE_2D', host) ") + c.chunk), "") << c.chunk;
    EXPECT_EQ(texture_->HasMipmaps(), c.looks_below) << c.chunk;
    EXPECT_EQ(LevelsBelow(), c.looks_below ? 5 : 0) << c.chunk;
  }
  NewHostTexture();
  EXPECT_TRUE(texture_->HasMipmaps()) << "made after such a list";
}

// A shader can fetch any level of any texture (texelFetch), whatever the texture's filter.
TEST_F(GlLevels, UsingAProgramGivesEveryTextureItsChain) {
  if (EveryTextureHasItsChainAlready()) GTEST_SKIP() << "an earlier test gave every texture one";
  ASSERT_EQ(Run("gl.UseProgram(0)"), "");
  EXPECT_FALSE(texture_->HasMipmaps());
  ASSERT_EQ(Run("program = GlProgram() gl.UseProgram(program:get()) gl.UseProgram(0)"), "");
  EXPECT_TRUE(texture_->HasMipmaps());
  EXPECT_EQ(LevelsBelow(), 5);
  NewHostTexture();
  EXPECT_TRUE(texture_->HasMipmaps()) << "made afterwards";
}

TEST_F(GlLevels, AMipmappedFilterShowsWhatTheChainBuiltAtOnceShows) {
  GLuint at_once = 0;
  glGenTextures(1, &at_once);
  glBindTexture(GL_TEXTURE_2D, at_once);
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  lua_pushinteger(L, at_once);
  lua_setglobal(L, "at_once");
  ASSERT_EQ(Run("function drawn(texture) "
                "  gl.Clear('COLOR_BUFFER_BIT') gl.Enable('TEXTURE_2D') "
                "  gl.BindTexture('TEXTURE_2D', texture) "
                "  gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'LINEAR_MIPMAP_LINEAR') "
                "  gl.Begin('QUADS') "
                "  gl.TexCoord(0, 0) gl.Vertex(-1, -1) gl.TexCoord(1, 0) gl.Vertex(-0.75, -1) "
                "  gl.TexCoord(1, 1) gl.Vertex(-0.75, -0.75) gl.TexCoord(0, 1) gl.Vertex(-1, -0.75) "
                "  gl.End() gl.Disable('TEXTURE_2D') "
                "  local p = {} gl.ReadPixels(0, 0, 8, 8, 'RGBA', p) return table.concat(p, ' ') "
                "end"),
            "");
  const std::string expected = Eval("drawn(at_once)");
  EXPECT_EQ(Eval("drawn(host)"), expected);
  EXPECT_NE(expected, Eval("(function() gl.Clear('COLOR_BUFFER_BIT') "
                           "local p = {} gl.ReadPixels(0, 0, 8, 8, 'RGBA', p) "
                           "return table.concat(p, ' ') end)()"))
      << "the picture drawn small is not the cleared window";
  glDeleteTextures(1, &at_once);
}

}  // namespace
