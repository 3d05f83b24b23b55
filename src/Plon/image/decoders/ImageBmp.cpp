// Plon/image/decoders/ImageBmp: Windows and OS/2 bitmaps: 1, 4 and 8-bit palettes (uncompressed,
// RLE8, RLE4), 15 and 16-bit with channel masks, 24 and 32-bit. Rows are stored bottom row first.
#include <algorithm>
#include <vector>

#include "Plon/image/ImageDecoders.h"

namespace image_decoders {

bool IsBmp(const uint8_t* head, size_t size) {
  return size >= 2 && head[0] == 'B' && head[1] == 'M';
}

namespace {

constexpr uint32_t kCompressionNone = 0, kCompressionRle8 = 1, kCompressionRle4 = 2,
                   kCompressionBitFields = 3;
constexpr int kFileHeaderBytes = 14;
constexpr int kWindowsInfoHeaderBytes = 40;
constexpr int kMaxDimension = 65536;

// One channel of a masked pixel, scaled to 0..255 so that 5-bit channels are not dark.
class Channel {
 public:
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    while (!(mask & 1)) mask >>= 1, ++shift_;
    max_ = mask;
  }
  bool present() const { return mask_ != 0; }
  uint8_t Extract(uint32_t pixel) const {
    if (!max_) return 0;
    const uint32_t value = (pixel & mask_) >> shift_;
    return max_ == 255 ? uint8_t(value) : uint8_t((uint64_t(value) * 255 + max_ / 2) / max_);
  }

 private:
  uint32_t mask_;
  int shift_ = 0;
  uint32_t max_ = 0;
};

struct Header {
  uint32_t data_offset = 0;
  uint32_t info_size = 0;
  int64_t width = 0, height = 0;
  int bit_count = 0;
  uint32_t compression = kCompressionNone;
  bool os2 = false;
};

bool ReadHeader(ByteReader& in, Header* h) {
  in.Seek(10);
  h->data_offset = in.U32();
  h->info_size = in.U32();
  h->os2 = h->info_size == 12;
  if (h->os2) {
    h->width = in.U16();
    h->height = in.U16();
    in.U16();  // planes
    h->bit_count = in.U16();
  } else {
    h->width = in.I32();
    h->height = in.I32();
    in.U16();  // planes
    h->bit_count = in.U16();
    h->compression = in.U32();
    in.U32();  // image size
    in.Seek(kFileHeaderBytes + kWindowsInfoHeaderBytes);
  }
  if (!in.ok()) return false;
  switch (h->bit_count) {
    case 1: case 4: case 8: case 15: case 16: case 24: case 32: break;
    default: return false;
  }
  // Top-down bitmaps (negative height) are not supported.
  if (h->width < 0 || h->width > kMaxDimension || h->height < 0 || h->height > kMaxDimension)
    return false;
  switch (h->compression) {
    case kCompressionNone: return true;
    case kCompressionRle8: return h->bit_count == 8;
    case kCompressionRle4: return h->bit_count == 4;
    case kCompressionBitFields:
      return h->bit_count == 15 || h->bit_count == 16 || h->bit_count == 32;
    default: return false;
  }
}

// Palette entries are stored blue, green, red; entries missing from a short file stay black.
std::vector<uint8_t> ReadPalette(ByteReader& in, const Header& h) {
  const int entries = 1 << h.bit_count;
  const int entry_bytes = h.os2 ? 3 : 4;
  std::vector<uint8_t> rgb(entries * 3, 0);
  in.Seek(size_t(kFileHeaderBytes) + h.info_size);
  for (int i = 0; i < entries && in.remaining() >= size_t(entry_bytes); ++i) {
    uint8_t entry[4];
    in.Read(entry, entry_bytes);
    rgb[i * 3] = entry[2], rgb[i * 3 + 1] = entry[1], rgb[i * 3 + 2] = entry[0];
  }
  return rgb;
}

// Walks RLE8 or RLE4 data: paint(row, x, count, index_of) for the part of each run inside the
// picture, rows counted from the top; index_of(i) is the run's i-th palette index. Escapes skip
// pixels without painting them. Returns the pixels painted, or -1 for a delta leaving the picture.
template <typename Paint>
int64_t WalkRle(ByteReader in, const Header& h, Paint paint) {
  const int width = int(h.width), height = int(h.height);
  const bool rle8 = h.compression == kCompressionRle8;
  // Runs may carry the column past the row's end, where they are clipped; in 64 bits it cannot
  // wrap however many runs a line holds.
  int64_t x = 0;
  int y = 0;  // file rows, bottom row first
  int64_t painted = 0;
  auto run = [&](int count, auto index_of) {
    const int64_t inside = std::min<int64_t>(count, width - x);
    if (inside > 0) paint(height - 1 - y, x, inside, index_of), painted += inside;
    x += count;
  };
  while (y < height && in.remaining() >= 2) {
    const int count = in.U8(), value = in.U8();
    if (count > 0) {
      run(count, [&](int i) { return rle8 ? value : (i & 1) ? value & 15 : value >> 4; });
    } else if (value == 0) {  // end of line
      x = 0, ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      x += in.U8();
      y += in.U8();
      if (!in.ok() || x > width || y >= height) return -1;
    } else {  // absolute run, padded to 16 bits
      const int bytes = rle8 ? value : (value + 1) / 2;
      uint8_t packed[255];
      if (!in.Read(packed, bytes)) break;
      run(value, [&](int i) {
        return rle8 ? packed[i] : (i & 1) ? packed[i / 2] & 15 : packed[i / 2] >> 4;
      });
      if (bytes & 1) in.Skip(1);
    }
  }
  return painted;
}

// Paints RLE8 or RLE4 data into the 24-bit `image` through the palette; pixels the data skip
// keep palette entry 0.
void DecodeRle(const ByteReader& in, const Header& h, const std::vector<uint8_t>& palette,
               Image* image) {
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x)
      std::memcpy(image->GetRow(y) + x * 3, &palette[0], 3);
  WalkRle(in, h, [&](int y, int64_t x, int64_t count, const auto& index_of) {
    uint8_t* out = image->GetRow(y) + x * 3;
    for (int64_t i = 0; i < count; ++i, out += 3)
      std::memcpy(out, &palette[index_of(int(i)) * 3], 3);
  });
}

}  // namespace

