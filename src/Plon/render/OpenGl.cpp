// Plon/render/OpenGl: the texture, display-list and range registries, uploads, and the drawing
// utilities.
#include "Plon/render/OpenGl.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/List.h"
#include "Plon/image/Image.h"
#include "Plon/render/PixelState.h"

namespace {

// The live objects of one kind in creation order, so that the context's loss and return reach
// every one of them; an object keeps its id to leave the list when it is destroyed.
template <typename T>
using Registry = List<T*>;

// Never destroyed: objects with static lifetime may leave their registry during exit.
Registry<Texture>& Textures() {
  static auto* registry = new Registry<Texture>;
  return *registry;
}
Registry<DisplayList>& Lists() {
  static auto* registry = new Registry<DisplayList>;
  return *registry;
}
Registry<DisplayLists>& Ranges() {
  static auto* registry = new Registry<DisplayLists>;
  return *registry;
}

// Whether the window's GL context exists: between UploadAllTextures and ReleaseAllGlObjects.
bool gGlContextExists = false;
// Set by ProvideMipmapsEverywhere: new textures come with their chain.
bool gMipmapsEverywhere = false;

struct Corners {
  int xmin, ymin, xmax, ymax;
};
// Whether OpenGL takes a picture of this size and format as a texture's level.
bool FitsOneLevel(GLenum format, int width, int height) {
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE,
               nullptr);
  GLint fitted_width = 0;
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &fitted_width);
  return fitted_width != 0;
}

// Puts the corners in order, so (5, 2, 1, 8) gives xmin 1, ymin 2, xmax 5, ymax 8.
Corners Order(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texture

bool IsMipmapFilter(double filter) {
  return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
         filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

Texture::Texture(Image* image, int mag_filter, int min_filter, Mipmaps mipmaps)
    : image_(image), mag_filter_(mag_filter), min_filter_(min_filter), mipmaps_(mipmaps) {
  ASSERT(image != 0);
  // A mipmap chain is planned only when the min filter samples one, or when
  // ProvideMipmapsEverywhere was called, and never for Mipmaps::kNone.
  if (gMipmapsEverywhere || IsMipmapFilter(min_filter)) has_mipmaps_ = mipmaps != Mipmaps::kNone;
  // The texture is registered before uploading, so without a context UploadAllTextures uploads it
  // later.
  registry_slot_ = Textures().push_back(this);
  if (gGlContextExists) Upload();
}

// The GL object is freed while the texture is still registered, and only then does the texture
// leave the registry.
Texture::~Texture() {
  ReleaseGl();
  Textures().erase(registry_slot_);
}

std::unique_ptr<Texture> Texture::Load(const InputStream& stream, int mag_filter, int min_filter) {
  std::unique_ptr<Image> image = Image::Load(stream);
  if (!image) return nullptr;
  // The texture keeps the raw pointer, and moving the unique_ptr afterwards keeps the Image where
  // it is; the texture then owns the picture for its whole life.
  auto texture = std::make_unique<Texture>(image.get(), mag_filter, min_filter);
  texture->owned_image_ = std::move(image);
  return texture;
}

std::unique_ptr<Texture> Texture::Load(const InputStream& stream, const Color& bg_color,
                                       int bg_tolerance, int mag_filter, int min_filter) {
  std::unique_ptr<Image> image = Image::Load(stream, bg_color, bg_tolerance);
  if (!image) return nullptr;
  auto texture = std::make_unique<Texture>(image.get(), mag_filter, min_filter);
  texture->owned_image_ = std::move(image);
  return texture;
}

int Texture::GetWidth() const { return image_->GetWidth(); }
int Texture::GetHeight() const { return image_->GetHeight(); }
int Texture::GetInternalWidth() const { return image_->GetInternalWidth(); }
int Texture::GetInternalHeight() const { return image_->GetInternalHeight(); }

unsigned Texture::GlFormat() const {
  static const GLenum kFormats[] = {GL_ALPHA, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
  // Bytes per pixel 1 to 4 selects alpha, luminance-alpha, RGB or RGBA; the 8-bit font atlas
  // uploads as alpha.
  return kFormats[image_->GetBytesPerPixel() - 1];
}

void Texture::Upload() {
  // Upload needs a texture with no GL object; calling it twice without ReleaseGl fails here.
  ASSERT(gl_id_ == 0);
  const GLenum format = GlFormat();
  const int width = image_->GetInternalWidth(), height = image_->GetInternalHeight();
  ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kAll);
  glEnable(GL_TEXTURE_2D);
  glGenTextures(1, &gl_id_);
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter_);
  // A picture larger than OpenGL takes is shrunk until it fits, as the chain's builder does.
  if (!has_mipmaps_ && mipmaps_ != Mipmaps::kNone && !FitsOneLevel(format, width, height))
    has_mipmaps_ = true;
  if (has_mipmaps_) {
    BuildMipmaps(format);
  } else {
    // With level 0 as the last level, the texture is complete even if its min filter asks for
    // mipmaps.
    if (mipmaps_ == Mipmaps::kNone) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE,
                 image_->GetData());
  }
  glDisable(GL_TEXTURE_2D);
}

