// Fuzz target: PNG files through Image::Load.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzImageLoad(data, size, image_decoders::IsPng);
}
