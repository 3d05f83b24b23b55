// Plon/image/Image: the in-memory picture. Rows and row length are padded to powers of two so that
// a texture can upload the pixel block as it is; a one-pixel border repeats the last column and row
// so that bilinear filtering at the right and bottom edges does not blend with black. Loads BMP,
// GIF, JPEG, TGA and PNG from an input stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Plon/foundation/Color.h"

class InputStream;

class Image {
 public:
  // All pixel bytes 0.
  Image(int width, int height, int bpp);
  // Copies `height` tightly packed rows of width * bpp / 8 bytes into the padded layout.
  Image(const uint8_t* data, int width, int height, int bpp);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetInternalWidth() const { return internal_width_; }
  int GetInternalHeight() const { return internal_height_; }
  int GetBpp() const { return bpp_; }
  int GetBytesPerPixel() const { return bpp_ / 8; }
  // Bytes from one padded row to the next.
  size_t GetStride() const { return size_t(internal_width_) * (bpp_ / 8); }
  uint8_t* GetData() { return pixels_.get(); }
  const uint8_t* GetData() const { return pixels_.get(); }
  uint8_t* GetRow(int y) { return pixels_.get() + y * GetStride(); }
  const uint8_t* GetRow(int y) const { return pixels_.get() + y * GetStride(); }

  // Repeats the last picture column and row into the padding; call after writing the picture.
  void FillBorder();

  // Colours under fully transparent pixels become the 3 x 3 average of their neighbours (in
  // place, wrapping at the padded edges) so that filtering pulls no dark fringe into the
  // visible edge. 16 and 32 bpp only.
  void SmoothTransparentColors();

  // Decodes the stream's picture, detecting the format from its first bytes; null when the
  // stream is unusable, the format unknown or the data malformed.
  static std::unique_ptr<Image> Load(const InputStream& stream);
  // Loads a 24-bit picture and makes the colours within `bg_tolerance` (summed channel
  // difference) of `bg_color` transparent; returns a 32-bit image or null.
  static std::unique_ptr<Image> Load(const InputStream& stream, const Color& bg_color,
                                     int bg_tolerance);

  // The smallest power of two that is at least 4 and at least `size`.
  static int InternalSize(int size);
  // Whether an image of this size and depth can be allocated without overflowing the byte
  // offsets used to address it.
  static bool IsAllocatable(int width, int height, int bpp);

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  std::unique_ptr<uint8_t[], FreeDeleter> pixels_;
  int width_, height_;
  int internal_width_, internal_height_;
  int bpp_;
};

// A new image of the given size and depth, sampled from `image` by nearest pixel and converted
// between 8 (alpha), 16 (luminance, alpha), 24 (RGB) and 32 (RGBA) bits per pixel.
std::unique_ptr<Image> Resample(const Image& image, int new_width, int new_height, int new_bpp);
