// Plon/foundation/Utils: strict conversions from text to values. The whole text must be the value:
// no white space is skipped and nothing is left over. Each conversion has a checking form, which
// returns false and leaves the result alone on bad text, and an asserting form, which fails a
// library assertion instead.
#pragma once

#include <string>

bool ToBool(const std::string& s, bool* result);  // "true" or "false"
// Optional '-', then digits of `base` (2 to 36; letters of either case from 10 on), within the
// 32-bit signed range. Texts "-0..." fail; "0" followed by more fails unless allowed.
bool ToInt(const std::string& s, int* result, int base, bool allow_leading_zeros);
bool ToShort(const std::string& s, short* result, int base, bool allow_leading_zeros);
// Up to eight hexadecimal digits without prefix; the empty text is null.
bool ToPointer(const std::string& s, void** result);
// Decimal digits with at most one '.', optional leading '-', no leading zeros and no exponent.
bool ToReal(const std::string& s, double* result);
bool ToFloat(const std::string& s, float* result);
// A quoted character ('x', three characters) or a decimal code from 0 to 255.
bool ToChar(const std::string& s, char* result, bool allow_leading_zeros);

bool ToBool(const std::string& s);
int ToInt(const std::string& s, int base);  // leading zeros allowed
void* ToPointer(const std::string& s);
char ToChar(const std::string& s);

// A double as the nearest float, infinite where it lies beyond the float range.
float NarrowToFloat(double value);
