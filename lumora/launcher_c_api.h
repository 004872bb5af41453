/* The C interface between a game program and the launcher library.
 *
 * Plain records and tables of function pointers, fixed field order and widths, natural
 * x86-64 alignment. Tables take their user data first in every slot; int results are
 * booleans (non-zero = yes) unless a slot says otherwise; texts are NUL-terminated UTF-8
 * and fixed-size fields are filled with bounded copies. Callers zero-fill every record
 * before handing it to a host. The header compiles as C11 and as C++.
 *
 * Sections:
 *   1. Settings block          LauncherUserSettings and the netplay match record
 *   2. Host configuration      MeridoLauncherCHostConfig, known dumps, discs, BIOS status
 *   3. Mod host table          MeridoLauncherCModHost and the mod records
 *   4. Netplay host table      MeridoLauncherCNetplayHost and the records it fills
 *   5. Entry point             RunWindowResult, run_window (C++ only)
 *   6. Layout checks
 *   7. In-game overlay menu    RuntimeMenu, its renderer and the frame effects
 */
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef struct LauncherUserSettings LauncherUserSettings;
typedef struct MeridoLauncherCModHost MeridoLauncherCModHost;
typedef struct MeridoLauncherCNetplayHost MeridoLauncherCNetplayHost;

/* ---- 1. Settings block ------------------------------------------------------------ */

/* The match to launch, filled by the netplay host. Only kind, local_slot and session_id
 * mean anything to the launcher; the rest belongs to the host and is copied whole. */
typedef struct MeridoLauncherCNetplayMatch {
    int32_t kind;        /* non-zero: a match is ready */
    int32_t local_slot;  /* this machine's slot, 0-based */
    uint8_t match_data_a[132];
    uint32_t session_id;
    uint8_t match_data_b[104];
} MeridoLauncherCNetplayMatch;

/* The library's settings block. The host fills its defaults and saved values, run_window
 * hands the user's choices back in it. Options of other consoles stay zero. */
struct LauncherUserSettings {
    int32_t video_mode;
    int32_t window_scale;              /* 1-6 */
    int32_t fullscreen_mode;           /* 0 off, 1 borderless, 2 exclusive */
    int32_t reserved_4;
    int32_t linear_filter;
    int32_t widescreen_fixed;
    int32_t reserved_7;
    int32_t reserved_8;
    int32_t sample_rate;               /* Hz */
    int32_t volume;                    /* 0-100 */
    int32_t player_input_source[8];    /* 0 none, 1 keyboard, 2 gamepad */
    int32_t player_deadzone[8];
    int32_t skip_launcher;
    int32_t msu1_music;
    char msu1_folder[512];
    int32_t player_controller_type[8];
    int32_t aspect_ratio;
    int32_t window_width;
    int32_t renderer_index;
    int32_t supersampling;             /* 1-4 */
    int32_t antialiasing;              /* 0, 2, 4 or 8 samples */
    int32_t texture_filter;
    int32_t screen_model;
    int32_t frame_interpolation;
    int32_t presentation_target;
    int32_t spu_enhancement;
    int32_t skip_fmv;
    int32_t reserved_option;
    int32_t language;
    char bios_path[512];
    char memcard_path[2][512];
    int32_t memcard_enabled[2];
    char audio_device[128];
    char pak_file[4][512];
    char pak_save_file[4][512];
    int32_t pak_enabled[4];            /* 0 follows the file, positive on, negative off */
    int32_t mouse_enabled;
    float mouse_sensitivity;
    int32_t mouse_invert_x;
    int32_t mouse_invert_y;
    int32_t mouse_button_binding[3];
    int32_t integer_scaling;
    int32_t hd_texture_pack;
    char hd_texture_pack_path[512];
    int32_t cell_count;
    int32_t adaptive_aspect;
    char netplay_name[64];
    MeridoLauncherCNetplayMatch netplay_match;
    char player_gamepad_id[8][40];
    float motion_sensitivity;
    int32_t sharp_fractional;
    int32_t affine_smoothing;
    char solar_postal_code[16];
    char solar_country[8];
    int32_t solar_fixed;
    int32_t solar_level;
    int32_t solar_full_sun;
    int32_t screen_layout;
    int32_t reserved_59;
    int32_t reserved_60;
    int32_t multitap;
    int32_t multitap_analog;
    int32_t assist_tools;
    int32_t key_bindings[8][24];       /* per player and console button; 0 unbound */
    int32_t pad_bindings[8][24];       /* button number + 1; 0 unbound */
    int32_t fast_forward_speed;
    int32_t shortcut_keys[8];
    int32_t shortcut_pads[8];
    int32_t rewind_buffer;
    int32_t rewind_interval;
    char player_name[64];
    char shader_path[512];
    int32_t fmv_filter;
    int32_t vsync_mode;
    int32_t patch_enabled;
    char patch_path[512];
    char patch_source_path[512];
    char patch_result_sha1[41];
    char patch_result_crc32[11];
    int32_t rewind;
    int32_t disc_number;
    int32_t virtual_stylus;
    int32_t frame_blending;
    int32_t run_ahead;
    char renderer_name[64];
    int32_t player_gamepad_number[8];  /* gamepad slot + 1, 0 none */
    int32_t scanlines;
    int32_t scanline_strength;
    int32_t netplay_display;
    int32_t internal_resolution;
    int32_t zapper_mouse;
    int32_t zapper_crosshair;
    int32_t render_thread;
    int32_t present_thread;
    int32_t smooth_motion;
    int32_t fast_forward_mode;
    int32_t automatic_quality;
};

/* ---- 2. Host configuration -------------------------------------------------------- */

/* One named dump for identification; digests as hex texts. */
typedef struct MeridoLauncherCKnownDump {
    const char* name;
    const char* sha256;  /* 64 hex digits */
    const char* sha1;    /* 40 hex digits */
    const char* crc32;   /* 8 hex digits */
    int accepted;
    const char* note;
} MeridoLauncherCKnownDump;

/* One disc of a multi-disc set. */
typedef struct MeridoLauncherCDiscEntry {
    int number;          /* 0 reads as its position + 1 */
    const char* label;   /* null reads "Disc %d" */
    const char* file;    /* the configured file name */
} MeridoLauncherCDiscEntry;

/* What a host's identify_disc callback reports about a disc image. */
typedef struct MeridoLauncherCDiscInfo {
    char serial[16];
    char region[8];
    int header_ok;
    int verdict;
    int track_count;
    int tracks_ok;
    char identity[65];
    char track_note[160];
    int sbi_state;
    int exit_launcher;
} MeridoLauncherCDiscInfo;

/* The output of a host's BIOS check. */
typedef struct MeridoLauncherCBiosStatus {
    int ok;              /* the folder is usable (dumps verified, or none chosen) */
    int refuse;          /* dumps present but failing verification */
    char text[160];      /* one-line status */
    int needs_prepare;
    int embedded;
} MeridoLauncherCBiosStatus;

