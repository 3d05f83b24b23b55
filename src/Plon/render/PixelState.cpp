// Plon/render/PixelState: saving, neutralising and restoring the pixel-store and pixel-transfer
// parameters.
#include "Plon/render/PixelState.h"

#include <GL/glew.h>

#include <iterator>

namespace {

using Kind = ScopedPixelState::Saved::Kind;

// One parameter and the value that makes it have no effect; every such value is 0 or 1, so an int
// holds it and Set widens it to double.
struct Neutral {
  Kind kind;
  GLenum name;
  GLint value;
};

constexpr Kind kStore = ScopedPixelState::Saved::kStore;
constexpr Kind kInt = ScopedPixelState::Saved::kTransferInt;
constexpr Kind kFloat = ScopedPixelState::Saved::kTransferFloat;

constexpr Neutral kPackLayout[] = {
    {kStore, GL_PACK_ALIGNMENT, 1},   {kStore, GL_PACK_ROW_LENGTH, 0},
    {kStore, GL_PACK_SKIP_ROWS, 0},   {kStore, GL_PACK_SKIP_PIXELS, 0},
    {kStore, GL_PACK_SKIP_IMAGES, 0}, {kStore, GL_PACK_IMAGE_HEIGHT, 0}};
constexpr Neutral kUnpackLayout[] = {
    {kStore, GL_UNPACK_ALIGNMENT, 1},   {kStore, GL_UNPACK_ROW_LENGTH, 0},
    {kStore, GL_UNPACK_SKIP_ROWS, 0},   {kStore, GL_UNPACK_SKIP_PIXELS, 0},
    {kStore, GL_UNPACK_SKIP_IMAGES, 0}, {kStore, GL_UNPACK_IMAGE_HEIGHT, 0}};
constexpr Neutral kPackBytes[] = {{kStore, GL_PACK_SWAP_BYTES, 0}, {kStore, GL_PACK_LSB_FIRST, 0}};
constexpr Neutral kUnpackBytes[] = {{kStore, GL_UNPACK_SWAP_BYTES, 0},
                                    {kStore, GL_UNPACK_LSB_FIRST, 0}};
// Pixel transfer applies in both directions.
constexpr Neutral kTransfer[] = {
    {kInt, GL_MAP_COLOR, 0},     {kInt, GL_MAP_STENCIL, 0},   {kInt, GL_INDEX_SHIFT, 0},
    {kInt, GL_INDEX_OFFSET, 0},  {kFloat, GL_RED_SCALE, 1},   {kFloat, GL_RED_BIAS, 0},
    {kFloat, GL_GREEN_SCALE, 1}, {kFloat, GL_GREEN_BIAS, 0},  {kFloat, GL_BLUE_SCALE, 1},
    {kFloat, GL_BLUE_BIAS, 0},   {kFloat, GL_ALPHA_SCALE, 1}, {kFloat, GL_ALPHA_BIAS, 0},
    {kFloat, GL_DEPTH_SCALE, 1}, {kFloat, GL_DEPTH_BIAS, 0}};

// Writes a parameter through the call its kind needs: pixel-store, integer transfer, or float
// transfer.
void Set(const ScopedPixelState::Saved& parameter) {
  switch (parameter.kind) {
    case kStore: glPixelStorei(parameter.name, GLint(parameter.value)); break;
    case kInt: glPixelTransferi(parameter.name, GLint(parameter.value)); break;
    case kFloat: glPixelTransferf(parameter.name, GLfloat(parameter.value)); break;
  }
}

// Saves each parameter's value after `saved`, then sets its neutral value.
template <size_t N>
void Neutralise(const Neutral (&parameters)[N], ScopedPixelState::Saved* saved, int* count) {
  // Each value is read before it is overwritten, and count advances once per entry, so saved_
  // keeps the entries in the order they were neutralised.
  for (const Neutral& n : parameters) {
    ScopedPixelState::Saved& s = saved[(*count)++];
    s = {n.kind, n.name, 0};
    glGetDoublev(n.name, &s.value);
    Set({n.kind, n.name, double(n.value)});
  }
}

}  // namespace

ScopedPixelState::ScopedPixelState(PixelDirection direction, PixelNeutral neutral) {
  // The pack and unpack arrays have equal sizes, so this bounds both directions: 6 layout, 2 byte
  // and 14 transfer entries make 22 of the 24 slots.
  static_assert(std::size(kPackLayout) + std::size(kPackBytes) + std::size(kTransfer) <= kMaxSaved,
                "");
  const bool pack = direction == PixelDirection::kPack;
  if (pack)
    Neutralise(kPackLayout, saved_, &count_);
  else
    Neutralise(kUnpackLayout, saved_, &count_);
  // With kLayout only the six layout parameters of the chosen direction are saved and changed.
  if (neutral == PixelNeutral::kLayout) return;
  if (pack)
    Neutralise(kPackBytes, saved_, &count_);
  else
    Neutralise(kUnpackBytes, saved_, &count_);
  // Pixel transfer has no pack or unpack variant, so the same entries serve both directions.
  Neutralise(kTransfer, saved_, &count_);
}

// Restores in reverse order of saving, undoing the last parameter set first.
ScopedPixelState::~ScopedPixelState() {
  while (count_ > 0) Set(saved_[--count_]);
}
