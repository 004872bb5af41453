// The Genesis runtime's settings.ini bindings: keyboard keys and gamepad inputs of four
// players in its [input.p1] to [input.p4] sections. A write rewrites only the launcher's
// lines of one player's section; every other line of settings.ini stays as it was.
//
// One global table. Every operation names the file (null or empty: "settings.ini") and
// loads it first when it was never loaded; the path is not remembered. Players are 0-3,
// buttons 0-11 (Up, Down, Left, Right, A, B, C, Start, X, Y, Z, Mode).
#pragma once

constexpr int kGenesisPlayers = 4;
constexpr int kGenesisButtons = 12;

struct GenesisPadBinding {
    int kind;  // 0 none, 1 button, 2 axis
    int code;  // SDL gamepad button or axis
    int sign;  // -1 or +1 for an axis, 0 otherwise
};

struct GenesisInputBinds {
    int key_codes[kGenesisPlayers][kGenesisButtons];  // SDL scancodes, 0 unbound
    GenesisPadBinding pad_bindings[kGenesisPlayers][kGenesisButtons];
    int loaded;
};

// Defaults, then the file; a missing file is not created.
void genesis_input_load(const char* path);
// The file's values over the current ones; a file that cannot be read changes nothing.
void genesis_input_read(const char* path);
int genesis_key_get(const char* path, int player, int button);  // 0 out of range
// Zeros out of range; each out value may be null.
void genesis_pad_get(const char* path, int player, int button, int* kind, int* code, int* sign);
void genesis_key_set(const char* path, int player, int button, int code);  // writes the section
void genesis_pad_set(const char* path, int player, int button, int kind, int code, int sign);
void genesis_reset_player(const char* path, int player);  // defaults; writes the section
// Replaces or adds the player's 24 lines in its section (or appends the section). Lines of
// any length, the launcher's own included, are carried through whole.
void genesis_input_write_player(const char* path, int player);
