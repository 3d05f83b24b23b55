// The game's compiled-in icon and how it reaches the window.
#include "vesk/api/host_icon.h"

#include <gtest/gtest.h>

#include "Plon/platform/OsIcon.h"
#include "Plon/platform/x11_probe.h"

namespace {

// Checks the window icon at 32 and 16 pixels: each picture's corners are fully zero and its centre
// is opaque. It also checks that SendHostIcons gives an open X window both pictures, the 32 one
// first.
TEST(HostIcon, BothSizesAreWholeRoundPictures) {
  for (int size : {32, 16}) {
    OsIconImage icon = HostIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    std::vector<uint32_t> pixels = MakeIconPixels(icon, size);
    // The corners lie outside the disc, the middle inside it.
    for (int corner : {0, size - 1, size * (size - 1), size * size - 1})
      EXPECT_EQ(pixels[corner], 0u) << size << " corner " << corner;
    // size*size/2 + size/2 is the centre pixel. For 16 that is 136, at row 8 and column 8. Its top
    // byte must be 0xff.
    EXPECT_EQ(pixels[size * size / 2 + size / 2] >> 24, 0xffu) << size;
  }
}

TEST(HostIcon, IsSentAsTheFirstWindowsBigAndSmallIcon) {
  X11Probe x11;
  ASSERT_TRUE(x11.ok());
  OsWindowData* data = Os::CreateWindow("host icon", 0, 0, 100, 100, false, 0, nullptr, false);
  ASSERT_NE(data, nullptr);
  SendHostIcons();
  // The list follows the layout the probe reads back: width, height, then width×height pixels,
  // once per picture.
  std::vector<unsigned long> expected = {32, 32};
  for (uint32_t pixel : MakeIconPixels(HostIcon(32), 32)) expected.push_back(pixel);
  expected.push_back(16);
  expected.push_back(16);
  for (uint32_t pixel : MakeIconPixels(HostIcon(16), 16)) expected.push_back(pixel);
  EXPECT_EQ(x11.GetIcons(x11.Find("host icon")), expected);
  Os::DestroyWindow(data);
}

}  // namespace
