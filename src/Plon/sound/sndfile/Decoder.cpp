// Plon/sound/sndfile/Decoder: libsndfile reading from memory through its virtual I/O.
#include "Plon/sound/sndfile/Decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>  // SEEK_SET and friends
#include <cstring>
#include <memory>
#include <new>

#include "Plon/foundation/Base.h"
#include "Plon/sound/Driver.h"

namespace {

// The memory block libsndfile reads through the callbacks below.
struct MemoryFile {
  const unsigned char* data;
  sf_count_t length;
  sf_count_t position;
};

sf_count_t MemoryLength(void* user) { return static_cast<MemoryFile*>(user)->length; }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  MemoryFile* file = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->length;
  sf_count_t target = base + offset;
  if (target < 0 || target > file->length) return -1;
  file->position = target;
  return target;
}

sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user) {
  MemoryFile* file = static_cast<MemoryFile*>(user);
  sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->length - file->position));
  if (n > 0) std::memcpy(buffer, file->data + file->position, n);
  file->position += n;
  return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Rates outside this range are corrupt headers, not sounds.
constexpr int kMaxSampleRate = 1000000;
// Samples (not frames) per read, so that a header claiming a thousand channels costs no more.
constexpr sf_count_t kSamplesPerRead = 16384;

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

// Full scale 1.0 to 16 bits; louder values (float data, Vorbis overshoot) are clipped.
int16_t ToPcm16(float value) {
  float scaled = value * 32768.0f;
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(std::lrint(scaled));
}

// Converts `frames` frames of `channels` interleaved samples into `out`, folding more than two
// channels down to stereo (even channels left, odd channels right).
void ConvertFrames(const float* in, sf_count_t frames, int channels, int16_t* out) {
  if (channels <= 2) {
    for (sf_count_t i = 0; i < frames * channels; ++i) out[i] = ToPcm16(in[i]);
    return;
  }
  int left_count = (channels + 1) / 2, right_count = channels / 2;
  for (sf_count_t f = 0; f < frames; ++f, in += channels) {
    float left = 0, right = 0;
    for (int c = 0; c < channels; ++c) (c % 2 ? right : left) += in[c];
    *out++ = ToPcm16(left / left_count);
    *out++ = ToPcm16(right / right_count);
  }
}

int DecodeInto(const void* data, int64_t length, int64_t max_bytes, DecodedSound* sound) {
  MemoryFile file{static_cast<const unsigned char*>(data), length, 0};
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  // A file libsndfile refuses gives no handle: whatever it allocated is its own to free.
  std::unique_ptr<SNDFILE, SndfileCloser> handle(sf_open_virtual(&io, SFM_READ, &info, &file));
  if (!handle) return kSoundErrFormat;
  if (info.channels <= 0 || info.samplerate <= 0 || info.samplerate > kMaxSampleRate)
    return kSoundErrFormat;

  sound->channels = std::min(info.channels, 2);
  sound->sample_rate = info.samplerate;
  const int64_t max_samples = max_bytes / int64_t(sizeof(int16_t));
  // The header's frame count, where there is one, spares growing the samples step by step; it
  // may lie (a cut Ogg file claims the largest count), so it counts only up to the limit. What
  // is reserved and not decoded into is never touched, and costs no memory.
  if (info.frames > 0) {
    const int64_t frames = std::min<int64_t>(info.frames, max_samples / sound->channels);
    sound->samples.reserve(size_t(frames) * sound->channels);
  }
  const sf_count_t frames_per_read = std::max<sf_count_t>(1, kSamplesPerRead / info.channels);
  std::vector<float> chunk(size_t(frames_per_read) * info.channels);
  for (;;) {
    // Read as floats, which every format converts to at full scale 1.0, and convert here:
    // libsndfile's own float-to-short path would rescale float files to their peak.
    sf_count_t frames = sf_readf_float(handle.get(), chunk.data(), frames_per_read);
    if (frames <= 0) break;
    const size_t decoded = sound->samples.size();
    if (int64_t(decoded) + frames * sound->channels > max_samples) {
      LOG("Sound not loaded: it decodes to more than %lld bytes of samples, the most a sound may "
          "hold\n",
          static_cast<long long>(max_bytes));
      return kSoundErrTooLong;
    }
    sound->samples.resize(decoded + size_t(frames) * sound->channels);
    ConvertFrames(chunk.data(), frames, info.channels, sound->samples.data() + decoded);
  }
  return sound->samples.empty() ? kSoundErrFormat : kSoundOk;
}

}  // namespace

int DecodeSound(const void* data, int64_t length, DecodedSound* sound, int64_t max_bytes) {
  *sound = DecodedSound();
  if (!data || length <= 0) return kSoundErrFormat;
  int result;
  try {
    result = DecodeInto(data, length, max_bytes, sound);
  } catch (const std::bad_alloc&) {
    result = kSoundErrMemory;
  }
  if (result != kSoundOk) *sound = DecodedSound();
  return result;
}
