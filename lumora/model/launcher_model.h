// The launcher window's single state record. Every drawer takes it first; every piece of
// state that outlives a frame lives here. The record owns no heap memory: host texts, lists
// and callbacks are borrowed from the host configuration (valid until run_window returns),
// and every text the model writes itself lives in a fixed field, cut at its size minus one.
// model_init zero-fills it before anything else, so an unnamed default is zero.
//
// Field groups, in record order:
//    1. Host identity and presentation      11. Players and content rules
//    2. Host callbacks and user data        12. Console profile
//    3. Setup-job block                     13. Content identity (and disc identity)
//    4. Content flags                       14. Disc set
//    5. Box art and player paks             15. Content lock
//    6. Option lists from the host          16. Working settings
//    7. Feature flags                       17. Default settings
//    8. Netplay and mods                    18. Navigation, wizard, BIOS status, job progress
//    9. Patched-ROM block                   19. Netplay lobby state
//   10. Display and input options           20. Input capture and binding labels
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/model/file_digests.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ConsoleProfile;

// What the window shows.
enum LauncherView : int32_t {
    kViewDashboard = 0,
    kViewSettings = 1,
    kViewController = 2,
    kViewLobbyBrowser = 3,
    kViewMods = 4,
    kViewAssistTools = 5,
    kViewCredits = 6,
    kViewLobbyRoom = 7,
    kViewNetplayMode = 8,
    kViewSignIn = 9,
};

// A non-zero action ends the frame loop.
enum LauncherAction : int32_t {
    kActionNone = 0,
    kActionPlay = 1,      // play, or resume a running game
    kActionQuit = 2,
    kActionRelaunch = 3,  // relaunch after a setup job
};

// The verdict on the selected file.
enum ContentVerdict : int32_t {
    kVerdictNone = 0,           // nothing selected, or a disc profile (discs have their own verdict)
    kVerdictVerified = 1,
    kVerdictNotVerified = 2,    // the host gives nothing to check against
    kVerdictWrong = 3,          // a known dump that is not accepted
    kVerdictNotRecognized = 4,
    kVerdictArchive = 5,
    kVerdictUnreadable = 6,
};

constexpr int kMaxPlayers = 8;
constexpr int kMaxBindingButtons = 24;
constexpr int kMaxDiscs = 8;
constexpr int kPakSlots = 4;
constexpr int kPakAnswerSize = 152;
constexpr int kHotkeyActionCount = 18;
constexpr int kPadKeyActionCount = 12;

struct LauncherModel {
    // ---- 1. Host identity and presentation
    const char* title;                  // "Unknown Game" when the host gives none
    const char* region;                 // "" when the host gives none
    const char* console_name;           // may be null
    const char* remembered_file_name;   // null or "" reads "rom.cfg"
    bool widescreen_offered;
    bool msu1_offered;
    const char* msu1_note;              // host text of the MSU-1 offer (the host's content_hook)
    const char* msu1_patch_path;
    bool msu1_prompt;                   // the MSU-1 patch offer is shown
    bool msu1_prompt_answered;          // a copy was made or the user plays unpatched
    bool has_save_path;
    const char* save_path;              // the game's battery save
    bool solar_offered;
    bool resume_mode;                   // over a running game: the footer reads RESUME
    bool open_launcher_hotkey;          // the hotkeys section offers "Open launcher"
    bool integer_scaling_offered;
    bool hd_texture_pack_offered;
    const char* password_text_path;
    const char* password_title;
    const char* password_save_path;
    const char* password_label;
    int32_t password_save_size;
    int32_t password_record_offset;
    char game_password[128];
    bool zapper_offered;
    bool zapper_mouse;                  // the mouse acts as the light gun
    bool zapper_crosshair;
    uint16_t memcard_state[2];          // bit i: block i in use
    bool memcard_valid[2];              // the host answered with success
    bool memcard_answered[2];           // the host was asked
    bool memcard_created[2];

