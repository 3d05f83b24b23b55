// vesk/engine_api: the flat engine functions of the scripts: screen, window, keys and mouse,
// directories, two small drawing calls and the exit request.
#include "vesk/engine_api.h"

#include <lua.hpp>

#include <GL/gl.h>
#include <GL/glu.h>

#include "vesk/bind/bind.h"
#include "vesk/core.h"
#include "vesk/engine_api_stack.h"
#include "vesk/perfbar.h"
#include "vesk/scripted_objects.h"

bool gExitRequested = false;

namespace {

int GetScreenX() { return gScreenWidth; }
int GetScreenY() { return gScreenHeight; }
const char* GetMidName() { return "TolVane"; }
void TriggerExit() { gExitRequested = true; }

void SetNoTexture() {
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void GluPerspective(double fovy, double aspect, double z_near, double z_far) {
  gluPerspective(fovy, aspect, z_near, z_far);
}

}  // namespace

void RegisterEngineApi(lua_State* L) {
  bind::Function<&GetScreenX>(L, "GetScreenX");
  bind::Function<&GetScreenY>(L, "GetScreenY");
  bind::Function<&GetMidName>(L, "GetMidName");
  bind::Function<&TriggerExit>(L, "TriggerExit");
  bind::Function<&SetPerfBarsShown>(L, "Perfbar_Set");
  bind::Function<&SetNoTexture>(L, "SetNoTexture");
  bind::Function<&GluPerspective>(L, "gluPerspective");
  RegisterStackApi(L);
  RegisterScriptedObjects(L);
}
