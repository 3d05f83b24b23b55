// Test support for the image tests: small files of every format built in memory, so that each
// decoder is checked against pixels the test chose. BMP, GIF and TGA are written here; PNG and
// JPEG through their libraries' encoders. Header only, as test folders build only *_test.cpp.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"

namespace image_files {

using Bytes = std::vector<uint8_t>;

// An RGBA picture, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // The size_t cast computes the offset (y * width + x) * 4 without int overflow.
  uint8_t* At(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A deterministic colourful picture.
inline Picture Gradient(int width, int height, bool with_alpha = false) {
  Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* q = p.At(x, y);
      // Red runs from 0 at the left to 255 at the right, and green does the same from top to
      // bottom. std::max keeps a 1-pixel side from dividing by zero, and gives 0 there.
      q[0] = uint8_t(x * 255 / std::max(1, width - 1));
      q[1] = uint8_t(y * 255 / std::max(1, height - 1));
      // Blue mixes x and y modulo 256; alpha, when asked for, is (x + y) * 40 modulo 256. So (0,
      // 0) is fully transparent, and x + y = 7 gives 280 & 255 = 24.
      q[2] = uint8_t((x * 7 + y * 13) & 255);
      q[3] = with_alpha ? uint8_t((x + y) * 40 & 255) : 255;
    }
  return p;
}

// A palette picture: indices and an RGB palette.
struct Indexed {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette_rgb;
  // Returns the palette entry of pixel (x, y); every index must be below the palette's number of
  // entries.
  const uint8_t* Color(int x, int y) const {
    return &palette_rgb[indices[size_t(y) * width + x] * 3];
  }
};

inline Indexed Pattern(int width, int height, int colors) {
  Indexed p{width, height, std::vector<uint8_t>(size_t(width) * height),
            std::vector<uint8_t>(colors * 3)};
  for (int i = 0; i < colors; ++i) {
    // Palette entry i is (i * 37 + 11, 255 - i * 23, i * 91 + 5), each stored as a byte so it
    // wraps.
    p.palette_rgb[i * 3] = uint8_t(i * 37 + 11);
    p.palette_rgb[i * 3 + 1] = uint8_t(255 - i * 23);
    p.palette_rgb[i * 3 + 2] = uint8_t(i * 91 + 5);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.indices[size_t(y) * width + x] = uint8_t((x / 2 + y * 3 + x * y) % colors);
  return p;
}

// A stream over a copy of the bytes.
inline InputStream MemoryStream(const Bytes& bytes) {
  // At least one byte is allocated, so an empty input still gets a buffer. The stream reads from
  // this copy, not from the caller's vector.
  void* copy = std::malloc(std::max<size_t>(bytes.size(), 1));
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  return InputStream(new MemoryInputStreamController(copy, int(bytes.size()), true));
}
inline std::unique_ptr<Image> LoadBytes(const Bytes& bytes) {
  // Decodes with no colour key. A null result means the decoder refused the bytes.
  return Image::Load(MemoryStream(bytes));
}

// Little-endian writers: Put16 appends the low byte first, and Put32 appends the low half first.
// Set32 overwrites four bytes already present at `at`, for fields patched later.
inline void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
inline void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
inline void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// ---------------------------------------------------------------------------------------------
// BMP

// File and info header; the data offset is patched in when the pixel data start.
inline Bytes BmpHeader(int width, int height, int bit_count, uint32_t compression, bool os2) {
  // The 14-byte file header has 'BM' and then three 32-bit fields left at zero: file size,
  // reserved and data offset.
  Bytes b = {'B', 'M'};
  Put32(b, 0), Put32(b, 0), Put32(b, 0);
  if (os2) {
    // The 12-byte core header has 16-bit sides, so the file header plus core header come to 26
    // bytes.
    Put32(b, 12), Put16(b, width), Put16(b, height), Put16(b, 1), Put16(b, bit_count);
  } else {
    // The 40-byte info header has 32-bit sides, the compression code and resolution fields, making
    // 54 bytes before any masks or palette.
    Put32(b, 40), Put32(b, uint32_t(width)), Put32(b, uint32_t(height)), Put16(b, 1),
        Put16(b, bit_count);
    Put32(b, compression), Put32(b, 0), Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
  }
  return b;
}
// Writes the current length into the data offset field at byte 10. It must be called after the
// masks or palette and before the first pixel.
inline void BmpStartPixels(Bytes& b) { Set32(b, 10, uint32_t(b.size())); }
// Pads each row with zeros to a multiple of 4 bytes. For example, 7 pixels of 24 bits take 21
// bytes, then 3 zeros.
inline void BmpPadRow(Bytes& b, size_t row_start) {
  while ((b.size() - row_start) % 4) b.push_back(0);
}

inline Bytes BmpTrueColor(const Picture& p, int bit_count, bool os2 = false) {
  Bytes b = BmpHeader(p.width, p.height, bit_count, 0, os2);
  BmpStartPixels(b);
  // Rows are written bottom-up: the last picture row comes first.
  for (int y = p.height - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* q = p.At(x, y);
      if (bit_count == 24) b.push_back(q[2]), b.push_back(q[1]), b.push_back(q[0]);
      else if (bit_count == 32)
        b.push_back(q[2]), b.push_back(q[1]), b.push_back(q[0]), b.push_back(q[3]);
      else Put16(b, uint32_t(q[0] >> 3) << 10 | uint32_t(q[1] >> 3) << 5 | uint32_t(q[2] >> 3));
    }
    BmpPadRow(b, start);
  }
  return b;
}

// Packs each channel into its mask by the mask's width (the low bits of the 8-bit value dropped).
inline uint32_t PackMasked(uint8_t value, uint32_t mask) {
  // A zero mask returns early. The loop that follows looks for a set bit and would never end
  // without one.
  if (!mask) return 0;
  int shift = 0, bits = 0;
  while (!((mask >> shift) & 1)) ++shift;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  return (uint32_t(value) >> (8 - std::min(bits, 8))) << shift;
}

inline Bytes BmpBitFields(const Picture& p, int bit_count, const std::vector<uint32_t>& masks) {
  Bytes b = BmpHeader(p.width, p.height, bit_count, 3, false);
  // With compression 3, the masks follow the 40-byte header directly, in red, green, blue, alpha
  // order.
  for (uint32_t m : masks) Put32(b, m);
  BmpStartPixels(b);
  for (int y = p.height - 1; y >= 0; --y) {
    const size_t start = b.size();
    for (int x = 0; x < p.width; ++x) {
      uint32_t v = 0;
      // Channel c of the RGBA pixel goes into masks[c]. For 16 bits, Put16 keeps only the low half
      // of v.
      for (size_t c = 0; c < masks.size(); ++c) v |= PackMasked(p.At(x, y)[c], masks[c]);
      if (bit_count == 32) Put32(b, v);
      else Put16(b, v);
    }
    BmpPadRow(b, start);
  }
  return b;
}

inline void BmpPalette(Bytes& b, const std::vector<uint8_t>& rgb, int entries, bool os2) {
  for (int i = 0; i < entries; ++i) {
    // Entries past the given colours are written black. An entry counts as present only if its
    // third byte exists.
    const bool have = size_t(i * 3 + 2) < rgb.size();
    // Palette entries are stored blue, green, red. The Windows header adds a fourth zero byte,
    // while the OS/2 layout keeps 3 bytes per entry.
    b.push_back(have ? rgb[i * 3 + 2] : 0), b.push_back(have ? rgb[i * 3 + 1] : 0),
        b.push_back(have ? rgb[i * 3] : 0);
    if (!os2) b.push_back(0);
  }
}

inline Bytes BmpPalette(const Indexed& p, int bit_count, bool os2 = false) {
  Bytes b = BmpHeader(p.width, p.height, bit_count, 0, os2);
  // The palette always has all 1 << bit_count entries, even when the picture uses fewer.
  BmpPalette(b, p.palette_rgb, 1 << bit_count, os2);
  BmpStartPixels(b);
  for (int y = p.height - 1; y >= 0; --y) {
    const size_t start = b.size();
    int bits = 0, acc = 0;
    for (int x = 0; x < p.width; ++x) {
      // Indices are packed from the high bits down. With bit_count 1, 4 or 8 the counter hits 8
      // exactly, so a whole byte is emitted each time.
      acc = acc << bit_count | p.indices[size_t(y) * p.width + x];
      if ((bits += bit_count) == 8) b.push_back(uint8_t(acc)), bits = 0, acc = 0;
    }
    // A partial last byte is shifted left, so the final index sits in the high bits. For example,
    // 9 pixels at 4 bits give 4 full bytes plus one byte with its index in the high nibble.
    if (bits) b.push_back(uint8_t(acc << (8 - bits)));
    BmpPadRow(b, start);
  }
  return b;
}

inline Bytes BmpRle(int width, int height, int bit_count, const std::vector<uint8_t>& palette_rgb,
                    const Bytes& rle) {
  // The compression code is 1 for 8-bit run-length data and 2 for 4-bit. The palette is filled out
  // to 256 or 16 entries.
  Bytes b = BmpHeader(width, height, bit_count, bit_count == 8 ? 1 : 2, false);
  BmpPalette(b, palette_rgb, 1 << bit_count, false);
  BmpStartPixels(b);
  // The run-length stream is copied as given, with no check.
  b.insert(b.end(), rle.begin(), rle.end());
  return b;
}

// ---------------------------------------------------------------------------------------------
// GIF

inline Bytes GifLzw(const std::vector<uint8_t>& indices, int min_code_size) {
  // The clear code is 1 << min_code_size and the end code follows it. Entries start at clear + 2,
  // and codes start one bit wider than min_code_size.
  const int clear = 1 << min_code_size;
  int width = min_code_size + 1, next = clear + 2;
  uint32_t acc = 0;
  int bits = 0;
  Bytes out;
  auto emit = [&](int code) {
    // Each code is packed at the current bit position, low bits first, and finished bytes are
    // flushed. At most 7 bits wait before a code of up to 12 bits is added, so acc never
    // overflows.
    acc |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) out.push_back(uint8_t(acc)), acc >>= 8, bits -= 8;
  };
  // Maps (prefix code, next index) to the code for that string.
  std::map<std::pair<int, int>, int> table;
  emit(clear);
  int current = -1;
  for (uint8_t index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    // The string grows while the table knows it; only the longest known string gets emitted.
    auto found = table.find({current, index});
    if (found != table.end()) {
      current = found->second;
      continue;
    }
    emit(current);
    if (next < 4096) {
      table[{current, index}] = next++;
      // The width grows once code 1 << width has been assigned. With min_code_size 2, codes stay 3
      // bits wide until code 8 is added, then become 4 bits.
      if (next - 1 == (1 << width) && width < 12) ++width;
    }
    // After code 4095 is taken, a clear code (sent at the current width) resets the table and the
    // width.
    if (next == 4096) {  // full table: start over
      emit(clear);
      table.clear();
      width = min_code_size + 1, next = clear + 2;
    }
    current = index;
  }
  // The last pending string is flushed, then the end code, then any leftover bits as a final byte.
  if (current >= 0) emit(current);
  emit(clear + 1);
  if (bits > 0) out.push_back(uint8_t(acc));
  return out;
}