    // ---- 2. Host callbacks and user data (null switches the feature off)
    decltype(MeridoLauncherCHostConfig::identify_disc) identify_disc;
    decltype(MeridoLauncherCHostConfig::match_sbi) match_sbi;
    decltype(MeridoLauncherCHostConfig::memcard_hook) memcard_hook;
    decltype(MeridoLauncherCHostConfig::bios_status) bios_status;
    decltype(MeridoLauncherCHostConfig::bios_status_for_content) bios_status_for_content;
    void* bios_status_user;
    bool host_remembers_selection;      // write no remembered files, only tell the host
    decltype(MeridoLauncherCHostConfig::remember_selection) remember_selection;
    decltype(MeridoLauncherCHostConfig::remember_disc_set) remember_disc_set;
    void* user;

    // ---- 3. Setup-job block (copied only with the host's setup_jobs; FMV hooks always)
    decltype(MeridoLauncherCHostConfig::prepare_content) prepare_content;
    decltype(MeridoLauncherCHostConfig::prepare_content_with_progress) prepare_content_with_progress;
    decltype(MeridoLauncherCHostConfig::rebuild) rebuild;
    decltype(MeridoLauncherCHostConfig::prepare_bios) prepare_bios;
    decltype(MeridoLauncherCHostConfig::toolchain_present) toolchain_present;
    decltype(MeridoLauncherCHostConfig::ensure_toolchain) ensure_toolchain;
    decltype(MeridoLauncherCHostConfig::startup_notice) startup_notice;
    decltype(MeridoLauncherCHostConfig::optimize_fmv) optimize_fmv;
    decltype(MeridoLauncherCHostConfig::apply_fmv_timing) apply_fmv_timing;
    const char* setup_texts[2];
    const void* setup_page_hook;
    const char* toolchain_message;
    const char* disc_prepare_message;
    const char* disc_ready_message;
    const char* building_message;
    const char* build_done_message;
    const char* fmv_optimize_message;
    const char* fmv_optimize_done_message;
    const char* fmv_timing_message;
    const char* fmv_timing_done_message;
    const char* bios_prepare_title;
    const char* bios_prepare_help;
    const char* bios_prepare_button;
    const char* bios_prepare_message;
    const char* bios_ready_message;
    bool generate_needs_content;
    bool build_after_prepare;
    bool relaunch_after_build;
    bool setup_required;
    bool toolchain_offered;
    bool content_generated;             // a prepare or build job succeeded since start-up
    char relaunch_message[512];         // the built artifact's path, written by a finished build

    // ---- 4. Content flags
    bool host_requested_exit;           // the identify hook asked the launcher to stop

    // ---- 5. Box art and player paks
    const char* boxart_path;            // null or "" reads assets/img/boxart.tga
    int32_t pak_slot_count;             // 0-4
    decltype(MeridoLauncherCHostConfig::pak_info) pak_info;
    uint8_t pak_info_answer[kPakSlots][kPakAnswerSize];
    bool pak_info_valid[kPakSlots];

    // ---- 6. Option lists from the host (a count is 0 whenever its list is null)
    const char* const* audio_device_names;
    int32_t audio_device_count;
    const char* const* renderer_names;
    int32_t renderer_count;
    const char* const* renderer_labels;
    const char* renderer_note;
    const char* const* resolution_names;
    const int* resolution_values;
    int32_t resolution_count;
    const char* resolution_note;

    // ---- 7. Feature flags
    bool render_thread_offered;
    bool linear_filter_hidden;          // the host's alternative arrangement of display rows
    bool bindings_hidden;               // the controller screen ends before its binding tables
    bool mouse_offered;
    bool motion_offered;
    bool scaling_filter_offered;
    bool affine_smoothing_offered;
    bool frame_blending_offered;
    bool run_ahead_offered;
    bool shader_offered;
    bool quick_mods_offered;            // the save page's Quick Mods tile; no host field sets it
    bool netplay_on;                    // netplay screens offered
    bool netplay_active;                // the window is inside the netplay views

