// vesk/api/host_icon: the game's icon, drawn as pixel art, one character per pixel (see kPalette).
#include "vesk/api/host_icon.h"

#include <vector>

namespace {

// A weather vane on a disc of evening sky.
const char* const kIcon32[32] = {
".............kkkkkk.............",
    "..........kkkkkkkkkkkk..........",
    "........kkkkllllllllkkkk........",
    "......kkkllllllllllllllkkk......",
    ".....kkkllllllllllllllllkkk.....",
    "....kkllllllllllllllllllllkk....",
    "...kgglllllllllllllllllllllkk...",
    "...kkggllllllllllllglllllllkk...",
    "..kkllgglllllllllllgggllllllkk..",
    "..kllllggllllllllllggggglllllk..",
    ".kklllllgggllllllllggggggglllkk.",
    ".kklllyyyyyyyyyyyyyggggggggglkk.",
    ".kllllyyyggyyyyyyyygggggggggllk.",
    "kkllllllgglllllwwllgggggggllllkk",
    "kklllllggllllllwwllgggggllllllkk",
    "kkllllgglllllllwwllgggllllllllkk",
    "kkbbgggbbbbbbbbwwbbgbbbbbbbbbbkk",
    "kkbbbbbbbbbbbbbwwbbbbbbbbbbbbbkk",
    "kkbbbbbbbbbbbbbwwbbbbbbbbbbbbbkk",
    ".kbbbbbbbbbbbbbwwbbbbbbbbbbbbbk.",
    ".kkbbbbbbbbbbbbwwbbbbbbbbbbbbkk.",
    ".kkbbbbbbbbbbbbwwbbbbbbbbbbbbkk.",
    "..kbbbbbbbbbbbbwwbbbbbbbbbbbbk..",
    "..kkbbbbbbbbbbbwwbbbbbbbbbbbkk..",
    "...kkbbbbbbbbbbwwbbbbbbbbbbkk...",
    "...kkbbbbbbwwwwwwwwwwbbbbbbkk...",
    "....kkbbbbbwwwwwwwwwwbbbbbkk....",
    ".....kkkbbbbbbbbbbbbbbbbkkk.....",
    "......kkkbbbbbbbbbbbbbbkkk......",
    "........kkkkbbbbbbbbkkkk........",
    "..........kkkkkkkkkkkk..........",
    ".............kkkkkk.............",
};

// Same character code as kIcon32, at 16 pixels.
const char* const kIcon16[16] = {
    "......kkkk......",
    "....kkllllkk....",
    "..kkllllllllkk..",
    "..kllllllllllk..",
    ".kglllllllglllk.",
    ".klgllllllggglk.",
    "kllygyyyyygggglk",
    "kllgllllwlgggllk",
    "kbgbbbbbwbgbbbbk",
    "kbbbbbbbwbbbbbbk",
    ".kbbbbbbwbbbbbk.",
    ".kbbbbbbwbbbbbk.",
    "..kbbbwwwwbbbk..",
    "..kkbbbbbbbbkk..",
    "....kkbbbbkk....",
    "......kkkk......",
};

// Maps one character of an icon row to one RGBA pixel.
struct PaletteEntry {
  char key;
  uint8_t rgba[4];
};
const PaletteEntry kPalette[] = {
    {'.', {0, 0, 0, 0}},          // outside the disc
    {'k', {28, 32, 44, 255}},     // rim
    {'l', {96, 140, 200, 255}},   // upper sky
    {'b', {52, 92, 160, 255}},    // lower sky
    {'w', {70, 52, 40, 255}},     // pole and base
    {'y', {246, 215, 122, 255}},  // shaft
    {'g', {224, 168, 58, 255}},   // arrow head and fins
};

// Builds size × size × 4 bytes, row by row from the top, each pixel taken from the palette entry
// whose key matches its character; at 32 pixels that is 4096 bytes.
std::vector<uint8_t> Decode(const char* const* rows, int size) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      for (const PaletteEntry& entry : kPalette)
        if (entry.key == rows[y][x]) rgba.insert(rgba.end(), entry.rgba, entry.rgba + 4);
  return rgba;
}

}  // namespace

OsIconImage HostIcon(int size) {
  // Function-local statics decode each size once, on the first call, and keep the pixels for the
  // whole run, so the pointer handed out stays valid.
  static const std::vector<uint8_t> big = Decode(kIcon32, 32);
  static const std::vector<uint8_t> small = Decode(kIcon16, 16);
  // Any size but 16 gets the 32-pixel picture, so HostIcon(48) returns 32 × 32.
  if (size == 16) return {16, 16, small.data()};
  return {32, 32, big.data()};
}

// Both icons go to the same window handle, big first.
void SendHostIcons() {
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kBig, HostIcon(32));
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kSmall, HostIcon(16));
}
