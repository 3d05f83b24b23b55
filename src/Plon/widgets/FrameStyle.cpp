// Plon/widgets/FrameStyle: the eight default views, their drawing, and the process-wide style.
#include "Plon/widgets/FrameStyle.h"

#include <GL/glew.h>

#include <algorithm>

#include "Plon/frames/FrameHost.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/frames/TextFrameMarkup.h"
#include "Plon/render/Font.h"
#include "Plon/render/OpenGl.h"

// The views scale their borders by this value. An 800 by 600 window gives 600. With no frame host
// the value is 0, so the scaled parts of the borders shrink to nothing.
int GetWindowMinSize() {
  FrameHost* host = GetFrameHost();
  if (host == nullptr) return 0;
  return std::min(host->GetWindow()->GetWidth(), host->GetWindow()->GetHeight());
}

namespace {

// Immediate-mode OpenGL colour: every vertex and rectangle drawn after this call uses it until the
// next SetColor.
void SetColor(const Color& color) { glColor4fv(color.Data()); }

void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  glBegin(GL_TRIANGLES);
  glVertex2i(x1, y1);
  glVertex2i(x2, y2);
  glVertex2i(x3, y3);
  glEnd();
}

// Null-tolerant, so a view can pass an optional child without checking it first.
void RenderIfVisible(const PlonFrame* frame) {
  if (frame != nullptr && frame->IsVisible()) frame->Render();
}

// The colours of a raised box: buttons that are up and slider tabs.
struct RaisedColors {
  Color outline, highlight, shadow, face;
};

// An outlined box lit from the top left: highlight inside, shadow strips along the bottom and
// the right with mitred ends, and the face inset by the paddings.
void DrawRaisedBox(int x1, int y1, int x2, int y2, int left, int top, int right, int bottom,
                   const RaisedColors& colors) {
  // Each fill paints over the one before it. The highlight is left showing only along the top and
  // left, between the outline and the face.
  SetColor(colors.outline);
  DrawRectangle(x1, y1, x2, y2);
  SetColor(colors.highlight);
  FillRectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  SetColor(colors.shadow);
  // Example: box (0,0)-(49,19) with paddings 4, 4, 5, 5. The bottom shadow covers rows 15 to 18
  // from x 4 to 48, and its triangle (1,19), (4,15), (4,19) mitres the bottom-left corner. The
  // right strip covers columns 45 to 48, and the face is (4,4)-(44,14).
  FillRectangle(x1 + left, y2 - bottom + 1, x2 - 1, y2 - 1);
  FillTriangle(x1 + 1, y2, x1 + left, y2 - bottom + 1, x1 + left, y2);
  FillRectangle(x2 - right + 1, y1 + top, x2 - 1, y2 - 1);
  FillTriangle(x2 - right + 1, y1 + top, x2, y1 + 1, x2, y1 + top);
  SetColor(colors.face);
  FillRectangle(x1 + left, y1 + top, x2 - right, y2 - bottom);
}

// ---------------------------------------------------------------------------------------------

class DefaultButtonView : public ButtonView {
 public:
  void OnResize(int rec_width, int rec_height, bool is_down, int* left, int* top, int* right,
                int* bottom) override {
    // Example: with a minimum side of 1000, the border is 3. A button that is up gets left and top
    // 4 and right and bottom 5. A pressed button gets 5 and 4, so the content moves one pixel
    // right and down while the total padding stays 9.
    int border = static_cast<int>(0.003f * GetWindowMinSize());
    *left = *top = border + 1 + (is_down ? 1 : 0);
    *right = *bottom = border + 2 - (is_down ? 1 : 0);
  }

