// The sound manager, samples and sources against the scripted driver: the opening sequence
// with every fallback and its log line, the calls behind loading and playing, stale handles,
// and the master group.
#include "Plon/sound/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Plon/foundation/Stream.h"
#include "support/fake_sound_driver.h"
#include "support/log_capture.h"

namespace {

using Calls = std::vector<std::string>;

// Builds a stream over the caller's bytes by pointer and an int length, so the string must stay
// alive for as long as the stream is read.
InputStream MemoryStream(const std::string& bytes) {
  return InputStream(new MemoryInputStreamController(bytes.data(), int(bytes.size()), false));
}

// Whether `expected` appears in `calls` as one contiguous run.
bool HasRun(const Calls& calls, const Calls& expected) {
  // std::search returns the end of `calls` when no run matches. An empty `expected` matches at the
  // start, which is true unless `calls` is also empty.
  return std::search(calls.begin(), calls.end(), expected.begin(), expected.end()) != calls.end();
}

// The expected call strings spell handles in decimal, so the comparisons only match when the
// handle is formatted this way.
std::string Handle(uint64_t handle) { return std::to_string(handle); }

// One opening scenario. `script` edits the fake before the manager exists. `calls` is the exact
// sequence the driver must record. `line` is the line in Sound.cpp expected in the log, and it is
// ignored when `failure` is null.
struct OpeningCase {
  const char* name;
  std::function<void(FakeSoundScript*)> script;
  Calls calls;
  const char* failure;  // the logged line, or null when the driver opens
  int line;
};

// Printing only the name keeps gtest from dumping the bytes of the std::function when a case
// fails.
void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class SoundOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(SoundOpening, FollowsTheSequenceAndLogsTheFailingStep) {
  const OpeningCase& c = GetParam();
  // The script is shared with the driver's factory and must outlive the manager, so `released` can
  // still be read after the destructor at the end.
  auto script = std::make_shared<FakeSoundScript>();
  // The whole opening runs inside the manager's constructor, so the script has to be set before
  // it.
  c.script(script.get());
  // The capture starts before the manager so it records any line the opening logs.
  LogCapture log;
  {
    // The inner scope destroys the manager before the final check.
    SoundManager manager(FakeSoundDriver::Factory(script));
    EXPECT_EQ(script->calls, c.calls);
    // A driver remains only when no step failed.
    EXPECT_EQ(manager.system() != nullptr, c.failure == nullptr);
    if (c.failure) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].file, "Sound.cpp");
      EXPECT_EQ(log.lines()[0].line, c.line);
      EXPECT_EQ(log.lines()[0].message, c.failure);
      // A failed opening leaves no half-open device behind.
      EXPECT_EQ(script->released, script->create_result == kSoundOk);
    } else {
      EXPECT_TRUE(log.lines().empty());
      EXPECT_FALSE(script->released);
    }
  }
  // Destroying the manager releases the device exactly when Create succeeded, because a failed
  // Create leaves nothing to release.
  EXPECT_EQ(script->released, script->create_result == kSoundOk);
}

// This is the common prefix of every run that reaches the first Init; cases append whatever
// follows it.
const Calls kOpenToInit = {"Create()", "GetVersion()", "GetDriverCaps(0)", "SetSpeakerMode(5)",
                           "Init(128, 0)"};
