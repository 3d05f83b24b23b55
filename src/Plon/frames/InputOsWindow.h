// Plon/frames/InputOsWindow: the window an Input serves in the running program: the window
// object's platform window, reached through Os, and the window object's own key handling.
#pragma once

#include <memory>

#include "Plon/input/Input.h"

class PlonWindow;

std::unique_ptr<InputWindow> MakeOsInputWindow(PlonWindow* window);
