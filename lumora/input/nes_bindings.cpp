// NES bindings behind the model.
#include "lumora/input/nes_bindings.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/nes_keybinds.h"
#include "lumora/model/launcher_model.h"

#include <cstring>

namespace {

// False for a null model and when the settings block holds the bindings, so the camera-key
// functions behind this test neither write the keybinds file nor change a label in those cases.
bool file_held_nes(const LauncherModel* model) {
    return model && !model->settings_bindings && std::strcmp(binding_profile_id(model), "nes") == 0;
}

// The file holds players 1-4.
bool file_player(int player) { return player >= 1 && player <= kNesPlayers; }

void load_nes(LauncherModel* model) {
    if (!model) return;
    if (model->settings_bindings) {
        // A negative setting turns the flag off and 0 or above turns it on, unlike the file's
        // flags below, where 0 is off.
        model->zapper_mouse = model->settings.zapper_mouse >= 0;
        model->zapper_crosshair = model->settings.zapper_crosshair >= 0;
        return;
    }
    // Loads outright because nes_zapper_get and the label getters read the file only when the
    // table was never loaded; without this call a second start-up would show the old values.
    nes_keybinds_load(nes_keybinds_path());
    int mouse = 1, crosshair = 1;
    nes_zapper_get(nes_keybinds_path(), &mouse, &crosshair);
    model->zapper_mouse = mouse != 0;
    model->zapper_crosshair = crosshair != 0;
    fill_nes_camera_labels(model);
}

// Players count from 1 here and from 0 in the keybinds table, hence player - 1.
void refresh_nes_labels(LauncherModel* model, int player) {
    if (model->settings_bindings) return;
    for (int b = 0; b < kNesButtons; ++b)
        key_binding_label(nes_keybinds_get(nes_keybinds_path(), player - 1, b), model->key_label[player - 1][b]);
}

void set_nes_key(LauncherModel* model, int player, int button, int code) {
    if (!file_player(player) || button < 0 || button >= kNesButtons) return;
    nes_keybinds_set(nes_keybinds_path(), player - 1, button, code);
    key_binding_label(code, model->key_label[player - 1][button]);
}

// The reset must come first, since the labels are rebuilt from what the table then holds.
void reset_nes_player(LauncherModel* model, int player) {
    nes_keybinds_reset_player(nes_keybinds_path(), player - 1);
    refresh_binding_labels(model, player);
}

}  // namespace

// The two entries are null because the table holds one key per button and no function here stores
// gamepad input.
const BindingConsoleRow nes_binding_row = {
    .load = load_nes,
    .refresh_labels = refresh_nes_labels,
    .set_key = set_nes_key,
    .set_key_slot = nullptr,
    .capture_pad = nullptr,
    .reset_player = reset_nes_player,
};

const char* nes_keybinds_path() { return binding_keybinds_path("keybinds.ini"); }

void set_nes_camera_key(LauncherModel* model, int action, int code) {
    if (!file_held_nes(model) || action < 0 || action >= kNesCameraKeys) return;
    nes_camera_key_set(nes_keybinds_path(), action, code);
    key_binding_label(code, model->camera_key_label[action]);
}

void reset_nes_camera_keys(LauncherModel* model) {
    if (!file_held_nes(model)) return;
    nes_camera_keys_reset(nes_keybinds_path());
    fill_nes_camera_labels(model);
}

void set_nes_zapper_options(int mouse, int crosshair) { nes_zapper_set(nes_keybinds_path(), mouse, crosshair); }

bool nes_camera_keys_stored(const LauncherModel* model) { return file_held_nes(model); }

// Tests for a null model but not for the profile, so load_nes can call it straight after reading
// the file.
void fill_nes_camera_labels(LauncherModel* model) {
    if (!model) return;
    for (int i = 0; i < kNesCameraKeys; ++i)
        key_binding_label(nes_camera_key_get(nes_keybinds_path(), i), model->camera_key_label[i]);
}

void refresh_nes_camera_labels(LauncherModel* model) {
    if (file_held_nes(model)) fill_nes_camera_labels(model);
}
