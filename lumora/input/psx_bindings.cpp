// PlayStation bindings behind the model.
//
// Sections:
//   1. Paths and player helpers
//   2. Labels
//   3. The dispatch row: load, captures, reset
//   4. Pad records
//   5. Pad assignment
#include "lumora/input/psx_bindings.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/pad_binds_store.h"
#include "lumora/input/player_pads.h"
#include "lumora/input/psx_keybinds.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// ---- 1. Paths and player helpers ----------------------------------------------------

constexpr int kPsxButtons = 24;

const char* keybinds_path() { return binding_keybinds_path("keybinds.ini"); }

// Guards the public functions below that change a model, so calls made for another console's
// profile, or with a null model, do nothing.
bool is_psx(const LauncherModel* model) { return model && std::strcmp(binding_profile_id(model), "psx") == 0; }

// Players count from 1 here, while the model's arrays and player_pads.h count from 0; hence the
// player - 1 throughout.
bool valid_player(int player) { return player >= 1 && player <= kMaxPlayers; }

std::string store_pad_name(const std::string& guid) {
    char name[kPadBindsNameSize];
    psx_pad_binds_pad_name(psx_pad_binds_path(), guid.c_str(), name, sizeof name);
    return name;
}

// Another gamepad player among [first, end) other than `except` holds the GUID.
bool guid_held(const LauncherModel* model, const std::string& guid, int first, int end, int except) {
    // Compares the GUID with those of players first to end - 1. The excepted player's own pad does
    // not count as taken, and players without a GUID hold nothing.
    for (int q = first; q < end; ++q)
        if (q != except && player_on_gamepad(model, q) && !player_pad_guid(model, q).empty() &&
            player_pad_guid(model, q) == guid)
            return true;
    return false;
}

// The first connected pad no other gamepad player of [first, end) holds, else the first;
// with `need_guid` a pad without a GUID never counts as free.
const ConnectedGamepad* free_connected_pad(const LauncherModel* model, const ConnectedGamepad* pads, int count,
                                           int first, int end, int player, bool need_guid) {
    // Needs count >= 1, because the fallback returns pads[0]; both callers test that first. With
    // pads A and B and player 0 on A, player 1 gets B, and a third player, finding none free,
    // shares A.
    for (int i = 0; i < count; ++i) {
        const std::string guid = field_text(pads[i].guid);
        if ((!need_guid || !guid.empty()) && !guid_held(model, guid, first, end, player)) return &pads[i];
    }
    return &pads[0];
}

// ---- 2. Labels ----------------------------------------------------------------------

void refresh_key_labels(LauncherModel* model, int player) {
    const int p = player - 1;
    for (int b = 0; b < kPsxButtons; ++b) {
        // Slot 0 is the main key and slot 1 the alternative, each with a label array of its own.
        key_binding_label(psx_keybinds_get_slot(keybinds_path(), p, b, 0), model->key_label[p][b]);
        key_binding_label(psx_keybinds_get_slot(keybinds_path(), p, b, 1), model->alt_key_label[p][b]);
    }
}

void refresh_psx_labels(LauncherModel* model, int player) {
    refresh_key_labels(model, player);
    const std::string guid = player_pad_guid(model, player - 1);
    for (int b = 0; b < kPsxButtons; ++b)
        psx_pad_binds_binding_label(psx_pad_binds_path(), guid.c_str(), b, model->pad_label[player - 1][b],
                                    kBindingLabelSize);
}

// ---- 3. The dispatch row: load, captures, reset -------------------------------------

// Read at every start, so a window opened after the runtime ran sees what it wrote.
void load_psx(LauncherModel* model) {
    psx_keybinds_load(keybinds_path());
    psx_pad_binds_reload(psx_pad_binds_path());
    // Comes after the reload because the missing names are looked up in the store that was just
    // read.
    psx_fill_pad_names(model);
}

void set_psx_key_slot(LauncherModel* model, int player, int button, int slot, int code) {
    if (button < 0 || button >= kPsxButtons) return;
    psx_keybinds_set_slot(keybinds_path(), player - 1, button, slot, code);
    // Both key slots of every button are read back from the store, so the labels show what it
    // holds rather than what was asked for. Pad labels are unaffected and left alone.
    refresh_key_labels(model, player);
}

