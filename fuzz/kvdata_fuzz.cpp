// The kvdata reader over any text, and the writer over what it read: reading must end in
// objects, end of input or a failed CHECK; an object that can be written must read back the same,
// but for what the format cannot carry: empty values, which the writer leaves out, and white
// space at the end of a value or the start of a key (from lines such as "= k=v  ="), which the
// reader trims off the written line.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "check_failure.h"
#include "vesk/base/kvdata.h"
#include "vesk/base/parse.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Each key's values as they survive writing and reading.
std::map<std::string, std::string> Written(const kvData& data) {
  std::map<std::string, std::string> kept;
  for (const auto& entry : data.kv) {
    std::string joined;
    for (std::string piece : Tokenize(entry.second, "\n")) {
      while (!piece.empty() && IsSpace(piece.back())) piece.pop_back();
      if (!piece.empty()) joined += (joined.empty() ? "" : "\n") + piece;
    }
    if (!joined.empty()) kept[entry.first] = joined;
  }
  return kept;
}

bool HasKeyStartingWithSpace(const kvData& data) {
  for (const auto& entry : data.kv)
    if (IsSpace(entry.first[0])) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kvData object;
  int header = 0, end = 0;
  for (;;) {
    bool read = false;
    if (FailsCheck([&] { read = static_cast<bool>(ReadKvData(in, &object, &header, &end)); }))
      return 0;
    if (!read) return 0;
    if (header > end) std::abort();
    std::string text;
    if (FailsCheck([&] { text = WriteKvData(object); }) || HasKeyStartingWithSpace(object))
      continue;
    std::istringstream again(text);
    kvData reread;
    if (FailsCheck([&] { ReadKvData(again, &reread); })) std::abort();
    if (reread.category != object.category || Written(reread) != Written(object)) std::abort();
  }
}
