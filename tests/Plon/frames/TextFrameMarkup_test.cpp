#include "Plon/frames/TextFrameMarkup.h"

#include <gtest/gtest.h>

#include <cinttypes>  // PRIxPTR
#include <climits>

namespace {

// A font of fixed advance: every character 10 pixels, the hyphen 5.
class FixedMeasure : public MarkupMeasure {
 public:
  int CharWidth(const MarkupState& state, char c, bool is_first, bool is_last) override {
    return c == '-' ? 5 : 10;
  }
};

MarkupState Initial() {
  MarkupState state;
  state.size = 0.05f;
  state.justify = 0.5f;
  return state;
}

std::string Tag(const std::string& commands) { return "\1" + commands + "\1"; }

TEST(MarkupParse, CommandsChangeTheState) {
  struct Case {
    std::string commands;
    int flags;
    float red, green, blue, alpha, size, justify;
  } cases[] = {
      {"B", 1, 0, 0, 0, 1, 0.05f, 0.5f},
      {"BIU/I", 5, 0, 0, 0, 1, 0.05f, 0.5f},
      {"C00ff00", 0, 0, 1, 0, 1, 0.05f, 0.5f},
      {"C00ff0080", 0, 0, 1, 0, 128 / 255.0f, 0.05f, 0.5f},
      {"S0.5S2", 0, 0, 0, 0, 1, 0.1f, 0.5f},  // relative to the base size, not the last one
      {"J1", 0, 0, 0, 0, 1, 0.05f, 1},
      {"UC102030J0.25", 4, 16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1, 0.05f, 0.25f},
  };
  for (const Case& c : cases) {
    MarkupState state = Initial();
    std::string text = Tag(c.commands) + "x";
    ASSERT_TRUE(ParseTagBlocks(text, 0.05f, &state)) << c.commands;
    EXPECT_EQ(state.pos, static_cast<int>(text.size()) - 1);
    EXPECT_EQ(state.flags, c.flags) << c.commands;
    EXPECT_FLOAT_EQ(state.color.red, c.red);
    EXPECT_FLOAT_EQ(state.color.green, c.green) << c.commands;
    EXPECT_FLOAT_EQ(state.color.blue, c.blue);
    EXPECT_FLOAT_EQ(state.color.alpha, c.alpha);
    EXPECT_FLOAT_EQ(state.size, c.size) << c.commands;
    EXPECT_FLOAT_EQ(state.justify, c.justify);
  }
}

TEST(MarkupParse, BlocksFollowingEachOtherAreAllApplied) {
  MarkupState state = Initial();
  ASSERT_TRUE(ParseTagBlocks(Tag("B") + Tag("I") + "x", 0.05f, &state));
  EXPECT_EQ(state.flags, 3);
  EXPECT_EQ(state.pos, 6);
}

TEST(MarkupParse, MalformedBlocksAreErrors) {
  const char* bad[] = {"",        "X",         "/X",        "/",        "C00FF00",
                       "C00ff0",  "C00ff00f",  "C00ff00ff0", "J",        "S",
                       "J1.2.3",  "S05",       "Fdeadbeef", "F",        "b"};
  for (const char* commands : bad) {
    MarkupState state = Initial();
    EXPECT_FALSE(ParseTagBlocks(Tag(commands) + "x", 0.05f, &state)) << commands;
  }
  MarkupState open = Initial();
  EXPECT_FALSE(ParseTagBlocks("\1B", 0.05f, &open));  // never closed
}

TEST(MarkupParse, FontCommandAcceptsOnlyRegisteredFonts) {
  Font* font = reinterpret_cast<Font*>(new char[16]);
  char address[32];
  std::snprintf(address, sizeof(address), "F%" PRIxPTR, reinterpret_cast<uintptr_t>(font));
  MarkupState state = Initial();
  EXPECT_FALSE(ParseTagBlocks(Tag(address), 0.05f, &state));
  RegisterMarkupFont(font);
  state = Initial();
  ASSERT_TRUE(ParseTagBlocks(Tag(address) + "x", 0.05f, &state));
  EXPECT_EQ(state.font, font);
  UnregisterMarkupFont(font);
  delete[] reinterpret_cast<char*>(font);
}

std::string Wrap(const std::string& text, int width) {
  FixedMeasure measure;
  std::string wrapped;
  EXPECT_TRUE(WrapMarkupText(text, Initial(), 0.05f, width, &measure, &wrapped));
  return wrapped;
}

TEST(MarkupWrap, BreaksAfterSpacesThenHyphenatesThenCuts) {
  struct Case {
    std::string text;
    int width;
    std::string wrapped;
  } cases[] = {
      {"hello world", 60, "hello\nworld"},
      {"ab   cd", 25, "ab\ncd"},                   // the spaces at the break are dropped
      {"ab cd   ", 25, "ab\ncd\n"},                  // a break at trailing spaces ends the text
      {"ab  ", 15, "ab-\n \n"},                     // a leading space is no break point
      {"abcdefghij", 35, "abcd-\nefgh-\nij"},       // one character past the last hyphen spot
      {"abc", 3, "a\nb\nc\n"},                       // narrower than a hyphen: one per line
      {"ab\ncd", 100, "ab\ncd"},                    // hard breaks stay
      {"\n\n", 100, "\n\n"},
      {"", 100, ""},
      {std::string("ab\0cd", 5), 100, "ab"},        // the text ends at a zero byte
      {Tag("B") + "ab cd", 25, Tag("B") + "ab\ncd"},
      {"ab" + Tag("I") + " cd", 25, "ab" + Tag("I") + "\ncd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text;
}

TEST(MarkupWrap, ErrorsAnywhereFailTheWrap) {
  FixedMeasure measure;
  std::string wrapped;
  EXPECT_FALSE(WrapMarkupText("abc" + Tag("Q"), Initial(), 0.05f, 100, &measure, &wrapped));
}

TEST(MarkupSplit, LinesOfStyledRuns) {
  std::vector<MarkupLine> lines;
  ASSERT_TRUE(SplitMarkupLines("a\n\nb", Initial(), 0.05f, &lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].runs.size(), 1u);
  EXPECT_EQ(lines[1].runs[0].text, "");
  EXPECT_EQ(lines[1].justify, 0.0f);  // no characters: justification 0
  EXPECT_EQ(lines[2].runs[0].text, "b");

  ASSERT_TRUE(SplitMarkupLines(Tag("J1") + "ab" + Tag("B") + "cd\nef" + Tag("J0") + "\ngh",
                               Initial(), 0.05f, &lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].justify, 1.0f);
  ASSERT_EQ(lines[0].runs.size(), 2u);
  EXPECT_EQ(lines[0].runs[0].text, "ab");
  EXPECT_EQ(lines[0].runs[0].style.flags, 0);
  EXPECT_EQ(lines[0].runs[1].text, "cd");
  EXPECT_EQ(lines[0].runs[1].style.flags, 1);
  EXPECT_EQ(lines[1].justify, 1.0f);  // the J0 comes after the line's first character
  ASSERT_EQ(lines[1].runs.size(), 2u);  // "ef", then the empty run made at the line's end
  EXPECT_EQ(lines[1].runs[1].text, "");
  EXPECT_EQ(lines[2].justify, 0.0f);
  EXPECT_FALSE(SplitMarkupLines("a" + Tag("C00FF00") + "b", Initial(), 0.05f, &lines));
}

// Each run costs a frame, so a text of more runs than any screen shows is refused like
// malformed mark-up, whether its runs come from lines or from style changes.
TEST(MarkupSplit, TextsOfTooManyRunsAreRefused) {
  std::vector<MarkupLine> lines;
  ASSERT_TRUE(SplitMarkupLines(std::string(kMaxMarkupRuns - 1, '\n'), Initial(), 0.05f, &lines));
  EXPECT_EQ(lines.size(), size_t(kMaxMarkupRuns));
  EXPECT_FALSE(SplitMarkupLines(std::string(kMaxMarkupRuns, '\n'), Initial(), 0.05f, &lines));
  std::string styles;  // two runs a pair, and the empty run at the end
  for (int i = 0; i < kMaxMarkupRuns / 2 - 1; ++i) styles += "a" + Tag("B") + "b" + Tag("/B");
  styles += "c" + Tag("B") + "d";
  ASSERT_TRUE(SplitMarkupLines(styles, Initial(), 0.05f, &lines));
  EXPECT_EQ(lines[0].runs.size(), size_t(kMaxMarkupRuns));
  EXPECT_FALSE(SplitMarkupLines(styles + Tag("/B") + "e", Initial(), 0.05f, &lines));
}

// Lines of measured runs: side by side on the line's baseline, the line shifted by its
// justification of what it lacks of the widest line, the next line below the lowest run.
TEST(MarkupPlace, RunsShareABaselineAndLinesJustifyAgainstTheWidest) {
  std::vector<MarkupLine> lines(2);
  lines[0].justify = 0.5f;
  lines[0].runs.resize(2);
  lines[1].justify = 1;
  lines[1].runs.resize(1);
  const std::vector<std::vector<RunBox>> boxes = {{{30, 10, 3}, {20, 15, 2}}, {{80, 10, 5}}};
  MarkupPlacement placement = PlaceMarkupLines(lines, boxes);
  EXPECT_EQ(placement.width, 80);
  ASSERT_EQ(placement.runs.size(), 2u);
  EXPECT_EQ(placement.runs[0][0].x, 15);  // (80 - 50) × 0.5
  EXPECT_EQ(placement.runs[0][0].y, 5);   // its ascent 5 below the line's 15
  EXPECT_EQ(placement.runs[0][1].x, 45);
  EXPECT_EQ(placement.runs[0][1].y, 0);
  // The first line ends at max(5 + 10 + 1 + 3, 0 + 15 + 1 + 2) = 19.
  EXPECT_EQ(placement.runs[1][0].x, 0);
  EXPECT_EQ(placement.runs[1][0].y, 19);
  EXPECT_EQ(placement.height, 19 + 10 + 1 + 5);
  // Justifications beyond 0..1 move the line on; an offset beyond an int's range stops at its
  // limit, and widths beyond it are summed wide.
  const struct {
    float justify;
    int x;
  } justified[] = {{2, 60}, {-3, -90}, {1e30f, INT_MAX}, {-1e30f, INT_MIN}};
  for (const auto& j : justified) {
    lines[0].justify = j.justify;
    EXPECT_EQ(PlaceMarkupLines(lines, boxes).runs[0][0].x, j.x) << j.justify;
  }
  lines[0].justify = 1e30f;
  lines[1].justify = -3;
  const std::vector<std::vector<RunBox>> wide = {{{INT_MAX, 1, 1}, {INT_MAX, 1, 1}}, {{1, 1, 1}}};
  placement = PlaceMarkupLines(lines, wide);
  EXPECT_EQ(placement.width, INT_MAX);
  EXPECT_EQ(placement.runs[0][1].x, INT_MAX);
}

}  // namespace
