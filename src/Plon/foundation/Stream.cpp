// Plon/foundation/Stream: the file and memory byte sources, the counted handle, ReadAll and typed
// reads.
#include "Plon/foundation/Stream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Plon/foundation/Base.h"

// --- File source -------------------------------------------------------------------------

FileInputStreamController::FileInputStreamController(const char* path)
    : file_(std::fopen(path, "rb")) {}

FileInputStreamController::~FileInputStreamController() {
  if (file_) std::fclose(file_);
}

// A file that failed to open reads as an empty source at position 0.
int FileInputStreamController::GetPosition() {
  if (!file_) return 0;
  // ftell's own failure value, -1, passes through as is; a position beyond INT_MAX is reported as
  // -1 too.
  long position = std::ftell(file_);
  return position > INT_MAX ? -1 : static_cast<int>(position);
}

int FileInputStreamController::GetLength() {
  if (!file_) return 0;
  // The length comes from seeking to the end and back, so the position is remembered first and
  // restored after; a position that cannot be told gives -1 without a seek.
  long old_position = std::ftell(file_);
  if (old_position < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
  long length = std::ftell(file_);
  std::fseek(file_, old_position, SEEK_SET);
  // Lengths an int cannot hold are reported as unknown; ReadAll then reads what fits.
  return length < 0 || length > INT_MAX ? -1 : static_cast<int>(length);
}

bool FileInputStreamController::SeekRelative(int offset) {
  return file_ && std::fseek(file_, offset, SEEK_CUR) == 0;
}

int FileInputStreamController::Read(int size, int count, void* buffer) {
  if (!file_ || size <= 0 || count <= 0) return 0;
  return static_cast<int>(std::fread(buffer, size, count, file_));
}

// The offset counts from the current position, and the absolute seek back runs whether the seek or
// the read succeeded, so the position does not move.
int FileInputStreamController::ReadAt(int offset, int size, int count, void* buffer) {
  if (!file_) return 0;
  long remembered = std::ftell(file_);
  if (remembered < 0) return 0;
  int items = 0;
  if (std::fseek(file_, offset, SEEK_CUR) == 0) items = Read(size, count, buffer);
  std::fseek(file_, remembered, SEEK_SET);
  return items;
}

// --- Memory source -----------------------------------------------------------------------

MemoryInputStreamController::MemoryInputStreamController(const void* data, int length,
                                                         bool owns_data)
    : data_(static_cast<const unsigned char*>(data)),
      length_(length < 0 ? 0 : length),
      owns_data_(owns_data) {}

MemoryInputStreamController::~MemoryInputStreamController() {
  if (owns_data_) std::free(const_cast<unsigned char*>(data_));
}

bool MemoryInputStreamController::SeekRelative(int offset) {
  // 64-bit sum: an offset near INT_MAX must not wrap round to a small position.
  long long target = static_cast<long long>(position_) + offset;
  // Out of range on either side clamps to that end and reports false, so a failed seek still moves
  // the position: length 10, position 4, offset 20 leaves it at 10.
  if (target > length_) {
    position_ = length_;
    return false;
  }
  if (target < 0) {  // before the start: stop there, as at the end
    position_ = 0;
    return false;
  }
  position_ = static_cast<int>(target);
  return true;
}

int MemoryInputStreamController::Read(int size, int count, void* buffer) {
  if (size <= 0 || count <= 0) return 0;
  // Only whole items count: with length 10, position 7 and size 4, (10 - 7) / 4 is 0, and nothing
  // is copied and the position stays.
  int items = std::min(count, (length_ - position_) / size);
  if (items <= 0) return 0;
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(items) * size);
  position_ += items * size;
  return items;
}

int MemoryInputStreamController::ReadAt(int offset, int size, int count, void* buffer) {
  // The position is restored even when the seek clamped it, so ReadAt never moves the stream.
  int remembered = position_;
  int items = SeekRelative(offset) ? Read(size, count, buffer) : 0;
  position_ = remembered;
  return items;
}

// --- Handle ------------------------------------------------------------------------------

InputStream::InputStream(const char* path) { Attach(new FileInputStreamController(path)); }
InputStream::InputStream(const std::string& path) : InputStream(path.c_str()) {}
// A new controller gets count 1 here and is deleted by whichever handle goes last; a null
// controller is never counted.
InputStream::InputStream(InputStreamController* controller) { Attach(controller); }
InputStream::InputStream(const InputStream& other) { Attach(other.controller_); }

InputStream& InputStream::operator=(const InputStream& other) {
  // Without this check, reassigning a handle to its own controller could let Detach delete a
  // controller with count 1 before Attach takes it again.
  if (other.controller_ != controller_) {
    Detach();
    Attach(other.controller_);
  }
  return *this;
}

InputStream::~InputStream() { Detach(); }

void InputStream::Attach(InputStreamController* controller) {
  controller_ = controller;
  if (controller_) controller_->ref_count_++;
}

void InputStream::Detach() {
  // The count drops first; the handle that brings it to zero or below deletes the controller.
  if (controller_ && --controller_->ref_count_ <= 0) delete controller_;
  controller_ = nullptr;
}

// --- Whole-stream read -------------------------------------------------------------------

