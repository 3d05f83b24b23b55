// Plon/image/decoders/ImageJpeg: JPEG through libjpeg, decoded from memory straight into the padded
// rows. A truncated file is completed with an end-of-image marker, as libjpeg's memory source does.
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "Plon/image/ImageDecoders.h"

namespace image_decoders {

bool IsJpeg(const uint8_t* head, size_t size) {
  return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

namespace {

constexpr int kMaxDimension = 65536;
// Huffman coding spends at least a bit on each 8 x 8 block of the full-resolution component, even
// in a progressive file whose later scans skip whole runs of blocks: a byte holds at most 512
// pixels. Arithmetic coding has no such floor (a plain picture takes a few bytes) and decodes on
// from zeros past the end of its data; there a file whose data end early is held to what they
// reached (see EndOfData).
constexpr uint64_t kMaxHuffmanPixelsPerByte = 8 * 64;
// libjpeg's own buffers (a progressive file keeps every coefficient, 2 bytes a pixel for each
// full-resolution component) stop where the picture's offsets do.
constexpr long kMaxDecoderBytes = long(1) << 31;
// Each progressive scan passes over the whole picture; hostile files repeat scans endlessly.
constexpr int kMaxScans = 1000;

struct JpegState {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  jpeg_source_mgr source;
  std::jmp_buf on_error;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegState*>(info->client_data)->on_error, 1);
}

// The whole file is in the buffer from the start, so libjpeg asks for more only past its end.
void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}
void SkipInput(j_decompress_ptr info, long count) {
  jpeg_source_mgr* source = info->src;
  if (count <= 0) return;
  if (size_t(count) > source->bytes_in_buffer) count = long(source->bytes_in_buffer);
  source->next_input_byte += count;
  source->bytes_in_buffer -= size_t(count);
}

// Past the end of the data: an end-of-image marker completes the file. An arithmetic-coded scan
// would go on decoding the rest of the picture from zeros, so there the rows the data reached
// must fill the picture but for what IsFilledEnough allows.
boolean EndOfData(j_decompress_ptr info) {
  static const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
  if (info->arith_code) {
    const uint64_t rows = uint64_t(info->input_iMCU_row) * info->max_v_samp_factor * DCTSIZE;
    const int width = int(info->image_width), height = int(info->image_height);
    if (!IsFilledEnough(width, height, info->num_components * 8, rows * width))
      OnError(reinterpret_cast<j_common_ptr>(info));
  }
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = 2;
  return TRUE;
}

void IgnoreMessage(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  auto* state = reinterpret_cast<JpegState*>(info->client_data);
  if (state->info.input_scan_number > kMaxScans) OnError(info);
}

// Decodes into `*image`; returns false on any decoder error. All state that changes after
// setjmp lives in the heap-allocated JpegState or behind `image`.
bool Decode(JpegState* state, const uint8_t* data, size_t size, std::unique_ptr<Image>* image) {
  jpeg_decompress_struct& info = state->info;
  if (setjmp(state->on_error)) return false;
  state->source.next_input_byte = data;
  state->source.bytes_in_buffer = size;
  state->source.init_source = InitSource;
  state->source.fill_input_buffer = EndOfData;
  state->source.skip_input_data = SkipInput;
  state->source.resync_to_restart = jpeg_resync_to_restart;
  state->source.term_source = TermSource;
  info.src = &state->source;
  jpeg_read_header(&info, TRUE);
  if (info.image_width > kMaxDimension || info.image_height > kMaxDimension) return false;
  if (info.num_components != 3 && info.num_components != 4) return false;
  const int width = int(info.image_width), height = int(info.image_height);
  if (info.arith_code ? !Image::IsAllocatable(width, height, info.num_components * 8)
                      : !IsPlausibleSize(width, height, info.num_components * 8, size,
                                         kMaxHuffmanPixelsPerByte))
    return false;
  // Past this libjpeg would need a backing store, which it lacks, and gives up.
  info.mem->max_memory_to_use = kMaxDecoderBytes;
  jpeg_start_decompress(&info);
  if (info.output_components != 3 && info.output_components != 4) return false;
  *image = std::make_unique<Image>(width, height, info.output_components * 8);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[8];
    const int first = int(info.output_scanline);
    const int count = std::min(8, height - first);
    for (int i = 0; i < count; ++i) rows[i] = (*image)->GetRow(first + i);
    jpeg_read_scanlines(&info, rows, count);
  }
  jpeg_finish_decompress(&info);
  (*image)->FillBorder();
  return true;
}

}  // namespace

std::unique_ptr<Image> DecodeJpeg(const uint8_t* data, size_t size) {
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->errors);
  state->errors.error_exit = OnError;
  state->errors.output_message = IgnoreMessage;
  jpeg_create_decompress(&state->info);
  state->info.client_data = state.get();
  state->progress.progress_monitor = LimitScans;
  state->info.progress = &state->progress;
  std::unique_ptr<Image> image;
  const bool ok = Decode(state.get(), data, size, &image);
  jpeg_destroy_decompress(&state->info);
  if (!ok) return nullptr;
  return image;
}

}  // namespace image_decoders
