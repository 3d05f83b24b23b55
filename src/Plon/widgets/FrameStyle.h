// Plon/widgets/FrameStyle: the looks of the widgets. Each widget asks a view how much room its
// decoration needs and lets the view draw it; the process-wide frame style holds one default
// view of each kind and the default text style. Sizes below are fractions of the smaller of
// the window's width and height unless said otherwise.
#pragma once

#include <vector>

#include "Plon/foundation/Color.h"
#include "Plon/frames/PlonFrameWidgets.h"

class Font;
class PlonFrame;
class TextFrame;

class ButtonView {
 public:
  virtual ~ButtonView() = default;
  // The padding around the button's content for an offer.
  virtual void OnResize(int rec_width, int rec_height, bool is_down, int* left, int* top,
                        int* right, int* bottom) = 0;
  virtual void Render(int x1, int y1, int x2, int y2, bool is_down, bool is_primary_focus,
                      const PlonFrame* content) = 0;
};

// Directions of arrows.
enum { kArrowUp = 0, kArrowRight = 1, kArrowDown = 2, kArrowLeft = 3 };

class ArrowView {
 public:
  virtual ~ArrowView() = default;
  virtual void OnResize(int rec_width, int rec_height, int direction, int* width,
                        int* height) = 0;
  virtual void Render(int x1, int y1, int x2, int y2, int direction) = 0;
};

class SliderView {
 public:
  virtual ~SliderView() = default;
  virtual ArrowView* GetArrowView() = 0;
  virtual ButtonView* GetButtonView() = 0;
  // The slider's thickness in pixels.
  virtual int GetWidth() = 0;
  virtual int GetMinTabLength(int width, int height, bool is_horizontal) = 0;
  virtual void Render(int x1, int y1, int x2, int y2, bool is_horizontal, bool is_primary_focus,
                      int tab_x1, int tab_y1, int tab_x2, int tab_y2,
                      const PlonFrame* decrement_button, const PlonFrame* increment_button) = 0;
};

class WindowView {
 public:
  virtual ~WindowView() = default;
  virtual TextStyle GetTitleStyle() = 0;
  virtual void OnResize(int* title_left, int* title_top, int* title_right, int* title_bottom,
                        int* content_left, int* content_top, int* content_right,
                        int* content_bottom) = 0;
  // title is null for a window without a title bar.
  virtual void Render(int x1, int y1, int x2, int y2, const PlonFrame* title,
                      const PlonFrame* content) = 0;
};

class InputBoxView {
 public:
  virtual ~InputBoxView() = default;
  virtual void OnResize(int* left, int* top, int* right, int* bottom) = 0;
  virtual void Render(int x1, int y1, int x2, int y2, const PlonFrame* content) = 0;
};

class TextPromptView {
 public:
  virtual ~TextPromptView() = default;
  virtual TextStyle GetTextStyle() = 0;
  virtual void OnResize(int rec_width, int rec_height, const TextFrame* text, int* left,
                        int* top, int* right, int* bottom) = 0;
  // Draws the prompt; the view may rewrite the blink timer (it keeps it within a period).
  virtual void Render(int x1, int y1, int x2, int y2, int cursor, int* blink_timer,
                      int selection_start, int selection_end, bool is_in_focus,
                      const TextFrame* text) = 0;
};

class MenuView {
 public:
  virtual ~MenuView() = default;
  virtual TextStyle GetTextStyle() = 0;
  virtual TextPromptView* GetTextPromptView() = 0;
  virtual void OnResize(int* left, int* top, int* right, int* bottom) = 0;
  // The selection rectangle is (-1, -1, -1, -1) without items.
  virtual void Render(int x1, int y1, int x2, int y2, int selection_x1, int selection_y1,
                      int selection_x2, int selection_y2, bool is_in_focus,
                      const std::vector<const PlonFrame*>& items) = 0;
};

class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual TextPromptView* GetTextPromptView() = 0;
  virtual InputBoxView* GetInputBoxView() = 0;
  virtual WindowView* GetWindowView() = 0;
  virtual ButtonView* GetButtonView() = 0;
  virtual SliderView* GetSliderView() = 0;
  virtual TextStyle GetTextStyle() = 0;
  virtual TextStyle GetButtonTextStyle() = 0;
  // The dialog's relative y and vertical justification in the window.
  virtual float GetVerticalPosition() = 0;
  // Fractions of the window's width and height.
  virtual float GetRecWidth() = 0;
  virtual float GetRecHeight() = 0;
  virtual float GetTextJustify() = 0;
  virtual float GetButtonJustify() = 0;
  virtual void GetPadding(float* left, float* top, float* right, float* bottom) = 0;
  virtual float GetButtonSpacing() = 0;
  virtual float GetRowSpacing() = 0;
};

// The process-wide defaults, all owned by the style.
struct FrameStyle {
  DialogView* dialog_view = nullptr;
  MenuView* menu_view = nullptr;
  WindowView* window_view = nullptr;
  SliderView* slider_view = nullptr;
  ButtonView* button_view = nullptr;
  ArrowView* arrow_view = nullptr;
  TextPromptView* text_prompt_view = nullptr;
  InputBoxView* input_box_view = nullptr;
  TextStyle text_style;  // (0, 0, 0, 1), 0.05, the font, flags 0
};

// Replaces the default views with new ones drawing text in `font` (which may be null until a
// font is loaded; the style's font may then also be named in mark-up).
void InitDefaultFrameStyle(Font* font);
// Deletes every default view made so far.
void ClearFrameStyle();
// The current defaults; views are null before InitDefaultFrameStyle.
const FrameStyle& GetFrameStyle();

// min(window width, window height) of the frame host's window, which view sizes are fractions of.
int GetWindowMinSize();
