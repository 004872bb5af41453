// N64 input.cfg.
//
// Sections:
//   1. Inputs, kinds and defaults
//   2. Reading
//   3. Writing
//   4. Operations and labels
#include "lumora/input/n64_input_cfg.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_numbers.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// ---- 1. Inputs, kinds and defaults --------------------------------------------------

constexpr const char* kDevices[kN64Devices] = {"kb", "pad"};
// An input's position here is its index in kDefaults and in the binding table, and the number
// callers pass. The words are also the file's spelling, so renaming one makes its existing lines
// unreadable.
constexpr const char* kInputs[kN64Inputs] = {
    "A",       "B",        "Z",         "START",      "DPAD_UP",    "DPAD_DOWN",
    "DPAD_LEFT", "DPAD_RIGHT", "L",     "R",          "C_UP",       "C_DOWN",
    "C_LEFT",  "C_RIGHT",  "STICK_UP",  "STICK_DOWN", "STICK_LEFT", "STICK_RIGHT",
};
// Field prefixes by kind; kind 0 is "none".
constexpr const char* kPrefixes[] = {"none", "key", "button", "axis+", "axis-", "joybtn", "joyaxis+", "joyaxis-"};
// Must match the length of kPrefixes: it bounds the search in parse_field and the lookup in
// file_text.
constexpr int kKindCount = 8;

constexpr N64Binding kUnbound = {kN64None, -1};

// Indexed by device, input and slot, with rows in the order of kInputs. Row 2 is Z: the keyboard
// gives it left shift and space, the pad the plus direction of axes 4 and 5, which
// n64_binding_label shows as LT and RT. Those and the keyboard's START are the inputs with a
// second default.
constexpr N64Binding kDefaults[kN64Devices][kN64Inputs][kN64Slots] = {
    {
        {{kN64Key, SDL_SCANCODE_X}, kUnbound},
        {{kN64Key, SDL_SCANCODE_Z}, kUnbound},
        {{kN64Key, SDL_SCANCODE_LSHIFT}, {kN64Key, SDL_SCANCODE_SPACE}},
        {{kN64Key, SDL_SCANCODE_RETURN}, {kN64Key, SDL_SCANCODE_KP_ENTER}},
        {{kN64Key, SDL_SCANCODE_UP}, kUnbound},
        {{kN64Key, SDL_SCANCODE_DOWN}, kUnbound},
        {{kN64Key, SDL_SCANCODE_LEFT}, kUnbound},
        {{kN64Key, SDL_SCANCODE_RIGHT}, kUnbound},
        {{kN64Key, SDL_SCANCODE_Q}, kUnbound},
        {{kN64Key, SDL_SCANCODE_E}, kUnbound},
        {{kN64Key, SDL_SCANCODE_I}, kUnbound},
        {{kN64Key, SDL_SCANCODE_K}, kUnbound},
        {{kN64Key, SDL_SCANCODE_J}, kUnbound},
        {{kN64Key, SDL_SCANCODE_L}, kUnbound},
        {{kN64Key, SDL_SCANCODE_W}, kUnbound},
        {{kN64Key, SDL_SCANCODE_S}, kUnbound},
        {{kN64Key, SDL_SCANCODE_A}, kUnbound},
        {{kN64Key, SDL_SCANCODE_D}, kUnbound},
    },
    {
        {{kN64Button, 0}, kUnbound},
        {{kN64Button, 1}, kUnbound},
        {{kN64AxisPlus, 4}, {kN64AxisPlus, 5}},
        {{kN64Button, 6}, kUnbound},
        {{kN64Button, 11}, kUnbound},
        {{kN64Button, 12}, kUnbound},
        {{kN64Button, 13}, kUnbound},
        {{kN64Button, 14}, kUnbound},
        {{kN64Button, 9}, kUnbound},
        {{kN64Button, 10}, kUnbound},
        {{kN64AxisMinus, 3}, kUnbound},
        {{kN64AxisPlus, 3}, kUnbound},
        {{kN64AxisMinus, 2}, kUnbound},
        {{kN64AxisPlus, 2}, kUnbound},
        {{kN64AxisMinus, 1}, kUnbound},
        {{kN64AxisPlus, 1}, kUnbound},
        {{kN64AxisMinus, 0}, kUnbound},
        {{kN64AxisPlus, 0}, kUnbound},
    },
};

constexpr char kHeader[] =
    "# Calloway input bindings - managed by the launcher's\n"
    "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
    "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
    "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n";

