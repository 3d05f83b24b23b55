// Window icons: the transparency rule and scaling of the icon pixels, and the icon list a window
// shows the window manager.
#include "Plon/platform/OsIcon.h"

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

#include "x11_probe.h"

namespace {

// A size × size picture whose pixel (x, y) is (x, y, 7, alpha(x, y)).
std::vector<uint8_t> Picture(int size, int (*alpha)(int x, int y)) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      rgba.push_back(uint8_t(x));
      rgba.push_back(uint8_t(y));
      rgba.push_back(7);
      rgba.push_back(uint8_t(alpha(x, y)));
    }
  return rgba;
}

uint32_t Opaque(int r, int g, int b) { return 0xff000000u | r << 16 | g << 8 | b; }

TEST(OsIconTest, TransparentExactlyWhereAlphaIsZeroAndOpaqueElsewhere) {
  // Alpha 0, 1, 128 and 255 down the columns.
  auto alpha = [](int x, int y) { return (const int[]){0, 1, 128, 255}[x % 4]; };
  std::vector<uint8_t> rgba = Picture(32, alpha);
  std::vector<uint32_t> icon = MakeIconPixels({32, 32, rgba.data()}, 32);
  ASSERT_EQ(icon.size(), 32u * 32u);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t expected = x % 4 == 0 ? 0u : Opaque(x, y, 7);
      ASSERT_EQ(icon[y * 32 + x], expected) << x << "," << y;
    }
}

TEST(OsIconTest, OtherSizesAreScaledToTheNearestPixel) {
  auto opaque = [](int, int) { return 255; };
  struct Case {
    int source_size, icon_size;
  };
  for (Case c : {Case{64, 32}, Case{16, 32}, Case{32, 16}, Case{1, 32}, Case{32, 32}}) {
    std::vector<uint8_t> rgba = Picture(c.source_size, opaque);
    std::vector<uint32_t> icon = MakeIconPixels({c.source_size, c.source_size, rgba.data()},
                                                c.icon_size);
    for (int y = 0; y < c.icon_size; ++y)
      for (int x = 0; x < c.icon_size; ++x) {
        int sx = x * c.source_size / c.icon_size, sy = y * c.source_size / c.icon_size;
        ASSERT_EQ(icon[y * c.icon_size + x], Opaque(sx, sy, 7))
            << c.source_size << "->" << c.icon_size << " at " << x << "," << y;
      }
  }
}

TEST(OsIconTest, AnEmptyPictureGivesATransparentIcon) {
  std::vector<uint32_t> icon = MakeIconPixels({0, 0, nullptr}, 32);
  EXPECT_EQ(icon, std::vector<uint32_t>(32 * 32, 0u));
}

// The icon list as the window manager reads it: width, height, pixels, for each icon.
std::vector<unsigned long> IconList(const std::vector<std::pair<int, std::vector<uint32_t>>>&
                                        icons) {
  std::vector<unsigned long> list;
  for (const auto& icon : icons) {
    list.push_back(icon.first);
    list.push_back(icon.first);
    list.insert(list.end(), icon.second.begin(), icon.second.end());
  }
  return list;
}

// Expects the window's icons to become `expected` within a second: SDL's requests travel on its
// own connection, which the X server may serve after the probe's.
void ExpectIcons(X11Probe& x11, Window window, const std::vector<unsigned long>& expected) {
  std::vector<unsigned long> icons = x11.GetIcons(window);
  for (int i = 0; i < 100 && icons != expected; ++i) {
    usleep(10000);
    icons = x11.GetIcons(window);
  }
  EXPECT_EQ(icons, expected);
}

TEST(OsIconTest, WindowsShowTheirBigAndSmallIcons) {
  X11Probe x11;
  ASSERT_TRUE(x11.ok());
  std::vector<uint8_t> big = Picture(40, [](int x, int y) { return x == y ? 0 : 200; });
  std::vector<uint8_t> small = Picture(16, [](int x, int y) { return x < 8 ? 0 : 255; });
  OsIconImage big_image{40, 40, big.data()}, small_image{16, 16, small.data()};
  std::vector<uint32_t> big_pixels = MakeIconPixels(big_image, 32);
  std::vector<uint32_t> small_pixels = MakeIconPixels(small_image, 16);

  OsWindowData* data =
      Os::CreateWindow("icons", 0, 0, 100, 100, false, 0, &big_image, false);
  ASSERT_NE(data, nullptr);
  Window window = x11.Find("icons");
  ASSERT_NE(window, 0u);
  ExpectIcons(x11, window, IconList({{32, big_pixels}}));

  // The host sends its own two icons to the first window.
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kSmall, small_image);
  ExpectIcons(x11, window, IconList({{32, big_pixels}, {16, small_pixels}}));
  Os::SetIcon(data, nullptr);
  ExpectIcons(x11, window, IconList({{16, small_pixels}}));
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kSmall, small_image);
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kBig, big_image);
  ExpectIcons(x11, window, IconList({{40, MakeIconPixels(big_image, 40)}, {16, small_pixels}}));
  Os::DestroyWindow(data);
}

}  // namespace
