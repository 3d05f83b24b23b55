// reporter/dump_tail: the last lines of the debug dump, made safe to show and to copy, whatever
// the file holds (binary bytes, endless lines, nothing at all).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reporter {

struct DumpTail {
  std::string problem;  // why there are no lines to show, in plain words; empty when there are
  std::vector<std::u32string> lines;  // the last lines, oldest first
};

// Reads at most `max_lines` lines from the end of the file at `path`.
DumpTail ReadDumpTail(const std::string& path, size_t max_lines);

// Decodes UTF-8; every byte that is not part of a valid character, and every control character,
// becomes '?' (a tab a space), so that nothing in the text can move the cursor or the clipboard.
// At most `max_chars` characters are kept.
std::u32string SafeText(std::string_view bytes, size_t max_chars = 2000);

std::string ToUtf8(const std::u32string& text);

}  // namespace reporter
