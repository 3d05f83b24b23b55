/*
 * Scales a picture by nearest pixel to a square icon of alpha, red, green, blue words; an empty or
 * missing picture stays all transparent.
 */
#include "Plon/platform/OsIcon.h"

std::vector<uint32_t> MakeIconPixels(const OsIconImage& image, int size) {
  std::vector<uint32_t> pixels(size * size, 0);
  if (image.width <= 0 || image.height <= 0 || !image.rgba) return pixels;
  for (int y = 0; y < size; ++y) {
    // A 64-row picture at size 32 reads row 2y.
    int source_y = y * image.height / size;
    for (int x = 0; x < size; ++x) {
      int source_x = x * image.width / size;
      const uint8_t* p = image.rgba + 4 * (source_y * image.width + source_x);
      if (p[3] == 0) continue;  // icons know only opaque and transparent
      pixels[y * size + x] = 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return pixels;
}