void set_psx_key(LauncherModel* model, int player, int button, int code) {
    set_psx_key_slot(model, player, button, 0, code);
}

void capture_psx_pad(LauncherModel* model, int player, int action, int kind, int code, int sign) {
    const int p = player - 1;
    const std::string guid = player_pad_guid(model, p);
    // Pad bindings are filed under the GUID, so without one there is no record to put the input in
    // and the capture is dropped.
    if (action < 0 || action >= kPsxButtons || guid.empty()) return;
    psx_pad_binds_set_from_input(psx_pad_binds_path(), guid.c_str(), action, kind, code, sign);
    psx_pad_binds_note_pad(psx_pad_binds_path(), guid.c_str(), model->pad_name[p], -1);
    // Just the captured action's label is rebuilt; the player's other labels stay as they were.
    psx_pad_binds_binding_label(psx_pad_binds_path(), guid.c_str(), action, model->pad_label[p][action],
                                kBindingLabelSize);
}

// A player with a pad gets the pad's mapping back, whatever the input source.
void reset_psx_player(LauncherModel* model, int player) {
    const std::string guid = player_pad_guid(model, player - 1);
    // Exactly one of the two is reset. A player with a GUID keeps the key bindings untouched, and
    // a player without one gets the default keys back.
    if (!guid.empty()) psx_pad_binds_reset_pad(psx_pad_binds_path(), guid.c_str());
    else psx_keybinds_reset_player(keybinds_path(), player - 1);
    refresh_binding_labels(model, player);
}

}  // namespace

// The functions in this row take 1-based players and do not check them, so the caller has to pass
// 1 to kMaxPlayers.
const BindingConsoleRow psx_binding_row = {
    .load = load_psx,
    .refresh_labels = refresh_psx_labels,
    .set_key = set_psx_key,
    .set_key_slot = set_psx_key_slot,
    .capture_pad = capture_psx_pad,
    .reset_player = reset_psx_player,
};

const char* psx_pad_binds_path() {
    // Static, so the pointer stays good after the return. The text is rebuilt on each call and
    // therefore follows the keybinds path, with input.ini placed beside that file.
    static char path[kPadBindsPathSize];
    sibling_input_ini_path(keybinds_path(), "input.ini", path, sizeof path);
    return path;
}

// ---- 4. Pad records -----------------------------------------------------------------

void psx_fill_pad_names(LauncherModel* model) {
    if (!is_psx(model)) return;
    for (int p = 0; p < kMaxPlayers; ++p) {
        const std::string guid = player_pad_guid(model, p);
        // A name that is already real is kept; only an empty one or "Gamepad" is filled in.
        if (!player_on_gamepad(model, p) || guid.empty() || !placeholder_pad_name(model->pad_name[p])) continue;
        std::string name = store_pad_name(guid);
        // The store's name comes first, and the one built from the GUID is used when the store has
        // none or just a placeholder.
        set_player_pad_name(model, p, placeholder_pad_name(name) ? built_pad_name(guid) : name);
    }
}

void psx_load_pad_info(LauncherModel* model, int player) {
    if (!is_psx(model)) return;
    // This player counts from 0, unlike in the save, rename and forget functions below. An index
    // out of range is clamped instead of refused, and the label refresh at the end gets p + 1.
    const int p = std::clamp(player, 0, kMaxPlayers - 1);
    const std::string guid = player_pad_guid(model, p);
    if (!player_on_gamepad(model, p) || guid.empty()) return;
    const std::string name = store_pad_name(guid);
    if (!placeholder_pad_name(name)) set_player_pad_name(model, p, name);
    // Taken from the store even when the store had no usable name, so the setting in the model is
    // overwritten for every gamepad player with a GUID.
    model->settings.player_deadzone[p] = psx_pad_binds_deadzone(psx_pad_binds_path(), guid.c_str());
    refresh_binding_labels(model, p + 1);
}

