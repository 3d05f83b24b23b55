// Decoding a 2048 x 2048 PNG and JPEG through Image::Load against the bare library decoding the
// same bytes into a plain buffer, in one run: the padded layout must stay cheap.
//   build/bench/image_decode_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"
#include "bench_pictures.h"

namespace {

using image_files::Bytes;

// Pictures are 2048 x 2048, so the decoded RGBA picture holds 2048 * 2048 * 4 = 16,777,216 bytes.
constexpr int kSize = 2048;

// Built once, on the first call, and shared by both encoders, so the PNG and the JPEG carry the
// same pixels.
const image_files::Picture& Photo() {
  static const image_files::Picture picture = bench_pictures::Photo(kSize, kSize);
  return picture;
}

// Encoded once and reused by every iteration, so the timed loops measure decoding only.
const Bytes& PngFile() {
  static const Bytes file = image_files::Png(Photo(), PNG_COLOR_TYPE_RGB, 8);
  return file;
}
const Bytes& JpegFile() {
  static const Bytes file = image_files::Jpeg(Photo(), 3, 90);
  return file;
}

// Each iteration wraps the same bytes in a fresh stream; reading the first pixel through
// DoNotOptimize keeps the decode from being dropped.
void LoadThroughImage(benchmark::State& state, const Bytes& file) {
  for (auto _ : state) {
    InputStream stream(new MemoryInputStreamController(file.data(), int(file.size()), false));
    std::unique_ptr<Image> image = Image::Load(stream);
    if (!image) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image->GetData()[0]);
  }
  // The compressed size is reported beside the time, so each format's cost can be read against its
  // file.
  state.counters["file_bytes"] = double(file.size());
}

void BM_PngImageLoad(benchmark::State& state) { LoadThroughImage(state, PngFile()); }
void BM_JpegImageLoad(benchmark::State& state) { LoadThroughImage(state, JpegFile()); }

// A cursor over the encoded bytes, handed to libpng as its io pointer; position starts at 0 and
// only grows.
struct MemoryReader {
  const Bytes* file;
  size_t position;
};

// The libpng read callback copies the next `length` bytes and advances the cursor; a request past
// the end goes to png_error instead. For example, with a 100-byte file, position 96 and length 8
// gives 104 > 100.
void ReadMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->position + length > reader->file->size()) png_error(png, "unexpected EOF");
  std::memcpy(out, reader->file->data() + reader->position, length);
  reader->position += length;
}

// libpng alone: the same transformations to 8-bit RGBA, into one malloc'ed block.
void BM_PngBareLibpng(benchmark::State& state) {
  const Bytes& file = PngFile();
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&file, 0};
    png_set_read_fn(png, &reader, ReadMemory);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info)),
              height = int(png_get_image_height(png, info));
    // These transforms bring every pixel to 4 bytes of 8-bit RGBA with opaque filler;
    // png_read_update_info must follow them before the rows are laid out.
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows point into one block at a stride of width * 4, so for width 2048, row 1 starts at byte
    // 8192.
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * 4));
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = pixels + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels[0]);
    std::free(pixels);
  }
}

// libjpeg alone: RGB scanlines into one malloc'ed block.
void BM_JpegBareLibjpeg(benchmark::State& state) {
  const Bytes& file = JpegFile();
  for (auto _ : state) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // With 3 components at width 2048, the stride is 6144 bytes.
    const size_t stride = size_t(info.output_width) * info.output_components;
    auto* pixels = static_cast<uint8_t*>(std::malloc(stride * info.output_height));
    // Up to 8 scanlines are read a call, and the count shrinks for the last batch so that no row
    // pointer lies past the block; the loop checks output_scanline again after each call.
    while (info.output_scanline < info.output_height) {
      JSAMPROW rows[8];
      const int count = std::min<int>(8, int(info.output_height - info.output_scanline));
      for (int i = 0; i < count; ++i) rows[i] = pixels + (info.output_scanline + i) * stride;
      jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels[0]);
    std::free(pixels);
  }
}

// Interleaved so that both sides of each ratio see the same machine load.
BENCHMARK(BM_PngBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegImageLoad)->Unit(benchmark::kMillisecond);

}  // namespace