int ReadAll(const InputStream& stream, char** buffer) {
  // Known length: one allocation for the bytes from the position to the end, at least 1 byte, and
  // the result is the whole source's length, not the bytes copied.
  int length = stream->GetLength();
  if (length >= 0) {
    // A position past the end (a file seeked beyond it) leaves nothing to read.
    int remaining = std::max(length - stream->GetPosition(), 0);
    *buffer = static_cast<char*>(std::malloc(std::max(remaining, 1)));
    if (!*buffer) return 0;
    stream->Read(1, remaining, *buffer);
    return length;
  }
  // Unknown length: grow by doubling until a read comes back short.
  int size = 256;
  int total = 0;
  *buffer = nullptr;
  for (;;) {
    // Each pass enlarges the buffer to size and asks for the bytes still missing: for 300 bytes,
    // 256 fill the first buffer, size becomes 512, the next read brings 44, and 300 < 512 ends the
    // loop.
    char* grown = static_cast<char*>(std::realloc(*buffer, size));
    if (!grown) {
      // When growth fails, what was read is dropped and the caller gets a null buffer and 0.
      std::free(*buffer);
      *buffer = nullptr;
      return 0;
    }
    *buffer = grown;
    total += stream->Read(1, size - total, *buffer + total);
    // Doubling stops before size could pass INT_MAX, returning what has been read by then.
    if (total < size || size > INT_MAX / 2) return total;
    size *= 2;
  }
}

// --- Typed reads -------------------------------------------------------------------------

namespace {

[[noreturn]] void FailRead(const char* type, int position) {
  FatalErrorf("Error reading %s value from input stream at position %d.", type, position);
}

template <typename T>
T ReadValue(const InputStream& stream, const char* type) {
  T value;
  // Exactly one whole item must come back; the position named is where the stream stands after the
  // short read.
  if (stream->Read(sizeof(T), 1, &value) < 1) FailRead(type, stream->GetPosition());
  return value;
}

template <typename T>
T ReadValueAt(const InputStream& stream, int offset, const char* type) {
  T value;
  // The position reported is the offset plus the unmoved position: the place the value was
  // expected.
  if (stream->ReadAt(offset, sizeof(T), 1, &value) < 1)
    FailRead(type, offset + stream->GetPosition());
  return value;
}

// Reads the string's length with `read_length` and its bytes with `read_bytes`.
template <typename ReadLength, typename ReadBytes>
bool ReadStringWith(ReadLength read_length, ReadBytes read_bytes, std::string* result) {
  int16_t length;
  // An unreadable or negative length fails before any allocation; a length of 0 still allocates
  // the byte for the terminator.
  if (read_length(&length) < 1 || length < 0) return false;
  char* text = static_cast<char*>(std::malloc(length + 1));
  if (!text) return false;
  bool complete = read_bytes(length, text) == length;
  if (complete) {
    // With the terminator, assign keeps only what precedes a zero byte inside the stored text.
    text[length] = 0;
    result->assign(text);  // up to the first zero byte
  }
  std::free(text);
  return complete;
}

}  // namespace

double ReadDouble(const InputStream& s) { return ReadValue<double>(s, "double"); }
float ReadFloat(const InputStream& s) { return ReadValue<float>(s, "float"); }
int64_t ReadInt64(const InputStream& s) { return ReadValue<int64_t>(s, "int64"); }
int ReadInt(const InputStream& s) { return ReadValue<int32_t>(s, "int"); }
short ReadShort(const InputStream& s) { return ReadValue<int16_t>(s, "short"); }
char ReadChar(const InputStream& s) { return ReadValue<char>(s, "char"); }
// A bool is one byte; any nonzero byte reads as true.
bool ReadBool(const InputStream& s) { return ReadValue<uint8_t>(s, "bool") != 0; }

double ReadDouble(const InputStream& s, int o) { return ReadValueAt<double>(s, o, "double"); }
float ReadFloat(const InputStream& s, int o) { return ReadValueAt<float>(s, o, "float"); }
int64_t ReadInt64(const InputStream& s, int o) { return ReadValueAt<int64_t>(s, o, "int64"); }
int ReadInt(const InputStream& s, int o) { return ReadValueAt<int32_t>(s, o, "int"); }
short ReadShort(const InputStream& s, int o) { return ReadValueAt<int16_t>(s, o, "short"); }
char ReadChar(const InputStream& s, int o) { return ReadValueAt<char>(s, o, "char"); }
bool ReadBool(const InputStream& s, int o) { return ReadValueAt<uint8_t>(s, o, "bool") != 0; }

bool ReadString(const InputStream& s, std::string* result) {
  return ReadStringWith([&](int16_t* length) { return s->Read(2, 1, length); },
                        [&](int n, char* text) { return s->Read(1, n, text); }, result);
}

bool ReadString(const InputStream& s, int offset, std::string* result) {
  // The bytes begin 2 bytes after the length field; both offsets count from the same unmoved
  // position.
  return ReadStringWith([&](int16_t* length) { return s->ReadAt(offset, 2, 1, length); },
                        [&](int n, char* text) { return s->ReadAt(offset + 2, 1, n, text); },
                        result);
}

std::string ReadString(const InputStream& s) {
  std::string result;
  if (!ReadString(s, &result)) FailRead("string", s->GetPosition());
  return result;
}

std::string ReadString(const InputStream& s, int offset) {
  std::string result;
  if (!ReadString(s, offset, &result)) FailRead("string", offset + s->GetPosition());
  return result;
}
