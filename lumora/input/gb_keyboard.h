// The Game Boy runtime's keyboard bindings in runtime_prefs.ini: eight buttons with two
// keys each, as "keyboard.<button>.<slot>" lines wherever they stand in the file. The
// launcher replaces or appends only those lines; every other line stays as it was.
//
// One global table. Every operation names the file; a null or empty path writes nothing
// (the table alone changes). The path is not remembered. Operations other than the load
// load first when the table was never loaded. Buttons are 0-7 (up, down, left, right, a,
// b, start, select), slots 0-1; keys are SDL scancodes 1-511, 0 unbound.
#pragma once

constexpr int kGbButtons = 8;
constexpr int kGbSlots = 2;

struct GbKeyboardBinds {
    int keys[kGbButtons][kGbSlots];
    int loaded;
};

// Defaults, then the file (when a path is given); a key bound twice stays with one holder:
// a changed binding before a default one, slot 0 before slot 1, the lower button first.
void gb_keyboard_load(const char* path);
// The file's keys over the current ones; a file that cannot be read changes nothing.
void gb_keyboard_read(const char* path);
int gb_keyboard_get(const char* path, int button, int slot);  // 0 out of range
int gb_keyboard_get_primary(const char* path, int button);
// A code of 512 or more, or an index out of range, does nothing. A key leaves every other
// button and slot that held it; then the file is written.
void gb_keyboard_set(const char* path, int button, int slot, int code);
void gb_keyboard_set_primary(const char* path, int button, int code);
void gb_keyboard_reset(const char* path);  // all sixteen defaults; writes the file
void gb_keyboard_write(const char* path);
