// vesk/api/core_glutil: GL objects owned by scripts. Each class creates one GL object and hands
// its name out through get(); destroying the instance (the script's collector finalising it)
// only queues the name, and FlushGlDeletions deletes every queued name once a frame, at a
// known point with the context current, so calls already issued this frame stay valid.
#pragma once

#include <GL/glew.h>

#include <string>

class GlTexture {
 public:
  GlTexture();  // logs "vesk texid %d"
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

class GlFramebuffer {
 public:
  GlFramebuffer();
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

class GlRenderbuffer {
 public:
  GlRenderbuffer();
  ~GlRenderbuffer();
  GlRenderbuffer(const GlRenderbuffer&) = delete;
  GlRenderbuffer& operator=(const GlRenderbuffer&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

class GlShader {
 public:
  // kind is "VERTEX_SHADER" or "FRAGMENT_SHADER"; anything else is a fatal assertion.
  explicit GlShader(const std::string& kind);
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

class GlProgram {
 public:
  GlProgram();
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

class GlListID {
 public:
  GlListID();
  ~GlListID();
  GlListID(const GlListID&) = delete;
  GlListID& operator=(const GlListID&) = delete;
  GLuint get() const { return gl_id_; }

 private:
  GLuint gl_id_;
};

// Deletes every queued name: display lists, shaders, programs, framebuffers, renderbuffers,
// then textures, each kind in the order queued; then empties the queues. Once a frame.
void FlushGlDeletions();
