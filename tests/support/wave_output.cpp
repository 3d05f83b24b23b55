// Test support: the wave-file driver's configuration, in a directory of this process.
#include "wave_output.h"

#include <cstdlib>

#include "process.h"

std::string UseWaveOutput() {
  std::string dir = MakeTempDir();
  std::string wave_file = dir + "/mixed.wav";
  WriteFile(dir + "/alsoft.conf",
            "[general]\ndrivers=wave\nfrequency=44100\nchannels=stereo\n[wave]\nfile=" +
                wave_file + "\n");
  setenv("ALSOFT_CONF", (dir + "/alsoft.conf").c_str(), 1);
  // The test command asks for the null driver; this process wants to hear its output.
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return wave_file;
}
