// Plon/frames/PlonFrameWidgets: boxes, pictures and text frames.
#include "Plon/frames/PlonFrameWidgets.h"

#include <GL/glew.h>

#include <algorithm>

#include "Plon/foundation/Base.h"
#include "Plon/foundation/Stream.h"
#include "Plon/frames/FrameHost.h"
#include "Plon/frames/TextFrameMarkup.h"
#include "Plon/frames/TextFrameMeasure.h"
#include "Plon/image/Image.h"
#include "Plon/render/Font.h"
#include "Plon/render/OpenGl.h"

int TextPixelSize(int window_height, float size) {
  float pixels = window_height * size;
  if (!(pixels >= 1)) return 1;  // also NaN
  if (pixels >= window_height) return std::max(window_height, 1);
  return static_cast<int>(pixels);
}

// ---------------------------------------------------------------------------------------------
// Boxes

namespace {

// Offers the child 2 pixels less each way inside a 1-pixel outline; the child fills the frame
// without one.
void SizeInsideOutline(PlonFrame* child, bool has_outline, int rec_width, int rec_height,
                       int* width, int* height) {
  // An outline costs one pixel on each side, so the child is offered two pixels less in each
  // direction and the frame adds them back. For example, an offer of 100×50 gives the child 98×48,
  // and a child that takes 60×20 makes a 62×22 frame.
  int border = has_outline ? 2 : 0;
  // With no child, the frame takes the whole offer.
  if (child == nullptr) {
    *width = rec_width;
    *height = rec_height;
    return;
  }
  child->UpdateSize(rec_width - border, rec_height - border);
  *width = child->GetWidth() + border;
  *height = child->GetHeight() + border;
}

}  // namespace

SolidBoxFrame::SolidBoxFrame(PlonFrame* child, const Color& inner_color)
    : has_outline_(false), inner_color_(inner_color) {
  SetChild(child);
}

SolidBoxFrame::SolidBoxFrame(PlonFrame* child, const Color& inner_color,
                             const Color& outline_color)
    : has_outline_(true), inner_color_(inner_color), outline_color_(outline_color) {
  SetChild(child);
}

std::string SolidBoxFrame::GetType() const { return "SolidBoxFrame"; }

void SolidBoxFrame::RecomputeSize(int rec_width, int rec_height) {
  SizeInsideOutline(child_, has_outline_, rec_width, rec_height, &width_, &height_);
}

void SolidBoxFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // The 1-pixel inset matches the two-pixel border subtracted in SizeInsideOutline, so the child
  // sits just inside the outline. The clip rectangle is passed on unchanged.
  int inset = has_outline_ ? 1 : 0;
  if (child_ != nullptr)
    child_->SetPosition(screen_x + inset, screen_y + inset, clip_x1, clip_y1, clip_x2, clip_y2);
}

void SolidBoxFrame::Render() const {
  glColor4fv(inner_color_.Data());
  // Corners are inclusive, hence the -1: a 62-wide frame at x 10 covers columns 10 to 71.
  FillRectangle(x_, y_, x_ + width_ - 1, y_ + height_ - 1);
  // The outline is drawn after the fill so it stays on top of it.
  if (has_outline_) {
    glColor4fv(outline_color_.Data());
    DrawRectangle(x_, y_, x_ + width_ - 1, y_ + height_ - 1);
  }
  // Children render last, over the fill and the outline.
  SingleParentFrame::Render();
}

HollowBoxFrame::HollowBoxFrame(PlonFrame* child, const Color& outline_color)
    : outline_color_(outline_color) {
  SetChild(child);
}

void HollowBoxFrame::RecomputeSize(int rec_width, int rec_height) {
  SizeInsideOutline(child_, true, rec_width, rec_height, &width_, &height_);
}

void HollowBoxFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                 int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  if (child_ != nullptr)
    child_->SetPosition(screen_x + 1, screen_y + 1, clip_x1, clip_y1, clip_x2, clip_y2);
}