bool psx_save_pad_info(LauncherModel* model, int player) {
    if (!is_psx(model) || !valid_player(player)) return false;
    // save_pad_record makes the same test, but its false would not tell a player without a pad
    // from a failed write. Testing here skips the label refresh for the former.
    if (!player_on_gamepad(model, player - 1) || player_pad_guid(model, player - 1).empty()) return false;
    const bool written = save_pad_record(&psx_pad_binds_spec, psx_pad_binds_path(), model, player - 1);
    refresh_binding_labels(model, player);
    return written;
}

void psx_rename_pad(LauncherModel* model, int player, const char* name) {
    if (!is_psx(model) || !valid_player(player)) return;
    // A rename changes no binding, so no labels are refreshed.
    rename_pad_record(&psx_pad_binds_spec, psx_pad_binds_path(), model, player - 1, name);
}

void psx_forget_pad(LauncherModel* model, int player) {
    if (!is_psx(model) || !valid_player(player)) return;
    // All players are refreshed, because several may have shared the pad and been moved to the
    // keyboard together.
    if (forget_pad_record(&psx_pad_binds_spec, psx_pad_binds_path(), model, player - 1)) refresh_all_binding_labels(model);
}

bool psx_save_keybinds(LauncherModel* model, int player) {
    if (!is_psx(model) || !valid_player(player)) return false;
    const bool written = psx_keybinds_save(keybinds_path());
    // Runs after a failed write too, so the labels match the bindings in memory either way.
    refresh_binding_labels(model, player);
    return written;
}

int psx_remembered_pad_count() { return psx_pad_binds_pad_count(psx_pad_binds_path()); }

int psx_remembered_pad_at(int index, char* guid, int guid_size, char* name, int name_size) {
    return psx_pad_binds_pad_at(psx_pad_binds_path(), index, guid, guid_size, name, name_size);
}

int psx_pad_has_custom_name(const char* guid) {
    // A null or empty GUID answers 0 without asking the store.
    return guid && *guid ? psx_pad_binds_has_custom_name(psx_pad_binds_path(), guid) : 0;
}

// ---- 5. Pad assignment --------------------------------------------------------------

namespace {

// With no pad connected, the first remembered pad no other gamepad player holds.
void assign_remembered(LauncherModel* model, int p) {
    // If the store remembers A and B and another gamepad player holds A, this player gets B. If
    // every remembered pad is held, the player is left without a GUID.
    const int remembered = psx_remembered_pad_count();
    for (int i = 0; i < remembered; ++i) {
        char guid[kPadBindsGuidSize];
        if (!psx_remembered_pad_at(i, guid, sizeof guid, nullptr, 0) || !guid[0]) continue;
        if (guid_held(model, guid, 0, kMaxPlayers, p)) continue;
        const std::string name = store_pad_name(guid);
        // Slot 0 because no connected pad stands behind this GUID yet; follow_assigned_pad fills
        // in the real slot once the pad is attached.
        model_set_player_input(model, p, kInputSourceGamepad, 0,
                               (placeholder_pad_name(name) ? built_pad_name(guid) : name).c_str(), guid);
        return;
    }
}

// The pad's slot and name for a player who has a GUID.
void follow_assigned_pad(LauncherModel* model, int p, const ConnectedGamepad* pads, int count) {
    // The GUID is what ties a player to a pad. The slot can differ each time the pad is plugged
    // in, so it is looked up again on every call.
    const std::string guid = player_pad_guid(model, p);
    const char* path = psx_pad_binds_path();
    if (const ConnectedGamepad* pad = connected_pad_with_guid(pads, count, guid)) {
        model->pad_id[p] = pad->id;
        // A name the user chose outranks what the device reports, so the device name is not looked
        // at in this branch.
        if (psx_pad_binds_has_custom_name(path, guid.c_str())) {
            const std::string name = store_pad_name(guid);
            if (!name.empty()) set_player_pad_name(model, p, name);
            return;
        }
        const std::string device = field_text(pad->name);
        if (placeholder_pad_name(device)) return;
        // Compared before the model takes the new name; afterwards the two would be equal and the
        // store would not hear of the change.
        const bool changed = device != model->pad_name[p];
        set_player_pad_name(model, p, device);
        // Noted only on a change, so repeated calls with the same pad do not touch the store's
        // record.
        if (changed) psx_pad_binds_note_pad(path, guid.c_str(), device.c_str(), -1);
        return;
    }
    const std::string name = store_pad_name(guid);
    // For a pad that is not attached the order is the store's name, then a real name already in
    // the model, then one built from the GUID.
    if (!placeholder_pad_name(name)) set_player_pad_name(model, p, name);
    else if (placeholder_pad_name(model->pad_name[p])) set_player_pad_name(model, p, built_pad_name(guid));
    model->pad_id[p] = 0;
}

}  // namespace