// The picture and every smaller level, into the bound texture; the unpack state is neutral.
void Texture::BuildMipmaps(unsigned format) {
  gluBuild2DMipmaps(GL_TEXTURE_2D, GLint(format), image_->GetInternalWidth(),
                    image_->GetInternalHeight(), format, GL_UNSIGNED_BYTE, image_->GetData());
}

void Texture::ProvideMipmaps() {
  // The flag is set even when there is no GL object, so the next Upload builds the chain.
  if (has_mipmaps_ || mipmaps_ == Mipmaps::kNone) return;
  has_mipmaps_ = true;
  if (gl_id_ == 0) return;
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  {
    ScopedPixelState tight(PixelDirection::kUnpack, PixelNeutral::kAll);
    BuildMipmaps(GlFormat());
  }
  // Rebinds whatever texture was bound before, so callers midway through drawing keep their
  // binding.
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void Texture::ReleaseGl() {
  if (gl_id_ == 0) return;
  glDeleteTextures(1, &gl_id_);
  gl_id_ = 0;
}

// Provides the chain before a mipmap min filter takes effect. The texture is left bound
// afterwards.
void Texture::SetFilters(int mag_filter, int min_filter) {
  if (mag_filter == mag_filter_ && min_filter == min_filter_) return;
  if (IsMipmapFilter(min_filter)) ProvideMipmaps();
  mag_filter_ = mag_filter;
  min_filter_ = min_filter;
  if (gl_id_ == 0) return;
  glBindTexture(GL_TEXTURE_2D, gl_id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter_);
}

// ---------------------------------------------------------------------------------------------
// Display lists

DisplayList::DisplayList() { registry_slot_ = Lists().push_back(this); }

DisplayList::~DisplayList() {
  ReleaseGl();
  Lists().erase(registry_slot_);
}

// The first call compiles and draws in one pass; later calls replay the list. After ReleaseGl, the
// list is compiled again on its next call.
void DisplayList::Call() {
  if (gl_id_ != 0) {
    glCallList(gl_id_);
    return;
  }
  gl_id_ = glGenLists(1);
  glNewList(gl_id_, GL_COMPILE_AND_EXECUTE);
  Render();
  glEndList();
}

void DisplayList::ReleaseGl() {
  if (gl_id_ == 0) return;
  glDeleteLists(gl_id_, 1);
  gl_id_ = 0;
}

DisplayLists::DisplayLists(int count) : count_(count) { registry_slot_ = Ranges().push_back(this); }

DisplayLists::~DisplayLists() {
  ReleaseGl();
  Ranges().erase(registry_slot_);
}

// Compiles every list with GL_COMPILE on the first call, without drawing. The list base then
// offsets each element of data, so element value i calls list base_ + i. A string's bytes given as
// GL_UNSIGNED_BYTE call one list per character.
void DisplayLists::Call(int count, unsigned type, const void* data) {
  if (base_ == 0) {
    base_ = glGenLists(count_);
    for (int i = 0; i < count_; ++i) {
      glNewList(base_ + i, GL_COMPILE);
      Render(i);
      glEndList();
    }
  }
  glListBase(base_);
  glCallLists(count, type, data);
}

void DisplayLists::ReleaseGl() {
  if (base_ == 0) return;
  glDeleteLists(base_, count_);
  base_ = 0;
}

// The flag is set before the loop. Each Upload asserts an empty id, so this must not run twice
// without ReleaseAllGlObjects between.
void UploadAllTextures() {
  gGlContextExists = true;
  for (Texture* texture : Textures()) texture->Upload();
}

// Finds the texture that owns this GL id, if any, and gives it its chain.
void ProvideMipmapsOfGlTexture(unsigned gl_id) {
  if (gl_id == 0) return;
  for (Texture* texture : Textures())
    if (texture->GetGlId() == gl_id) texture->ProvideMipmaps();
}

// The global flag also makes textures created later plan their chain.
void ProvideMipmapsEverywhere() {
  gMipmapsEverywhere = true;
  for (Texture* texture : Textures()) texture->ProvideMipmaps();
}

// Display lists compile again on their next Call, while textures come back only through
// UploadAllTextures.
void ReleaseAllGlObjects() {
  for (Texture* texture : Textures()) texture->ReleaseGl();
  for (DisplayList* list : Lists()) list->ReleaseGl();
  for (DisplayLists* lists : Ranges()) lists->ReleaseGl();
  gGlContextExists = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void DrawRectangle(int x1, int y1, int x2, int y2) {
  glBegin(GL_LINE_LOOP);
  // The half-pixel offsets put the lines on pixel centres, so the outline covers pixels x1..x2 and
  // y1..y2.
  glVertex2f(x1 + 0.5f, y1 + 0.5f);
  glVertex2f(x2 + 0.5f, y1 + 0.5f);
  glVertex2f(x2 + 0.5f, y2 + 0.5f);
  glVertex2f(x1 + 0.5f, y2 + 0.5f);
  glEnd();
}

// Corners are inclusive, hence the + 1 on the far edges: (2, 3, 2, 3) fills exactly one pixel.
void FillRectangle(int x1, int y1, int x2, int y2) {
  const Corners c = Order(x1, y1, x2, y2);
  glBegin(GL_QUADS);
  glVertex2i(c.xmin, c.ymin);
  glVertex2i(c.xmax + 1, c.ymin);
  glVertex2i(c.xmax + 1, c.ymax + 1);
  glVertex2i(c.xmin, c.ymax + 1);
  glEnd();
}

void DrawLine(int x1, int y1, int x2, int y2) {
  // The line is drawn and then its two end points, so both end pixels are lit, including the last
  // one, which line rasterisation may leave out.
  for (GLenum mode : {GL_LINES, GL_POINTS}) {
    glBegin(mode);
    glVertex2f(x1 + 0.5f, y1 + 0.5f);
    glVertex2f(x2 + 0.5f, y2 + 0.5f);
    glEnd();
  }
}

void DrawTexture(int x1, int y1, int x2, int y2, float tu1, float tv1, float tu2, float tv2,
                 bool clamp, const Texture* texture, const Color& color) {
  glColor4fv(color.Data());
  ASSERT(texture->gl_id_);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture->gl_id_);
  // Clamping is set only for this quad, and the wrap modes are then set to GL_REPEAT.
  if (clamp) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  }
  // Because the corners are ordered, (tu1, tv1) always goes to the top-left, so swapped corners do
  // not mirror the picture.
  const Corners c = Order(x1, y1, x2, y2);
  glBegin(GL_QUADS);
  glTexCoord2f(tu1, tv1), glVertex2i(c.xmin, c.ymin);
  glTexCoord2f(tu2, tv1), glVertex2i(c.xmax + 1, c.ymin);
  glTexCoord2f(tu2, tv2), glVertex2i(c.xmax + 1, c.ymax + 1);
  glTexCoord2f(tu1, tv2), glVertex2i(c.xmin, c.ymax + 1);
  glEnd();
  if (clamp) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  glDisable(GL_TEXTURE_2D);
}

// Leaves texturing enabled and the texture bound for the caller's drawing. The texture matrix
// shifts coordinates by half a texel, and the matrix mode returns to modelview.
void SetTexture(const Texture* texture) {
  ASSERT(texture->gl_id_);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture->gl_id_);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(-0.5f / texture->GetInternalWidth(), -0.5f / texture->GetInternalHeight(), 0);
  glMatrixMode(GL_MODELVIEW);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}