inline void GifSubBlocks(Bytes& b, const Bytes& data) {
  // Data is cut into sub-blocks of at most 255 bytes, each preceded by its length, and a
  // zero-length block ends the run. For example, 600 bytes become blocks of 255, 255 and 90, then
  // 0. Empty data gives only the 0.
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    b.push_back(uint8_t(n));
    b.insert(b.end(), data.begin() + i, data.begin() + i + n);
  }
  b.push_back(0);
}

struct GifOptions {
  bool interlaced = false;
  // -1 means no transparency. Any other value is written as the transparent index.
  int transparent = -1;
  bool local_table = false;
  int min_code_size = 0;  // 0: enough for the palette
};

inline Bytes Gif(const Indexed& p, const GifOptions& o = GifOptions()) {
  int table_bits = 1;
  while ((2 << (table_bits - 1)) * 3 < int(p.palette_rgb.size())) ++table_bits;
  Bytes table(size_t(3) << table_bits, 0);
  std::copy(p.palette_rgb.begin(), p.palette_rgb.end(), table.begin());
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, p.width), Put16(b, p.height);
  // The screen flags set the global-table bit and size. When the table goes local, this byte is 0
  // and no global table follows.
  b.push_back(uint8_t(o.local_table ? 0 : 0x80 | (table_bits - 1)));
  b.push_back(0), b.push_back(0);
  if (!o.local_table) b.insert(b.end(), table.begin(), table.end());
  if (o.transparent >= 0) {
    // Graphic control extension: block size 4, flags 1 to turn on transparency, zero delay, the
    // index, and a terminator.
    const uint8_t gce[] = {'!', 0xF9, 4, 1, 0, 0, uint8_t(o.transparent), 0};
    b.insert(b.end(), gce, gce + sizeof(gce));
  }
  // The comment extension makes decoders skip a block that holds no picture data.
  const uint8_t comment[] = {'!', 0xFE, 3, 'h', 'i', '!', 0};
  b.insert(b.end(), comment, comment + sizeof(comment));
  b.push_back(',');
  Put16(b, 0), Put16(b, 0), Put16(b, p.width), Put16(b, p.height);
  // The image descriptor flags carry the local-table bit and size, plus 0x40 for interlacing.
  b.push_back(uint8_t((o.local_table ? 0x80 | (table_bits - 1) : 0) | (o.interlaced ? 0x40 : 0)));
  if (o.local_table) b.insert(b.end(), table.begin(), table.end());
  // GIF's minimum code size is 2, so 1-bit tables still use 2.
  const int min_code_size = o.min_code_size ? o.min_code_size : std::max(2, table_bits);
  b.push_back(uint8_t(min_code_size));
  std::vector<uint8_t> order;
  if (o.interlaced) {
    // The four passes take rows 0, 8, 16…, then 4, 12…, then 2, 6, 10…, then the odd rows. With 19
    // rows: 0, 8, 16; then 4, 12; then 2, 6, 10, 14, 18; then 1 to 17.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < p.height; y += step[pass])
        order.insert(order.end(), p.indices.begin() + size_t(y) * p.width,
                     p.indices.begin() + size_t(y + 1) * p.width);
  } else {
    order = p.indices;
  }
  GifSubBlocks(b, GifLzw(order, min_code_size));
  b.push_back(';');
  return b;
}

