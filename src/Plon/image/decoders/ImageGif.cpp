// Plon/image/decoders/ImageGif: the first image of a GIF 87a or 89a file, LZW-decoded into a 32-bit
// picture whose transparent colour index (named by a graphic control extension) gets alpha 0.
#include <algorithm>
#include <vector>

#include "Plon/image/ImageDecoders.h"

namespace image_decoders {

bool IsGif(const uint8_t* head, size_t size) {
  return size >= 6 && std::memcmp(head, "GIF", 3) == 0 &&
         (std::memcmp(head + 3, "87a", 3) == 0 || std::memcmp(head + 3, "89a", 3) == 0);
}

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

struct Palette {
  uint8_t rgb[256 * 3] = {};  // indices past the file's table stay black

  const uint8_t* Color(int index) const {
    static const uint8_t kBlack[3] = {0, 0, 0};
    return index < 256 ? &rgb[index * 3] : kBlack;
  }
};

bool ReadColorTable(ByteReader& in, int flags, Palette* palette) {
  *palette = Palette();
  return in.Read(palette->rgb, size_t(3) << ((flags & 7) + 1));
}

// Concatenates data sub-blocks up to the empty one; a truncated file keeps what is there.
std::vector<uint8_t> ReadSubBlocks(ByteReader& in) {
  std::vector<uint8_t> bytes;
  while (in.remaining() > 0) {
    const size_t count = in.U8();
    if (count == 0) break;
    const size_t available = std::min(count, in.remaining());
    bytes.insert(bytes.end(), in.data() + in.position(), in.data() + in.position() + available);
    in.Skip(available);
  }
  return bytes;
}

// The picture rows in the order the data fill them.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

class LzwDecoder {
 public:
  LzwDecoder(const std::vector<uint8_t>& data, int min_code_size)
      : data_(data), clear_(1 << min_code_size), min_code_size_(min_code_size) {
    for (int i = 0; i < clear_; ++i) prefix_[i] = 0, suffix_[i] = uint16_t(i), length_[i] = 1;
    Reset();
  }

  // Calls emit(index) for each decoded pixel until the data end, the end code comes or
  // `limit` pixels were emitted. False for a code that is not in the table.
  template <typename Emit>
  bool Decode(uint64_t limit, Emit emit) {
    return Run<true>(limit, emit);
  }

  // The pixels Decode would emit, from the lengths of the codes' strings without building them:
  // a cheap pass over the data. False for a code that is not in the table.
  bool Count(uint64_t limit, uint64_t* count) {
    return Run<false>(
        limit, [](int) {}, count);
  }

 private:
  template <bool kEmit, typename Emit>
  bool Run(uint64_t limit, Emit emit, uint64_t* count = nullptr) {
    uint64_t emitted = 0;
    int code;
    while (emitted < limit && NextCode(&code)) {
      if (code == clear_) {
        Reset();
        continue;
      }
      if (code == clear_ + 1) break;
      if (old_ < 0) {
        if (code >= clear_) return false;
        if (kEmit) emit(code);
        ++emitted;
        old_ = first_ = code;
        continue;
      }
      const int in_code = code;
      int length;
      if (code >= next_) {
        if (code > next_) return false;
        length = length_[old_] + 1;  // the code being defined by this very step
      } else {
        length = length_[code];
      }
      if (kEmit) {
        int depth = 0;
        if (code == next_) {
          stack_[depth++] = uint16_t(first_);
          code = old_;
        }
        while (code >= clear_) stack_[depth++] = suffix_[code], code = prefix_[code];
        first_ = code;
        stack_[depth++] = uint16_t(code);
      }
      if (next_ < kTableSize) {
        prefix_[next_] = uint16_t(old_), suffix_[next_] = uint16_t(first_);
        length_[next_] = uint16_t(length_[old_] + 1);
        if (++next_ == (1 << code_bits_) && code_bits_ < kMaxCodeBits) ++code_bits_;
      }
      const uint64_t given = std::min<uint64_t>(length, limit - emitted);
      if (kEmit)
        for (uint64_t i = 0; i < given; ++i) emit(stack_[length - 1 - i]);
      emitted += given;
      old_ = in_code;
    }
    if (count) *count = emitted;
    return true;
  }