void HollowBoxFrame::Render() const {
  // A hollow box draws no fill, so whatever lies behind it shows through inside the outline.
  glColor4fv(outline_color_.Data());
  DrawRectangle(x_, y_, x_ + width_ - 1, y_ + height_ - 1);
  SingleParentFrame::Render();
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

// A texture that owns its picture, from a file; null when the file does not load.
Texture* LoadTexture(const std::string& filename) {
  // release() hands the texture to a raw pointer, and the file constructors mark it as owned so
  // the destructor deletes it.
  return Texture::Load(InputStream(filename)).release();
}

Texture* LoadTexture(const std::string& filename, const Color& bg_color, int bg_tolerance) {
  return Texture::Load(InputStream(filename), bg_color, bg_tolerance).release();
}

}  // namespace

// Textures loaded from a file or built from an image are created here, so they are owned (true). A
// texture passed in directly stays the caller's (false).
ImageFrame::ImageFrame(const std::string& filename, const Color& color)
    : ImageFrame(LoadTexture(filename), true, color) {}

ImageFrame::ImageFrame(const std::string& filename, const Color& bg_color, int bg_tolerance,
                       const Color& color)
    : ImageFrame(LoadTexture(filename, bg_color, bg_tolerance), true, color) {}

ImageFrame::ImageFrame(Image* image, const Color& color)
    : ImageFrame(new Texture(image), true, color) {}

ImageFrame::ImageFrame(Texture* texture, const Color& color) : ImageFrame(texture, false, color) {}

ImageFrame::ImageFrame(Texture* texture, bool is_texture_owned, const Color& color)
    : is_texture_owned_(is_texture_owned), texture_(texture), color_(color) {
  // Every constructor path must supply a texture, including the file loads.
  ASSERT(texture != 0);
}

ImageFrame::~ImageFrame() {
  // Only a texture this frame created is deleted. A caller's texture is left alone.
  if (is_texture_owned_) delete texture_;
}

std::string ImageFrame::GetType() const { return "ImageFrame"; }

void ImageFrame::RecomputeSize(int rec_width, int rec_height) {
  // Keeps the picture's aspect ratio. Take a 200×100 texture, so aspect 2: an offer of 300×200
  // gives height 150, which fits, so the frame is 300×150. An offer of 300×100 gives height 150,
  // which is too tall, so the width becomes 200 and the frame is 200×100. The +0.5 rounds to the
  // nearest pixel.
  float aspect = static_cast<float>(texture_->GetWidth()) / texture_->GetHeight();
  int height = static_cast<int>(rec_width / aspect + 0.5f);
  if (height > rec_height) {
    width_ = static_cast<int>(aspect * rec_height + 0.5f);
    height_ = rec_height;
  } else {
    width_ = rec_width;
    height_ = height;
  }
}

void ImageFrame::Render() const {
  // The picture fills only GetWidth/GetInternalWidth of the stored texture. For example, 200 of
  // 256 gives a texture coordinate of 0.78125, so the unused stored area is not drawn.
  DrawTexture(x_, y_, x_ + width_ - 1, y_ + height_ - 1, 0, 0,
              static_cast<float>(texture_->GetWidth()) / texture_->GetInternalWidth(),
              static_cast<float>(texture_->GetHeight()) / texture_->GetInternalHeight(), true,
              texture_, color_);
}

TiledTextureFrame::TiledTextureFrame(const std::string& filename, const Color& color)
    : TiledTextureFrame(LoadTexture(filename), true, color) {}

TiledTextureFrame::TiledTextureFrame(const std::string& filename, const Color& bg_color,
                                     int bg_tolerance, const Color& color)
    : TiledTextureFrame(LoadTexture(filename, bg_color, bg_tolerance), true, color) {}

TiledTextureFrame::TiledTextureFrame(Image* image, const Color& color)
    : TiledTextureFrame(new Texture(image), true, color) {}

TiledTextureFrame::TiledTextureFrame(Texture* texture, const Color& color)
    : TiledTextureFrame(texture, false, color) {}

TiledTextureFrame::TiledTextureFrame(Texture* texture, bool is_texture_owned, const Color& color)
    : is_texture_owned_(is_texture_owned), texture_(texture), color_(color) {
  ASSERT(texture != 0);
}

TiledTextureFrame::~TiledTextureFrame() {
  if (is_texture_owned_) delete texture_;
}

std::string TiledTextureFrame::GetType() const { return "TiledTextureFrame"; }

