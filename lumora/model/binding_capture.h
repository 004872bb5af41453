// Binding capture: the capture state the controller screens start and the frame loop
// watches, the storing of captured codes when the host keeps bindings in the settings
// block, their resets, and the name tables of pad buttons and hotkey actions.
//
// Only one kind of capture runs at a time: a console-button or host-shortcut capture
// (capture_active), a hotkey capture or a pad-key capture. A null model does nothing.
#pragma once
#include "lumora/model/launcher_model.h"

// ---- Console-button and shortcut captures
void model_begin_key_capture(LauncherModel* model, int button);
void model_begin_binding_capture(LauncherModel* model, int button, int slot);
// An invalid button while a capture runs switches that capture to the gamepad.
void model_begin_pad_capture(LauncherModel* model, int button);
// "Map All Bindings" (PlayStation only): 24 captures in the map-all order.
void model_begin_map_all(LauncherModel* model);
void model_advance_map_all(LauncherModel* model);
void model_begin_shortcut_capture(LauncherModel* model, int index, int pad);
void model_end_capture(LauncherModel* model);

// ---- Storing captured codes in the settings block (the capture is not ended)
// A shortcut the host keeps itself goes to the host, which may refuse the code: the binding
// then stays, and the model records the refusal (shortcut_refused and what follows it).
void model_store_captured_key(LauncherModel* model, int code);
void model_store_captured_button(LauncherModel* model, int code);
// Copies the bindings of the shortcuts the host keeps into the settings block's shortcut
// codes, so that they show what the host holds now.
void model_refresh_host_shortcuts(LauncherModel* model);
// The pad code of a captured gamepad button: 1000 + (1 << button) for the host's assist
// shortcut (buttons 0-30), else button + 1 (buttons 0-31); 0 for any other button.
int captured_button_code(const LauncherModel* model, int shortcut_index, int pad_button);

// ---- Hotkey and pad-key captures
void model_begin_hotkey_capture(LauncherModel* model, int action);
void model_end_hotkey_capture(LauncherModel* model);
void model_begin_pad_key_capture(LauncherModel* model, int pad_button);
void model_end_pad_key_capture(LauncherModel* model);

// ---- Resets of settings-held bindings
void model_reset_player_bindings(LauncherModel* model, int player);  // player 0-7, clamped
void model_reset_shortcuts(LauncherModel* model);

// ---- Names
const char* pad_button_name(int button);     // "Up" ... "Select"; "?" outside 0-11
const char* hotkey_action_name(int action);  // "Fullscreen" ...; "?" outside 0-17

// Button index of each step of "Map All Bindings".
constexpr int kMapAllSteps = 24;
extern const int map_all_order[kMapAllSteps];