    // ---- 8. Netplay and mods
    decltype(MeridoLauncherCHostConfig::netplay_view_hook) netplay_view_changed;
    const char* const* netplay_layout_names;
    int32_t netplay_layout_count;       // 0-16
    bool setup_jobs_on;
    MeridoLauncherCNetplayHost* netplay_host;
    MeridoLauncherCModHost* mod_host;
    int32_t selected_mod_feature;
    int32_t selected_mod_package;
    int32_t mods_tab;                   // 0 features, 1 installed packages
    char mod_search[96];
    char status_line[256];              // mod and play failures
    // The mod host reported a failure before anything was asked of it (the DS shell: its
    // settings file cannot be read or written): the dashboard says so while the host's
    // last error holds a text.
    bool mod_host_problem_at_start;

    // ---- 9. Patched-ROM block
    bool patching_offered;
    const char* patch_note;
    const char* patch_cache_folder;
    const char* expected_patched_sha1;
    char patch_status[256];
    char patched_rom_path[512];         // preferred by model_launch_path when set
    char patched_rom_sha1[41];

    // ---- 10. Display and input options from the host
    const char* const* aspect_names;
    int32_t aspect_count;
    bool aspect_experimental;
    const char* aspect_label;
    const char* aspect_tooltip;
    bool adaptive_aspect_offered;
    const char* const* screen_layout_names;
    int32_t screen_layout_count;
    bool assist_mode;
    const char* assist_note;
    bool virtual_stylus_offered;
    bool settings_bindings;             // bindings live in the settings block, not in files
    const char* const* shortcut_names;
    int32_t shortcut_count;             // 0-8
    int32_t assist_shortcut_index;      // -1 for none
    const char* credits_text;
    int32_t ff_min;
    int32_t ff_max;
    int32_t ff_scale;                   // 1-1000
    int32_t default_shortcut_keys[8];
    int32_t default_shortcut_pads[8];
    bool deadzone_offered;              // a settings-held host keeps the deadzone
    // Set when the host keeps the shortcut bindings itself (they are mirrored into the
    // settings block's shortcut codes).
    int (*host_shortcut_binding)(void* user, int shortcut, int pad);
    int (*store_host_shortcut_binding)(void* user, int shortcut, int pad, int code, char* reason, int reason_size);

    // ---- 11. Players and content rules
    int32_t players;                    // 1-8, at most the profile's limit
    uint32_t accepted_crc32;
    bool accepted_crc32_set;
    const uint8_t (*accepted_sha256)[32];
    size_t accepted_sha256_count;
    const char* const* accepted_sha1;
    size_t accepted_sha1_count;
    const MeridoLauncherCKnownDump* known_dumps;
    int32_t known_dump_count;           // kept only when positive
    const char* identify_note;
    decltype(MeridoLauncherCHostConfig::identify_content) identify_content;
    void* identify_user;
    bool controller_types_offered;
    bool controller_types_enabled;      // each player's type may be chosen
    int32_t default_controller_type;    // 0-2, every player's type when not choosable
    bool separate_pak_section;
    int32_t aspect_flags;               // built-in aspect modes allowed without a host list
    bool window_size_offered;
    bool renderer_offered;
    bool supersampling_offered;
    bool antialiasing_offered;
    bool texture_filtering_offered;
    bool automatic_quality_offered;
    const char* const* texture_filter_names;
    const int* texture_filter_values;
    int32_t texture_filter_count;
    const char* const* rom_patterns;
    int32_t rom_pattern_count;
    const char* rom_pattern_description;
    bool fmv_filtering_offered;
    bool screen_model_offered;
    bool scanlines_offered;
    bool frame_interpolation_offered;
    bool spu_enhancement_offered;
    bool skip_fmv_offered;
    bool unused_flag;
    bool rewind_offered;
    bool vsync_offered;
    bool needs_bios;
    const char* builtin_bios_name;      // the BIOS label; non-null: the build has one
    const char* const* bios_patterns;
    int32_t bios_pattern_count;
    const char* bios_pattern_description;
    bool deadzone_step;
    bool identity_page;
    const char* identity_note;
    const char* media_noun;             // "ROM" when the host gives none
    const char* const* language_names;
    int32_t language_count;

