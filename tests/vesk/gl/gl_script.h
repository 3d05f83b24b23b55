// Test support for the gl binding: a window of the platform layer with its compatibility
// OpenGL context, and a script state holding the `gl` table and the GL object classes. Header
// only, so every test folder that needs it can include it.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "Plon/platform/Os.h"
#include "vesk/api/core_glutil_bind.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/gl/LuaGL_ext.h"

// A 64 x 64 window of the platform layer, its context current (and GLEW ready) while the
// object lives.
class GlWindow {
 public:
  GlWindow();
  ~GlWindow();
  bool ok() const { return window_ != nullptr; }

 private:
  OsWindowData* window_ = nullptr;
};

class GlScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a chunk; returns its error message, or "" when it ran through.
  std::string Run(const std::string& chunk);
  // Runs "return <expressions>" and joins the results' tostring forms with ",".
  std::string Eval(const std::string& expressions);

  GlWindow* window_ = nullptr;
  lua_State* L = nullptr;
};


inline GlWindow::GlWindow() {
  Os::Init();
  window_ = Os::CreateWindow("gl binding test", 0, 0, 64, 64, false, 8, nullptr, false);
}

inline GlWindow::~GlWindow() {
  if (window_) Os::DestroyWindow(window_);
}

inline void GlScriptTest::SetUp() {
  window_ = new GlWindow();
  ASSERT_TRUE(window_->ok());
  L = luaL_newstate();
  luaL_openlibs(L);
  OpenGlBinding(L);
  OpenGlExtBinding(L);
  RegisterGlObjectClasses(L);
}

inline void GlScriptTest::TearDown() {
  if (L) lua_close(L);
  delete window_;
}

inline std::string GlScriptTest::Run(const std::string& chunk) {
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    lua_pop(L, 1);
    return message;
  }
  return "";
}

inline std::string GlScriptTest::Eval(const std::string& expressions) {
  int base = lua_gettop(L);
  std::string chunk = "return " + expressions;
  if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
    std::string message = std::string("error: ") + lua_tostring(L, -1);
    lua_settop(L, base);
    return message;
  }
  std::string joined;
  lua_getglobal(L, "tostring");
  int tostring = lua_gettop(L);
  for (int i = base + 1; i < tostring; ++i) {
    lua_pushvalue(L, tostring);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (i > base + 1) joined += ",";
    joined += lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_settop(L, base);
  return joined;
}
