// Plon/render/OpenGl: textures made from images, display lists, and the immediate-mode drawing that
// frames and fonts use. Every texture, display list and display-list range is registered, so
// that the window can release all GL objects before its context goes (ReleaseAllGlObjects) and
// re-create the textures when a context exists again (UploadAllTextures). Main thread only.
#pragma once

#include <memory>

#include "Plon/foundation/Color.h"

class Image;
class InputStream;

// GL_LINEAR, the filter every caller passes, and GL_NEAREST.
constexpr int kGlLinear = 0x2601;
constexpr int kGlNearest = 0x2600;

// Whether a minification filter samples the smaller levels (a number as a script may pass it).
bool IsMipmapFilter(double filter);

// Whether a texture gets the full chain of smaller levels that mipmapped filters sample: when
// something first looks below its picture (ProvideMipmaps; until then the picture alone, enough
// for LINEAR and NEAREST, costs a third less memory and no build), or never.
enum class Mipmaps { kWhenSeen, kNone };

class Texture {
 public:
  // Registers the texture and uploads it at once when a GL context exists. The image stays the
  // caller's and must outlive the texture.
  explicit Texture(Image* image, int mag_filter = kGlLinear, int min_filter = kGlLinear,
                   Mipmaps mipmaps = Mipmaps::kWhenSeen);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // A texture owning the loaded image, or null when the image does not load.
  static std::unique_ptr<Texture> Load(const InputStream& stream, int mag_filter = kGlLinear,
                                       int min_filter = kGlLinear);
  // The same with the colour-keyed load (Image::Load with a key).
  static std::unique_ptr<Texture> Load(const InputStream& stream, const Color& bg_color,
                                       int bg_tolerance, int mag_filter = kGlLinear,
                                       int min_filter = kGlLinear);

  unsigned GetGlId() const { return gl_id_; }
  Image* GetImage() const { return image_; }
  // The picture's size; the GL texture has the image's internal (power-of-two) size.
  int GetWidth() const;
  int GetHeight() const;
  int GetInternalWidth() const;
  int GetInternalHeight() const;

  // Creates the GL texture (with its mipmap chain once provided); there must be none yet.
  // Whatever pixel-store and pixel-transfer state a script left, the image arrives as it is.
  void Upload();
  // Gives the texture its mipmap chain, now if the GL texture exists and at every later upload
  // (nothing for a texture made without). The binding of GL_TEXTURE_2D and the pixel state stay
  // as they were. Not while a display list is being compiled: the levels would go into it.
  void ProvideMipmaps();
  bool HasMipmaps() const { return has_mipmaps_; }
  // Deletes the GL texture, if any.
  void ReleaseGl();
  // Changes the filters, kept for every later upload. When they change and the GL texture
  // exists, it is left bound. A mipmapped filter provides the chain.
  void SetFilters(int mag_filter, int min_filter);

 private:
  friend void DrawTexture(int, int, int, int, float, float, float, float, bool, const Texture*,
                          const Color&);
  friend void SetTexture(const Texture* texture);

  unsigned gl_id_ = 0;
  Image* image_;
  std::unique_ptr<Image> owned_image_;  // set when the texture was made by loading
  int mag_filter_, min_filter_;
  Mipmaps mipmaps_;
  bool has_mipmaps_ = false;
  int registry_slot_;

  unsigned GlFormat() const;  // the GL format of the image's pixels
  void BuildMipmaps(unsigned format);
};

// One display list, compiled from Render on its first Call (which also draws) and after every
// ReleaseAllGlObjects.
class DisplayList {
 public:
  DisplayList();
  virtual ~DisplayList();
  DisplayList(const DisplayList&) = delete;
  DisplayList& operator=(const DisplayList&) = delete;

  void Call();
  void ReleaseGl();

 protected:
  virtual void Render() = 0;

 private:
  unsigned gl_id_ = 0;
  int registry_slot_;
};

// A range of `count` display lists, list i compiled from Render(i) on the first Call.
class DisplayLists {
 public:
  explicit DisplayLists(int count);
  virtual ~DisplayLists();
  DisplayLists(const DisplayLists&) = delete;
  DisplayLists& operator=(const DisplayLists&) = delete;

  // Calls `count` lists of the range, named by offsets in `data` of GL type `type` (GL_BYTE for
  // a character string).
  void Call(int count, unsigned type, const void* data);
  void ReleaseGl();
  int GetCount() const { return count_; }

 protected:
  virtual void Render(int index) = 0;

 private:
  int count_;
  unsigned base_ = 0;
  int registry_slot_;
};

// Uploads every registered texture, in creation order; the window calls it after creating its
// context. From then on new textures upload at once.
void UploadAllTextures();
// Something is about to sample or read a level below the picture of GL texture `gl_id`: if it is
// a registered texture, it gets its mipmap chain.
void ProvideMipmapsOfGlTexture(unsigned gl_id);
// Every texture gets its chain, now and from now on (a display list may look below the picture of
// whichever texture is bound when it runs).
void ProvideMipmapsEverywhere();
// Releases the GL objects of every texture, display list and range, in creation order; the window
// calls it before destroying its context. Until the next UploadAllTextures, new textures wait.
void ReleaseAllGlObjects();

// Drawing in window pixels (y down), both corner pixels included, in the current colour.
void DrawRectangle(int x1, int y1, int x2, int y2);  // outline
void FillRectangle(int x1, int y1, int x2, int y2);  // corners in any order
void DrawLine(int x1, int y1, int x2, int y2);       // both end pixels lit
// A textured quad over the pixels (x1, y1)..(x2, y2) in `color`; with `clamp`, texture
// coordinates outside 0..1 repeat the edge texels instead of wrapping.
void DrawTexture(int x1, int y1, int x2, int y2, float tu1, float tv1, float tu2, float tv2,
                 bool clamp, const Texture* texture, const Color& color);
// Binds a texture for pixel-exact sampling: texture coordinates shift by half a texel and
// magnification becomes nearest (and stays so).
void SetTexture(const Texture* texture);
