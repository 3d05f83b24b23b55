// Plon/image/ImageDecoders: the per-format decoders behind Image::Load and the bounds-checked
// reading they share. Every decoder takes outside data: it returns null for anything malformed and
// never reads or writes outside the data or the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Plon/image/Image.h"

namespace image_decoders {

std::unique_ptr<Image> DecodeBmp(const uint8_t* data, size_t size);
std::unique_ptr<Image> DecodeGif(const uint8_t* data, size_t size);
std::unique_ptr<Image> DecodeJpeg(const uint8_t* data, size_t size);
std::unique_ptr<Image> DecodeTga(const uint8_t* data, size_t size);
std::unique_ptr<Image> DecodePng(const InputStream& stream);

// The formats' signatures, tested on the first bytes of a file.
bool IsBmp(const uint8_t* head, size_t size);
bool IsGif(const uint8_t* head, size_t size);
bool IsJpeg(const uint8_t* head, size_t size);
bool IsTga(const uint8_t* head, size_t size);
bool IsPng(const uint8_t* head, size_t size);
// Enough leading bytes for every signature test.
constexpr size_t kSignatureBytes = 8;

// The bytes of a width x height picture at `bpp` in its padded layout.
uint64_t PaddedBytes(int width, int height, int bpp);
// Whether a width x height picture whose data fill `filled_pixels` of it may be decoded, for the
// decoders that fill or smooth the whole picture however little of it their data reach (GIF,
// run-length TGA and BMP). These count first what their data hold, cheaply and without storing
// a pixel. A picture its data fill whole loads at any size that can be allocated; one they fill
// in part (a truncated file, runs that skip) keeps what they hold while the rest of its padded
// picture costs at most 64 MB, so that a small file declaring a huge picture it does not fill is
// refused before its picture costs memory or time.
bool IsFilledEnough(int width, int height, int bpp, uint64_t filled_pixels);

// Whether a file of `data_size` bytes can hold a width x height picture when each byte of it
// yields at most `max_pixels_per_byte` pixels (what the format's coding can pack into a byte),
// and the picture can be allocated: a damaged or hostile header must not make a small file
// allocate and fill a large picture, while a valid file of a large, plain picture loads.
bool IsPlausibleSize(int width, int height, int bpp, uint64_t data_size,
                     uint64_t max_pixels_per_byte);

// Little-endian reads that never run past the data: a read past the end yields zeros and
// clears ok().
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  size_t position() const { return position_; }
  size_t size() const { return size_; }
  size_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }
  const uint8_t* data() const { return data_; }

  uint8_t U8() { return uint8_t(ReadLittleEndian(1)); }
  uint16_t U16() { return uint16_t(ReadLittleEndian(2)); }
  uint32_t U32() { return uint32_t(ReadLittleEndian(4)); }
  int32_t I32() { return int32_t(U32()); }
  void Skip(size_t count) { Seek(position_ + count); }
  void Seek(size_t position) {
    if (position > size_) ok_ = false;
    position_ = position > size_ ? size_ : position;
  }
  // Copies `count` bytes; false (and nothing copied) when fewer remain.
  bool Read(void* out, size_t count) {
    if (count > remaining()) {
      ok_ = false;
      return false;
    }
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
  }

 private:
  uint64_t ReadLittleEndian(int bytes) {
    if (size_t(bytes) > remaining()) {
      ok_ = false;
      position_ = size_;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(data_[position_ + i]) << (8 * i);
    position_ += bytes;
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace image_decoders
