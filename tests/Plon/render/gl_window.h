// Test support for GL tests: a real window with its GL context on the virtual display, set up
// as the GUI window sets up its frame (y down in window pixels, blending on), with the texture
// registry told that the context exists. Pixels are read back from the back buffer.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Plon/platform/Os.h"
#include "Plon/render/OpenGl.h"

class GlWindow {
 public:
  explicit GlWindow(int width = 64, int height = 64) : width_(width), height_(height) {
    data_ = Os::CreateWindow("render test", -1, -1, width, height, false, 0, nullptr, false);
    if (!data_) return;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(-1, 1, -1);
    glScalef(2.0f / width, -2.0f / height, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Clear();
    UploadAllTextures();
  }
  ~GlWindow() {
    if (!data_) return;
    ReleaseAllGlObjects();
    Os::DestroyWindow(data_);
  }
  bool ok() const { return data_ != nullptr; }

  void Clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
  }

  // The back buffer as RGBA bytes, top row first.
  std::vector<uint8_t> Read() const {
    glFinish();
    std::vector<uint8_t> bottom_up(size_t(width_) * height_ * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<uint8_t> top_down(bottom_up.size());
    for (int y = 0; y < height_; ++y)
      std::copy_n(&bottom_up[size_t(height_ - 1 - y) * width_ * 4], width_ * 4,
                  &top_down[size_t(y) * width_ * 4]);
    return top_down;
  }

  // Which pixels have a red channel above `threshold`, as rows of '#' and '.'.
  std::vector<std::string> Lit(int threshold = 127) const {
    const std::vector<uint8_t> pixels = Read();
    std::vector<std::string> rows(height_, std::string(width_, '.'));
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (pixels[(size_t(y) * width_ + x) * 4] > threshold) rows[y][x] = '#';
    return rows;
  }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  OsWindowData* data_ = nullptr;
};

// What a script may leave in OpenGL's pixel state with gl.PixelStore and gl.PixelTransfer, in
// both directions; OpenGL's defaults come back when the object goes.
class ScriptPixelState {
 public:
  ScriptPixelState() {
    for (const Setting& s : kStore) glPixelStorei(s.name, GLint(s.value));
    for (const Setting& s : kTransfer) glPixelTransferf(s.name, s.value);
  }
  ~ScriptPixelState() {
    for (const Setting& s : kStore)
      glPixelStorei(s.name, s.name == GL_PACK_ALIGNMENT || s.name == GL_UNPACK_ALIGNMENT ? 4 : 0);
    for (const Setting& s : kTransfer) glPixelTransferf(s.name, s.name == GL_RED_SCALE ? 1 : 0);
  }
  // Whether every value is as the script set it.
  bool StillSet() const {
    for (const Setting& s : kStore)
      if (Get(s.name) != s.value) return false;
    for (const Setting& s : kTransfer)
      if (Get(s.name) != s.value) return false;
    return true;
  }

 private:
  struct Setting {
    GLenum name;
    float value;
  };
  static float Get(GLenum name) {
    GLfloat value = -1;
    glGetFloatv(name, &value);
    return value;
  }
  static constexpr Setting kStore[] = {
      {GL_UNPACK_ROW_LENGTH, 3000}, {GL_UNPACK_SKIP_ROWS, 5},  {GL_UNPACK_SKIP_PIXELS, 3},
      {GL_UNPACK_ALIGNMENT, 8},     {GL_UNPACK_SWAP_BYTES, 1}, {GL_UNPACK_LSB_FIRST, 1},
      {GL_PACK_ROW_LENGTH, 5000},   {GL_PACK_SKIP_ROWS, 7},    {GL_PACK_SKIP_PIXELS, 2},
      {GL_PACK_ALIGNMENT, 2},       {GL_PACK_SWAP_BYTES, 1}};
  static constexpr Setting kTransfer[] = {
      {GL_RED_SCALE, 0.5f}, {GL_GREEN_BIAS, 0.25f}, {GL_MAP_COLOR, 1}};
};
