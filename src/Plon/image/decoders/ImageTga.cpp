// Plon/image/decoders/ImageTga: uncompressed and run-length true-colour Targa files. Pixels are
// stored blue first and are swapped to red first; rows are taken in file order.
#include <algorithm>

#include "Plon/image/ImageDecoders.h"

namespace image_decoders {

bool IsTga(const uint8_t* head, size_t size) {
  return size >= 3 && head[1] == 0 && (head[2] == 2 || head[2] == 10);
}

namespace {

constexpr int kHeaderBytes = 18;
// A run-length packet holds at most this many pixels.
constexpr int kMaxPacketPixels = 128;

// Walks run-length packets until `pixels` pixels or the end of the data: run(pixel, count) for a
// repeated pixel, raw(first, count) for literal ones. A packet the data end in gives the whole
// pixels it holds. Returns the pixels given.
template <typename Run, typename Raw>
uint64_t WalkPackets(ByteReader in, int pixel_bytes, uint64_t pixels, Run run, Raw raw) {
  uint64_t written = 0;
  while (written < pixels && in.remaining() > 0) {
    const int header = in.U8();
    const uint64_t count = std::min<uint64_t>((header & 0x7F) + 1, pixels - written);
    if (header & 0x80) {
      if (in.remaining() < size_t(pixel_bytes)) break;
      run(in.data() + in.position(), count);
      in.Skip(pixel_bytes);
      written += count;
    } else {
      const uint64_t available = std::min<uint64_t>(count, in.remaining() / pixel_bytes);
      raw(in.data() + in.position(), available);
      written += available;
      in.Skip(((header & 0x7F) + 1) * pixel_bytes);
      if (available < count) break;
    }
  }
  return written;
}

}  // namespace

std::unique_ptr<Image> DecodeTga(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int id_length = in.U8();
  in.U8();  // colour-map type
  const bool rle = in.U8() == 10;
  in.Seek(12);
  const int width = in.U16(), height = in.U16();
  const int bpp = in.U8();
  in.Seek(kHeaderBytes + id_length);
  if (!in.ok() || bpp == 0 || bpp > 32 || bpp % 8 != 0) return nullptr;
  const int pixel_bytes = bpp / 8;
  const uint64_t pixels = uint64_t(width) * height;
  // A file too short to hold the picture, even in packets of the longest runs, is damaged.
  const uint64_t least_bytes =
      rle ? (pixels + kMaxPacketPixels - 1) / kMaxPacketPixels * (1 + pixel_bytes)
          : pixels * pixel_bytes;
  if (least_bytes > in.remaining()) return nullptr;
  auto ignore = [](const uint8_t*, uint64_t) {};
  const uint64_t filled = rle ? WalkPackets(in, pixel_bytes, pixels, ignore, ignore) : pixels;
  if (!IsFilledEnough(width, height, bpp, filled)) return nullptr;

  auto image = std::make_unique<Image>(width, height, bpp);
  // The picture is one run of pixels in file order, top row first.
  int x = 0, y = 0;
  auto put = [&](const uint8_t* pixel) {
    uint8_t* out = image->GetRow(y) + x * pixel_bytes;
    std::memcpy(out, pixel, pixel_bytes);
    if (pixel_bytes >= 3) std::swap(out[0], out[2]);
    if (++x == width) x = 0, ++y;
  };
  auto raw = [&](const uint8_t* first, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) put(first + i * pixel_bytes);
  };
  if (!rle) {
    raw(data + in.position(), pixels);
  } else {
    // A file whose packets end early keeps the pixels decoded so far.
    WalkPackets(
        in, pixel_bytes, pixels,
        [&](const uint8_t* pixel, uint64_t count) {
          for (uint64_t i = 0; i < count; ++i) put(pixel);
        },
        raw);
  }
  image->FillBorder();
  return image;
}

}  // namespace image_decoders
