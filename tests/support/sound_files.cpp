// Test support: sound files through libsndfile's virtual I/O.
#include "sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Memory behind libsndfile's virtual I/O: the whole file's bytes and the current offset, which may
// lie past the end after a seek.
struct Buffer {
  std::string bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<Buffer*>(user)->bytes.size(); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  Buffer* b = static_cast<Buffer*>(user);
  // whence follows fseek: SEEK_SET counts from 0, SEEK_CUR from the position, anything else from
  // the end. A negative result is refused with -1 and leaves the position as it was.
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b->position : b->bytes.size();
  if (base + offset < 0) return -1;
  b->position = base + offset;
  return b->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  Buffer* b = static_cast<Buffer*>(user);
  // Reads at most what lies between the position and the end. A position at or past the end reads
  // nothing, e.g. 8 bytes at position 10 give 0.
  sf_count_t n =
      std::max<sf_count_t>(0, std::min<sf_count_t>(count, b->bytes.size() - b->position));
  if (n > 0) std::memcpy(out, b->bytes.data() + b->position, n);
  b->position += n;
  return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
  Buffer* b = static_cast<Buffer*>(user);
  // Writing past the end grows the buffer, zero-filling any gap a seek left; writes inside it
  // overwrite in place.
  if (b->position + count > sf_count_t(b->bytes.size())) b->bytes.resize(b->position + count);
  std::memcpy(&b->bytes[b->position], in, count);
  b->position += count;
  return count;
}

sf_count_t Tell(void* user) { return static_cast<Buffer*>(user)->position; }

}  // namespace

std::string EncodeTone(int format, int channels, int sample_rate, int frames, double frequency,
                       double amplitude) {
  Buffer buffer;
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  info.channels = channels;
  info.samplerate = sample_rate;
  info.format = format;
  // libsndfile writes through the callbacks into buffer; null when it rejects the combination of
  // format, channels and rate.
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
  if (!file) return std::string();
  std::vector<float> samples(size_t(frames) * channels);
  // Every channel carries the same sine. Frame f holds amplitude·sin(2π·frequency·f/rate), e.g.
  // 440 Hz at 44100 Hz repeats about every 100 frames.
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      samples[size_t(f) * channels + c] =
          float(amplitude * std::sin(2.0 * M_PI * frequency * f / sample_rate));
  // In pieces: the Vorbis encoder takes each write's frames on the stack, and a minute of them
  // overflows it.
  constexpr int kFramesPerWrite = 65536;
  for (int f = 0; f < frames; f += kFramesPerWrite)
    sf_writef_float(file, samples.data() + size_t(f) * channels,
                    std::min(kFramesPerWrite, frames - f));
  // Closing finishes the file, including its header and the encoder's last output, before the
  // bytes are returned.
  sf_close(file);
  return buffer.bytes;
}

std::vector<float> ReadSoundFile(const std::string& path, int* channels, int* sample_rate) {
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> samples;
  // Reads 4096 frames at a time; the last read may be short, so only n frames of the chunk are
  // kept.
  std::vector<float> chunk(4096 * info.channels);
  sf_count_t n;
  while ((n = sf_readf_float(file, chunk.data(), 4096)) > 0)
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
  sf_close(file);
  if (channels) *channels = info.channels;
  if (sample_rate) *sample_rate = info.samplerate;
  return samples;
}

float Peak(const std::vector<float>& samples, size_t begin, size_t end) {
  float peak = 0;
  // An end beyond the vector is clamped; an empty range gives 0.
  for (size_t i = begin; i < std::min(end, samples.size()); ++i)
    peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}
