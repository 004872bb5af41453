// The PlayStation bindings behind the model: the keybinds file for keys, the pad-binds
// store (input.ini beside the keybinds file) for pads, the pad records the controller
// screen edits, and the per-frame and end-of-window pad assignment.
//
// Every operation taking a model returns at once unless the profile id is "psx"; players
// are 1-8 unless a comment says otherwise, and one out of range does nothing.
#pragma once
#include "lumora/window/connected_gamepad.h"

struct LauncherModel;
struct BindingConsoleRow;

// The dispatch row: start-up load, labels, captured keys and pad inputs, player reset.
extern const BindingConsoleRow psx_binding_row;

// The store's file: input.ini beside the key-bindings path.
const char* psx_pad_binds_path();

// ---- Pad records
// Gamepad players without a proper name get the store's, else the one built from the GUID.
void psx_fill_pad_names(LauncherModel* model);
// Player 0-7 (clamped): the store's name and deadzone of the player's pad, and its labels.
void psx_load_pad_info(LauncherModel* model, int player);
// The player's pad name, custom flag and deadzone into the store; true when it was written.
bool psx_save_pad_info(LauncherModel* model, int player);
void psx_rename_pad(LauncherModel* model, int player, const char* name);
// The store forgets the player's pad; every player on that pad moves to the keyboard.
void psx_forget_pad(LauncherModel* model, int player);
// True when the keybinds file was written.
bool psx_save_keybinds(LauncherModel* model, int player);
int psx_remembered_pad_count();
int psx_remembered_pad_at(int index, char* guid, int guid_size, char* name, int name_size);
int psx_pad_has_custom_name(const char* guid);

// ---- Pad assignment
// Each frame: gamepad players without a pad take a free connected pad (or, with none
// connected, a remembered one); players with a pad get its slot and name.
void psx_assign_connected_pads(LauncherModel* model, const ConnectedGamepad* pads, int count);
// When the window ends: every gamepad player's pad is recorded in the store.
void psx_remember_player_pads(LauncherModel* model, const ConnectedGamepad* pads, int count);
