// The log history's ring of bytes against a plain list of lines with the same limits.
#include "vesk/base/log_history.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>

namespace {

std::deque<std::string> Lines(const LogHistory& history) {
  std::deque<std::string> lines;
  history.ForEach([&](std::string_view first, std::string_view second) {
    lines.emplace_back(first);
    lines.back().append(second);
  });
  return lines;
}

// A line as the history keeps it: at most the cap, its newline kept.
std::string Kept(const std::string& line) {
  if (line.size() <= LogHistory::kMaxLineBytes) return line;
  return line.substr(0, LogHistory::kMaxLineBytes - 1) + "\n";
}

// Lines of every length, mostly short, some beyond the cap, round the ring's end many times over.
TEST(LogHistory, KeepsTheNewestLinesEachWithinTheCap) {
  auto history = std::make_unique<LogHistory>();
  std::deque<std::string> expected;
  std::mt19937 random(18);
  for (int i = 0; i < 100000; ++i) {
    std::string line(random() % 4 == 0 ? random() % 6000 : random() % 120, 'a' + i % 26);
    line += std::to_string(i) + "\n";
    history->Append(line);
    expected.push_back(Kept(line));
    if (expected.size() > LogHistory::kMaxLines) expected.pop_front();
    if (i % 9973 == 0) {
      ASSERT_EQ(Lines(*history), expected) << i;
    }
  }
  EXPECT_EQ(Lines(*history), expected);
  EXPECT_EQ(history->size(), expected.size());
}

// The last 10000 lines are kept whatever their lengths up to the cap: lines of a traceback's
// length, and lines at the cap itself.
TEST(LogHistory, KeepsTheLast10000LinesOfAnyLengthUpToTheCap) {
  for (size_t length : {size_t(345), LogHistory::kMaxLineBytes}) {
    auto history = std::make_unique<LogHistory>();
    std::deque<std::string> expected;
    for (int i = 0; i < 12345; ++i) {
      std::string line = std::to_string(i) + ":";
      line += std::string(length - line.size() - 1, 'a' + i % 26) + "\n";
      history->Append(line);
      expected.push_back(line);
      if (expected.size() > 10000) expected.pop_front();
    }
    EXPECT_EQ(history->size(), 10000u) << length;
    EXPECT_EQ(Lines(*history), expected) << length;
  }
}

TEST(LogHistory, ALineLongerThanTheCapKeepsItsStartAndItsNewline) {
  auto history = std::make_unique<LogHistory>();
  history->Append("before\n");
  const std::string huge = std::string(LogHistory::kBytes, 'x') + "end\n";
  history->Append(huge);
  history->Append("after\n");
  ASSERT_EQ(history->size(), 3u);
  EXPECT_EQ(Lines(*history),
            (std::deque<std::string>{
                "before\n", std::string(LogHistory::kMaxLineBytes - 1, 'x') + "\n", "after\n"}));
}

}  // namespace
