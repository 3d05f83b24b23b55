// vesk/api/engine_api: the flat engine functions of the scripts: screen, window, keys and mouse,
// two small drawing calls and the exit request.
#include "vesk/api/engine_api.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Input.h"
#include "vesk/api/screen.h"
#include "vesk/script/script_keys.h"

// Only the frame loop reads it, at the end of the frame.
bool gExitRequested = false;

namespace {

// Null until SetScriptInput runs; the mouse and key functions dereference it, so the window must
// exist before any script calls them.
Input* script_input = nullptr;

}  // namespace

int GetScreenX() { return gScreenWidth; }
int GetScreenY() { return gScreenHeight; }
// A string literal, so the returned pointer stays valid for the whole run.
const char* GetMidName() { return "TolVane"; }
void TriggerExit() { gExitRequested = true; }

bool WindowInFocus() { return System::GetInstance()->window()->IsInFocus(); }
int GetMouseX() { return script_input->GetMouseX(); }
int GetMouseY() { return script_input->GetMouseY(); }
void ShowMouseCursor(bool show) { script_input->SetMouseCursorVisibility(show); }
bool IsKeyDownFrame(std::string_view id) {
  return script_input->IsKeyDownFrame(KeyFromScriptName(id));
}
bool WasKeyPressed_Frame(std::string_view id) {
  // The no-repeat query counts only the first press of a held key, not its auto-repeats.
  return script_input->IsKeyPressedNoRepeat(KeyFromScriptName(id));
}
bool WasKeyReleased_Frame(std::string_view id) {
  return script_input->IsKeyReleased(KeyFromScriptName(id));
}

// Leaves the modelview matrix current, whatever mode was current before.
void SetNoTexture() {
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void GluPerspective(double fovy, double aspect, double z_near, double z_far) {
  gluPerspective(fovy, aspect, z_near, z_far);
}

void SetScriptInput(Input* input) { script_input = input; }
