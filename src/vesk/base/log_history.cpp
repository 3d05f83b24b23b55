/*
 * Keeps each line in the ring as a four-byte little-endian length followed by its bytes, both
 * wrapping round the ring's end; Append drops the oldest lines to make room.
 */
#include "vesk/base/log_history.h"

uint32_t LogHistory::LengthAt(uint64_t position) const {
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= uint32_t(static_cast<unsigned char>(bytes_[(position + i) % kBytes])) << (8 * i);
  return length;
}

void LogHistory::Append(std::string_view line) {
  const bool cut = line.size() > kMaxLineBytes;
  const uint32_t length = static_cast<uint32_t>(cut ? kMaxLineBytes : line.size());
  // Drops lines from head_ until the new line's 4 + length bytes fit and the count is under
  // kMaxLines.
  while (lines_ > 0 && (lines_ >= kMaxLines || tail_ + 4 + length - head_ > kBytes)) {
    head_ += 4 + LengthAt(head_);
    --lines_;
  }
  for (int i = 0; i < 4; ++i) bytes_[(tail_ + i) % kBytes] = static_cast<char>(length >> (8 * i));
  tail_ += 4;
  for (uint32_t i = 0; i < length; ++i) bytes_[(tail_ + i) % kBytes] = line[i];
  // A cut line still ends its line in the dump.
  if (cut && line.back() == '\n') bytes_[(tail_ + length - 1) % kBytes] = '\n';
  tail_ += length;
  ++lines_;
}
