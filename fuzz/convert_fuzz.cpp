// The strict conversions against reference readings from the C library: each conversion must
// accept exactly the texts of its grammar and then give the reference value.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Plon/foundation/Utils.h"

namespace {

// Letters continue the digits from 10, so 'z' is 35 and counts only in base 36; any other
// character maps to 99, which no base reaches.
bool IsDigitOf(char c, int base) {
  int value = c >= '0' && c <= '9' ? c - '0'
              : c >= 'a' && c <= 'z' ? c - 'a' + 10
              : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                     : 99;
  return value < base;
}

void CheckInt(const std::string& s, int base) {
  bool negative = !s.empty() && s[0] == '-';
  std::string digits = s.substr(negative ? 1 : 0);
  // A negative text may not start with '0', so "-0" and "-07" fall outside the grammar.
  bool grammar = !digits.empty() && !(negative && digits[0] == '0');
  for (char c : digits) grammar = grammar && IsDigitOf(c, base);
  errno = 0;
  // strtoll runs only on grammar texts, and errno is cleared before it so that its ERANGE can be
  // seen.
  long long reference = grammar ? std::strtoll(s.c_str(), nullptr, base) : 0;
  bool in_range = errno != ERANGE && reference >= INT32_MIN && reference <= INT32_MAX;
  // The output is preset to 7 so the check can see that a refused text leaves it untouched.
  int result = 7;
  bool ok = ToInt(s, &result, base, true);
  if (ok != (grammar && in_range) || (ok && result != reference) || (!ok && result != 7))
    std::abort();
  // The mode with false also refuses leading zeros on more than one digit: "007" fails, while "0"
  // passes.
  bool strict_ok = ToInt(s, &result, base, false);
  if (strict_ok != (ok && !(digits.size() > 1 && digits[0] == '0'))) std::abort();
}

void CheckReal(const std::string& s) {
  double result = 0.25;
  // Only accepted texts are checked: they may hold digits, at most one point and a minus only in
  // front, and must give the value atof gives.
  if (!ToReal(s, &result)) return;
  size_t points = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.') ++points;
    else if (!(s[i] >= '0' && s[i] <= '9') && !(i == 0 && s[i] == '-')) std::abort();
  }
  if (points > 1 || result != std::atof(s.c_str())) std::abort();
}

void CheckChar(const std::string& s) {
  char result = 0;
  if (!ToChar(s, &result, true)) return;
  // An accepted text is either one quoted character or a decimal code from 0 to 255.
  bool quoted = s.size() == 3 && s[0] == '\'' && s[2] == '\'';
  int code = 0;
  if (quoted ? result != s[1]
             : !ToInt(s, &code, 10, true) || code < 0 || code > 255 ||
                   static_cast<unsigned char>(result) != code)
    std::abort();
}

void CheckPointer(const std::string& s) {
  // Up to eight hex digits are accepted, and they read back as the pointer's integer value.
  bool grammar = s.size() <= 8;
  for (char c : s) grammar = grammar && IsDigitOf(c, 16);
  void* result = nullptr;
  bool ok = ToPointer(s, &result);
  if (ok != grammar) std::abort();
  if (ok && reinterpret_cast<uintptr_t>(result) != std::strtoull(s.c_str(), nullptr, 16))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // The base follows the input length: 40 bytes give 2 + 40 % 35 = 7, so bases 2 to 36 all occur.
  CheckInt(text, 2 + static_cast<int>(size % 35));
  CheckInt(text, 10);
  CheckReal(text);
  CheckChar(text);
  CheckPointer(text);
  return 0;
}
