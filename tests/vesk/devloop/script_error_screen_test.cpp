// The error screen's text: drawable bytes only, and lines wrapped to the window's width.
#include "vesk/devloop/script_error_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WrapText, BreaksAtLineBreaksThenAfterSpacesThenInsideAWordAlone) {
  // Ten pixels a character, five characters a line.
  const auto measure = [](const std::string& s) { return int(s.size()) * 10; };
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {""}},
      {"hello", {"hello"}},
      {"hello world", {"hello", "world"}},
      {"a b c d e f", {"a b c", "d e f"}},
      {"ab  cd", {"ab", "cd"}},
      {"abcdefghijkl", {"abcde", "fghij", "kl"}},
      {"ab abcdefg", {"ab", "abcde", "fg"}},
      {"one\n\ntwo\n", {"one", "", "two", ""}},
      {"  ab\n  cdefgh", {"  ab", "  cde", "fgh"}},
      {"abc   ", {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, 50, measure), c.lines) << c.text;
}

TEST(DrawableText, TabsBecomeSpacesAndWhatTheFontCannotDrawAQuestionMark) {
  EXPECT_EQ(DrawableText("\tat line 3\r\n"), "    at line 3\n");
  EXPECT_EQ(DrawableText("caf\xc3\xa9 \x01\x7f~"), "caf?? ??~");
}

}  // namespace
