// The input source selector.
//
//   1. The pad list
//   2. Drawing the items
#include "lumora/input/input_source.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/controller_widgets.h"
#include "lumora/input/player_pads.h"
#include "lumora/input/psx_bindings.h"
#include "lumora/input/snes_bindings.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// ---- 1. The pad list -------------------------------------------------------------------

namespace {

// Gathers the gamepads a player can pick and draws the source choices as ImGui selectables. The
// none and keyboard rows come first, then either the raw SDL pad list for "nes" or the list
// input_source_entries merges for other profiles. A click passes the pad's id, name and GUID to
// the model, and some profiles then refresh their binding labels. In the merged list the GUID
// identifies a pad: it removes duplicates, marks the selected row and blocks pads held by another
// player.
bool profile_is(const LauncherModel* model, const char* id) { return std::strcmp(binding_profile_id(model), id) == 0; }

// Players are 0-based here; a number out of range goes to the nearest valid one, so -1 becomes 0.
int clamped_player(int player) { return std::clamp(player, 0, kMaxPlayers - 1); }

// Fills an array the caller owns, in the order of the add calls. The first entry for a GUID wins,
// so the earliest source decides its name and connection.
class EntryList {
public:
    // A null array gets a limit of 0, so add refuses every GUID and writes nothing through the
    // pointer. A limit of 100 is cut to 32.
    EntryList(PadEntry* out, int limit) : out_(out), limit_(out ? std::clamp(limit, 0, kPadEntryLimit) : 0) {}
    // A new entry for the GUID; null when the GUID is empty or listed, or the list is full.
    PadEntry* add(const std::string& guid) {
        if (guid.empty() || count_ >= limit_) return nullptr;
        for (int i = 0; i < count_; ++i)
            if (guid == out_[i].guid) return nullptr;
        PadEntry& entry = out_[count_++];
        entry = PadEntry{};
        copy_text_bounded(entry.guid, sizeof entry.guid, guid.c_str());
        return &entry;
    }
    int count() const { return count_; }

private:
    PadEntry* out_;
    int limit_;
    int count_ = 0;
};

void name_entry(PadEntry& entry, const std::string& name) {
    copy_text_bounded(entry.name, sizeof entry.name, placeholder_pad_name(name) ? "Controller" : name.c_str());
}

void connect_entry(PadEntry& entry, const ConnectedGamepad* pad) {
    entry.connected = pad != nullptr;
    entry.id = pad ? pad->id : 0;
}

}  // namespace

// The order of the sources is their priority: remembered pads, the player's own pad, then
// connected ones. Since add refuses a listed GUID, a remembered pad that is also plugged in keeps
// its first row, with the live id, and the last loop adds nothing for it.
int input_source_entries(const LauncherModel* model, int player, const ConnectedGamepad* pads, int pad_count,
                         PadEntry* out, int limit) {
    if (!model) return 0;
    // Without an array the count must be 0 too, or the last loop would index a null pointer.
    if (!pads) pad_count = 0;
    const int p = clamped_player(player);
    EntryList list(out, limit);
    if (profile_is(model, "psx")) {
        const int remembered = psx_remembered_pad_count();
        for (int n = 0; n < remembered; ++n) {
            char guid[40] = "", name[64] = "";
            if (!psx_remembered_pad_at(n, guid, sizeof guid, name, sizeof name)) continue;
            PadEntry* entry = list.add(guid);
            if (!entry) continue;
            const ConnectedGamepad* pad = connected_pad_with_guid(pads, pad_count, guid);
            std::string shown = name;
            // A name the user gave stays; otherwise the pad's own name is newer.
            if (pad && !psx_pad_has_custom_name(guid) && !placeholder_pad_name(field_text(pad->name)))
                shown = field_text(pad->name);
            connect_entry(*entry, pad);
            name_entry(*entry, shown);
        }
        const std::string guid = player_pad_guid(model, p);
        // This pad may be neither remembered nor plugged in; adding it lets the player's current
        // choice be listed under the name held in the model.
        if (player_on_gamepad(model, p) && !guid.empty())
            if (PadEntry* entry = list.add(guid)) {
                connect_entry(*entry, connected_pad_with_guid(pads, pad_count, guid));
                name_entry(*entry, field_text(model->pad_name[p]));
            }
    }
    for (int i = 0; i < pad_count; ++i)
        if (PadEntry* entry = list.add(field_text(pads[i].guid))) {
            connect_entry(*entry, &pads[i]);
            name_entry(*entry, field_text(pads[i].name));
        }
    return list.count();
}

// The player's own pad does not count as taken. Players beyond the active count are ignored, so a
// pad still assigned to one of them stays available.
bool pad_entry_taken(const LauncherModel* model, int player, const char* guid) {
    if (!model || !guid || !guid[0]) return false;
    const int active = std::min(model_active_player_count(model), kMaxPlayers);
    for (int q = 0; q < active; ++q)
        if (q != player && player_on_gamepad(model, q) && player_pad_guid(model, q) == guid) return true;
    return false;
}

