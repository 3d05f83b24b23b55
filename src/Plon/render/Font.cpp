// Plon/render/Font: loading a face, the shared bitmaps and renderers, and drawing text.
#include "Plon/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <GL/glew.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"
#include "Plon/render/ClearFragments.h"
#include "Plon/render/PixelGrid.h"

namespace {

// The library's single FreeType instance, made on first use and kept for the process.
FT_Library FreeType() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) FatalError("FreeType could not be initialised.");
    return made;
  }();
  return library;
}

// The glyph's quad over its box, shifted by (dx, dy) at depth z, inside glBegin(GL_QUADS).
void EmitGlyphQuad(const FontBitmap* bitmap, unsigned char ch, int dx, int dy, float z) {
  const GlyphMetrics& g = bitmap->Glyph(ch);
  float u1, v1, u2, v2;
  bitmap->GetTexCoords(ch, &u1, &v1, &u2, &v2);
  glTexCoord2f(u1, v1), glVertex3f(float(g.x1 + dx), float(g.y1 + dy), z);
  glTexCoord2f(u2, v1), glVertex3f(float(g.x2 + 1 + dx), float(g.y1 + dy), z);
  glTexCoord2f(u2, v2), glVertex3f(float(g.x2 + 1 + dx), float(g.y2 + 1 + dy), z);
  glTexCoord2f(u1, v2), glVertex3f(float(g.x1 + dx), float(g.y2 + 1 + dy), z);
}

// Print's fog, which shades the shadow and gradient fonts inside their display lists: linear
// from 0 to 1 in black, so that depth z darkens a vertex by 1 - z.
void SetShadingFog() {
  const GLfloat black[4] = {0, 0, 0, 1};
  glFogfv(GL_FOG_COLOR, black);
  glFogf(GL_FOG_START, 0);
  glFogf(GL_FOG_END, 1);
  glFogi(GL_FOG_MODE, GL_LINEAR);
}

// Text without the bytes that have no glyph.
std::string Printable(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) < kFontGlyphCount) kept.push_back(c);
  return kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FontBitmap

FontBitmap::FontBitmap(FontOutline* outline, int size, int flags)
    : outline_(outline),
      size_(size),
      flags_(flags),
      metrics_(StyleMetrics(outline->MeasuredSize(size), flags)) {}

FontBitmap::~FontBitmap() = default;

size_t FontBitmap::Prepare(const std::string& text, size_t start) {
  last_use_ = outline_->NextUse();
  GlyphSet needed;
  for (size_t i = start; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < kFontGlyphCount) needed.set(ch);
  }
  if ((needed & ~resident_).none()) return text.size();
  // Glyphs printed before stay when there is room for them, else only this text's are kept.
  if (Rebuild(resident_ | needed) || Rebuild(needed)) return text.size();
  // This text's glyphs do not fit one atlas together: as many characters as do, at least one
  // (one glyph always fits, none being larger than an atlas).
  GlyphSet part;
  GlyphAtlas plan;
  size_t end = start;
  for (; end < text.size(); ++end) {
    const unsigned char ch = static_cast<unsigned char>(text[end]);
    if (ch >= kFontGlyphCount || part[ch]) continue;
    GlyphSet more = part;
    more.set(ch);
    if (part.any() && !PlanAtlas(metrics_.glyphs, more, &plan)) break;
    part = more;
  }
  const bool rebuilt = Rebuild(part);
  ASSERT(rebuilt);
  return end;
}

