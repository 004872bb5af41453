// The SNES bindings behind the model: keys in the generic keybinds.ini, the gamepad
// mapping in [GamepadMap] of the runtime's config file (the remembered config path, else
// "config.ini") and one [Controller.<guid>] section per remembered pad, with the per-frame
// pad assignment. Every edit goes through ini_set_key.
//
// The config file's text is kept between calls and read again only when the file changes
// on disk or the launcher writes it, so the per-frame assignment reads no file.
//
// Player indexes are 0-1 where a name says "index", players 1-2 elsewhere; model-taking
// operations do nothing unless the profile id is "snes".
#pragma once
#include "lumora/window/connected_gamepad.h"

struct LauncherModel;
struct BindingConsoleRow;

extern const BindingConsoleRow snes_binding_row;

constexpr int kSnesMapSlots = 12;
constexpr int kSnesTokenSize = 48;  // 47 characters

// ---- [GamepadMap]: 12 tokens per player in the order Up, Down, Left, Right, Select,
// Start, A, B, X, Y, L, R; an empty token is unbound.
// The defaults, then the tokens of "Controls" (index 0) or "ControlsP2" (index 1).
void snes_gamepad_map_read(int index, char slots[kSnesMapSlots][kSnesTokenSize]);
void snes_gamepad_map_write(int index, const char* const tokens[kSnesMapSlots]);
void snes_gamepad_map_reset(int index);
// Console button 0-11 of player index 0-1 to a captured input: kind 0 clears, kind 1 a
// gamepad button with a token, kind 2 a trigger pushed (sign 0 or more); and its label.
void snes_set_gamepad_map_button(LauncherModel* model, int index, int button, int kind, int code, int sign);
// The token a capture writes for an SDL gamepad button, or for a trigger axis pushed in
// the positive direction; null for anything else.
const char* snes_pad_button_token(int button);
const char* snes_pad_axis_token(int axis);

// ---- [Controller.<guid>]
// 1 and the non-empty value of the key in the pad's section; else 0 and an empty text.
int snes_controller_profile_read(const char* guid, const char* key, char* out, int size);
int snes_has_controller_profile(LauncherModel* model, int player);
// Controls (the player's [GamepadMap] list), Deadzone, and Name when the player has one.
void snes_save_controller_profile(LauncherModel* model, int player);
void snes_rename_controller(LauncherModel* model, int player, const char* name);
// Controls, Name and Deadzone emptied, NameCustom = 0.
void snes_forget_controller(LauncherModel* model, int player);
// The pad's saved Controls, deadzone and name become the player's.
void snes_apply_controller_profile(LauncherModel* model, int player);

// Each frame: gamepad players 1 and 2 without a pad take a free connected one (and its
// saved profile); every gamepad player gets its pad's saved or connected name.
void snes_assign_connected_pads(LauncherModel* model, const ConnectedGamepad* pads, int count);

// The launcher wrote the config file: read it again at the next use.
void forget_snes_config_cache();