std::unique_ptr<Image> DecodeBmp(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  Header h;
  if (!ReadHeader(in, &h)) return nullptr;
  const int width = int(h.width), height = int(h.height);
  const int out_bpp = h.bit_count == 32 ? 32 : 24;
  const int pixel_bits = h.bit_count == 15 ? 16 : h.bit_count;
  const uint64_t stride = (uint64_t(width) * pixel_bits + 31) / 32 * 4;
  const bool rle = h.compression == kCompressionRle8 || h.compression == kCompressionRle4;
  if (h.data_offset > size) return nullptr;
  ByteReader rle_data(data, size);
  rle_data.Seek(h.data_offset);
  // Pixels an escape skips are no data: a picture mostly skipped costs like a truncated one.
  const int64_t painted = rle ? WalkRle(rle_data, h, [](int, int64_t, int64_t, const auto&) {}) : 0;
  if (rle ? painted < 0 || !IsFilledEnough(width, height, out_bpp, uint64_t(painted))
          : (!Image::IsAllocatable(width, height, out_bpp) ||
             stride * height > size - h.data_offset))
    return nullptr;

  uint32_t masks[4];
  if (pixel_bits == 16)
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  else
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF, masks[3] = 0xFF000000;
  const bool masks_in_file =
      !(h.compression == kCompressionNone && h.data_offset == kFileHeaderBytes + h.info_size);
  if (masks_in_file && (pixel_bits == 16 || pixel_bits == 32)) {
    for (int i = 0; i < 3; ++i) masks[i] = in.U32();
    // A bit-field header holds only three masks when the pixel data follow them directly.
    masks[3] = in.position() + 4 <= h.data_offset ? in.U32() : 0;
    if (!in.ok()) return nullptr;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  std::vector<uint8_t> palette;
  if (pixel_bits <= 8) palette = ReadPalette(in, h);
  auto image = std::make_unique<Image>(width, height, out_bpp);
  if (rle) {
    DecodeRle(rle_data, h, palette, image.get());
    image->FillBorder();
    return image;
  }
  const int out_bytes = out_bpp / 8;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = image->GetRow(y);
    const uint8_t* row = data + h.data_offset + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x, out += out_bytes) {
      if (pixel_bits <= 8) {
        int index;
        if (pixel_bits == 8) index = row[x];
        else if (pixel_bits == 4) index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15;
        else index = (row[x / 8] >> (7 - (x & 7))) & 1;
        out[0] = palette[index * 3], out[1] = palette[index * 3 + 1],
        out[2] = palette[index * 3 + 2];
        continue;
      }
      const uint8_t* p = row + x * (pixel_bits / 8);
      uint32_t pixel = p[0] | p[1] << 8;
      if (pixel_bits >= 24) pixel |= uint32_t(p[2]) << 16;
      if (pixel_bits == 32) pixel |= uint32_t(p[3]) << 24;
      out[0] = red.Extract(pixel), out[1] = green.Extract(pixel), out[2] = blue.Extract(pixel);
      // Without an alpha mask a 32-bit pixel is opaque.
      if (out_bytes == 4) out[3] = alpha.present() ? alpha.Extract(pixel) : 255;
    }
  }
  image->FillBorder();
  return image;
}

}  // namespace image_decoders
