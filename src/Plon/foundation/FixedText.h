// Plon/foundation/FixedText: text put together in a buffer of fixed size, without allocating or
// locking, so that it can be built inside a signal handler (the crash path's log lines, the
// reporter's arguments). What does not fit is cut off.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

// A number in hexadecimal, lower case, zero-padded to at least `digits` digits: printf's "%0*x".
struct Hex {
  uint64_t value;
  int digits = 1;
};
// A number right-aligned in `width` characters: printf's "%*lld".
struct Decimal {
  long long value;
  int width = 0;
};
// A number with `decimals` digits after the point, right-aligned in `width`: printf's "%*.*f".
// Exact where value × 10^decimals is a whole number in a double, as it is for every float shown
// with up to three decimals.
struct Fixed {
  double value;
  int width = 0;
  int decimals = 3;
};
// Text right-aligned in `width` characters: printf's "%*s".
struct Padded {
  std::string_view text;
  int width = 0;
};

template <size_t Capacity>
class FixedText {
  static_assert(Capacity > 1, "room for at least one character and the terminator");

 public:
  static constexpr size_t kCapacity = Capacity;  // terminator included

  FixedText() { data_[0] = 0; }
  // Appends each piece: text, a character, an integer, or one of the number forms above.
  template <typename... Pieces>
  FixedText& Add(const Pieces&... pieces) {
    (AddPiece(pieces), ...);
    return *this;
  }
  std::string_view view() const { return {data_, size_}; }
  const char* c_str() const { return data_; }  // always terminated
  size_t size() const { return size_; }

 private:
  void AddPiece(std::string_view text) {
    const size_t room = Capacity - 1 - size_;
    const size_t n = text.size() < room ? text.size() : room;
    for (size_t i = 0; i < n; ++i) data_[size_ + i] = text[i];
    size_ += n;
    data_[size_] = 0;
  }
  void AddPiece(const char* text) { AddPiece(std::string_view(text ? text : "(null)")); }
  void AddPiece(char c) { AddPiece(std::string_view(&c, 1)); }
  template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
  void AddPiece(Integer value) {
    AddPiece(Decimal{static_cast<long long>(value)});
  }
  void AddPiece(Padded padded) {
    for (int i = static_cast<int>(padded.text.size()); i < padded.width; ++i) AddPiece(' ');
    AddPiece(padded.text);
  }
  void AddPiece(Decimal decimal) {
    char reversed[24];
    int n = 0;
    unsigned long long magnitude = static_cast<unsigned long long>(decimal.value);
    if (decimal.value < 0) magnitude = 0ull - magnitude;
    do reversed[n++] = static_cast<char>('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (decimal.value < 0) reversed[n++] = '-';
    AddReversed(reversed, n, decimal.width);
  }
  void AddPiece(Hex hex) {
    char reversed[16];
    int n = 0;
    uint64_t value = hex.value;
    do reversed[n++] = "0123456789abcdef"[value & 15];
    while ((value >>= 4) != 0);
    while (n < hex.digits && n < 16) reversed[n++] = '0';
    AddReversed(reversed, n, 0);
  }
  void AddPiece(Fixed fixed) {
    // Rounded to nearest with ties to even, as printf rounds an exact binary value.
    double scale = 1;
    for (int i = 0; i < fixed.decimals; ++i) scale *= 10;
    const double scaled = std::nearbyint(std::fabs(fixed.value) * scale);
    unsigned long long units = scaled < 1.8e19 ? static_cast<unsigned long long>(scaled) : 0;
    char reversed[48];
    int n = 0;
    for (int i = 0; i < fixed.decimals && n < 20; ++i, units /= 10)
      reversed[n++] = static_cast<char>('0' + units % 10);
    if (fixed.decimals > 0) reversed[n++] = '.';
    do reversed[n++] = static_cast<char>('0' + units % 10);
    while ((units /= 10) != 0);
    if (std::signbit(fixed.value)) reversed[n++] = '-';
    AddReversed(reversed, n, fixed.width);
  }
  void AddReversed(const char* reversed, int n, int width) {
    for (int i = n; i < width; ++i) AddPiece(' ');
    char text[48];
    int size = 0;
    while (n > 0) text[size++] = reversed[--n];
    AddPiece(std::string_view(text, size));
  }

  char data_[Capacity];
  size_t size_ = 0;
};
