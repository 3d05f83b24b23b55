// The scripts' sound effects over the scripted driver: where sounds are looked for, the
// (name, quantised volume) cache, the played list, controlled plays, shutdown, and the silent
// and fatal ends of a missing sound.
#include "vesk/api/sound_api.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "support/fake_sound_driver.h"
#include "support/log_capture.h"
#include "support/process.h"

namespace {

// Runs each test in a fresh game directory holding the files the test writes under data/.
class SoundApi : public ::testing::Test {
 protected:
  // Tests the sound API over FakeSoundDriver, whose shared FakeSoundScript records each driver
  // call as text and can make creation fail. Each test runs in a fresh temporary directory and
  // writes its files under data/. It then calls Open, which builds a SoundManager over the fake,
  // or OpenSilent, which makes creation fail with no device. ChannelOf and FileOf follow a
  // SoundSource to the fake's channel, then to its sound and that sound's file contents. TearDown
  // stops every sound and drops the manager before returning to the old directory.
  void SetUp() override {
    ASSERT_TRUE(getcwd(old_dir_, sizeof(old_dir_)));
    dir_ = MakeTempDir();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // Stops sounds while the manager and its driver still exist. The cache and played list are
    // reached through free functions and would otherwise carry one test's sounds into the next.
    StopAllSounds();
    manager_.reset();
    ASSERT_EQ(chdir(old_dir_), 0);
  }

