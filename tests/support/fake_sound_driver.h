// Test support: a sound driver whose answers a test scripts and whose calls it reads back.
// It plays nothing; a "channel" lives until it is stopped, stolen, or the test ends it with
// Finish, after which its handle is stale exactly as a real driver's is.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Plon/sound/Driver.h"

// What the test decides and what the driver saw. Shared, so it outlives a driver that the
// sound manager closed after a failed opening step.
struct FakeSoundScript {
  int create_result = kSoundOk;
  unsigned version = kSoundDriverVersion;
  unsigned caps = 0;
  SpeakerMode control_panel_mode = kSpeakerMode5Point1;
  // Results to give instead of success, by operation name ("Init", "CreateSound", ...), one
  // per call in order; an operation without queued results succeeds.
  std::map<std::string, std::deque<int>> results;
  // Every call with its arguments, e.g. "Init(128, 0)", "PlaySound(-1, 1, 0)".
  std::vector<std::string> calls;
  bool released = false;  // the driver was destroyed
};

class FakeSoundDriver : public SoundDriver {
 public:
  struct Sound {
    std::string data;  // the bytes it was created from
    unsigned mode = 0;
    int loop_count = 0;
  };
  struct Channel {
    SoundHandle sound = 0;
    bool paused = false;
    bool looping = false;
    float volume = 1.0f;
  };

  explicit FakeSoundDriver(std::shared_ptr<FakeSoundScript> script) : script_(std::move(script)) {}
  ~FakeSoundDriver() override { script_->released = true; }

  // A factory for SoundManager that makes a driver over `script` (or fails with its
  // create_result).
  static SoundDriverFactory Factory(std::shared_ptr<FakeSoundScript> script);

  // Ends a play as if its sound had run out.
  void Finish(ChannelHandle channel) { channels_.erase(channel); }
  const std::map<ChannelHandle, Channel>& channels() const { return channels_; }
  const std::map<SoundHandle, Sound>& sounds() const { return sounds_; }
  bool master_paused() const { return master_paused_; }
  float master_volume() const { return master_volume_; }

  int GetVersion(unsigned* version) override;
  int GetDriverCaps(int driver, unsigned* caps, SpeakerMode* control_panel_mode) override;
  int SetSpeakerMode(SpeakerMode mode) override;
  int SetDspBufferSize(unsigned length, int count) override;
  int Init(int max_channels, unsigned flags) override;
  int Update() override;

  int CreateSound(const void* data, int length, unsigned mode, SoundHandle* sound) override;
  int SetLoopCount(SoundHandle sound, int loop_count) override;
  int ReleaseSound(SoundHandle sound) override;
  int PlaySound(int channel_index, SoundHandle sound, bool paused,
                ChannelHandle* channel) override;

  int StopChannel(ChannelHandle channel) override;
  int SetChannelVolume(ChannelHandle channel, float volume) override;
  int SetChannelPaused(ChannelHandle channel, bool paused) override;
  int GetChannelPaused(ChannelHandle channel, bool* paused) override;
  int IsChannelPlaying(ChannelHandle channel, bool* playing) override;

  int SetMasterVolume(float volume) override;
  int SetMasterPaused(bool paused) override;
  int GetMasterChannelCount(int* count) override;
  int GetMasterChannel(int index, ChannelHandle* channel) override;

 private:
  // Records the call and returns its scripted result.
  int Call(const std::string& name, const std::string& arguments);
  Channel* Find(ChannelHandle channel);

  std::shared_ptr<FakeSoundScript> script_;
  int max_channels_ = 0;
  uint64_t last_handle_ = 0;
  std::map<SoundHandle, Sound> sounds_;
  std::map<ChannelHandle, Channel> channels_;  // in start order: handles only grow
  float master_volume_ = 1.0f;
  bool master_paused_ = false;
};
