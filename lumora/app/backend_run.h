// The GUI back end and the frame loop: the launcher window's whole life between opening and
// closing the platform window.
#pragma once
#include <SDL3/SDL_events.h>

struct PlatformWindow;
struct LauncherModel;
struct LauncherTheme;

// Sets up Dear ImGui with its SDL3 and OpenGL 3 back ends, loads the pictures, fonts,
// debug script and moderation list, runs frames until the model's action is set or the
// window is closed, tears everything down and returns the LauncherAction that ended it.
int backend_run(PlatformWindow* window, LauncherModel* model, const LauncherTheme& theme);

// A gamepad or joystick button went down while no capture ran: gamepad navigation may start.
extern bool pad_input_seen;

// Mouse coordinates from window points to logical units.
void scale_event_coordinates(SDL_Event& event, float points_per_logical);
