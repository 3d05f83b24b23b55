// vesk/base/log_history: the most recent finished log lines, oldest first, in a fixed ring of bytes,
// for the crash dump. Nothing here allocates, so the crash path can add its own lines and write
// the dump from a signal handler; the caller serialises appends. The ring has room for every
// line at its longest; held in zero-initialised static storage, it costs only the pages that
// lines have reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class LogHistory {
 public:
  static constexpr size_t kMaxLines = 10000;
  // A longer line keeps its first kMaxLineBytes - 1 bytes and its closing newline.
  static constexpr size_t kMaxLineBytes = 4096;
  // Room for kMaxLines lines of kMaxLineBytes, each after its length: about 39 MiB.
  static constexpr size_t kBytes = kMaxLines * (4 + kMaxLineBytes);

  void Append(std::string_view line);
  size_t size() const { return lines_; }

  // Calls visit(first, second) for each line, oldest first; the line is `first` followed by
  // `second`, which is empty unless the line wraps round the ring's end. Read while another
  // thread appends, a line may come out garbled, but nothing is read out of bounds.
  template <typename Visit>
  void ForEach(Visit visit) const {
    uint64_t at = head_;
    for (size_t i = 0; i < lines_ && at + 4 <= tail_; ++i) {
      const uint32_t length = LengthAt(at);
      if (length > kMaxLineBytes) return;
      at += 4;
      const size_t offset = at % kBytes;
      const size_t first = length < kBytes - offset ? length : kBytes - offset;
      visit(std::string_view(bytes_ + offset, first), std::string_view(bytes_, length - first));
      at += length;
    }
  }

 private:
  uint32_t LengthAt(uint64_t position) const;

  // Each line is its length (4 bytes) and its bytes. Positions count every byte ever written,
  // so their remainder by kBytes is the place in the ring.
  char bytes_[kBytes];
  uint64_t head_ = 0;  // the oldest line
  uint64_t tail_ = 0;  // where the next line goes
  size_t lines_ = 0;
};
