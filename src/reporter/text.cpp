/*
 * Draws text for the reporter's window with FreeType. A TextFace opens one font at one pixel size
 * and renders each character once into a grayscale coverage map, which it keeps in glyphs_. Width
 * sums the cached advances. Draw blends the coverage into an RGB888 surface. The two Elide
 * functions use the same advances to cut a string to a pixel width. Every measuring and drawing
 * call goes through GlyphFor, so the cache fills as each character is first met.
 */
#include "reporter/text.h"

namespace reporter {

namespace {

const std::u32string kEllipsis = U"...";

}  // namespace

TextFace::TextFace(FT_Library library, const std::string& path, int pixel_size) {
  if (!library || FT_New_Face(library, path.c_str(), 0, &face_) != 0) {
    face_ = nullptr;
    return;
  }
  if (FT_Set_Pixel_Sizes(face_, 0, pixel_size) != 0) {
    FT_Done_Face(face_);
    face_ = nullptr;
    return;
  }
  // Size metrics are 26.6 fixed point, so the shift by 6 drops the fraction: an ascender of 1408
  // becomes 22 pixels.
  ascent_ = static_cast<int>(face_->size->metrics.ascender >> 6);
  height_ = static_cast<int>(face_->size->metrics.height >> 6);
}

TextFace::~TextFace() {
  if (face_) FT_Done_Face(face_);
}

const TextFace::Glyph& TextFace::GlyphFor(char32_t c) {
  auto found = glyphs_.find(c);
  if (found != glyphs_.end()) return found->second;
  // The entry is inserted before loading, so a character whose glyph fails to load stays cached as
  // an empty glyph with zero advance and is not tried again. References into an unordered_map stay
  // valid as it grows, so the returned one may be held.
  Glyph& glyph = glyphs_[c];
  // A character the font lacks is shown as '?', not as the font's empty box.
  FT_UInt index = FT_Get_Char_Index(face_, c);
  if (index == 0) index = FT_Get_Char_Index(face_, '?');
  if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return glyph;
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  // Only 8-bit gray bitmaps are copied. Any other mode keeps the placement and advance but no
  // coverage, so the character takes space yet draws nothing.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(size_t(glyph.width) * glyph.rows);
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width; ++x)
      glyph.coverage[size_t(y) * glyph.width + x] = bitmap.buffer[y * bitmap.pitch + x];
  return glyph;
}

int TextFace::Width(const std::u32string& text) {
  int width = 0;
  for (const char32_t c : text) width += GlyphFor(c).advance;
  return width;
}

void TextFace::Draw(SDL_Surface* surface, int x, int top, const std::u32string& text,
                    uint32_t color) {
  const int baseline = top + ascent_;
  const int red = (color >> 16) & 0xff, green = (color >> 8) & 0xff, blue = color & 0xff;
  for (const char32_t c : text) {
    const Glyph& glyph = GlyphFor(c);
    for (int gy = 0; gy < glyph.rows; ++gy) {
      const int py = baseline - glyph.top + gy;
      if (py < 0 || py >= surface->h) continue;
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              size_t(py) * surface->pitch);
      for (int gx = 0; gx < glyph.width; ++gx) {
        const int px = x + glyph.left + gx;
        const int a = glyph.coverage[size_t(gy) * glyph.width + gx];
        if (px < 0 || px >= surface->w || a == 0) continue;
        const uint32_t old = row[px];
        // Blends linearly by coverage: with a = 128, a channel of 255 under ink of 0 becomes (255
        // * 127 + 0) / 255 = 127.
        const auto mix = [a](int from, int to) { return (from * (255 - a) + to * a) / 255; };
        row[px] = uint32_t(mix((old >> 16) & 0xff, red)) << 16 |
                  uint32_t(mix((old >> 8) & 0xff, green)) << 8 | uint32_t(mix(old & 0xff, blue));
      }
    }
    x += glyph.advance;
  }
}

std::u32string TextFace::ElideEnd(const std::u32string& text, int width) {
  if (Width(text) <= width) return text;
  // When width is less than the ellipsis, room is negative, no character is kept and the ellipsis
  // alone is returned.
  const int room = width - Width(kEllipsis);
  std::u32string kept;
  int used = 0;
  for (const char32_t c : text) {
    const int advance = GlyphFor(c).advance;
    if (used + advance > room) break;
    kept += c;
    used += advance;
  }
  return kept + kEllipsis;
}

std::u32string TextFace::ElideMiddle(const std::u32string& text, int width) {
  if (Width(text) <= width) return text;
  // Half the room to each end, taking characters from both ends inwards.
  const int room = width - Width(kEllipsis);
  size_t front = 0, back = text.size();
  int used = 0;
  // Starts from the back, then alternates ends. With every advance 10, width 50 and an ellipsis of
  // 30, room is 20: from "abcdef", 'f' and then 'a' fit, 'e' does not, giving "a...f".
  for (bool from_front = false; front < back; from_front = !from_front) {
    const char32_t c = from_front ? text[front] : text[back - 1];
    const int advance = GlyphFor(c).advance;
    if (used + advance > room) break;
    used += advance;
    if (from_front)
      ++front;
    else
      --back;
  }
  return text.substr(0, front) + kEllipsis + text.substr(back);
}

}  // namespace reporter