// The one in-memory table that the load, get, set, reset and write functions share. It starts
// zeroed, so loaded is 0 and the first get, set or reset reads the file.
N64InputCfg cfg{};

const char* file_path(const char* path) { return path && *path ? path : "input.cfg"; }

bool in_range(int device, int input, int slot) {
    return device >= 0 && device < kN64Devices && input >= 0 && input < kN64Inputs && slot >= 0 && slot < kN64Slots;
}

void default_device(int device) {
    for (int i = 0; i < kN64Inputs; ++i)
        for (int s = 0; s < kN64Slots; ++s) cfg.bindings[device][i][s] = kDefaults[device][i][s];
}

// Once loaded is set the path is not looked at, so a call with a different path works on the table
// already in memory until a reload.
void ensure_loaded(const char* path) {
    if (!cfg.loaded) n64_input_cfg_load(path);
}

// ---- 2. Reading ---------------------------------------------------------------------

int index_of(std::string_view name, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

// "none", or one of the prefixes, ':' and a decimal code.
bool parse_field(std::string_view field, N64Binding* out) {
    if (field == "none") {
        *out = kUnbound;
        return true;
    }
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    // The position in kPrefixes is the kind: "axis-:3" finds index 4 and yields code 3.
    const int kind = index_of(field.substr(0, colon), kPrefixes, kKindCount);
    int code = 0;
    // Index 0 is "none", which is valid alone but takes no code, so "none:5" is refused just like
    // an unknown prefix.
    if (kind < 1 || !parse_whole_decimal(field.substr(colon + 1), -1000000, 1000000, &code)) return false;
    *out = {kind, code};
    return true;
}

// "<dev>.<input>.<slot>=<field>", compared exactly; anything else is ignored.
void read_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') return;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view name = line.substr(0, equals);
    // The first and last dots split the name. In "kb.A.0" they are at 2 and 4, leaving "kb", the
    // one character "A" and "0". With a single dot both positions are equal and the line is
    // dropped.
    const size_t first = name.find('.'), last = name.rfind('.');
    if (first == std::string_view::npos || first == last) return;
    const int device = index_of(name.substr(0, first), kDevices, kN64Devices);
    const int input = index_of(name.substr(first + 1, last - first - 1), kInputs, kN64Inputs);
    int slot = -1;
    N64Binding binding{};
    // The sign check refuses slots spelled "+1" or "-0", whatever the number parser makes of them.
    // The field goes into a local first, so a malformed line leaves the table unchanged.
    if (device < 0 || input < 0 || !parse_whole_decimal(name.substr(last + 1), 0, 1, &slot) ||
        name.substr(last + 1).find_first_of("+-") != std::string_view::npos ||
        !parse_field(line.substr(equals + 1), &binding))
        return;
    // Line order matters: a slot-1 line placed before its slot-0 line is wiped by it.
    // "kb.Z.0=key:4" alone leaves Z without its default space key.
    cfg.bindings[device][input][slot] = binding;
    // A slot-0 line stands for the whole input: its second binding is none unless a
    // slot-1 line follows.
    if (slot == 0) cfg.bindings[device][input][1] = kUnbound;
}

// ---- 3. Writing ---------------------------------------------------------------------

std::string file_text() {
    // The text is built from the table alone, so a save does not carry over hand-written comments
    // or unknown lines of the old file.
    std::string text = kHeader;
    char line[96];
    for (int d = 0; d < kN64Devices; ++d) {
        for (int i = 0; i < kN64Inputs; ++i) {
            for (int s = 0; s < kN64Slots; ++s) {
                const N64Binding& b = cfg.bindings[d][i][s];
                // n64_input_cfg_set stores whatever kind it is given. One that has no prefix is
                // written as none, which keeps the kPrefixes lookup below in bounds.
                if (b.kind < 0 || b.kind >= kKindCount) {
                    std::snprintf(line, sizeof line, "%s.%s.%d=none\n", kDevices[d], kInputs[i], s);
                } else if (b.kind == kN64None) {
                    // Without a line the slot would read back as its default. A slot-1 line
                    // is only needed when that default is bound: the slot-0 line, always
                    // written, already clears the second binding.
                    if (s == 1 && kDefaults[d][i][1].kind == kN64None) continue;
                    std::snprintf(line, sizeof line, "%s.%s.%d=none\n", kDevices[d], kInputs[i], s);
                } else {
                    std::snprintf(line, sizeof line, "%s.%s.%d=%s:%d\n", kDevices[d], kInputs[i], s,
                                  kPrefixes[b.kind], b.code);
                }
                text += line;
            }
        }
    }
    return text;
}

}  // namespace

