// Shared body of the image fuzz targets: decode one file of the target's format through
// Image::Load, then read every byte of the result so that the sanitizers see a bad layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"
#include "Plon/image/ImageDecoders.h"

inline int FuzzImageLoad(const uint8_t* data, size_t size,
                         bool (*is_format)(const uint8_t*, size_t)) {
  // Inputs of other formats belong to the other targets.
  if (!is_format(data, size)) return 0;
  InputStream stream(new MemoryInputStreamController(data, int(size), false));
  std::unique_ptr<Image> image = Image::Load(stream);
  if (!image) return 0;
  unsigned sum = 0;
  const size_t bytes = image->GetStride() * image->GetInternalHeight();
  for (size_t i = 0; i < bytes; ++i) sum += image->GetData()[i];
  // The colour-keyed load takes 24-bit pictures; run it too.
  if (image->GetBpp() == 24) {
    InputStream again(new MemoryInputStreamController(data, int(size), false));
    std::unique_ptr<Image> keyed =
        Image::Load(again, Color(sum % 256 / 255.f, 0.5f, 0.25f), int(sum % 64));
    // The same bytes decoded a moment ago: only a picture too large at 32 bits may be refused.
    if (!keyed && Image::IsAllocatable(image->GetWidth(), image->GetHeight(), 32)) __builtin_trap();
  }
  return 0;
}
