// Plon/frames/TextFrameMarkup: the mark-up parser, soft wrapping, the split into styled runs and
// the placing of lines.
#include "Plon/frames/TextFrameMarkup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include "Plon/foundation/Utils.h"

namespace {

constexpr char kTagMark = 1;

std::set<const Font*>& MarkupFonts() {
  static std::set<const Font*>* fonts = new std::set<const Font*>;  // lives to the end
  return *fonts;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The byte at pos, or 0 past the end.
char At(const std::string& text, int pos) {
  return pos < static_cast<int>(text.size()) ? text[pos] : '\0';
}

// The run of characters from pos satisfying the test, at most max_count long.
template <class Test>
std::string Span(const std::string& text, int pos, size_t max_count, Test test) {
  std::string span;
  while (span.size() < max_count && At(text, pos) != '\0' && test(At(text, pos))) {
    span += At(text, pos);
    ++pos;
  }
  return span;
}

// Applies one command at state->pos inside a block; false on an error.
bool ApplyCommand(const std::string& text, float base_size, MarkupState* state) {
  char command = At(text, state->pos++);
  switch (command) {
    case 'B': state->flags |= 1; return true;
    case 'I': state->flags |= 2; return true;
    case 'U': state->flags |= 4; return true;
    case '/': {
      char which = At(text, state->pos++);
      if (which == 'B') state->flags &= ~1;
      else if (which == 'I') state->flags &= ~2;
      else if (which == 'U') state->flags &= ~4;
      else return false;
      return true;
    }
    case 'C': {
      std::string digits = Span(text, state->pos, 8, IsLowerHexDigit);
      if (digits.size() != 6 && digits.size() != 8) return false;
      state->pos += static_cast<int>(digits.size());
      float channels[4] = {0, 0, 0, 255};
      for (size_t i = 0; i < digits.size() / 2; ++i)
        channels[i] = static_cast<float>(ToInt(digits.substr(2 * i, 2), 16));
      state->color = Color(channels[0] / 255, channels[1] / 255, channels[2] / 255,
                           channels[3] / 255);
      return true;
    }
    case 'F': {
      // Up to a whole pointer's worth of digits: addresses here are wider than eight digits.
      std::string digits = Span(text, state->pos, 2 * sizeof(void*), IsLowerHexDigit);
      state->pos += static_cast<int>(digits.size());
      uintptr_t address = 0;
      for (char c : digits) address = address * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
      Font* font = reinterpret_cast<Font*>(address);
      if (!IsMarkupFont(font)) return false;
      state->font = font;
      return true;
    }
    case 'J':
    case 'S': {
      std::string number = Span(text, state->pos, text.size(),
                                [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
      state->pos += static_cast<int>(number.size());
      float value;
      if (!ToFloat(number, &value)) return false;
      if (command == 'J')
        state->justify = value;
      else
        state->size = value * base_size;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool MarkupState::SameStyle(const MarkupState& o) const {
  return justify == o.justify && color.red == o.color.red && color.green == o.color.green &&
         color.blue == o.color.blue && color.alpha == o.color.alpha && size == o.size &&
         font == o.font && flags == o.flags;
}

void RegisterMarkupFont(Font* font) { MarkupFonts().insert(font); }
void UnregisterMarkupFont(Font* font) { MarkupFonts().erase(font); }
bool IsMarkupFont(const Font* font) { return font != nullptr && MarkupFonts().count(font) != 0; }

bool ParseTagBlocks(const std::string& text, float base_size, MarkupState* state) {
  while (At(text, state->pos) == kTagMark) {
    ++state->pos;
    do {
      if (!ApplyCommand(text, base_size, state)) return false;
    } while (At(text, state->pos) != kTagMark);
    ++state->pos;
  }
  return true;
}

bool WrapMarkupText(const std::string& text, const MarkupState& initial, float base_size,
                    int max_width, MarkupMeasure* measure, std::string* wrapped) {
  wrapped->clear();
  MarkupState cur = initial;
  for (;;) {
    const MarkupState line_start = cur;
    MarkupState last_space = cur, hyphen_point = cur;
    int line_width = 0;
    bool consumed_any = false;
    for (;;) {
      if (!ParseTagBlocks(text, base_size, &cur)) return false;
      char c = At(text, cur.pos);
      if (c == '\0' || c == '\n') {  // a hard break
        if (c == '\n') ++cur.pos;
        wrapped->append(text, line_start.pos, cur.pos - line_start.pos);
        if (c == '\0') return true;
        break;
      }
      if (c == ' ') last_space = cur;
      MarkupState after = cur;
      ++after.pos;
      if (line_width + measure->CharWidth(cur, '-', false, true) <= max_width) hyphen_point = after;
      bool is_first = line_width == 0;
      if (line_width + measure->CharWidth(cur, c, is_first, true) > max_width) {  // a soft break
        if (last_space.pos > line_start.pos) {
          wrapped->append(text, line_start.pos, last_space.pos - line_start.pos);
          *wrapped += '\n';
          cur = last_space;
          while (At(text, cur.pos) == ' ') ++cur.pos;
          if (At(text, cur.pos) == '\0') return true;
        } else if (hyphen_point.pos > line_start.pos) {
          wrapped->append(text, line_start.pos, hyphen_point.pos - line_start.pos);
          *wrapped += "-\n";
          cur = hyphen_point;
        } else {
          if (!consumed_any) cur = after;  // every line takes at least one character
          wrapped->append(text, line_start.pos, cur.pos - line_start.pos);
          *wrapped += '\n';
        }
        break;
      }
      line_width += measure->CharWidth(cur, c, is_first, false);
      cur = after;
      consumed_any = true;
    }
  }
}

bool SplitMarkupLines(const std::string& text, const MarkupState& initial, float base_size,
                      std::vector<MarkupLine>* lines) {
  lines->clear();
  MarkupState cur = initial;
  MarkupLine line;
  bool line_has_text = false;
  std::string collected;
  int runs = 0;
  for (;;) {
    MarkupState before = cur;
    if (!ParseTagBlocks(text, base_size, &cur)) return false;
    if (!collected.empty() && !cur.SameStyle(before)) {
      if (++runs > kMaxMarkupRuns) return false;
      line.runs.push_back({collected, before});
      collected.clear();
    }
    char c = At(text, cur.pos);
    if (c == '\0' || c == '\n') {
      if (++runs > kMaxMarkupRuns) return false;
      line.runs.push_back({collected, cur});
      collected.clear();
      lines->push_back(std::move(line));
      line = MarkupLine();
      line_has_text = false;
      if (c == '\0') return true;
      ++cur.pos;
      continue;
    }
    if (!line_has_text) {
      line.justify = cur.justify;
      line_has_text = true;
    }
    collected += c;
    ++cur.pos;
  }
}

MarkupPlacement PlaceMarkupLines(const std::vector<MarkupLine>& lines,
                                 const std::vector<std::vector<RunBox>>& boxes) {
  // Sums are kept wide and results limited to an int's range: widths of many long runs at a
  // large size add up beyond it.
  auto narrow = [](int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); };
  MarkupPlacement placement;
  std::vector<int64_t> line_widths(lines.size(), 0);
  std::vector<int> line_ascents(lines.size(), 0);
  int64_t width = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    for (const RunBox& box : boxes[l]) {
      line_widths[l] += box.width;
      line_ascents[l] = std::max(line_ascents[l], box.ascent);
    }
    width = std::max(width, line_widths[l]);
  }
  placement.width = narrow(width);
  placement.runs.resize(lines.size());
  int64_t y = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    // Any justification goes: past 1 a line leaves the frame on the right, as scripts may
    // want. Only the offset is limited, to an int's range, which a huge one would overflow; NaN
    // (an infinite one times a zero shortfall) places the line at the left. (Float, as always:
    // the same justification puts a line on the same pixel.)
    const float offset = float(width - line_widths[l]) * lines[l].justify;
    int64_t x =
        std::isnan(offset) ? 0 : int64_t(std::clamp(offset, float(INT_MIN), float(INT_MAX)));
    int64_t bottom = y;
    for (const RunBox& box : boxes[l]) {
      const int64_t run_y = y + line_ascents[l] - box.ascent;
      placement.runs[l].push_back({narrow(x), narrow(run_y)});
      x += box.width;
      bottom = std::max(bottom, run_y + box.ascent + 1 + box.descent);
    }
    y = bottom;
  }
  placement.height = narrow(y);
  return placement;
}
