// The strict conversions, in tables of accepted and rejected texts, and the asserting forms.
#include "Plon/foundation/Utils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Plon/foundation/Base.h"

namespace {

// One conversion to try: the text, the base, whether leading zeros are allowed, the expected
// success, and the value expected on success.
struct IntCase {
  const char* text;
  int base;
  bool leading_zeros;
  bool ok;
  int value;
};

// The table rejects a plus sign, surrounding spaces, digits outside the base, bases 1 and 37,
// values beyond 32 bits, and "-0" or "-07" even when leading zeros are allowed. "010" passes only
// when they are allowed. In base 36, "zZ" is 35 * 36 + 35 = 1295, so case does not matter.
TEST(ToInt, AcceptsExactlyTheStrictForms) {
  const IntCase cases[] = {
      {"ff", 16, false, true, 255},         {"FF", 16, false, true, 255},
      {"g", 16, true, false, 0},            {"8", 8, true, false, 0},
      {"-2147483648", 10, false, true, INT32_MIN},
      {"2147483647", 10, false, true, INT32_MAX},
      {"2147483648", 10, false, false, 0},  {"-2147483649", 10, false, false, 0},
      {"99999999999999999999999", 10, true, false, 0},
      {"-5", 10, false, true, -5},          {"010", 10, true, true, 10},
      {"010", 10, false, false, 0},         {"0", 10, false, true, 0},
      {"-0", 10, true, false, 0},           {"-07", 10, true, false, 0},
      {"-", 10, true, false, 0},            {"", 10, true, false, 0},
      {" 5", 10, true, false, 0},           {"5 ", 10, true, false, 0},
      {"+5", 10, true, false, 0},           {"zZ", 36, true, true, 35 * 36 + 35},
      {"1", 1, true, false, 0},             {"1", 37, true, false, 0},
  };
  for (const IntCase& c : cases) {
    // The marker value 12345 shows that a failed conversion leaves the output alone.
    int result = 12345;
    EXPECT_EQ(ToInt(c.text, &result, c.base, c.leading_zeros), c.ok)
        << c.text << " base " << c.base;
    EXPECT_EQ(result, c.ok ? c.value : 12345) << c.text;
  }
}

TEST(ToShort, LimitsToSixteenBits) {
  short result = 0;
  EXPECT_TRUE(ToShort("-32768", &result, 10, false));
  EXPECT_EQ(result, -32768);
  EXPECT_TRUE(ToShort("7fff", &result, 16, false));
  EXPECT_EQ(result, 32767);
  EXPECT_FALSE(ToShort("32768", &result, 10, false));
  // The failed "32768" keeps the 32767 written by the previous call.
  EXPECT_EQ(result, 32767);
}

// Only the exact lowercase words convert, and a failure keeps the earlier true.
TEST(ToBool, IsCaseSensitive) {
  bool result = false;
  EXPECT_TRUE(ToBool("true", &result));
  EXPECT_TRUE(result);
  EXPECT_TRUE(ToBool("false", &result));
  EXPECT_FALSE(result);
  result = true;
  EXPECT_FALSE(ToBool("True", &result));
  EXPECT_FALSE(ToBool("", &result));
  EXPECT_TRUE(result);
}

// Bare dots are accepted, "." giving 0. Exponents, extra leading zeros ("007", "00.5" but not
// "0.5"), every negative zero and "inf" are refused.
TEST(ToReal, AcceptsPlainDecimalsOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {"0", true, 0},      {"0.5", true, 0.5},  {"-2.25", true, -2.25},
      {".5", true, 0.5},    {"5.", true, 5},     {".", true, 0},      {"100", true, 100},
      {"1.2.3", false, 0},  {" 1.5", false, 0},  {"1e5", false, 0},   {"007", false, 0},
      {"00.5", false, 0},   {"-0", false, 0},    {"-0.0", false, 0},  {"-", false, 0},
      {"", false, 0},       {"--1", false, 0},   {"1-", false, 0},    {"inf", false, 0},
  };
  for (const auto& c : cases) {
    double result = 42;
    EXPECT_EQ(ToReal(c.text, &result), c.ok) << c.text;
    EXPECT_EQ(result, c.ok ? c.value : 42) << c.text;
  }
}

