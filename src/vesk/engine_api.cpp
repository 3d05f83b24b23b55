// vesk/engine_api: the flat engine functions of the scripts: screen, window, keys and mouse,
// the configuration and desktop directories, two small drawing calls and the exit request.
#include "vesk/engine_api.h"

#include <lua.hpp>

#include <GL/gl.h>
#include <GL/glu.h>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Input.h"
#include "vesk/bind/bind.h"
#include "vesk/core.h"
#include "vesk/engine_api_stack.h"
#include "vesk/os.h"
#include "vesk/perfbar_bind.h"
#include "vesk/screenshot.h"
#include "vesk/script_keys.h"
#include "vesk/scripted_objects.h"
#include "vesk/sound_api_bind.h"
#include "vesk/texture_api_bind.h"

bool gExitRequested = false;

namespace {

Input* script_input = nullptr;

int GetScreenX() { return gScreenWidth; }
int GetScreenY() { return gScreenHeight; }
const char* GetMidName() { return "TolVane"; }
void TriggerExit() { gExitRequested = true; }

// Focus is asked of the System singleton's window rather than of script_input, so this one call
// does not depend on SetScriptInput having run.
bool WindowInFocus() { return System::GetInstance()->window()->IsInFocus(); }
// The mouse and key functions from here to WasKeyPressed_Frame read through script_input without a
// null check, so SetScriptInput must have run before any script calls them.
int GetMouseX() { return script_input->GetMouseX(); }
int GetMouseY() { return script_input->GetMouseY(); }
void ShowMouseCursor(bool show) { script_input->SetMouseCursorVisibility(show); }
// Both key functions turn the script's key name into a key through KeyFromScriptName: this one
// asks whether the key is down this frame, the next uses the input's no-repeat press query.
bool IsKeyDownFrame(std::string_view id) {
  return script_input->IsKeyDownFrame(KeyFromScriptName(id));
}
bool WasKeyPressed_Frame(std::string_view id) {
  return script_input->IsKeyPressedNoRepeat(KeyFromScriptName(id));
}

// Turns off 2D texturing and resets the texture matrix, then leaves the matrix mode at modelview
// whatever it was before, so the script's later transforms land on the modelview matrix.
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

void SetScriptInput(Input* input) { script_input = input; }

// Each function becomes a script global under its quoted name, which matches the C++ name except
// for gluPerspective.
void RegisterEngineApi(lua_State* L) {
  bind::Function<&WindowInFocus>(L, "WindowInFocus");
  bind::Function<&GetMouseX>(L, "GetMouseX");
  bind::Function<&GetMouseY>(L, "GetMouseY");
  bind::Function<&ShowMouseCursor>(L, "ShowMouseCursor");
  bind::Function<&IsKeyDownFrame>(L, "IsKeyDownFrame");
  bind::Function<&WasKeyPressed_Frame>(L, "WasKeyPressed_Frame");
  bind::Function<&GetScreenX>(L, "GetScreenX");
  bind::Function<&GetScreenY>(L, "GetScreenY");
  bind::Function<&GetMidName>(L, "GetMidName");
  bind::Function<&TriggerExit>(L, "TriggerExit");
  bind::Function<&GetConfigDirectory>(L, "GetConfigDirectory");
  bind::Function<&MakeConfigDirectory>(L, "MakeConfigDirectory");
  bind::Function<&GetDesktopDirectory>(L, "GetDesktopDirectory");
  bind::Function<&SetNoTexture>(L, "SetNoTexture");
  bind::Function<&GluPerspective>(L, "gluPerspective");
  bind::Function<&ScreenshotTo>(L, "ScreenshotTo");
  RegisterStackApi(L);
  RegisterScriptedObjects(L);
  RegisterPerfBarApi(L);
  RegisterSoundApi(L);
  RegisterTextureApi(L);
}
