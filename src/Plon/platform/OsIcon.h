// Plon/platform/OsIcon: the pixels of a window icon made from a picture, the same for every back
// end.
#pragma once

#include <cstdint>
#include <vector>

#include "Plon/platform/Os.h"

// The size the window icon of Os::SetIcon is made at.
constexpr int kOsIconSize = 32;

// The picture scaled (nearest pixel) to size × size, as 32-bit words with alpha in the top byte
// and then red, green and blue, top row first. A pixel is transparent black exactly where the
// picture's alpha is 0 and fully opaque everywhere else, whatever its alpha.
std::vector<uint32_t> MakeIconPixels(const OsIconImage& image, int size);