void TiledTextureFrame::Render() const {
  // Texture coordinates above 1 repeat the picture at its natural size. A 300-wide frame over a
  // 100-wide texture gives 3.0, which is three copies across.
  DrawTexture(x_, y_, x_ + width_ - 1, y_ + height_ - 1, 0, 0,
              static_cast<float>(width_) / texture_->GetWidth(),
              static_cast<float>(height_) / texture_->GetHeight(), false, texture_, color_);
}

// ---------------------------------------------------------------------------------------------
// TextFrame

TextFrame::TextFrame(const std::string& text, const TextStyle& style)
    : text_(text), color_(style.color), size_(style.size), font_(style.font), flags_(style.flags) {
  // Every size computation asks this font for a renderer, so it must be set.
  ASSERT(style.font != 0);
}

TextFrame::~TextFrame() {
  // Each renderer obtained with GetRenderer is handed back to the font once.
  if (renderer_ != nullptr) font_->ReleaseRenderer(renderer_);
}

std::string TextFrame::GetType() const { return "TextFrame"; }

void TextFrame::SetText(const std::string& text) {
  // Identical text returns early, so no new layout is requested. This is what lets FpsFrame set
  // its text every tick cheaply.
  if (text == text_) return;
  text_ = text;
  DirtySize();
}

void TextFrame::SetTextSize(float size) {
  // Unlike SetText, this requests a new layout even when the size is unchanged.
  size_ = size;
  DirtySize();
}

void TextFrame::RecomputeSize(int rec_width, int rec_height) {
  // Taken before the old one is released, so a renderer of the same key is kept, not rebuilt.
  TextRenderer* renderer = font_->GetRenderer(TextPixelSize(GetWindowHeight(), size_), flags_);
  if (renderer_ != nullptr) font_->ReleaseRenderer(renderer_);
  renderer_ = renderer;
  // The text is measured as both the first and the last piece of a line. The width does not depend
  // on the offer, so it can exceed rec_width.
  width_ = renderer_->GetTextWidth(text_, true, true);
  // The height spans ascent and descent inclusively. For example, an ascent of 24 and a descent of
  // 6 give 31 rows.
  height_ = renderer_->GetAscent() + renderer_->GetDescent() + 1;
}

void TextFrame::Render() const {
  // Nothing is drawn before the first size computation, or when the text is empty.
  if (renderer_ != nullptr && !text_.empty()) renderer_->Print(x_, y_, text_, color_);
}

// ---------------------------------------------------------------------------------------------
// FancyTextFrame

FancyTextFrame::FancyTextFrame(const std::string& text, const TextStyle& style)
    : FancyTextFrame(text, false, 0.5f, style) {}

// The two-argument constructor delegates here with no wrapping and a justify of 0.5.
FancyTextFrame::FancyTextFrame(const std::string& text, bool add_soft_returns, float justify,
                               const TextStyle& style)
    : text_(text),
      justify_(justify),
      color_(style.color),
      size_(style.size),
      font_(style.font),
      flags_(style.flags),
      add_soft_returns_(add_soft_returns) {
  ASSERT(style.font != 0);
}

std::string FancyTextFrame::GetType() const { return "FancyTextFrame"; }

void FancyTextFrame::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  DirtySize();
}

std::vector<TextFrame*> FancyTextFrame::GetLineFrames(int line) const {
  std::vector<TextFrame*> frames;
  // BuildChildren adds only TextFrames as children, which is what makes this cast hold.
  for (const PlacedChild& placed : line_children_[line])
    frames.push_back(static_cast<TextFrame*>(GetChild(placed.id)));
  return frames;
}

