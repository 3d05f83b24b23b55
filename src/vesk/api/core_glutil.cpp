#include "vesk/api/core_glutil.h"

#include <vector>

#include "Plon/foundation/Base.h"
#include "vesk/base/util.h"

namespace {

// Names of destroyed objects, waiting for the end of the frame. The vectors keep their
// capacity, so a steady frame loop queues without allocating.
struct DeletionQueues {
  std::vector<GLuint> lists, shaders, programs, framebuffers, renderbuffers, textures;
};
DeletionQueues& Queues() {
  static DeletionQueues queues;
  return queues;
}

}  // namespace

GlTexture::GlTexture() : gl_id_(0) {
  glGenTextures(1, &gl_id_);
  LOG("vesk texid %d\n", gl_id_);
}
GlTexture::~GlTexture() { Queues().textures.push_back(gl_id_); }

// The shader and framebuffer entry points come through GLEW; without them (no context, or an
// OpenGL too old) creating these objects is a failed check rather than a call through null.
GlFramebuffer::GlFramebuffer() : gl_id_(0) {
  CHECK(glGenFramebuffers);
  glGenFramebuffers(1, &gl_id_);
}
GlFramebuffer::~GlFramebuffer() { Queues().framebuffers.push_back(gl_id_); }

GlRenderbuffer::GlRenderbuffer() : gl_id_(0) {
  CHECK(glGenRenderbuffers);
  glGenRenderbuffers(1, &gl_id_);
}
GlRenderbuffer::~GlRenderbuffer() { Queues().renderbuffers.push_back(gl_id_); }

static GLenum ShaderKind(const std::string& kind) {
  if (kind == "VERTEX_SHADER") return GL_VERTEX_SHADER;
  if (kind == "FRAGMENT_SHADER") return GL_FRAGMENT_SHADER;
  ASSERT(0);
  return 0;
}

static GLuint CreateShader(GLenum kind) {
  CHECK(glCreateShader);
  return glCreateShader(kind);
}

static GLuint CreateProgram() {
  CHECK(glCreateProgram);
  return glCreateProgram();
}

GlShader::GlShader(const std::string& kind) : gl_id_(CreateShader(ShaderKind(kind))) {}
GlShader::~GlShader() { Queues().shaders.push_back(gl_id_); }

GlProgram::GlProgram() : gl_id_(CreateProgram()) {}
GlProgram::~GlProgram() { Queues().programs.push_back(gl_id_); }

GlListID::GlListID() : gl_id_(glGenLists(1)) {}
GlListID::~GlListID() { Queues().lists.push_back(gl_id_); }

void FlushGlDeletions() {
  DeletionQueues& q = Queues();
  for (GLuint id : q.lists) glDeleteLists(id, 1);
  for (GLuint id : q.shaders) glDeleteShader(id);
  for (GLuint id : q.programs) glDeleteProgram(id);
  for (GLuint id : q.framebuffers) glDeleteFramebuffers(1, &id);
  for (GLuint id : q.renderbuffers) glDeleteRenderbuffers(1, &id);
  for (GLuint id : q.textures) glDeleteTextures(1, &id);
  q.lists.clear();
  q.shaders.clear();
  q.programs.clear();
  q.framebuffers.clear();
  q.renderbuffers.clear();
  q.textures.clear();
}
