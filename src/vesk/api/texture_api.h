// vesk/api/texture_api: pictures the scripts load by name (`Texture`) and the handles they draw
// with (`WrappedTex`, script class "WrappedTex_Internal"). The scripts hold handles without
// ownership and may keep them anywhere in their state, so a handle lives as long as the script
// state that loaded it. Knows nothing of Lua (see texture_api_bind).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Plon/image/Image.h"
#include "Plon/render/OpenGl.h"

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

// "data/<name>.png", "data/<name>.jpg", "<name>.png", "<name>.jpg": where a picture is looked
// for, in this order.
std::vector<std::string> ScriptTexturePaths(const std::string& name);

// The first of ScriptTexturePaths that loads as an image, as a new handle that lives until
// ReleaseScriptTextures; null when none does, after logging the paths tried (and the script
// line of the call, when a script made it).
WrappedTex* LoadScriptTexture(const char* name);

// Destroys every handle loaded so far, with its picture and GL texture: for the closing of the
// script state, which took the last references to them.
void ReleaseScriptTextures();

// The pixel's bytes as a little-endian number (the first byte lowest); pixels of fewer than
// four bytes leave the high bytes 0. A pixel outside the picture is fatal.
unsigned GetPixel(WrappedTex* tex, int x, int y);