  void Render(int x1, int y1, int x2, int y2, bool is_down, bool is_primary_focus,
              const PlonFrame* content) override {
    int left, top, right, bottom;
    // Render recomputes the paddings with the same is_down value that DummyButtonFrame used. This
    // keeps the painted face lined up with where the content was placed.
    OnResize(x2 - x1 + 1, y2 - y1 + 1, is_down, &left, &top, &right, &bottom);
    // A pressed button has no highlight. The shadow fills the whole inside, and a darker face is
    // inset over it.
    if (is_down) {
      SetColor(colors_.outline);
      DrawRectangle(x1, y1, x2, y2);
      SetColor(colors_.shadow);
      FillRectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
      SetColor(pressed_face_);
      FillRectangle(x1 + left, y1 + top, x2 - right, y2 - bottom);
    } else {
      DrawRaisedBox(x1, y1, x2, y2, left, top, right, bottom, colors_);
    }
    // The content is drawn after the box but before the focus marks, so the marks lie on top of
    // the text.
    RenderIfVisible(content);
    if (is_primary_focus) {
      SetColor(focus_);
      DrawRectangle(x1, y1, x2, y2);
      // The 0x5555 pattern alternates single pixels, which gives a dotted ring one pixel outside
      // the face. The pattern is reset to solid and disabled afterwards so that later lines are
      // drawn solid.
      glLineStipple(1, 0x5555);
      glEnable(GL_LINE_STIPPLE);
      DrawRectangle(x1 + left - 1, y1 + top - 1, x2 - right + 1, y2 - bottom + 1);
      glLineStipple(1, 0xFFFF);
      glDisable(GL_LINE_STIPPLE);
    }
  }

 private:
  Color focus_{0, 0, 1, 1};
  RaisedColors colors_{{0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1},
                       {0.9f, 0.9f, 0.9f, 1}};
  Color pressed_face_{0.75f, 0.75f, 0.77f, 1};
};

class DefaultArrowView : public ArrowView {
 public:
  // The arrow is always a square as large as the smaller side allows, whatever its direction.
  void OnResize(int rec_width, int rec_height, int direction, int* width, int* height) override {
    *width = *height = std::min(rec_width, rec_height);
  }

  void Render(int x1, int y1, int x2, int y2, int direction) override {
    // Example: a 20-pixel-wide box gives e = int(7.5) = 7 and a centre at x1 + 10. The up arrow
    // then has its base on row cy + 7, from cx - 8 to cx + 8, and its apex at cy - 9.
    int e = static_cast<int>((x2 - x1 + 1) * 0.35f + 0.5f);
    int cx = x1 + (x2 - x1) / 2 + 1, cy = y1 + (y2 - y1) / 2 + 1;
    SetColor(color_);
    switch (direction) {
      case kArrowUp:
        FillTriangle(cx + e + 1, cy + e, cx - e - 1, cy + e, cx, cy - e - 2);
        break;
      case kArrowRight:
        FillTriangle(cx - e - 1, cy + e + 1, cx - e - 1, cy - e - 1, cx + e + 1, cy);
        break;
      case kArrowDown:
        FillTriangle(cx - e - 1, cy - e - 1, cx + e + 1, cy - e - 1, cx, cy + e + 1);
        break;
      // This branch draws kArrowLeft and also catches any other direction value.
      default:
        FillTriangle(cx + e, cy - e - 1, cx + e, cy + e + 1, cx - e - 2, cy);
        break;
    }
  }

 private:
  Color color_{0, 0, 0, 1};
};

class DefaultSliderView : public SliderView {
 public:
  DefaultSliderView(ArrowView* arrow_view, ButtonView* button_view)
      : arrow_view_(arrow_view), button_view_(button_view) {}
  ArrowView* GetArrowView() override { return arrow_view_; }
  ButtonView* GetButtonView() override { return button_view_; }
  // Example: a minimum side of 600 gives a slider width of 18. The width never drops below 2.
  int GetWidth() override { return std::max(2, static_cast<int>(0.03f * GetWindowMinSize())); }
  // The length along the axis is the track's, the arrow buttons already taken off.
  int GetMinTabLength(int width, int height, bool is_horizontal) override {
    // The result is capped at 6, and is smaller only for a short track. A 4-pixel track gives 4,
    // and a negative length gives 0.
    return std::min(6, std::max(is_horizontal ? width : height, 0));
  }

