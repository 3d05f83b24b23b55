// vesk/host/game_identity: the game's window title, icon, size and full-screen state.
#include "vesk/host/game_identity.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"
#include "Plon/platform/Os.h"
#include "vesk/api/host_icon.h"
#include "vesk/base/args.h"
#include "vesk/base/util.h"

namespace {

// An empty string or a zero here means unset: ReadGameIdentity then uses the program's own title,
// width or height.
Option<std::string> gTitleOption("title", "", "The window's title (default: Tol Vane)");
Option<std::string> gIconOption("icon", "", "A picture under data/ for the window's icon");
Option<int> gWidthOption("width", 0, "The window's width in pixels (default: 1024)");
Option<int> gHeightOption("height", 0, "The window's height in pixels (default: 768)");
Option<bool> gFullScreenOption("fullscreen", false, "Open the window full-screen");

// The window's smallest side, and a largest one far above any display.
constexpr int kSmallestSide = 128;
// Sides outside kSmallestSide..kLargestSide end the program in ReadGameIdentity.
constexpr int kLargestSide = 16384;

// An icon at one size, its pixels owned here.
struct IconPicture {
  // image points into rgba, so an IconPicture may be moved but not copied: a copy's image would
  // still point at the original's pixels.
  std::vector<uint8_t> rgba;
  OsIconImage image;
};

// Resamples to a size x size, 32-bit picture and copies it row by row into a packed buffer of size
// * 4 bytes per row, e.g. 32 gives 32 * 32 * 4 = 4096 bytes.
IconPicture ScaleIcon(const Image& picture, int size) {
  IconPicture icon;
  const std::unique_ptr<Image> scaled = Resample(picture, size, size, 32);
  icon.rgba.resize(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    std::memcpy(icon.rgba.data() + size_t(y) * size * 4, scaled->GetRow(y), size_t(size) * 4);
  icon.image = {size, size, icon.rgba.data()};
  return icon;
}

}  // namespace

GameIdentity ReadGameIdentity(const char* title, int width, int height) {
  GameIdentity identity;
  identity.title = gTitleOption.value.empty() ? title : gTitleOption.value;
  // A zero option keeps the program's width; the same holds for height.
  identity.width = gWidthOption.value ? gWidthOption.value : width;
  identity.height = gHeightOption.value ? gHeightOption.value : height;
  identity.full_screen = gFullScreenOption.value;
  identity.icon = gIconOption.value;
  // Both sides are checked, and the first one out of range ends the run, e.g. a width of 100 fails
  // because 100 < 128.
  for (int side : {identity.width, identity.height}) {
    if (side >= kSmallestSide && side <= kLargestSide) continue;
    LOG("The window cannot be %d x %d pixels: each side must be from %d to %d\n", identity.width,
        identity.height, kSmallestSide, kLargestSide);
    std::exit(1);
  }
  return identity;
}

void SendGameIcons(const GameIdentity& identity) {
  std::unique_ptr<Image> picture;
  if (!identity.icon.empty()) {
    picture = Image::Load(InputStream("data/" + identity.icon));
    if (!picture)
      LOG("The icon data/%s did not load as a picture: the window keeps the host's icon\n",
          identity.icon.c_str());
  }
  // No picture either because none was named or because it failed to load; both fall back to the
  // host's icons.
  if (!picture) {
    SendHostIcons();
    return;
  }
  // The big icon at 32 and the small at 16 pixels, both from the same picture.
  const IconPicture big = ScaleIcon(*picture, 32), small = ScaleIcon(*picture, 16);
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kBig, big.image);
  Os::SendIcon(Os::GetHwnd(), OsIconKind::kSmall, small.image);
}
