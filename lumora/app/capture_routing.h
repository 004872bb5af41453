// Routing input to a running binding capture: while the model captures a key, a pad input,
// a hotkey or an NES camera key, the frame loop hands every SDL event here instead of to
// the GUI. Escape cancels every capture, Backspace clears the binding, and a finished
// capture goes to one capture target (the console's binding files) or, when the host keeps
// the bindings in the settings block, into the model.
#pragma once
#include "lumora/window/connected_gamepad.h"

#include <SDL3/SDL_events.h>
#include <cstdint>

struct LauncherModel;

// Where finished captures go and what the pads report; tests put recorders in its place.
struct CaptureTargets {
    void (*set_key_binding)(LauncherModel* model, int player, int button, int code);
    void (*set_key_binding_slot)(LauncherModel* model, int player, int button, int slot, int code);
    void (*capture_pad_binding)(LauncherModel* model, int player, int action, int kind, int code, int sign);
    void (*set_hotkey)(LauncherModel* model, int action, int keycode, int modifiers);
    void (*set_nes_camera_key)(LauncherModel* model, int action, int scancode);
    uint32_t (*button_mask)(SDL_JoystickID pad);
    int (*pad_idle)(SDL_JoystickID pad);
};
// The real targets: the binding files and the open gamepads.
const CaptureTargets& binding_capture_targets();

// A key, pad, hotkey or pad-key capture runs.
bool capture_running(const LauncherModel* model);
// The pad a pad capture listens to, 0 for any: the player's gamepad, else the connected
// pad whose GUID the player's settings name.
SDL_JoystickID capture_expected_pad(const LauncherModel* model, const ConnectedGamepad* pads, int count);
// One event while a capture runs.
void route_capture_event(LauncherModel* model, const SDL_Event& event, const ConnectedGamepad* pads, int count,
                         const CaptureTargets& targets);
// Once per frame, with the gamepads just polled: a map-all capture waiting for the pad's
// release, and the PlayStation d-pad held down at the start of a capture.
void poll_capture_pads(LauncherModel* model, const ConnectedGamepad* pads, int count, const CaptureTargets& targets);