  void Render(int x1, int y1, int x2, int y2, bool is_horizontal, bool is_primary_focus,
              int tab_x1, int tab_y1, int tab_x2, int tab_y2, const PlonFrame* decrement_button,
              const PlonFrame* increment_button) override {
    RenderIfVisible(decrement_button);
    RenderIfVisible(increment_button);
    // The track is trimmed by the arrow buttons' sizes. Both button pointers must be non-null,
    // because their sizes are read here without a check.
    int tx1 = x1, ty1 = y1, tx2 = x2, ty2 = y2;
    if (is_horizontal) {
      tx1 += decrement_button->GetWidth();
      tx2 -= increment_button->GetWidth();
    } else {
      ty1 += decrement_button->GetHeight();
      ty2 -= increment_button->GetHeight();
    }
    SetColor(track_);
    FillRectangle(tx1, ty1, tx2, ty2);
    // Example: a minimum side of 1000 gives 3 + 2 = 5. A tab whose smaller side is 8 limits the
    // border to (8 - 2) / 2 = 3, so the raised box gets paddings 2, 2, 3, 3.
    int smaller_side = std::min(tab_x2 - tab_x1 + 1, tab_y2 - tab_y1 + 1);
    int border =
        std::min(static_cast<int>(0.003f * GetWindowMinSize()) + 2, (smaller_side - 2) / 2);
    DrawRaisedBox(tab_x1, tab_y1, tab_x2, tab_y2, border - 1, border - 1, border, border, tab_);
    // The edge lines run along the track's long sides and are drawn after the tab, so they stay
    // visible over it.
    SetColor(edges_);
    if (is_horizontal) {
      DrawLine(tx1, ty1, tx2, ty1);
      DrawLine(tx1, ty2, tx2, ty2);
    } else {
      DrawLine(tx1, ty1, tx1, ty2);
      DrawLine(tx2, ty1, tx2, ty2);
    }
  }

 private:
  ArrowView* arrow_view_;
  ButtonView* button_view_;
  Color track_{0.7f, 0.7f, 0.7f, 1};
  Color edges_{0.2f, 0.2f, 0.2f, 1};
  RaisedColors tab_{{0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1},
                    {0.9f, 0.9f, 0.9f, 1}};
};

class DefaultWindowView : public WindowView {
 public:
  explicit DefaultWindowView(Font* font) : title_style_(Color(0, 0, 0, 1), 0.05f, font, 0) {}
  TextStyle GetTitleStyle() override { return title_style_; }
  // The content is inset by 3 on every side, which matches the three nested rectangles that Render
  // draws around it.
  void OnResize(int* title_left, int* title_top, int* title_right, int* title_bottom,
                int* content_left, int* content_top, int* content_right,
                int* content_bottom) override {
    *title_left = *title_top = 2;
    *title_right = *title_bottom = 0;
    *content_left = *content_top = *content_right = *content_bottom = 3;
  }

  void Render(int x1, int y1, int x2, int y2, const PlonFrame* title,
              const PlonFrame* content) override {
    int t = title != nullptr ? title->GetHeight() : 0;
    if (t > 0) {
      // This is a vertical gradient from light to dark and back to light. Example: with t = 20,
      // the colour runs light at y1 + 1, dark at y1 + 5, and light again at y1 + 21.
      int rows[3] = {y1 + 1, y1 + t / 4, y1 + t + 1};
      const Color* colors[3] = {&light_, &dark_, &light_};
      glBegin(GL_QUADS);
      for (int i = 0; i < 2; ++i) {
        SetColor(*colors[i]);
        glVertex2i(x1, rows[i]);
        glVertex2i(x2 + 1, rows[i]);
        SetColor(*colors[i + 1]);
        glVertex2i(x2 + 1, rows[i + 1]);
        glVertex2i(x1, rows[i + 1]);
      }
      glEnd();
    }
    // The outer dark outline wraps the title too. The light and dark rings and the inner fill
    // start below the title bar, inset by 1, 2 and 3.
    SetColor(dark_);
    DrawRectangle(x1, y1, x2, y2);
    SetColor(light_);
    DrawRectangle(x1 + 1, y1 + t + 1, x2 - 1, y2 - 1);
    SetColor(dark_);
    DrawRectangle(x1 + 2, y1 + t + 2, x2 - 2, y2 - 2);
    SetColor(inner_);
    FillRectangle(x1 + 3, y1 + t + 3, x2 - 3, y2 - 3);
    RenderIfVisible(title);
    RenderIfVisible(content);
  }

 private:
  Color light_{0.9f, 0.9f, 0.95f, 1};
  Color dark_{0.6f, 0.6f, 0.7f, 1};
  Color inner_{0.8f, 0.8f, 0.8f, 1};
  TextStyle title_style_;
};

