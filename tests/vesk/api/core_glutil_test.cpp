// GL objects owned by scripts: names stay valid until the frame's flush, which deletes them
// kind by kind in a fixed order. Every deletion entry point is recorded here: the two OpenGL
// 1.1 ones by defining them in this program (forwarding to the driver's), the others by
// swapping GLEW's entry points.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "vesk/api/core_glutil.h"
#include "vesk/base/host_log.h"
#include "vesk/gl/gl_script.h"

namespace {

// Every recorded deletion as "kind first-name/count", in call order; each SetUp clears it.
std::vector<std::string> gDeletions;

void Record(const char* what, GLuint id, GLsizei count) {
  gDeletions.push_back(std::string(what) + " " + std::to_string(id) + "/" + std::to_string(count));
}

// RTLD_NEXT skips this program, so the lookup finds the driver's function rather than the
// definitions below.
template <typename Fn>
Fn Real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The GLEW pointers as they were before SetUp swapped them; the recorders forward to these, and
// TearDown puts them back.
PFNGLDELETESHADERPROC gRealDeleteShader;
PFNGLDELETEPROGRAMPROC gRealDeleteProgram;
PFNGLDELETEFRAMEBUFFERSPROC gRealDeleteFramebuffers;
PFNGLDELETERENDERBUFFERSPROC gRealDeleteRenderbuffers;

void GLAPIENTRY RecordDeleteShader(GLuint id) {
  Record("shader", id, 1);
  gRealDeleteShader(id);
}
void GLAPIENTRY RecordDeleteProgram(GLuint id) {
  Record("program", id, 1);
  gRealDeleteProgram(id);
}
void GLAPIENTRY RecordDeleteFramebuffers(GLsizei n, const GLuint* ids) {
  // Only the first name goes into the record, with the count beside it.
  Record("framebuffer", ids[0], n);
  gRealDeleteFramebuffers(n, ids);
}
void GLAPIENTRY RecordDeleteRenderbuffers(GLsizei n, const GLuint* ids) {
  Record("renderbuffer", ids[0], n);
  gRealDeleteRenderbuffers(n, ids);
}

}  // namespace

// Defined with C linkage in the program itself, this comes before the library's symbol when calls
// are resolved. A count of 0 records name 0 instead of reading ids.
extern "C" void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* ids) {
  Record("texture", n > 0 ? ids[0] : 0, n);
  Real<void(GLAPIENTRY*)(GLsizei, const GLuint*)>("glDeleteTextures")(n, ids);
}
extern "C" void GLAPIENTRY glDeleteLists(GLuint list, GLsizei range) {
  Record("list", list, range);
  Real<void(GLAPIENTRY*)(GLuint, GLsizei)>("glDeleteLists")(list, range);
}