/* Progress report of a setup job; job is the opaque pointer the callback received. */
typedef void (*MeridoLauncherCSetupProgress)(void* job, const char* message, float fraction);

/* How a game program describes its game, console and features. Zero-fill, then set the
 * fields needed; a zero flag or null pointer switches the matching feature off. Lists
 * are a pointer plus a count. Callbacks take the record's user pointer first only where
 * their argument list names it. */
typedef struct MeridoLauncherCHostConfig {
    const char* title;
    const char* region;
    uint32_t accepted_crc32;
    int accepted_crc32_set;
    const uint8_t (*accepted_sha256)[32];
    size_t accepted_sha256_count;
    const char* const* accepted_sha1;   /* 40 hex digits each, compared without case */
    size_t accepted_sha1_count;
    int widescreen_choice;
    int player_count;
    int msu1_choice;
    void* content_hook;
    const char* msu1_patch_path;
    const char* save_path;
    const char* console_name;
    const char* console_id;
    const char* config_path;
    const char* keybinds_path;
    int controller_type_choice;
    int controller_type_choosable;
    int fixed_controller_type;
    int pak_section;
    int aspect_mode_mask;
    int window_size_choice;
    int renderer_choice;
    int supersampling_choice;
    int antialiasing_choice;
    int texture_filter_choice;
    int screen_model_choice;
    int frame_interpolation_choice;
    int spu_quality_choice;
    int skip_fmv_choice;
    int unused_flag;
    int needs_bios;
    int deadzone_step;
    const char* media_noun;
    const char* const* language_names;
    int language_count;
    /* the profile argument is a const ConsoleProfile* */
    int (*identify_disc)(const char* image_path, MeridoLauncherCDiscInfo* out, const void* profile);
    /* answer: the memory-card answer record (status, reserved, 15 flag bytes, spare) */
    int (*memcard_hook)(const char* path, void* answer);
    const char* boxart_path;
    const char* const* aspect_names;
    int aspect_count;
    int aspect_experimental;
    const char* const* audio_devices;
    int audio_device_count;
    const char* const* renderer_names;
    int renderer_count;
    const char* const* renderer_labels;
    const char* renderer_note;
    int pak_slot_count;
    /* answer: the 152-byte pak answer record; save_file may be null */
    int (*pak_info)(const char* pak_file, const char* save_file, void* answer, int flag);
    int controller_screen_extra;
    int keyboard_input_choice;
    int integer_scaling_choice;
    int hd_texture_choice;
    const char* password_text_path;
    const char* password_text_extra;
    const char* password_save_path;
    const char* password_save_extra;
    int password_save_size;
    int password_record_offset;
    int zapper_choice;
    int solar_choice;
    int adaptive_aspect_choice;
    int netplay_enabled;
    MeridoLauncherCNetplayHost* netplay_host;
    int netplay_open_at_start;
    const char* netplay_start_text;
    int setup_wizard_at_start;
    int (*bios_status)(const char* bios_folder, MeridoLauncherCBiosStatus* out);
    int (*prepare_content)(const char* argument_path, char* out_path, int out_path_size,
                           char* result, int result_size);
    const char* setup_texts[2];  /* the setup wizard's disc step: title, help */
    const char* remembered_name;
    int (*remember_selection)(void* user, const char* rom_path, const char* bios_path);
    void* user;
    MeridoLauncherCModHost* mod_host;
    int gyro_choice;
    int scaling_filter_choice;
    int affine_smoothing_choice;
    const char* const* screen_layouts;
    int screen_layout_count;
    int generate_needs_content;
    const void* setup_page_hook;  /* a const char*: the disc step's button text */
    const char* disc_prepare_message;
    const char* disc_ready_message;
    int (*prepare_content_with_progress)(const char* argument_path, char* out_path, int out_path_size,
                                         char* result, int result_size,
                                         MeridoLauncherCSetupProgress progress, void* job);
    int (*rebuild)(const char* argument_path, char* out_path, int out_path_size, char* result,
                   int result_size, MeridoLauncherCSetupProgress progress, void* job);
    int build_after_prepare;
    int relaunch_after_build;
    const char* building_message;
    const char* build_done_message;
    int (*optimize_fmv)(const char* argument_path, char* out_path, int out_path_size, char* result,
                        int result_size, MeridoLauncherCSetupProgress progress, void* job);
    const char* fmv_optimize_message;
    const char* fmv_optimize_done_message;
    int (*apply_fmv_timing)(const char* argument_path, char* out_path, int out_path_size,
                            char* result, int result_size, MeridoLauncherCSetupProgress progress,
                            void* job);
    const char* fmv_timing_message;
    const char* fmv_timing_done_message;
    int setup_required;
    int toolchain_offered;
    int (*toolchain_present)(void);
    int (*ensure_toolchain)(int mode, const char* zip_path, char* result, int result_size,
                            MeridoLauncherCSetupProgress progress, void* job);
    int rewind_choice;
    int vsync_choice;
    int setup_jobs;
    const char* toolchain_message;
    const char* (*startup_notice)(void);
    const char* aspect_label_override[2];  /* label, tooltip */
    const LauncherUserSettings* default_settings;
    int assist_tools;
    const char* assist_description;
    const char* credits_text;
    int settings_bindings;
    const char* const* host_shortcuts;
    int host_shortcut_count;
    int identity_page;
    const char* identity_note;
    int shader_choice;
    int fmv_filter_choice;
    const int* shortcut_default_keys;  /* 8 entries */
    const int* shortcut_default_pads;  /* 8 entries */
    int fast_forward_min;
    int fast_forward_max;
    int rom_patching;
    const char* patch_row_text;
    const char* patch_cache_folder;
    const char* expected_patched_sha1;
    const MeridoLauncherCDiscEntry* disc_set;
    int disc_count;
    const char* window_icon_path;
    int (*remember_disc_set)(void* user, const char* const* disc_paths, int count,
                             const char* bios_path, int count_again);
    int virtual_stylus_choice;
    int (*match_sbi)(const char* disc_path, const char* sbi_path, char* out_path, int out_path_size,
                     char* message, int message_size);
    int frame_blending_choice;
    int run_ahead_choice;
    int resume_mode;
    int hotkey_capture;
    int scanlines_choice;
    const char* const* netplay_displays;
    int netplay_display_count;
    const char* const* rom_patterns;
    int rom_pattern_count;
    const char* rom_pattern_description;
    const char* builtin_bios_name;
    const char* const* bios_patterns;
    int bios_pattern_count;
    const char* bios_pattern_description;
    int (*bios_status_for_content)(void* user, const char* bios_path, const char* content_path,
                                   MeridoLauncherCBiosStatus* out);
    void* bios_status_user;
    int host_remembers_selection;
    const char* const* resolution_names;
    const int* resolution_values;
    int resolution_count;
    const char* resolution_note;
    int render_thread_choice;
    void (*netplay_view_hook)(int entering, int view);  /* 1 entering the netplay views, 0 leaving; the new view */
    int (*prepare_bios)(const char* bios_path, char* result, int result_size,
                        MeridoLauncherCSetupProgress progress, void* job);
    const char* bios_prepare_title;
    const char* bios_prepare_help;
    const char* bios_prepare_button;
    const char* bios_prepare_message;
    const char* bios_ready_message;
    int assist_shortcut;
    const char* const* texture_filter_names;
    const int* texture_filter_values;
    int texture_filter_count;
    const MeridoLauncherCKnownDump* known_dumps;
    int known_dump_count;
    const char* identify_note;
    int (*identify_content)(void* user, const uint8_t* data, size_t size, char* out, int out_size);
    void* identify_user;
    int fast_forward_scale;
    int content_locked;
    const char* locked_content_name;
    int locked_content_flag;
    int display_rows_variant;
    int automatic_quality_choice;
    /* With bindings held in the settings block: offers the controller screen's Deadzone row,
     * for a host that keeps player_deadzone. Bindings kept in the runtime's files always
     * have the row. */
    int deadzone_choice;
    /* Host shortcuts whose bindings the host keeps itself, in the codes of the settings
     * block's shortcut_keys (pad 0) and shortcut_pads (pad 1); 0 is unbound. Null: the
     * settings block holds them.
     * host_shortcut_binding: the binding of shortcut i, or -1 when the host does not keep that one.
     * store_host_shortcut_binding: stores a captured code and returns 1; 0 refuses it (the
     * binding stays) with what the shortcut takes in reason. */
    int (*host_shortcut_binding)(void* user, int shortcut, int pad);
    int (*store_host_shortcut_binding)(void* user, int shortcut, int pad, int code, char* reason,
                                       int reason_size);
} MeridoLauncherCHostConfig;

