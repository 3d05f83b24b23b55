// FixedText against printf, whose output it stands in for where printf may not run.
#include "Plon/foundation/FixedText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

template <typename... Args>
std::string Printf(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof(text), format, args...);
  return text;
}

TEST(FixedText, NumbersAndPaddingReadAsPrintfWritesThem) {
  for (long long value :
       {0LL, 7LL, -7LL, 123LL, 12345LL, -9223372036854775807LL - 1, 9223372036854775807LL}) {
    EXPECT_EQ(FixedText<64>().Add(Decimal{value, 4}).view(), Printf("%4lld", value));
    EXPECT_EQ(FixedText<64>().Add(value).view(), Printf("%lld", value));
  }
  for (unsigned long long value : {0ULL, 0xabcULL, 0x55d1c0ffee42ULL, ~0ULL})
    EXPECT_EQ(FixedText<64>().Add(Hex{value, 8}).view(), Printf("%08llx", value));
  for (const char* text : {"", "os.cpp", "debug_911_on.cpp"})
    EXPECT_EQ(FixedText<64>().Add(Padded{text, 10}).view(), Printf("%10s", text));
  EXPECT_EQ(FixedText<64>().Add(Fixed{-2.5, 7, 1}).view(), Printf("%7.1f", -2.5));
  EXPECT_EQ(FixedText<64>().Add(Fixed{2.5, 0, 0}).view(), Printf("%.0f", 2.5));  // ties to even
}

// The log's "%7.3f" of seconds as a float, over the first 1000 s in every millisecond and at
// random times up to the clock's end.
TEST(FixedText, SecondsReadAsPrintfWritesThem) {
  std::mt19937 random(18);
  for (int i = 0; i < 1200000; ++i) {
    const int ms = i < 1000000 ? i : static_cast<int>(random() % 2147483647u);
    const float seconds = ms / 1000.0f;
    ASSERT_EQ(FixedText<64>().Add(Fixed{seconds, 7, 3}).view(), Printf("%7.3f", seconds)) << ms;
  }
}

TEST(FixedText, TextThatDoesNotFitIsCutAndTerminated) {
  FixedText<8> text;
  text.Add("abc", 'd', 12345, "more");
  EXPECT_EQ(text.view(), "abcd123");
  EXPECT_EQ(std::string(text.c_str()), "abcd123");
  EXPECT_EQ(FixedText<8>().view(), "");
}

}  // namespace
