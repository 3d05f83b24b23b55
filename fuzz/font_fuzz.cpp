// Fuzz target: font files through Font::Load, then the glyph metrics and the atlas of a text's
// glyphs at two sizes and styles, and the text widths, as the GUI asks for them. No GL context
// exists, so nothing is uploaded.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Plon/foundation/Stream.h"
#include "Plon/render/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputStream stream(new MemoryInputStreamController(data, int(size), false));
  std::unique_ptr<Font> font = Font::Load(stream);
  if (!font) return 0;
  const std::string text = "Tol Vane: 0123 AaBbGgjy ()[]{}|";
  for (auto [text_size, flags] :
       {std::pair<int, int>{9, kFontBold | kFontItalic}, {24, kFontUnderline}}) {
    TextRenderer* renderer = font->GetRenderer(text_size, flags);
    renderer->GetBitmap()->Prepare(text, 0);
    volatile int width = renderer->GetTextWidth(text, true, true) + renderer->GetAscent();
    (void)width;
    font->ReleaseRenderer(renderer);
  }
  return 0;
}
