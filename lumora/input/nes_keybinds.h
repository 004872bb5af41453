// The NES runtime's keybinds file: the keys of four players, twelve camera keys and the
// two Zapper flags. A missing file is created with a full commented default text; after
// that the launcher only changes single keys in place (ini_set_key), so every other line,
// the runtime's [gamepad1] and [gamepad2] sections among them, stays as it was.
//
// One global table. Every operation names the file (null or empty: "keybinds.ini"); the
// path is not remembered. Operations marked "loads" load the file first when it was never
// loaded. Players are 0-3, buttons 0-7 (up, down, left, right, a, b, start, select),
// camera keys 0-11. Keys are SDL scancodes, 0 unbound.
#pragma once

constexpr int kNesPlayers = 4;
constexpr int kNesButtons = 8;
constexpr int kNesCameraKeys = 12;

struct NesKeybinds {
    int buttons[kNesPlayers][kNesButtons];
    int camera_keys[kNesCameraKeys];
    int camera_present[kNesCameraKeys];  // the file named the key
    int zapper_mouse;                    // the mouse is the light gun; default 1
    int zapper_crosshair;                // a crosshair at the aim point; default 1
    int loaded;
};

// Defaults, then the file; an existing file gains the camera keys it does not name, a
// missing one is created with the default text.
void nes_keybinds_load(const char* path);
// The file's values over the current ones; a file that cannot be read changes nothing.
void nes_keybinds_read(const char* path);
int nes_keybinds_get(const char* path, int player, int button);            // loads; 0 out of range
void nes_keybinds_set(const char* path, int player, int button, int code);  // loads; writes the key
// Players 1 and 2 get their defaults, 3 and 4 become unbound; all eight keys are written.
void nes_keybinds_reset_player(const char* path, int player);
void nes_zapper_get(const char* path, int* mouse, int* crosshair);  // loads
// Stores both flags (non-zero is 1) without loading, then writes them.
void nes_zapper_set(const char* path, int mouse, int crosshair);
int nes_camera_key_get(const char* path, int index);             // loads; 0 out of range
void nes_camera_key_set(const char* path, int index, int code);  // loads; writes the key
void nes_camera_keys_reset(const char* path);                    // loads; writes all twelve
// Short key names SDL does not know ("enter", "lshift", "esc", ...); 0 for any other.
int nes_key_from_name(const char* name);
// "look_up" ... "toggle"; null outside 0-11.
const char* nes_camera_key_name(int index);
