// reporter/text: one font file at one pixel size, drawn with FreeType onto a 32-bit surface.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace reporter {

class TextFace {
 public:
  // Loads the face; ok() says whether it loaded.
  TextFace(FT_Library library, const std::string& path, int pixel_size);
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  bool ok() const { return face_ != nullptr; }
  int ascent() const { return ascent_; }
  int height() const { return height_; }

  int Width(const std::u32string& text);
  // Draws `text` with its top at `top` onto a surface of format SDL_PIXELFORMAT_RGB888, blending
  // `color` (0xRRGGBB) by each glyph's coverage; clipped to the surface.
  void Draw(SDL_Surface* surface, int x, int top, const std::u32string& text, uint32_t color);

  // `text` cut at its end, or in its middle (for paths, whose end names the file), to fit `width`.
  std::u32string ElideEnd(const std::u32string& text, int width);
  std::u32string ElideMiddle(const std::u32string& text, int width);

 private:
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
  };
  const Glyph& GlyphFor(char32_t c);

  FT_Face face_ = nullptr;
  int ascent_ = 0, height_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace reporter
