// The generic keybinds.ini behind the model: load, labels, captured keys and the reset of
// one player, for the consoles without a binding format of their own. Two players; "gba"
// has ten buttons, every other profile twelve (the row tables tell them apart).
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/keybinds_file.h"
#include "lumora/model/launcher_model.h"

namespace {

bool generic_player(int player) { return player == 1 || player == 2; }

// The start-up load always uses keybinds.ini of the working folder.
void load_generic(LauncherModel*) { keybinds_load(nullptr); }

void refresh_generic_labels(LauncherModel* model, int player) {
    if (!generic_player(player)) return;
    for (int k = 0; k < generic_keybinds_row_count(model); ++k)
        key_binding_label(keybinds_get(player, generic_keybinds_row(model, k)), model->key_label[player - 1][k]);
}

void set_generic_key(LauncherModel* model, int player, int button, int code) {
    int row = generic_keybinds_row(model, button);
    if (!generic_player(player) || row < 0) return;
    keybinds_set(player, row, code);
    keybinds_save();
    key_binding_label(code, model->key_label[player - 1][button]);
}

void reset_generic_player(LauncherModel* model, int player) {
    if (!generic_player(player)) return;
    keybinds_reset_player(player);
    keybinds_save();
    refresh_binding_labels(model, player);
}

}  // namespace

const BindingConsoleRow generic_binding_row = {
    .load = load_generic,
    .refresh_labels = refresh_generic_labels,
    .set_key = set_generic_key,
    .set_key_slot = nullptr,
    .capture_pad = nullptr,
    .reset_player = reset_generic_player,
};

