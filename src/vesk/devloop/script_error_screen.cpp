// vesk/devloop/script_error_screen: the picture and the text of a paused game's script error.
#include "vesk/devloop/script_error_screen.h"

#include <GL/gl.h>

#include <algorithm>
#include <utility>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/image/Image.h"
#include "Plon/render/Font.h"
#include "Plon/render/OpenGl.h"
#include "Plon/widgets/FrameStyle.h"
#include "vesk/api/screenshot.h"
#include "vesk/script/script.h"

namespace {

// Sizes in the font's units (1.25 pixels per em each): readable from a little way off at
// 1024 x 768, with room for a deep traceback.
constexpr int kTitleSize = 22;
constexpr int kTextSize = 14;
constexpr int kMargin = 32;
constexpr float kBackgroundBrightness = 0.4f;
constexpr float kPanelOpacity = 0.7f;

const Color kTitleColor(1, 0.45f, 0.4f, 1);
const Color kMessageColor(1, 1, 1, 1);
const Color kTracebackColor(0.75f, 0.75f, 0.75f, 1);
const Color kHintColor(1, 0.9f, 0.5f, 1);

const char kTitle[] = "Script error: the game is paused";
const char kHint[] = "Fix the script and save it (or press F12) to reload.  Esc quits.";

PlonWindow* window() { return System::GetInstance()->window(); }

int LineHeight(const TextRenderer* renderer) {
  return renderer->GetAscent() + renderer->GetDescent() + 3;
}

}  // namespace

ScriptErrorScreen::ScriptErrorScreen(const ShownFrame& background)
    : font_(GetFrameStyle().text_style.font),
      title_renderer_(font_->GetRenderer(kTitleSize, 0)),
      text_renderer_(font_->GetRenderer(kTextSize, 0)) {
  // A window without pixels (minimised, say) leaves a plain background.
  const bool plain = background.rgba.empty();
  const int width = plain ? 1 : background.width;
  const int height = plain ? 1 : background.height;
  // Opaque, whatever alpha the game left in the framebuffer.
  std::vector<unsigned char> rgb(size_t(width) * height * 3);
  for (size_t i = 0, j = 0; !plain && j < rgb.size(); i += 4, j += 3) {
    rgb[j] = background.rgba[i];
    rgb[j + 1] = background.rgba[i + 1];
    rgb[j + 2] = background.rgba[i + 2];
  }
  picture_ = std::make_unique<Image>(rgb.data(), width, height, 24);
  background_ = std::make_unique<Texture>(picture_.get());
}

ScriptErrorScreen::~ScriptErrorScreen() {
  background_.reset();
  font_->ReleaseRenderer(title_renderer_);
  font_->ReleaseRenderer(text_renderer_);
}

void ScriptErrorScreen::ShowError(const ScriptError& error) {
  const int width = window()->GetWidth() - 2 * kMargin;
  lines_.clear();
  auto add = [&](const std::string& text, TextRenderer* renderer, const Color& color) {
    const auto measure = [renderer](const std::string& s) {
      return renderer->GetTextWidth(s, true, true);
    };
    for (const std::string& line : WrapText(DrawableText(text), width, measure))
      lines_.push_back({line, renderer, color});
  };
  add(kTitle, title_renderer_, kTitleColor);
  add("", text_renderer_, kMessageColor);
  add(error.message, text_renderer_, kMessageColor);
  if (!error.traceback.empty()) {
    add("", text_renderer_, kMessageColor);
    add(error.traceback, text_renderer_, kTracebackColor);
  }
}

void ScriptErrorScreen::Render() const {
  const int width = window()->GetWidth();
  const int height = window()->GetHeight();
  const float tv_top = float(picture_->GetHeight()) / picture_->GetInternalHeight();
  const float tu_right = float(picture_->GetWidth()) / picture_->GetInternalWidth();
  const float b = kBackgroundBrightness;
  // The picture's rows run from the bottom up.
  DrawTexture(0, 0, width - 1, height - 1, 0, tv_top, tu_right, 0, true, background_.get(),
              Color(b, b, b, 1));

  // The lines that fit above the hint; the last of them says "..." when more were cut.
  const int hint_y = height - kMargin - LineHeight(text_renderer_);
  std::vector<std::pair<int, std::string>> shown;
  int y = kMargin;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const int next_y = y + LineHeight(lines_[i].renderer);
    const bool cut = i + 1 < lines_.size() && next_y + LineHeight(text_renderer_) > hint_y;
    shown.emplace_back(y, cut ? "..." : lines_[i].text);
    if (cut) break;
    y = next_y;
  }
  // Dark panels under the text keep it readable over any picture.
  glColor4f(0, 0, 0, kPanelOpacity);
  FillRectangle(0, 0, width - 1, y + kMargin / 2);
  FillRectangle(0, hint_y - kMargin / 2, width - 1, height - 1);
  for (size_t i = 0; i < shown.size(); ++i)
    lines_[i].renderer->Print(kMargin, shown[i].first, shown[i].second, lines_[i].color);
  text_renderer_->Print(kMargin, hint_y, kHint, kHintColor);
}

std::vector<std::string> WrapText(const std::string& text, int width,
                                  const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  for (size_t paragraph = 0;;) {
    const size_t newline = text.find('\n', paragraph);
    const std::string rest =
        text.substr(paragraph, newline == std::string::npos ? newline : newline - paragraph);
    size_t start = 0;  // a paragraph keeps its indentation; wrapped lines start at a word
    do {
      size_t end = start;  // the longest run from `start` that fits
      while (end < rest.size() && measure(rest.substr(start, end + 1 - start)) <= width) ++end;
      size_t cut = end;
      if (end < rest.size() && rest[end] != ' ') {
        // The word that does not fit goes to the next line, unless it is the line's only one.
        const size_t first_word = rest.find_first_not_of(' ', start);
        const size_t space = rest.rfind(' ', end);
        cut =
            space != std::string::npos && space > first_word ? space + 1 : std::max(end, start + 1);
      }
      std::string line = rest.substr(start, cut - start);
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
      start = std::min(rest.find_first_not_of(' ', cut), rest.size());
    } while (start < rest.size());
    if (newline == std::string::npos) return lines;
    paragraph = newline + 1;
  }
}

std::string DrawableText(const std::string& text) {
  std::string drawable;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      drawable += "    ";
    } else if (c == '\n' || (byte >= 32 && byte < 127)) {
      drawable += c;
    } else if (c != '\r') {
      drawable += '?';
    }
  }
  return drawable;
}
