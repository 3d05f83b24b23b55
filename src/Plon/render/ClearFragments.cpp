// Plon/render/ClearFragments: the test of the blending state and of what else a fragment touches.
#include "Plon/render/ClearFragments.h"

#include <GL/glew.h>

namespace {

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// A query of `target` counts the fragments drawn now.
bool IsCounting(GLenum target) {
  GLint query = 0;
  glGetQueryiv(target, GL_CURRENT_QUERY, &query);
  return query != 0;
}

}  // namespace

bool ClearFragmentsChangeNothing() {
  if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_STENCIL_TEST) ||
      glIsEnabled(GL_COLOR_LOGIC_OP))
    return false;
  if (glIsEnabled(GL_DEPTH_TEST) && Integer(GL_DEPTH_WRITEMASK)) return false;
  if (Integer(GL_BLEND_SRC_RGB) != GL_SRC_ALPHA || Integer(GL_BLEND_SRC_ALPHA) != GL_SRC_ALPHA ||
      Integer(GL_BLEND_DST_RGB) != GL_ONE_MINUS_SRC_ALPHA ||
      Integer(GL_BLEND_DST_ALPHA) != GL_ONE_MINUS_SRC_ALPHA ||
      Integer(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD ||
      Integer(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD)
    return false;
  return !IsCounting(GL_SAMPLES_PASSED) && !IsCounting(GL_ANY_SAMPLES_PASSED);
}