// ---- 4. Operations and labels -------------------------------------------------------

void n64_input_cfg_read(const char* path) {
    // Both devices start from the defaults, so an input without a valid line keeps them, and a
    // missing or unreadable file still leaves a complete table.
    default_device(0);
    default_device(1);
    std::string text;
    if (read_binding_file(file_path(path), text) != ReadResult::Ok) return;
    for (const std::string& line : split_file_lines(text)) read_line(line);
}

void n64_input_cfg_load(const char* path) {
    n64_input_cfg_read(path);
    // Set even when no file could be read: the defaults then count as loaded, and later calls do
    // not try the file again.
    cfg.loaded = 1;
}

void n64_input_cfg_get(const char* path, int device, int input, int slot, int* kind, int* code) {
    // The outputs are set before the range check, so a bad index reads as unbound instead of
    // leaving the caller's variables untouched. Either pointer may be null.
    if (kind) *kind = kN64None;
    if (code) *code = -1;
    if (!in_range(device, input, slot)) return;
    ensure_loaded(path);
    if (kind) *kind = cfg.bindings[device][input][slot].kind;
    if (code) *code = cfg.bindings[device][input][slot].code;
}

void n64_input_cfg_set(const char* path, int device, int input, int slot, int kind, int code) {
    if (!in_range(device, input, slot)) return;
    // Loading has to come before the change: the write below saves the whole table, and an
    // unloaded one would replace the file's other bindings with none.
    ensure_loaded(path);
    cfg.bindings[device][input][slot] = {kind, code};
    n64_input_cfg_write(path);
}

// Puts both slots of one device's inputs back to kDefaults and saves at once; the other device's
// bindings are written back as they were.
void n64_input_cfg_reset_device(const char* path, int device) {
    if (device < 0 || device >= kN64Devices) return;
    ensure_loaded(path);
    default_device(device);
    n64_input_cfg_write(path);
}

void n64_input_cfg_write(const char* path) { replace_binding_file(file_path(path), file_text()); }

const char* n64_input_name(int input) { return input >= 0 && input < kN64Inputs ? kInputs[input] : nullptr; }

void n64_binding_label(int kind, int code, char* text, int size) {
    if (!text || size <= 0) return;
    // Positions follow SDL's gamepad button numbers, so the default for START, button 6, reads
    // "Start".
    static constexpr const char* kButtons[] = {"A",  "B",  "X",        "Y",          "Back",
                                               "Guide", "Start", "L3", "R3",         "LB",
                                               "RB", "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
    static constexpr const char* kAxesPlus[] = {"L-Stick Right", "L-Stick Down", "R-Stick Right",
                                                "R-Stick Down",  "LT",           "RT"};
    // Axes 4 and 5 are the triggers and read the same in both tables, having no opposite
    // direction. Minus on axis 3, the default for C_UP, reads "R-Stick Up".
    static constexpr const char* kAxesMinus[] = {"L-Stick Left", "L-Stick Up", "R-Stick Left",
                                                 "R-Stick Up",   "LT",         "RT"};
    // Both axis tables hold 6 names; a code outside 0-5 falls back to the bare "Axis+" or "Axis-".
    const bool axis = code >= 0 && code < 6;
    switch (kind) {
    case kN64Key: {
        // Scancode 0 and codes past SDL's range are not looked up. They and keys SDL has no name
        // for are shown by number, such as "Key 0".
        const char* name = code > 0 && code < SDL_SCANCODE_COUNT ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
        if (name && *name) std::snprintf(text, size_t(size), "%s", name);
        else std::snprintf(text, size_t(size), "Key %d", code);
        break;
    }
    case kN64Button:
        std::snprintf(text, size_t(size), "%s", code >= 0 && code < 15 ? kButtons[code] : "Button");
        break;
    case kN64AxisPlus: std::snprintf(text, size_t(size), "%s", axis ? kAxesPlus[code] : "Axis+"); break;
    case kN64AxisMinus: std::snprintf(text, size_t(size), "%s", axis ? kAxesMinus[code] : "Axis-"); break;
    case kN64JoyButton: std::snprintf(text, size_t(size), "Btn %d", code); break;
    case kN64JoyAxisPlus: std::snprintf(text, size_t(size), "Axis %d+", code); break;
    case kN64JoyAxisMinus: std::snprintf(text, size_t(size), "Axis %d-", code); break;
    default: std::snprintf(text, size_t(size), "\u2014"); break;
    }
}
