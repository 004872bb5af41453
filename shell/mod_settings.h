// The shell's own settings record and its file, mods.ini, with the helpers that work on
// the record's values (binding lists, player names, renderer names, folders).
#pragma once
#include "lumora/model/player_name.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

constexpr int kDsButtonCount = 12;   // Up, Down, Left, Right, A, B, X, Y, L, R, Start, Select
constexpr int kControlActionCount = 23;
constexpr int kSettingsFileVersion = 12;

// One control action of the game: a keyboard binding and, under "pad-" + id, a gamepad one.
struct ControlAction {
    const char* id;
    const char* pad_id;
    const char* label;
    const char* group;
    const char* default_key;
    const char* default_pad;
};
extern const ControlAction kControlActions[kControlActionCount];

// Widescreen modes: the id stored in mods.ini, the label shown, and the width in pixels of
// the widened top screen passed to the game (0: follows the window).
struct WidescreenMode {
    const char* id;
    const char* label;
    int width;
};
constexpr int kWidescreenModeCount = 6;
extern const WidescreenMode kWidescreenModes[kWidescreenModeCount];
const WidescreenMode* find_widescreen_mode(const char* id);  // null when not a mode id

struct LauncherModSettings {
    LauncherModSettings();

    bool adaptive_widescreen = true;
    std::string widescreen_mode = "adaptive";
    bool hd_rendering = true;
    int internal_resolution = 4;
    int texture_upscale = 2;
    int hd_antialiasing = 8;
    bool frame_interpolation = false;
    int window_scale = 3;
    int keyboard_bindings[kDsButtonCount] = {82, 81, 80, 79, 29, 27, 22, 4, 20, 26, 40, 42};
    int gamepad_bindings[kDsButtonCount] = {12, 13, 14, 15, 1, 2, 3, 4, 10, 11, 7, 5};
    int display_layout = 1;            // 0 stacked, 1 separate windows
    int fullscreen = 0;                // 0 off, 1 borderless, 2 exclusive
    bool linear_filter = false;
    int supersampling = 1;
    bool automatic_quality = true;
    int antialiasing = 0;
    int volume = 100;
    int player_src = 2;                // 0 none, 1 keyboard, 2 gamepad
    std::string player_gamepad_guid;
    bool mouse_aim = true;             // always follows kesh_controls after a load
    int mouse_sensitivity = 13;
    bool mouse_invert_y = false;
    bool cross_window_mouse_capture = false;
    bool kesh_controls = true;
    bool diagnostics = true;
    std::string renderer_type = "compute";
    int virtual_stylus_sensitivity = 20;
    int pad_aim_sensitivity = 100;
    std::string action_keys[kControlActionCount];
    std::string action_pads[kControlActionCount];
    std::string rom_path;
    std::string bios_path;
    std::string player_name = "corvale";
    std::filesystem::path default_bios_folder;
    std::filesystem::path settings_path;
    std::string error_text;            // why the last save failed; empty after a good one

    // Set by a load that found the file but could not read it: saving would throw away
    // settings we never saw, so saves refuse until the file is moved away.
    bool settings_unreadable = false;
    std::string unreadable_reason;     // why, as the reader said it ("is not a regular file")
    // Why no settings path could be used (settings_path is then empty and saves refuse).
    std::string settings_path_error;
    // What keeps mods.ini from being kept, as last looked at (refresh_settings_problem);
    // empty when nothing does. error_text repeats it until a save says something else.
    std::string standing_problem;
    std::chrono::steady_clock::time_point problem_checked_at{};
};

void load_launcher_settings(LauncherModSettings* settings);
bool save_launcher_settings(LauncherModSettings* settings);

// What stands in the way of keeping the settings now, as a sentence that names the path
// component that is wrong: mods.ini not read at start and still there; a folder on the
// way that is a file, cannot be entered or cannot take a new file; mods.ini read-only or
// not a file; no settings path at all. Empty when nothing does.
std::string settings_file_problem(const LauncherModSettings& settings);
// Looks at the problem again, at most once a second unless forced. While error_text only
// repeats the problem it follows it: it empties when the problem is gone. A file that
// could not be read at start and has since been moved away no longer holds saves back.
void refresh_settings_problem(LauncherModSettings* settings, bool force);
// A file that could not be read at start and is no longer there holds nothing back.
void forget_moved_away_file(LauncherModSettings& settings);

std::filesystem::path firmware_state_path(const std::filesystem::path& settings_path, bool generated);

// Host configuration callback: remembers the picked ROM and BIOS, then saves.
// 0 when saved, 1 otherwise.
int remember_rom_and_bios(void* user, const char* rom_path, const char* bios_path);
// Mod host commit slot: saves mods.ini (the game path is not needed). 1 when saved.
int commit_launcher_settings(void* user, const char* game_path);
// Mod host last-error slot: the settings record's error text (the problem is looked at
// again first, so a problem that is gone is no longer reported).
const char* get_settings_error(void* user);

// A whole decimal integer and nothing else: an optional '-' and digits, within 32 bits.
bool parse_whole_int(std::string_view text, int* out);
// Replaces out only when text holds exactly 12 acceptable integers separated by commas.
void parse_binding_list(const char* text, size_t length, bool gamepad, int out[kDsButtonCount]);
std::string format_binding_list(const int values[kDsButtonCount]);
// Renderer kinds: auto 0, compute 1, soft 2; anything else reads as compute.
int parse_renderer_kind(const char* text);
bool is_valid_renderer_name(const char* text);
// The folder a BIOS path means: the path itself when it is a folder, else its parent.
// When given, *error reports a status query that failed other than by a missing path.
std::filesystem::path folder_of_path(const char* text, std::error_code* error = nullptr);
