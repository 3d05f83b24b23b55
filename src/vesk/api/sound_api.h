// vesk/api/sound_api: the scripts' sound effects. A sound is named by its file under "data/"
// without extension; each (name, volume) pair is loaded once into the host's cache and then
// played from it. Fire-and-forget plays are kept in the host's played list; controlled plays
// hand their SoundSource to the script. Knows nothing of Lua (see sound_api_bind).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Plon/sound/Sound.h"

// True when the sound library opened a device; without one the program runs silent.
bool SoundSystemOpen();

// The extensions tried, in this order, after "data/<name>".
extern const char* const kSoundEffectExtensions[4];

// Rounds up to a multiple of 1/16: the cache key and the volume a sample plays at. A volume
// that is not a number counts as 0.
float QuantiseSoundVolume(float volume);

// "data/<name>" with each of those extensions: where a sound is looked for, in this order.
std::vector<std::string> SoundEffectPaths(const std::string& name);

// Loads "data/<name>" with the first extension that gives a sample. When none does, logs
// "Cannot find sound effect <name>"; that is fatal while the sound system is open (after the
// script line of the call and the paths tried), and gives null when the program runs silent.
std::unique_ptr<SoundSample> LoadSoundEffect(const std::string& name, float volume);

// Plays the cached sample of (name, quantised volume), loading it first if needed; returns a
// source without channel when the program runs silent. Tidies the played list first.
SoundSource PlaySoundCore(const std::string& name, float volume, bool loop);

// Script functions: plays once and keeps the channel in the played list.
void PlaySound_Core(const std::string& name, float volume);
// Script functions: plays (looping forever when `loop`) and gives the source to the script.
std::unique_ptr<SoundSource> ControlSound_Core(const std::string& name, float volume, bool loop);

// At shutdown: stops the played list's sounds and releases every cached sample.
void StopAllSounds();

// Entries of the played list, and of the cache (empty entries included).
int PlayedSoundCount();
int CachedSoundCount();