/* ---- 3. Mod host table ------------------------------------------------------------ */

typedef struct MeridoLauncherCModLink {
    char name[64];
    char url[256];
} MeridoLauncherCModLink;

typedef struct MeridoLauncherCModFeature {
    char feature_id[96];
    char package_id[96];
    char version[32];
    char title[128];
    char name[128];
    char author[96];
    MeridoLauncherCModLink links[8];
    int link_count;
    char description[512];
    char credit_name[128];
    char credit_url[256];
    char group[96];
    char status[256];
    int enabled;
    int option_count;
    int show_status;
    int capture_hint;
    int restricted;
    int maturity;        /* 0 normal, 1 experimental, 2 developer */
    int quick_mod;
    int forces_vsync_off;
} MeridoLauncherCModFeature;

typedef struct MeridoLauncherCModOption {
    char option_id[96];
    char label[128];
    char help[512];
    char group[96];
    char value[128];
    char default_value[128];
    int kind;            /* 0 "true"/"false", 1 choice list, 3 free text, other integer */
    int64_t min_value;
    int64_t max_value;
    int64_t step;
    int choice_count;
    int read_only;
} MeridoLauncherCModOption;

typedef struct MeridoLauncherCModChoice {
    char value[128];     /* stored when chosen */
    char label[128];     /* shown */
} MeridoLauncherCModChoice;

typedef struct MeridoLauncherCModPackage {
    char package_id[96];
    char version[32];
    char name[128];
    char author[96];
    MeridoLauncherCModLink links[8];
    int link_count;
    char description[512];
    char license[64];
    char project_page_name[128];  /* empty: "Project page" */
    char project_page_url[512];   /* empty: no source line */
    char status[256];
    int enabled;
    int option_count;
    int removable;
    int show_status;
} MeridoLauncherCModPackage;

typedef struct MeridoLauncherCModVersion {
    char version[32];
    int current;         /* the version in use */
} MeridoLauncherCModVersion;

typedef struct MeridoLauncherCModValidation {
    int severity;        /* 2: a failed check */
    char resource[192];
    char message[512];
    char involved_package[96];
    char involved_feature[96];
} MeridoLauncherCModValidation;

typedef struct MeridoLauncherCModResource {
    char resource_id[96];
    char label[128];
    char description[512];
    char path[1024];     /* empty: none chosen */
    char status[256];
    char patterns[128];  /* separated by ',' */
    char filter_description[128];
    int required;
    int ok;
    char kind[64];       /* "directory" or "folder": a folder is picked */
} MeridoLauncherCModResource;

typedef struct MeridoLauncherCModLoadError {
    char package[512];   /* the package or file that failed */
    char message[512];
} MeridoLauncherCModLoadError;

/* Mod packages and features offered by the game program. A null slot switches its
 * feature off. Ids are texts; records are zero-filled by the caller. */
struct MeridoLauncherCModHost {
    void* user;
    int (*package_count)(void* user);
    int (*get_package)(void* user, int index, MeridoLauncherCModPackage* out);
    int (*get_package_option)(void* user, const char* package_id, int index, MeridoLauncherCModOption* out);
    int (*get_package_option_choice)(void* user, const char* package_id, const char* option_id, int index,
                                     MeridoLauncherCModChoice* out);
    int (*version_count)(void* user, const char* package_id);
    int (*get_version)(void* user, const char* package_id, int index, MeridoLauncherCModVersion* out);
    int (*install_package)(void* user, const char* package_file);
    int (*remove_package)(void* user, const char* package_id, const char* version);
    int (*set_package_enabled)(void* user, const char* package_id, int on);
    int (*select_version)(void* user, const char* package_id, const MeridoLauncherCModVersion* version);
    int (*set_package_option)(void* user, const char* package_id, const char* option_id, const char* value);
    int (*commit)(void* user, const char* game_path);
    const char* (*last_error)(void* user);
    int (*feature_count)(void* user);
    int (*get_feature)(void* user, int index, MeridoLauncherCModFeature* out, int flag);
    int (*get_feature_option)(void* user, const char* package_id, const char* feature_id, int index,
                              MeridoLauncherCModOption* out);
    int (*get_feature_option_choice)(void* user, const char* package_id, const char* feature_id,
                                     const char* option_id, int index, MeridoLauncherCModChoice* out);
    int (*set_feature_enabled)(void* user, const char* package_id, const char* feature_id, int on);
    int (*set_feature_option)(void* user, const char* package_id, const char* feature_id,
                              const char* option_id, const char* value);
    int (*validation_count)(void* user, const char* package_id, const char* feature_id);
    int (*get_validation)(void* user, const char* package_id, const char* feature_id, int index,
                          MeridoLauncherCModValidation* out);
    const char* package_extension;
    const char* package_description;
    int (*apply_lobby_mods)(void* user, const char* game_path);
    int (*resource_count)(void* user, const char* package_id, const char* feature_id);
    int (*get_resource)(void* user, const char* package_id, const char* feature_id, int index,
                        MeridoLauncherCModResource* out);
    int (*set_resource)(void* user, const char* package_id, const char* feature_id,
                        const char* resource_id, const char* path);
    int (*load_error_count)(void* user);
    int (*get_load_error)(void* user, int index, MeridoLauncherCModLoadError* out);
    uint32_t restrict_flagged;
    uint32_t background_commit;
    /* 1 nothing to commit, 0 a commit is needed, other: failure (see last_error) */
    int (*prepare)(void* user, const char* game_path, const char* game_path_again, int play_after_commit);
    uint64_t (*preparation_token)(void* user);
    int (*set_quick_mod)(void* user, const char* package_id, const char* feature_id, int on);
};

