// vesk/gl/LuaGL_levels: when a script can see below a host texture's picture.
#include "vesk/gl/LuaGL_levels.h"

#include "Plon/render/OpenGl.h"

namespace {

// Set when a call compiled into a display list looks below a picture; the chains come at EndList.
bool gListLooksBelowPictures = false;

GLuint Bound2D() {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  return GLuint(bound);
}

// Whether levels may be built now. While a list is compiled they would go into it: the chains
// wait for EndList, and then every texture gets one, as the list may run with any bound.
bool MayBuildNow() {
  GLint list = -1;
  glGetIntegerv(GL_LIST_INDEX, &list);
  // Inside Begin/End the query fails and leaves the sentinel; so does the call it precedes.
  if (list < 0) return false;
  if (list != 0) gListLooksBelowPictures = true;
  return list == 0;
}

void ProvideOf(GLuint texture) {
  if (MayBuildNow()) ProvideMipmapsOfGlTexture(texture);
}

}  // namespace

void BeforeLevelOfBoundTexture(GLenum target, GLint level) {
  if (target == GL_TEXTURE_2D && level != 0) ProvideOf(Bound2D());
}

void BeforeLevelOfTexture(GLuint texture, GLint level) {
  if (level != 0) ProvideOf(texture);
}

void BeforeTexParameter(GLenum target, GLenum pname, GLfloat value) {
  if (target == GL_TEXTURE_2D && pname == GL_TEXTURE_MIN_FILTER && IsMipmapFilter(value))
    ProvideOf(Bound2D());
}

void BeforeUseProgram(GLuint program) {
  if (program != 0 && MayBuildNow()) ProvideMipmapsEverywhere();
}

void AfterEndList() {
  if (!gListLooksBelowPictures) return;
  gListLooksBelowPictures = false;
  ProvideMipmapsEverywhere();
}