    // ---- 12. Console profile (never null after model_init)
    const ConsoleProfile* profile;

    // ---- 13. Content identity, rewritten by every model_select_content
    bool content_selected;
    char content_path[512];
    char content_sha1[41];              // of the hashed bytes, lower-case hex
    char content_display_name[128];     // last path part; "(none)" without a selection
    char content_size_text[48];         // "--" when the size is unknown
    bool crc_matched;
    bool sha256_matched;
    bool sha1_matched;
    int32_t content_verdict;            // ContentVerdict
    bool content_too_large;             // unreadable because it is above kContentReadMax
    char content_sha256[65];
    char content_crc32[9];              // "%08X"
    FileStamp content_stamp;            // the file identified, for digests taken later
    uint64_t content_hashed_offset;     // where its hashed bytes start
    char identified_name[128];          // the matched known dump
    char content_note[1024];            // shown under the verdict
    char setup_notice[256];             // SBI messages, job start failures and results
    // Disc identity, for profiles whose content is a disc.
    char disc_serial[16];
    char disc_region[8];
    bool disc_header_ok;
    int32_t disc_verdict;               // 0 unknown, 1 verified, 3 not accepted
    int32_t disc_track_count;
    int32_t disc_tracks_ok;
    char disc_identity[65];             // netplay needs it non-empty
    char disc_track_note[160];
    int32_t disc_sbi_state;             // 0 not applicable, 1 missing, 2 present

    // ---- 14. Disc set
    const MeridoLauncherCDiscEntry* disc_set;
    int32_t disc_count;                 // usable entries, 0-8
    int32_t current_disc;               // -1 without a set
    char disc_paths[kMaxDiscs][512];    // located path of each disc; empty until located
    char disc_labels[kMaxDiscs][32];    // "Disc %d" buffers

    // ---- 15. Content lock
    bool content_locked;                // only a re-pick of the current path is accepted
    const char* locked_content_name;
    bool locked_content_flag;

    // ---- 16. Working settings: every accessor edits this copy
    LauncherUserSettings settings;

    // ---- 17. Default settings
    LauncherUserSettings default_settings;  // the host's untouched defaults
    bool has_default_settings;
    bool saves_runtime_config;          // set by run_window for the console "SUPER NINTENDO"

    // ---- 18. Navigation, setup wizard, BIOS status and job progress
    int32_t view;                       // LauncherView
    int32_t action;                     // LauncherAction
    int32_t controller_player;          // 0-7
    bool skip_launcher_confirm_open;
    bool setup_wizard_open;
    int32_t setup_wizard_step;          // 0 toolchain page, 1 BIOS and disc step
    bool prompt_from_wizard;            // the prompt or chain came from the open wizard
    bool toolchain_auto_download;
    bool toolchain_ready;
    bool toolchain_update_available;
    bool toolchain_keep_current;
    char toolchain_installed_version[64];
    char toolchain_latest_version[64];
    char toolchain_zip_path[512];
    bool bios_ok;                       // the chosen BIOS (or the built-in one) can be used
    bool bios_refused;                  // dumps present but failing the host's check
    bool bios_needs_prepare;            // must be compiled into the build first
    char bios_status_text[256];
    bool bios_embedded;                 // the build carries its own BIOS
    bool bios_rejected;                 // the last picked file was not a usable BIOS
    bool bios_prompt_pending;           // a picked BIOS waits in the prepare prompt
    char pending_bios_path[512];
    bool previous_bios_saved;
    char previous_bios_path[512];       // restored when a preparation is abandoned
    bool bios_prompt_open;              // the BIOS prompt raised by PLAY
    bool job_running;
    float job_pulse;                    // 0-1, drives an indeterminate progress bar
    float job_progress;                 // -1 for indeterminate
    char job_title[128];
    char job_message[256];
    bool fmv_optimize_dialog_open;
    bool fmv_apply_dialog_open;