/* ---- 4. Netplay host table -------------------------------------------------------- */

typedef struct MeridoLauncherCNetplayLobby {
    char address[40];    /* "lan:ip:port" for LAN and direct rooms */
    char name[160];
    int players;
    int max_players;
    int password_required;
    int latency_ms;      /* negative: not measured */
    int kind;            /* 0 standard, 1 PSX-Link */
    char country[4];
    int spectators_allowed;
    int max_spectators;
    int spectators;
    int latency_estimated;
} MeridoLauncherCNetplayLobby;

typedef struct MeridoLauncherCNetplayMember {
    int seat;
    char name[64];
    char account_id[40];
    int ready;
    int is_host;
    int latency_ms;
    int is_self;
    int bios_reported;
    int bios_dump;
    int bios_open;
    int spectator;
    int memcard_capable;
    int memcard_present;
    int memcard_offered;
    char country[4];
    int mods_known;
    int missing_mods;
    int missing_files;
    char needed_files[256];  /* package/feature entries joined with ';' */
} MeridoLauncherCNetplayMember;

typedef struct MeridoLauncherCNetplayChatMessage {
    char sender[64];
    char message_id[40];
    char sender_id[40];
    char text[256];
    int own;
    int system;
    int serial;
} MeridoLauncherCNetplayChatMessage;

typedef struct MeridoLauncherCNetplayLobbyMod {
    char feature_id[96];     /* the package id as the mod host knows it */
    char version[32];
    char title[64];
    int installed;
    char local_status[96];
    int built_in;
    int unread_a;
    char host_runs[192];     /* lines separated by '\n' */
    char resources[188];     /* feature ids separated by ',' */
    int unread_b;
} MeridoLauncherCNetplayLobbyMod;

typedef struct MeridoLauncherCNetplayOnlinePlayer {
    char name[64];
    char account_id[40];
    char country[4];
    char lobby[64];
    int in_lobby;
    int hosting;
    int is_self;
} MeridoLauncherCNetplayOnlinePlayer;

typedef struct MeridoLauncherCNetplayQueue {
    char id[48];
    char label[64];
    char description[128];
    char release[48];
    int unread;
} MeridoLauncherCNetplayQueue;

typedef struct MeridoLauncherCNetplayMatchOffer {
    char opponent[64];
    char handle[64];
    char country[4];
    char queue[64];
    int latency_ms;
    int seconds_left;
} MeridoLauncherCNetplayMatchOffer;

typedef struct MeridoLauncherCNetplayAddress {
    char ip[64];
    char label[64];
} MeridoLauncherCNetplayAddress;

/* One chat as the chat panel sees it; built by the caller from the host table. */
typedef struct MeridoLauncherCNetplayChat {
    void* user;
    int (*send)(void* user, const char* text);
    int (*count)(void* user);
    int (*get)(void* user, int index, MeridoLauncherCNetplayChatMessage* out);
} MeridoLauncherCNetplayChat;

/* Everything netplay: 125 pointer-sized positions, user data first. Positions the
 * launcher never calls keep their place so the order stays fixed. */
