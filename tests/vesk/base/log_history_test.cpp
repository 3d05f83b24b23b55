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

// Lines of every length, mostly short, some long enough that the bytes run out before the line
// count does, round the ring's end many times over.
TEST(LogHistory, KeepsTheNewestLinesWithinItsLinesAndBytes) {
  auto history = std::make_unique<LogHistory>();
  std::deque<std::string> expected;
  size_t bytes = 0;
  std::mt19937 random(18);
  for (int i = 0; i < 100000; ++i) {
    std::string line(random() % 4 == 0 ? random() % 3000 : random() % 120, 'a' + i % 26);
    line += std::to_string(i) + "\n";
    history->Append(line);
    expected.push_back(line);
    bytes += 4 + line.size();
    while (expected.size() > LogHistory::kMaxLines || bytes > LogHistory::kBytes) {
      bytes -= 4 + expected.front().size();
      expected.pop_front();
    }
    if (i % 9973 == 0) {
      ASSERT_EQ(Lines(*history), expected) << i;
    }
  }
  EXPECT_EQ(Lines(*history), expected);
  EXPECT_EQ(history->size(), expected.size());
}

TEST(LogHistory, ALineLongerThanTheRingKeepsItsStart) {
  auto history = std::make_unique<LogHistory>();
  history->Append("before\n");
  const std::string huge = std::string(LogHistory::kBytes, 'x') + "end\n";
  history->Append(huge);
  ASSERT_EQ(history->size(), 1u);
  EXPECT_EQ(Lines(*history).front(), huge.substr(0, LogHistory::kBytes - 4));
  history->Append("after\n");
  EXPECT_EQ(Lines(*history), std::deque<std::string>{"after\n"});
}

}  // namespace
