// Plon/sound/Sound: the sound manager, samples and sources over the sound driver. Users and tools
// see where the opening sequence's log lines are in this file: keep them on their lines.
#include "Plon/sound/Sound.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Stream.h"
#include "Plon/sound/openal/OpenAlDriver.h"

namespace {

// Drivers at or below this version lack the stale-handle rules this file relies on.
constexpr unsigned kOldestRejectedDriverVersion = 0x42405;
constexpr int kChannelCount = 128;
constexpr unsigned kDspBufferLength = 1024;
constexpr int kDspBufferCount = 10;
SoundManager* gSoundManager = nullptr;

// The open driver of the live manager, or null: without one every operation does nothing.
SoundDriver* OpenSystem() { return gSoundManager ? gSoundManager->system() : nullptr; }

}  // namespace

// --- SoundSource ----------------------------------------------------------------------------

void SoundSource::Stop() {
  if (SoundDriver* system = OpenSystem(); system && channel_) system->StopChannel(channel_);
}

void SoundSource::Pause() {
  if (SoundDriver* system = OpenSystem(); system && channel_)
    system->SetChannelPaused(channel_, true);
}

void SoundSource::Resume() {
  if (SoundDriver* system = OpenSystem(); system && channel_)
    system->SetChannelPaused(channel_, false);
}

bool SoundSource::IsPaused() const {
  SoundDriver* system = OpenSystem();
  bool paused = false;
  return system && channel_ && system->GetChannelPaused(channel_, &paused) == kSoundOk && paused;
}

bool SoundSource::IsStopped() const {
  SoundDriver* system = OpenSystem();
  bool playing = false;
  return !(system && channel_ && system->IsChannelPlaying(channel_, &playing) == kSoundOk &&
           playing);
}

// --- SoundSample ----------------------------------------------------------------------------

std::unique_ptr<SoundSample> SoundSample::Load(const InputStream& stream, bool keep_compressed,
                                               float volume) {
  SoundDriver* system = OpenSystem();
  bool valid = stream->IsValid();
  LOG("SSLA %d, %d\n", valid, system != nullptr);
  if (!valid || !system) return nullptr;

  char* data = nullptr;
  int start = stream->GetPosition();
  int length = ReadAll(stream, &data);
  // Count only the bytes actually read, whatever the stream said its length was.
  if (stream->GetLength() >= 0) length = std::clamp(stream->GetPosition() - start, 0, length);
  unsigned mode = kSoundModeOpenMemory | kSoundModeSoftware | kSoundModeLoopNormal;
  if (keep_compressed) mode |= kSoundModeCreateCompressed;
  SoundHandle sound = 0;
  int result = system->CreateSound(data, length, mode, &sound);
  LOG("SSLB %d, %d\n", result, 0);
  std::free(data);
  if (result != kSoundOk) return nullptr;
  return std::unique_ptr<SoundSample>(new SoundSample(sound, volume));
}

SoundSample::~SoundSample() {
  // After the manager closed its driver, the driver already freed the sound.
  if (SoundDriver* system = OpenSystem()) system->ReleaseSound(sound_);
}

SoundSource SoundSample::Play(bool loop, bool start_paused) {
  SoundDriver* system = OpenSystem();
  if (!system) return SoundSource();
  system->SetLoopCount(sound_, loop ? -1 : 0);
  ChannelHandle channel = 0;
  system->PlaySound(kChannelFree, sound_, start_paused, &channel);
  system->SetChannelVolume(channel, volume_);
  return SoundSource(channel);
}

// --- SoundManager ---------------------------------------------------------------------------

SoundManager::SoundManager() : SoundManager(CreateOpenAlDriver) {}

// Opens the driver step by step; when the desktop's speaker mode cannot be opened, falls back
// to stereo, which opens wherever any output does. Each failure logs its line and leaves the
// manager without a system: the program runs silent. The partly opened driver is closed.
SoundManager::SoundManager(const SoundDriverFactory& create_driver) {
  ASSERT(gSoundManager == nullptr);
  gSoundManager = this;
  std::unique_ptr<SoundDriver> system;
  int result = create_driver(&system);
  if (result != kSoundOk || !system) {
    LOG("Sound driver initialization failed, result %d\n", result);
    return;
  }
  unsigned version = 0;
  if (system->GetVersion(&version) != kSoundOk || version <= kOldestRejectedDriverVersion) {
    LOG("Sound driver version checking failed\n");
    return;
  }
  // Emulated output (high latency, no native mixing) gets larger mixing buffers below; the
  // speaker mode is the one the desktop's sound settings chose.
  unsigned caps = 0;
  SpeakerMode control_panel_mode = kSpeakerModeStereo;
  if (system->GetDriverCaps(0, &caps, &control_panel_mode) != kSoundOk) {
    LOG("Sound driver capability checking failed\n");
    return;
  }
  if (system->SetSpeakerMode(control_panel_mode) != kSoundOk) {
    LOG("Sound driver speaker setting failed\n");
    return;
  }
  if ((caps & kSoundCapsHardwareEmulated) &&
      system->SetDspBufferSize(kDspBufferLength, kDspBufferCount) != kSoundOk) {
    LOG("Sound driver DSP buffer set failed\n");
    return;
  }
  if (system->Init(kChannelCount, 0) == kSoundOk) {
    Open(std::move(system));
    return;
  }
  if (system->SetSpeakerMode(kSpeakerModeStereo) != kSoundOk) {
    LOG("Sound driver speaker mode set failed\n");
    return;
  }
  if (system->Init(kChannelCount, 0) != kSoundOk) {
    LOG("Sound driver system init set failed\n");
    return;
  }
  Open(std::move(system));
}

void SoundManager::Open(std::unique_ptr<SoundDriver> system) {
  system_ = std::move(system);
  SetVolume(1.0f);
}

SoundManager::~SoundManager() {
  system_.reset();
  gSoundManager = nullptr;
}

SoundManager* SoundManager::Get() { return gSoundManager; }

void SoundManager::Think() {
  if (system_) system_->Update();
}

void SoundManager::SetVolume(float volume) {
  volume_ = volume;
  if (system_) system_->SetMasterVolume(volume);
}

void SoundManager::PauseAll() {
  if (system_) system_->SetMasterPaused(true);
}

void SoundManager::ResumeAll() {
  if (system_) system_->SetMasterPaused(false);
}

void SoundManager::StopAll() {
  if (!system_) return;
  int count = 0;
  system_->GetMasterChannelCount(&count);
  // Collect first: stopping a channel takes it out of the group's list.
  std::vector<ChannelHandle> channels(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) system_->GetMasterChannel(i, &channels[i]);
  for (ChannelHandle channel : channels) system_->StopChannel(channel);
}
