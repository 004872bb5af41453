// The N64 runtime's input.cfg: keyboard bindings and one gamepad layout shared by every
// gamepad, two bindings for each of the 18 N64 inputs. The launcher owns the whole file
// and replaces it on every change.
//
// One global table. Every operation names the file (null or empty: "input.cfg"); the path
// is not remembered. Operations load the file first when it was never loaded.
#pragma once

constexpr int kN64Devices = 2;  // 0 "kb", 1 "pad"
constexpr int kN64Inputs = 18;
constexpr int kN64Slots = 2;

enum N64BindingKind {
    kN64None = 0,       // "none", code -1
    kN64Key = 1,        // "key:<scancode>"
    kN64Button = 2,     // "button:<n>"
    kN64AxisPlus = 3,   // "axis+:<n>"
    kN64AxisMinus = 4,  // "axis-:<n>"
    kN64JoyButton = 5,  // "joybtn:<n>"
    kN64JoyAxisPlus = 6,
    kN64JoyAxisMinus = 7,
};

struct N64Binding {
    int kind;
    int code;
};

struct N64InputCfg {
    N64Binding bindings[kN64Devices][kN64Inputs][kN64Slots];
    int loaded;
};

// Defaults, then the file; a missing file leaves the defaults and is not created.
void n64_input_cfg_read(const char* path);
void n64_input_cfg_load(const char* path);
// kind 0 and code -1 first; then the binding when device, input and slot are in range.
void n64_input_cfg_get(const char* path, int device, int input, int slot, int* kind, int* code);
// Out of range does nothing, not even a load. Stores kind and code and writes the file.
void n64_input_cfg_set(const char* path, int device, int input, int slot, int kind, int code);
// The device's 36 defaults; writes the file.
void n64_input_cfg_reset_device(const char* path, int device);
// Replaces the file. An unbound slot is written as "none" wherever leaving the line out
// would bring its default back at the next read.
void n64_input_cfg_write(const char* path);
// "X", "LT", "D-Pad Up", "Btn 3", ...; "—" for an unbound or unknown kind.
void n64_binding_label(int kind, int code, char* text, int size);
// "A", "B", "Z", "START", "DPAD_UP", ...; null outside 0-17.
const char* n64_input_name(int input);
