// Plon/render/PixelState: OpenGL's pixel-store and pixel-transfer state, which decide how pixel
// arrays are laid out in memory and converted on their way to or from OpenGL. Scripts may set it
// at will (gl.PixelStore, gl.PixelTransfer); code that hands OpenGL an array of its own sets what
// it needs for the call and puts the script's state back.
#pragma once

// Pack: OpenGL writes to memory (reading pixels back); unpack: OpenGL reads from memory (uploads).
enum class PixelDirection { kPack, kUnpack };

// What a ScopedPixelState makes neutral.
enum class PixelNeutral {
  // Row alignment 1 and no row length, image height or skips: an array holds exactly the
  // pixels moved, row after row.
  kLayout,
  // The layout, and no byte swapping, no bit-order change, and no pixel transfer (scale, bias,
  // index shift, colour and stencil maps): the bytes arrive as they are.
  kAll,
};

// While alive, pixel arrays move in `direction` with the neutral state asked for; the values
// found come back when it goes. Needs a current GL context.
class ScopedPixelState {
 public:
  ScopedPixelState(PixelDirection direction, PixelNeutral neutral);
  ~ScopedPixelState();
  ScopedPixelState(const ScopedPixelState&) = delete;
  ScopedPixelState& operator=(const ScopedPixelState&) = delete;

  // One parameter and the value it had.
  struct Saved {
    enum Kind { kStore, kTransferInt, kTransferFloat } kind;
    unsigned name;  // a GLenum
    double value;   // exact for every value the parameters take
  };

 private:
  static constexpr int kMaxSaved = 24;
  Saved saved_[kMaxSaved];
  int count_ = 0;
};