// A GIF that declares a width x height picture and ends its data at once: a clear code, then
// the end code. It decodes to a transparent picture, or is refused as too large.
inline Bytes GifWithoutPixels(int width, int height) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  // The screen descriptor has flags 0, so there is no global colour table, and background and
  // aspect are both 0.
  Put16(b, width), Put16(b, height), b.push_back(0), b.push_back(0), b.push_back(0);
  b.push_back(',');
  // The image descriptor covers the whole screen and has no local table either.
  Put16(b, 0), Put16(b, 0), Put16(b, width), Put16(b, height), b.push_back(0);
  b.push_back(2);                       // minimum code size: clear 4, end 5, 3-bit codes
  GifSubBlocks(b, {0x04 | 0x05 << 3});  // clear, end
  b.push_back(';');
  return b;
}

// ---------------------------------------------------------------------------------------------
// TGA

inline Bytes Tga(const Picture& p, int bpp, bool rle) {
  Bytes b(18, 0);
  // Byte 0 gives the length of the id field, so the three bytes written after the header are
  // skipped.
  b[0] = 3;  // an id field to skip
  // Image type 10 is run-length true colour and 2 is uncompressed true colour. The sides go
  // little-endian at bytes 12 to 15, and the depth at byte 16.
  b[2] = rle ? 10 : 2;
  b[12] = uint8_t(p.width), b[13] = uint8_t(p.width >> 8), b[14] = uint8_t(p.height),
  b[15] = uint8_t(p.height >> 8);
  b[16] = uint8_t(bpp);
  b.push_back('i'), b.push_back('d'), b.push_back('!');
  const int n = bpp / 8;
  auto pixel = [&](int i) {
    const uint8_t* q = &p.rgba[size_t(i) * 4];
    // Pixels are stored as blue, green, red, alpha, cut to the first n bytes: 3 at 24 bits, 4 at
    // 32 and only blue at 8.
    Bytes px = {q[2], q[1], q[0], q[3]};
    px.resize(n);
    return px;
  };
  const int total = p.width * p.height;
  for (int i = 0; i < total;) {
    if (!rle) {
      Bytes px = pixel(i++);
      b.insert(b.end(), px.begin(), px.end());
      continue;
    }
    int run = 1;
    while (i + run < total && run < 128 && pixel(i + run) == pixel(i)) ++run;
    if (run > 1) {
      b.push_back(uint8_t(0x80 | (run - 1)));
      Bytes px = pixel(i);
      b.insert(b.end(), px.begin(), px.end());
    } else {
      int literal = 1;
      // A raw packet grows until the next two pixels are equal or it reaches 128. For pixels A B C
      // C, the raw packet holds A and B, then a run packet holds the two C's.
      while (i + literal < total && literal < 128 &&
             !(i + literal + 1 < total && pixel(i + literal) == pixel(i + literal + 1)))
        ++literal;
      b.push_back(uint8_t(literal - 1));
      for (int k = 0; k < literal; ++k) {
        Bytes px = pixel(i + k);
        b.insert(b.end(), px.begin(), px.end());
      }
      // i then moves past every pixel just written, whichever kind of packet it was.
      run = literal;
    }
    i += run;
  }
  return b;
}

