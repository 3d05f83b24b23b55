// Plon/frames/TextFrameMeasure: measures mark-up through a font's renderers, holding one renderer
// reference per style met (font, pixel size, flags) until the measure is destroyed.
#pragma once

#include <map>
#include <tuple>
#include <utility>

#include "Plon/frames/TextFrameMarkup.h"

class TextRenderer;

class RendererMeasure : public MarkupMeasure {
 public:
  // Sizes are fractions of this window height.
  explicit RendererMeasure(int window_height) : window_height_(window_height) {}
  ~RendererMeasure() override;
  RendererMeasure(const RendererMeasure&) = delete;
  RendererMeasure& operator=(const RendererMeasure&) = delete;

  int CharWidth(const MarkupState& state, char c, bool is_first, bool is_last) override;
  // The renderer for the state's font, pixel size and flags.
  TextRenderer* RendererFor(const MarkupState& state);

 private:
  struct Key {
    Font* font;
    int size, flags;
    bool operator<(const Key& o) const {
      return std::tie(font, size, flags) < std::tie(o.font, o.size, o.flags);
    }
    bool operator==(const Key& o) const {
      return font == o.font && size == o.size && flags == o.flags;
    }
  };
  int window_height_;
  std::map<Key, TextRenderer*> renderers_;
  const std::pair<const Key, TextRenderer*>* last_ = nullptr;  // the one used last, likely the next
};
