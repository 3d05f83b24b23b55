// kvdata objects: reading with line counters, writing, the accessors and the fatal paths.
#include "vesk/base/kvdata.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Map = std::map<std::string, std::string>;

kvData ReadOne(const std::string& text) {
  std::istringstream in(text);
  kvData data;
  // A failed read is recorded together with its text, but the object is still returned, so the
  // caller's own expectations run on whatever was parsed.
  EXPECT_TRUE(ReadKvData(in, &data)) << text;
  return data;
}

TEST(ReadKvData, BodyLinesKeepInnerSpacesAndSplitAtEquals) {
  // Around an '=' nothing is trimmed, so "key = value" gives "key " and " value"; only the whole
  // line loses its outer white space. A line without '=' and the line "=after" each give one
  // piece, so that piece becomes a key with an empty value. Runs of '=' count as one, so "a==b"
  // splits into "a" and "b".
  kvData data = ReadOne(
      "  item {   # a comment after the header\n"
      "key = value\n"
      "ends=\n"
      "alone\n"
      "=after\n"
      "a==b\n"
      "  trimmed=line  \t\n"
      "}\n");
  EXPECT_EQ(data.category, "item");
  EXPECT_EQ(data.kv, (Map{{"key ", " value"}, {"ends", ""}, {"alone", ""}, {"after", ""},
                          {"a", "b"}, {"trimmed", "line"}}));
}

TEST(ReadKvData, RepeatedKeyJoinsValuesAndWritesThemAsSeparateLines) {
  kvData data = ReadOne("unit {\nname=one\nname=two\nempty=\n}\n");
  // The second "name" line does not replace the first; the two values are joined with a newline.
  // Writing splits them back into one line each.
  EXPECT_EQ(data.kv.at("name"), "one\ntwo");
  EXPECT_EQ(WriteKvData(data), "unit {\n  name=one\n  name=two\n}\n");
  // Writing drops the empty value of "empty", so reading the written text back gives only "name".
  kvData again = ReadOne(WriteKvData(data));
  EXPECT_EQ(again.kv, (Map{{"name", "one\ntwo"}}));  // the empty value is not written
}

TEST(ReadKvData, CountersContinueFromObjectToObject) {
  std::istringstream in("# file\nfirst {\n  a=1\n}\n\nsecond {\n\n  b=2\n}\n# trailing\n");
  kvData data;
  int header = 0, end = 0;
  ASSERT_TRUE(ReadKvData(in, &data, &header, &end));
  EXPECT_EQ(data.category, "first");
  EXPECT_EQ(header, 2);
  EXPECT_EQ(end, 4);
  ASSERT_TRUE(ReadKvData(in, &data, &header, &end));
  EXPECT_EQ(data.category, "second");
  EXPECT_EQ(header, 6);
  EXPECT_EQ(end, 9);
  EXPECT_FALSE(ReadKvData(in, &data, &header, &end));
  // A read that finds no object leaves the category empty and the map cleared.
  EXPECT_EQ(data.category, "");
  EXPECT_TRUE(data.kv.empty());
  EXPECT_EQ(end, 10);
}

TEST(kvData, AccessorsAndDebugText) {
  kvData data = ReadOne("thing {\nx=1\ny=2\n}\n");
  EXPECT_EQ(data.Read("x"), "1");
  EXPECT_EQ(data.ReadOrMissing("z"), "(missing key z)");
  // Each pair is written as { "k" -> "v" } followed by ", ", and the pairs come in key order.
  EXPECT_EQ(data.DebugText(), "\"thing\" : { \"x\" -> \"1\" }, { \"y\" -> \"2\" }, ");
  EXPECT_EQ(data.Consume("x"), "1");
  EXPECT_FALSE(data.isDone());
  EXPECT_EQ(data.Consume("y"), "2");
  // isDone turns true only once every key has been consumed. ShouldBeDone then passes without
  // ending the process.
  EXPECT_TRUE(data.isDone());
  data.ShouldBeDone();
}

