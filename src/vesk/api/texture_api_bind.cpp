// vesk/api/texture_api_bind: script textures in the script state.
#include "vesk/api/texture_api_bind.h"

#include <string>

#include "vesk/api/texture_api.h"
#include "vesk/bind/bind.h"

namespace {

// The text a script gets when it turns a handle into a string, built from the handle's name.
std::string Describe(WrappedTex* tex) { return "<texture \"" + tex->GetName() + ">"; }

}  // namespace

void RegisterTextureApi(lua_State* L) {
  bind::Function<&LoadScriptTexture>(L, "Texture");
  // No constructor is added, so handles reach scripts only through Texture; GetPixel, a free
  // function taking the handle first, is bound as a method.
  bind::Class<WrappedTex>(L, "WrappedTex_Internal")
      .Method<&WrappedTex::GetWidth>("GetWidth")
      .Method<&WrappedTex::GetHeight>("GetHeight")
      .Method<&WrappedTex::GetInternalWidth>("GetInternalWidth")
      .Method<&WrappedTex::GetInternalHeight>("GetInternalHeight")
      .Method<&WrappedTex::SetTexture>("SetTexture")
      .Method<&GetPixel>("GetPixel")
      .ToString<&Describe>();
}
