// vesk/api/engine_api_bind: the engine API in the script state, and the registrations of the parts
// that bind themselves (script objects, performance bars, sounds, textures).
#include "vesk/api/engine_api_bind.h"

#include "vesk/api/engine_api.h"
#include "vesk/api/perfbar_bind.h"
#include "vesk/api/screenshot.h"
#include "vesk/api/scripted_objects.h"
#include "vesk/api/sound_api_bind.h"
#include "vesk/api/texture_api_bind.h"
#include "vesk/base/os.h"
#include "vesk/bind/bind.h"
#include "vesk/script/engine_api_stack.h"

// Each call puts one global into the state under the name given, which may differ from the C++
// name. The stack functions come from the script layer, the directory functions from the OS layer.
void RegisterEngineApi(lua_State* L) {
  bind::Function<&WindowInFocus>(L, "WindowInFocus");
  bind::Function<&GetMouseX>(L, "GetMouseX");
  bind::Function<&GetMouseY>(L, "GetMouseY");
  bind::Function<&ShowMouseCursor>(L, "ShowMouseCursor");
  bind::Function<&IsKeyDownFrame>(L, "IsKeyDownFrame");
  bind::Function<&WasKeyPressed_Frame>(L, "WasKeyPressed_Frame");
  bind::Function<&WasKeyReleased_Frame>(L, "WasKeyReleased_Frame");
  bind::Function<&GetScreenX>(L, "GetScreenX");
  bind::Function<&GetScreenY>(L, "GetScreenY");
  bind::Function<&GetMidName>(L, "GetMidName");
  bind::Function<&TriggerExit>(L, "TriggerExit");
  bind::Function<&GetConfigDirectory>(L, "GetConfigDirectory");
  bind::Function<&MakeConfigDirectory>(L, "MakeConfigDirectory");
  bind::Function<&GetDesktopDirectory>(L, "GetDesktopDirectory");
  bind::Function<&SetNoTexture>(L, "SetNoTexture");
  // Registered in lowercase to match the GLU call that scripts know.
  bind::Function<&GluPerspective>(L, "gluPerspective");
  bind::Function<&ScreenshotTo>(L, "ScreenshotTo");
  bind::Function<&get_stack_entry>(L, "get_stack_entry");
  bind::Function<&debugstack_annotated>(L, "debugstack_annotated");
  // The parts that bind themselves register last, after the flat functions, adding their own
  // globals and classes.
  RegisterScriptedObjects(L);
  RegisterPerfBarApi(L);
  RegisterSoundApi(L);
  RegisterTextureApi(L);
}
