// Plon/widgets/WidgetMouse: where the mouse is, for widgets that follow it.
#pragma once

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Input.h"

// The cursor in the frame's window, in window pixels; false outside a window with input.
inline bool GetFrameMouse(const PlonFrame* frame, int* x, int* y) {
  PlonWindow* window = frame->GetWindow();
  if (window == nullptr || window->GetInput() == nullptr) {
    *x = *y = -1;
    return false;
  }
  *x = window->GetInput()->GetMouseX();
  *y = window->GetInput()->GetMouseY();
  return true;
}

// The frame's window's input system, or null.
inline const Input* GetFrameInput(const PlonFrame* frame) {
  PlonWindow* window = frame->GetWindow();
  return window != nullptr ? window->GetInput() : nullptr;
}

inline bool IsPressType(int type) {
  return type == KeyEvent::kPress || type == KeyEvent::kDoublePress;
}
inline bool IsAnyPressType(int type) { return IsPressType(type) || type == KeyEvent::kRepeat; }
