// vesk/base/kvdata: named objects of key-value lines, the host layer's small text format:
//
//   category {
//     key=value        # a key on several lines collects its values joined by "\n"
//     key              # alone: an empty value
//   }
//
// Comments, white space around lines and empty lines are ignored. Malformed text is a failed
// CHECK; only running out of input before a header is a normal outcome.
#pragma once

#include <istream>
#include <map>
#include <string>

class kvData {
 public:
  std::string category;
  std::map<std::string, std::string> kv;

  // The value of `key`; a missing key logs the object and fails a CHECK.
  std::string Read(const std::string& key) const;
  // The value of `key`, which is removed; a missing key fails a CHECK.
  std::string Consume(const std::string& key);
  // The value of `key`, or "(missing key KEY)".
  std::string ReadOrMissing(const std::string& key) const;

  bool isDone() const { return kv.empty(); }
  // Fails a CHECK unless every key was consumed.
  void ShouldBeDone() const;

  // "\"category\" : { \"key\" -> \"value\" }, ..." for log lines.
  std::string DebugText() const;
};

// Reads the next object into *data. At end of input before a header the stream is left failed
// and *data empty. The counters come both or neither: *header_line gets the header's line
// number and *end_line the closing line's, counting on from the previous *end_line.
std::istream& ReadKvData(std::istream& in, kvData* data, int* header_line = nullptr,
                         int* end_line = nullptr);

// The object's text form. Values must be printable ASCII without "=" or "#" (a failed CHECK
// otherwise); keys with an empty value are left out.
std::string WriteKvData(const kvData& data);
