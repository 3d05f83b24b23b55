// Test support: small sound files made with libsndfile, and reading back what a sound driver
// wrote to a wave file.
#pragma once

#include <string>
#include <vector>

// A sine tone as the bytes of a sound file. `format` is a libsndfile major format with its
// subtype (e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16); amplitude is of full scale.
std::string EncodeTone(int format, int channels, int sample_rate, int frames,
                       double frequency = 440.0, double amplitude = 0.8);

// The samples of a sound file on disk as floats in [-1, 1], interleaved; empty when it cannot
// be read.
std::vector<float> ReadSoundFile(const std::string& path, int* channels = nullptr,
                                 int* sample_rate = nullptr);

// The largest absolute sample value in [begin, end) of `samples`.
float Peak(const std::vector<float>& samples, size_t begin = 0, size_t end = size_t(-1));
