// The sound API as scripts use it, over OpenAL Soft's wave-file output: files found under
// data/, the cache, sources the scripts hold or drop, and shutdown.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "support/log_capture.h"
#include "support/process.h"
#include "support/sound_files.h"
#include "support/wave_output.h"
#include "vesk/api/sound_api.h"
#include "vesk/api/sound_api_bind.h"

namespace {

std::string gWaveFile;

class WaveOutput : public ::testing::Environment {
 public:
  void SetUp() override { gWaveFile = UseWaveOutput(); }
};
const auto* const gWaveOutput = ::testing::AddGlobalTestEnvironment(new WaveOutput);

constexpr int kRate = 44100;

void WriteTone(const std::string& path, int format, int milliseconds) {
  WriteFile(path, EncodeTone(format, 1, kRate, kRate * milliseconds / 1000, 440.0, 0.8));
}

// A game directory with sounds under data/, a script state with the sound API, and the
// sound system over the wave-file driver.
class SoundScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(getcwd(old_dir_, sizeof(old_dir_)));
    ASSERT_EQ(chdir(MakeTempDir().c_str()), 0);
    WriteTone("data/loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100);
    WriteTone("data/both.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 100);
    WriteTone("data/both.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100);
    manager_.reset(new SoundManager);
    ASSERT_NE(manager_->system(), nullptr);
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    RegisterSoundApi(L_);
  }
  void TearDown() override {
    if (L_) lua_close(L_);
    StopAllSounds();
    manager_.reset();
    ASSERT_EQ(chdir(old_dir_), 0);
  }

  // Runs a chunk; returns its error text, or "" when it ran.
  std::string Run(const char* chunk) {
    if (luaL_dostring(L_, chunk) == 0) return "";
    std::string error = lua_tostring(L_, -1);
    lua_pop(L_, 1);
    return error;
  }
  int Channels() {
    int count = 0;
    manager_->system()->GetMasterChannelCount(&count);
    return count;
  }
  void RunFrames(int milliseconds) {
    for (int t = 0; t < milliseconds; t += 10) {
      manager_->Think();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  char old_dir_[4096];
  lua_State* L_ = nullptr;
  std::unique_ptr<SoundManager> manager_;
};

TEST_F(SoundScripts, DroppedSourceKeepsPlayingAndAHeldOneStops) {
  ASSERT_EQ(Run("local dropped = ControlSound_Core('loop', 1.0, true)\n"
                "dropped = nil\n"
                "collectgarbage() collectgarbage()\n"
                "held = ControlSound_Core('loop', 1.0, true)"),
            "");
  RunFrames(300);
  EXPECT_EQ(Channels(), 2);
  ASSERT_EQ(Run("held:Stop()"), "");
  EXPECT_EQ(Channels(), 1);
  RunFrames(200);
  // The dropped looping sound plays on until the sound system closes.
  lua_close(L_);
  L_ = nullptr;
  EXPECT_EQ(Channels(), 1);
  StopAllSounds();  // releases the sample, and with it its last channel
  manager_.reset();
  std::vector<float> out = ReadSoundFile(gWaveFile);
  size_t first = out.size(), last = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (std::fabs(out[i]) > 0.1f) first = std::min(first, i), last = i;
  ASSERT_LT(first, last);
  EXPECT_GT(double(last - first) / 2 / kRate, 0.4);
}

TEST_F(SoundScripts, OggIsFoundBeforeWav) {
  LogCapture log;
  ASSERT_EQ(Run("PlaySound_Core('both', 1.0)"), "");
  // ".caf" is missing; ".ogg" loads, so ".wav" is never opened.
  EXPECT_EQ(log.messages(),
            (std::vector<std::string>{"SSLA 0, 1\n", "SSLA 1, 1\n", "SSLB 0, 0\n"}));
  EXPECT_EQ(Channels(), 1);
}

TEST_F(SoundScripts, NearVolumesShareOneLoadedSample) {
  LogCapture log;
  ASSERT_EQ(Run("PlaySound_Core('loop', 0.5) PlaySound_Core('loop', 0.49) "
                "PlaySound_Core('loop', 0.51)"),
            "");
  int loads = 0;
  for (const std::string& m : log.messages()) loads += m == "SSLB 0, 0\n";
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(CachedSoundCount(), 2);
  EXPECT_EQ(PlayedSoundCount(), 3);
}

TEST_F(SoundScripts, StopAllSoundsEndsFireAndForgetPlays) {
  WriteTone("data/long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2000);
  ASSERT_EQ(Run("PlaySound_Core('long', 1.0) PlaySound_Core('long', 0.2)"), "");
  RunFrames(50);
  EXPECT_EQ(Channels(), 2);
  StopAllSounds();
  EXPECT_EQ(Channels(), 0);
  EXPECT_EQ(PlayedSoundCount(), 0);
  EXPECT_EQ(CachedSoundCount(), 0);
}

TEST_F(SoundScripts, SourcesComeOnlyFromControlledPlays) {
  EXPECT_NE(Run("SourceSource_Make()").find("SourceSource_Make"), std::string::npos);
  EXPECT_NE(Run("ControlSound_Core('loop', 1.0)").find("ControlSound_Core"), std::string::npos);
  EXPECT_EQ(Channels(), 0);
}

}  // namespace
