// Plon/frames/TextFrameMeasure: measures mark-up through a font's renderers, holding one renderer
// reference per style met (font, pixel size, flags) until the measure is destroyed.
#pragma once

#include <vector>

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
  struct Run {
    Font* font;
    int size, flags;
    TextRenderer* renderer;
  };
  int window_height_;
  std::vector<Run> runs_;
  size_t last_ = 0;  // index of the run used last, the likely next one
};
