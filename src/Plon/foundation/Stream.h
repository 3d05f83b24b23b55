// Plon/foundation/Stream: reference-counted byte sources over a file or a block of memory, read
// whole with ReadAll or value by value with the typed reads. Values are in the machine's byte
// order; a typed read that runs short is a fatal error naming the value type and the position.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The abstract byte source. The reference count is managed by InputStream handles.
class InputStreamController {
 public:
  virtual bool IsValid() = 0;
  virtual int GetPosition() = 0;
  // Negative when the source cannot tell its length.
  virtual int GetLength() = 0;
  virtual bool SeekRelative(int offset) = 0;
  // Reads up to `count` items of `size` bytes and moves past them; returns the whole items read.
  virtual int Read(int size, int count, void* buffer) = 0;
  // As Read, starting `offset` bytes after the position, which does not move.
  virtual int ReadAt(int offset, int size, int count, void* buffer) = 0;
  virtual ~InputStreamController() = default;

  int ref_count_ = 0;
};

class FileInputStreamController : public InputStreamController {
 public:
  explicit FileInputStreamController(const char* path);
  ~FileInputStreamController() override;
  bool IsValid() override { return file_ != nullptr; }
  int GetPosition() override;
  int GetLength() override;
  bool SeekRelative(int offset) override;
  int Read(int size, int count, void* buffer) override;
  int ReadAt(int offset, int size, int count, void* buffer) override;

 private:
  FILE* file_;
};

class MemoryInputStreamController : public InputStreamController {
 public:
  // With owns_data, the data is released with free() when the controller goes.
  MemoryInputStreamController(const void* data, int length, bool owns_data);
  ~MemoryInputStreamController() override;
  bool IsValid() override { return data_ != nullptr; }
  int GetPosition() override { return position_; }
  int GetLength() override { return length_; }
  bool SeekRelative(int offset) override;
  int Read(int size, int count, void* buffer) override;
  int ReadAt(int offset, int size, int count, void* buffer) override;

 private:
  const unsigned char* data_;
  int position_ = 0;
  int length_;
  bool owns_data_;
};

// The handle every loader uses; the controller lives while any handle refers to it.
class InputStream {
 public:
  // Opens the file at `path`; IsValid() is false when it cannot be opened.
  explicit InputStream(const char* path);
  explicit InputStream(const std::string& path);
  explicit InputStream(InputStreamController* controller);
  InputStream(const InputStream& other);
  InputStream& operator=(const InputStream& other);
  ~InputStream();

  InputStreamController* operator->() const { return controller_; }
  InputStreamController* get() const { return controller_; }

 private:
  void Attach(InputStreamController* controller);
  void Detach();

  InputStreamController* controller_ = nullptr;
};

// Reads everything from the position on into a new buffer (malloc'ed: the caller frees it) and
// returns the length. A stream that knows its length returns that length even when it was not
// at its start. Out of memory: *buffer is null and the result 0.
int ReadAll(const InputStream& stream, char** buffer);

// Typed reads at the position, which moves past the value.
double ReadDouble(const InputStream& stream);
float ReadFloat(const InputStream& stream);
int64_t ReadInt64(const InputStream& stream);
int ReadInt(const InputStream& stream);
short ReadShort(const InputStream& stream);
char ReadChar(const InputStream& stream);
bool ReadBool(const InputStream& stream);
std::string ReadString(const InputStream& stream);

// Typed reads `offset` bytes after the position, which stays where it is.
double ReadDouble(const InputStream& stream, int offset);
float ReadFloat(const InputStream& stream, int offset);
int64_t ReadInt64(const InputStream& stream, int offset);
int ReadInt(const InputStream& stream, int offset);
short ReadShort(const InputStream& stream, int offset);
char ReadChar(const InputStream& stream, int offset);
bool ReadBool(const InputStream& stream, int offset);
std::string ReadString(const InputStream& stream, int offset);

// Strings are a signed 16-bit length and that many bytes; these report a bad or short string
// with false instead of failing.
bool ReadString(const InputStream& stream, std::string* result);
bool ReadString(const InputStream& stream, int offset, std::string* result);