bool FontBitmap::Rebuild(const GlyphSet& wanted) {
  auto atlas = std::make_unique<GlyphAtlas>();
  if (!PlanAtlas(metrics_.glyphs, wanted, atlas.get())) return false;
  const GlyphSet rasterise = wanted & ~resident_ & metrics_.has_bitmap;
  std::vector<RasterGlyph> glyphs =
      RasteriseGlyphs(outline_->GetFace(), size_, flags_, metrics_, rasterise);
  for (int c = 0; c < kFontGlyphCount; ++c) {
    if (!wanted[c]) continue;
    RasterGlyph& g = glyphs[c];
    g.metrics = metrics_.glyphs[c];
    if (!resident_[c] || !metrics_.has_bitmap[c]) continue;
    // Rasterised before: its pixels come from the present atlas.
    const GlyphMetrics& old = atlas_->glyphs[c];
    const int w = old.BoxWidth(), h = old.BoxHeight();
    g.pixels.resize(size_t(w) * h);
    for (int row = 0; row < h && w > 0; ++row)
      std::memcpy(&g.pixels[size_t(row) * w],
                  atlas_->image->GetRow(old.atlas_y + row) + old.atlas_x, w);
  }
  PackGlyphs(glyphs.data(), wanted, atlas.get());
  texture_.reset();
  atlas_ = std::move(atlas);
  resident_ = wanted;
  ++atlas_version_;
  // Level 0 only: the atlas is sampled with LINEAR minification, which never reads mipmaps.
  texture_ = std::make_unique<Texture>(atlas_->image.get(), kGlLinear, kGlLinear, Mipmaps::kNone);
  outline_->TrimAtlases(this);
  return true;
}

void FontBitmap::GetTexCoords(unsigned char ch, float* u1, float* v1, float* u2, float* v2) const {
  const GlyphMetrics& g = Glyph(ch);
  // The texture has the image's padded size, which a tiny atlas exceeds in height.
  const float width = atlas_ ? float(atlas_->image->GetInternalWidth()) : 1;
  const float height = atlas_ ? float(atlas_->image->GetInternalHeight()) : 1;
  *u1 = float(g.atlas_x) / width;
  *v1 = float(g.atlas_y) / height;
  *u2 = float(g.atlas_x + g.BoxWidth()) / width;
  *v2 = float(g.atlas_y + g.BoxHeight()) / height;
}

size_t FontBitmap::GetAtlasBytes() const {
  return atlas_ ? size_t(atlas_->image->GetInternalHeight()) * atlas_->image->GetStride() : 0;
}

void FontBitmap::DropAtlas() {
  if (!atlas_) return;
  texture_.reset();
  atlas_.reset();
  resident_.reset();
  ++atlas_version_;
}

// ---------------------------------------------------------------------------------------------
// FontOutline

std::unique_ptr<FontOutline> FontOutline::Load(const InputStream& stream) {
  if (!stream->IsValid()) return nullptr;
  const int start = stream->GetLength() >= 0 ? stream->GetPosition() : 0;
  char* buffer = nullptr;
  const int length = ReadAll(stream, &buffer) - start;
  std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
  if (!buffer || length <= 0) return nullptr;
  std::vector<unsigned char> data(buffer, buffer + length);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(FreeType(), data.data(), FT_Long(data.size()), 0, &face) != 0)
    return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return std::unique_ptr<FontOutline>(new FontOutline(face, std::move(data)));
}

FontOutline::FontOutline(FT_FaceRec_* face, std::vector<unsigned char> data)
    : face_(face), file_data_(std::move(data)) {}

FontOutline::~FontOutline() {
  while (idle_count_ > 0) DestroyOldestIdleBitmap();
  const auto* bm_map = &bm_map_;  // the assertion names the map so
  ASSERT(bm_map->size() == 0);
  FT_Done_Face(face_);
}

FontBitmap* FontOutline::GetBitmap(int size, int flags) {
  const FontKey key(size, flags & ~kFontUnderline);
  FontBitmap*& bitmap = bm_map_[key];
  if (bitmap == nullptr) {
    bitmap = new FontBitmap(this, key.first, key.second);
  } else if (bitmap->ref_count_++ == 0) {
    --idle_count_;
  }
  bitmap->last_use_ = NextUse();
  return bitmap;
}

void FontOutline::ReleaseBitmap(int size, int flags) {
  const FontKey key(size, flags & ~kFontUnderline);
  const auto* bm_map = &bm_map_;
  ASSERT(bm_map->count(key) > 0);
  FontBitmap* bitmap = bm_map_[key];
  ASSERT(bitmap->ref_count_ > 0);
  if (--bitmap->ref_count_ > 0) return;
  if (++idle_count_ > kMaxIdleBitmaps) DestroyOldestIdleBitmap();
}

