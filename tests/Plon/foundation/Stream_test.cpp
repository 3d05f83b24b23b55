// File and memory input streams: the byte-source operations, reference counting, ReadAll and the
// typed reads with their fatal messages.
#include "Plon/foundation/Stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Plon/foundation/Base.h"
#include "support/process.h"

namespace {

// Installs a fatal-error handler that prints the message and a newline to stderr; the death tests
// below match anchored patterns ending in "\.\n", so that newline is part of what they check.
void RouteFatalErrorsToStderr() {
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
}

// Copies exactly n raw bytes, zeros included, so numbers land in the record in the machine's own
// byte order.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// One of every typed value, in the machine's byte order, followed by two strings.
std::string TypedRecord() {
  double d = 2.5;
  float f = -1.25f;
  int64_t i64 = -1234567890123LL;
  int32_t i = 0x01020304;
  int16_t sh = -2;
  char c = 'q';
  int16_t hello_length = 5, empty_length = 0;
  // Offsets in the 37-byte record: double 0, float 8, int64 12, int 20, short 24, char 26, bool
  // 27, the length 5 at 28 with "hello" at 30, and the length 0 at 35. The offset test below
  // depends on these. The bool byte is 7 and must still read as true.
  return Bytes(&d, 8) + Bytes(&f, 4) + Bytes(&i64, 8) + Bytes(&i, 4) + Bytes(&sh, 2) +
         Bytes(&c, 1) + std::string(1, '\x07') /* bool */ + Bytes(&hello_length, 2) + "hello" +
         Bytes(&empty_length, 2);
}

// Streams over the same bytes from a file and from memory, so every case runs on both sources.
struct Source {
  const char* name;
  // Builds a fresh stream over the given bytes on each call, so no case sees another's position.
  std::function<InputStream(const std::string& bytes)> open;
};

// Lets gtest print the parameter by its name in failure messages.
void PrintTo(const Source& source, std::ostream* os) { *os << source.name; }

// Writes the bytes to data.bin under the directory MakeTempDir returns, then opens the stream by
// path.
InputStream OpenFile(const std::string& bytes) {
  std::string path = MakeTempDir() + "/data.bin";
  WriteFile(path, bytes);
  return InputStream(path);
}

InputStream OpenMemory(const std::string& bytes) {
  // Allocates one byte more than needed, so even an empty input asks malloc for a nonzero size.
  void* copy = std::malloc(bytes.size() + 1);
  std::memcpy(copy, bytes.data(), bytes.size());
  return InputStream(new MemoryInputStreamController(copy, static_cast<int>(bytes.size()), true));
}

class StreamSourceTest : public ::testing::TestWithParam<Source> {};

// Each read advances by its type's size, and a string by its 2-byte length plus its characters, so
// after the last read the position equals the full length of 37.
TEST_P(StreamSourceTest, SequentialTypedReadsReturnValuesAndAdvance) {
  InputStream s = GetParam().open(TypedRecord());
  ASSERT_TRUE(s->IsValid());
  EXPECT_EQ(ReadDouble(s), 2.5);
  EXPECT_EQ(ReadFloat(s), -1.25f);
  EXPECT_EQ(ReadInt64(s), -1234567890123LL);
  EXPECT_EQ(ReadInt(s), 0x01020304);
  EXPECT_EQ(ReadShort(s), -2);
  EXPECT_EQ(ReadChar(s), 'q');
  EXPECT_TRUE(ReadBool(s));
  EXPECT_EQ(ReadString(s), "hello");
  EXPECT_EQ(ReadString(s), "");
  EXPECT_EQ(s->GetPosition(), s->GetLength());
}

// Offsets count from the current position, 8, so -8 reaches the double at 0 and 27 reaches the
// empty string's length at 35. None of these reads moves the position.
TEST_P(StreamSourceTest, OffsetTypedReadsLeavePositionAlone) {
  InputStream s = GetParam().open(TypedRecord());
  ASSERT_TRUE(s->SeekRelative(8));
  EXPECT_EQ(ReadDouble(s, -8), 2.5);
  EXPECT_EQ(ReadFloat(s, 0), -1.25f);
  EXPECT_EQ(ReadInt64(s, 4), -1234567890123LL);
  EXPECT_EQ(ReadInt(s, 12), 0x01020304);
  EXPECT_EQ(ReadShort(s, 16), -2);
  EXPECT_EQ(ReadChar(s, 18), 'q');
  EXPECT_TRUE(ReadBool(s, 19));
  EXPECT_EQ(ReadString(s, 20), "hello");
  EXPECT_EQ(ReadString(s, 27), "");
  EXPECT_EQ(s->GetPosition(), 8);
}

// The return value is the source's whole length, 10, not the 6 bytes from position 4 on, yet the
// buffer holds only those 6.
TEST_P(StreamSourceTest, ReadAllFromMiddleReturnsTotalLengthAndOnlyTheRest) {
  InputStream s = GetParam().open("0123456789");
  ASSERT_TRUE(s->SeekRelative(4));
  char* buffer = nullptr;
  EXPECT_EQ(ReadAll(s, &buffer), 10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  std::free(buffer);
}

// Even with nothing to read, ReadAll hands back an allocated buffer, which the caller must free.
TEST_P(StreamSourceTest, ReadAllOfEmptySourceGivesOneByteBuffer) {
  InputStream s = GetParam().open("");
  char* buffer = nullptr;
  EXPECT_EQ(ReadAll(s, &buffer), 0);
  EXPECT_NE(buffer, nullptr);
  std::free(buffer);
}

// A length of 5 over "ab\0cd" stops at the zero byte and gives "ab". A negative length, a length
// longer than the data, and a lone byte too short to hold a length all return false and leave
// result untouched.
TEST_P(StreamSourceTest, StringsStopAtZeroByteAndRejectBadLengths) {
  int16_t five = 5, minus_one = -1, ten = 10;
  std::string result = "unchanged";
  EXPECT_EQ(ReadString(GetParam().open(Bytes(&five, 2) + std::string("ab\0cd", 5))), "ab");
  EXPECT_FALSE(ReadString(GetParam().open(Bytes(&minus_one, 2) + "abc"), &result));
  EXPECT_FALSE(ReadString(GetParam().open(Bytes(&ten, 2) + "short"), &result));
  EXPECT_FALSE(ReadString(GetParam().open("\x01"), &result));
  EXPECT_FALSE(ReadString(GetParam().open(Bytes(&minus_one, 2)), 0, &result));
  EXPECT_EQ(result, "unchanged");
}

// The third argument names each instance after its source, so every case runs once as File and
// once as Memory.
INSTANTIATE_TEST_SUITE_P(Sources, StreamSourceTest,
                         ::testing::Values(Source{"File", OpenFile}, Source{"Memory", OpenMemory}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading at the end yields zero items, and a seek past the end fails without moving the position.
TEST(MemoryStream, AtEndReadsNothingAndCannotSeekFurther) {
  char data[10] = {};
  InputStream s(new MemoryInputStreamController(data, 10, false));
  ASSERT_TRUE(s->SeekRelative(10));
  char c;
  EXPECT_EQ(s->Read(1, 1, &c), 0);
  EXPECT_FALSE(s->SeekRelative(1));
  EXPECT_EQ(s->GetPosition(), 10);
  EXPECT_FALSE(s->SeekRelative(-11));  // before the start stops at the start
  EXPECT_EQ(s->GetPosition(), 0);
}

// Read(4, 4) over 7 bytes counts only the one whole 4-byte item, leaving position 4. ReadAt counts
// from that position: offset 1 reads bytes 5 and 6 as one item, and offset 3 starts at 7, the end,
// and gets none.
TEST(MemoryStream, ReadCountsOnlyWholeItemsAndRejectsBadSizes) {
  char data[7] = {1, 2, 3, 4, 5, 6, 7};
  InputStream s(new MemoryInputStreamController(data, 7, false));
  int32_t out[4];
  EXPECT_EQ(s->Read(4, 4, out), 1);
  EXPECT_EQ(s->GetPosition(), 4);
  EXPECT_EQ(s->Read(0, 4, out), 0);
  EXPECT_EQ(s->Read(4, -1, out), 0);
  EXPECT_EQ(s->ReadAt(1, 2, 1, out), 1);
  EXPECT_EQ(s->GetPosition(), 4);
  EXPECT_EQ(s->ReadAt(3, 2, 1, out), 0);
}

// A null data pointer makes the stream invalid even when the length is 0.
TEST(MemoryStream, NullDataIsInvalid) {
  InputStream s(new MemoryInputStreamController(nullptr, 0, false));
  EXPECT_FALSE(s->IsValid());
}

// A stream over a missing file reports invalid, and each operation on it gives nothing back. The
// free also covers a buffer ReadAll may have set.
TEST(FileStream, MissingFileIsInvalidAndReadsNothing) {
  InputStream s(MakeTempDir() + "/missing.bin");
  EXPECT_FALSE(s->IsValid());
  char c;
  EXPECT_EQ(s->Read(1, 1, &c), 0);
  EXPECT_EQ(s->ReadAt(0, 1, 1, &c), 0);
  EXPECT_FALSE(s->SeekRelative(1));
  char* buffer = nullptr;
  EXPECT_EQ(ReadAll(s, &buffer), 0);
  std::free(buffer);
}

// A source that cannot tell its length, and records its destruction.
class UnsizedController : public MemoryInputStreamController {
 public:
  UnsizedController(const std::string& bytes, bool* destroyed)
      : MemoryInputStreamController(bytes.data(), static_cast<int>(bytes.size()), false),
        destroyed_(destroyed) {}
  // Setting the flag lets a test see exactly when the last handle lets go of the controller.
  ~UnsizedController() override { *destroyed_ = true; }
  // Reporting -1 keeps ReadAll from learning the size up front, so it has to grow its buffer while
  // reading.
  int GetLength() override { return -1; }

 private:
  // Points at the caller's flag, which must outlive this controller.
  bool* destroyed_;
};

TEST(ReadAll, UnsizedSourceGrowsBufferToFitEveryLength) {
  for (size_t length : {0u, 1u, 255u, 256u, 257u, 512u, 5000u}) {
    std::string bytes(length, 0);
    // A position-dependent pattern (i * 7, truncated to char) makes a lost or misplaced chunk show
    // up in the content, not only in the count.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7);
    bool destroyed = false;
    InputStream s(new UnsizedController(bytes, &destroyed));
    char* buffer = nullptr;
    ASSERT_EQ(ReadAll(s, &buffer), static_cast<int>(length)) << length;
    EXPECT_EQ(std::string(buffer, length), bytes) << length;
    std::free(buffer);
  }
}

// The count goes first 1, copy 2, and after the assignment 3. The assignment releases the other
// controller, whose destructor sets the shared flag.
TEST(InputStream, ControllerLivesWhileAnyHandleRefersToIt) {
  std::string bytes = "abc";
  bool destroyed = false;
  auto* controller = new UnsizedController(bytes, &destroyed);
  {
    InputStream first(controller);
    {
      InputStream copy = first;
      InputStream assigned(new UnsizedController(bytes, &destroyed));
      assigned = copy;  // drops the other controller
      EXPECT_EQ(controller->ref_count_, 3);
      // The flag is reset because dropping the second controller set it. From here it tracks only
      // this controller.
      destroyed = false;
      // Self-assignment must neither destroy the controller nor change its count.
      assigned = assigned;
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(controller->ref_count_, 1);
  }
  EXPECT_TRUE(destroyed);
}

// After the seek to 2, only one byte of "abc" is left for the 2-byte short. The message reports
// position 3.
TEST(StreamDeathTest, SequentialReadPastEndNamesTypeAndPosition) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/three.bin", "abc");
  EXPECT_DEATH(
      {
        RouteFatalErrorsToStderr();
        InputStream s(dir + "/three.bin");
        s->SeekRelative(2);
        ReadShort(s);
      },
      "^Error reading short value from input stream at position 3\\.\n");
}

// Every typed read on an empty memory source fails at position 0, with its own type word in the
// message.
TEST(StreamDeathTest, EveryTypeHasItsMessage) {
  struct Case {
    const char* type;
    std::function<void(const InputStream&)> read;
  };
  const Case cases[] = {
      {"double", [](const InputStream& s) { ReadDouble(s); }},
      {"float", [](const InputStream& s) { ReadFloat(s); }},
      {"int64", [](const InputStream& s) { ReadInt64(s); }},
      {"int", [](const InputStream& s) { ReadInt(s); }},
      {"short", [](const InputStream& s) { ReadShort(s); }},
      {"char", [](const InputStream& s) { ReadChar(s); }},
      {"bool", [](const InputStream& s) { ReadBool(s); }},
      {"string", [](const InputStream& s) { ReadString(s); }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          RouteFatalErrorsToStderr();
          c.read(OpenMemory(""));
        },
        std::string("^Error reading ") + c.type + " value from input stream at position 0\\.\n")
        << c.type;
  }
}

// The reported position is the current position plus the offset: 4 + 5 = 9, where only one byte
// remains for a 4-byte int.
TEST(StreamDeathTest, OffsetReadReportsOffsetPlusPosition) {
  EXPECT_DEATH(
      {
        RouteFatalErrorsToStderr();
        InputStream s = OpenMemory("0123456789");
        s->SeekRelative(4);
        ReadInt(s, 5);
      },
      "^Error reading int value from input stream at position 9\\.\n");
  // The 4 bytes are "xx" and a length of -1 at 2. Position 1 plus offset 1 reaches that length, so
  // the string failure reports position 2.
  EXPECT_DEATH(
      {
        RouteFatalErrorsToStderr();
        int16_t minus_one = -1;
        InputStream s = OpenMemory("xx" + Bytes(&minus_one, 2));
        s->SeekRelative(1);
        ReadString(s, 1);
      },
      "^Error reading string value from input stream at position 2\\.\n");
}

}  // namespace
