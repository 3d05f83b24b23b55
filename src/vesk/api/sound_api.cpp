// vesk/api/sound_api: the sound cache, the played list, and the plays behind the script functions.
#include "vesk/api/sound_api.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Plon/foundation/Stream.h"
#include "vesk/api/asset_names.h"
#include "vesk/base/util.h"
#include "vesk/script/script.h"
#include "vesk/script/script_errors.h"

const char* const kSoundEffectExtensions[4] = {".caf", ".ogg", ".wav", ".flac"};

namespace {

using SoundKey = std::pair<std::string, float>;  // name, quantised volume
using SoundCache = std::map<SoundKey, std::unique_ptr<SoundSample>>;

// Owned by the host for the whole run; emptied only by StopAllSounds. A script reload keeps
// them.
SoundCache gSoundCache;
std::vector<SoundSource> gPlayedSounds;

// Forgets the fire-and-forget plays that have ended.
void TidyPlayedSounds() {
  auto ended = std::remove_if(gPlayedSounds.begin(), gPlayedSounds.end(), [](SoundSource& s) {
    if (!s.IsStopped()) return false;
    s.Stop();
    return true;
  });
  gPlayedSounds.erase(ended, gPlayedSounds.end());
}

// How the log names the call that asked for a sound: PlaySound_Core("hit", ...).
std::string SoundCall(const std::string& function, const std::string& name) {
  return function.empty() ? "The sound \"" + name + "\"" : function + "(\"" + name + "\", ...)";
}

}  // namespace

bool SoundSystemOpen() {
  SoundManager* manager = SoundManager::Get();
  return manager && manager->system();
}

float QuantiseSoundVolume(float volume) {
  // NaN would break the cache's ordering.
  if (std::isnan(volume)) return 0.0f;
  return std::ceil(16.0f * volume) / 16.0f;
}

std::vector<std::string> SoundEffectPaths(const std::string& name) {
  std::vector<std::string> paths;
  for (const char* extension : kSoundEffectExtensions) paths.push_back("data/" + name + extension);
  return paths;
}

std::unique_ptr<SoundSample> LoadSoundEffect(const std::string& name, float volume) {
  if (gDeveloperWarnings)
    WarnNameWithExtension(SoundCall(RunningScriptCallSite().function, name), name,
                          &SoundEffectPaths);
  for (const std::string& path : SoundEffectPaths(name)) {
    InputStream stream(path);
    if (std::unique_ptr<SoundSample> sample = SoundSample::Load(stream, false, volume))
      return sample;
  }
  // Running silent, every sound fails to load: only the fatal case says what was tried.
  const bool fatal = SoundSystemOpen();
  const ScriptCallSite site = fatal ? RunningScriptCallSite() : ScriptCallSite();
  LogScriptCallSite(site);
  LOG("Cannot find sound effect %s\n", name.c_str());
  if (fatal) LogAssetNotFound("", SoundCall(site.function, name), "sound", name, &SoundEffectPaths);
  if (fatal && FailRunningScriptCall("cannot find the sound effect \"" + name + "\""))
    return nullptr;
  if (fatal) CHECK(0);
  return nullptr;
}

SoundSource PlaySoundCore(const std::string& sname, float volume, bool loop) {
  using std::make_pair;
  const float vol = QuantiseSoundVolume(volume);
  TidyPlayedSounds();
  SoundCache& sounds = gSoundCache;
  std::unique_ptr<SoundSample>& sample = sounds[make_pair(sname, vol)];
  if (!sample) sample = LoadSoundEffect(sname, vol);
  if (!sample) {
    if (!SoundSystemOpen() || RunningScriptCallFailed()) return SoundSource();
    SaveScriptState();
    CHECK(sounds[make_pair(sname, vol)]);
  }
  return sample->Play(loop, false);
}

void PlaySound_Core(const std::string& name, float volume) {
  gPlayedSounds.push_back(PlaySoundCore(name, volume, false));
}

std::unique_ptr<SoundSource> ControlSound_Core(const std::string& name, float volume, bool loop) {
  return std::make_unique<SoundSource>(PlaySoundCore(name, volume, loop));
}

void StopAllSounds() {
  for (SoundSource& source : gPlayedSounds) source.Stop();
  gPlayedSounds.clear();
  gSoundCache.clear();
}

int PlayedSoundCount() { return int(gPlayedSounds.size()); }
int CachedSoundCount() { return int(gSoundCache.size()); }
