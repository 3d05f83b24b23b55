/*
 * Defines the script classes for the GL object wrappers: each gets a factory constructor and one
 * get method.
 */
#include "vesk/api/core_glutil_bind.h"

#include <memory>
#include <string_view>

#include "vesk/api/core_glutil.h"
#include "vesk/bind/bind.h"

namespace {

template <typename T>
std::unique_ptr<T> Make() {
  return std::make_unique<T>();
}

// GlShader takes a std::string, so the script's kind view is copied into one.
std::unique_ptr<GlShader> MakeShader(std::string_view kind) {
  return std::make_unique<GlShader>(std::string(kind));
}

// The factory is a template argument, so each class binds without runtime state.
template <typename T, auto kConstructor>
void RegisterGlObject(lua_State* L, const char* name) {
  bind::Class<T>(L, name).template Constructor<kConstructor>().template Method<&T::get>("get");
}

}  // namespace

void RegisterGlObjectClasses(lua_State* L) {
  RegisterGlObject<GlTexture, &Make<GlTexture>>(L, "GlTexture");
  RegisterGlObject<GlRenderbuffer, &Make<GlRenderbuffer>>(L, "GlRenderbuffer");
  RegisterGlObject<GlFramebuffer, &Make<GlFramebuffer>>(L, "GlFramebuffer");
  RegisterGlObject<GlProgram, &Make<GlProgram>>(L, "GlProgram");
  RegisterGlObject<GlShader, &MakeShader>(L, "GlShader");
  RegisterGlObject<GlListID, &Make<GlListID>>(L, "GlListID");
}
