// Mark-up layout of fancy text frames over any bytes, measured through the host's real font:
// wrapping to a width, splitting into styled runs, measuring every run and placing the lines.
// Every input must end in a layout or a mark-up error, never in a crash, a hang, an access out
// of bounds or an arithmetic overflow (the fuzz build checks the integer arithmetic of the code
// this reaches, see CMakeLists.txt).
// Input: a width byte (width = 4 × byte), a size byte, then the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Plon/foundation/Stream.h"
#include "Plon/frames/TextFrameMarkup.h"
#include "Plon/frames/TextFrameMeasure.h"
#include "Plon/render/Font.h"

namespace {

Font* LoadFont() {
  const char* paths[] = {"Chunkfive.otf", "/usr/share/fonts/opentype/freefont/FreeSansBold.otf"};
  for (const char* path : paths) {
    std::unique_ptr<Font> font = Font::Load(InputStream(path));
    if (font) {
      RegisterMarkupFont(font.get());  // so F commands can name it
      return font.release();
    }
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Font* font = LoadFont();
  if (font == nullptr || size < 2) return 0;
  int width = data[0] * 4;
  MarkupState initial;
  initial.size = (data[1] % 64 + 1) / 400.0f;
  initial.font = font;
  initial.flags = data[1] >> 6;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  RendererMeasure measure(768);
  std::string wrapped;
  if (!WrapMarkupText(text, initial, initial.size, width, &measure, &wrapped)) return 0;
  std::vector<MarkupLine> lines;
  if (!SplitMarkupLines(wrapped, initial, initial.size, &lines)) return 0;
  std::vector<std::vector<RunBox>> boxes(lines.size());
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::vector<MarkupRun>& runs = lines[l].runs;
    for (size_t r = 0; r < runs.size(); ++r) {
      TextRenderer* renderer = measure.RendererFor(runs[r].style);
      boxes[l].push_back({renderer->GetTextWidth(runs[r].text, r == 0, r + 1 == runs.size()),
                          renderer->GetAscent(), renderer->GetDescent()});
    }
  }
  const MarkupPlacement placement = PlaceMarkupLines(lines, boxes);
  return placement.width < 0 || placement.height < 0;  // keeps the work from being optimised away
}