struct MeridoLauncherCNetplayHost {
    void* user;                                                                     /*   0 */
    const char* (*server_name)(void* user);
    void (*set_lobby_url)(void* user, const char* url);
    void (*connect)(void* user);
    int (*is_connected)(void* user);
    void (*pump)(void* user);                                                       /*   5 */
    void (*set_player_name)(void* user, const char* name);
    const char* (*account_name)(void* user);
    void (*request_lobby_list)(void* user);
    int (*lobby_count)(void* user);
    int (*get_lobby)(void* user, int index, MeridoLauncherCNetplayLobby* out);      /*  10 */
    int (*primary_address)(void* user, char* out, int size);
    int (*public_address)(void* user, char* out, int size);
    int (*create_lobby)(void* user, const char* name, const char* address, const char* password,
                        const LauncherUserSettings* settings, int lan, int max_players);
    int (*join_lobby)(void* user, const MeridoLauncherCNetplayLobby* lobby, const char* password,
                      const char* local_address);
    void (*leave_lobby)(void* user);                                                /*  15 */
    int (*in_lobby)(void* user);
    int (*is_host)(void* user);
    int (*member_count)(void* user);
    int (*get_member)(void* user, int index, MeridoLauncherCNetplayMember* out);
    int (*move_member_seat)(void* user, int from_slot, int to_slot);               /*  20 */
    void* reserved_21;
    void* reserved_22;
    void (*set_mods_ready)(void* user, int ready);
    int (*start_match)(void* user, const LauncherUserSettings* settings);
    int (*launch_pending)(void* user);                                              /*  25 */
    void (*match_launch_done)(void* user);
    int (*take_match)(void* user, MeridoLauncherCNetplayMatch* out);
    int (*enumerate_addresses)(void* user, int index, MeridoLauncherCNetplayAddress* out);
    void (*kick_member)(void* user, int slot);
    const char* (*last_error)(void* user);                                          /*  30 */
    void (*clear_error)(void* user);
    int (*input_delay)(void* user);
    void (*set_input_delay)(void* user, int frames);
    int (*online_room_query_a)(void* user);
    void* reserved_35;                                                              /*  35 */
    int (*room_seat_count)(void* user);
    int (*online_room_query_b)(void* user);
    void* reserved_38;
    int (*rollback_enabled)(void* user);
    void (*set_rollback_enabled)(void* user, int on);                               /*  40 */
    int (*input_prediction)(void* user);
    void (*set_input_prediction)(void* user, int frames);
    int (*multitap_analog)(void* user);
    void (*set_multitap_analog)(void* user, int on);
    int (*is_connecting)(void* user);                                               /*  45 */
    void* reserved_46;
    void* reserved_47;
    void* reserved_48;
    void* reserved_49;
    void (*cancel_mod_downloads)(void* user);                                       /*  50 */
    int (*mod_download_progress)(void* user);
    int (*transfer_error)(void* user, char* out, int size);
    int (*lobby_kinds_available)(void* user);
    int (*lobby_kind)(void* user);
    void (*set_lobby_kind)(void* user, int kind);                                   /*  55 */
    void (*lobby_mods_changed)(void* user);
    int (*lobby_mod_count)(void* user);
    int (*get_lobby_mod)(void* user, int index, MeridoLauncherCNetplayLobbyMod* out);
    int (*missing_lobby_mod_count)(void* user);
    int (*download_all_lobby_mods)(void* user);                                     /*  60 */
    int (*mod_downloads_supported)(void* user);
    int (*download_lobby_mod)(void* user, int index);
    int (*lobby_mod_download_progress)(void* user, int index);
    int (*take_seat)(void* user, int slot);
    int (*request_seat_swap)(void* user, int slot);                                 /*  65 */
    int (*incoming_seat_swap)(void* user, char* name, int size, int* from_slot);
    void (*answer_seat_swap)(void* user, int accept);
    int (*seat_swap_result)(void* user);
    void (*clear_seat_swap_result)(void* user);
    int (*spectators_allowed)(void* user);                                          /*  70 */
    void (*set_spectators_allowed)(void* user, int on);
    int (*room_spectators_allowed)(void* user);
    int (*room_spectator_limit)(void* user);
    void* reserved_74;
    void* reserved_75;                                                              /*  75 */
    int (*first_spectator_seat)(void* user, int zero);
    void (*report_local_memcard)(void* user, int has_card, int offer);
    int (*guest_memcards_allowed)(void* user);
    void (*set_guest_memcards_allowed)(void* user, int allowed);
    int (*lobby_chat_send)(void* user, const char* text);                           /*  80 */
    int (*lobby_chat_count)(void* user);
    int (*lobby_chat_get)(void* user, int index, MeridoLauncherCNetplayChatMessage* out);
    int (*host_can_spectate)(void* user);
    int (*online_player_count)(void* user);
    int (*get_online_player)(void* user, int index, MeridoLauncherCNetplayOnlinePlayer* out); /* 85 */
    int (*server_chat_send)(void* user, const char* text);
    int (*server_chat_count)(void* user);
    int (*server_chat_get)(void* user, int index, MeridoLauncherCNetplayChatMessage* out);
    int (*is_name_refused)(void* user, const char* name);
    int (*sign_in_available)(void* user);                                           /*  90 */
    int (*start_sign_in)(void* user);
    int (*auth_state)(void* user);  /* 0 signed out, 1 running, 2 signed in, 3 failed */
    const char* (*signed_in_name)(void* user);
    const char* (*signed_in_handle)(void* user);
    const char* (*auth_error)(void* user);                                          /*  95 */
    void (*sign_out)(void* user);
    int (*set_account_display_name)(void* user, const char* name);
    int (*report_message)(void* user, const char* const* message_ids, int count, const char* reason_id,
                          const char* note);
    void (*set_blocked_players)(void* user, const char* ids);
    void (*set_browse_mode)(void* user, int mode);                                  /* 100 */
    int (*automatch_available)(void* user);
    int (*queue_count)(void* user);
    int (*get_queue)(void* user, int index, MeridoLauncherCNetplayQueue* out);
    int (*join_queue)(void* user, const void* queue);
    void (*leave_queue)(void* user);                                                /* 105 */
    int (*automatch_state)(void* user);
    int (*queued_seconds)(void* user);
    int (*queue_waiting_count)(void* user);
    int (*get_match_offer)(void* user, MeridoLauncherCNetplayMatchOffer* out);
    void (*answer_match_offer)(void* user, int accept);                             /* 110 */
    const char* (*matchmaking_message)(void* user);
    int (*connection_type_count)(void* user);
    const char* (*connection_type_name)(void* user, int index, int* type_id);
    int (*connection_type)(void* user);
    void (*set_connection_type)(void* user, int type_id);                           /* 115 */
    int (*match_player_limit)(void* user, int lan);
    int (*set_max_players)(void* user, int players);
    int (*accept_launch_record)(void* user, const char* record, char* reason, int size);
    void* reserved_119;
    void (*start_browsing)(void* user, int one);                                    /* 120 */
    int (*relay_text)(void* user, char* out, int size);
    void (*set_game_ready)(void* user, int ready);
    int (*relay_hint)(void* user);
    void (*prepare_browsing)(void* user, int one);                                  /* 124 */
};

/* ---- 5. Entry point ---------------------------------------------------------------- */

#ifdef __cplusplus
enum class RunWindowResult : int {
    Launch = 0,             // PLAY, or an accepted netplay handoff; the content path was copied out
    NoLaunch = 1,           // closed, quit, or a failed handoff
    Unavailable = 2,        // picker self-test ran, or no window could be opened
    LaunchWithMessage = 3,  // relaunch after a setup job; see run_window_message
    HostLaunch = 4,         // the host asked to exit; nothing was written back
};

// Runs the launcher until the user is done and returns a RunWindowResult. settings and
// host may be null; out_path receives the chosen content path when both out arguments
// are non-zero. executable_folder is not read.
int run_window(const char* title, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
               const char* executable_folder, const char* default_content_path, char* out_path,
               size_t out_path_size);
#endif

/* ---- 6. Layout checks -------------------------------------------------------------- */

#ifdef __cplusplus
#define MERIDO_LAUNCHER_C_LAYOUT(cond) static_assert(cond, #cond)
#else
#define MERIDO_LAUNCHER_C_LAYOUT(cond) _Static_assert(cond, #cond)
#endif

MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayMatch) == 248);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayMatch, session_id) == 140);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(LauncherUserSettings) == 11188);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, msu1_folder) == 112);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, bios_path) == 708);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, netplay_match) == 7112);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, key_bindings) == 7752);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, player_name) == 9364);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(LauncherUserSettings, automatic_quality) == 11184);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCHostConfig) == 1224);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, accepted_sha1) == 40);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, console_name) == 96);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, bios_status) == 432);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, mod_host) == 488);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, default_settings) == 712);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, automatic_quality_choice) == 1200);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCHostConfig, host_shortcut_binding) == 1208);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCModHost) == 272);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCModHost, commit) == 96);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCModHost, restrict_flagged) == 240);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCModHost, set_quick_mod) == 264);
/* The netplay table: every position the launcher calls, and the records the host fills. */
#define MERIDO_NETPLAY_SLOT(name, pos) \
    MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayHost, name) == (pos) * sizeof(void*))
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayHost) == 125 * sizeof(void*));
MERIDO_NETPLAY_SLOT(user, 0);
MERIDO_NETPLAY_SLOT(server_name, 1); MERIDO_NETPLAY_SLOT(set_lobby_url, 2); MERIDO_NETPLAY_SLOT(connect, 3);
MERIDO_NETPLAY_SLOT(is_connected, 4); MERIDO_NETPLAY_SLOT(pump, 5); MERIDO_NETPLAY_SLOT(set_player_name, 6);
MERIDO_NETPLAY_SLOT(account_name, 7); MERIDO_NETPLAY_SLOT(request_lobby_list, 8);
MERIDO_NETPLAY_SLOT(lobby_count, 9); MERIDO_NETPLAY_SLOT(get_lobby, 10);
MERIDO_NETPLAY_SLOT(primary_address, 11); MERIDO_NETPLAY_SLOT(public_address, 12);
MERIDO_NETPLAY_SLOT(create_lobby, 13); MERIDO_NETPLAY_SLOT(join_lobby, 14);
MERIDO_NETPLAY_SLOT(leave_lobby, 15); MERIDO_NETPLAY_SLOT(in_lobby, 16); MERIDO_NETPLAY_SLOT(is_host, 17);
MERIDO_NETPLAY_SLOT(member_count, 18); MERIDO_NETPLAY_SLOT(get_member, 19);
MERIDO_NETPLAY_SLOT(move_member_seat, 20); MERIDO_NETPLAY_SLOT(set_mods_ready, 23);
MERIDO_NETPLAY_SLOT(start_match, 24); MERIDO_NETPLAY_SLOT(launch_pending, 25);
MERIDO_NETPLAY_SLOT(match_launch_done, 26); MERIDO_NETPLAY_SLOT(take_match, 27);
MERIDO_NETPLAY_SLOT(enumerate_addresses, 28); MERIDO_NETPLAY_SLOT(kick_member, 29);
MERIDO_NETPLAY_SLOT(last_error, 30); MERIDO_NETPLAY_SLOT(clear_error, 31);
MERIDO_NETPLAY_SLOT(input_delay, 32); MERIDO_NETPLAY_SLOT(set_input_delay, 33);
MERIDO_NETPLAY_SLOT(online_room_query_a, 34); MERIDO_NETPLAY_SLOT(room_seat_count, 36);
MERIDO_NETPLAY_SLOT(online_room_query_b, 37); MERIDO_NETPLAY_SLOT(rollback_enabled, 39);
MERIDO_NETPLAY_SLOT(set_rollback_enabled, 40); MERIDO_NETPLAY_SLOT(input_prediction, 41);
MERIDO_NETPLAY_SLOT(set_input_prediction, 42); MERIDO_NETPLAY_SLOT(multitap_analog, 43);
MERIDO_NETPLAY_SLOT(set_multitap_analog, 44); MERIDO_NETPLAY_SLOT(is_connecting, 45);
MERIDO_NETPLAY_SLOT(cancel_mod_downloads, 50); MERIDO_NETPLAY_SLOT(mod_download_progress, 51);
MERIDO_NETPLAY_SLOT(transfer_error, 52); MERIDO_NETPLAY_SLOT(lobby_kinds_available, 53);
MERIDO_NETPLAY_SLOT(lobby_kind, 54); MERIDO_NETPLAY_SLOT(set_lobby_kind, 55);
MERIDO_NETPLAY_SLOT(lobby_mods_changed, 56); MERIDO_NETPLAY_SLOT(lobby_mod_count, 57);
MERIDO_NETPLAY_SLOT(get_lobby_mod, 58); MERIDO_NETPLAY_SLOT(missing_lobby_mod_count, 59);
MERIDO_NETPLAY_SLOT(download_all_lobby_mods, 60); MERIDO_NETPLAY_SLOT(mod_downloads_supported, 61);
MERIDO_NETPLAY_SLOT(download_lobby_mod, 62); MERIDO_NETPLAY_SLOT(lobby_mod_download_progress, 63);
MERIDO_NETPLAY_SLOT(take_seat, 64); MERIDO_NETPLAY_SLOT(request_seat_swap, 65);
MERIDO_NETPLAY_SLOT(incoming_seat_swap, 66); MERIDO_NETPLAY_SLOT(answer_seat_swap, 67);
MERIDO_NETPLAY_SLOT(seat_swap_result, 68); MERIDO_NETPLAY_SLOT(clear_seat_swap_result, 69);
MERIDO_NETPLAY_SLOT(spectators_allowed, 70); MERIDO_NETPLAY_SLOT(set_spectators_allowed, 71);
MERIDO_NETPLAY_SLOT(room_spectators_allowed, 72); MERIDO_NETPLAY_SLOT(room_spectator_limit, 73);
MERIDO_NETPLAY_SLOT(first_spectator_seat, 76); MERIDO_NETPLAY_SLOT(report_local_memcard, 77);
MERIDO_NETPLAY_SLOT(guest_memcards_allowed, 78); MERIDO_NETPLAY_SLOT(set_guest_memcards_allowed, 79);
MERIDO_NETPLAY_SLOT(lobby_chat_send, 80); MERIDO_NETPLAY_SLOT(lobby_chat_count, 81);
MERIDO_NETPLAY_SLOT(lobby_chat_get, 82); MERIDO_NETPLAY_SLOT(host_can_spectate, 83);
MERIDO_NETPLAY_SLOT(online_player_count, 84); MERIDO_NETPLAY_SLOT(get_online_player, 85);
MERIDO_NETPLAY_SLOT(server_chat_send, 86); MERIDO_NETPLAY_SLOT(server_chat_count, 87);
MERIDO_NETPLAY_SLOT(server_chat_get, 88); MERIDO_NETPLAY_SLOT(is_name_refused, 89);
MERIDO_NETPLAY_SLOT(sign_in_available, 90); MERIDO_NETPLAY_SLOT(start_sign_in, 91);
MERIDO_NETPLAY_SLOT(auth_state, 92); MERIDO_NETPLAY_SLOT(signed_in_name, 93);
MERIDO_NETPLAY_SLOT(signed_in_handle, 94); MERIDO_NETPLAY_SLOT(auth_error, 95);
MERIDO_NETPLAY_SLOT(sign_out, 96); MERIDO_NETPLAY_SLOT(set_account_display_name, 97);
MERIDO_NETPLAY_SLOT(report_message, 98); MERIDO_NETPLAY_SLOT(set_blocked_players, 99);
MERIDO_NETPLAY_SLOT(set_browse_mode, 100); MERIDO_NETPLAY_SLOT(automatch_available, 101);
MERIDO_NETPLAY_SLOT(queue_count, 102); MERIDO_NETPLAY_SLOT(get_queue, 103);
MERIDO_NETPLAY_SLOT(join_queue, 104); MERIDO_NETPLAY_SLOT(leave_queue, 105);
MERIDO_NETPLAY_SLOT(automatch_state, 106); MERIDO_NETPLAY_SLOT(queued_seconds, 107);
MERIDO_NETPLAY_SLOT(queue_waiting_count, 108); MERIDO_NETPLAY_SLOT(get_match_offer, 109);
MERIDO_NETPLAY_SLOT(answer_match_offer, 110); MERIDO_NETPLAY_SLOT(matchmaking_message, 111);
MERIDO_NETPLAY_SLOT(connection_type_count, 112); MERIDO_NETPLAY_SLOT(connection_type_name, 113);
MERIDO_NETPLAY_SLOT(connection_type, 114); MERIDO_NETPLAY_SLOT(set_connection_type, 115);
MERIDO_NETPLAY_SLOT(match_player_limit, 116); MERIDO_NETPLAY_SLOT(set_max_players, 117);
MERIDO_NETPLAY_SLOT(accept_launch_record, 118); MERIDO_NETPLAY_SLOT(start_browsing, 120);
MERIDO_NETPLAY_SLOT(relay_text, 121); MERIDO_NETPLAY_SLOT(set_game_ready, 122);
MERIDO_NETPLAY_SLOT(relay_hint, 123); MERIDO_NETPLAY_SLOT(prepare_browsing, 124);
#undef MERIDO_NETPLAY_SLOT
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayLobby) == 240);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayLobby, players) == 200);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayLobby, country) == 220);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayMember) == 424);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayMember, country) == 152);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayMember, needed_files) == 168);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayChatMessage) == 412);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayChatMessage, own) == 400);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayLobbyMod) == 684);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayLobbyMod, host_runs) == 300);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayLobbyMod, resources) == 492);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayOnlinePlayer) == 184);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayQueue) == 292);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayMatchOffer) == 204);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(MeridoLauncherCNetplayMatchOffer, latency_ms) == 196);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayAddress) == 128);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(MeridoLauncherCNetplayChat) == 4 * sizeof(void*));

