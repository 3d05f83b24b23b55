// The sound system over OpenAL Soft for real. Its wave-file driver writes the mixed output to a
// file of this process, which the tests read back once the manager closed the device.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <thread>

#include "Plon/foundation/Stream.h"
#include "Plon/sound/Sound.h"
#include "support/log_capture.h"
#include "support/sound_files.h"
#include "support/wave_output.h"

namespace {

std::string gWaveFile;

class WaveOutput : public ::testing::Environment {
 public:
  void SetUp() override { gWaveFile = UseWaveOutput(); }
};
const auto* const gWaveOutput = ::testing::AddGlobalTestEnvironment(new WaveOutput);

constexpr int kRate = 44100;

InputStream MemoryStream(const std::string& bytes) {
  return InputStream(new MemoryInputStreamController(bytes.data(), int(bytes.size()), false));
}

std::string Tone(int milliseconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  return EncodeTone(format, 1, kRate, kRate * milliseconds / 1000, 440.0, 0.8);
}

class OpenAlSound : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_.reset(new SoundManager);
    ASSERT_NE(manager_->system(), nullptr) << "OpenAL Soft's wave driver did not open";
  }

  std::unique_ptr<SoundSample> Load(const std::string& bytes, float volume = 1.0f) {
    std::unique_ptr<SoundSample> sample = SoundSample::Load(MemoryStream(bytes), false, volume);
    EXPECT_NE(sample, nullptr);
    return sample;
  }

  // Runs frames of 10 ms, as the game loop does, until `done` or the time is up; returns
  // whether `done` came true.
  bool RunFrames(int milliseconds, const std::function<bool()>& done = [] { return false; }) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      manager_->Think();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Closes the device and returns the mixed output, interleaved stereo floats.
  std::vector<float> CloseAndReadOutput() {
    manager_.reset();
    int channels = 0, rate = 0;
    std::vector<float> samples = ReadSoundFile(gWaveFile, &channels, &rate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, kRate);
    return samples;
  }

  std::unique_ptr<SoundManager> manager_;
};

TEST_F(OpenAlSound, LoadsTheFourFormatsTheHostLooksFor) {
  LogCapture log;
  for (int format : {SF_FORMAT_CAF | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                     SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
    EXPECT_NE(SoundSample::Load(MemoryStream(Tone(100, format)), false, 1.0f), nullptr) << format;
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {"SSLA 1, 1\n", "SSLB 0, 0\n"});
  EXPECT_EQ(log.messages(), expected);
}

TEST_F(OpenAlSound, BadDataLoadsNothingAndLogsTheDriversError) {
  std::string wav = Tone(100);
  LogCapture log;
  for (const std::string& bytes : {wav.substr(0, 30), std::string("garbage, not sound"),
                                   std::string(2000, '\xff')}) {
    log.Clear();
    EXPECT_EQ(SoundSample::Load(MemoryStream(bytes), false, 1.0f), nullptr);
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages()[1], Format("SSLB %d, 0\n", int(kSoundErrFormat)));
  }
}

TEST_F(OpenAlSound, PlayedSoundReachesTheMixedOutputAtItsVolume) {
  struct Case {
    float sample_volume, master_volume, min_peak, max_peak;
  };
  // A mono tone at 0.8 of full scale comes out at about 0.48 on each side of the stereo mix
  // (OpenAL Soft pans it to the centre); a quarter of the volume gives a quarter of that.
  for (Case c : {Case{1.0f, 1.0f, 0.4f, 0.6f}, Case{0.25f, 1.0f, 0.1f, 0.15f},
                 Case{1.0f, 0.0f, 0.0f, 0.001f}, Case{0.0f, 1.0f, 0.0f, 0.001f}}) {
    if (!manager_) SetUp();
    std::unique_ptr<SoundSample> sample = Load(Tone(150), c.sample_volume);
    manager_->SetVolume(c.master_volume);
    SoundSource source = sample->Play(false, false);
    EXPECT_TRUE(RunFrames(2000, [&] { return source.IsStopped(); }));
    sample.reset();
    float peak = Peak(CloseAndReadOutput());
    EXPECT_GE(peak, c.min_peak) << c.sample_volume << " " << c.master_volume;
    EXPECT_LE(peak, c.max_peak) << c.sample_volume << " " << c.master_volume;
  }
}

TEST_F(OpenAlSound, LoopedSoundPlaysUntilStopped) {
  std::unique_ptr<SoundSample> sample = Load(Tone(50));
  SoundSource looped = sample->Play(true, false);
  RunFrames(400);
  EXPECT_FALSE(looped.IsStopped());
  looped.Stop();
  EXPECT_TRUE(looped.IsStopped());
  sample.reset();
  std::vector<float> out = CloseAndReadOutput();
  // The loud part of the output spans the whole wait, not one 50 ms pass of the sound.
  std::vector<size_t> loud;
  for (size_t i = 0; i < out.size(); ++i)
    if (std::fabs(out[i]) > 0.1f) loud.push_back(i);
  ASSERT_FALSE(loud.empty());
  EXPECT_GT(double(loud.back() - loud.front()) / 2 / kRate, 0.3);
}

