// Genesis and Game Boy bindings behind the model.
//
// Sections:
//   1. Genesis settings.ini
//   2. Game Boy runtime_prefs.ini
#include "lumora/input/genesis_gb_bindings.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/gb_keyboard.h"
#include "lumora/input/genesis_input.h"
#include "lumora/model/launcher_model.h"

namespace {

// Captures and resets of both consoles take players 1 and 2 only.
bool first_two(int player) { return player == 1 || player == 2; }

// ---- 1. Genesis settings.ini --------------------------------------------------------

void load_genesis(LauncherModel*) { genesis_input_load(genesis_settings_path()); }

// Players count from 1 here and from 0 in the settings table. The player indexes the label rows
// directly, so it must be one that the model has rows for.
void refresh_genesis_labels(LauncherModel* model, int player) {
    const int p = player - 1;
    for (int b = 0; b < kGenesisButtons; ++b) {
        key_binding_label(genesis_key_get(genesis_settings_path(), p, b), model->key_label[p][b]);
        int kind = 0, code = 0, sign = 0;
        genesis_pad_get(genesis_settings_path(), p, b, &kind, &code, &sign);
        pad_input_label(kind, code, sign, model->pad_label[p][b]);
    }
}

// The indices are checked before the label is touched, because genesis_key_set returns nothing
// that would show a refusal. A Genesis key is not taken away from other buttons, so this one label
// is enough.
void set_genesis_key(LauncherModel* model, int player, int button, int code) {
    if (!first_two(player) || button < 0 || button >= kGenesisButtons) return;
    genesis_key_set(genesis_settings_path(), player - 1, button, code);
    key_binding_label(code, model->key_label[player - 1][button]);
}

// The action is the Genesis button index, the same one that refresh_genesis_labels uses for the
// pad labels. The binding is written to the file before the label changes.
void capture_genesis_pad(LauncherModel* model, int player, int action, int kind, int code, int sign) {
    if (!first_two(player) || action < 0 || action >= kGenesisButtons) return;
    genesis_pad_set(genesis_settings_path(), player - 1, action, kind, code, sign);
    pad_input_label(kind, code, sign, model->pad_label[player - 1][action]);
}

// The reset replaces keys and pad inputs together, so all the player's labels are built again.
void reset_genesis_player(LauncherModel* model, int player) {
    if (!first_two(player)) return;
    genesis_reset_player(genesis_settings_path(), player - 1);
    refresh_binding_labels(model, player);
}

// ---- 2. Game Boy runtime_prefs.ini --------------------------------------------------

void load_gb(LauncherModel*) { gb_keyboard_load(gb_prefs_path()); }

// Slot 0 goes to the main labels and slot 1 to the alternative ones. Only player 1 has Game Boy
// keys, so a call for another player leaves the labels alone.
void refresh_gb_labels(LauncherModel* model, int player) {
    if (player != 1) return;
    for (int b = 0; b < kGbButtons; ++b) {
        key_binding_label(gb_keyboard_get(gb_prefs_path(), b, 0), model->key_label[0][b]);
        key_binding_label(gb_keyboard_get(gb_prefs_path(), b, 1), model->alt_key_label[0][b]);
    }
}

// Mouse codes (513-517) are refused: the runtime reads scancodes only.
void set_gb_key_slot(LauncherModel* model, int player, int button, int slot, int code) {
    if (player != 1 || button < 0 || button >= kGbButtons) return;
    // The slot is not checked here: gb_keyboard_set ignores a bad slot or code.
    gb_keyboard_set(gb_prefs_path(), button, slot, code);
    // Setting a key can clear it from another button, so one new label would not do. The labels
    // are read back from the table, so after a refused code they still show the binding in force.
    refresh_binding_labels(model, 1);
}

void set_gb_key(LauncherModel* model, int player, int button, int code) {
    set_gb_key_slot(model, player, button, 0, code);
}

// Both slots of every button return to their defaults, not just the main key.
void reset_gb_player(LauncherModel* model, int player) {
    if (player != 1) return;
    gb_keyboard_reset(gb_prefs_path());
    refresh_binding_labels(model, 1);
}

}  // namespace

// Genesis holds a single key per button, so there is no slot setter.
const BindingConsoleRow genesis_binding_row = {
    .load = load_genesis,
    .refresh_labels = refresh_genesis_labels,
    .set_key = set_genesis_key,
    .set_key_slot = nullptr,
    .capture_pad = capture_genesis_pad,
    .reset_player = reset_genesis_player,
};

// The Game Boy table holds keyboard keys only, so there is no pad capture.
const BindingConsoleRow gb_binding_row = {
    .load = load_gb,
    .refresh_labels = refresh_gb_labels,
    .set_key = set_gb_key,
    .set_key_slot = set_gb_key_slot,
    .capture_pad = nullptr,
    .reset_player = reset_gb_player,
};

// The path is asked for anew at each operation, since neither bindings table remembers it.
const char* genesis_settings_path() { return binding_keybinds_path("settings.ini"); }
const char* gb_prefs_path() { return binding_keybinds_path("runtime_prefs.ini"); }
