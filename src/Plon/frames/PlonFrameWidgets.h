// Plon/frames/PlonFrameWidgets: frames that draw: boxes, pictures and text. Text sizes are
// fractions of the window's height; a text frame holds its font's shared renderer for its pixel
// size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Plon/foundation/Color.h"
#include "Plon/frames/PlonFrameBase.h"

class Font;
class Image;
class Texture;
class TextRenderer;

// How a text looks: colour, height as a fraction of the window's height, font, style bits.
struct TextStyle {
  TextStyle() = default;
  TextStyle(const Color& color, float size, Font* font, int flags = 0)
      : color(color), size(size), font(font), flags(flags) {}
  Color color;
  float size = 0.05f;
  Font* font = nullptr;  // not owned; must be set
  int flags = 0;         // 1 bold, 2 italic, 4 underline
};

// trunc(window height × size), within 1 and the window's height: text can be as tall as the
// window, not taller. (Memory stays bounded at any size: fonts measure glyphs without pixels and
// rasterise only the glyphs printed, into atlases of bounded size and number.)
int TextPixelSize(int window_height, float size);

// A box filled with one colour, optionally with a 1-pixel outline around the child.
class SolidBoxFrame : public SingleParentFrame {
 public:
  SolidBoxFrame(PlonFrame* child, const Color& inner_color);
  SolidBoxFrame(PlonFrame* child, const Color& inner_color, const Color& outline_color);
  std::string GetType() const override;
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  bool has_outline_;
  Color inner_color_, outline_color_;
};

// A 1-pixel outline around the child, not filled.
class HollowBoxFrame : public SingleParentFrame {
 public:
  HollowBoxFrame(PlonFrame* child, const Color& outline_color);
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  Color outline_color_;
};

// A picture scaled to the largest size of its aspect ratio inside the offer.
class ImageFrame : public PlonFrame {
 public:
  // From an image file; with a key colour and tolerance, pixels near the key become clear.
  explicit ImageFrame(const std::string& filename, const Color& color = Color::kWhite);
  ImageFrame(const std::string& filename, const Color& bg_color, int bg_tolerance,
             const Color& color = Color::kWhite);
  // From an image that outlives the frame.
  explicit ImageFrame(Image* image, const Color& color = Color::kWhite);
  // From a texture that the frame does not own.
  explicit ImageFrame(Texture* texture, const Color& color = Color::kWhite);
  ~ImageFrame() override;
  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  ImageFrame(Texture* texture, bool is_texture_owned, const Color& color);
  bool is_texture_owned_;
  Texture* texture_;
  Color color_;
};

// A picture repeated at its natural size over whatever size the frame is offered.
class TiledTextureFrame : public PlonFrame {
 public:
  explicit TiledTextureFrame(const std::string& filename, const Color& color = Color::kWhite);
  TiledTextureFrame(const std::string& filename, const Color& bg_color, int bg_tolerance,
                    const Color& color = Color::kWhite);
  explicit TiledTextureFrame(Image* image, const Color& color = Color::kWhite);
  explicit TiledTextureFrame(Texture* texture, const Color& color = Color::kWhite);
  ~TiledTextureFrame() override;
  std::string GetType() const override;
  void Render() const override;

 private:
  TiledTextureFrame(Texture* texture, bool is_texture_owned, const Color& color);
  bool is_texture_owned_;
  Texture* texture_;
  Color color_;
};

// One line of text in one style. Setting the same text again costs nothing.
class TextFrame : public PlonFrame {
 public:
  TextFrame(const std::string& text, const TextStyle& style);
  ~TextFrame() override;

  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text);
  void SetTextSize(float size);
  void SetColor(const Color& color) { color_ = color; }
  const Color& GetColor() const { return color_; }
  float GetTextSize() const { return size_; }
  Font* GetFont() const { return font_; }
  int GetFlags() const { return flags_; }
  // The renderer of the last size computation, or null before it.
  TextRenderer* GetRenderer() const { return renderer_; }

  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  std::string text_;
  Color color_;
  float size_;
  Font* font_;
  int flags_;
  TextRenderer* renderer_ = nullptr;
};

// Text with inline mark-up (see Plon/TextFrameMarkup), broken into lines, optionally wrapped
// to the offered width, built from one TextFrame per run of uniformly styled text. Malformed
// mark-up leaves the frame empty, 0 by 0.
class FancyTextFrame : public MultiParentFrame {
 public:
  FancyTextFrame(const std::string& text, const TextStyle& style);
  FancyTextFrame(const std::string& text, bool add_soft_returns, float justify,
                 const TextStyle& style);

  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text);
  int GetNumLines() const { return static_cast<int>(line_children_.size()); }
  // The TextFrames of a line, in order; valid until the next size computation.
  std::vector<TextFrame*> GetLineFrames(int line) const;

  std::string GetType() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  struct PlacedChild {
    ListId id;
    int x, y;  // offset from the frame's top-left corner
  };
  // Builds the children from the mark-up; false on a mark-up error.
  bool BuildChildren(int rec_width, int rec_height);

  std::string text_;
  float justify_;
  Color color_;
  float size_;
  Font* font_;
  int flags_;
  std::vector<std::vector<PlacedChild>> line_children_;
  bool add_soft_returns_;
};

// Shows the frame host's frame rate.
class FpsFrame : public SingleParentFrame {
 public:
  explicit FpsFrame(const TextStyle& style);
  std::string GetType() const override;
  void Think(int dt) override;
};
