// Test support: the scripted sound driver.
#include "fake_sound_driver.h"

#include "Plon/foundation/Base.h"

// The returned function logs "Create()" before anything else, so a failed creation is still
// recorded. It then returns create_result without touching *driver, or gives *driver a new fake
// over the same script.
SoundDriverFactory FakeSoundDriver::Factory(std::shared_ptr<FakeSoundScript> script) {
  return [script](std::unique_ptr<SoundDriver>* driver) -> int {
    script->calls.push_back("Create()");
    if (script->create_result != kSoundOk) return script->create_result;
    driver->reset(new FakeSoundDriver(script));
    return kSoundOk;
  };
}

// results[name] makes an empty queue the first time a name is used, and an empty queue means
// success. Each queued result is used once, in order. For example, results["Init"] = {E} makes the
// first Init return E and the second return kSoundOk.
int FakeSoundDriver::Call(const std::string& name, const std::string& arguments) {
  script_->calls.push_back(name + "(" + arguments + ")");
  std::deque<int>& queued = script_->results[name];
  if (queued.empty()) return kSoundOk;
  int result = queued.front();
  queued.pop_front();
  return result;
}

FakeSoundDriver::Channel* FakeSoundDriver::Find(ChannelHandle channel) {
  auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second;
}

// The version is written before the scripted result is taken, so the caller reads it even when the
// call is made to fail.
int FakeSoundDriver::GetVersion(unsigned* version) {
  *version = script_->version;
  return Call("GetVersion", "");
}

int FakeSoundDriver::GetDriverCaps(int driver, unsigned* caps, SpeakerMode* control_panel_mode) {
  *caps = script_->caps;
  *control_panel_mode = script_->control_panel_mode;
  return Call("GetDriverCaps", Format("%d", driver));
}

int FakeSoundDriver::SetSpeakerMode(SpeakerMode mode) {
  return Call("SetSpeakerMode", Format("%d", mode));
}

int FakeSoundDriver::SetDspBufferSize(unsigned length, int count) {
  return Call("SetDspBufferSize", Format("%u, %d", length, count));
}

// max_channels_ is stored only on success. If it stays 0, each PlaySound removes the one play
// left, so at most one channel exists.
int FakeSoundDriver::Init(int max_channels, unsigned flags) {
  int result = Call("Init", Format("%d, %u", max_channels, flags));
  if (result == kSoundOk) max_channels_ = max_channels;
  return result;
}

int FakeSoundDriver::Update() { return Call("Update", ""); }

// A scripted failure is returned before the arguments are checked, so it wins over null data.
// Sounds and channels draw from one counter, so a sound handle never equals a channel handle.
int FakeSoundDriver::CreateSound(const void* data, int length, unsigned mode, SoundHandle* sound) {
  *sound = 0;
  int result = Call("CreateSound", Format("%d, 0x%x", length, mode));
  if (result != kSoundOk) return result;
  if (!data || length <= 0) return kSoundErrInvalidParam;
  *sound = ++last_handle_;
  sounds_[*sound] = Sound{std::string(static_cast<const char*>(data), length), mode, 0};
  return kSoundOk;
}

// A scripted failure is returned as is. On scripted success, an unknown sound gives
// kSoundErrInvalidHandle. The loop count only sets the looping flag of later plays.
int FakeSoundDriver::SetLoopCount(SoundHandle sound, int loop_count) {
  int result = Call("SetLoopCount", Format("%llu, %d", (unsigned long long)sound, loop_count));
  auto found = sounds_.find(sound);
  if (result != kSoundOk || found == sounds_.end()) return result ? result : kSoundErrInvalidHandle;
  found->second.loop_count = loop_count;
  return kSoundOk;
}

