// Plon/sound/sndfile/Decoder: turns a sound file held in memory (WAV, FLAC, Ogg Vorbis, CAF and the
// other formats libsndfile reads) into 16-bit PCM, apart from any playback device.
#pragma once

#include <cstdint>
#include <vector>

// Decoded sounds larger than this are refused: 1 GiB of samples, over an hour and a half of
// 44.1 kHz stereo, which no sound effect or music loop comes near. A sound is decoded as far as
// its file goes, so a small file of few samples costs only those.
constexpr int64_t kMaxDecodedBytes = int64_t(1) << 30;

struct DecodedSound {
  int channels = 0;     // 1 or 2; files with more channels are folded down to stereo
  int sample_rate = 0;  // frames per second
  std::vector<int16_t> samples;  // interleaved frames

  int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Decodes `length` bytes at `data`. Returns kSoundOk, or kSoundErrFormat for data that is not
// a sound (or has no frames), kSoundErrTooLong (logged, with the limit) for one of more than
// `max_bytes` of samples, or kSoundErrMemory; `sound` is then empty.
int DecodeSound(const void* data, int64_t length, DecodedSound* sound,
                int64_t max_bytes = kMaxDecodedBytes);
