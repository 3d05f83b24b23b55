// Plon/image/decoders/ImagePng: PNG through libpng, read through a callback on the stream and
// decoded straight into the padded rows as 8-bit RGBA. Any decoder error, a truncated file
// included, gives null.
#include <csetjmp>
#include <vector>

#include <png.h>

#include "Plon/foundation/Stream.h"
#include "Plon/image/ImageDecoders.h"

namespace image_decoders {

bool IsPng(const uint8_t* head, size_t size) {
  return size >= 8 && png_sig_cmp(const_cast<png_bytep>(head), 0, 8) == 0;
}

namespace {

// deflate expands a byte to at most 1032 bytes, and a raw byte holds at most 8 pixels.
constexpr uint64_t kMaxPixelsPerByte = 1032 * 8;

struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
};

void ReadFromStream(png_structp png, png_bytep data, png_size_t length) {
  const InputStream& stream = *static_cast<const InputStream*>(png_get_io_ptr(png));
  if (length > 0x7fffffff || stream->Read(1, int(length), data) != int(length))
    png_error(png, "unexpected EOF");
}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Decodes into `*image`; false on any decoder error. What changes after setjmp lives in the
// heap-allocated state or behind `image`.
bool Decode(PngState* state, const InputStream& stream, std::unique_ptr<Image>* image) {
  png_structp png = state->png;
  png_infop info = state->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, const_cast<InputStream*>(&stream), ReadFromStream);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // A fuzzer changes a chunk's bytes but not its checksum: past the checksum, the mutated sizes
  // and pixel data reach the checks that follow.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  png_read_info(png, info);
  const int width = int(png_get_image_width(png, info)),
            height = int(png_get_image_height(png, info));
  const int file_bits = png_get_bit_depth(png, info) * png_get_channels(png, info);
  const int length = stream->GetLength();
  const uint64_t pixels_per_byte = kMaxPixelsPerByte / file_bits + 1;
  if (length >= 0 ? !IsPlausibleSize(width, height, 32, uint64_t(length), pixels_per_byte)
                  : !Image::IsAllocatable(width, height, 32))
    return false;

  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int bit_depth = png_get_bit_depth(png, info), color_type = png_get_color_type(png, info);
  if (bit_depth != 8 || (color_type != PNG_COLOR_TYPE_RGBA && color_type != PNG_COLOR_TYPE_RGB) ||
      png_get_rowbytes(png, info) != size_t(width) * 4)
    return false;

  *image = std::make_unique<Image>(width, height, 32);
  state->rows.resize(height);
  for (int y = 0; y < height; ++y) state->rows[y] = (*image)->GetRow(y);
  png_read_image(png, state->rows.data());
  png_read_end(png, nullptr);
  (*image)->FillBorder();
  return true;
}

}  // namespace

std::unique_ptr<Image> DecodePng(const InputStream& stream) {
  auto state = std::make_unique<PngState>();
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, IgnoreWarning);
  if (!state->png) return nullptr;
  state->info = png_create_info_struct(state->png);
  std::unique_ptr<Image> image;
  const bool ok = state->info && Decode(state.get(), stream, &image);
  png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
  if (!ok) return nullptr;
  return image;
}

}  // namespace image_decoders
