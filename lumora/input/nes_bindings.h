// The NES bindings behind the model: the NES keybinds file for the keys of players 1-4,
// the camera keys and the Zapper options. When the host keeps the bindings in the settings
// block, the file is not read and only the Zapper flags come from the settings.
#pragma once

struct LauncherModel;
struct BindingConsoleRow;

// The dispatch row: start-up load, key labels, captured keys, player reset.
extern const BindingConsoleRow nes_binding_row;

// The key-bindings path, else "keybinds.ini".
const char* nes_keybinds_path();

// The camera keys have a store: "nes" with file-held bindings.
bool nes_camera_keys_stored(const LauncherModel* model);
// "nes" with file-held bindings only: camera action 0-11 to a key (0 clears), and its label.
void set_nes_camera_key(LauncherModel* model, int action, int code);
// "nes" with file-held bindings only: the twelve default camera keys, and their labels.
void reset_nes_camera_keys(LauncherModel* model);
// Writes both Zapper flags to the [zapper] section; it does not test the profile.
void set_nes_zapper_options(int mouse, int crosshair);

// The labels of the twelve camera keys as the file holds them.
void fill_nes_camera_labels(LauncherModel* model);
// fill_nes_camera_labels for "nes" with file-held bindings; nothing otherwise.
void refresh_nes_camera_labels(LauncherModel* model);
