// N64 bindings behind the model.
//
// Sections:
//   1. Paths and labels
//   2. The dispatch row: load, captures, reset
//   3. Chosen bindings and pad records
#include "lumora/input/n64_bindings.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/n64_input_cfg.h"
#include "lumora/input/pad_binds_store.h"
#include "lumora/input/player_pads.h"
#include "lumora/model/launcher_model.h"

#include <cstring>
#include <string>

namespace {

// ---- 1. Paths and labels ------------------------------------------------------------

constexpr int kKeyboardDevice = 0;
constexpr int kPadDevice = 1;

bool is_n64(const LauncherModel* model) { return model && std::strcmp(binding_profile_id(model), "n64") == 0; }

bool valid_player(int player) { return player >= 1 && player <= kMaxPlayers; }

bool valid_input(int input) { return input >= 0 && input < kN64Inputs; }

// Key labels show the keyboard device, the same for every player; pad labels the pad's
// own layout in the store.
void refresh_n64_labels(LauncherModel* model, int player) {
    const int p = player - 1;
    const std::string guid = player_pad_guid(model, p);
    for (int i = 0; i < kN64Inputs; ++i) {
        int kind = 0, code = -1;
        n64_input_cfg_get(n64_input_cfg_path(), kKeyboardDevice, i, 0, &kind, &code);
        n64_binding_label(kind, code, model->key_label[p][i], kBindingLabelSize);
        n64_pad_binds_binding_label(n64_pad_binds_path(), guid.c_str(), i, model->pad_label[p][i], kBindingLabelSize);
    }
}

// ---- 2. The dispatch row: load, captures, reset -------------------------------------

// Read at every start, so a window opened after the runtime ran sees what it wrote.
void load_n64(LauncherModel*) {
    n64_input_cfg_load(n64_input_cfg_path());
    n64_pad_binds_reload(n64_pad_binds_path());
}

// A cleared key unbinds the slot; "key:0" would name no key.
void set_n64_key(LauncherModel* model, int, int button, int code) {
    if (!valid_input(button)) return;
    if (code == 0) n64_input_cfg_set(n64_input_cfg_path(), kKeyboardDevice, button, 0, kN64None, -1);
    else n64_input_cfg_set(n64_input_cfg_path(), kKeyboardDevice, button, 0, kN64Key, code);
    refresh_all_binding_labels(model);
}

// The pad's own layout in the store, and the shared gamepad device of input.cfg.
void capture_n64_pad(LauncherModel* model, int player, int action, int kind, int code, int sign) {
    const int p = player - 1;
    const std::string guid = player_pad_guid(model, p);
    if (!valid_input(action) || guid.empty()) return;
    n64_pad_binds_set_from_input(n64_pad_binds_path(), guid.c_str(), action, kind, code, sign);
    n64_pad_binds_note_pad(n64_pad_binds_path(), guid.c_str(), model->pad_name[p], -1);
    int cfg_kind = kN64None, cfg_code = -1;
    if (kind == 1) cfg_kind = kN64Button, cfg_code = code;
    else if (kind == 2) cfg_kind = sign < 0 ? kN64AxisMinus : kN64AxisPlus, cfg_code = code;
    n64_input_cfg_set(n64_input_cfg_path(), kPadDevice, action, 0, cfg_kind, cfg_code);
    n64_pad_binds_binding_label(n64_pad_binds_path(), guid.c_str(), action, model->pad_label[p][action],
                                kBindingLabelSize);
}

// A gamepad player with a pad gets the pad's layout and the gamepad device back; any other
// player the keyboard device.
void reset_n64_player(LauncherModel* model, int player) {
    const int p = player - 1;
    const std::string guid = player_pad_guid(model, p);
    if (player_on_gamepad(model, p) && !guid.empty()) {
        n64_pad_binds_reset_pad(n64_pad_binds_path(), guid.c_str());
        n64_input_cfg_reset_device(n64_input_cfg_path(), kPadDevice);
    } else {
        n64_input_cfg_reset_device(n64_input_cfg_path(), kKeyboardDevice);
    }
    refresh_all_binding_labels(model);
}

}  // namespace

const BindingConsoleRow n64_binding_row = {
    .load = load_n64,
    .refresh_labels = refresh_n64_labels,
    .set_key = set_n64_key,
    .set_key_slot = nullptr,
    .capture_pad = capture_n64_pad,
    .reset_player = reset_n64_player,
};

const char* n64_input_cfg_path() { return binding_keybinds_path("input.cfg"); }

const char* n64_pad_binds_path() {
    static char path[kPadBindsPathSize];
    n64_input_ini_path(n64_input_cfg_path(), path, sizeof path);
    return path;
}

// ---- 3. Chosen bindings and pad records ---------------------------------------------

void set_n64_binding(LauncherModel* model, int player, int input, int slot, int kind, int code) {
    if (!is_n64(model) || !valid_player(player) || !valid_input(input) || slot < 0 || slot >= kN64Slots) return;
    const bool pad = kind != kN64Key && player_on_gamepad(model, player - 1);
    n64_input_cfg_set(n64_input_cfg_path(), pad ? kPadDevice : kKeyboardDevice, input, slot, kind, code);
    refresh_all_binding_labels(model);
}

bool n64_save_pad_info(LauncherModel* model, int player) {
    if (!is_n64(model) || !valid_player(player)) return false;
    const bool written = save_pad_record(&n64_pad_binds_spec, n64_pad_binds_path(), model, player - 1);
    refresh_all_binding_labels(model);
    return written;
}

void n64_rename_pad(LauncherModel* model, int player, const char* name) {
    if (!is_n64(model) || !valid_player(player)) return;
    rename_pad_record(&n64_pad_binds_spec, n64_pad_binds_path(), model, player - 1, name);
}

void n64_forget_pad(LauncherModel* model, int player) {
    if (!is_n64(model) || !valid_player(player)) return;
    if (forget_pad_record(&n64_pad_binds_spec, n64_pad_binds_path(), model, player - 1))
        refresh_all_binding_labels(model);
}
