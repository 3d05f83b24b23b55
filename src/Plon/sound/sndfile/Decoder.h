// Plon/sound/sndfile/Decoder: turns a sound file held in memory (WAV, FLAC, Ogg Vorbis, CAF and the
// other formats libsndfile reads) into 16-bit PCM, apart from any playback device.
#pragma once

#include <cstdint>
#include <vector>

// Decoded sounds larger than this are refused (about 25 minutes of 44.1 kHz stereo), so that a
// large file cannot make the program allocate without bound.
constexpr int64_t kMaxDecodedBytes = int64_t(256) << 20;
// Nor may a small file decode to much more than its own size: 1 MB of samples (6 seconds of
// 44.1 kHz stereo) always, and 48 bytes of samples a byte of file beyond that, which recordings
// stay under (Vorbis at its lowest rates comes to about 45). A file of 1 MB decodes in well
// under a second.
constexpr int64_t kAlwaysDecodedBytes = int64_t(1) << 20;
constexpr int64_t kMaxDecodedBytesPerFileByte = 48;

struct DecodedSound {
  int channels = 0;     // 1 or 2; files with more channels are folded down to stereo
  int sample_rate = 0;  // frames per second
  std::vector<int16_t> samples;  // interleaved frames

  int64_t frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
};

// Decodes `length` bytes at `data`. Returns kSoundOk, or kSoundErrFormat for data that is not
// a sound (or has no frames), kSoundErrTooLong or kSoundErrMemory; `sound` is then empty.
int DecodeSound(const void* data, int64_t length, DecodedSound* sound);
