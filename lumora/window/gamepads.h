// Up to eight open SDL gamepads, polled once per frame, with held-button masks, an idle
// test and the gyro sensor.
#pragma once
#include <SDL3/SDL_joystick.h>
#include <cstdint>

struct ConnectedGamepad {
    int id;            // SDL instance id
    char name[64];     // "Gamepad" when SDL has no name
    char guid[40];
    int gyro_valid;    // a gyro reading was taken this frame
    float gyro_value;  // third component of the reading
};

constexpr int kGamepadSlots = 8;

int poll_gamepads(ConnectedGamepad* out, int max, int gyro_wanted);
int gamepad_is_idle(SDL_JoystickID id);
uint32_t gamepad_button_mask(SDL_JoystickID id);
void close_all_gamepads();
