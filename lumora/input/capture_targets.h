// Capture targets: where the frame loop hands a finished key, pad or hotkey capture. Each
// writes the console runtime's binding file at once and refreshes the label shown for it.
// Players are 1-based; a profile a target does not serve, or an index out of range, does
// nothing.
#pragma once

struct LauncherModel;

// A key (SDL scancode, 0 clears) for a console button.
void set_key_binding(LauncherModel* model, int player, int button, int code);
// A key or mouse code (512 + SDL mouse button) into the primary (0) or alternate (1) slot.
void set_key_binding_slot(LauncherModel* model, int player, int button, int slot, int code);
// A pad input: kind 0 clears, 1 a gamepad button, 2 an axis with the sign of its direction.
void capture_pad_binding(LauncherModel* model, int player, int action, int kind, int code, int sign);
// Hotkey action 0-17 to an SDL keycode (0 unbinds) with the SDL modifier bits of the press,
// written to the [KeyMap] section of the runtime's config file.
void set_hotkey(LauncherModel* model, int action, int keycode, int modifiers);
