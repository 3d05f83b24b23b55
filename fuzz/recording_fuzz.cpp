// The recording reader over any file, as a player may be handed one to replay: reading must end
// (with its frames, an error, or how the run ended) and every frame it hands out must be one the
// host could have recorded: times that never run backwards, keys that exist, finite amounts.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vesk/record/recording_reader.h"

namespace {

// The reader takes a path; each input is written to one file in memory-backed /dev/shm.
const std::string& InputPath() {
  static const std::string path = "/dev/shm/tolvane-recording-fuzz-" + std::to_string(getpid());
  return path;
}

void CheckReading(const OsKeyEvent& reading) {
  if (reading.key.IsKeyboardKey()) {
    if (reading.key.index < -2 || reading.key.index >= kNumKeyboardKeys) std::abort();
  } else if (reading.key.index < 0 || reading.key.index >= kNumJoystickKeys) {
    std::abort();
  }
  if (!std::isfinite(reading.press_amount)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(InputPath().c_str(), "wb");
  if (!out) std::abort();
  if (size && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  RecordingReader reader;
  std::string error;
  if (!reader.Open(InputPath(), &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  RecordedFrame frame;
  int last_clock = 0;
  while (reader.Next(&frame, &error)) {
    if (frame.clock < last_clock) std::abort();
    last_clock = frame.clock;
    if (frame.joystick_count && *frame.joystick_count < 0) std::abort();
    if (frame.readings)
      for (const OsKeyEvent& reading : *frame.readings) CheckReading(reading);
  }
  if (error.empty() && reader.ending() == RecordingReader::Ending::kCrash &&
      reader.crash_frame() < 0)
    std::abort();
  return 0;
}
