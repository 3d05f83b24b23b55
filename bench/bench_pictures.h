// Pictures for the benchmarks: a photograph-like one (smooth gradients with a little noise), which
// compresses the way real pictures do, unlike flat test patterns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../tests/Plon/image/image_files.h"

namespace bench_pictures {

inline image_files::Picture Photo(int width, int height) {
  image_files::Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      state = state * 1664525 + 1013904223;
      const int noise = int(state >> 28) - 8;
      uint8_t* q = p.At(x, y);
      q[0] = uint8_t(std::clamp(x / 8 + noise, 0, 255));
      q[1] = uint8_t(std::clamp(y / 8 + noise, 0, 255));
      q[2] = uint8_t(std::clamp((x + y) / 16 + noise, 0, 255));
      q[3] = 255;
    }
  return p;
}

}  // namespace bench_pictures
