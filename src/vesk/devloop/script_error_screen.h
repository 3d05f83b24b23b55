// vesk/devloop/script_error_screen: while a game is developed (--watch), a script error pauses the game
// on this screen: the last frame shown, dimmed, under the error's message and Lua traceback in
// the host's font, until the scripts reload.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Plon/foundation/Color.h"
#include "Plon/frames/PlonFrameBase.h"

class Font;
class Image;
class TextRenderer;
class Texture;
struct ScriptError;
struct ShownFrame;

class ScriptErrorScreen : public Destroyable<PlonFrame> {
 public:
  // Draws `background` (a frame as ReadShownFrame gives it) dimmed behind the text, which is in
  // the host's font.
  explicit ScriptErrorScreen(const ShownFrame& background);
  ~ScriptErrorScreen() override;

  void ShowError(const ScriptError& error);
  void Render() const override;

 private:
  struct Line {
    std::string text;
    TextRenderer* renderer;
    Color color;
  };

  Font* font_;
  TextRenderer* title_renderer_;
  TextRenderer* text_renderer_;
  std::unique_ptr<Image> picture_;
  std::unique_ptr<Texture> background_;
  std::vector<Line> lines_;
};

// `text` broken into lines no wider than `width` as `measure` measures them: at its own line
// breaks, then after spaces, and inside a word only where the word alone is wider.
std::vector<std::string> WrapText(const std::string& text, int width,
                                  const std::function<int(const std::string&)>& measure);

// The text as the host's font can draw it: tabs become four spaces, other control characters
// and bytes above 127 a '?'.
std::string DrawableText(const std::string& text);
