// The binding bridge: the start-up load of the console's binding files and the hotkey
// labels of the runtime's config file, the paths every binding writer uses, the reset of
// one player's bindings and the default display name of a pad.
#pragma once
#include <cstddef>

struct LauncherModel;

// Remembers copies of both paths (null or empty picks each file's default name in the
// working folder), loads the console's binding files, fills the labels of players 1-8 and
// reads the [KeyMap] hotkey labels of the config file. Failures are silent.
void load_key_bindings(LauncherModel* model, const char* config_path, const char* keybinds_path);

// The runtime's config file: the remembered path, else "config.ini".
const char* binding_config_path();
// The console's key-bindings file: the remembered path, else default_name.
const char* binding_keybinds_path(const char* default_name);

// Restores the defaults of one player (1-based) in the console's files and its labels.
void reset_player_bindings(LauncherModel* model, int player);

// "Controller …" and the GUID's last 8 characters, "Controller <guid>" for a shorter GUID,
// "Controller" without one; 63 characters at most.
void default_pad_name(const char* guid, char out[64]);

// The 18 hotkey actions of the config file's [KeyMap] section.
constexpr int kHotkeyKeyCount = 18;
const char* hotkey_key_name(int action);     // "Fullscreen" ...; null outside 0-17
const char* hotkey_default_key(int action);  // "Alt+Return" ...; "" when unbound or outside 0-17
