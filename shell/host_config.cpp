// Filling the host configuration record with the DS game's values.
#include "shell/host_config.h"

#include "lumora/model/file_helpers.h"
#include "shell/bios_check.h"
#include "shell/enhancements.h"
#include "zelvane/build_settings.h"

#include <cstring>

namespace {

const char* const kAcceptedSha1[] = {ZELVANE_ROM_SHA1};
const char* const kRendererNames[] = {"Auto", "OpenGL", "Software"};  // renderer kinds 0, 1, 2
const char* const kScreenLayouts[] = {"Stacked window", "Separate windows"};
// The game takes one shortcut binding pair: the virtual-stylus action of mods.ini.
const char* const kHostShortcuts[] = {"Virtual Stylus"};
const int kShortcutDefaultKeys[8] = {43};      // Tab
const int kShortcutDefaultPads[8] = {109, 1};

template <typename T, int N>
constexpr int count_of(T (&)[N]) { return N; }

}  // namespace

int matches_console_id(const char* text) { return equals_ignore_case(text, "nds"); }

const char* supported_rom_sha1() { return ZELVANE_ROM_SHA1; }

void fill_ds_host_config(MeridoLauncherCHostConfig* config, LauncherModSettings* settings,
                         MeridoLauncherCModHost* mod_host, const LauncherUserSettings* default_settings,
                         const char* identity_note) {
    if (!config) return;
    std::memset(config, 0, sizeof *config);

    // Console values.
    config->player_count = 1;
    config->media_noun = "ROM";
    config->needs_bios = 1;
    config->supersampling_choice = 1;
    config->antialiasing_choice = 1;
    config->host_shortcuts = kHostShortcuts;
    config->host_shortcut_count = count_of(kHostShortcuts);
    config->shortcut_default_keys = kShortcutDefaultKeys;
    config->shortcut_default_pads = kShortcutDefaultPads;
    // mods.ini keeps the shortcut; it has no place for a stylus switch or a stick
    // deadzone, so virtual_stylus_choice and deadzone_choice stay 0.
    config->host_shortcut_binding = get_host_shortcut_binding;
    config->store_host_shortcut_binding = store_host_shortcut_binding;
    config->console_name = "NINTENDO DS";
    config->console_id = "nds";
    config->settings_bindings = 1;

    // Common values.
    config->default_settings = default_settings;
    config->title = "Zelvane";
    config->region = "USA";
    config->identity_page = 1;
    config->identity_note = identity_note;
    // Without a configured digest nothing is accepted by SHA-1: content shows as not
    // verified and PLAY stays allowed.
    config->accepted_sha1 = kAcceptedSha1;
    config->accepted_sha1_count = *supported_rom_sha1() ? 1 : 0;
    config->renderer_choice = 1;
    config->renderer_names = kRendererNames;
    config->renderer_count = count_of(kRendererNames);
    config->screen_layouts = kScreenLayouts;
    config->screen_layout_count = count_of(kScreenLayouts);
    config->bios_status = describe_bios_folder;
    config->remember_selection = remember_rom_and_bios;
    config->automatic_quality_choice = 1;
    config->user = settings;
    config->mod_host = mod_host;

    if (settings) set_default_bios_folder(settings->default_bios_folder);
}