/* ---- 7. In-game overlay menu ----------------------------------------------------------
 *
 * A settings menu a game runtime draws over the running game (lumora/overlay). The menu
 * keeps no setting values: every value, text and action goes through the callbacks of
 * RuntimeMenuDesc, the host's user data first. Every operation takes the menu first and
 * does nothing, or gives 0, null or an empty text, for a null menu. Nothing here throws;
 * a failed allocation gives a null menu. One thread uses a menu; callbacks run inside the
 * call that causes them and may call any operation but runtime_menu_destroy. */

typedef struct RuntimeMenu RuntimeMenu;

/* Item kinds. Any other value is stepped like a Range and shown as a number. */
typedef uint32_t RuntimeMenuItemKind;
enum {
    RUNTIME_MENU_TOGGLE = 0,
    RUNTIME_MENU_RANGE = 1,
    RUNTIME_MENU_CHOICE = 2,
    RUNTIME_MENU_ACTION = 3,
    RUNTIME_MENU_TEXT = 4
};

/* Input codes for runtime_menu_input. */
typedef enum RuntimeMenuInput {
    RUNTIME_MENU_INPUT_MENU = 0,
    RUNTIME_MENU_INPUT_BACK = 1,
    RUNTIME_MENU_INPUT_UP = 2,
    RUNTIME_MENU_INPUT_DOWN = 3,
    RUNTIME_MENU_INPUT_LEFT = 4,
    RUNTIME_MENU_INPUT_RIGHT = 5,
    RUNTIME_MENU_INPUT_ACCEPT = 6
} RuntimeMenuInput;

/* Size of the label and value texts of a row, and of runtime_menu_value_text's output. */
#define RUNTIME_MENU_ROW_TEXT 96

/* One setting, owned by the caller; the menu keeps a pointer to the caller's array. */
typedef struct RuntimeMenuItem {
    const char* id;                  /* stable id, e.g. "system.quit" */
    const char* path;                /* "Section" or "Section/Level/..."; null or "" = "Settings" */
    const char* label;
    const char* help;
    RuntimeMenuItemKind kind;
    int min, max, step;              /* Range bounds and step; Choice bounds without values */
    const char* const* choice_names; /* null shows a Choice as a number */
    size_t choice_count;             /* 0 = max - min + 1 */
    const int* choice_values;        /* null: entry i is min + i */
} RuntimeMenuItem;

/* The menu's description, copied whole by runtime_menu_create; what it points to must
 * outlive the menu. Every callback may be null. */
typedef struct RuntimeMenuDesc {
    const char* title;               /* null = "Settings" */
    const char* subtitle;
    const RuntimeMenuItem* items;
    size_t item_count;
    void* user;
    int (*get_value)(void* user, const RuntimeMenuItem* item, int* out);
    int (*set_value)(void* user, const RuntimeMenuItem* item, int value);
    int (*run_action)(void* user, const RuntimeMenuItem* item);
    int (*is_enabled)(void* user, const RuntimeMenuItem* item);   /* 0 = row disabled */
    void (*changed)(void* user);                                  /* a value or text was stored */
    void (*open_changed)(void* user, int open);
    int (*get_text)(void* user, const RuntimeMenuItem* item, char* buf, size_t size);
    int (*set_text)(void* user, const RuntimeMenuItem* item, const char* text);
    const char* console_id;          /* picks the renderers' palette */
    const char* select_label;        /* null = "Select" */
    const char* back_label;          /* null = "Back" */
    uint32_t layout_flags;           /* bit 0: touch layout of the GUI renderer */
    uint32_t nav_flags;              /* bit 0: the cursor skips disabled item rows */
} RuntimeMenuDesc;

/* runtime_menu_create_default's options: RuntimeMenuDesc's fields (items and item_count
 * ignored), then the default set's choices. */
typedef struct RuntimeMenuOptions {
    const char* title;
    const char* subtitle;
    const RuntimeMenuItem* items;
    size_t item_count;
    void* user;
    int (*get_value)(void* user, const RuntimeMenuItem* item, int* out);
    int (*set_value)(void* user, const RuntimeMenuItem* item, int value);
    int (*run_action)(void* user, const RuntimeMenuItem* item);
    int (*is_enabled)(void* user, const RuntimeMenuItem* item);
    void (*changed)(void* user);
    void (*open_changed)(void* user, int open);
    int (*get_text)(void* user, const RuntimeMenuItem* item, char* buf, size_t size);
    int (*set_text)(void* user, const RuntimeMenuItem* item, const char* text);
    const char* console_id;
    const char* select_label;
    const char* back_label;
    uint32_t layout_flags;
    uint32_t nav_flags;
    uint64_t capabilities;           /* one bit per default item, bits 0-21 */
    uint32_t view_modes;             /* bit 1: fixed widescreen entry, bit 2: adaptive entry */
    const char* native_label;        /* null = "Native" */
    const char* fixed_label;         /* null = "16:9 fixed" */
    const char* adaptive_label;      /* null = "Adaptive" */
    int window_scale_max;            /* below 1 = 8 */
    int resolution_scale_max;        /* below 1 = 8 */
    const RuntimeMenuItem* extra_items;  /* copied behind the defaults */
    size_t extra_count;
    int state_slots;                 /* below 1 = 10 */
} RuntimeMenuOptions;

/* A row of the current level, filled by runtime_menu_row_info. */
typedef struct RuntimeMenuRow {
    const RuntimeMenuItem* item;     /* null for a section or sub-level row */
    char label[RUNTIME_MENU_ROW_TEXT];
    char value[RUNTIME_MENU_ROW_TEXT];   /* empty for section and sub-level rows */
    int enabled;
} RuntimeMenuRow;

/* Frame effects a runtime applies to each finished frame, in place: LCD ghosting
 * (averaging with the previous frame) and the flash limiter (blending a sudden change of
 * brightness toward the last output). Each object keeps one frame of its own. */
