// Plon/render/Font: text in a TrueType or OpenType font. For each size and style the GUI asks for,
// a FontBitmap holds the metrics of the glyphs of codes 0..127, measured from the outlines, and
// one alpha texture (the atlas) with the glyphs that printing has needed so far; a TextRenderer
// draws strings through it, with one display list per character for the shaded variants. Both
// are shared by reference count, so every text of the same size and style draws through one
// texture bind. Bytes 128..255 have no glyph and are skipped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Plon/foundation/Color.h"
#include "Plon/render/FontAtlas.h"
#include "Plon/render/OpenGl.h"

class InputStream;
class Texture;
class Font;
class FontOutline;

// (size, flags), ordered by size and then flags.
using FontKey = std::pair<int, int>;

// One size and style of an outline: the glyphs' metrics, and the atlas texture of the glyphs
// printed so far.
class FontBitmap {
 public:
  FontBitmap(FontOutline* outline, int size, int flags);
  ~FontBitmap();
  FontBitmap(const FontBitmap&) = delete;
  FontBitmap& operator=(const FontBitmap&) = delete;

  // The glyph's metrics, with its atlas position once Prepare put it there.
  const GlyphMetrics& Glyph(unsigned char ch) const {
    return resident_[ch & 127] ? atlas_->glyphs[ch & 127] : metrics_.glyphs[ch & 127];
  }
  int GetAscent() const { return metrics_.ascent; }
  int GetDescent() const { return metrics_.descent; }
  int GetUnderlineOffset() const { return metrics_.underline_offset; }
  int GetUnderlineThickness() const { return metrics_.underline_thickness; }

  // Puts the glyphs of text[start..] into the atlas, rasterising those it lacks, and returns the
  // end of the part of the text whose glyphs are all in it: the whole text unless its glyphs do
  // not fit one atlas together, at least one character. Codes 128..255 are ignored.
  size_t Prepare(const std::string& text, size_t start);
  // Counts the change of every atlas position or size, after which display lists compiled with
  // the old texture coordinates are stale.
  int GetAtlasVersion() const { return atlas_version_; }
  // The atlas: none (null, 0 by 0) until a glyph was prepared, and after DropAtlas.
  const Image* GetImage() const { return atlas_ ? atlas_->image.get() : nullptr; }
  Texture* GetTexture() const { return texture_.get(); }
  int GetAtlasWidth() const { return atlas_ ? atlas_->width : 0; }
  int GetAtlasHeight() const { return atlas_ ? atlas_->height : 0; }
  // The glyph's texture coordinates: left, top, right, bottom.
  void GetTexCoords(unsigned char ch, float* u1, float* v1, float* u2, float* v2) const;

  // Bytes of atlas pixels held on the CPU (the GL texture holds as many).
  size_t GetAtlasBytes() const;
  // Frees the atlas and its texture; the glyphs are rasterised again when printed.
  void DropAtlas();

  int ref_count_ = 1;
  uint64_t last_use_ = 0;  // the outline's use counter when last got or printed

 private:
  // Makes exactly `wanted` resident, keeping the pixels of glyphs already in the atlas; false
  // when they do not fit.
  bool Rebuild(const GlyphSet& wanted);

  FontOutline* outline_;
  int size_, flags_;
  GlyphSetMetrics metrics_;
  GlyphSet resident_;                  // the glyphs in the atlas
  std::unique_ptr<GlyphAtlas> atlas_;  // none while no glyph is resident
  std::unique_ptr<Texture> texture_;
  int atlas_version_ = 0;
};

// One loaded font file: the FreeType face over the file's bytes, and the bitmaps made from it.
// Bitmaps nobody holds stay for a while (kMaxIdleBitmaps), so that a size met again costs
// nothing; the atlases of all bitmaps together stay within kAtlasBudgetBytes, the least recently
// used giving theirs up first.
class FontOutline {
 public:
  static constexpr int kMaxIdleBitmaps = 256;
  static constexpr int kMaxMeasuredSizes = 64;
  static constexpr size_t kAtlasBudgetBytes = size_t(64) << 20;

  // Null when the stream is unusable, FreeType rejects the data or the face is not scalable.
  static std::unique_ptr<FontOutline> Load(const InputStream& stream);
  ~FontOutline();

  // The shared bitmap for (size, flags without underline), built on first use; adds a reference.
  FontBitmap* GetBitmap(int size, int flags);
  // Drops a reference; a bitmap nobody holds stays idle until the idle ones are too many.
  void ReleaseBitmap(int size, int flags);
  // The bitmaps held by someone, and those kept idle.
  size_t GetBitmapCount() const { return bm_map_.size() - idle_count_; }
  int GetIdleBitmapCount() const { return idle_count_; }
  // Whether a bitmap for (size, flags without underline) exists, held or idle.
  bool HasBitmap(int size, int flags) const {
    return bm_map_.count(FontKey(size, flags & ~kFontUnderline)) > 0;
  }

  FT_FaceRec_* GetFace() const { return face_; }
  // The glyph boxes at `size`, measured once for all styles of that size; the last
  // kMaxMeasuredSizes sizes asked for are kept.
  const SizeMeasure& MeasuredSize(int size);
  // A counter for ordering uses of bitmaps.
  uint64_t NextUse() { return ++use_counter_; }
  // Frees atlases of other bitmaps, idle ones and then the least recently used, until all
  // atlases together fit the budget (or only `keep` holds one).
  void TrimAtlases(const FontBitmap* keep);

 private:
  FontOutline(FT_FaceRec_* face, std::vector<unsigned char> data);
  void DestroyOldestIdleBitmap();

