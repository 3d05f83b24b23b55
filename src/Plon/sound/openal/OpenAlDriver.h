// Plon/sound/openal/OpenAlDriver: the sound driver over OpenAL Soft. Sounds are decoded whole into
// OpenAL buffers; each channel is one OpenAL source, generated at Init.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>
#include <vector>

#include "Plon/sound/Driver.h"

class OpenAlDriver : public SoundDriver {
 public:
  OpenAlDriver() = default;
  OpenAlDriver(const OpenAlDriver&) = delete;
  OpenAlDriver& operator=(const OpenAlDriver&) = delete;
  // Releases the sources, the buffers, the context and the device.
  ~OpenAlDriver() override;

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
  struct Sound {
    ALuint buffer = 0;
    int loop_count = 0;
  };
  struct Channel {
    ALuint source = 0;
    uint64_t serial = 0;  // of the play it holds or held last; 0 when never used
    bool busy = false;    // the play has neither ended nor been stopped
    bool paused = false;  // the channel's own pause; the master group's applies on top
    SoundHandle sound = 0;
  };

  int OpenDevice();
  // The channel of a live play, or null for a stale or foreign handle.
  Channel* Find(ChannelHandle handle);
  // Whether the channel's play is still going; notices plays that ended by themselves.
  bool IsBusy(Channel* channel);
  // Ends the channel's play and detaches its buffer.
  void Halt(Channel* channel);
  // Plays or pauses the source as the channel's and the group's pause flags say.
  void ApplyPause(Channel* channel);
  int PickChannel(int channel_index);
  ChannelHandle HandleOf(size_t slot) const;

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  SpeakerMode speaker_mode_ = kSpeakerModeStereo;
  unsigned dsp_buffer_length_ = 0;  // 0: the device's own period
  float master_volume_ = 1.0f;
  bool master_paused_ = false;
  std::unordered_map<SoundHandle, Sound> sounds_;
  std::vector<Channel> channels_;
};

// The SoundDriverFactory of the real program.
int CreateOpenAlDriver(std::unique_ptr<SoundDriver>* driver);
