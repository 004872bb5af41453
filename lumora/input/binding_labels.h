// Binding labels: the texts the controller screens show for keys and pad inputs, kept in
// the model's 32-character label tables so that drawing never reads a file, and the
// display-order tables between console buttons and the generic keybinds.ini rows.
#pragma once
#include <cstddef>

struct LauncherModel;

constexpr int kBindingLabelSize = 32;

// Key code 0 "(unbound)", 513-517 "Mouse1" to "Mouse5", else SDL's scancode name or
// "(unbound)" when it has none; cut to 31 characters.
void key_binding_label(int code, char out[kBindingLabelSize]);

// SDL's token for a gamepad button with the binding texts' own words for back ("select"),
// the sticks ("l3", "r3") and the shoulders ("l1", "r1"); "button" when SDL has none.
const char* gamepad_button_binding_name(int button);
// Text of a model-held pad code: button + 1, 100 + 2 x axis (+1 positive), 1000 + chord mask.
void binding_display_name(int code, char* out, size_t size);
// kind 1 button, 2 axis with its sign, anything else "(unbound)"; 31 characters at most.
void pad_input_label(int kind, int code, int sign, char out[kBindingLabelSize]);
// A [GamepadMap] token as the SNES binding table shows it.
void snes_pad_token_label(const char* token, char out[kBindingLabelSize]);

// The generic keybinds.ini row of a console button (display row), -1 past the profile's
// rows: 10 rows for "gba", 12 for every other profile.
int generic_keybinds_row_count(const LauncherModel* model);
int generic_keybinds_row(const LauncherModel* model, int button);
// The SNES [GamepadMap] position of a console button, -1 past the 12 buttons.
int snes_gamepad_map_position(int button);

// Rebuilds one player's (1-8) labels from the console's binding files.
void refresh_binding_labels(LauncherModel* model, int player);
void refresh_all_binding_labels(LauncherModel* model);