  std::map<FontKey, FontBitmap*> bm_map_;
  int idle_count_ = 0;
  struct Measured {
    std::unique_ptr<SizeMeasure> measure;
    uint64_t last_use;
  };
  std::map<int, Measured> measured_sizes_;
  uint64_t use_counter_ = 0;
  FT_FaceRec_* face_;
  std::vector<unsigned char> file_data_;  // FreeType reads the face from here while it lives
};

class TextRendererDisplayLists : public DisplayLists {
 public:
  TextRendererDisplayLists(Font* font, FontBitmap* bitmap);

 protected:
  // List i draws character i and moves the pen past it.
  void Render(int index) override;

 private:
  Font* font_;
  FontBitmap* bitmap_;
};

// Draws text of one font, size and style.
class TextRenderer {
 public:
  TextRenderer(Font* font, FontBitmap* bitmap, int size, int flags);

  // Draws `text` with its top-left corner at (x, y): y is the top of the ascent, x the left
  // edge of the first glyph's box.
  void Print(int x, int y, const std::string& text, const Color& color);
  // The advance, widened to the glyph's right edge when last and narrowed by its left bearing
  // when first.
  int GetCharWidth(unsigned char ch, bool is_first, bool is_last) const;
  int GetTextWidth(const std::string& text, bool adjust_first, bool adjust_last) const;
  int GetAscent() const;
  int GetDescent() const;
  int GetSize() const { return size_; }
  int GetFlags() const { return flags_; }
  FontBitmap* GetBitmap() const { return bitmap_; }

  int ref_count_ = 1;

 private:
  // Print's way for a plain font on the pixel grid (DrawsOnPixelGrid); `kept` is printable.
  void PrintOnPixelGrid(int x, int y, const std::string& kept, const Color& color);
  // Sets the colour, draws the underline if the style has one, and returns the pen's x for the
  // printable `kept` at (x, y); `baseline` gets the pen's y.
  int BeginText(int x, int y, const std::string& kept, const Color& color, int* baseline) const;

  TextRendererDisplayLists lists_;
  int lists_atlas_version_ = -1;  // the atlas the lists were compiled for
  Font* font_;
  FontBitmap* bitmap_;
  int size_, flags_;
};

class Font {
 public:
  // A font owning its outline, or null when the file cannot be used (FontOutline::Load).
  static std::unique_ptr<Font> Load(const InputStream& stream);
  // A font over an existing outline; with owns_outline it destroys the outline with itself.
  Font(FontOutline* outline, bool owns_outline);
  virtual ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The shared renderer for (size, flags), created on first use; each call adds a reference.
  TextRenderer* GetRenderer(int size, int flags);
  // Drops one reference; the last destroys the renderer and releases its bitmap.
  void ReleaseRenderer(TextRenderer* renderer);
  FontOutline* GetOutline() const { return outline_; }
  size_t GetRendererCount() const { return rend_map_.size(); }

  virtual int GetX1(const FontBitmap* bitmap, unsigned char ch) const;
  virtual int GetX2(const FontBitmap* bitmap, unsigned char ch) const;
  virtual int GetDx(const FontBitmap* bitmap, unsigned char ch) const;
  virtual int GetAscent(const FontBitmap* bitmap) const;
  virtual int GetDescent(const FontBitmap* bitmap) const;
  // Draws one glyph relative to the pen on the baseline.
  virtual void RenderChar(const FontBitmap* bitmap, const Texture* texture, unsigned char ch) const;
  // Draws the underline of `width` pixels from x, below the baseline y.
  virtual void RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const;

 protected:
  // The glyph's quad over its box, shifted by (dx, dy) at depth z (the fog darkens by z).
  static void DrawGlyphQuad(const FontBitmap* bitmap, unsigned char ch, int dx, int dy, float z);

 private:
  std::map<FontKey, TextRenderer*> rend_map_;
  FontOutline* outline_;
  bool owns_outline_;
};

// Text with a shadow offset by a fraction of the ascent, drawn darker behind the glyphs.
class ShadowFont : public Font {
 public:
  ShadowFont(FontOutline* outline, bool owns_outline, float shadow_x, float shadow_y,
             float shadow_brightness);

  int GetX1(const FontBitmap* bitmap, unsigned char ch) const override;
  int GetX2(const FontBitmap* bitmap, unsigned char ch) const override;
  int GetAscent(const FontBitmap* bitmap) const override;
  int GetDescent(const FontBitmap* bitmap) const override;
  void RenderChar(const FontBitmap* bitmap, const Texture* texture,
                  unsigned char ch) const override;
  void RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const override;

  // The shadow's offset in pixels along one axis for this bitmap.
  static int ShadowOffset(int ascent, float factor);

 private:
  float shadow_x_, shadow_y_, shadow_brightness_;
};

// Text whose brightness runs from the top of the ascent (position -1) through the baseline (0)
// to the bottom of the descent (1), through optional stops in between.
class GradientFont : public Font {
 public:
  GradientFont(FontOutline* outline, bool owns_outline, float top_brightness,
               float bottom_brightness);
  GradientFont(FontOutline* outline, bool owns_outline, float top_brightness, float mid_pos,
               float mid_brightness, float bottom_brightness);
  GradientFont(FontOutline* outline, bool owns_outline, float top_brightness,
               const std::vector<float>& mid_pos, const std::vector<float>& mid_brightness,
               float bottom_brightness);

  void RenderChar(const FontBitmap* bitmap, const Texture* texture,
                  unsigned char ch) const override;
  void RenderUnderline(const FontBitmap* bitmap, int x, int y, int width) const override;

  // The rows from y_top to y_bottom at which the brightness changes, with their brightness.
  std::vector<std::pair<int, float>> GradientRows(const FontBitmap* bitmap, int y_top,
                                                  int y_bottom) const;

 private:
  std::vector<float> positions_, brightnesses_;
};
