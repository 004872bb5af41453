// Building the launcher model, in the order the steps depend on each other:
//   1. host copy ............ identity, callbacks, setup block, lists, flags, players, discs
//   2. settings repairs ..... indexes, rewind, patch, fast-forward, shortcuts, filters
//   3. netplay defaults ..... player names, lobby form, through the host's netplay table
//   4. profile and players .. console profile, player limit, controller types, paks
//   5. display settings ..... every option clamped into what is offered
//   6. content .............. the selection, its lock, password, memory cards
//   7. navigation ........... views, BIOS status, netplay at start, wizard, toolchain
//   8. labels and write-back
#include "lumora/model/model_init.h"

#include "lumora/model/binding_capture.h"
#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/game_password.h"
#include "lumora/model/model_cycles.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_renderer.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/remembered_selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using namespace model_cycles;

namespace {

// Fills a LauncherModel from the host's configuration record and the stored user settings, then
// forces those settings into what the host offers. model_init zeroes the model, copies the host's
// fields, lays the settings over them and runs the repair functions, which change m->settings in
// place and depend on the counts and offer flags copied before. Lists and the save path are kept
// as pointers into the host's data, so that data has to outlive the model. first_content_path can
// also be called alone to find the starting file, and model_write_back hands the settings back to
// the caller.
constexpr int kMaxShortcuts = 8;
constexpr int kMaxNetplayDisplays = 16;
// A setting that is not in one of these four tables is replaced rather than moved to the nearest
// entry. The fallbacks are 50, 15, 960 and 0, and each has to stay in its own table.
constexpr int32_t kRewindBuffers[] = {50, 100, 150, 200};
constexpr int32_t kRewindIntervals[] = {1, 4, 8, 12, 15};
constexpr int32_t kWindowWidths[] = {960, 1280, 1600, 1920};
constexpr int32_t kPresentationTargets[] = {0, 90, 120, 144, 165, 240};
constexpr const char* kUnbound = "(unbound)";
// Indexed by button number, so the order matters; a button past these twelve is shown as unbound.
constexpr const char* kDefaultKeyNames[] = {"Up", "Down", "Left", "Right", "X", "Z",
                                            "S",  "A",    "D",    "C",     "Enter", "RShift"};

template <typename T>
int32_t list_count(const T* list, int64_t count) {
    // A null list counts as empty whatever count comes with it, so a loop bounded by the result
    // needs no null check of its own. A count too large for int32_t is held at INT32_MAX instead
    // of turning negative.
    return list && count > 0 ? int32_t(count > INT32_MAX ? INT32_MAX : count) : 0;
}

// Any nonzero value counts as on, so 2 and -1 both become 1.
int32_t flag(int32_t value) { return value != 0 ? 1 : 0; }

template <size_t N>
void set_text(char (&field)[N], const char* text) {
    // N comes from the array itself, so the bound follows the field if its size changes.
    copy_text_bounded(field, N, text);
}

// ---- 1. Host copy -------------------------------------------------------------------

void copy_identity(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    m->title = h.title ? h.title : "Unknown Game";
    m->region = h.region ? h.region : "";
    m->console_name = h.console_name;
    m->remembered_file_name = h.remembered_name;
    m->widescreen_offered = h.widescreen_choice;
    m->msu1_offered = h.msu1_choice;
    // The note's text travels in content_hook, so a host that sets it has to point it at a C
    // string.
    m->msu1_note = static_cast<const char*>(h.content_hook);
    m->msu1_patch_path = h.msu1_patch_path;
    // Tells only that a pointer was given. An empty path sets it too, though import and delete
    // then refuse to run.
    m->has_save_path = h.save_path != nullptr;
    m->save_path = h.save_path;
    m->solar_offered = h.solar_choice;
    m->resume_mode = h.resume_mode;
    m->open_launcher_hotkey = h.hotkey_capture;
    m->integer_scaling_offered = h.integer_scaling_choice;
    m->hd_texture_pack_offered = h.hd_texture_choice;
    m->password_text_path = h.password_text_path;
    m->password_title = h.password_text_extra;
    m->password_save_path = h.password_save_path;
    m->password_label = h.password_save_extra;
    m->password_save_size = h.password_save_size;
    m->password_record_offset = h.password_record_offset;
    m->zapper_offered = h.zapper_choice;

    m->identify_disc = h.identify_disc;
    m->match_sbi = h.match_sbi;
    m->memcard_hook = h.memcard_hook;
    m->bios_status = h.bios_status;
    m->bios_status_for_content = h.bios_status_for_content;
    m->bios_status_user = h.bios_status_user;
    m->host_remembers_selection = h.host_remembers_selection;
    m->remember_selection = h.remember_selection;
    m->remember_disc_set = h.remember_disc_set;
    m->user = h.user;
}

void copy_setup_block(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    // The FMV passes are offered without the rest of the block.
    m->optimize_fmv = h.optimize_fmv;
    m->apply_fmv_timing = h.apply_fmv_timing;
    m->fmv_optimize_message = h.fmv_optimize_message;
    m->fmv_optimize_done_message = h.fmv_optimize_done_message;
    m->fmv_timing_message = h.fmv_timing_message;
    m->fmv_timing_done_message = h.fmv_timing_done_message;
    // Without setup jobs the remaining fields keep the null and zero values from the memset in
    // model_init, so toolchain_offered is off and the toolchain later counts as ready.
    if (!h.setup_jobs) return;
    m->prepare_content = h.prepare_content;
    m->prepare_content_with_progress = h.prepare_content_with_progress;
    m->rebuild = h.rebuild;
    m->prepare_bios = h.prepare_bios;
    m->toolchain_present = h.toolchain_present;
    m->ensure_toolchain = h.ensure_toolchain;
    m->startup_notice = h.startup_notice;
    m->setup_texts[0] = h.setup_texts[0];
    m->setup_texts[1] = h.setup_texts[1];
    m->setup_page_hook = h.setup_page_hook;
    m->toolchain_message = h.toolchain_message;
    m->disc_prepare_message = h.disc_prepare_message;
    m->disc_ready_message = h.disc_ready_message;
    m->building_message = h.building_message;
    m->build_done_message = h.build_done_message;
    m->bios_prepare_title = h.bios_prepare_title;
    m->bios_prepare_help = h.bios_prepare_help;
    m->bios_prepare_button = h.bios_prepare_button;
    m->bios_prepare_message = h.bios_prepare_message;
    m->bios_ready_message = h.bios_ready_message;
    m->generate_needs_content = h.generate_needs_content;
    m->build_after_prepare = h.build_after_prepare;
    m->relaunch_after_build = h.relaunch_after_build;
    m->setup_required = h.setup_required;
    m->toolchain_offered = h.toolchain_offered;
}

void copy_lists_and_flags(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    m->boxart_path = h.boxart_path;
    m->pak_slot_count = clamp_value(h.pak_slot_count, 0, kPakSlots);
    m->pak_info = h.pak_info;

    m->audio_device_names = h.audio_devices;
    m->audio_device_count = list_count(h.audio_devices, h.audio_device_count);
    m->renderer_names = h.renderer_names;
    m->renderer_count = list_count(h.renderer_names, h.renderer_count);
    m->renderer_labels = h.renderer_labels;
    m->renderer_note = h.renderer_note;
    m->resolution_names = h.resolution_names;
    m->resolution_values = h.resolution_values;
    m->resolution_count = list_count(h.resolution_names, h.resolution_count);
    m->resolution_note = h.resolution_note;

    m->render_thread_offered = h.render_thread_choice;
    m->linear_filter_hidden = h.display_rows_variant;
    m->bindings_hidden = h.controller_screen_extra;
    m->mouse_offered = h.keyboard_input_choice;
    m->motion_offered = h.gyro_choice;
    m->scaling_filter_offered = h.scaling_filter_choice;
    m->affine_smoothing_offered = h.affine_smoothing_choice;
    m->frame_blending_offered = h.frame_blending_choice;
    m->run_ahead_offered = h.run_ahead_choice;
    m->shader_offered = h.shader_choice;

    // Netplay needs both the switch and the table; the pointers travel either way.
    m->netplay_on = h.netplay_enabled && h.netplay_host;
    m->netplay_view_changed = h.netplay_view_hook;
    m->netplay_layout_names = h.netplay_displays;
    // With netplay off the count is zero, which makes repair_settings put netplay_display back to
    // 0.
    m->netplay_layout_count =
        m->netplay_on ? clamp_value(list_count(h.netplay_displays, h.netplay_display_count), 0, kMaxNetplayDisplays) : 0;
    m->setup_jobs_on = h.setup_jobs;
    m->netplay_host = h.netplay_host;
    m->mod_host = h.mod_host;
    // The host is asked once, with its own user pointer, and only the fact that there was an error
    // is kept, not its text.
    if (const MeridoLauncherCModHost* mods = h.mod_host; mods && mods->last_error) {
        const char* error = mods->last_error(mods->user);
        m->mod_host_problem_at_start = error && *error;
    }

    m->patching_offered = h.rom_patching;
    m->patch_note = h.patch_row_text;
    m->patch_cache_folder = h.patch_cache_folder;
    m->expected_patched_sha1 = h.expected_patched_sha1;

    m->aspect_names = h.aspect_names;
    m->aspect_count = list_count(h.aspect_names, h.aspect_count);
    m->aspect_experimental = h.aspect_experimental;
    m->aspect_label = h.aspect_label_override[0];
    m->aspect_tooltip = h.aspect_label_override[1];
    m->adaptive_aspect_offered = h.adaptive_aspect_choice;
    m->screen_layout_names = h.screen_layouts;
    m->screen_layout_count = list_count(h.screen_layouts, h.screen_layout_count);
    m->assist_mode = h.assist_tools;
    m->assist_note = h.assist_description;
    m->virtual_stylus_offered = h.virtual_stylus_choice;
    m->settings_bindings = h.settings_bindings;
    m->deadzone_offered = h.deadzone_choice;
    m->host_shortcut_binding = h.host_shortcut_binding;
    m->store_host_shortcut_binding = h.store_host_shortcut_binding;
    m->shortcut_names = h.host_shortcuts;
    // repair_settings walks the shortcut key and pad arrays with this count, so the cap of eight
    // is what bounds that loop.
    m->shortcut_count = clamp_value(list_count(h.host_shortcuts, h.host_shortcut_count), 0, kMaxShortcuts);
    // The host counts shortcuts from 1 and the model from 0. With five shortcuts, 5 gives index 4,
    // while 0 and 6 give -1 for none. shortcut_count has to be set first.
    m->assist_shortcut_index =
        h.assist_shortcut >= 1 && h.assist_shortcut <= m->shortcut_count ? h.assist_shortcut - 1 : -1;
    m->credits_text = h.credits_text;
    // A minimum of zero or less becomes 2, and a maximum that is not above the minimum is raised
    // to it. A host giving 0 and 1 ends with 2 and 2, so the range is never upside down when
    // repair_settings clamps the speed to it.
    m->ff_min = h.fast_forward_min > 0 ? h.fast_forward_min : 2;
    m->ff_max = h.fast_forward_max > m->ff_min ? h.fast_forward_max : m->ff_min;
    m->ff_scale = h.fast_forward_scale >= 1 && h.fast_forward_scale <= 1000 ? h.fast_forward_scale : 1;
}

void copy_content_rules(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    // Zero means the host gave no number and counts as two players, while -1 is clamped to 1.
    // choose_profile_and_players may lower the result further.
    m->players = h.player_count == 0 ? 2 : clamp_value(h.player_count, 1, kMaxPlayers);
    m->accepted_crc32 = h.accepted_crc32;
    m->accepted_crc32_set = h.accepted_crc32_set;
    m->accepted_sha256 = h.accepted_sha256;
    // A count without its list is dropped, so the pair cannot disagree.
    m->accepted_sha256_count = h.accepted_sha256 ? h.accepted_sha256_count : 0;
    m->accepted_sha1 = h.accepted_sha1;
    m->accepted_sha1_count = h.accepted_sha1 ? h.accepted_sha1_count : 0;
    m->known_dumps = h.known_dumps;
    m->known_dump_count = list_count(h.known_dumps, h.known_dump_count);
    m->identify_note = h.identify_note;
    m->identify_content = h.identify_content;
    m->identify_user = h.identify_user;

    m->controller_types_offered = h.controller_type_choice;
    m->controller_types_enabled = h.controller_type_choosable;
    m->default_controller_type = clamp_value(h.fixed_controller_type, 0, 2);
    m->separate_pak_section = h.pak_section;
    m->aspect_flags = h.aspect_mode_mask;
    m->window_size_offered = h.window_size_choice;
    m->renderer_offered = h.renderer_choice;
    m->supersampling_offered = h.supersampling_choice;
    m->antialiasing_offered = h.antialiasing_choice;
    m->texture_filtering_offered = h.texture_filter_choice;
    m->automatic_quality_offered = h.automatic_quality_choice;
    // Names, values and count are taken together or not at all, because texture_filter_listed
    // reads the values by this count. A count left at zero sends repair_display to the plain range
    // 0 to 1.
    if (h.texture_filter_names && h.texture_filter_values && h.texture_filter_count > 0) {
        m->texture_filter_names = h.texture_filter_names;
        m->texture_filter_values = h.texture_filter_values;
        m->texture_filter_count = h.texture_filter_count;
    }
    m->rom_patterns = h.rom_patterns;
    m->rom_pattern_count = list_count(h.rom_patterns, h.rom_pattern_count);
    m->rom_pattern_description = h.rom_pattern_description;
    m->fmv_filtering_offered = h.fmv_filter_choice;
    m->screen_model_offered = h.screen_model_choice;
    m->scanlines_offered = h.scanlines_choice;
    m->frame_interpolation_offered = h.frame_interpolation_choice;
    m->spu_enhancement_offered = h.spu_quality_choice;
    m->skip_fmv_offered = h.skip_fmv_choice;
    m->unused_flag = h.unused_flag;
    m->rewind_offered = h.rewind_choice;
    m->vsync_offered = h.vsync_choice;
    m->needs_bios = h.needs_bios;
    m->builtin_bios_name = h.builtin_bios_name;
    m->bios_patterns = h.bios_patterns;
    m->bios_pattern_count = list_count(h.bios_patterns, h.bios_pattern_count);
    m->bios_pattern_description = h.bios_pattern_description;
    m->deadzone_step = h.deadzone_step;
    m->identity_page = h.identity_page;
    m->identity_note = h.identity_note;
    m->media_noun = h.media_noun ? h.media_noun : "ROM";
    m->language_names = h.language_names;
    m->language_count = list_count(h.language_names, h.language_count);
}

// The usable discs are the leading entries that name a file, at most 8.
void copy_disc_set(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    // -1 stands for no disc; repair_settings replaces it when the set has at least one usable
    // disc.
    m->current_disc = -1;
    // The set is stored only if its first entry names a file, so a nonzero disc_count also means
    // that disc_set is not null.
    if (!h.disc_set || h.disc_count <= 0 || !h.disc_set[0].file || !*h.disc_set[0].file) return;
    int usable = 0;
    // Stops at the first gap: with files in entries 0, 1 and 3 the count is 2, and entry 3 is left
    // out.
    while (usable < h.disc_count && usable < kMaxDiscs && h.disc_set[usable].file && *h.disc_set[usable].file)
        ++usable;
    m->disc_set = h.disc_set;
    m->disc_count = usable;
}

// ---- 2. Settings repairs ------------------------------------------------------------

void repair_settings(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    // Needs the copy steps to have run, since the layout count, disc count, patching flag and
    // fast-forward limits all come from them.
    LauncherUserSettings& s = m->settings;
    if (s.netplay_display < 0 || s.netplay_display >= m->netplay_layout_count) s.netplay_display = 0;
    // disc_number counts from 1. In a set of two discs, 2 gives index 1, 3 is held at index 1, and
    // an unset 0 gives index 0. The subtraction is done in 64 bits so that the lowest int32_t
    // cannot wrap.
    if (m->disc_count > 0) m->current_disc = clamp_value(int64_t(s.disc_number) - 1, 0, m->disc_count - 1);
    if (!in_table(kRewindBuffers, s.rewind_buffer)) s.rewind_buffer = 50;
    if (!in_table(kRewindIntervals, s.rewind_interval)) s.rewind_interval = 15;

    // A host without patching gets every patch field cleared, so nothing stored earlier stays
    // behind. With patching offered, an empty path only switches the patch off and leaves the
    // other fields alone.
    if (!m->patching_offered) {
        s.patch_enabled = 0;
        s.patch_path[0] = s.patch_source_path[0] = '\0';
        s.patch_result_sha1[0] = s.patch_result_crc32[0] = '\0';
    } else if (!s.patch_path[0]) {
        s.patch_enabled = 0;
    }

    s.fast_forward_mode = flag(s.fast_forward_mode);
    // Zero or less counts as unset and takes the minimum. With limits of 2 and 8, a stored 0 gives
    // 2 and 12 gives 8.
    s.fast_forward_speed = s.fast_forward_speed <= 0 ? m->ff_min : clamp_value(s.fast_forward_speed, m->ff_min, m->ff_max);

    // The host's defaults are used only when both tables are there. Each is read for the whole
    // size of the model's array, not just shortcut_count entries, so the host has to supply full
    // tables.
    if (h.shortcut_default_keys && h.shortcut_default_pads) {
        std::memcpy(m->default_shortcut_keys, h.shortcut_default_keys, sizeof m->default_shortcut_keys);
        std::memcpy(m->default_shortcut_pads, h.shortcut_default_pads, sizeof m->default_shortcut_pads);
    } else {
        // The user's own bindings serve as the defaults here, taken before the loop below fills
        // any gaps.
        std::memcpy(m->default_shortcut_keys, s.shortcut_keys, sizeof m->default_shortcut_keys);
        std::memcpy(m->default_shortcut_pads, s.shortcut_pads, sizeof m->default_shortcut_pads);
    }
    // A binding of 0 counts as unset and takes its default. Where the defaults came from the
    // user's own bindings, that default is 0 as well and the binding stays unset.
    for (int i = 0; i < m->shortcut_count; ++i) {
        if (s.shortcut_keys[i] == 0) s.shortcut_keys[i] = m->default_shortcut_keys[i];
        if (s.shortcut_pads[i] == 0) s.shortcut_pads[i] = m->default_shortcut_pads[i];
    }
    // Called after the loop so that it works from the filled-in bindings.
    model_refresh_host_shortcuts(m);

    if (m->scaling_filter_offered) {
        s.linear_filter = flag(s.linear_filter);
        // The two filters exclude each other and linear wins: with both stored as on, only
        // linear_filter stays on.
        s.sharp_fractional = s.linear_filter ? 0 : flag(s.sharp_fractional);
    }
    if (m->frame_blending_offered) s.frame_blending = flag(s.frame_blending);
    if (m->run_ahead_offered) s.run_ahead = clamp_value(s.run_ahead, 0, 4);
    // Match settings are not taken over from the stored record; each start begins with them
    // zeroed.
    std::memset(&s.netplay_match, 0, sizeof s.netplay_match);
}

// ---- 3. Netplay defaults ------------------------------------------------------------

void fill_netplay_defaults(LauncherModel* m) {
    LauncherUserSettings& s = m->settings;
    // A stored name wins; the account name is looked up only when there is none. This comes first
    // because the name field and the lobby name below are built from the result.
    if (!s.netplay_name[0]) netplay_account_name(m, s.netplay_name, sizeof s.netplay_name);
    set_text(m->name_field, s.netplay_name);
    netplay_server_name(m, m->lobby_url, sizeof m->lobby_url);
    // Checked again because the lookup may have given nothing. lobby_name then stays empty rather
    // than becoming "'s Lobby".
    if (s.netplay_name[0]) std::snprintf(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", s.netplay_name);
    set_text(m->lobby_port, "7777");
    set_text(m->direct_port, "7777");
    set_text(m->advertised_ip, "Detecting...");
    set_text(m->direct_host_ip, "127.0.0.1");
    m->selected_lobby = -1;
    // Starting values only: choose_profile_and_players may change the rollback choice, and
    // open_netplay_at_start both that and the delay.
    m->input_delay = 6;
    m->input_prediction = 10;
    m->rollback = true;
}

// ---- 4. Profile and players ---------------------------------------------------------

void choose_profile_and_players(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    int32_t limit = 2;
    m->profile = choose_console_profile(&h, &limit);
    // The profile can lower the player count but not raise it: four players with a limit of 2
    // become two, and one player stays one.
    if (m->players > limit) m->players = limit;
    // Worked out only now, when the profile and the lowered player count are both in place.
    m->host_max_players = model_match_player_limit(m, 0);
    int rollback = netplay_set_max_players(m, m->host_max_players);
    // A negative answer leaves the rollback choice as it was; 0 switches it off and a positive
    // value switches it on.
    if (rollback >= 0) m->rollback = rollback != 0;
}

bool profile_lists_type(const ConsoleProfile* p, int32_t id) {
    // Reads the table directly, so the caller has to know that the profile has one;
    // repair_controller_types checks that through its listed flag.
    for (int i = 0; i < p->controller_type_count; ++i)
        if (p->controller_types[i].id == id) return true;
    return false;
}

void repair_controller_types(LauncherModel* m) {
    // Where the choice is not offered, the stored types are left exactly as they are.
    if (!m->controller_types_offered) return;
    const ConsoleProfile* p = m->profile;
    const bool listed = p->controller_types && p->controller_type_count > 0;
    LauncherUserSettings& s = m->settings;
    for (int player = 0; player < kMaxPlayers; ++player) {
        int32_t& type = s.player_controller_type[player];
        // A fixed type replaces the stored one first, yet still has to pass the profile's list
        // below. A fixed 2 that the profile does not list ends as the first listed type.
        if (!m->controller_types_enabled) type = m->default_controller_type;
        if (listed) {
            if (!profile_lists_type(p, type)) type = p->controller_types[0].id;
        } else {
            // Without a list, 0 counts as unset and becomes 1. An input source of 1 then forces
            // type 2, whatever was stored.
            if (type == 0) type = 1;
            if (s.player_input_source[player] == 1) type = 2;
        }
    }
}

// ---- 5. Display settings ------------------------------------------------------------

void repair_aspect(LauncherModel* m) {
    int32_t& aspect = m->settings.aspect_ratio;
    // A list of names from the host takes precedence over the mode flags. With neither, the stored
    // value is not touched.
    if (m->aspect_count > 0) {
        aspect = clamp_index(aspect, m->aspect_count);
    } else if (m->aspect_flags) {
        if (aspect <= 0) {
            aspect = 0;
        } else {
            // The built-in modes end at 2, and a mode that is not allowed falls back to 1 and then
            // to 0. A stored 5 is first cut to 2; if 2 is refused it becomes 1, or 0 when 1 is
            // refused too.
            int32_t capped = aspect > 2 ? 2 : aspect;
            aspect = model_builtin_aspect_allowed(m, capped) ? capped : model_builtin_aspect_allowed(m, 1) ? 1 : 0;
        }
    }
}

bool texture_filter_listed(const LauncherModel* m, int32_t value) {
    for (int i = 0; i < m->texture_filter_count; ++i)
        if (m->texture_filter_values[i] == value) return true;
    return false;
}

void repair_display(LauncherModel* m) {
    LauncherUserSettings& s = m->settings;
    repair_aspect(m);
    s.screen_layout = m->screen_layout_count > 0 ? clamp_index(s.screen_layout, m->screen_layout_count) : 0;
    if (m->window_size_offered && !in_table(kWindowWidths, s.window_width)) s.window_width = 960;
    if (m->supersampling_offered) s.supersampling = s.supersampling == 0 ? 1 : clamp_value(s.supersampling, 1, 4);
    model_validate_resolution(m);
    // clamp_index needs a positive count; with 0 it would turn index 0 into -1.
    if (m->screen_model_offered) s.screen_model = clamp_index(s.screen_model, model_screen_model_count(m));
    if (m->texture_filtering_offered) {
        if (m->texture_filter_count > 0) {
            // The host's values need not be consecutive, so the stored one is looked up rather
            // than clamped, and the first entry stands in when it is not found.
            if (!texture_filter_listed(m, s.texture_filter)) s.texture_filter = m->texture_filter_values[0];
        } else {
            s.texture_filter = clamp_value(s.texture_filter, 0, 1);
        }
    }
    // A value outside 1 to 4 goes to 4 rather than to the nearer end, so an unset 0 gives 4.
    if (m->fmv_filtering_offered && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    model_validate_renderer(m);
    if (m->frame_interpolation_offered && !in_table(kPresentationTargets, s.presentation_target))
        s.presentation_target = 0;
    if (m->vsync_offered && (s.vsync_mode < 1 || s.vsync_mode > 3)) s.vsync_mode = 1;
    if (m->language_count > 0) s.language = clamp_index(s.language, m->language_count);

    if (m->deadzone_step) {
        // Integer division rounds to a multiple of 5 before the clamp: 23 gives 20, and 58 gives
        // 55 and then 50. The first player's value is used for both players.
        int32_t step = clamp_value(s.player_deadzone[0] / 5 * 5, 0, 50);
        s.player_deadzone[0] = s.player_deadzone[1] = step;
    }
    if (m->mouse_offered) {
        // A sensitivity that is not above zero marks the mouse settings as never set, so the whole
        // group gets starting values and the first player's input source becomes 1. A small
        // positive value such as 0.001 is only raised to 0.01, and the user's other mouse choices
        // stay.
        if (!(s.mouse_sensitivity > 0.0f)) {  // also a value that is no number
            s.mouse_enabled = 1;
            s.mouse_sensitivity = 0.06f;
            s.mouse_invert_x = 0;
            s.mouse_invert_y = 1;
            s.mouse_button_binding[0] = 0;
            s.mouse_button_binding[1] = 2;
            s.mouse_button_binding[2] = -1;
            s.player_input_source[0] = 1;
        } else if (s.mouse_sensitivity < 0.01f) {
            s.mouse_sensitivity = 0.01f;
        } else if (s.mouse_sensitivity > 0.5f) {
            s.mouse_sensitivity = 0.5f;
        }
    }
    if (m->motion_offered) {
        float& motion = s.motion_sensitivity;
        // Written as a negated comparison so that NaN also ends at 1.0, since it would pass
        // through the later tests unchanged. 0.1 gives 0.25 and 9 gives 4.
        motion = !(motion > 0.0f) ? 1.0f : motion < 0.25f ? 0.25f : motion > 4.0f ? 4.0f : motion;
    }
    // Zero counts as unset and gives 8; other values are held between 1 and 16, so 20 gives 16.
    if (m->profile->has_cell_count) s.cell_count = s.cell_count == 0 ? 8 : clamp_value(s.cell_count, 1, 16);
}

// ---- 6. Content ---------------------------------------------------------------------

// Opens for reading and is a regular file: a folder, a FIFO or a device is never the content.
bool regular_file_opens(const char* path) { return file_opens_for_reading(path); }

bool names_folder(const char* path) {
    struct stat st{};
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that cannot be
    // looked up counts as not being one.
    return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void select_first_content(LauncherModel* m, const MeridoLauncherCHostConfig& h, const char* default_path) {
    const std::string first = first_content_path(&h, default_path);
    // When nothing was found this passes an empty string, not null.
    model_select_content(m, first.c_str());
    // Set after the selection, so the first choice is made before the host's lock is in the model.
    m->content_locked = h.content_locked;
    m->locked_content_name = h.locked_content_name;
    m->locked_content_flag = h.locked_content_flag;
}

// ---- 7. Navigation ------------------------------------------------------------------

void open_netplay_at_start(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    if (!m->netplay_on || !h.netplay_open_at_start) return;
    m->netplay_active = true;
    // The host hears of the lobby view before m->view changes.
    if (m->netplay_view_changed) m->netplay_view_changed(1, kViewLobbyBrowser);
    m->view = kViewLobbyBrowser;
    m->lobby_list_requested = true;
    if (!netplay_in_lobby(m)) {
        m->lan_room = false;
        m->room_address[0] = '\0';
        return;
    }
    // Started inside a room: a LAN or direct room's address comes as the start text.
    const char* address = h.netplay_start_text;
    m->lan_room = address && *address;
    set_text(m->room_address, m->lan_room ? address : "");
    // Without this entry in the host's table, the rollback choice made earlier stays.
    if (netplay_offers<&MeridoLauncherCNetplayHost::rollback_enabled>(m)) m->rollback = netplay_rollback_enabled(m) != 0;
    int delay = netplay_input_delay(m);
    // A delay below 2 is replaced by the default of 6 rather than raised to 2: 1 gives 6, while 2
    // stays 2.
    m->input_delay = delay < 2 ? 6 : delay;
}

void decide_wizard_and_toolchain(LauncherModel* m, const MeridoLauncherCHostConfig& h) {
    if (m->setup_jobs_on) {
        // A BIOS that is there but still has to be prepared does not count as missing. The flags
        // come from model_refresh_bios_status, which has to run first.
        bool bios_missing = m->needs_bios && !m->bios_ok && !m->bios_needs_prepare;
        // The wizard also opens for a selected file whose size text is still "--".
        if (!m->content_selected || std::strcmp(m->content_size_text, "--") == 0 || bios_missing ||
            h.setup_wizard_at_start)
            m->setup_wizard_open = true;
    }
    // With no toolchain on offer there is nothing to wait for: it counts as ready and the wizard
    // keeps the step set by reset_navigation.
    if (!m->toolchain_offered) {
        m->toolchain_ready = true;
        return;
    }
    if (m->toolchain_present && m->toolchain_present()) m->toolchain_ready = true;
    // The notice is asked for only while the toolchain is not ready, and an empty one leaves
    // job_message as it is.
    if (!m->toolchain_ready && m->startup_notice) {
        const char* notice = m->startup_notice();
        if (notice && *notice) set_text(m->job_message, notice);
    }
    // A ready toolchain with an update waiting is settled only if the current one is to be kept.
    // An open wizard otherwise starts at step 0 instead of step 1.
    bool settled = m->toolchain_ready && (!m->toolchain_update_available || m->toolchain_keep_current);
    if (m->setup_wizard_open && !settled) m->setup_wizard_step = 0;
}

void reset_navigation(LauncherModel* m) {
    m->view = kViewDashboard;
    m->action = kActionNone;
    m->controller_player = 0;
    m->setup_wizard_open = false;
    m->setup_wizard_step = 1;
    m->toolchain_auto_download = true;
    m->job_running = false;
    m->job_progress = -1.0f;
    // copy_setup_block takes these callbacks over even when the host offers no toolchain, so they
    // are cleared here and later null checks skip them.
    if (!m->toolchain_offered) {
        m->toolchain_present = nullptr;
        m->ensure_toolchain = nullptr;
        m->startup_notice = nullptr;
    }
}

}  // namespace

std::string first_content_path(const MeridoLauncherCHostConfig* host, const char* default_path) {
    const MeridoLauncherCHostConfig none{};
    const MeridoLauncherCHostConfig& h = host ? *host : none;
    // A locked selection is the default path or nothing. Remembered files are not consulted, and a
    // default that does not exist is still returned, so the missing file stays the selection.
    if (h.content_locked) {
        // A folder given as the default is never selected; the empty selection stands instead.
        return !default_path || names_folder(default_path) ? std::string() : std::string(default_path);
    }
    if (regular_file_opens(default_path)) return default_path;
    const char* named = h.remembered_name;
    char remembered[1024];
    // The host's own name is tried first, then rom.cfg, then disc.cfg, and the first hit ends the
    // search. A host name equal to one of the two is not tried twice.
    bool found = resolve_remembered_path(named, remembered);
    for (const char* name : {"rom.cfg", "disc.cfg"})
        if (!found && !(named && std::strcmp(named, name) == 0)) found = resolve_remembered_path(name, remembered);
    // A suggested default that is not there was never the user's choice: without a
    // remembered file the selection stays empty ("No ROM loaded") rather than showing a file
    // nobody picked as unreadable.
    return found ? std::string(remembered) : std::string();
}

// ---- 8. Labels and write-back -------------------------------------------------------

void fill_default_binding_labels(LauncherModel* m) {
    if (!m) return;
    // Without a profile twelve buttons are labelled, as many as there are default key names. The
    // clamp keeps a profile's count inside the label arrays.
    int buttons = m->profile ? clamp_value(m->profile->button_count, 0, kMaxBindingButtons) : 12;
    const int named = int(sizeof kDefaultKeyNames / sizeof *kDefaultKeyNames);
    for (int b = 0; b < buttons; ++b) {
        // Only the first player's keyboard gets names; the second keyboard and both pads start
        // unbound.
        set_text(m->key_label[0][b], b < named ? kDefaultKeyNames[b] : kUnbound);
        set_text(m->key_label[1][b], kUnbound);
        set_text(m->pad_label[0][b], kUnbound);
        set_text(m->pad_label[1][b], kUnbound);
    }
    for (auto& label : m->hotkey_label) label[0] = '\0';
}

void model_init(LauncherModel* m, const LauncherUserSettings* settings, const MeridoLauncherCHostConfig* cfg,
                const char* default_path) {
    if (!m) return;
    // Later steps count on unset fields being null, zero or empty. LauncherModel therefore has to
    // stay plain data, and settings must not point into m, as it would be wiped before it is
    // copied.
    std::memset(m, 0, sizeof *m);
    // Without a host every field reads as zero, which gives the defaults of an empty record.
    static const MeridoLauncherCHostConfig kNoHost{};
    const MeridoLauncherCHostConfig& h = cfg ? *cfg : kNoHost;

    copy_identity(m, h);
    copy_setup_block(m, h);
    copy_lists_and_flags(m, h);
    copy_content_rules(m, h);
    copy_disc_set(m, h);

    // Without stored settings the zeros stay, and the repairs turn many of them into starting
    // values.
    if (settings) std::memcpy(&m->settings, settings, sizeof m->settings);
    repair_settings(m, h);
    fill_netplay_defaults(m);
    if (h.default_settings) {
        // Copied as the host gave them; the repairs work on m->settings only.
        std::memcpy(&m->default_settings, h.default_settings, sizeof m->default_settings);
        m->has_default_settings = true;
    }
    m->settings.adaptive_aspect = m->adaptive_aspect_offered ? flag(m->settings.adaptive_aspect) : 0;
    // Only a negative value means off, so the zero of an empty record leaves a memory card
    // enabled.
    for (int32_t& on : m->settings.memcard_enabled) on = on >= 0 ? 1 : 0;

    // Has to come before the controller and display repairs, which both read m->profile.
    choose_profile_and_players(m, h);
    repair_controller_types(m);
    for (int slot = 0; slot < model_pak_slot_count(m); ++slot) model_refresh_pak_info(m, slot);
    repair_display(m);

    select_first_content(m, h, default_path);
    model_load_game_password(m);
    for (int slot = 0; slot < 2; ++slot) model_refresh_memcard_answer(m, slot);

    // Sets the view and the wizard fields to their resting values, so it has to come before the
    // two steps below that may open netplay or the wizard; after them it would undo their work.
    reset_navigation(m);
    model_refresh_bios_status(m);
    open_netplay_at_start(m, h);
    decide_wizard_and_toolchain(m, h);
    fill_default_binding_labels(m);
}

void model_write_back(LauncherModel* m, LauncherUserSettings* out) {
    if (!m) return;
    // out may be null; the settings are then not handed back, but the call below still runs.
    if (out) std::memcpy(out, &m->settings, sizeof *out);
    remember_verified_rom(m);
}