// `calls` is taken by value, so the shared prefix is copied and never changed.
Calls With(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}
// Each operation gets a list of results, one used per successive call. For example, {kSoundOk,
// kSoundErrInvalidParam} lets the first SetSpeakerMode pass and fails the second.
auto Fail(const char* operation, std::initializer_list<int> results) {
  return [operation, results](FakeSoundScript* s) { s->results[operation] = results; };
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SoundOpening,
    ::testing::Values(
        OpeningCase{"Opens", [](FakeSoundScript*) {}, With(kOpenToInit, {"SetMasterVolume(1)"}),
                    nullptr, 0},
        OpeningCase{"NewerVersionOpens", [](FakeSoundScript* s) { s->version = 0x42406; },
                    With(kOpenToInit, {"SetMasterVolume(1)"}), nullptr, 0},
        OpeningCase{"EmulatedOutputGetsLargerBuffers",
                    [](FakeSoundScript* s) { s->caps = kSoundCapsHardwareEmulated | 1; },
                    {"Create()", "GetVersion()", "GetDriverCaps(0)", "SetSpeakerMode(5)",
                     "SetDspBufferSize(1024, 10)", "Init(128, 0)", "SetMasterVolume(1)"},
                    nullptr, 0},
        OpeningCase{"InitFallsBackToStereo", Fail("Init", {kSoundErrInitialization}),
                    With(kOpenToInit, {"SetSpeakerMode(2)", "Init(128, 0)", "SetMasterVolume(1)"}),
                    nullptr, 0},
        OpeningCase{"CreateFails", [](FakeSoundScript* s) { s->create_result = 3; },
                    {"Create()"}, "Sound driver initialization failed, result 3\n", 108},
        OpeningCase{"VersionTooOld", [](FakeSoundScript* s) { s->version = 0x42405; },
                    {"Create()", "GetVersion()"}, "Sound driver version checking failed\n", 113},
        OpeningCase{"VersionQueryFails", Fail("GetVersion", {kSoundErrDevice}),
                    {"Create()", "GetVersion()"}, "Sound driver version checking failed\n", 113},
        OpeningCase{"CapsFail", Fail("GetDriverCaps", {kSoundErrNoDevice}),
                    {"Create()", "GetVersion()", "GetDriverCaps(0)"},
                    "Sound driver capability checking failed\n", 121},
        OpeningCase{"SpeakerModeFails", Fail("SetSpeakerMode", {kSoundErrInvalidParam}),
                    {"Create()", "GetVersion()", "GetDriverCaps(0)", "SetSpeakerMode(5)"},
                    "Sound driver speaker setting failed\n", 125},
        OpeningCase{"DspBufferFails",
                    [](FakeSoundScript* s) {
                      // Only the emulated flag is set, so the opening inserts SetDspBufferSize
                      // before Init.
                      s->caps = kSoundCapsHardwareEmulated;
                      // The buffer call fails on its first use, ending the opening right after it.
                      s->results["SetDspBufferSize"] = {kSoundErrInvalidParam};
                    },
                    {"Create()", "GetVersion()", "GetDriverCaps(0)", "SetSpeakerMode(5)",
                     "SetDspBufferSize(1024, 10)"},
                    "Sound driver DSP buffer set failed\n", 130},
        OpeningCase{"StereoFallbackFails",
                    [](FakeSoundScript* s) {
                      // A failing first Init sends the opening to the stereo fallback.
                      s->results["Init"] = {kSoundErrInitialization};
                      // SetSpeakerMode passes the first time and fails on the fallback's call, so
                      // no second Init is recorded.
                      s->results["SetSpeakerMode"] = {kSoundOk, kSoundErrInvalidParam};
                    },
                    With(kOpenToInit, {"SetSpeakerMode(2)"}),
                    "Sound driver speaker mode set failed\n", 138},
        OpeningCase{"SecondInitFails",
                    Fail("Init", {kSoundErrInitialization, kSoundErrInitialization}),
                    With(kOpenToInit, {"SetSpeakerMode(2)", "Init(128, 0)"}),
                    "Sound driver system init set failed\n", 142}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return info.param.name; });

// A manager over the fake driver with one loaded sample.
class SoundWithFake : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager lives in a unique_ptr so a test can destroy it before the sample and its
    // sources.
    manager_.reset(new SoundManager(FakeSoundDriver::Factory(script_)));
    // The cast holds because this factory builds a FakeSoundDriver; a null here would mean the
    // opening failed.
    fake_ = static_cast<FakeSoundDriver*>(manager_->system());
    ASSERT_NE(fake_, nullptr);
    // Load takes no manager and reaches the driver through the one just built. The 0.75 volume is
    // later expected on every channel this sample plays.
    sample_ = SoundSample::Load(MemoryStream("sound bytes"), false, 0.75f);
    ASSERT_NE(sample_, nullptr);
    // Before this load the fake held no sounds, so its first entry is this sample's sound.
    sound_ = fake_->sounds().begin()->first;
    // Clearing the calls leaves each test with only its own calls.
    script_->calls.clear();
  }

  std::shared_ptr<FakeSoundScript> script_ = std::make_shared<FakeSoundScript>();
  std::unique_ptr<SoundManager> manager_;
  FakeSoundDriver* fake_ = nullptr;
  std::unique_ptr<SoundSample> sample_;
  SoundHandle sound_ = 0;
};