const SizeMeasure& FontOutline::MeasuredSize(int size) {
  auto found = measured_sizes_.find(size);
  if (found == measured_sizes_.end()) {
    if (measured_sizes_.size() >= kMaxMeasuredSizes) {
      auto oldest = std::min_element(
          measured_sizes_.begin(), measured_sizes_.end(),
          [](const auto& a, const auto& b) { return a.second.last_use < b.second.last_use; });
      measured_sizes_.erase(oldest);
    }
    found = measured_sizes_
                .emplace(size, Measured{std::make_unique<SizeMeasure>(MeasureSize(face_, size)), 0})
                .first;
  }
  found->second.last_use = NextUse();
  return *found->second.measure;
}

void FontOutline::DestroyOldestIdleBitmap() {
  auto oldest = bm_map_.end();
  for (auto it = bm_map_.begin(); it != bm_map_.end(); ++it)
    if (it->second->ref_count_ == 0 &&
        (oldest == bm_map_.end() || it->second->last_use_ < oldest->second->last_use_))
      oldest = it;
  if (oldest == bm_map_.end()) return;
  delete oldest->second;
  bm_map_.erase(oldest);
  --idle_count_;
}

void FontOutline::TrimAtlases(const FontBitmap* keep) {
  size_t total = 0;
  for (const auto& entry : bm_map_) total += entry.second->GetAtlasBytes();
  while (total > kAtlasBudgetBytes) {
    // Idle bitmaps first, then the one used longest ago.
    FontBitmap* victim = nullptr;
    for (const auto& entry : bm_map_) {
      FontBitmap* b = entry.second;
      if (b == keep || b->GetAtlasBytes() == 0) continue;
      if (victim == nullptr || (b->ref_count_ == 0) > (victim->ref_count_ == 0) ||
          ((b->ref_count_ == 0) == (victim->ref_count_ == 0) && b->last_use_ < victim->last_use_))
        victim = b;
    }
    if (victim == nullptr) return;
    total -= victim->GetAtlasBytes();
    victim->DropAtlas();
  }
}

// ---------------------------------------------------------------------------------------------
// TextRenderer

TextRendererDisplayLists::TextRendererDisplayLists(Font* font, FontBitmap* bitmap)
    : DisplayLists(kFontGlyphCount), font_(font), bitmap_(bitmap) {}

void TextRendererDisplayLists::Render(int index) {
  font_->RenderChar(bitmap_, bitmap_->GetTexture(), static_cast<unsigned char>(index));
  glTranslatef(float(font_->GetDx(bitmap_, static_cast<unsigned char>(index))), 0, 0);
}

TextRenderer::TextRenderer(Font* font, FontBitmap* bitmap, int size, int flags)
    : lists_(font, bitmap), font_(font), bitmap_(bitmap), size_(size), flags_(flags) {}

int TextRenderer::GetAscent() const { return font_->GetAscent(bitmap_); }
int TextRenderer::GetDescent() const { return font_->GetDescent(bitmap_); }

int TextRenderer::GetCharWidth(unsigned char ch, bool is_first, bool is_last) const {
  if (ch >= kFontGlyphCount) return 0;
  int width = font_->GetDx(bitmap_, ch);
  if (is_last) width = std::max(width, font_->GetX2(bitmap_, ch) + 1);
  if (is_first) width -= font_->GetX1(bitmap_, ch);
  return width;
}

int TextRenderer::GetTextWidth(const std::string& text, bool adjust_first, bool adjust_last) const {
  const std::string kept = Printable(text);
  // Summed wide: a long text at a large size would overflow an int.
  int64_t width = 0;
  for (size_t i = 0; i < kept.size(); ++i)
    width += GetCharWidth(static_cast<unsigned char>(kept[i]), adjust_first && i == 0,
                          adjust_last && i + 1 == kept.size());
  return int(std::clamp<int64_t>(width, INT_MIN, INT_MAX));
}

