// The controller configuration screen: everything about one player's input (source and
// deadzone, pak, mouse, motion sensor, 3D camera keys, binding tables, light gun, host
// shortcuts with the fast-forward speed), and the rules it draws by.
#pragma once
#include "lumora/window/connected_gamepad.h"

struct LauncherModel;
struct LauncherTheme;

// -1 while the screen waits for no input, the player while its Auto Map runs on the screen
// shown; the frame loop keeps gamepad navigation off while it listens. The window shell
// sets it to -1 before each body.
extern int controller_screen_listening;

// The screen of LauncherModel.controller_player, one frame.
void draw_controller_config_screen(LauncherModel* model, const LauncherTheme& theme);
// The same as the Controller view's section drawer.
void draw_controller_config(LauncherModel* model, const LauncherTheme& theme);
// Back to the start of a run: no rename open, no notice, no Auto Map, the first tab.
void reset_controller_screens();

// ---- Rules
// The deadzone slider reaches 100 only while the deadzone is above 50.
int deadzone_slider_max(int deadzone);

// The fast-forward speed in multiples of normal speed (ff_speed / ff_scale) and its bounds.
struct FastForwardRange {
    float value, lo, hi;
};
FastForwardRange fast_forward_range(const LauncherModel* model);
// The stored speed for a multiple from the slider or the field: clamped to the bounds and
// rounded to whole units of ff_scale, halves away from zero; the current speed for a value
// that is not finite.
int fast_forward_speed_for(const LauncherModel* model, double multiple);
// A preset's stored speed (n times ff_scale), kept inside the slider's bounds.
int fast_forward_preset(const LauncherModel* model, int multiple);

// Player 1's motion sensor as the MOTION section shows it.
struct GyroReading {
    const ConnectedGamepad* pad;   // player 1's connected pad, null for none
    bool valid;                    // the pad gave a reading this frame
    float sensor;                  // rad/s, 0 without a reading
    float output;                  // -sensor x 128 x sensitivity, within +-1536
    float fraction;                // output / 1536
};
constexpr float kGyroOutputLimit = 1536.0f;
GyroReading gyro_reading(const LauncherModel* model, const ConnectedGamepad* pads, int count);

// The 3D CAMERA section: player 1, camera keys with a file to hold them (the NES keybinds
// file, so "nes" with file-held bindings) and an enabled mod feature that asks for them.
bool camera_section_shown(const LauncherModel* model);
// Whether this host's camera keys have a file to hold them, so that the section can show.
bool camera_keys_stored(const LauncherModel* model);