// A run-length TGA of one pixel (blue, green, red[, alpha]) throughout, in packets of the longest
// runs.
inline Bytes TgaOneColor(int width, int height, const Bytes& pixel) {
  Bytes b(18, 0);
  // This file has no id field, and the depth is 8 times the pixel's byte count.
  b[2] = 10;
  b[12] = uint8_t(width), b[13] = uint8_t(width >> 8), b[14] = uint8_t(height),
  b[15] = uint8_t(height >> 8);
  b[16] = uint8_t(pixel.size() * 8);
  // The count is kept in 64 bits so large sides cannot overflow an int. For example, 300 pixels
  // become packets of 128, 128 and 44.
  for (uint64_t left = uint64_t(width) * height; left > 0; left -= std::min<uint64_t>(left, 128)) {
    b.push_back(uint8_t(0x80 | (std::min<uint64_t>(left, 128) - 1)));
    b.insert(b.end(), pixel.begin(), pixel.end());
  }
  return b;
}

// ---------------------------------------------------------------------------------------------
// PNG

inline void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the Bytes passed to png_set_write_fn, and every chunk libpng writes is
  // appended to it.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void PngFlush(png_structp) {}

// Rows already in the file's sample layout.
inline Bytes PngWrite(int width, int height, int color_type, int bit_depth, bool interlaced,
                      const std::vector<Bytes>& rows, const std::vector<png_color>& palette = {}) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng jumps back here on any error, and then the function returns empty Bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, width, height, bit_depth, color_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A palette is set only when one is given, which palette colour types need.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // libpng takes non-const row pointers, but the rows are only read.
  for (const Bytes& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline Bytes Png(const Picture& p, int color_type, int bit_depth, bool interlaced = false) {
  std::vector<Bytes> rows;
  for (int y = 0; y < p.height; ++y) {
    Bytes row;
    int acc = 0, bits = 0;
    auto sample = [&](uint8_t v) {
      // A 16-bit sample repeats its byte, so v becomes v * 257. Depths below 8 keep the top bits
      // and pack them high bits first; for example, at 1 bit any value of 128 or more gives 1.
      if (bit_depth == 16) row.push_back(v), row.push_back(v);
      else if (bit_depth == 8) row.push_back(v);
      else {
        acc = acc << bit_depth | (v >> (8 - bit_depth));
        if ((bits += bit_depth) == 8) row.push_back(uint8_t(acc)), acc = 0, bits = 0;
      }
    };
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* q = p.At(x, y);
      switch (color_type) {
        case PNG_COLOR_TYPE_GRAY: sample(q[0]); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: sample(q[0]), sample(q[3]); break;
        case PNG_COLOR_TYPE_RGB: sample(q[0]), sample(q[1]), sample(q[2]); break;
        // Any other colour type writes all four RGBA samples.
        default: sample(q[0]), sample(q[1]), sample(q[2]), sample(q[3]); break;
      }
    }
    // A partial last byte is padded on the right with zeros.
    if (bits) row.push_back(uint8_t(acc << (8 - bits)));
    rows.push_back(row);
  }
  return PngWrite(p.width, p.height, color_type, bit_depth, interlaced, rows);
}

