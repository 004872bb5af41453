// Players and their pads, shared by the consoles' binding bridges.
#include "lumora/input/player_pads.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_file_io.h"
#include "lumora/input/pad_binds_store.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"

#include <algorithm>

bool player_on_gamepad(const LauncherModel* model, int p) {
    return model->settings.player_input_source[p] == kInputSourceGamepad;
}

std::string player_pad_guid(const LauncherModel* model, int p) { return field_text(model->settings.player_gamepad_id[p]); }

bool placeholder_pad_name(std::string_view name) { return name.empty() || name == "Gamepad"; }

void set_player_pad_name(LauncherModel* model, int p, const std::string& name) {
    copy_text_bounded(model->pad_name[p], sizeof model->pad_name[p], name.c_str());
}

std::string built_pad_name(const std::string& guid) {
    char name[64];
    default_pad_name(guid.c_str(), name);
    return name;
}

const ConnectedGamepad* connected_pad_with_guid(const ConnectedGamepad* pads, int count, const std::string& guid) {
    // A null list counts as empty. When two pads report the same GUID, the first in the list wins.
    for (int i = 0; pads && i < count; ++i)
        if (field_text(pads[i].guid) == guid) return &pads[i];
    return nullptr;
}

void assign_connected_pad(LauncherModel* model, int p, const ConnectedGamepad& pad) {
    // The temporary strings live until the end of this statement, so their pointers hold for the
    // length of the call.
    model_set_player_input(model, p, kInputSourceGamepad, pad.id, field_text(pad.name).c_str(),
                           field_text(pad.guid).c_str());
}

bool save_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p) {
    const std::string guid = player_pad_guid(model, p);
    if (!player_on_gamepad(model, p) || guid.empty()) return false;
    // A placeholder is replaced before it reaches the store, so the record gets a name built from
    // the GUID rather than "Gamepad".
    const std::string name = placeholder_pad_name(field_text(model->pad_name[p])) ? built_pad_name(guid)
                                                                                  : field_text(model->pad_name[p]);
    // The custom flag is read from the store and handed straight back, so saving does not turn a
    // device name into a custom one or the reverse. A deadzone of 120 is stored as 100.
    const bool written = pad_binds_set_pad_info(spec, path, guid.c_str(), name.c_str(),
                                                pad_binds_has_custom_name(spec, path, guid.c_str()),
                                                std::clamp(model->settings.player_deadzone[p], 0, 100));
    // The model takes the name even when the write failed; the return value alone reports that.
    set_player_pad_name(model, p, name);
    return written;
}

void rename_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p, const char* name) {
    if (!name) return;
    const std::string guid = player_pad_guid(model, p);
    // Cleaned before the empty test, so a name made of nothing but control characters is refused
    // as well.
    const std::string clean = remove_control_characters(name);
    if (clean.empty() || guid.empty()) return;
    pad_binds_rename_pad(spec, path, guid.c_str(), clean.c_str());
    set_player_pad_name(model, p, clean);
}

bool forget_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p) {
    const std::string guid = player_pad_guid(model, p);
    if (guid.empty()) return false;
    pad_binds_forget_pad(spec, path, guid.c_str());
    // Player p is among these. The GUID was copied above, so the comparison still works for later
    // players after p's own field has been cleared.
    for (int q = 0; q < kMaxPlayers; ++q)
        if (player_on_gamepad(model, q) && player_pad_guid(model, q) == guid)
            model_set_player_input(model, q, kInputSourceKeyboard, 0, nullptr, nullptr);
    // Says that the player had a pad to forget, not that the store's file was written.
    return true;
}
