// Plon/image/Image: the padded pixel block, its border, resampling, smoothing under transparent
// pixels, and the format detection and colour key of loading.
#include "Plon/image/Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Stream.h"
#include "Plon/image/ImageDecoders.h"

namespace {

#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Offsets into a padded image stay within a signed int, as every consumer's indexing assumes.
constexpr int64_t kMaxImageBytes = int64_t(1) << 31;
// What the part of a picture its data do not fill may cost (see IsFilledEnough): fresh pages cost
// about 10 us each here, so 64 MB take about a sixth of a second before any decoding.
constexpr uint64_t kMaxUnfilledBytes = uint64_t(64) << 20;
#else
// Fuzzed pictures decode within the fuzzer's time and memory limits under its instrumentation
// (a valid 2 GB picture would be a finding every time); the ceilings keep their proportion.
constexpr int64_t kMaxImageBytes = int64_t(16) << 20;
constexpr uint64_t kMaxUnfilledBytes = uint64_t(512) << 10;
#endif
constexpr int kMaxDimension = 65536;

}  // namespace

int Image::InternalSize(int size) {
  int internal = 4;
  while (internal < size) internal *= 2;
  return internal;
}

bool Image::IsAllocatable(int width, int height, int bpp) {
  if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension) return false;
  return int64_t(InternalSize(width)) * InternalSize(height) * (bpp / 8) < kMaxImageBytes;
}

Image::Image(int width, int height, int bpp)
    : width_(width), height_(height), internal_width_(InternalSize(width)),
      internal_height_(InternalSize(height)), bpp_(bpp) {
  ASSERT(bpp_ > 0 && bpp_ <= 32 && bpp%8 == 0);
  ASSERT(IsAllocatable(width, height, bpp));
  // calloc hands out fresh zero pages without touching them; decoders then write each once.
  pixels_.reset(static_cast<uint8_t*>(std::calloc(GetStride() * internal_height_, 1)));
  if (!pixels_) throw std::bad_alloc();
}

Image::Image(const uint8_t* data, int width, int height, int bpp) : Image(width, height, bpp) {
  const size_t row_bytes = size_t(width) * (bpp / 8);
  for (int y = 0; y < height; ++y) std::memcpy(GetRow(y), data + y * row_bytes, row_bytes);
  FillBorder();
}

void Image::FillBorder() {
  if (width_ == 0 || height_ == 0) return;
  const int pixel_bytes = GetBytesPerPixel();
  if (width_ < internal_width_) {
    for (int y = 0; y < height_; ++y) {
      uint8_t* last = GetRow(y) + (width_ - 1) * pixel_bytes;
      std::memcpy(last + pixel_bytes, last, pixel_bytes);
    }
  }
  if (height_ < internal_height_) std::memcpy(GetRow(height_), GetRow(height_ - 1), GetStride());
}

void Image::SmoothTransparentColors() {
  ASSERT(bpp_ == 16 || bpp_ == 32);
  const int pixel_bytes = GetBytesPerPixel();
  const int colors = pixel_bytes - 1;
  const int w = internal_width_, h = internal_height_;
  for (int y = 0; y < h; ++y) {
    const uint8_t* rows[3] = {GetRow((y + h - 1) % h), GetRow(y), GetRow((y + 1) % h)};
    // One column's colour sums over the three rows, as the pixels are now.
    auto column_sums = [&](int x, int* sums) {
      const int at = (x < 0 ? x + w : x >= w ? x - w : x) * pixel_bytes;
      for (int c = 0; c < colors; ++c)
        sums[c] = rows[0][at + c] + rows[1][at + c] + rows[2][at + c];
    };
    // Along a stretch of transparent pixels the 3 x 3 block moves one column at a time: the sums
    // of columns x - 1, x and x + 1 carry over, the pixel just smoothed counted as smoothed.
    int window[3][3];
    bool window_valid = false;
    uint8_t* pixel = GetRow(y);
    for (int x = 0; x < w; ++x, pixel += pixel_bytes) {
      if (pixel[colors] != 0) {
        window_valid = false;
        continue;
      }
      if (!window_valid) {
        column_sums(x - 1, window[0]);
        column_sums(x, window[1]);
        column_sums(x + 1, window[2]);
      }
      for (int c = 0; c < colors; ++c) {
        const int smoothed = (window[0][c] + window[1][c] + window[2][c]) / 9;
        window[1][c] += smoothed - pixel[c];
        pixel[c] = uint8_t(smoothed);
      }
      std::memcpy(window[0], window[1], sizeof(window[0]));
      std::memcpy(window[1], window[2], sizeof(window[1]));
      column_sums(x + 2, window[2]);
      window_valid = true;
    }
  }
}

