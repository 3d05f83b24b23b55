// Plon/foundation/Color: the library's colour, four floats handed to OpenGL as one RGBA colour.
#pragma once

struct Color {
  float red = 0, green = 0, blue = 0, alpha = 1;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1) : red(r), green(g), blue(b), alpha(a) {}

  // The four channels in order, as glColor4fv wants them.
  const float* Data() const { return &red; }

  static const Color kWhite, kBlack, kRed, kGreen, kBlue, kYellow, kMagenta, kCyan;
};

inline constexpr Color Color::kWhite{1, 1, 1};
inline constexpr Color Color::kBlack{0, 0, 0};
inline constexpr Color Color::kRed{1, 0, 0};
inline constexpr Color Color::kGreen{0, 1, 0};
inline constexpr Color Color::kBlue{0, 0, 1};
inline constexpr Color Color::kYellow{1, 1, 0};
inline constexpr Color Color::kMagenta{1, 0, 1};
inline constexpr Color Color::kCyan{0, 1, 1};
