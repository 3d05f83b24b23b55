// reporter/layout: where the reporter's window puts its parts, in window pixels. Fixed, so that
// a program driving the window (a test, an accessibility tool) can find the buttons.
#pragma once

namespace reporter {

struct Box {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  int CenterX() const { return x + w / 2; }
  int CenterY() const { return y + h / 2; }
};

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 376;

// The plain-words message: a headline and one line below it.
constexpr Box kMessageBox = {16, 12, 608, 56};
// The dump's last lines, one per row of kDumpLineHeight from kDumpTextTop.
constexpr int kDumpLines = 12;
constexpr int kDumpLineHeight = 16;
constexpr Box kDumpBox = {16, 76, 608, kDumpLines* kDumpLineHeight + 12};
constexpr int kDumpTextLeft = kDumpBox.x + 8;
constexpr int kDumpTextTop = kDumpBox.y + 6;
// Where the dump file is.
constexpr Box kPathBox = {16, kDumpBox.y + kDumpBox.h + 8, 608, 22};
constexpr Box kCopyButton = {360, 324, 152, 36};
constexpr Box kCloseButton = {524, 324, 100, 36};

// The window's background, 0xRRGGBB: what every pixel outside the parts above shows.
constexpr unsigned kBackground = 0xf2f1ec;

}  // namespace reporter
