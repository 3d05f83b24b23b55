// Decoding sound files from memory: the four formats the host looks for, channel folding, data
// that is not a sound, sounds large for their files, the limit, and the fuzz target's largest
// seeds.
#include "Plon/sound/sndfile/Decoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Plon/sound/Driver.h"
#include "support/log_capture.h"
#include "support/process.h"
#include "support/sound_files.h"

namespace {

struct FormatCase {
  const char* name;
  int format;
  int channels;
  int rate;
};

class DecodeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, GivesTheFramesChannelsAndRateThatWereWritten) {
  const FormatCase& c = GetParam();
  const int frames = 3000;
  std::string file = EncodeTone(c.format, c.channels, c.rate, frames, 440.0, 0.5);
  ASSERT_FALSE(file.empty());
  DecodedSound sound;
  ASSERT_EQ(DecodeSound(file.data(), file.size(), &sound), kSoundOk);
  EXPECT_EQ(sound.channels, c.channels);
  EXPECT_EQ(sound.sample_rate, c.rate);
  EXPECT_EQ(sound.frames(), frames);
  // A tone at half of full scale, in 16-bit samples (lossy Vorbis gets some slack).
  int16_t peak = 0;
  for (int16_t s : sound.samples) peak = std::max<int16_t>(peak, std::abs(s));
  EXPECT_NEAR(peak, 16384, 1500);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeFormat,
    ::testing::Values(FormatCase{"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
                      FormatCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100},
                      FormatCase{"Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100},
                      FormatCase{"Caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 1, 8000},
                      FormatCase{"FloatWav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(Decode, FoldsMoreThanTwoChannelsToStereo) {
  std::string file = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 44100, 500, 440.0, 0.5);
  DecodedSound sound;
  ASSERT_EQ(DecodeSound(file.data(), file.size(), &sound), kSoundOk);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.frames(), 500);
}

// Sounds that pack small, however long: ten seconds of silence in a few kilobytes of FLAC, and a
// minute of a quiet tone in Ogg Vorbis at a low bit rate (a music loop, say), each much larger
// decoded than 48 bytes a byte of its file.
TEST(Decode, SoundsMuchLargerThanTheirFilesDecodeWhole) {
  struct Case {
    const char* name;
    int format;
    int frames;
    double amplitude;
  } cases[] = {
      {"10 s of silence in FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 441000, 0.0},
      {"60 s of a tone in Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 60 * 44100, 0.05},
  };
  for (const Case& c : cases) {
    const std::string file = EncodeTone(c.format, 2, 44100, c.frames, 440.0, c.amplitude);
    const int64_t decoded_bytes = int64_t(c.frames) * 2 * 2;
    ASSERT_GT(decoded_bytes, (int64_t(1) << 20) + 48 * int64_t(file.size()))
        << c.name << ": " << file.size() << " bytes";
    DecodedSound sound;
    ASSERT_EQ(DecodeSound(file.data(), file.size(), &sound), kSoundOk) << c.name;
    EXPECT_EQ(sound.frames(), c.frames) << c.name;
  }
}

// Only a sound larger than the fixed limit is refused, with a line that says so and names the
// limit; here the limit is lowered to a second of 16-bit mono.
TEST(Decode, SoundsBeyondTheLimitAreRefusedWithALine) {
  const std::string file = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 22050);
  const int64_t limit = 22050 * 2;
  DecodedSound sound;
  ASSERT_EQ(DecodeSound(file.data(), file.size(), &sound, limit), kSoundOk);
  LogCapture log;
  EXPECT_EQ(DecodeSound(file.data(), file.size(), &sound, limit - 2), kSoundErrTooLong);
  EXPECT_TRUE(sound.samples.empty());
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{"Sound not loaded: it decodes to more than 44098 bytes of "
                                     "samples, the most a sound may hold\n"});
  EXPECT_GE(kMaxDecodedBytes, int64_t(1) << 30);
}

TEST(Decode, RefusesWhatIsNotASound) {
  std::string wav = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1000);
  std::string flac = EncodeTone(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 22050, 1000);
  std::string no_frames = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0);
  const std::string cases[] = {"", "not a sound at all, just text", wav.substr(0, 30),
                               flac.substr(0, 40), no_frames, std::string(4096, '\0')};
  for (const std::string& bytes : cases) {
    DecodedSound sound;
    sound.channels = 7;
    EXPECT_EQ(DecodeSound(bytes.data(), bytes.size(), &sound), kSoundErrFormat) << bytes.size();
    EXPECT_EQ(sound.channels, 0);
    EXPECT_TRUE(sound.samples.empty());
  }
}

TEST(Decode, TruncatedDataGivesTheFramesThatArePresent) {
  std::string wav = EncodeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1000);
  std::string cut = wav.substr(0, wav.size() - 1000);  // 500 frames of 16-bit mono go
  DecodedSound sound;
  ASSERT_EQ(DecodeSound(cut.data(), cut.size(), &sound), kSoundOk);
  EXPECT_EQ(sound.frames(), 500);
}

// The sound fuzz target's seeds of the largest sizes, written by these generators with
// TOLVANE_WRITE_SEEDS=1 into fuzz/corpus/sound_fuzz/; otherwise the committed files are checked to
// decode as their generators' files do.
TEST(SoundSeeds, LargestDeclaredSizesDecode) {
  const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::string declared_long = EncodeTone(wav, 1, 8000, 100);
  for (size_t at : {size_t(4), declared_long.size() - 200 - 4})  // the RIFF and data sizes
    for (int i = 0; i < 4; ++i) declared_long[at + i] = char(i == 3 ? 0x7F : 0xF0);
  ASSERT_EQ(declared_long.substr(declared_long.size() - 208, 4), "data");
  const std::pair<const char*, std::string> seeds[] = {
      {"256-channels.wav", EncodeTone(wav, 256, 8000, 4)},
      {"fastest-rate.wav", EncodeTone(wav, 1, 1000000, 100)},
      {"declared-2gb.wav", declared_long},
  };
  const bool write = std::getenv("TOLVANE_WRITE_SEEDS") != nullptr;
  const std::string dir = std::string(TOLVANE_SOURCE_DIR) + "/fuzz/corpus/sound_fuzz/";
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(dir + name);
    DecodedSound generated, sound;
    ASSERT_EQ(DecodeSound(bytes.data(), bytes.size(), &generated), kSoundOk);
    if (write) WriteFile(dir + name, bytes);
    const std::string committed = ReadFile(dir + name);
    ASSERT_EQ(DecodeSound(committed.data(), committed.size(), &sound), kSoundOk);
    EXPECT_EQ(sound.frames(), generated.frames());
  }
}

}  // namespace
