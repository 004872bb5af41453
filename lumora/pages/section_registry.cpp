// The section registry and its availability tests.
#include "lumora/pages/section_registry.h"

#include "lumora/input/controller_screen.h"
#include "lumora/input/pak_panel.h"
#include "lumora/input/player_panel.h"
#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/pages/section_drawers.h"

#include <cstring>

// Ties section ids to their drawers, their place in a view and an optional availability test, so a
// page can find its sections by id. find_section checks that the id is in the caller's list, finds
// the row, then runs its test on the model, and gives null as soon as one step fails. Lookups walk
// the table until the null id, so that row must stay last.
const LauncherSection launcher_sections[] = {
    {"game", 0, 0, nullptr, draw_game_section},
    {"controller", 0, 1, nullptr, draw_controller_section},
    {"identity", 0, 1, identity_section_available, draw_identity_section},
    {"save", 0, 2, save_section_available, draw_save_section},
    {"tpak", 0, 1, tpak_section_available, draw_tpak_section},
    {"video", 1, 0, nullptr, draw_video_section},
    {"audio", 1, 1, nullptr, draw_audio_section},
    {"input", 1, 1, input_section_available, draw_input_section},
    {"system", 1, 1, system_section_available, draw_system_section},
    {"solar", 1, 1, solar_section_available, draw_solar_section},
    {"hotkeys", 1, 2, nullptr, draw_hotkeys_section},
    {"controller_config", 2, 2, nullptr, draw_controller_config},
    {nullptr, 0, 0, nullptr, nullptr},
};

const LauncherSection* launcher_section_table() { return launcher_sections; }

const char* ui_backend_name() { return "Dear ImGui"; }

const LauncherSection* find_launcher_section(const char* id) {
    if (!id) return nullptr;
    for (const LauncherSection* row = launcher_sections; row->id; ++row)
        if (std::strcmp(row->id, id) == 0) return row;
    return nullptr;
}

// A null row counts as unavailable, so find_section can pass on the result of a failed lookup
// unchecked.
bool launcher_section_available(const LauncherSection* section, LauncherModel* model) {
    if (!section) return false;
    return !section->available || section->available(model);
}

const LauncherSection* find_section(const char* const* id_list, const char* id, LauncherModel* model) {
    if (!id_list || !id) return nullptr;
    bool listed = false;
    // Stops at the first match or at the list's null end; a list without that end would be read
    // past its last entry.
    for (const char* const* entry = id_list; *entry && !listed; ++entry) listed = std::strcmp(*entry, id) == 0;
    if (!listed) return nullptr;
    const LauncherSection* row = find_launcher_section(id);
    return launcher_section_available(row, model) ? row : nullptr;
}

bool identity_section_available(LauncherModel* model) { return model && model->identity_page; }

// Kind 2 needs no save path, kind 1 needs one, and any other kind hides the section.
bool save_section_available(LauncherModel* model) {
    if (!model || !model->profile) return false;
    if (model->profile->save_kind == 2) return true;
    return model->profile->save_kind == 1 && model->has_save_path;
}

bool system_section_available(LauncherModel* model) { return model_bios_section_visible(model) != 0; }

bool input_section_available(LauncherModel* model) {
    return model_multitap_supported(model) || model_multitap_analog_supported(model) ||
           model_virtual_stylus_supported(model);
}

bool solar_section_available(LauncherModel* model) { return model && model->solar_offered; }

// One port whose pak kind has a body is enough; with no ports the loop never runs and the section
// stays hidden.
bool tpak_section_available(LauncherModel* model) {
    if (!model || !model->separate_pak_section) return false;
    const int ports = model_pak_slot_count(model);
    for (int port = 0; port < ports; ++port)
        if (pak_kind_of(model, port).body) return true;
    return false;
}