  void Reset() {
    code_bits_ = min_code_size_ + 1;
    next_ = clear_ + 2;
    old_ = -1;
  }

  bool NextCode(int* code) {
    while (bit_count_ < code_bits_) {
      if (position_ >= data_.size()) return false;
      bits_ |= uint32_t(data_[position_++]) << bit_count_;
      bit_count_ += 8;
    }
    *code = int(bits_ & ((1u << code_bits_) - 1));
    bits_ >>= code_bits_;
    bit_count_ -= code_bits_;
    return true;
  }

  const std::vector<uint8_t>& data_;
  size_t position_ = 0;
  uint32_t bits_ = 0;
  int bit_count_ = 0;
  const int clear_, min_code_size_;
  int code_bits_ = 0, next_ = 0, old_ = -1, first_ = 0;
  // Roots reach 2^11 - 1 with the largest minimum code size, past any colour table.
  uint16_t prefix_[kTableSize];
  uint16_t suffix_[kTableSize];
  uint16_t length_[kTableSize];  // each code's string, in pixels
  uint16_t stack_[kTableSize + 1];
};

}  // namespace

std::unique_ptr<Image> DecodeGif(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  in.Skip(6);           // signature
  in.U16(), in.U16();   // logical screen size
  const int flags = in.U8();
  in.U8(), in.U8();     // background colour index, aspect ratio
  Palette palette;
  if ((flags & 0x80) && !ReadColorTable(in, flags, &palette)) return nullptr;

  // Without a graphic control extension naming one, no colour is transparent.
  int transparent = -1;
  for (;;) {
    const int block = in.U8();
    if (!in.ok()) return nullptr;
    if (block == ',') break;
    if (block != '!') return nullptr;  // the trailer, or garbage, before any image
    const int label = in.U8();
    const std::vector<uint8_t> extension = ReadSubBlocks(in);
    if (!in.ok()) return nullptr;
    if (label == 0xF9 && extension.size() >= 4 && (extension[0] & 1)) transparent = extension[3];
  }

  in.U16(), in.U16();  // left, top
  const int width = in.U16(), height = in.U16();
  const int image_flags = in.U8();
  if ((image_flags & 0x80) && !ReadColorTable(in, image_flags, &palette)) return nullptr;
  const bool interlaced = image_flags & 0x40;
  const int min_code_size = in.U8();
  if (!in.ok() || min_code_size < 1 || min_code_size >= kMaxCodeBits) return nullptr;
  if (!Image::IsAllocatable(width, height, 32)) return nullptr;
  const std::vector<uint8_t> lzw = ReadSubBlocks(in);
  const uint64_t pixels = uint64_t(width) * height;
  uint64_t filled = 0;
  if (!LzwDecoder(lzw, min_code_size).Count(pixels, &filled) ||
      !IsFilledEnough(width, height, 32, filled))
    return nullptr;

  auto image = std::make_unique<Image>(width, height, 32);
  const std::vector<int> rows = RowOrder(height, interlaced);
  int x = 0;
  size_t row = 0;
  uint8_t* out = nullptr;
  LzwDecoder decoder(lzw, min_code_size);
  const bool valid = decoder.Decode(pixels, [&](int index) {
    if (x == 0) out = image->GetRow(rows[row]);
    std::memcpy(out, palette.Color(index), 3);
    out[3] = index == transparent ? 0 : 255;
    out += 4;
    if (++x == width) x = 0, ++row;
  });
  if (!valid) return nullptr;
  image->FillBorder();
  image->SmoothTransparentColors();
  return image;
}

}  // namespace image_decoders