std::unique_ptr<Image> Resample(const Image& image, int new_width, int new_height, int new_bpp) {
  const int source_bytes = image.GetBytesPerPixel();
  const int target_bytes = new_bpp / 8;
  auto result = std::make_unique<Image>(new_width, new_height, new_bpp);
  for (int y = 0; y < new_height; ++y) {
    const uint8_t* row = image.GetRow(int(int64_t(y) * image.GetHeight() / new_height));
    uint8_t* out = result->GetRow(y);
    for (int x = 0; x < new_width; ++x) {
      const uint8_t* p = row + int64_t(x) * image.GetWidth() / new_width * source_bytes;
      uint8_t r, g, b, a;
      switch (source_bytes) {
        case 1: r = g = b = 255, a = p[0]; break;
        case 2: r = g = b = p[0], a = p[1]; break;
        case 3: r = p[0], g = p[1], b = p[2], a = 255; break;
        default: r = p[0], g = p[1], b = p[2], a = p[3]; break;
      }
      switch (target_bytes) {
        case 1: *out++ = a; break;
        case 2: *out++ = uint8_t((r + g + b) / 3), *out++ = a; break;
        case 3: *out++ = r, *out++ = g, *out++ = b; break;
        default: *out++ = r, *out++ = g, *out++ = b, *out++ = a; break;
      }
    }
  }
  result->FillBorder();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Loading

std::unique_ptr<Image> Image::Load(const InputStream& stream) {
  using namespace image_decoders;
  if (!stream->IsValid()) return nullptr;
  uint8_t head[kSignatureBytes] = {};
  const size_t head_size = stream->ReadAt(0, 1, sizeof(head), head);
  // PNG streams through libpng's read callback; the other formats decode from one bulk read.
  decltype(&DecodeBmp) decode = nullptr;
  if (IsBmp(head, head_size)) decode = DecodeBmp;
  else if (IsGif(head, head_size)) decode = DecodeGif;
  else if (IsJpeg(head, head_size)) decode = DecodeJpeg;
  else if (IsTga(head, head_size)) decode = DecodeTga;
  else if (IsPng(head, head_size)) return DecodePng(stream);
  else return nullptr;

  // ReadAll reports a known length whole, but fills the buffer from the position on.
  const int start = stream->GetLength() >= 0 ? stream->GetPosition() : 0;
  char* buffer = nullptr;
  const int length = ReadAll(stream, &buffer) - start;
  std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (!buffer || length <= 0) return nullptr;
  return decode(reinterpret_cast<const uint8_t*>(buffer), size_t(length));
}

std::unique_ptr<Image> Image::Load(const InputStream& stream, const Color& bg_color,
                                   int bg_tolerance) {
  std::unique_ptr<Image> result = Load(stream);
  if (!result) return nullptr;
  ASSERT(result->GetBpp() == 24);
  // A picture that fits at 24 bits a pixel may not at 32.
  if (!IsAllocatable(result->GetWidth(), result->GetHeight(), 32)) return nullptr;
  std::unique_ptr<Image> keyed = Resample(*result, result->GetWidth(), result->GetHeight(), 32);
  result.reset();
  const int key[3] = {int(bg_color.red * 255), int(bg_color.green * 255), int(bg_color.blue * 255)};
  for (int y = 0; y < keyed->GetHeight(); ++y) {
    uint8_t* p = keyed->GetRow(y);
    for (int x = 0; x < keyed->GetWidth(); ++x, p += 4) {
      const int distance =
          std::abs(p[0] - key[0]) + std::abs(p[1] - key[1]) + std::abs(p[2] - key[2]);
      p[3] = distance > bg_tolerance ? 255 : 0;
    }
  }
  keyed->FillBorder();  // the border repeats the keyed alpha too
  keyed->SmoothTransparentColors();
  return keyed;
}

// ---------------------------------------------------------------------------------------------
// Shared decoder helpers

namespace image_decoders {

uint64_t PaddedBytes(int width, int height, int bpp) {
  return uint64_t(Image::InternalSize(width)) * uint64_t(Image::InternalSize(height)) * (bpp / 8);
}

bool IsFilledEnough(int width, int height, int bpp, uint64_t filled_pixels) {
  if (!Image::IsAllocatable(width, height, bpp)) return false;
  if (filled_pixels >= uint64_t(width) * uint64_t(height)) return true;
  return PaddedBytes(width, height, bpp) - filled_pixels * (bpp / 8) <= kMaxUnfilledBytes;
}

bool IsPlausibleSize(int width, int height, int bpp, uint64_t data_size,
                     uint64_t max_pixels_per_byte) {
  return Image::IsAllocatable(width, height, bpp) &&
         uint64_t(width) * uint64_t(height) <= data_size * max_pixels_per_byte;
}

}  // namespace image_decoders