int TextRenderer::BeginText(int x, int y, const std::string& kept, const Color& color,
                            int* baseline) const {
  glColor4fv(color.Data());
  *baseline = y + GetAscent();
  const int pen_x = x - font_->GetX1(bitmap_, static_cast<unsigned char>(kept[0]));
  if (flags_ & kFontUnderline) {
    glDisable(GL_TEXTURE_2D);
    font_->RenderUnderline(bitmap_, pen_x, *baseline, GetTextWidth(kept, true, true));
  }
  return pen_x;
}

void TextRenderer::Print(int x, int y, const std::string& text, const Color& color) {
  const std::string kept = Printable(text);
  if (kept.empty()) return;
  if (typeid(*font_) == typeid(Font) && DrawsOnPixelGrid()) {
    PrintOnPixelGrid(x, y, kept, color);
    return;
  }
  // Plain text off the pixel grid is filtered as it lands (a scaled or turned frame).
  if (Texture* texture = bitmap_->GetTexture()) texture->SetFilters(kGlLinear, kGlLinear);

  // The shading fog in place of the script's, whose settings come back afterwards.
  const bool had_fog = glIsEnabled(GL_FOG);
  GLfloat fog_color[4], fog_start = 0, fog_end = 1;
  GLint fog_mode = GL_EXP;
  if (had_fog) {
    glGetFloatv(GL_FOG_COLOR, fog_color);
    glGetFloatv(GL_FOG_START, &fog_start);
    glGetFloatv(GL_FOG_END, &fog_end);
    glGetIntegerv(GL_FOG_MODE, &fog_mode);
  }
  glEnable(GL_FOG);
  SetShadingFog();

  int baseline;
  const int pen_x = BeginText(x, y, kept, color, &baseline);
  glPushMatrix();
  glTranslatef(float(pen_x), float(baseline), 0);
  // Normally one part: the whole text. A text whose glyphs do not fit one atlas together (huge
  // sizes) is drawn part by part, the atlas holding one part's glyphs at a time.
  int dx = 0;
  for (size_t start = 0; start < kept.size();) {
    const size_t end = bitmap_->Prepare(kept, start);
    const Texture* texture = bitmap_->GetTexture();
    ASSERT(texture->GetGlId());
    glEnable(GL_TEXTURE_2D);  // after Prepare, whose upload may have turned it off
    glBindTexture(GL_TEXTURE_2D, texture->GetGlId());
    if (typeid(*font_) == typeid(Font)) {
      // Plain glyphs: the same quads at the same places as the lists draw, but as one primitive
      // for the whole text; a list per character costs the driver a draw each.
      glBegin(GL_QUADS);
      for (size_t i = start; i < end; ++i) {
        const unsigned char ch = static_cast<unsigned char>(kept[i]);
        EmitGlyphQuad(bitmap_, ch, dx, 0, 0);
        dx += font_->GetDx(bitmap_, ch);
      }
      glEnd();
    } else {
      if (lists_atlas_version_ != bitmap_->GetAtlasVersion()) {
        lists_.ReleaseGl();  // compiled with texture coordinates of an atlas that changed
        lists_atlas_version_ = bitmap_->GetAtlasVersion();
      }
      lists_.Call(int(end - start), GL_BYTE, kept.data() + start);
    }
    start = end;
  }
  glPopMatrix();

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_FOG);
  if (had_fog) {
    glFogfv(GL_FOG_COLOR, fog_color);
    glFogf(GL_FOG_START, fog_start);
    glFogf(GL_FOG_END, fog_end);
    glFogi(GL_FOG_MODE, fog_mode);
    glEnable(GL_FOG);
  }
}

