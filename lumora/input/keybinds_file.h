// The generic keybinds.ini: two players' keys for 16 named buttons, for every console
// runtime without a binding format of its own (the DS among them). The tables and the file
// path are state for the whole run; they start with the defaults.
#pragma once
#include <cstdint>

constexpr int kKeybindsRowCount = 16;
constexpr int kKeybindsPathMax = 511;

// Sets the file path ("keybinds.ini" beside the given path's folder, else in the working
// folder) and reads the file, or creates it from the current tables when it is missing.
// Prints "[Keybinds] Loaded <path>" or "[Keybinds] Wrote <path>" on standard output.
void keybinds_load(const char* path);
// Rewrites the whole file from the tables and prints "[Keybinds] Wrote <path>".
void keybinds_save();
// Player 2 selects player 2's table, any other value player 1's. Rows outside 0-15 read 0
// and are not set.
int keybinds_get(int player, int row);
void keybinds_set(int player, int row, int code);
void keybinds_reset_player(int player);   // the defaults; does not save
const char* keybinds_row_name(int row);   // "?" outside 0-15
int keybinds_row_count();
const int32_t (*keybinds_table())[kKeybindsRowCount];  // [player 1, player 2][row]
const char* keybinds_path();               // "" until the first load or save
// 12-bit SNES joypad mask of the held keys of a player (state indexed by SDL scancode).
uint32_t keybinds_snes_pad_mask(const bool* keyboard_state, int player);