TEST(WriteKvData, KeysAreWrittenWhole) {
  kvData data;
  data.category = "c";
  // The length argument is needed to keep the NUL in the key, because a char* constructor would
  // stop at it. The expected 14 bytes are "c {\n" (4), "  a\0b=v\n" (8) and "}\n" (2).
  data.kv[std::string("a\0b", 3)] = "v";
  EXPECT_EQ(WriteKvData(data), std::string("c {\n  a\0b=v\n}\n", 14));
}

// Each text is paired with a pattern for the failed check it must log. A header must be exactly
// two tokens with "{" second, and a body line may hold at most two pieces. Input that ends before
// the "}" fails a constant check.
TEST(kvDataDeathTest, MalformedTextFailsItsCheck) {
  const struct {
    const char* text;
    const char* check;
  } cases[] = {
      {"item{\n}\n", "tok.size\\(\\) == 2"},
      {"item { extra\n}\n", "tok.size\\(\\) == 2"},
      {"item [\n}\n", "tok\\[1\\] == \"\\{\""},
      {"item {\na=b=c\n}\n", "tok.size\\(\\) == 1 \\|\\| tok.size\\(\\) == 2"},
      {"item {\n=\n}\n", "tok.size\\(\\) == 1 \\|\\| tok.size\\(\\) == 2"},
      {"item {\na=b\n", "Error at vesk/kvdata.cpp:[0-9]+ - 0\n"},
  };
  for (const auto& c : cases) {
    // Every case runs in its own child process, so one fatal case does not stop the others.
    EXPECT_EXIT(
        {
          std::istringstream in(c.text);
          kvData data;
          ReadKvData(in, &data);
        },
        ::testing::ExitedWithCode(1), c.check)
        << c.text;
  }
  // Passing the header counter without the end counter fails, because both counters must be given
  // or both left out.
  EXPECT_EXIT(
      {
        std::istringstream in("a {\n}\n");
        kvData data;
        int header = 0;
        ReadKvData(in, &data, &header, nullptr);
      },
      ::testing::ExitedWithCode(1), "- !header_line == !end_line\n");
}

// A value holding '=' or '#' fails a named check. A tab or a byte outside ASCII fails a plain
// constant check.
TEST(kvDataDeathTest, UnwritableValuesFailTheirChecks) {
  const struct {
    const char* value;
    const char* check;
  } cases[] = {
      {"a=b", "- remu\\[i\\]\\[j\\] != '='\n"},
      {"a#b", "- remu\\[i\\]\\[j\\] != '#'\n"},
      {"tab\there", "- 0\n"},
      {"\xc3\xa9", "- 0\n"},
  };
  for (const auto& c : cases) {
    kvData data;
    data.category = "c";
    data.kv["k"] = c.value;
    EXPECT_EXIT(WriteKvData(data), ::testing::ExitedWithCode(1), c.check) << c.value;
  }
}

// Read first logs the object in its written form and then fails its check. Consume logs the key
// and category and requires exactly one match.
TEST(kvDataDeathTest, MissingKeysAreLoggedAndFatal) {
  kvData data = ReadOne("thing {\nx=1\n}\n");
  EXPECT_EXIT(data.Read("y"), ::testing::ExitedWithCode(1),
              "Couldn't find key y in kvdata thing \\{\n  x=1\n\\}\n\n.*- kv.count\\(key\\)\n");
  EXPECT_EXIT(data.Consume("y"), ::testing::ExitedWithCode(1),
              "Failed to read key \"y\" in object \"thing\"\n\n.*- kv.count\\(key\\) == 1\n");
  // ShouldBeDone fails here because "x" was never consumed.
  EXPECT_EXIT(data.ShouldBeDone(), ::testing::ExitedWithCode(1), "- isDone\\(\\)\n");
}

}  // namespace
