// The PlayStation keybinds file: a primary and a secondary key for the 24 PlayStation
// buttons of five players. Keys are SDL scancodes (0 unbound), 513-517 mouse buttons 1-5.
// The launcher owns the whole file and rewrites it whole; the runtime reads it too.
//
// One global table. Every operation names the file; the path is not remembered. The
// operations other than psx_keybinds_load load the file first when it was never loaded.
// Players are 0-4, buttons 0-23 (the order of the PlayStation pad-binds actions), slot 1
// is the secondary key and any other slot the primary.
#pragma once

constexpr int kPsxKeybindsPlayers = 5;
constexpr int kPsxKeybindsButtons = 24;

struct PsxKeybinds {
    int primary[kPsxKeybindsPlayers][kPsxKeybindsButtons];
    int secondary[kPsxKeybindsPlayers][kPsxKeybindsButtons];
    int loaded;
};

// Defaults, then the file; a missing file is created with the defaults, and a file without
// a single line for a PlayStation-only button (a generic keybinds file of the same name)
// is replaced by them.
void psx_keybinds_load(const char* path);
// True when the file was written.
bool psx_keybinds_write(const char* path);
bool psx_keybinds_save(const char* path);
int psx_keybinds_get_primary(const char* path, int player, int button);
int psx_keybinds_get_slot(const char* path, int player, int button, int slot);
// Writes the file. A non-zero code leaves the button's other slot when that slot held it.
// A code the slot cannot hold (psx_keybinds_slot_holds) is refused with a line on standard
// error: the old binding stays and nothing is written.
void psx_keybinds_set_primary(const char* path, int player, int button, int code);
void psx_keybinds_set_slot(const char* path, int player, int button, int slot, int code);
// Whether the code, written into that slot of a line, reads back as the same key at the
// next load (and so in the runtime, which reads the same form). SDL names the comma key ","
// and the keypad's "Keypad ,": a value's first comma ends its primary key, so those are
// secondary keys only; a code SDL has no name for is written as "None" and never holds.
bool psx_keybinds_slot_holds(int slot, int code);
// Default primary keys, no secondary keys; writes the file.
void psx_keybinds_reset_player(const char* path, int player);
// The names SDL does not know: "rshift", "esc", "mouse3", "lmb", ...; 0 for any other.
int psx_key_from_name(const char* name);
