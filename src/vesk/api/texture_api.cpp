// vesk/api/texture_api: the script textures: loading by name, the handles, their pixels.
#include "vesk/api/texture_api.h"

#include <utility>
#include <vector>

#include "Plon/foundation/Stream.h"
#include "vesk/api/asset_names.h"
#include "vesk/base/util.h"
#include "vesk/script/script_errors.h"

WrappedTex::WrappedTex(std::unique_ptr<Image> image, std::string name)
    : image_(std::move(image)),
      texture_(image_.get(), kGlLinear, kGlLinear),
      name_(std::move(name)) {}

namespace {

// Without this list each F12 reload would keep every picture the game loaded until the end.
// Never destroyed: a fatal exit with the state open must not delete GL textures during exit.
std::vector<std::unique_ptr<WrappedTex>>& ScriptTextures() {
  static auto* textures = new std::vector<std::unique_ptr<WrappedTex>>;
  return *textures;
}

}  // namespace

std::vector<std::string> ScriptTexturePaths(const std::string& name) {
  return {"data/" + name + ".png", "data/" + name + ".jpg", name + ".png", name + ".jpg"};
}

WrappedTex* LoadScriptTexture(const char* name) {
  const std::string base = name;
  const std::string call = "Texture(\"" + base + "\")";
  WarnNameWithExtension(call, base, &ScriptTexturePaths);
  for (const std::string& path : ScriptTexturePaths(base)) {
    if (std::unique_ptr<Image> image = Image::Load(InputStream(path))) {
      ScriptTextures().push_back(std::make_unique<WrappedTex>(std::move(image), base));
      return ScriptTextures().back().get();
    }
  }
  // A miss is a plain nil to a game, which may probe for an optional picture every frame: only
  // a game's developer hears of it, once per name.
  if (gDeveloperWarnings && FirstTimeThisState("missing " + call))
    LogAssetNotFound(RunningScriptCallSite().where, call, "picture", base, &ScriptTexturePaths);
  return nullptr;
}

void ReleaseScriptTextures() { ScriptTextures().clear(); }

unsigned GetPixel(WrappedTex* tex, int x, int y) {
  const Image& image = tex->GetImage();
  const bool inside = x >= 0 && x < tex->GetWidth() && y >= 0 && y < tex->GetHeight();
  if (!inside && FailRunningScriptCall(
                     StringPrintf("(%d, %d) is outside the %d by %d picture \"%s\"", x, y,
                                  tex->GetWidth(), tex->GetHeight(), tex->GetName().c_str())))
    return 0;
  if (!inside) LogRunningScriptCallSite();
  CHECK(x >= 0 && x < tex->GetWidth() && y >= 0 && y < tex->GetHeight());
  const int bytes = image.GetBytesPerPixel();
  const uint8_t* pixel =
      image.GetData() + (size_t(x) + size_t(y) * image.GetInternalWidth()) * bytes;
  unsigned value = 0;
  for (int i = 0; i < bytes && i < 4; ++i) value |= unsigned(pixel[i]) << (8 * i);
  return value;
}
