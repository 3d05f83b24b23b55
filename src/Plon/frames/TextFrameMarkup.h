// Plon/frames/TextFrameMarkup: the mark-up of FancyTextFrame, apart from fonts and frames. A byte 1
// opens a tag block and the next byte 1 closes it; a block holds commands that change the style
// of the text after it: B, I, U and /B, /I, /U (bold, italic, underline on and off), C with 6 or
// 8 lowercase hex digits (colour rrggbb[aa]), F with the hex address of a registered font, J with
// a number (justification of the lines that start after it) and S with a number (size relative
// to the frame's base size). Anything else in a block is a mark-up error.
#pragma once

#include <string>
#include <vector>

#include "Plon/foundation/Color.h"

class Font;

// One run's style while parsing, and where the parse stands.
struct MarkupState {
  int pos = 0;
  float justify = 0.5f;
  Color color;
  float size = 0;  // a fraction of the window's height
  Font* font = nullptr;
  int flags = 0;   // 1 bold, 2 italic, 4 underline

  // Everything but the position.
  bool SameStyle(const MarkupState& other) const;
};

// The fonts an F command may name; anything else there is a mark-up error, so a text can
// never make the frame use an object that is not a live font.
void RegisterMarkupFont(Font* font);
void UnregisterMarkupFont(Font* font);
bool IsMarkupFont(const Font* font);

// Applies every tag block that starts at state->pos and moves past them; false on an error
// (including a block left open at the end of the text). Sizes are relative to base_size.
bool ParseTagBlocks(const std::string& text, float base_size, MarkupState* state);

// Character widths in the style of a state, with the first- and last-character adjustments.
class MarkupMeasure {
 public:
  virtual ~MarkupMeasure() = default;
  virtual int CharWidth(const MarkupState& state, char c, bool is_first, bool is_last) = 0;
};

// Rewrites the text with line breaks so that each line fits max_width where it can: lines break
// after the last space, or else inside a word with a hyphen, or else after as much as fits (at
// least one character). The text ends at its first byte 0. False on a mark-up error.
bool WrapMarkupText(const std::string& text, const MarkupState& initial, float base_size,
                    int max_width, MarkupMeasure* measure, std::string* wrapped);

// A piece of one line in one style.
struct MarkupRun {
  std::string text;
  MarkupState style;
};
struct MarkupLine {
  float justify = 0;  // the justification in force at the line's first character
  std::vector<MarkupRun> runs;  // never empty: a line without text has one empty run
};

// Texts of more runs than this (a run being a line's piece in one style; an empty line is one)
// are refused as mark-up errors: no screen shows that many, and each costs a frame.
constexpr int kMaxMarkupRuns = 65536;

// Splits laid-out text into lines of uniformly styled runs. False on a mark-up error, or when
// the runs would be more than kMaxMarkupRuns.
bool SplitMarkupLines(const std::string& text, const MarkupState& initial, float base_size,
                      std::vector<MarkupLine>* lines);

// A run as measured in its font: its width (with the first-character adjustment when it starts
// its line and the last-character one when it ends it), its ascent and descent.
struct RunBox {
  int width = 0, ascent = 0, descent = 0;
};
// Where each run goes, from the frame's top-left corner, and the frame's size.
struct MarkupPlacement {
  struct Offset {
    int x = 0, y = 0;
  };
  std::vector<std::vector<Offset>> runs;  // per line, per run
  int width = 0, height = 0;
};
// Places the lines top to bottom: a line's runs side by side on a common baseline, the line
// shifted right by its justification (any number; the offset is kept within an int) of what it
// lacks of the widest line; a line is as high as its lowest run reaches. `boxes` has one entry
// per run of `lines`.
MarkupPlacement PlaceMarkupLines(const std::vector<MarkupLine>& lines,
                                 const std::vector<std::vector<RunBox>>& boxes);
