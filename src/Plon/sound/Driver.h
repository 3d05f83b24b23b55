// Plon/sound/Driver: the sound driver the sound system plays through. It mirrors a classic mixer
// library's flat interface: open the system (version, capabilities, speaker mode, buffer size,
// init with a channel count), create sounds from memory, play them on any free channel, and
// act on channels and on the master channel group. Every operation returns a result code, zero
// meaning success; handles are plain values, zero meaning none.
//
// A channel handle names one play of one sound. Once that play ended, was stopped, or its
// channel was taken for a newer play, the handle is stale: every operation on it returns
// kSoundErrInvalidHandle, and it never reaches the sound that now uses the same channel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

using SoundHandle = uint64_t;
using ChannelHandle = uint64_t;

// Result codes.
enum SoundResult : int {
  kSoundOk = 0,
  kSoundErrNoDevice = 1,        // no output device could be opened
  kSoundErrInitialization = 2,  // the device refused the mixer or its channels
  kSoundErrNotReady = 3,        // the call needs an initialised system
  kSoundErrInvalidParam = 4,
  kSoundErrInvalidHandle = 5,   // unknown, released or stale handle
  kSoundErrFormat = 6,          // the data is not a sound the decoder understands
  kSoundErrMemory = 7,
  kSoundErrTooLong = 8,         // the decoded sound is larger than a sound may be
  kSoundErrChannelAlloc = 9,    // no channel could be given to a play request
  kSoundErrDevice = 10,         // the device reported an error of its own
};

// Capability bits of GetDriverCaps.
constexpr unsigned kSoundCapsHardwareEmulated = 0x4;  // high-latency emulated output

// Speaker modes, numbered as the classic mixers number them.
enum SpeakerMode : int {
  kSpeakerModeRaw = 0,
  kSpeakerModeMono = 1,
  kSpeakerModeStereo = 2,
  kSpeakerModeQuad = 3,
  kSpeakerModeSurround = 4,
  kSpeakerMode5Point1 = 5,
  kSpeakerMode7Point1 = 6,
  kSpeakerModeCount = 7,
};

// Mode bits of CreateSound. Data always comes from memory; loop modes follow SetLoopCount.
constexpr unsigned kSoundModeLoopNormal = 0x2;
constexpr unsigned kSoundModeSoftware = 0x40;
constexpr unsigned kSoundModeCreateCompressed = 0x200;  // may be decoded anyway
constexpr unsigned kSoundModeOpenMemory = 0x800;

// Play request channel index meaning "any free channel".
constexpr int kChannelFree = -1;

// The version every driver of this interface reports from GetVersion.
constexpr unsigned kSoundDriverVersion = 0x00050000;

class SoundDriver {
 public:
  virtual ~SoundDriver() = default;

  // --- Opening the system (in this order) ---
  virtual int GetVersion(unsigned* version) = 0;
  // Caps and the speaker mode chosen in the desktop's settings, for output driver `driver`.
  virtual int GetDriverCaps(int driver, unsigned* caps, SpeakerMode* control_panel_mode) = 0;
  virtual int SetSpeakerMode(SpeakerMode mode) = 0;
  virtual int SetDspBufferSize(unsigned length, int count) = 0;
  virtual int Init(int max_channels, unsigned flags) = 0;
  // Once per frame: lets the driver reclaim channels whose sound ended.
  virtual int Update() = 0;

  // --- Sounds ---
  virtual int CreateSound(const void* data, int length, unsigned mode, SoundHandle* sound) = 0;
  // -1 loops forever, 0 plays once; applies to plays started afterwards.
  virtual int SetLoopCount(SoundHandle sound, int loop_count) = 0;
  // Stops the channels playing the sound, then frees it.
  virtual int ReleaseSound(SoundHandle sound) = 0;
  // channel_index is kChannelFree, or a channel number below the init count to reuse.
  virtual int PlaySound(int channel_index, SoundHandle sound, bool paused,
                        ChannelHandle* channel) = 0;

  // --- Channels ---
  virtual int StopChannel(ChannelHandle channel) = 0;
  virtual int SetChannelVolume(ChannelHandle channel, float volume) = 0;
  virtual int SetChannelPaused(ChannelHandle channel, bool paused) = 0;
  virtual int GetChannelPaused(ChannelHandle channel, bool* paused) = 0;
  virtual int IsChannelPlaying(ChannelHandle channel, bool* playing) = 0;

  // --- The master channel group: every channel plays in it ---
  virtual int SetMasterVolume(float volume) = 0;
  virtual int SetMasterPaused(bool paused) = 0;
  // The channels playing (or paused) now, in channel order.
  virtual int GetMasterChannelCount(int* count) = 0;
  virtual int GetMasterChannel(int index, ChannelHandle* channel) = 0;
};

// Creates an unopened driver: the first step of opening the sound system.
using SoundDriverFactory = std::function<int(std::unique_ptr<SoundDriver>* driver)>;