inline Bytes PngPalette(const Indexed& p, int bit_depth) {
  std::vector<Bytes> rows;
  for (int y = 0; y < p.height; ++y) {
    Bytes row;
    int acc = 0, bits = 0;
    for (int x = 0; x < p.width; ++x) {
      // Indices are packed high bits first, as the picture samples are; each index must fit in
      // bit_depth bits.
      acc = acc << bit_depth | p.indices[size_t(y) * p.width + x];
      if ((bits += bit_depth) == 8) row.push_back(uint8_t(acc)), acc = 0, bits = 0;
    }
    if (bits) row.push_back(uint8_t(acc << (8 - bits)));
    rows.push_back(row);
  }
  std::vector<png_color> palette;
  // Only whole triples become palette entries.
  for (size_t i = 0; i + 2 < p.palette_rgb.size(); i += 3)
    palette.push_back({p.palette_rgb[i], p.palette_rgb[i + 1], p.palette_rgb[i + 2]});
  return PngWrite(p.width, p.height, PNG_COLOR_TYPE_PALETTE, bit_depth, false, rows, palette);
}

// A PNG that declares a width x height grey picture of 1 bit and holds no pixel data (an empty
// IDAT chunk): what a decoder must judge from the header alone.
inline Bytes PngHeaderOnly(uint32_t width, uint32_t height) {
  auto put32 = [](Bytes& b, uint32_t v) {
    // PNG stores numbers big-endian.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
  };
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    // The CRC covers the chunk type and data, using the reflected CRC-32 that PNG specifies, and
    // the complement of the result is stored.
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : body) {
      crc ^= byte;
      for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    put32(b, uint32_t(data.size()));
    b.insert(b.end(), body.begin(), body.end());
    put32(b, ~crc);
  };
  Bytes header;
  put32(header, width), put32(header, height);
  // Bit depth 1, grey, then compression, filter and interlace methods all 0.
  header.insert(header.end(), {1, PNG_COLOR_TYPE_GRAY, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", {});
  chunk("IEND", {});
  return b;
}

// ---------------------------------------------------------------------------------------------
// JPEG

// JPEG through libjpeg: 1 (grey), 3 (RGB) or 4 (CMYK) components. configure(info) sets what
// differs from the defaults; fill(y, samples) writes row y.
template <typename Configure, typename Fill>
inline Bytes JpegWrite(int width, int height, int components, Configure configure, Fill fill) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // With the standard error manager, a libjpeg error ends the process instead of returning.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates and grows the buffer as data arrives. It is freed with std::free once
  // the bytes are copied out.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on in_color_space, so the colour space must be set first. configure runs
  // afterwards so its changes are not overwritten.
  jpeg_set_defaults(&info);
  configure(info);
  jpeg_start_compress(&info, TRUE);
  Bytes row(size_t(width) * components);
  // fill is called once per row, in order, and each time it rewrites the same width * components
  // buffer.
  while (info.next_scanline < info.image_height) {
    fill(int(info.next_scanline), row.data());
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

inline Bytes Jpeg(const Picture& p, int components, int quality = 95, bool progressive = false) {
  return JpegWrite(
      p.width, p.height, components,
      [&](jpeg_compress_struct& info) {
        // TRUE forces the quantisation tables into the baseline range.
        jpeg_set_quality(&info, quality, TRUE);
        if (progressive) jpeg_simple_progression(&info);
      },
      [&](int y, uint8_t* samples) {
        for (int x = 0; x < p.width; ++x)
          for (int c = 0; c < components; ++c) samples[x * components + c] = p.At(x, y)[c];
      });
}

// An RGB JPEG of one colour throughout, Huffman- or arithmetic-coded.
inline Bytes JpegOneColor(int width, int height, const Bytes& rgb, bool arithmetic) {
  return JpegWrite(
      width, height, 3, [&](jpeg_compress_struct& info) { info.arith_code = arithmetic; },
      [&](int, uint8_t* samples) {
        for (int x = 0; x < width; ++x) std::memcpy(samples + x * 3, rgb.data(), 3);
      });
}

inline size_t FindJpegMarker(const Bytes& file, uint8_t code) {
  // Returns the first 0xFF byte followed by `code`, searching from the start, or the file size
  // when there is none.
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == code) return i;
  return file.size();
}

// Sets the picture size in the frame header at `frame`: height, then width, big-endian.
inline void SetJpegSize(Bytes& file, size_t frame, int width, int height) {
  // In the frame header, offsets 0 to 4 hold the marker, the 2-byte length and the precision byte,
  // so the height sits at 5 and 6 and the width at 7 and 8.
  file[frame + 5] = uint8_t(height >> 8), file[frame + 6] = uint8_t(height);
  file[frame + 7] = uint8_t(width >> 8), file[frame + 8] = uint8_t(width);
}

}  // namespace image_files
