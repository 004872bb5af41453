// The Genesis and Game Boy bindings behind the model. Genesis: settings.ini for the keys
// and pad inputs of players 1 and 2 (labels cover the file's four players). Game Boy and
// Game Boy Color: runtime_prefs.ini for player 1's two keys per button.
#pragma once

struct BindingConsoleRow;

extern const BindingConsoleRow genesis_binding_row;
extern const BindingConsoleRow gb_binding_row;  // "gb" and "gbc"

// The key-bindings path, else "settings.ini" / "runtime_prefs.ini".
const char* genesis_settings_path();
const char* gb_prefs_path();