  void Open() {
    manager_.reset(new SoundManager(FakeSoundDriver::Factory(script_)));
    // The cast holds because the factory builds a FakeSoundDriver. After OpenSilent, fake_ stays
    // null, so silent tests must not call ChannelOf or FileOf.
    fake_ = static_cast<FakeSoundDriver*>(manager_->system());
  }
  void OpenSilent() {
    // The failure must be set in the script before the manager is built, since creation happens in
    // the constructor.
    script_->create_result = kSoundErrNoDevice;
    manager_.reset(new SoundManager(FakeSoundDriver::Factory(script_)));
  }
  // Each file's contents name the file, so FileOf shows which extension was loaded.
  void Data(const std::string& file) { WriteFile("data/" + file, "contents of " + file); }
  int CallCount(const std::string& prefix) const {
    // rfind at position 0 matches only at the start, so this counts calls whose text begins with
    // prefix.
    return int(std::count_if(script_->calls.begin(), script_->calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  const FakeSoundDriver::Channel& ChannelOf(const SoundSource& source) {
    return fake_->channels().at(source.channel());
  }
  const std::string& FileOf(const SoundSource& source) {
    return fake_->sounds().at(ChannelOf(source).sound).data;
  }

  char old_dir_[4096];
  std::string dir_;
  std::shared_ptr<FakeSoundScript> script_ = std::make_shared<FakeSoundScript>();
  std::unique_ptr<SoundManager> manager_;
  FakeSoundDriver* fake_ = nullptr;
};

TEST(SoundVolume, QuantisesUpToSixteenths) {
  // Volumes are rounded up to sixteenths: 0.49 gives 8/16 = 0.5, 0.51 gives 9/16 = 0.5625, 0.001
  // gives 1/16, and -0.3 gives -4/16 = -0.25. Values above 1 are kept, and NaN becomes 0.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f},   {0.49f, 0.5f}, {0.51f, 0.5625f},
                                           {0.0f, 0.0f},   {1.0f, 1.0f},  {0.001f, 0.0625f},
                                           {-0.3f, -0.25f}, {2.0f, 2.0f},  {NAN, 0.0f}};
  for (auto [volume, quantised] : cases)
    EXPECT_EQ(QuantiseSoundVolume(volume), quantised) << volume;
}

TEST_F(SoundApi, TriesTheExtensionsInOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string loaded;
  };
  // Each case looks up the first letter of the loaded file. The results show .ogg and .caf chosen
  // over .wav, and .wav over .flac.
  const Case cases[] = {{{"a.wav", "a.ogg"}, "a.ogg"},
                        {{"b.flac", "b.wav", "b.caf"}, "b.caf"},
                        {{"c.flac", "c.wav"}, "c.wav"},
                        {{"d.flac"}, "d.flac"}};
  Open();
  for (const Case& c : cases) {
    for (const std::string& file : c.files) Data(file);
    std::string name = c.loaded.substr(0, 1);
    std::unique_ptr<SoundSource> source = ControlSound_Core(name, 1.0f, false);
    EXPECT_EQ(FileOf(*source), "contents of " + c.loaded);
  }
}

TEST_F(SoundApi, VolumesShareACacheEntryWhenTheyQuantiseAlike) {
  Data("hit.wav");
  Open();
  std::unique_ptr<SoundSource> half = ControlSound_Core("hit", 0.5f, false);
  std::unique_ptr<SoundSource> almost = ControlSound_Core("hit", 0.49f, false);
  std::unique_ptr<SoundSource> above = ControlSound_Core("hit", 0.51f, false);
  // 0.5 and 0.49 both quantise to 0.5 and share one entry. 0.51 quantises to 0.5625 and creates
  // the second entry and the second sample.
  EXPECT_EQ(CachedSoundCount(), 2);
  EXPECT_EQ(CallCount("CreateSound"), 2);
  EXPECT_EQ(ChannelOf(*half).sound, ChannelOf(*almost).sound);
  EXPECT_NE(ChannelOf(*half).sound, ChannelOf(*above).sound);
  // A channel plays at the quantised volume, not at the volume asked for.
  EXPECT_EQ(ChannelOf(*almost).volume, 0.5f);
  EXPECT_EQ(ChannelOf(*above).volume, 0.5625f);
}

TEST_F(SoundApi, PlayedListKeepsFireAndForgetPlaysUntilTheyEnd) {
  Data("step.ogg");
  Open();
  PlaySound_Core("step", 1.0f);
  PlaySound_Core("step", 1.0f);
  EXPECT_EQ(PlayedSoundCount(), 2);
  EXPECT_EQ(fake_->channels().size(), 2u);
  for (const auto& channel : fake_->channels()) EXPECT_FALSE(channel.second.looping);
  // Finish ends the first channel the way a sound reaching its end would.
  fake_->Finish(fake_->channels().begin()->first);
  // The next play forgets the ended one before it starts.
  PlaySound_Core("step", 1.0f);
  // The third play is added and the finished one removed, so the count stays at 2.
  EXPECT_EQ(PlayedSoundCount(), 2);
}

TEST_F(SoundApi, ControlledPlayLoopsUntilItsSourceStops) {
  Data("engine.flac");
  Open();
  std::unique_ptr<SoundSource> looped = ControlSound_Core("engine", 0.8f, true);
  EXPECT_TRUE(ChannelOf(*looped).looping);
  // Controlled plays are not added to the played list.
  EXPECT_EQ(PlayedSoundCount(), 0);
  looped->Stop();
  EXPECT_TRUE(looped->IsStopped());
  // Dropping a source does not stop its sound.
  std::unique_ptr<SoundSource> dropped = ControlSound_Core("engine", 0.8f, true);
  ChannelHandle channel = dropped->channel();
  dropped.reset();
  // The channel is still in the fake after its source is destroyed.
  EXPECT_EQ(fake_->channels().count(channel), 1u);
}

TEST_F(SoundApi, StopAllSoundsStopsThePlayedListAndEmptiesTheCache) {
  Data("a.wav");
  Data("b.wav");
  Open();
  PlaySound_Core("a", 1.0f);
  PlaySound_Core("b", 0.3f);
  std::unique_ptr<SoundSource> held = ControlSound_Core("b", 0.3f, true);
  StopAllSounds();
  EXPECT_EQ(PlayedSoundCount(), 0);
  EXPECT_EQ(CachedSoundCount(), 0);
  EXPECT_TRUE(fake_->sounds().empty());
  // There is one release per cached sample: a at 1.0 and b at 0.3. The controlled play of b reused
  // b's entry.
  EXPECT_EQ(CallCount("ReleaseSound"), 2);
  // Releasing the sample stopped the script's looping play as well.
  EXPECT_TRUE(fake_->channels().empty());
  // The cache fills again afterwards.
  PlaySound_Core("a", 1.0f);
  // The cache was emptied, so playing a again creates a third sample.
  EXPECT_EQ(CallCount("CreateSound"), 3);
}

TEST_F(SoundApi, SilentProgramLogsEachRequestAndPlaysNothing) {
  Data("beep.wav");
  OpenSilent();
  LogCapture log;
  PlaySound_Core("beep", 1.0f);
  std::unique_ptr<SoundSource> held = ControlSound_Core("beep", 1.0f, true);
  std::vector<std::string> lines = log.messages();
  // A source from a silent program has channel 0, yet Stop and IsStopped still work on it.
  EXPECT_EQ(held->channel(), 0u);
  held->Stop();
  EXPECT_TRUE(held->IsStopped());
  EXPECT_EQ(CachedSoundCount(), 1);  // the empty entry, retried by each request
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Cannot find sound effect beep\n"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "SSLA 1, 0\n"), 2);
}

TEST_F(SoundApi, MissingSoundIsFatalWhileTheSoundSystemIsOpen) {
  Data("present.wav");
  Open();
  EXPECT_EXIT(PlaySound_Core("absent", 1.0f), ::testing::ExitedWithCode(1),
              "Cannot find sound effect absent\n(.|\n)*Error at vesk/sound_api.cpp:[0-9]+ - 0");
}

}  // namespace
