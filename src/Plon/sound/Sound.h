// Plon/sound/Sound: the sound system. The manager opens the sound driver once with a fixed fallback
// sequence (logging each failure; without a driver the program runs silent), samples are
// decoded from input streams, and each play yields a SoundSource naming its channel.
#pragma once

#include <memory>

#include "Plon/sound/Driver.h"

class InputStream;

// One play of a sample. The handle stays after the sound ended; the driver then rejects it,
// which the queries read as stopped and not paused. Destroying it never stops the sound.
class SoundSource {
 public:
  SoundSource() = default;
  explicit SoundSource(ChannelHandle channel) : channel_(channel) {}

  void Stop();
  void Pause();
  void Resume();
  // False without a channel or when the driver rejects the handle.
  bool IsPaused() const;
  // True without a channel or when the driver rejects the handle.
  bool IsStopped() const;

  ChannelHandle channel() const { return channel_; }

 private:
  ChannelHandle channel_ = 0;
};

// A decoded sound and the volume every play of it starts with.
class SoundSample {
 public:
  // Null when the stream is invalid, the sound system is not open, or the data does not
  // decode. Reads the whole stream.
  static std::unique_ptr<SoundSample> Load(const InputStream& stream, bool keep_compressed,
                                           float volume);
  SoundSample(const SoundSample&) = delete;
  SoundSample& operator=(const SoundSample&) = delete;
  ~SoundSample();

  // Starts the sample on any free channel, looping forever or playing once.
  SoundSource Play(bool loop, bool start_paused);

  float volume() const { return volume_; }

 private:
  SoundSample(SoundHandle sound, float volume) : sound_(sound), volume_(volume) {}

  SoundHandle sound_;
  float volume_;
};

class SoundManager {
 public:
  // Opens the OpenAL Soft driver.
  SoundManager();
  // Opens the driver `create_driver` makes; tests give a scripted one.
  explicit SoundManager(const SoundDriverFactory& create_driver);
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;
  // Closes the driver, which stops every channel and frees every sound still loaded.
  ~SoundManager();

  // The manager alive now (one at a time), or null.
  static SoundManager* Get();
  // The open driver ("the system handle"), or null when it could not be opened.
  SoundDriver* system() const { return system_.get(); }

  // Lets the driver reclaim finished channels; once per frame.
  void Think();
  void SetVolume(float volume);
  float GetVolume() const { return volume_; }
  void PauseAll();
  void ResumeAll();
  void StopAll();

 private:
  void Open(std::unique_ptr<SoundDriver> system);

  std::unique_ptr<SoundDriver> system_;
  float volume_ = 1.0f;
};