void pad_entry_label(const PadEntry& entry, char* out, int size) {
    if (!out || size <= 0) return;
    char label[96];
    if (entry.connected) std::snprintf(label, sizeof label, "%s", entry.name);
    else std::snprintf(label, sizeof label, "%s %s", entry.name, translate_text("(disconnected)"));
    std::snprintf(out, size_t(size), "%s", label);
}

// ---- 2. Drawing the items --------------------------------------------------------------

namespace {

// A matching GUID alone does not mark the row: the player must also be on a gamepad and have a
// non-empty id in the settings.
bool selected_pad(const LauncherModel* model, int p, const char* guid) {
    return player_on_gamepad(model, p) && model->settings.player_gamepad_id[p][0] && player_pad_guid(model, p) == guid;
}

// "nes" lists the connected pads as SDL reports them, a pad without a GUID included.
int draw_nes_pads(LauncherModel* model, int p) {
    const int count = std::min(connected_gamepad_count, 8);
    for (int i = 0; i < count; ++i) {
        const ConnectedGamepad pad = connected_gamepads[i];
        const std::string name = field_text(pad.name), guid = field_text(pad.guid);
        const int number = model->settings.player_gamepad_number[p];
        // A non-zero stored number decides by pad id: 3 selects the pad with id 2, whatever its
        // GUID, which tells two pads with the same GUID apart. With 0 the GUIDs are compared, and
        // an empty one matches nothing, so pads without a GUID are not all marked.
        const bool selected = player_on_gamepad(model, p) &&
                              (number != 0 ? number == pad.id + 1 : !player_pad_guid(model, p).empty() &&
                                                                        player_pad_guid(model, p) == guid);
        ImGui::PushID(i);
        if (text_selectable("pad", name.c_str(), selected))
            model_set_player_input(model, p, 2, pad.id, name.c_str(), guid.c_str());
        ImGui::PopID();
    }
    return count;
}

int draw_pad_entries(LauncherModel* model, int p) {
    PadEntry entries[kPadEntryLimit];
    const int count = input_source_entries(model, p, connected_gamepads, std::min(connected_gamepad_count, 8), entries,
                                           kPadEntryLimit);
    for (int i = 0; i < count; ++i) {
        const PadEntry entry = entries[i];
        char label[96];
        pad_entry_label(entry, label, sizeof label);
        const bool taken = pad_entry_taken(model, p, entry.guid);
        ImGui::PushID(i);
        ImGui::BeginDisabled(taken);
        const bool chosen = text_selectable("pad", label, selected_pad(model, p, entry.guid));
        ImGui::EndDisabled();
        ImGui::PopID();
        if (!chosen || taken) continue;
        model_set_player_input(model, p, 2, entry.id, entry.name, entry.guid);
        // The model must hold the new pad before this point, since these calls get just the model
        // and the player. On "psx" the pad info is loaded before the labels are refreshed; the
        // "snes" call counts players from 1, so p = 0 passes 1.
        if (profile_is(model, "psx")) {
            psx_load_pad_info(model, p);
            refresh_all_binding_labels(model);
        } else if (profile_is(model, "n64")) {
            refresh_all_binding_labels(model);
        } else if (profile_is(model, "snes")) {
            snes_apply_controller_profile(model, p + 1);
            refresh_all_binding_labels(model);
        }
    }
    return count;
}

}  // namespace

void draw_input_source_combo(LauncherModel* model, int player) {
    if (!model) return;
    const int p = clamped_player(player);
    const int source = model->settings.player_input_source[p];
    const bool psx = profile_is(model, "psx");
    if (ImGui::Selectable(translate_text("None"), source == 0)) {
        model_set_player_input(model, p, 0, 0, nullptr, nullptr);
        if (psx) refresh_all_binding_labels(model);
    }
    // Player 0 with a mouse on offer gets two keyboard rows instead of one. Both stand for source
    // 1; mouse_enabled decides which is marked.
    if (model->mouse_offered && p == 0) {
        const bool keyboard = source == 1, mouse = model->settings.mouse_enabled != 0;
        if (ImGui::Selectable(translate_text("Keyboard + Mouse"), keyboard && mouse)) model_use_keyboard_input(model, 1);
        if (ImGui::Selectable(translate_text("Keyboard"), keyboard && !mouse)) model_use_keyboard_input(model, 0);
    } else if (ImGui::Selectable(translate_text("Keyboard"), source == 1)) {
        model_set_player_input(model, p, 1, 0, nullptr, nullptr);
        if (psx) refresh_all_binding_labels(model);
    }
    const int pads = profile_is(model, "nes") ? draw_nes_pads(model, p) : draw_pad_entries(model, p);
    // On "psx" an unplugged but remembered pad counts as a row, so the notice is not shown then.
    if (pads == 0) {
        ImGui::BeginDisabled();
        ImGui::Selectable(translate_text("(no gamepad connected)"), false);
        ImGui::EndDisabled();
    }
}
