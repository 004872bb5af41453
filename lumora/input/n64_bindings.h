// The N64 bindings behind the model: input.cfg for the keyboard and the shared gamepad
// layout, the N64 pad-binds store (input.ini beside input.cfg) for each pad's own layout,
// and the pad records the controller screen edits.
//
// Every operation taking a model returns at once unless the profile id is "n64"; players
// are 1-8 and one out of range does nothing.
#pragma once

struct LauncherModel;
struct BindingConsoleRow;

// The dispatch row: start-up load, labels, captured keys and pad inputs, player reset.
extern const BindingConsoleRow n64_binding_row;

// input.cfg: the key-bindings path, else "input.cfg".
const char* n64_input_cfg_path();
// The store's file: input.ini beside input.cfg.
const char* n64_pad_binds_path();

// Input 0-17, slot 0-1. A key (kind 1) goes to the keyboard device; any other kind to the
// gamepad device when the player plays on a gamepad, else to the keyboard device. Kind 0
// with code -1 clears.
void set_n64_binding(LauncherModel* model, int player, int input, int slot, int kind, int code);

// ---- Pad records (labels of players 1-8 are refreshed after each)
// True when the store's file was written.
bool n64_save_pad_info(LauncherModel* model, int player);
void n64_rename_pad(LauncherModel* model, int player, const char* name);
void n64_forget_pad(LauncherModel* model, int player);