TEST_F(SoundWithFake, LoadCreatesFromMemoryWithTheModeAndLogsBothSteps) {
  LogCapture log;
  std::unique_ptr<SoundSample> plain = SoundSample::Load(MemoryStream("abc"), false, 1.0f);
  std::unique_ptr<SoundSample> compressed = SoundSample::Load(MemoryStream("defg"), true, 0.5f);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(compressed, nullptr);
  EXPECT_EQ(compressed->volume(), 0.5f);
  // The first argument is the byte count: 3 for "abc" and 4 for "defg". Only the compressed flag
  // differs between the two mode values.
  EXPECT_EQ(script_->calls, (Calls{"CreateSound(3, 0x842)", "CreateSound(4, 0xa42)"}));
  EXPECT_EQ(log.messages(), (Calls{"SSLA 1, 1\n", "SSLB 0, 0\n", "SSLA 1, 1\n", "SSLB 0, 0\n"}));
}

TEST_F(SoundWithFake, LoadReturnsNullForAnInvalidStreamOrARefusedSound) {
  LogCapture log;
  // A stream that fails to open returns null before any CreateSound call.
  EXPECT_EQ(SoundSample::Load(InputStream("/nonexistent/x.wav"), false, 1.0f), nullptr);
  script_->results["CreateSound"] = {kSoundErrFormat};
  EXPECT_EQ(SoundSample::Load(MemoryStream("garbage"), false, 1.0f), nullptr);
  EXPECT_EQ(log.messages(), (Calls{"SSLA 0, 1\n", "SSLA 1, 1\n", "SSLB 6, 0\n"}));
  // Only the memory load reaches the driver, with the 7 bytes of "garbage".
  EXPECT_EQ(script_->calls, (Calls{"CreateSound(7, 0x842)"}));
}

TEST_F(SoundWithFake, LoadReadsOnlyWhatFollowsTheStreamPosition) {
  const std::string bytes = "skipREST";  // outlives the stream, which does not copy it
  InputStream stream = MemoryStream(bytes);
  // Skipping "skip" leaves four bytes ahead of the position.
  ASSERT_TRUE(stream->SeekRelative(4));
  std::unique_ptr<SoundSample> sample = SoundSample::Load(stream, false, 1.0f);
  ASSERT_NE(sample, nullptr);
  // The driver must receive exactly the bytes after the seek, not the whole buffer.
  EXPECT_EQ(fake_->sounds().rbegin()->second.data, "REST");
}

// Every play shares one sound handle, so the loop count is set on the sound just before each
// PlaySound. Without this, a looped play's -1 would carry over to the next one-shot play.
TEST_F(SoundWithFake, EachPlaySetsTheLoopCountRightBeforeItStarts) {
  SoundSource looped = sample_->Play(true, false);
  SoundSource once = sample_->Play(false, false);
  std::string s = Handle(sound_);
  EXPECT_EQ(script_->calls,
            (Calls{"SetLoopCount(" + s + ", -1)", "PlaySound(-1, " + s + ", 0)",
                   "SetChannelVolume(" + Handle(looped.channel()) + ", 0.75)",
                   "SetLoopCount(" + s + ", 0)", "PlaySound(-1, " + s + ", 0)",
                   "SetChannelVolume(" + Handle(once.channel()) + ", 0.75)"}));
  EXPECT_TRUE(fake_->channels().at(looped.channel()).looping);
  EXPECT_FALSE(fake_->channels().at(once.channel()).looping);
  EXPECT_EQ(fake_->channels().at(once.channel()).volume, 0.75f);
}

TEST_F(SoundWithFake, SourcePausesResumesAndStopsItsOwnChannelOnly) {
  SoundSource a = sample_->Play(false, false);
  // The second argument starts the channel paused.
  SoundSource b = sample_->Play(false, true);
  EXPECT_FALSE(a.IsPaused());
  EXPECT_TRUE(b.IsPaused());
  a.Pause();
  EXPECT_TRUE(a.IsPaused());
  EXPECT_FALSE(a.IsStopped());
  a.Resume();
  EXPECT_FALSE(a.IsPaused());
  a.Stop();
  EXPECT_TRUE(a.IsStopped());
  EXPECT_FALSE(b.IsStopped());
}

TEST_F(SoundWithFake, StaleHandleReadsStoppedAndNotPausedAndTouchesNothing) {
  SoundSource ended = sample_->Play(false, true);
  // Finish ends the channel inside the fake, which leaves `ended` holding a handle to a channel
  // that has gone.
  fake_->Finish(ended.channel());
  SoundSource other = sample_->Play(false, true);
  EXPECT_TRUE(ended.IsStopped());
  EXPECT_FALSE(ended.IsPaused());
  // Resume and Stop on the stale source must leave `other` paused and running.
  ended.Resume();
  ended.Stop();
  EXPECT_TRUE(other.IsPaused());
  EXPECT_FALSE(other.IsStopped());
}

