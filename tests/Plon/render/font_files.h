// Test support: a tiny TrueType font built in memory (a square for 'A', a triangle for 'B',
// an empty .notdef). 40 units are one pixel at 25 pixels per em (size 20), so the square's
// edges fall on pixel edges there, for tests and fuzz seeds that should not depend on a large font
// file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace font_files {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, int v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
inline void Put32(Bytes& b, uint32_t v) { Put16(b, int(v >> 16)), Put16(b, int(v & 0xFFFF)); }

// One closed contour of on-curve points, in font units.
inline Bytes SimpleGlyph(const std::vector<std::pair<int, int>>& points) {
  int x_min = 1 << 20, y_min = 1 << 20, x_max = -(1 << 20), y_max = -(1 << 20);
  for (auto [x, y] : points)
    x_min = std::min(x_min, x), y_min = std::min(y_min, y), x_max = std::max(x_max, x),
    y_max = std::max(y_max, y);
  Bytes g;
  Put16(g, 1), Put16(g, x_min), Put16(g, y_min), Put16(g, x_max), Put16(g, y_max);
  Put16(g, int(points.size()) - 1);  // end point of the contour
  Put16(g, 0);                       // no instructions
  for (size_t i = 0; i < points.size(); ++i) g.push_back(1);  // on curve, 16-bit deltas
  int last = 0;
  for (auto [x, y] : points) Put16(g, x - last), last = x;
  last = 0;
  for (auto [x, y] : points) Put16(g, y - last), last = y;
  if (g.size() % 2) g.push_back(0);
  return g;
}

inline Bytes TinyTrueType() {
  const std::vector<Bytes> glyphs = {
      {},                                                         // .notdef
      SimpleGlyph({{120, 0}, {120, 720}, {600, 720}, {600, 0}}),  // 'A': a 12 x 18 pixel box
      SimpleGlyph({{50, -200}, {350, 700}, {650, -200}}),  // 'B': a triangle below the baseline
  };
  const int count = int(glyphs.size());
  Bytes glyf, loca;
  for (const Bytes& g : glyphs)
    Put16(loca, int(glyf.size() / 2)), glyf.insert(glyf.end(), g.begin(), g.end());
  Put16(loca, int(glyf.size() / 2));

  Bytes head;
  Put32(head, 0x00010000), Put32(head, 0x00010000), Put32(head, 0), Put32(head, 0x5F0F3CF5);
  Put16(head, 0), Put16(head, 1000);                    // flags, units per em
  for (int i = 0; i < 4; ++i) Put32(head, 0);           // created, modified
  Put16(head, 50), Put16(head, -200), Put16(head, 650), Put16(head, 720);
  Put16(head, 0), Put16(head, 8), Put16(head, 2), Put16(head, 0), Put16(head, 0);  // short loca
  Bytes hhea;
  Put32(hhea, 0x00010000), Put16(hhea, 800), Put16(hhea, -200), Put16(hhea, 0), Put16(hhea, 700);
  Put16(hhea, 50), Put16(hhea, 50), Put16(hhea, 650), Put16(hhea, 1), Put16(hhea, 0),
      Put16(hhea, 0);
  for (int i = 0; i < 5; ++i) Put16(hhea, 0);
  Put16(hhea, count);
  Bytes maxp;
  Put32(maxp, 0x00010000), Put16(maxp, count), Put16(maxp, 4), Put16(maxp, 1), Put16(maxp, 0),
      Put16(maxp, 0);
  Put16(maxp, 2);
  for (int i = 0; i < 8; ++i) Put16(maxp, 0);
  Bytes hmtx;
  for (int i = 0; i < count; ++i) Put16(hmtx, 720), Put16(hmtx, i == 2 ? 50 : 120);
  // cmap: Windows Unicode, format 4, 'A'..'B' to glyphs 1..2.
  Bytes cmap;
  Put16(cmap, 0), Put16(cmap, 1), Put16(cmap, 3), Put16(cmap, 1), Put32(cmap, 12);
  Put16(cmap, 4), Put16(cmap, 32), Put16(cmap, 0), Put16(cmap, 4), Put16(cmap, 4), Put16(cmap, 1),
      Put16(cmap, 0);
  Put16(cmap, 'B'), Put16(cmap, 0xFFFF), Put16(cmap, 0), Put16(cmap, 'A'), Put16(cmap, 0xFFFF);
  Put16(cmap, (1 - 'A') & 0xFFFF), Put16(cmap, 1), Put16(cmap, 0), Put16(cmap, 0);

  const std::vector<std::pair<std::string, Bytes>> tables = {
      {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
      {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
  Bytes font;
  Put32(font, 0x00010000), Put16(font, int(tables.size())), Put16(font, 64), Put16(font, 2),
      Put16(font, 48);
  size_t offset = 12 + 16 * tables.size();
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), tag.begin(), tag.end());
    Put32(font, 0), Put32(font, uint32_t(offset)), Put32(font, uint32_t(data.size()));
    offset += (data.size() + 3) & ~size_t(3);
  }
  for (const auto& [tag, data] : tables) {
    font.insert(font.end(), data.begin(), data.end());
    while (font.size() % 4) font.push_back(0);
  }
  return font;
}

}  // namespace font_files