class DefaultInputBoxView : public InputBoxView {
 public:
  void OnResize(int* left, int* top, int* right, int* bottom) override {
    *left = *top = *right = *bottom = 1;
  }
  void Render(int x1, int y1, int x2, int y2, const PlonFrame* content) override {
    SetColor(border_);
    DrawRectangle(x1, y1, x2, y2);
    SetColor(background_);
    FillRectangle(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    RenderIfVisible(content);
  }

 private:
  Color background_{1, 1, 1, 1};
  Color border_{0.2f, 0.2f, 0.2f, 1};
};

class DefaultTextPromptView : public TextPromptView {
 public:
  DefaultTextPromptView(const Color& selection, const Color& cursor, const TextStyle& style)
      : selection_(selection), cursor_(cursor), style_(style) {}
  TextStyle GetTextStyle() override { return style_; }
  // The right padding leaves room for the cursor glyph after the last character. When the text has
  // no renderer, the right padding is 0.
  void OnResize(int rec_width, int rec_height, const TextFrame* text, int* left, int* top,
                int* right, int* bottom) override {
    *left = 1;
    *top = *bottom = 0;
    *right =
        text->GetRenderer() != nullptr ? text->GetRenderer()->GetTextWidth("|", true, true) - 1 : 0;
  }

  void Render(int x1, int y1, int x2, int y2, int cursor, int* blink_timer,
              int selection_start, int selection_end, bool is_in_focus,
              const TextFrame* text) override {
    TextRenderer* renderer = text->GetRenderer();
    const std::string& s = text->GetText();
    // offsets[i] is the pixel x of the gap before character i. Example: "ab" with widths 5 and 6
    // gives 0, 5, 11.
    std::vector<int> offsets(s.size() + 1, 0);
    for (size_t i = 0; i < s.size() && renderer != nullptr; ++i)
      offsets[i + 1] = offsets[i] + renderer->GetCharWidth(static_cast<unsigned char>(s[i]), i == 0,
                                                           i + 1 == s.size());
    *blink_timer %= 1000;
    // The caller's timer is wrapped in place to keep it bounded. In each 1000 ms cycle the cursor
    // shows fully for 400 ms, fades out over 100 ms, stays hidden for 400 ms and fades back in
    // over 100 ms. For example, t = 450 gives 0.5.
    int t = *blink_timer;
    float alpha = t <= 400   ? 1
                  : t <= 500 ? 1 - (t - 400) / 100.0f
                  : t <= 900 ? 0
                             : (t - 900) / 100.0f;
    // Indices are clamped into the text. Example: a cursor at 5 in "ab" maps to offsets[2] = 11.
    auto offset = [&offsets](int i) {
      return offsets[std::max(0, std::min<int>(i, offsets.size() - 1))];
    };
    if (selection_start != selection_end) {
      SetColor(selection_);
      FillRectangle(text->GetX() + offset(selection_start), y1,
                    text->GetX() + offset(selection_end) - 1, y2);
    }
    RenderIfVisible(text);
    // The cursor is drawn only when the prompt is in focus and the text has a renderer. Its alpha
    // is the colour's own alpha scaled by the blink.
    if (is_in_focus && renderer != nullptr)
      renderer->Print(x1 + offset(cursor), y1, "|",
                      Color(cursor_.red, cursor_.green, cursor_.blue, cursor_.alpha * alpha));
  }

 private:
  Color selection_, cursor_;
  TextStyle style_;
};

class DefaultMenuView : public MenuView {
 public:
  // The menu owns a prompt view of its own, separate from the style's text prompt view, with its
  // own colours.
  explicit DefaultMenuView(Font* font)
      : style_(Color(0, 0, 0, 1), 0.05f, font, 0),
        prompt_view_(Color(0.75f, 0.75f, 1, 1), Color(0, 0, 0.75f, 1),
                     TextStyle(Color(0, 0, 0.5f, 1), 0.05f, font, 0)) {}
  TextStyle GetTextStyle() override { return style_; }
  TextPromptView* GetTextPromptView() override { return &prompt_view_; }
  void OnResize(int* left, int* top, int* right, int* bottom) override {
    *left = *top = *right = *bottom = 1;
  }
  void Render(int x1, int y1, int x2, int y2, int selection_x1, int selection_y1,
              int selection_x2, int selection_y2, bool is_in_focus,
              const std::vector<const PlonFrame*>& items) override {
    // The selection band is painted only when there are items, and it uses a paler colour out of
    // focus.
    if (!items.empty()) {
      SetColor(is_in_focus ? selection_in_focus_ : selection_out_of_focus_);
      FillRectangle(selection_x1, selection_y1, selection_x2, selection_y2);
    }
    for (const PlonFrame* item : items) RenderIfVisible(item);
  }