    // ---- 19. Netplay lobby state
    bool has_lobby_message;
    char lobby_message[160];
    char name_field[64];                // player-name edit copy
    char account_text[256];
    char lobby_url[256];
    char lobby_name[96];                // "%s's Lobby"
    char lobby_password[64];
    char lobby_port[16];
    char advertised_ip[64];
    char preferred_ip[64];
    int32_t address_count;              // 0-8
    MeridoLauncherCNetplayAddress address_candidates[8];
    char room_address[96];
    char direct_host_ip[64];
    char direct_port[16];
    char join_password[64];
    int32_t netplay_mode;               // 1 LAN / direct IP, 2 online
    int32_t selected_lobby;             // -1 none
    int32_t host_max_players;
    int32_t room_player_limit;
    int32_t input_delay;
    int32_t input_prediction;
    bool manual_input_delay;
    bool manual_input_prediction;
    bool rollback;
    bool allow_spectators;
    bool host_lan;
    bool lan_room;
    bool lobby_list_requested;          // the lobby list was asked for on this visit
    bool name_prompt_open;
    bool name_prompt_shown;
    char name_error[128];
    char lobby_name_error[128];
    bool host_form_open;
    bool network_settings_open;
    bool join_password_open;
    bool join_direct_open;
    bool moderation_list_open;
    bool match_offer_open;
    bool automatch_picker_open;
    bool room_info_open;
    bool room_mods_open;
    bool report_open;
    char report_message_id[40];
    char report_sender[64];
    int32_t report_reason;
    char report_note[512];
    char report_error[160];
    char public_ip[64];
    bool public_ip_fetched;
    char relay_text[200];
    char lobby_chat_input[256];
    int32_t lobby_chat_seen;
    bool lobby_chat_refocus;
    char server_chat_input[256];
    int32_t server_chat_seen;
    bool server_chat_refocus;

    // ---- 20. Input capture and binding labels
    bool restore_defaults_confirm_open;
    int32_t pad_id[kMaxPlayers];        // gamepad slot of each player
    char pad_name[kMaxPlayers][64];
    bool capture_active;
    int32_t capture_button;             // console button, or host shortcut index
    int32_t capture_slot;               // 0 primary, 1 alternate
    bool capture_pad;
    bool map_all_active;
    bool map_all_pad;                   // waits for the gamepad's release
    int32_t map_all_step;               // 0-23
    bool capture_accepts_mouse;
    bool pad_key_capture;
    int32_t pad_key_button;             // 0-11
    bool shortcut_capture;
    bool hotkey_capture;
    int32_t hotkey_action;              // 0-17
    bool capture_cancelled;             // Escape ended a console-button capture (Auto Map stops)
    // The last shortcut capture the host refused (until the next shortcut capture starts or
    // is stored): the shortcut, the kind and code pressed, and what the shortcut takes.
    bool shortcut_refused;
    int32_t refused_shortcut;
    bool refused_pad;
    int32_t refused_code;
    char shortcut_refusal[192];
    char key_label[kMaxPlayers][kMaxBindingButtons][32];
    char alt_key_label[kMaxPlayers][kMaxBindingButtons][32];
    char pad_label[kMaxPlayers][kMaxBindingButtons][32];
    char camera_key_label[kPadKeyActionCount][32];
    char hotkey_label[kHotkeyActionCount][32];
};

// model_init zero-fills the record and run_window keeps it in its own frame.
static_assert(std::is_trivially_copyable_v<LauncherModel> && std::is_standard_layout_v<LauncherModel>);
