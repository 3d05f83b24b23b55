// The gl binding's parsers of script strings: enum names joined by commas and mask strings.
// Any text parses without reading outside it, to a value that is the OR of names it holds (or
// the error value), and mask strings survive a round trip through their 16-bit form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vesk/gl/LuaGL_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const GlEnumMaps& maps = GlEnums();

  uint32_t value = maps.Parse(text);
  if (value != kGlEnumError) {
    // Every set bit comes from some name in the text.
    uint32_t named = 0;
    for (const GlEnumName* e = kGlEnumNames; e->name != nullptr; ++e)
      if (text.find(e->name) != std::string_view::npos) named |= e->value;
    if ((value & ~named) != 0) std::abort();
  }
  // A whole name parses to its own value and reads back as a name of that value.
  if (text.find(',') == std::string_view::npos && value != kGlEnumError &&
      maps.Parse(maps.Name(value)) != value)
    std::abort();

  uint32_t mask = ParseGlMask(text);
  std::string shown = GlMaskToString(mask);
  if (shown.size() != 16 || ParseGlMask(shown) != (mask & 0xFFFF)) std::abort();
  return 0;
}
