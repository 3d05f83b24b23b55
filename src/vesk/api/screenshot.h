// vesk/api/screenshot: `ScreenshotTo`, the last frame shown saved as an RGBA PNG of the window's
// client size, rows from the top of the screen down.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class PlonWindow;

// What went wrong while encoding a PNG: libpng's message and the error of the file write it was
// doing, if any.
struct PngFailure {
  std::string message;
  int write_errno = 0;

  std::string Reason() const;
};
// Encodes bottom-up RGBA rows as a top-down PNG into `file`; false with the reason in `failure`.
bool WritePng(FILE* file, unsigned char* pixels, int width, int height, PngFailure* failure);

// Writes the PNG; false when the file cannot be created (nothing is logged), or when it cannot be
// written (a full disk, an encoder error): then one log line says why and a partial regular file
// is removed.
bool ScreenshotTo(const char* path);

// The last frame shown, the window's client size in RGBA bytes, rows from the bottom up, read
// whatever pixel state or read buffer a script left, which it finds unchanged afterwards.
struct ShownFrame {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};
ShownFrame ReadShownFrame();

// Finds out, once after the window is created, which buffer holds the frame last shown: the
// front buffer where the driver lets it be read, else the back buffer where a swap leaves it
// in place (copying drivers, among them Mesa's software rasteriser, whose front reads black).
void DetectShownFrameBuffer(PlonWindow* window);

// Set while the scripts render: the back buffer then holds the frame being drawn.
void SetScriptsRendering(bool rendering);