TEST_F(OpenAlSound, OneShotEndsAndItsStaleHandleLeavesTheNextPlayAlone) {
  std::unique_ptr<SoundSample> sample = Load(Tone(50));
  SoundSource once = sample->Play(false, false);
  EXPECT_FALSE(once.IsStopped());
  ASSERT_TRUE(RunFrames(2000, [&] { return once.IsStopped(); }));
  EXPECT_FALSE(once.IsPaused());
  // The ended play's channel is the first free one: the next play takes it.
  SoundSource next = sample->Play(true, false);
  once.Stop();
  once.Pause();
  EXPECT_FALSE(next.IsStopped());
  EXPECT_FALSE(next.IsPaused());
  EXPECT_TRUE(once.IsStopped());
  next.Pause();
  EXPECT_TRUE(next.IsPaused());
  EXPECT_FALSE(next.IsStopped());
}

// Plays started while every sound is paused wait, and start when sounds resume: also on a
// channel whose earlier play had ended, whose source would otherwise stay stopped.
TEST_F(OpenAlSound, PlaysStartedWhilePausedStartOnResume) {
  std::unique_ptr<SoundSample> sample = Load(Tone(60));
  SoundSource ended = sample->Play(false, false);
  ASSERT_TRUE(RunFrames(2000, [&] { return ended.IsStopped(); }));
  manager_->PauseAll();
  SoundSource reused = sample->Play(false, false);  // the ended play's channel, the first free
  SoundSource fresh = sample->Play(false, false);   // a channel never used
  RunFrames(300);
  for (const SoundSource* held : {&reused, &fresh}) {
    EXPECT_FALSE(held->IsStopped());
    EXPECT_FALSE(held->IsPaused()) << "paused as a group, not each";
  }
  manager_->ResumeAll();
  EXPECT_TRUE(RunFrames(2000, [&] { return reused.IsStopped() && fresh.IsStopped(); }));
  sample.reset();
  // The output: the first play, the silence of the pause, then both held plays together.
  std::vector<float> out = CloseAndReadOutput();
  std::vector<size_t> loud;
  for (size_t i = 0; i < out.size(); i += 2)
    if (std::fabs(out[i]) > 0.1f) loud.push_back(i / 2);
  ASSERT_FALSE(loud.empty());
  size_t gap = 0, after_gap = 0;
  for (size_t i = 1; i < loud.size(); ++i)
    if (loud[i] - loud[i - 1] > gap) gap = loud[i] - loud[i - 1], after_gap = loud.size() - i;
  EXPECT_GT(double(gap) / kRate, 0.25) << "a silent pause between the two";
  EXPECT_GT(double(loud.back() - loud[loud.size() - after_gap]) / kRate, 0.04)
      << "the held plays sound after it";
  EXPECT_GT(Peak(out), 0.7f) << "two plays mixed together";
}

TEST_F(OpenAlSound, HundredAndTwentyEightChannelsPlayTogether) {
  std::unique_ptr<SoundSample> sample = Load(Tone(100), 0.01f);
  std::vector<SoundSource> sources;
  for (int i = 0; i < 128; ++i) sources.push_back(sample->Play(true, false));
  RunFrames(100);
  int count = 0;
  manager_->system()->GetMasterChannelCount(&count);
  EXPECT_EQ(count, 128);
  for (const SoundSource& source : sources) EXPECT_FALSE(source.IsStopped());
  // One more takes the channel of the oldest play.
  SoundSource extra = sample->Play(true, false);
  EXPECT_FALSE(extra.IsStopped());
  EXPECT_TRUE(sources[0].IsStopped());
  EXPECT_FALSE(sources[1].IsStopped());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);

  manager_->StopAll();
  manager_->system()->GetMasterChannelCount(&count);
  EXPECT_EQ(count, 0);
  for (const SoundSource& source : sources) EXPECT_TRUE(source.IsStopped());
  EXPECT_TRUE(extra.IsStopped());
}

TEST_F(OpenAlSound, ReleasingASampleStopsItsChannels) {
  std::unique_ptr<SoundSample> sample = Load(Tone(100));
  SoundSource looped = sample->Play(true, false);
  sample.reset();
  EXPECT_TRUE(looped.IsStopped());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST(OpenAlWithoutDevice, RunsSilentAfterLoggingTheFailedStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        SoundManager manager;
        bool silent = manager.system() == nullptr &&
                      SoundSample::Load(MemoryStream(Tone(50)), false, 1.0f) == nullptr;
        std::exit(silent ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "Sound.cpp:121\\] Sound driver capability checking failed\n(.|\n)*SSLA 1, 0");
}

}  // namespace