bool FancyTextFrame::BuildChildren(int rec_width, int rec_height) {
  // The mark-up starts from the frame's own style, and tags change it from there.
  MarkupState initial;
  initial.justify = justify_;
  initial.color = color_;
  initial.size = size_;
  initial.font = font_;
  initial.flags = flags_;
  std::string wrapped;
  const std::string* laid_out = &text_;
  if (add_soft_returns_) {
    // The measure shares renderers between the wrapping calls and releases them all when it goes
    // out of scope at the end of this block.
    RendererMeasure measure(GetWindowHeight());
    // Soft returns are inserted wherever a line would pass rec_width as measured with real
    // renderers.
    if (!WrapMarkupText(text_, initial, size_, rec_width, &measure, &wrapped)) return false;
    laid_out = &wrapped;
  }
  std::vector<MarkupLine> lines;
  if (!SplitMarkupLines(*laid_out, initial, size_, &lines)) return false;

  // boxes parallels lines and runs one-for-one. PlaceMarkupLines reads both together.
  std::vector<std::vector<RunBox>> boxes(lines.size());
  line_children_.assign(lines.size(), {});
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::vector<MarkupRun>& runs = lines[l].runs;
    for (size_t r = 0; r < runs.size(); ++r) {
      const MarkupState& style = runs[r].style;
      auto* frame = new TextFrame(runs[r].text,
                                  TextStyle(style.color, style.size, style.font, style.flags));
      // The offset is filled in later, once every run of every line has been measured.
      line_children_[l].push_back({AddChild(frame), 0, 0});
      // Sizing the child is what gives it a renderer, so GetRenderer is non-null on the next line.
      frame->UpdateSize(rec_width, rec_height);
      TextRenderer* renderer = frame->GetRenderer();
      // Only the first run counts as a line start and only the last run as a line end. Middle runs
      // are measured without edge handling, so joined runs take the width of a single line.
      boxes[l].push_back({renderer->GetTextWidth(runs[r].text, r == 0, r + 1 == runs.size()),
                          renderer->GetAscent(), renderer->GetDescent()});
    }
  }
  const MarkupPlacement placement = PlaceMarkupLines(lines, boxes);
  for (size_t l = 0; l < lines.size(); ++l)
    for (size_t r = 0; r < line_children_[l].size(); ++r) {
      line_children_[l][r].x = placement.runs[l][r].x;
      line_children_[l][r].y = placement.runs[l][r].y;
    }
  // The frame's size is the placement's, which may exceed the offer.
  width_ = placement.width;
  height_ = placement.height;
  return true;
}

void FancyTextFrame::RecomputeSize(int rec_width, int rec_height) {
  // Every layout rebuilds all children from the text, so frames returned by GetLineFrames earlier
  // are gone after this.
  ClearChildren();
  line_children_.clear();
  if (!BuildChildren(rec_width, rec_height)) {
    // A failure can leave runs built before the error, so they are cleared again and the frame
    // ends up 0 by 0.
    ClearChildren();
    line_children_.clear();
    width_ = height_ = 0;
  }
}

void FancyTextFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                 int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // Each run goes to the frame's screen corner plus its stored offset. For example, a frame at
  // (100,50) with a run at (40,20) puts that run at (140,70).
  for (const std::vector<PlacedChild>& line : line_children_)
    for (const PlacedChild& placed : line)
      GetChild(placed.id)->SetPosition(screen_x + placed.x, screen_y + placed.y, clip_x1,
                                       clip_y1, clip_x2, clip_y2);
}

// ---------------------------------------------------------------------------------------------
// RendererMeasure

RendererMeasure::~RendererMeasure() {
  // Each key was fetched from its font once in RendererFor, so each renderer is released once.
  for (const auto& [key, renderer] : renderers_) key.font->ReleaseRenderer(renderer);
}

int RendererMeasure::CharWidth(const MarkupState& state, char c, bool is_first, bool is_last) {
  return RendererFor(state)->GetCharWidth(static_cast<unsigned char>(c), is_first, is_last);
}

TextRenderer* RendererMeasure::RendererFor(const MarkupState& state) {
  // The key holds the pixel size rather than the float size, so sizes that round to the same pixel
  // height share one renderer.
  const Key key{state.font, TextPixelSize(window_height_, state.size), state.flags};
  // Consecutive characters usually share a style, so the last hit is checked before searching the
  // map.
  if (last_ != nullptr && last_->first == key) return last_->second;
  auto found = renderers_.find(key);
  if (found == renderers_.end())
    found = renderers_.emplace(key, state.font->GetRenderer(key.size, key.flags)).first;
  last_ = &*found;
  return found->second;
}

// ---------------------------------------------------------------------------------------------
// FpsFrame

FpsFrame::FpsFrame(const TextStyle& style) { SetChild(new TextFrame("", style)); }

std::string FpsFrame::GetType() const { return "FpsFrame"; }

void FpsFrame::Think(int dt) {
  FrameHost* host = GetFrameHost();
  // Without a host the frame shows 0.00 fps.
  float rate = host != nullptr ? host->GetFrameRate() : 0;
  static_cast<TextFrame*>(child_)->SetText(Format("%.2f fps", rate));
}