typedef struct LcdGhost LcdGhost;
typedef struct FlashLimiter FlashLimiter;

typedef struct FlashLimiterStats {
    uint64_t frames;
    uint64_t limited_frames;         /* frames that were blended */
    uint64_t reversals;              /* reversals of direction that began while no hold ran */
    uint32_t largest_jump;           /* largest change of an input frame's sampled means */
    uint32_t holding;                /* 1 while the hold after a reversal runs */
} FlashLimiterStats;

#ifdef __cplusplus
extern "C" {
#endif

/* Life and state */
RuntimeMenu* runtime_menu_create(const RuntimeMenuDesc* desc);
RuntimeMenu* runtime_menu_create_default(const RuntimeMenuOptions* options);
void runtime_menu_destroy(RuntimeMenu* menu);
int runtime_menu_is_open(RuntimeMenu* menu);
void runtime_menu_open(RuntimeMenu* menu);
void runtime_menu_close(RuntimeMenu* menu);
int runtime_menu_open_section(RuntimeMenu* menu, const char* name);
void runtime_menu_enter_section(RuntimeMenu* menu, size_t index);
void runtime_menu_reset(RuntimeMenu* menu);
int runtime_menu_input(RuntimeMenu* menu, int code, int pressed, int repeat);  /* 1 = used */
void runtime_menu_activate(RuntimeMenu* menu, int direction, int accept, int repeat);
void runtime_menu_set_dim(RuntimeMenu* menu, float dim, float opacity);
void runtime_menu_show_toast(RuntimeMenu* menu, const char* text);
void runtime_menu_set_notice(RuntimeMenu* menu, const char* title, const char* text);
int runtime_menu_has_notice(RuntimeMenu* menu);
int runtime_menu_is_editing(RuntimeMenu* menu);

/* Rows and texts */
size_t runtime_menu_row_count(RuntimeMenu* menu);
size_t runtime_menu_cursor(RuntimeMenu* menu);
int runtime_menu_row_info(RuntimeMenu* menu, size_t index, RuntimeMenuRow* out);
void runtime_menu_value_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char out[RUNTIME_MENU_ROW_TEXT]);
size_t runtime_menu_level_row_count(RuntimeMenu* menu);
const RuntimeMenuItem* runtime_menu_row_item(RuntimeMenu* menu, size_t index, char* name, size_t size);
int runtime_menu_enter_sublevel(RuntimeMenu* menu, size_t index);
int runtime_menu_leave_sublevel(RuntimeMenu* menu);
void runtime_menu_breadcrumb(RuntimeMenu* menu, char* out, size_t size);
void runtime_menu_get_breadcrumb(RuntimeMenu* menu, char* out, size_t size);
int runtime_menu_item_enabled(RuntimeMenu* menu, const RuntimeMenuItem* item);
int runtime_menu_get_value(RuntimeMenu* menu, const RuntimeMenuItem* item, int* out);
void runtime_menu_get_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char* buf, size_t size);
int runtime_menu_set_text(RuntimeMenu* menu, const RuntimeMenuItem* item, const char* text);
size_t runtime_menu_section_item_count(RuntimeMenu* menu, size_t section);
const RuntimeMenuItem* runtime_menu_section_item(RuntimeMenu* menu, size_t section, size_t n);
int runtime_menu_confirm(RuntimeMenu* menu, const RuntimeMenuItem* item, const char* text);

/* Software renderer. Frames are rows of 32-bit pixels 0xAARRGGBB (blue in the low byte),
 * `stride` bytes apart: at least 4 x width, and any such stride works (rows are read at
 * any byte). Colours are 0xRRGGBB; every pixel written gets alpha 0xFF. A null buffer, a
 * width or height below 1 or a stride below 4 x width draws nothing; drawing is clipped
 * to the frame, and negative sizes are empty. */
void runtime_menu_render(RuntimeMenu* menu, uint32_t* pixels, int width, int height, int stride);
void draw_notice_panel(RuntimeMenu* menu, uint32_t* pixels, int width, int height, int stride, int scale);
void blend_fill_rect(uint32_t* pixels, int width, int height, int stride, int x, int y, int w, int h,
                     uint32_t colour, int alpha);   /* alpha clamped to 0..255 */
void draw_rect_outline(uint32_t* pixels, int width, int height, int stride, int x, int y, int w, int h,
                       int thickness, uint32_t colour);
void draw_bitmap_text(uint32_t* pixels, int width, int height, int stride, int x, int y, int scale,
                      uint32_t colour, const char* text, int right_limit);

/* Frame effects. Frames as above, with a size_t stride. Every operation ignores a null
 * object; apply and blend give 1 when they changed the frame, 0 otherwise (also for an
 * invalid frame or a failed allocation, which change nothing). A frame of a new size is
 * only stored. */
LcdGhost* lcd_ghost_create(void);
void lcd_ghost_destroy(LcdGhost* ghost);
void lcd_ghost_reset(LcdGhost* ghost);
int lcd_ghost_apply(LcdGhost* ghost, uint32_t* pixels, int width, int height, size_t stride);  /* stores the frame */
int lcd_ghost_blend(LcdGhost* ghost, uint32_t* pixels, int width, int height, size_t stride);  /* stores nothing */
FlashLimiter* flash_limiter_create(void);    /* threshold 12 */
void flash_limiter_destroy(FlashLimiter* limiter);
void flash_limiter_set_threshold(FlashLimiter* limiter, int threshold);  /* 0..255; 0 = off */
int flash_limiter_threshold(FlashLimiter* limiter);
void flash_limiter_reset(FlashLimiter* limiter);   /* drops the stored frame; statistics stay */
int flash_limiter_apply(FlashLimiter* limiter, void* pixels, int width, int height, size_t stride);
void flash_limiter_stats(FlashLimiter* limiter, FlashLimiterStats* out);

#ifdef __cplusplus
}
#endif

MERIDO_LAUNCHER_C_LAYOUT(sizeof(RuntimeMenuItem) == 72);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuItem, kind) == 32);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuItem, choice_names) == 48);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(RuntimeMenuDesc) == 136);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuDesc, user) == 32);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuDesc, set_text) == 96);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuDesc, nav_flags) == 132);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(RuntimeMenuOptions) == 208);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuOptions, nav_flags) == 132);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuOptions, capabilities) == 136);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuOptions, native_label) == 152);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuOptions, extra_items) == 184);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuOptions, state_slots) == 200);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(RuntimeMenuRow) == 208);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(RuntimeMenuRow, enabled) == 200);
MERIDO_LAUNCHER_C_LAYOUT(sizeof(FlashLimiterStats) == 32);
MERIDO_LAUNCHER_C_LAYOUT(offsetof(FlashLimiterStats, largest_jump) == 24);
#undef MERIDO_LAUNCHER_C_LAYOUT
