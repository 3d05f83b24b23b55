// Plon/foundation/Utils: the strict conversions.
#include "Plon/foundation/Utils.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Plon/foundation/Base.h"

bool ToBool(const std::string& s, bool* result) {
  // Only these two exact lowercase words pass; on anything else *result is not written.
  if (s != "true" && s != "false") return false;
  *result = s == "true";
  return true;
}

namespace {

// The digit's value in `base`, or -1.
int DigitValue(char c, int base) {
  // Each range also checks the base: in base 16, 'f' gives 15 and 'g' gives -1; in base 8, '9'
  // gives -1.
  if (c >= '0' && c <= '9' && c < '0' + base) return c - '0';
  if (c >= 'A' && c <= 'Z' && c < 'A' + base - 10) return c - 'A' + 10;
  if (c >= 'a' && c <= 'z' && c < 'a' + base - 10) return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ToInt(const std::string& s, int* result, int base, bool allow_leading_zeros) {
  if (base < 2 || base > 36) return false;
  size_t i = 0;
  bool negative = !s.empty() && s[0] == '-';
  if (negative) i = 1;
  if (i == s.size()) return false;
  // A minus followed by 0 is rejected outright, so "-0" and "-05" both fail.
  if (negative && s[i] == '0') return false;
  if (!allow_leading_zeros && s[i] == '0' && s.size() > i + 1) return false;
  // The negative limit is one larger so that "-2147483648" fits; checking after every digit keeps
  // value small enough that the next multiply cannot overflow int64_t.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = DigitValue(s[i], base);
    if (digit < 0) return false;
    value = value * base + digit;
    if (value > limit) return false;
  }
  *result = static_cast<int>(negative ? -value : value);
  return true;
}

bool ToShort(const std::string& s, short* result, int base, bool allow_leading_zeros) {
  int value;
  if (!ToInt(s, &value, base, allow_leading_zeros) || value < -32768 || value > 32767) return false;
  *result = static_cast<short>(value);
  return true;
}

bool ToPointer(const std::string& s, void** result) {
  // At most eight digits, so the value fits 32 bits; the empty text leaves value 0.
  if (s.size() > 8) return false;
  uintptr_t value = 0;
  for (char c : s) {
    int digit = DigitValue(c, 16);
    if (digit < 0) return false;
    value = value * 16 + digit;
  }
  *result = reinterpret_cast<void*>(value);
  return true;
}

bool ToReal(const std::string& s, double* result) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  // A leading 0 must be the whole integer part: "0.5" passes, "05" fails.
  if (i < s.size() && s[i] == '0' && i + 1 < s.size() && s[i + 1] != '.') return false;
  bool seen_point = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !seen_point) {
      seen_point = true;
    } else if (s[i] < '0' || s[i] > '9') {
      return false;
    }
  }
  double value = std::atof(s.c_str());
  // A minus sign that still yields zero, as in "-0" or "-0.0", is rejected.
  if (value == 0 && s[0] == '-') return false;
  *result = value;
  return true;
}

float NarrowToFloat(double value) {
  // Values beyond the float range become infinity explicitly rather than through the cast.
  if (value > FLT_MAX) return HUGE_VALF;
  if (value < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(value);
}

bool ToFloat(const std::string& s, float* result) {
  double value;
  if (!ToReal(s, &value)) return false;
  *result = NarrowToFloat(value);
  return true;
}

bool ToChar(const std::string& s, char* result, bool allow_leading_zeros) {
  // Any character between the quotes is taken as is, the quote itself included.
  if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
    *result = s[1];
    return true;
  }
  int code;
  if (!ToInt(s, &code, 10, allow_leading_zeros) || code < 0 || code > 255) return false;
  *result = static_cast<char>(static_cast<unsigned char>(code));
  return true;
}

bool ToBool(const std::string& s) {
  bool result = false;
  ASSERT(ToBool(s, &result));
  return result;
}

int ToInt(const std::string& s, int base) {
  int result = 0;
  ASSERT(ToInt(s, &result, base, true));
  return result;
}

void* ToPointer(const std::string& s) {
  void* result = nullptr;
  ASSERT(ToPointer(s, &result));
  return result;
}

char ToChar(const std::string& s) {
  char result = 0;
  ASSERT(ToChar(s, &result, true));
  return result;
}