TEST_F(SoundWithFake, SourceWithoutChannelIsStoppedAndCallsNothing) {
  // A default source has no channel at all.
  SoundSource none;
  none.Stop();
  none.Pause();
  none.Resume();
  EXPECT_TRUE(none.IsStopped());
  EXPECT_FALSE(none.IsPaused());
  // None of the calls above reaches the driver.
  EXPECT_TRUE(script_->calls.empty());
}

TEST_F(SoundWithFake, MasterGroupVolumePauseAndStopAll) {
  // The volume goes to the driver's master group, as the next two checks confirm.
  manager_->SetVolume(0.25f);
  EXPECT_EQ(manager_->GetVolume(), 0.25f);
  EXPECT_EQ(fake_->master_volume(), 0.25f);
  manager_->PauseAll();
  EXPECT_TRUE(fake_->master_paused());
  manager_->ResumeAll();
  EXPECT_FALSE(fake_->master_paused());

  std::vector<SoundSource> sources;
  // Only the middle source loops; StopAll has to stop it as well.
  for (int i = 0; i < 3; ++i) sources.push_back(sample_->Play(i == 1, false));
  script_->calls.clear();
  manager_->StopAll();
  for (const SoundSource& source : sources) EXPECT_TRUE(source.IsStopped());
  // StopAll asks the master group for its channel count, then fetches each channel by index.
  EXPECT_TRUE(HasRun(script_->calls, {"GetMasterChannelCount()", "GetMasterChannel(0)",
                                      "GetMasterChannel(1)", "GetMasterChannel(2)"}));
  manager_->Think();
  // Think ends by updating the driver.
  EXPECT_EQ(script_->calls.back(), "Update()");
}

TEST_F(SoundWithFake, SampleReleasesItsSoundAndItsChannels) {
  SoundSource playing = sample_->Play(true, false);
  // Destroying the sample releases its sound last and stops its looping channel.
  sample_.reset();
  EXPECT_EQ(script_->calls.back(), "ReleaseSound(" + Handle(sound_) + ")");
  EXPECT_TRUE(playing.IsStopped());
}

TEST_F(SoundWithFake, EverythingIsSilentOnceTheManagerIsGone) {
  SoundSource playing = sample_->Play(true, false);
  // The manager goes first, releasing the device while the sample and source still exist.
  manager_.reset();
  EXPECT_TRUE(script_->released);
  EXPECT_TRUE(playing.IsStopped());
  playing.Stop();
  // Without a manager, Play returns a source with channel 0.
  EXPECT_EQ(sample_->Play(false, false).channel(), 0u);
  // Destroying the sample after the manager must not reach the released driver.
  sample_.reset();
}

TEST(SoundWithoutDriver, ManagerStoresTheVolumeAndLoadsNothing) {
  auto script = std::make_shared<FakeSoundScript>();
  // This version fails the check, so the manager is left with no driver.
  script->version = 0x42405;
  SoundManager manager(FakeSoundDriver::Factory(script));
  // The capture starts after construction, so it sees only Load's line and not the version
  // failure.
  LogCapture log;
  manager.SetVolume(0.5f);
  // The volume is still stored without a driver.
  EXPECT_EQ(manager.GetVolume(), 0.5f);
  manager.PauseAll();
  manager.ResumeAll();
  manager.StopAll();
  manager.Think();
  EXPECT_EQ(SoundSample::Load(MemoryStream("RIFF"), false, 1.0f), nullptr);
  EXPECT_EQ(log.messages(), (Calls{"SSLA 1, 0\n"}));
  // No call follows the failed opening: the group calls and Load reach no driver.
  EXPECT_EQ(script->calls, (Calls{"Create()", "GetVersion()"}));
}

TEST(SoundManagerDeath, OnlyOneManagerAtATime) {
  auto script = std::make_shared<FakeSoundScript>();
  SoundManager first(FakeSoundDriver::Factory(script));
  // The handler prints the fatal message to stderr, where EXPECT_DEATH matches the assertion text.
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
  // A second manager is fatal while the first is still alive.
  EXPECT_DEATH(SoundManager second(FakeSoundDriver::Factory(script)), "gSoundManager == nullptr");
}

}  // namespace
