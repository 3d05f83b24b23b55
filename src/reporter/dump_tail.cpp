#include "reporter/dump_tail.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace reporter {

namespace {

// The dump is the whole log history: only its end is read, so that a huge file costs nothing.
constexpr long kTailBytes = 64 * 1024;

// The character at `bytes[*at]`, advancing `*at`; -1 for a byte that starts no valid character.
long DecodeOne(std::string_view bytes, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned lead = byte(*at);
  size_t length = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  if (length == 0 || *at + length > bytes.size()) {
    ++*at;
    return -1;
  }
  long code = length == 1 ? lead : lead & (0x7f >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned next = byte(*at + i);
    if ((next >> 6) != 2) {
      ++*at;
      return -1;
    }
    code = (code << 6) | (next & 0x3f);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  static const long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
    ++*at;
    return -1;
  }
  *at += length;
  return code;
}

}  // namespace

std::u32string SafeText(std::string_view bytes, size_t max_chars) {
  std::u32string text;
  for (size_t at = 0; at < bytes.size() && text.size() < max_chars;) {
    const long code = DecodeOne(bytes, &at);
    if (code == '\t')
      text += U' ';
    else if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0))
      text += U'?';
    else
      text += static_cast<char32_t>(code);
  }
  return text;
}

std::string ToUtf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

DumpTail ReadDumpTail(const std::string& path, size_t max_lines) {
  DumpTail tail;
  std::error_code error;
  // Only a plain file: a folder, a device or a pipe would fail or block the read.
  if (path.empty() || !std::filesystem::exists(path, error)) {
    tail.problem = "The file with the details is missing.";
    return tail;
  }
  if (!std::filesystem::is_regular_file(path, error)) {
    tail.problem = "The details are not in a plain file.";
    return tail;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  long start = 0;
  bool read = false;
  if (file && std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    start = size > kTailBytes ? size - kTailBytes : 0;
    if (size >= 0 && std::fseek(file, start, SEEK_SET) == 0) {
      bytes.resize(static_cast<size_t>(size - start));
      bytes.resize(std::fread(&bytes[0], 1, bytes.size(), file));
      read = !std::ferror(file);
    }
  }
  if (file) std::fclose(file);
  if (!read) {
    tail.problem = "The file with the details could not be read.";
    return tail;
  }
  std::vector<std::string_view> pieces;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pieces.push_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const size_t first = pieces.size() > max_lines ? pieces.size() - max_lines : 0;
  for (size_t i = first; i < pieces.size(); ++i) {
    // The file's end was read from the middle of a line: say that its start is missing.
    tail.lines.push_back((i == 0 && start > 0 ? U"..." : U"") + SafeText(pieces[i]));
  }
  if (tail.lines.empty()) tail.problem = "The file with the details is empty.";
  return tail;
}

}  // namespace reporter
