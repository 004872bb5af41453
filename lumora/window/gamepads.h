// Up to eight open SDL gamepads, polled once per frame, with held-button masks, an idle
// test and the gyro sensor, and the records of them the last frame took.
#pragma once
#include "lumora/window/connected_gamepad.h"

#include <SDL3/SDL_joystick.h>
#include <cstdint>

constexpr int kGamepadSlots = 8;

int poll_gamepads(ConnectedGamepad* out, int max, int gyro_wanted);
int gamepad_is_idle(SDL_JoystickID id);
uint32_t gamepad_button_mask(SDL_JoystickID id);
void close_all_gamepads();

// The gamepads as the last frame saw them, for the pages.
extern ConnectedGamepad connected_gamepads[8];
extern int connected_gamepad_count;
