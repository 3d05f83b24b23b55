// Fuzz target: loading a sound file from memory, as the host does for every file it finds
// under data/. The sound system runs over OpenAL Soft's null output; every input must give a
// sample or null, never a crash, a hang or an unbounded allocation.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Stream.h"
#include "Plon/sound/Sound.h"
#include "Plon/sound/sndfile/Decoder.h"

namespace {

std::unique_ptr<SoundManager> OpenQuietSoundSystem() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  SetLogCallback([](std::string_view) {}, false);
  return std::make_unique<SoundManager>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<SoundManager> manager = OpenQuietSoundSystem();
  if (size > (1 << 20)) return 0;
  if (!manager->system()) {
    // No OpenAL at all on this machine: the decoder alone still gets the input.
    DecodedSound sound;
    DecodeSound(data, int64_t(size), &sound);
    return 0;
  }
  InputStream stream(new MemoryInputStreamController(data, int(size), false));
  if (std::unique_ptr<SoundSample> sample = SoundSample::Load(stream, false, 0.5f)) {
    SoundSource source = sample->Play(false, false);
    source.Stop();
  }
  return 0;
}