namespace {

class GlObjects : public GlScriptTest {
 protected:
  void SetUp() override {
    GlScriptTest::SetUp();
    // The current pointers are saved before being swapped, so the recorders can forward to them.
    gRealDeleteShader = glDeleteShader;
    gRealDeleteProgram = glDeleteProgram;
    gRealDeleteFramebuffers = glDeleteFramebuffers;
    gRealDeleteRenderbuffers = glDeleteRenderbuffers;
    __glewDeleteShader = RecordDeleteShader;
    __glewDeleteProgram = RecordDeleteProgram;
    __glewDeleteFramebuffers = RecordDeleteFramebuffers;
    __glewDeleteRenderbuffers = RecordDeleteRenderbuffers;
    // Cleared last, so nothing deleted while setting up counts.
    gDeletions.clear();
  }
  void TearDown() override {
    // Pending deletions are carried out while recording is still in place, so no test leaves
    // queued objects for the next one.
    FlushGlDeletions();
    __glewDeleteShader = gRealDeleteShader;
    __glewDeleteProgram = gRealDeleteProgram;
    __glewDeleteFramebuffers = gRealDeleteFramebuffers;
    __glewDeleteRenderbuffers = gRealDeleteRenderbuffers;
    GlScriptTest::TearDown();
  }
};

TEST_F(GlObjects, DroppedTextureStaysUsableUntilTheFlush) {
  // Run gives an empty string on success. After the collect the name is still a texture, because
  // dropping it only queues its deletion.
  ASSERT_EQ(Run("local t = GlTexture() id = t:get() gl.BindTexture('TEXTURE_2D', id) "
                "gl.BindTexture('TEXTURE_2D', 0) t = nil collectgarbage('collect')"),
            "");
  EXPECT_EQ(Eval("gl.IsTexture(id)"), "true");
  EXPECT_TRUE(gDeletions.empty());
  FlushGlDeletions();
  EXPECT_EQ(Eval("gl.IsTexture(id)"), "false");
  EXPECT_EQ(gDeletions, std::vector<std::string>{"texture " + Eval("id") + "/1"});
}

TEST_F(GlObjects, AllSixKindsAreDeletedInTheFixedOrder) {
  ASSERT_EQ(Run(R"(
    local objects = {GlTexture(), GlRenderbuffer(), GlFramebuffer(), GlProgram(),
                     GlShader('VERTEX_SHADER'), GlListID()}
    ids = {}
    for i, o in ipairs(objects) do ids[i] = o:get() end
    objects = nil
    collectgarbage('collect')
  )"), "");
  EXPECT_TRUE(gDeletions.empty());
  FlushGlDeletions();
  // Kinds come out as list, shader, program, framebuffer, renderbuffer, texture, whatever order
  // they were created in, one object per call.
  EXPECT_EQ(gDeletions, (std::vector<std::string>{
                            "list " + Eval("ids[6]") + "/1",
                            "shader " + Eval("ids[5]") + "/1",
                            "program " + Eval("ids[4]") + "/1",
                            "framebuffer " + Eval("ids[3]") + "/1",
                            "renderbuffer " + Eval("ids[2]") + "/1",
                            "texture " + Eval("ids[1]") + "/1",
                        }));
  // The queues are empty afterwards: a second flush (and an empty one) calls nothing.
  gDeletions.clear();
  FlushGlDeletions();
  EXPECT_TRUE(gDeletions.empty());
}

TEST_F(GlObjects, EachKindKeepsTheOrderObjectsWereDestroyed) {
  auto first = std::make_unique<GlProgram>();
  auto second = std::make_unique<GlProgram>();
  auto list = std::make_unique<GlListID>();
  GLuint first_id = first->get(), second_id = second->get(), list_id = list->get();
  // The second is destroyed before the first, and the flush keeps that order within a kind. The
  // list, destroyed last, still comes first because lists are flushed before programs.
  second.reset();
  first.reset();
  list.reset();
  FlushGlDeletions();
  EXPECT_EQ(gDeletions, (std::vector<std::string>{
                            "list " + std::to_string(list_id) + "/1",
                            "program " + std::to_string(second_id) + "/1",
                            "program " + std::to_string(first_id) + "/1",
                        }));
}

TEST_F(GlObjects, ShaderKindsAndTheirNames) {
  EXPECT_EQ(Eval("gl.GetShader(GlShader('VERTEX_SHADER'):get(), 'SHADER_TYPE'), "
                 "gl.GetShader(GlShader('FRAGMENT_SHADER'):get(), 'SHADER_TYPE')"),
            "VERTEX_SHADER,FRAGMENT_SHADER");
  // Two textures made in a row get different names even though the first is dropped, since nothing
  // is deleted before a flush.
  EXPECT_NE(Eval("GlTexture():get()"), Eval("GlTexture():get()"));
  EXPECT_EQ(Eval("gl.IsList(GlListID():get())"), "true");
}

TEST_F(GlObjects, CreatingATextureLogsItsName) {
  // The library's log echoes every line to standard error until the host takes it over.
  testing::internal::CaptureStderr();
  std::string id = Eval("GlTexture():get()");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[core_glutil.cpp:"), std::string::npos) << log;
  EXPECT_NE(log.find("] vesk texid " + id + "\n"), std::string::npos) << log;
  // A second search starting just after the first hit must fail: one texture logs exactly one
  // line.
  EXPECT_EQ(log.find("vesk texid", log.find("vesk texid") + 1), std::string::npos) << log;
}

TEST_F(GlObjects, AnotherShaderKindStopsTheProgram) {
  // A fresh process: the driver runs threads, and the host's log may only be installed once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The regex expects the assertion text printed through the host's log, with any line number,
  // ending in "0.".
  EXPECT_EXIT(
      {
        InstallHostLogging();
        Run("GlShader('GEOMETRY_SHADER')");
      },
      ::testing::ExitedWithCode(1),
      "Assertion failed on line #[0-9]+ of file vesk/core_glutil.cpp:\n\n0\\.");
}

}  // namespace