void psx_assign_connected_pads(LauncherModel* model, const ConnectedGamepad* pads, int count) {
    if (!is_psx(model)) return;
    if (!pads) count = 0;
    pad_binds_store_for(&psx_pad_binds_spec, psx_pad_binds_path());
    // Players beyond the active count are not given pads here, although the pads they hold still
    // count as taken below.
    const int active = std::min(model_active_player_count(model), kMaxPlayers);
    for (int p = 0; p < active; ++p) {
        if (!player_on_gamepad(model, p)) continue;
        if (player_pad_guid(model, p).empty()) {
            // The whole range 0 to kMaxPlayers is searched, so a pad chosen by a later player is
            // not handed to an earlier one while another is free. Pads without a GUID are passed
            // over, since they could not be recognised again.
            if (count > 0) assign_connected_pad(model, p, *free_connected_pad(model, pads, count, 0, kMaxPlayers, p, true));
            else assign_remembered(model, p);
        }
        // Asked again because the step above may have left the GUID empty: no remembered pad was
        // free, or the fallback pad reports none.
        if (!player_pad_guid(model, p).empty()) follow_assigned_pad(model, p, pads, count);
    }
}

void psx_remember_player_pads(LauncherModel* model, const ConnectedGamepad* pads, int count) {
    if (!is_psx(model)) return;
    if (!pads) count = 0;
    const char* path = psx_pad_binds_path();
    pad_binds_store_for(&psx_pad_binds_spec, path);
    // Goes through every player, not just the active ones, so that each gamepad player's record is
    // written.
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!player_on_gamepad(model, p)) continue;
        // Players before this one keep their pads.
        if (player_pad_guid(model, p).empty() && count > 0)
            assign_connected_pad(model, p, *free_connected_pad(model, pads, count, 0, p, p, false));
        const std::string guid = player_pad_guid(model, p);
        // The pad assigned above may have no GUID, as that search accepts such pads. The player
        // keeps it, but there is nothing to file a record under.
        if (guid.empty()) continue;
        // Read before the record is written and passed back unchanged, so remembering a pad does
        // not alter whether its name is custom.
        const int custom = psx_pad_binds_has_custom_name(path, guid.c_str());
        std::string name;
        if (custom) {
            name = store_pad_name(guid);
            if (name.empty()) name = built_pad_name(guid);
        } else {
            name = placeholder_pad_name(model->pad_name[p]) ? built_pad_name(guid) : std::string(model->pad_name[p]);
            // "Gamepad" is what the window reports for a pad SDL cannot name: no name.
            const ConnectedGamepad* pad = connected_pad_with_guid(pads, count, guid);
            // A real name from the attached device replaces the model's, and the slot is updated
            // with it. In the other cases the model keeps its name and slot, and only the record
            // receives the name worked out above.
            if (pad && !placeholder_pad_name(field_text(pad->name))) {
                name = field_text(pad->name);
                set_player_pad_name(model, p, name);
                model->pad_id[p] = pad->id;
            }
        }
        // Written for attached and absent pads alike. The deadzone is limited to 0-100 on its way
        // to the store, while the model's own value stays as it is.
        psx_pad_binds_set_pad_info(path, guid.c_str(), name.c_str(), custom,
                                   std::clamp(model->settings.player_deadzone[p], 0, 100));
    }
}
