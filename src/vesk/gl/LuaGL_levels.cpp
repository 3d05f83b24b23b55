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

void Provide(GLuint texture) {
  // Inside Begin/End the query fails and leaves the sentinel; so does the call it precedes.
  GLint list = -1;
  glGetIntegerv(GL_LIST_INDEX, &list);
  if (list < 0) return;
  // Levels built while a list is compiled would go into the list.
  if (list != 0) {
    gListLooksBelowPictures = true;
    return;
  }
  ProvideMipmapsOfGlTexture(texture);
}

}  // namespace

void BeforeLevelOfBoundTexture(GLenum target, GLint level) {
  if (target == GL_TEXTURE_2D && level != 0) Provide(Bound2D());
}

void BeforeLevelOfTexture(GLuint texture, GLint level) {
  if (level != 0) Provide(texture);
}

void BeforeTexParameter(GLenum target, GLenum pname, GLfloat value) {
  if (target == GL_TEXTURE_2D && pname == GL_TEXTURE_MIN_FILTER && IsMipmapFilter(value))
    Provide(Bound2D());
}

void AfterEndList() {
  if (!gListLooksBelowPictures) return;
  gListLooksBelowPictures = false;
  ProvideMipmapsEverywhere();
}
