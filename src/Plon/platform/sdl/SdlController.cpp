/*
 * Reads a game controller through SDL's mapping into the joystick key amounts: six axes through
 * their slots, the d-pad as hat 0, and 17 buttons from the first button key on. Other keys are
 * left as they were.
 */
#include "Plon/platform/sdl/SdlController.h"

#include "Plon/platform/sdl/JoystickLayout.h"

namespace {

// Trigger axes run from 0 up in SDL, so only the first key of their slot goes above 0.
constexpr struct {
  SDL_GameControllerAxis axis;
  AxisSlot slot;
} kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, kSlotX},       {SDL_CONTROLLER_AXIS_LEFTY, kSlotY},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, kSlotZ}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kSlotRz},
    {SDL_CONTROLLER_AXIS_RIGHTX, kSlotRx},     {SDL_CONTROLLER_AXIS_RIGHTY, kSlotRy},
};

// Buttons 1 to 17.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,
    SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

}  // namespace

void ReadController(SDL_GameController* controller, float amounts[kNumJoystickKeys]) {
  for (const auto& a : kAxes)
    SetAxisKeys(a.slot, AxisValue(SDL_GameControllerGetAxis(controller, a.axis)), amounts);
  // Any nonzero state counts as pressed.
  auto pressed = [controller](SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(controller, button) != 0;
  };
  // Hat 0's four keys take up, right, down and left in that order.
  SetHatKeys(0, pressed(SDL_CONTROLLER_BUTTON_DPAD_UP), pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
             pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN), pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
             amounts);
  // Button keys follow the kButtons order, so A is the first button key and the touchpad the 17th.
  int b = 0;
  for (SDL_GameControllerButton button : kButtons)
    amounts[kJoystickFirstButton + b++] = pressed(button) ? 1.0f : 0.0f;
}
