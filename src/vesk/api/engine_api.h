// vesk/api/engine_api: the flat engine functions of the scripts (screen, window, keys and mouse, two
// small drawing calls and the exit request) and what they share with the frame loop. Knows
// nothing of Lua (see engine_api_bind).
#pragma once

#include <string_view>

class Input;

// Set by the scripts' `TriggerExit`; the frame loop then closes the window at the end of the
// frame. Never cleared.
extern bool gExitRequested;

// The input system the key and mouse functions read: the window's, set once it exists.
void SetScriptInput(Input* input);

// The script functions of the same names (`gluPerspective` for GluPerspective). Keys are
// named as the scripts name them.
int GetScreenX();
int GetScreenY();
const char* GetMidName();
void TriggerExit();
bool WindowInFocus();
int GetMouseX();
int GetMouseY();
void ShowMouseCursor(bool show);
bool IsKeyDownFrame(std::string_view id);
bool WasKeyPressed_Frame(std::string_view id);
bool WasKeyReleased_Frame(std::string_view id);
// Turns texturing off and resets the texture matrix.
void SetNoTexture();
void GluPerspective(double fovy, double aspect, double z_near, double z_far);
