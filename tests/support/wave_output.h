// Test support: OpenAL Soft's wave-file driver, which writes the mixed output to a file.
#pragma once

#include <string>

// Points OpenAL Soft at its wave-file driver (44.1 kHz stereo) for the rest of this process
// and returns the file it writes; the file is complete once the device is closed. Call before
// anything opens OpenAL: it reads its configuration once per process.
std::string UseWaveOutput();