 private:
  TextStyle style_;
  DefaultTextPromptView prompt_view_;
  Color selection_in_focus_{0.55f, 0.55f, 0.9f, 1};
  Color selection_out_of_focus_{0.7f, 0.7f, 0.95f, 1};
};

class DefaultDialogView : public DialogView {
 public:
  // The dialog view borrows the style's view pointers. It must be built after they are set, and it
  // does not delete them.
  DefaultDialogView(const FrameStyle& style, Font* font)
      : text_prompt_view_(style.text_prompt_view),
        input_box_view_(style.input_box_view),
        window_view_(style.window_view),
        button_view_(style.button_view),
        slider_view_(style.slider_view),
        text_style_(Color(0, 0, 0, 1), 0.05f, font, 0),
        button_text_style_(Color(0, 0, 0.25f, 1), 0.05f, font, 0) {}
  TextPromptView* GetTextPromptView() override { return text_prompt_view_; }
  InputBoxView* GetInputBoxView() override { return input_box_view_; }
  WindowView* GetWindowView() override { return window_view_; }
  ButtonView* GetButtonView() override { return button_view_; }
  SliderView* GetSliderView() override { return slider_view_; }
  TextStyle GetTextStyle() override { return text_style_; }
  TextStyle GetButtonTextStyle() override { return button_text_style_; }
  // All of these are fractions handed to the dialog builder. The vertical position goes to
  // AddFrame, the recommended sizes go to RecSizeFrame, and the paddings go to ScalingPaddedFrame.
  float GetVerticalPosition() override { return 0.4f; }
  float GetRecWidth() override { return 0.7f; }
  float GetRecHeight() override { return 0.6f; }
  float GetTextJustify() override { return 0.0f; }
  float GetButtonJustify() override { return 0.5f; }
  void GetPadding(float* left, float* top, float* right, float* bottom) override {
    *left = *top = *right = *bottom = 0.02f;
  }
  float GetButtonSpacing() override { return 0.03f; }
  float GetRowSpacing() override { return 0.03f; }

 private:
  TextPromptView* text_prompt_view_;
  InputBoxView* input_box_view_;
  WindowView* window_view_;
  ButtonView* button_view_;
  SliderView* slider_view_;
  TextStyle text_style_, button_text_style_;
};

// The style owns all eight views through these pointers, and the font is recorded beside it.
FrameStyle gFrameStyle;
Font* gMarkupFont = nullptr;  // the style's font, as registered for mark-up

}  // namespace

// The slider and dialog views only hold pointers to other views. Each view is therefore deleted
// exactly once, through its own field here, before the style is reset to a default-constructed
// FrameStyle.
void ClearFrameStyle() {
  delete gFrameStyle.dialog_view;
  delete gFrameStyle.menu_view;
  delete gFrameStyle.window_view;
  delete gFrameStyle.slider_view;
  delete gFrameStyle.button_view;
  delete gFrameStyle.arrow_view;
  delete gFrameStyle.text_prompt_view;
  delete gFrameStyle.input_box_view;
  gFrameStyle = FrameStyle();
  // Only the font that InitDefaultFrameStyle registered is unregistered, and only if it was
  // non-null.
  if (gMarkupFont != nullptr) UnregisterMarkupFont(gMarkupFont);
  gMarkupFont = nullptr;
}

void InitDefaultFrameStyle(Font* font) {
  // Clearing first lets InitDefaultFrameStyle be called again: the previous views are freed and
  // the previous font is unregistered.
  ClearFrameStyle();
  FrameStyle& s = gFrameStyle;
  s.button_view = new DefaultButtonView;
  s.arrow_view = new DefaultArrowView;
  // The slider holds the arrow and button views, so those two are created first.
  s.slider_view = new DefaultSliderView(s.arrow_view, s.button_view);
  s.window_view = new DefaultWindowView(font);
  s.input_box_view = new DefaultInputBoxView;
  s.text_prompt_view = new DefaultTextPromptView(Color(0.6f, 0.6f, 1, 1), Color(0, 0, 0.75f, 1),
                                                 TextStyle(Color(0, 0, 0.5f, 1), 0.05f, font, 0));
  s.menu_view = new DefaultMenuView(font);
  // The dialog view copies the other views' pointers out of the style, so it must be created last.
  s.dialog_view = new DefaultDialogView(s, font);
  s.text_style = TextStyle(Color(0, 0, 0, 1), 0.05f, font, 0);
  // A null font is stored but never registered, and ClearFrameStyle skips unregistering it.
  if (font != nullptr) RegisterMarkupFont(font);
  gMarkupFont = font;
}

const FrameStyle& GetFrameStyle() { return gFrameStyle; }
