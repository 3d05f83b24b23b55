// vesk/texture_api: pictures the scripts load by name (`Texture`) and the handles they draw
// with (`WrappedTex`, script class "WrappedTex_Internal"). Handles never die: the scripts hold
// them without ownership and the host keeps no list of them.
#pragma once

#include <memory>
#include <string>

#include "Plon/Image.h"
#include "Plon/OpenGl.h"

struct lua_State;

class WrappedTex {
 public:
  // Uploads the image as a texture with linear filtering.
  WrappedTex(std::unique_ptr<Image> image, std::string name);

  // The picture's size, and the size of its storage (that of the GL texture).
  int GetWidth() const { return image_->GetWidth(); }
  int GetHeight() const { return image_->GetHeight(); }
  int GetInternalWidth() const { return image_->GetInternalWidth(); }
  int GetInternalHeight() const { return image_->GetInternalHeight(); }
  // Binds the texture for drawing, half-texel aligned, with nearest magnification.
  void SetTexture() const { ::SetTexture(&texture_); }

  const Image& GetImage() const { return *image_; }
  const std::string& GetName() const { return name_; }

 private:
  std::unique_ptr<Image> image_;  // outlives texture_, which draws from it
  ::Texture texture_;
  std::string name_;
};

// The first of "data/<name>.png", "data/<name>.jpg", "<name>.png", "<name>.jpg" that loads as
// an image, as a new handle; null when none does.
WrappedTex* LoadScriptTexture(const char* name);

// Registers `Texture` and the class "WrappedTex_Internal".
void RegisterTextureApi(lua_State* L);
