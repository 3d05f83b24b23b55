// vesk/texture_api: `Texture` and the methods of its handles.
#include "vesk/texture_api.h"

#include <utility>

#include "Plon/Stream.h"
#include "vesk/bind/bind.h"
#include "vesk/util.h"

// image_ is declared before texture_, so it is moved in before texture_ is built from its pointer.
WrappedTex::WrappedTex(std::unique_ptr<Image> image, std::string name)
    : image_(std::move(image)), texture_(image_.get(), kGlLinear, kGlLinear), name_(std::move(name)) {}

// Tries the four paths in order and stops at the first Image::Load that gives an image; the handle
// keeps the bare name, so "ship" found as data/ship.png is named "ship". The handle is a plain new
// object that nothing here deletes.
WrappedTex* LoadScriptTexture(const char* name) {
  const std::string base = name;
  for (const std::string& path :
       {"data/" + base + ".png", "data/" + base + ".jpg", base + ".png", base + ".jpg"}) {
    if (std::unique_ptr<Image> image = Image::Load(InputStream(path)))
      return new WrappedTex(std::move(image), base);
  }
  return nullptr;
}

namespace {

// The pixel's bytes as a little-endian number (the first byte lowest); pixels of fewer than
// four bytes leave the high bytes 0.
unsigned GetPixel(WrappedTex* tex, int x, int y) {
  const Image& image = tex->GetImage();
  // Bounds are the picture's size, not the larger storage size.
  CHECK(x >= 0 && x < tex->GetWidth() && y >= 0 && y < tex->GetHeight());
  const int bytes = image.GetBytesPerPixel();
  // Rows lie GetInternalWidth pixels apart; with 3-byte pixels and an internal width of 64, pixel
  // (2,1) starts at byte (2 + 64) * 3 = 198.
  const uint8_t* pixel = image.GetData() + (size_t(x) + size_t(y) * image.GetInternalWidth()) * bytes;
  unsigned value = 0;
  // Bytes past the fourth are ignored; pixel bytes 0x10, 0x20, 0x30 read as 0x302010.
  for (int i = 0; i < bytes && i < 4; ++i) value |= unsigned(pixel[i]) << (8 * i);
  return value;
}

std::string Describe(WrappedTex* tex) { return "<texture \"" + tex->GetName() + ">"; }

}  // namespace

// Texture is a plain function that returns a new handle. GetPixel is a free function, bound as a
// method that takes the handle first.
void RegisterTextureApi(lua_State* L) {
  bind::Function<&LoadScriptTexture>(L, "Texture");
  bind::Class<WrappedTex>(L, "WrappedTex_Internal")
      .Method<&WrappedTex::GetWidth>("GetWidth")
      .Method<&WrappedTex::GetHeight>("GetHeight")
      .Method<&WrappedTex::GetInternalWidth>("GetInternalWidth")
      .Method<&WrappedTex::GetInternalHeight>("GetInternalHeight")
      .Method<&WrappedTex::SetTexture>("SetTexture")
      .Method<&GetPixel>("GetPixel")
      .ToString<&Describe>();
}
