// The enum name table, its two maps, enum strings with commas, and mask strings.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "vesk/base/host_log.h"
#include "vesk/gl/LuaGL_common.h"

namespace {

TEST(GlEnumTable, HoldsTheNamesOnceWithTheSharedValuesCounted) {
  std::set<std::string> names;
  std::map<uint32_t, int> names_per_value;
  int count = 0;
  for (const GlEnumName* e = kGlEnumNames; e->name != nullptr; ++e, ++count) {
    names.insert(e->name);
    ++names_per_value[e->value];
  }
  EXPECT_EQ(count, 597);
  EXPECT_EQ(names.size(), 597u);
  EXPECT_EQ(GlEnums().NameCount(), 597u);
  int shared = 0;
  for (const auto& [value, n] : names_per_value) shared += n > 1;
  EXPECT_EQ(shared, 41);
  // Where the table starts and ends.
  EXPECT_STREQ(kGlEnumNames[0].name, "TRUE");
  EXPECT_STREQ(kGlEnumNames[1].name, "FALSE");
  EXPECT_STREQ(kGlEnumNames[2].name, "VERSION_1_1");
  EXPECT_STREQ(kGlEnumNames[3].name, "ACCUM");
  EXPECT_STREQ(kGlEnumNames[596].name, "DEPTH_COMPONENT16");
  EXPECT_STREQ(kGlEnumNames[576].name, "VERTEX_SHADER");
}

TEST(GlEnumTable, ValuesReadBackAsTheirFirstName) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "FALSE"},           {1, "TRUE"},          {2, "LINE_LOOP"},
      {0x4000, "LIGHT0"},     {0x8074, "VERTEX_ARRAY"}, {0x80E1, "BGRA"},
      {0x0BF1, "LOGIC_OP"},   {0x1003, "TEXTURE_COMPONENTS"}, {0x0100, "ACCUM"},
      {0x0DE1, "TEXTURE_2D"}, {0x8B31, "VERTEX_SHADER"}, {0x8CD5, "FRAMEBUFFER_COMPLETE"},
      {0xFFFFFFFF, "CLIENT_ALL_ATTRIB_BITS"}, {0x12345, "ENUM_ERROR"}, {kGlEnumError, "ENUM_ERROR"},
  };
  for (const auto& [value, name] : cases) EXPECT_STREQ(GlEnums().Name(value), name) << value;
}

TEST(GlEnumParse, NamesCommasAndErrors) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"TRIANGLES", 4},
      {"2D", 0x0600},
      {"S", 0x2000},
      {"BGRA_EXT", 0x80E1},
      {"COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT", 0x4100},
      {"COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT,STENCIL_BUFFER_BIT", 0x4500},
      {"TRIANGLES,NOT_A_NAME", 4},           // an unknown last name keeps what came before
      {"NOT_A_NAME,TRIANGLES", 4},           // an unknown earlier name is skipped
      {"NOT_A_NAME", kGlEnumError},
      {"", kGlEnumError},
      {"FALSE", 0},                          // a known name may have the value 0
      {"FALSE,NOT_A_NAME", kGlEnumError},    // but an OR of 0 before an unknown last is not
      {"triangles", kGlEnumError},           // case matters
      {" TRIANGLES", kGlEnumError},          // blanks are not trimmed
      {"TRIANGLES,", 4},                     // the empty last name is unknown
      {",TRIANGLES", 4},
      {"LINES,,TRIANGLES", 1},               // right after a comma, a comma is no separator
      {"LINES,,,TRIANGLES", 5},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(GlEnums().Parse(text), value) << text;
}

TEST(GlMask, StringsAndNumbers) {
  EXPECT_EQ(ParseGlMask("11110000"), 240u);
  EXPECT_EQ(ParseGlMask("1"), 1u);
  EXPECT_EQ(ParseGlMask(""), 0u);
  EXPECT_EQ(ParseGlMask("1x0"), 4u);  // other characters are skipped but keep their place
  EXPECT_EQ(ParseGlMask("10000000000000000000000000000000"), 0x80000000u);
  EXPECT_EQ(ParseGlMask(std::string(40, '1')), 0xFFFFFFFFu);  // bits past 31 are dropped
  EXPECT_EQ(GlMaskToString(240), "0000000011110000");
  EXPECT_EQ(GlMaskToString(0xFFFFFFFF), "1111111111111111");
  EXPECT_EQ(GlMaskToString(0), "0000000000000000");
  EXPECT_EQ(ParseGlMask(GlMaskToString(0xA5C3)), 0xA5C3u);
}

TEST(GlEnumMapsDeathTest, ADuplicateNameStopsTheProgram) {
  const GlEnumName table[] = {{"ONE", 1}, {"TWO", 2}, {"ONE", 3}, {nullptr, 0}};
  EXPECT_EXIT(
      {
        InstallHostLogging();
        GlEnumMaps maps(table);
      },
      ::testing::ExitedWithCode(1),
      "\\] what what ONE\n(.|\n)*Assertion failed on line #[0-9]+ of file "
      "vesk/LuaGL_common.cpp");
}

}  // namespace