// An unknown handle gives kSoundErrInvalidHandle whatever was scripted. Otherwise the sound and
// every channel playing it are removed before the scripted result is returned, so a scripted
// failure still releases them.
int FakeSoundDriver::ReleaseSound(SoundHandle sound) {
  int result = Call("ReleaseSound", Format("%llu", (unsigned long long)sound));
  if (!sounds_.erase(sound)) return kSoundErrInvalidHandle;
  for (auto it = channels_.begin(); it != channels_.end();)
    it = it->second.sound == sound ? channels_.erase(it) : std::next(it);
  return result;
}

// channel_index is only recorded and plays no part in choosing the channel.
int FakeSoundDriver::PlaySound(int channel_index, SoundHandle sound, bool paused,
                               ChannelHandle* channel) {
  *channel = 0;
  int result =
      Call("PlaySound", Format("%d, %llu, %d", channel_index, (unsigned long long)sound, paused));
  if (result != kSoundOk) return result;
  auto found = sounds_.find(sound);
  if (found == sounds_.end()) return kSoundErrInvalidHandle;
  // All channels busy: the oldest play loses its channel.
  if (int(channels_.size()) >= max_channels_ && !channels_.empty())
    channels_.erase(channels_.begin());
  *channel = ++last_handle_;
  channels_[*channel] = Channel{sound, paused, found->second.loop_count != 0, 1.0f};
  return kSoundOk;
}

// The channel is removed even when a failure is scripted; an unknown handle overrides the scripted
// result.
int FakeSoundDriver::StopChannel(ChannelHandle channel) {
  int result = Call("StopChannel", Format("%llu", (unsigned long long)channel));
  if (!channels_.erase(channel)) return kSoundErrInvalidHandle;
  return result;
}

// As in the other channel setters, a known channel takes the new value even when a failure is
// scripted.
int FakeSoundDriver::SetChannelVolume(ChannelHandle channel, float volume) {
  int result = Call("SetChannelVolume", Format("%llu, %g", (unsigned long long)channel, volume));
  Channel* found = Find(channel);
  if (!found) return kSoundErrInvalidHandle;
  found->volume = volume;
  return result;
}

int FakeSoundDriver::SetChannelPaused(ChannelHandle channel, bool paused) {
  int result = Call("SetChannelPaused", Format("%llu, %d", (unsigned long long)channel, paused));
  Channel* found = Find(channel);
  if (!found) return kSoundErrInvalidHandle;
  found->paused = paused;
  return result;
}

int FakeSoundDriver::GetChannelPaused(ChannelHandle channel, bool* paused) {
  int result = Call("GetChannelPaused", Format("%llu", (unsigned long long)channel));
  Channel* found = Find(channel);
  if (!found) return kSoundErrInvalidHandle;
  *paused = found->paused;
  return result;
}

// A stale handle yields *playing false together with kSoundErrInvalidHandle.
int FakeSoundDriver::IsChannelPlaying(ChannelHandle channel, bool* playing) {
  int result = Call("IsChannelPlaying", Format("%llu", (unsigned long long)channel));
  Channel* found = Find(channel);
  *playing = found != nullptr;
  return found ? result : kSoundErrInvalidHandle;
}

// The value is stored before the scripted result, so a failed call still changes what
// master_volume() reports.
int FakeSoundDriver::SetMasterVolume(float volume) {
  master_volume_ = volume;
  return Call("SetMasterVolume", Format("%g", volume));
}

int FakeSoundDriver::SetMasterPaused(bool paused) {
  master_paused_ = paused;
  return Call("SetMasterPaused", Format("%d", paused));
}

int FakeSoundDriver::GetMasterChannelCount(int* count) {
  *count = int(channels_.size());
  return Call("GetMasterChannelCount", "");
}

// Index 0 is the oldest play still on a channel. An out-of-range index is recorded and then gives
// kSoundErrInvalidParam, leaving *channel 0.
int FakeSoundDriver::GetMasterChannel(int index, ChannelHandle* channel) {
  *channel = 0;
  int result = Call("GetMasterChannel", Format("%d", index));
  if (index < 0 || index >= int(channels_.size())) return kSoundErrInvalidParam;
  *channel = std::next(channels_.begin(), index)->first;
  return result;
}
