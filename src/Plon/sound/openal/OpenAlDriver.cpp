// Plon/sound/openal/OpenAlDriver: channels as OpenAL sources, sounds as OpenAL buffers.
#include "Plon/sound/openal/OpenAlDriver.h"

#include <algorithm>
#include <cmath>

#include "Plon/foundation/Base.h"
#include "Plon/sound/sndfile/Decoder.h"

namespace {

// A channel handle is the play's serial number above the channel number, so a handle kept
// after its play ended can never match the newer play on the same source.
constexpr int kSlotBits = 12;
constexpr int kMaxChannels = 1 << kSlotBits;
constexpr uint64_t kSlotMask = kMaxChannels - 1;

// Serial numbers are unique in the process, across drivers, so a handle from a driver that
// is gone never matches a channel of the next one.
uint64_t gLastSerial = 0;

float ClampVolume(float volume) {
  return std::isnan(volume) ? 0.0f : std::min(1.0f, std::max(0.0f, volume));
}

// Clears OpenAL's sticky error so that the next check sees only what follows.
void ClearAlError() { alGetError(); }

}  // namespace

int CreateOpenAlDriver(std::unique_ptr<SoundDriver>* driver) {
  driver->reset(new OpenAlDriver);
  return kSoundOk;
}

OpenAlDriver::~OpenAlDriver() {
  if (context_) {
    alcMakeContextCurrent(context_);
    for (Channel& channel : channels_) {
      alSourceStop(channel.source);
      alSourcei(channel.source, AL_BUFFER, 0);
      alDeleteSources(1, &channel.source);
    }
    for (auto& entry : sounds_) alDeleteBuffers(1, &entry.second.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

// --- Opening ------------------------------------------------------------------------------

int OpenAlDriver::GetVersion(unsigned* version) {
  *version = kSoundDriverVersion;
  return kSoundOk;
}

int OpenAlDriver::OpenDevice() {
  if (device_) return kSoundOk;
  device_ = alcOpenDevice(nullptr);
  if (!device_) return kSoundErrNoDevice;
  LOG("Sound output device \"%s\"\n", alcGetString(device_, ALC_DEVICE_SPECIFIER));
  return kSoundOk;
}

int OpenAlDriver::GetDriverCaps(int driver, unsigned* caps, SpeakerMode* control_panel_mode) {
  if (driver != 0) return kSoundErrInvalidParam;  // only the default device is offered
  if (int result = OpenDevice()) return result;
  // OpenAL Soft mixes in software with its own period and picks its output layout from its
  // configuration: it emulates nothing, and stereo is what the desktop expects of it.
  if (caps) *caps = 0;
  if (control_panel_mode) *control_panel_mode = kSpeakerModeStereo;
  return kSoundOk;
}

int OpenAlDriver::SetSpeakerMode(SpeakerMode mode) {
  if (context_) return kSoundErrInitialization;
  if (mode < 0 || mode >= kSpeakerModeCount) return kSoundErrInvalidParam;
  speaker_mode_ = mode;
  return kSoundOk;
}

int OpenAlDriver::SetDspBufferSize(unsigned length, int count) {
  if (context_) return kSoundErrInitialization;
  if (length < 64 || length > 16384 || count < 2) return kSoundErrInvalidParam;
  dsp_buffer_length_ = length;
  return kSoundOk;
}

int OpenAlDriver::Init(int max_channels, unsigned flags) {
  if (context_) return kSoundErrInitialization;
  if (max_channels < 1 || max_channels > kMaxChannels) return kSoundErrInvalidParam;
  if (int result = OpenDevice()) return result;

  std::vector<ALCint> attributes = {ALC_MONO_SOURCES, max_channels, ALC_STEREO_SOURCES,
                                    max_channels};
  if (dsp_buffer_length_) {
    ALCint frequency = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &frequency);
    if (frequency > 0)
      attributes.insert(attributes.end(),
                        {ALC_REFRESH, std::max<ALCint>(1, frequency / ALCint(dsp_buffer_length_))});
  }
  attributes.push_back(0);
  context_ = alcCreateContext(device_, attributes.data());
  if (!context_ || !alcMakeContextCurrent(context_)) {
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    return kSoundErrInitialization;
  }
  ClearAlError();
  channels_.resize(max_channels);
  for (Channel& channel : channels_) {
    alGenSources(1, &channel.source);
    // Sounds are not placed in space: every source sits on the listener.
    alSourcei(channel.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(channel.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  }
  if (alGetError() != AL_NO_ERROR) {
    for (Channel& channel : channels_)
      if (channel.source) alDeleteSources(1, &channel.source);
    channels_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
    return kSoundErrInitialization;
  }
  alListenerf(AL_GAIN, master_volume_);
  return kSoundOk;
}

int OpenAlDriver::Update() {
  if (!context_) return kSoundErrNotReady;
  for (Channel& channel : channels_) IsBusy(&channel);
  return kSoundOk;
}

// --- Sounds -------------------------------------------------------------------------------

int OpenAlDriver::CreateSound(const void* data, int length, unsigned mode, SoundHandle* sound) {
  *sound = 0;
  if (!context_) return kSoundErrNotReady;
  if (!(mode & kSoundModeOpenMemory) || !data || length <= 0) return kSoundErrInvalidParam;
  // Compressed samples are decoded too: sound effects are short, and decoding once keeps
  // playback free of work on the mixing thread.
  DecodedSound decoded;
  if (int result = DecodeSound(data, length, &decoded)) return result;

  Sound created;
  ClearAlError();
  alGenBuffers(1, &created.buffer);
  if (alGetError() != AL_NO_ERROR) return kSoundErrMemory;
  alBufferData(created.buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
               decoded.samples.data(), ALsizei(decoded.samples.size() * sizeof(int16_t)),
               decoded.sample_rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &created.buffer);
    return kSoundErrMemory;
  }
  *sound = ++gLastSerial;
  sounds_[*sound] = created;
  return kSoundOk;
}

int OpenAlDriver::SetLoopCount(SoundHandle sound, int loop_count) {
  auto found = sounds_.find(sound);
  if (found == sounds_.end()) return kSoundErrInvalidHandle;
  // A source loops forever or not at all; finite repeat counts have no user here.
  if (loop_count != -1 && loop_count != 0) return kSoundErrInvalidParam;
  found->second.loop_count = loop_count;
  return kSoundOk;
}

int OpenAlDriver::ReleaseSound(SoundHandle sound) {
  auto found = sounds_.find(sound);
  if (found == sounds_.end()) return kSoundErrInvalidHandle;
  for (Channel& channel : channels_)
    if (channel.sound == sound && IsBusy(&channel)) Halt(&channel);
  alDeleteBuffers(1, &found->second.buffer);
  sounds_.erase(found);
  return kSoundOk;
}

int OpenAlDriver::PickChannel(int channel_index) {
  if (channel_index != kChannelFree) return channel_index;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (!IsBusy(&channels_[i])) return int(i);
  // Every channel is busy: the oldest play gives its channel up.
  auto oldest =
      std::min_element(channels_.begin(), channels_.end(),
                       [](const Channel& a, const Channel& b) { return a.serial < b.serial; });
  return int(oldest - channels_.begin());
}

int OpenAlDriver::PlaySound(int channel_index, SoundHandle sound, bool paused,
                            ChannelHandle* channel) {
  *channel = 0;
  if (!context_) return kSoundErrNotReady;
  auto found = sounds_.find(sound);
  if (found == sounds_.end()) return kSoundErrInvalidHandle;
  if (channel_index != kChannelFree &&
      (channel_index < 0 || size_t(channel_index) >= channels_.size()))
    return kSoundErrInvalidParam;

  size_t slot = PickChannel(channel_index);
  Channel& target = channels_[slot];
  if (IsBusy(&target)) Halt(&target);
  ClearAlError();
  alSourcei(target.source, AL_BUFFER, ALint(found->second.buffer));
  alSourcei(target.source, AL_LOOPING, found->second.loop_count != 0 ? AL_TRUE : AL_FALSE);
  alSourcef(target.source, AL_GAIN, 1.0f);
  // A start held by its own pause or the master group's must not read as ended (a source that
  // played before stays stopped, and a stopped channel is reclaimed): a rewound source reads as
  // not yet started, which resuming plays. Other starts skip it: each state change waits for the
  // mixer to finish its pass.
  if (paused || master_paused_) alSourceRewind(target.source);
  if (alGetError() != AL_NO_ERROR) {
    alSourcei(target.source, AL_BUFFER, 0);
    return kSoundErrDevice;
  }
  target.serial = ++gLastSerial;
  target.busy = true;
  target.paused = paused;
  target.sound = sound;
  ApplyPause(&target);
  *channel = HandleOf(slot);
  return kSoundOk;
}

// --- Channels -----------------------------------------------------------------------------

ChannelHandle OpenAlDriver::HandleOf(size_t slot) const {
  return (channels_[slot].serial << kSlotBits) | slot;
}

bool OpenAlDriver::IsBusy(Channel* channel) {
  if (!channel->busy) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) Halt(channel);
  return channel->busy;
}

void OpenAlDriver::Halt(Channel* channel) {
  alSourceStop(channel->source);
  alSourcei(channel->source, AL_BUFFER, 0);
  channel->busy = false;
  channel->paused = false;
  channel->sound = 0;
}

void OpenAlDriver::ApplyPause(Channel* channel) {
  ALint state = AL_STOPPED;
  alGetSourcei(channel->source, AL_SOURCE_STATE, &state);
  bool hold = channel->paused || master_paused_;
  if (hold && state == AL_PLAYING) alSourcePause(channel->source);
  if (!hold && state != AL_PLAYING) alSourcePlay(channel->source);
}

OpenAlDriver::Channel* OpenAlDriver::Find(ChannelHandle handle) {
  if (!context_) return nullptr;
  uint64_t slot = handle & kSlotMask, serial = handle >> kSlotBits;
  if (serial == 0 || slot >= channels_.size()) return nullptr;
  Channel* channel = &channels_[slot];
  if (channel->serial != serial || !IsBusy(channel)) return nullptr;
  return channel;
}

int OpenAlDriver::StopChannel(ChannelHandle handle) {
  Channel* channel = Find(handle);
  if (!channel) return kSoundErrInvalidHandle;
  Halt(channel);
  return kSoundOk;
}

int OpenAlDriver::SetChannelVolume(ChannelHandle handle, float volume) {
  Channel* channel = Find(handle);
  if (!channel) return kSoundErrInvalidHandle;
  alSourcef(channel->source, AL_GAIN, ClampVolume(volume));
  return kSoundOk;
}

int OpenAlDriver::SetChannelPaused(ChannelHandle handle, bool paused) {
  Channel* channel = Find(handle);
  if (!channel) return kSoundErrInvalidHandle;
  channel->paused = paused;
  ApplyPause(channel);
  return kSoundOk;
}

int OpenAlDriver::GetChannelPaused(ChannelHandle handle, bool* paused) {
  Channel* channel = Find(handle);
  if (!channel) return kSoundErrInvalidHandle;
  *paused = channel->paused;
  return kSoundOk;
}

int OpenAlDriver::IsChannelPlaying(ChannelHandle handle, bool* playing) {
  *playing = Find(handle) != nullptr;
  return *playing ? kSoundOk : kSoundErrInvalidHandle;
}

// --- Master channel group -----------------------------------------------------------------

int OpenAlDriver::SetMasterVolume(float volume) {
  if (!context_) return kSoundErrNotReady;
  master_volume_ = ClampVolume(volume);
  alListenerf(AL_GAIN, master_volume_);
  return kSoundOk;
}

int OpenAlDriver::SetMasterPaused(bool paused) {
  if (!context_) return kSoundErrNotReady;
  master_paused_ = paused;
  for (Channel& channel : channels_)
    if (IsBusy(&channel)) ApplyPause(&channel);
  return kSoundOk;
}

int OpenAlDriver::GetMasterChannelCount(int* count) {
  *count = 0;
  if (!context_) return kSoundErrNotReady;
  for (Channel& channel : channels_) *count += IsBusy(&channel);
  return kSoundOk;
}

int OpenAlDriver::GetMasterChannel(int index, ChannelHandle* handle) {
  *handle = 0;
  if (!context_) return kSoundErrNotReady;
  for (size_t slot = 0; slot < channels_.size(); ++slot) {
    if (!IsBusy(&channels_[slot])) continue;
    if (index-- == 0) {
      *handle = HandleOf(slot);
      return kSoundOk;
    }
  }
  return kSoundErrInvalidParam;
}