// Plain glyphs on the pixel grid, drawn as Print draws them off it, with the same pixels and the
// same state left behind, only cheaper for the rasteriser: at z = 0 Print's fog darkens by
// nothing, so it stays off; every pixel centre samples a texel centre, where the nearest texel
// is what linear filtering gives; and where blending makes the glyphs' clear pixels change
// nothing, the alpha test drops them first. The pen is added to the vertices instead of the
// matrix: whole numbers either way.
void TextRenderer::PrintOnPixelGrid(int x, int y, const std::string& kept, const Color& color) {
  const bool had_fog = glIsEnabled(GL_FOG);
  if (had_fog) {
    glDisable(GL_FOG);
  } else {
    SetShadingFog();  // what Print leaves when fog was off; unchanged values cost nothing
  }
  int baseline;
  const int pen_x = BeginText(x, y, kept, color, &baseline);
  const bool drop_clear = ClearFragmentsChangeNothing();
  GLint alpha_function = GL_ALWAYS;
  GLfloat alpha_reference = 0;
  if (drop_clear) {
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_function);
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_reference);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_ALPHA_TEST);
  }
  int dx = pen_x;
  for (size_t start = 0; start < kept.size();) {
    const size_t end = bitmap_->Prepare(kept, start);
    Texture* texture = bitmap_->GetTexture();
    ASSERT(texture->GetGlId());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->GetGlId());
    texture->SetFilters(kGlNearest, kGlNearest);
    glBegin(GL_QUADS);
    for (size_t i = start; i < end; ++i) {
      const unsigned char ch = static_cast<unsigned char>(kept[i]);
      EmitGlyphQuad(bitmap_, ch, dx, baseline, 0);
      dx += font_->GetDx(bitmap_, ch);
    }
    glEnd();
    start = end;
  }
  glDisable(GL_TEXTURE_2D);
  if (had_fog) glEnable(GL_FOG);
  if (drop_clear) {
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(alpha_function, alpha_reference);
  }
}

// ---------------------------------------------------------------------------------------------
// Font

std::unique_ptr<Font> Font::Load(const InputStream& stream) {
  std::unique_ptr<FontOutline> outline = FontOutline::Load(stream);
  if (!outline) return nullptr;
  return std::make_unique<Font>(outline.release(), true);
}

Font::Font(FontOutline* outline, bool owns_outline)
    : outline_(outline), owns_outline_(owns_outline) {}

Font::~Font() {
  const auto* rend_map = &rend_map_;  // the assertion names the map so
  ASSERT(rend_map->size() == 0);
  if (owns_outline_) delete outline_;
}

TextRenderer* Font::GetRenderer(int size, int flags) {
  const FontKey key(size, flags);
  auto found = rend_map_.find(key);
  if (found != rend_map_.end()) {
    ++found->second->ref_count_;
    return found->second;
  }
  TextRenderer* renderer = new TextRenderer(this, outline_->GetBitmap(size, flags), size, flags);
  rend_map_[key] = renderer;
  return renderer;
}

void Font::ReleaseRenderer(TextRenderer* renderer) {
  const FontKey key(renderer->GetSize(), renderer->GetFlags());
  const auto* rend_map = &rend_map_;
  ASSERT(rend_map->count(key) > 0);
  if (--renderer->ref_count_ > 0) return;
  rend_map_.erase(key);
  delete renderer;
  outline_->ReleaseBitmap(key.first, key.second);
}

int Font::GetX1(const FontBitmap* bitmap, unsigned char ch) const { return bitmap->Glyph(ch).x1; }
int Font::GetX2(const FontBitmap* bitmap, unsigned char ch) const { return bitmap->Glyph(ch).x2; }
int Font::GetDx(const FontBitmap* bitmap, unsigned char ch) const {
  return bitmap->Glyph(ch).advance;
}
int Font::GetAscent(const FontBitmap* bitmap) const { return bitmap->GetAscent(); }
int Font::GetDescent(const FontBitmap* bitmap) const { return bitmap->GetDescent(); }

void Font::DrawGlyphQuad(const FontBitmap* bitmap, unsigned char ch, int dx, int dy, float z) {
  glBegin(GL_QUADS);
  EmitGlyphQuad(bitmap, ch, dx, dy, z);
  glEnd();
}

void Font::RenderChar(const FontBitmap* bitmap, const Texture*, unsigned char ch) const {
  DrawGlyphQuad(bitmap, ch, 0, 0, 0);
}

void Font::RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const {
  const int top = y + bitmap->GetUnderlineOffset();
  FillRectangle(x, top, x + width - 1, top + bitmap->GetUnderlineThickness() - 1);
}