TEST(ToFloat, NarrowsAndSaturatesToInfinity) {
  float result = 0;
  EXPECT_TRUE(ToFloat("1.5", &result));
  EXPECT_EQ(result, 1.5f);
  // Fifty nines exceed float's range and give infinity, not a failure.
  EXPECT_TRUE(ToFloat(std::string(50, '9'), &result));
  EXPECT_TRUE(std::isinf(result));
  EXPECT_EQ(NarrowToFloat(-1e300), -HUGE_VALF);
  EXPECT_EQ(NarrowToFloat(FLT_MAX), FLT_MAX);
}

// A quoted form takes the single character between the quotes as it stands, with no escapes, so
// "'\\'" is a backslash. A number must lie in 0 to 255.
TEST(ToChar, QuotedCharacterOrByteCode) {
  const struct {
    const char* text;
    bool ok;
    char value;
  } cases[] = {
      {"'x'", true, 'x'},  {"'\\'", true, '\\'}, {"'''", true, '\''}, {"'\n'", true, '\n'},
      {"65", true, 'A'},   {"0", true, 0},       {"255", true, '\xff'}, {"256", false, 0},
      {"-1", false, 0},    {"'xy'", false, 0},   {"x", false, 0},     {"065", true, 'A'},
  };
  for (const auto& c : cases) {
    char result = '?';
    EXPECT_EQ(ToChar(c.text, &result, true), c.ok) << c.text;
    EXPECT_EQ(result, c.ok ? c.value : '?') << c.text;
  }
  char result = '?';
  // With the flag false, the leading zero of "065" makes it fail.
  EXPECT_FALSE(ToChar("065", &result, false));
}

TEST(ToPointer, UpToEightHexDigits) {
  // The result starts as its own non-null address, so the empty text's null result proves that a
  // write took place.
  void* result = &result;
  EXPECT_TRUE(ToPointer("", &result));
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(ToPointer("DeadBeef", &result));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(result), 0xdeadbeefu);
  // Nine digits and a "0x" prefix both fail and keep the value 0xdeadbeef.
  EXPECT_FALSE(ToPointer("123456789", &result));
  EXPECT_FALSE(ToPointer("0x12", &result));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(result), 0xdeadbeefu);
}

TEST(AssertingForms, ReturnValuesForGoodText) {
  EXPECT_TRUE(ToBool("true"));
  // The asserting ToInt accepts the leading zero: octal 777 is 7*64 + 7*8 + 7 = 511.
  EXPECT_EQ(ToInt("0777", 8), 511);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ToPointer("ff")), 0xffu);
  EXPECT_EQ(ToChar("'z'"), 'z');
}

TEST(AssertingFormsDeathTest, BadTextFailsAssertionNamingTheCheck) {
  // The handler is installed inside each death-test body, so the child process that dies is the
  // one using it.
  auto to_stderr = [] {
    SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                         false);
  };
  const char* prefix = "Assertion failed on line #[0-9]+ of file Plon/Utils.cpp:\n\n";
  // Each message quotes the failed check, with its parentheses and final dot escaped for the
  // regular expression.
  EXPECT_DEATH({ to_stderr(); ToBool("yes"); }, std::string(prefix) + "ToBool\\(s, &result\\)\\.");
  EXPECT_DEATH({ to_stderr(); ToInt("12a", 10); },
               std::string(prefix) + "ToInt\\(s, &result, base, true\\)\\.");
  EXPECT_DEATH(
      {
        to_stderr();
        ToPointer("xyz");
      },
      std::string(prefix) + "ToPointer\\(s, &result\\)\\.");
  EXPECT_DEATH(
      {
        to_stderr();
        ToChar("300");
      },
      std::string(prefix) + "ToChar\\(s, &result, true\\)\\.");
}

}  // namespace
