// Plon/render/PixelGrid: the pixel-grid test, from the matrices, the viewport and the few states
// that move where or how a pixel samples.
#include "Plon/render/PixelGrid.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Within 1/1024 of a pixel: below what the rasteriser's sub-pixel snapping and the sampler's
// filter weights can resolve, so such a position draws as the whole one would.
bool IsWhole(double value) { return std::fabs(value - std::nearbyint(value)) <= 1.0 / 1024; }

// One pixel per unit, either way round; a float's rounding of 2 / size is far inside this.
bool IsUnitScale(double scale) { return std::fabs(std::fabs(scale) - 1) <= 1e-6; }

bool IsIdentity(const GLfloat m[16]) {
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  return true;
}

}  // namespace

bool DrawsOnPixelGrid() {
  GLfloat modelview[16], projection[16], texture[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  // The modelview (column-major): its linear part the identity, its translation in x and y only.
  GLfloat linear[16];
  for (int i = 0; i < 16; ++i) linear[i] = i == 12 || i == 13 ? 0.0f : modelview[i];
  if (!IsIdentity(linear) || !IsIdentity(texture)) return false;
  // The projection: x and y each from itself alone, and no perspective.
  const GLfloat* p = projection;
  if (p[1] != 0 || p[4] != 0 || p[3] != 0 || p[7] != 0 || p[15] != 1) return false;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double half_width = viewport[2] / 2.0, half_height = viewport[3] / 2.0;
  // Window x = (p0 (x + tx) + p12 + 1) w / 2 + viewport x, and so for y.
  if (!IsUnitScale(p[0] * half_width) || !IsUnitScale(p[5] * half_height)) return false;
  if (!IsWhole((double(p[0]) * modelview[12] + p[12] + 1) * half_width + viewport[0]) ||
      !IsWhole((double(p[5]) * modelview[13] + p[13] + 1) * half_height + viewport[1]))
    return false;
  GLint polygon_modes[2], sample_buffers = 0, fog_source = GL_FRAGMENT_DEPTH;
  glGetIntegerv(GL_POLYGON_MODE, polygon_modes);
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
  glGetIntegerv(GL_FOG_COORD_SRC, &fog_source);
  return polygon_modes[0] == GL_FILL && polygon_modes[1] == GL_FILL && sample_buffers == 0 &&
         fog_source == GL_FRAGMENT_DEPTH;
}
