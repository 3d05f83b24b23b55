// vesk/api/screenshot: reading the shown frame back and writing it with libpng.
#include "vesk/api/screenshot.h"

#include <GL/glew.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/render/PixelState.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

GLenum shown_frame_buffer = GL_FRONT;
bool scripts_rendering = false;


// libpng's errors end the encoding: back to the setjmp in WritePng.
[[noreturn]] void OnPngError(png_structp png_ptr, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png_ptr));
  failure->message = message;
  failure->write_errno = errno;
  png_longjmp(png_ptr, 1);
}

void OnPngWarning(png_structp, png_const_charp message) { LOG("libpng warning: %s\n", message); }


void ReadPixel(GLenum buffer, unsigned char rgba[4]) {
  glReadBuffer(buffer);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, rgba);
}

}  // namespace

std::string PngFailure::Reason() const {
  if (write_errno == 0) return message;
  const std::string error = std::strerror(write_errno);
  return message.empty() ? error : message + " (" + error + ")";
}

bool WritePng(FILE* file, unsigned char* pixels, int width, int height, PngFailure* failure) {
  std::vector<png_bytep> rows(height);
  for (int i = 0; i < height; ++i) rows[i] = pixels + size_t(height - 1 - i) * width * 4;

  errno = 0;  // so that only a failed write of this encoding is reported as one
  png_structp png_ptr =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnPngError, OnPngWarning);
  CHECK(png_ptr);
  png_infop info_ptr = png_create_info_struct(png_ptr);
  CHECK(info_ptr);
  if (setjmp(png_jmpbuf(png_ptr))) {
    png_destroy_write_struct(&png_ptr, &info_ptr);
    return false;
  }
  png_init_io(png_ptr, file);
  png_set_IHDR(png_ptr, info_ptr, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_ptr, info_ptr);
  png_write_image(png_ptr, rows.data());
  png_write_end(png_ptr, nullptr);
  png_destroy_write_struct(&png_ptr, &info_ptr);
  return true;
}

void DetectShownFrameBuffer(PlonWindow* window) {
  // A colour no frame is likely to hold, dark enough not to be seen.
  const unsigned char probe[3] = {3, 5, 7};
  float clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  glClearColor(probe[0] / 255.0f, probe[1] / 255.0f, probe[2] / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Os::SwapBuffers(window->GetOsData());
  auto holds_probe = [&](GLenum buffer) {
    unsigned char rgba[4];
    ReadPixel(buffer, rgba);
    return rgba[0] == probe[0] && rgba[1] == probe[1] && rgba[2] == probe[2];
  };
  shown_frame_buffer = !holds_probe(GL_FRONT) && holds_probe(GL_BACK) ? GL_BACK : GL_FRONT;
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glReadBuffer(GL_BACK);
}

void SetScriptsRendering(bool rendering) { scripts_rendering = rendering; }

ShownFrame ReadShownFrame() {
  const PlonWindow* window = System::GetInstance()->window();
  ShownFrame frame;
  frame.width = window->GetWidth();
  frame.height = window->GetHeight();
  frame.rgba.resize(size_t(frame.width) * frame.height * 4);
  // The window's own framebuffer, with the host's pixel state; the script's read framebuffer,
  // read buffer and pixel state come back afterwards.
  GLint script_framebuffer = 0, script_read_buffer = GL_BACK;
  if (glBindFramebuffer) {
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &script_framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  }
  glGetIntegerv(GL_READ_BUFFER, &script_read_buffer);
  glReadBuffer(scripts_rendering ? GL_FRONT : shown_frame_buffer);
  {
    ScopedPixelState tight(PixelDirection::kPack, PixelNeutral::kAll);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 frame.rgba.data());
  }
  glReadBuffer(script_read_buffer);
  if (glBindFramebuffer) glBindFramebuffer(GL_READ_FRAMEBUFFER, script_framebuffer);
  return frame;
}

bool ScreenshotTo(const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  // Only a regular file is removed when writing fails: never a device such as /dev/full.
  const bool is_regular_file = IsRegularFile(file);
  ShownFrame frame = ReadShownFrame();
  LOG("screeny %dx%d\n", frame.width, frame.height);

  PngFailure failure;
  bool written = WritePng(file, frame.rgba.data(), frame.width, frame.height, &failure);
  // The last buffered bytes go out only now, and their write can fail as well.
  if (std::fflush(file) != 0 && written) failure = {"", errno}, written = false;
  if (std::fclose(file) != 0 && written) failure = {"", errno}, written = false;
  if (written) return true;
  LOG("Screenshot not saved to \"%s\": %s\n", path, failure.Reason().c_str());
  if (is_regular_file) std::remove(path);
  return false;
}
