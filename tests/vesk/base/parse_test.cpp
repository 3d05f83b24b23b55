// The line reader and the tokeniser.
#include "vesk/base/parse.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// All meaningful lines of `text`, with the counter value after each.
std::vector<std::pair<std::string, int>> MeaningfulLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::pair<std::string, int>> lines;
  std::string line;
  // One counter is passed to every call, so each recorded value is the running count of physical
  // lines.
  int count = 0;
  while (ReadMeaningfulLine(in, &line, &count)) lines.emplace_back(line, count);
  return lines;
}

using Lines = std::vector<std::pair<std::string, int>>;

TEST(ReadMeaningfulLine, StripsCommentsAndWhiteSpaceAndCountsEveryPhysicalLine) {
  EXPECT_EQ(MeaningfulLines("  report=false   # note\n"), (Lines{{"report=false", 1}}));
  EXPECT_EQ(MeaningfulLines("# all comment\n\n  \t\nx# y\n\tlast"), (Lines{{"x", 4}, {"last", 5}}));
  // Carriage returns, vertical tabs and form feeds are trimmed as white space, while inner spaces
  // stay.
  EXPECT_EQ(MeaningfulLines("a\r\nb \r\n\r\n"), (Lines{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(MeaningfulLines("\v\f a b \f\v\n"), (Lines{{"a b", 1}}));
  EXPECT_EQ(MeaningfulLines(""), Lines{});
}

TEST(ReadMeaningfulLine, OnlyBlankOrCommentLinesEndAtEndOfInputWithAllLinesCounted) {
  std::istringstream in("\n# one\n   \n#two\n");
  std::string line = "old";
  int count = 0;
  // Input with no meaningful line returns false at end of input. All 4 lines are counted, and the
  // old contents of line are cleared.
  EXPECT_FALSE(ReadMeaningfulLine(in, &line, &count));
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(count, 4);
  EXPECT_EQ(line, "");
}

TEST(ReadMeaningfulLine, KeepsBinaryBytesAndVeryLongLines) {
  // The length argument keeps the NUL byte. NUL and high bytes pass through untouched.
  std::string garbage("\x01\xff\x00\x80z", 5);
  EXPECT_EQ(MeaningfulLines(garbage + "\n"), (Lines{{garbage, 1}}));
  // A 10 MiB line with no newline comes back whole.
  std::string long_line(10 * 1024 * 1024, 'k');
  EXPECT_EQ(MeaningfulLines(long_line), (Lines{{long_line, 1}}));
}

TEST(Tokenize, RunsOfDelimitersActAsOneAndEndsGiveNoEmptyPieces) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(Tokenize("/a//b/", "/"), (Pieces{"a", "b"}));
  EXPECT_EQ(Tokenize("", "/"), Pieces{});
  EXPECT_EQ(Tokenize("///", "/"), Pieces{});
  EXPECT_EQ(Tokenize("key = value", "="), (Pieces{"key ", " value"}));
  EXPECT_EQ(Tokenize("a b\tc", " \t"), (Pieces{"a", "b", "c"}));
  // An empty delimiter set splits nothing, so the input comes back as one piece.
  EXPECT_EQ(Tokenize("whole", ""), (Pieces{"whole"}));
}

}  // namespace
