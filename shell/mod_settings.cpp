// mods.ini: the shell's settings record, its reader and writer, and the value helpers.
//
//   1. Tables          control actions, widescreen modes
//   2. Value readers   integers, booleans and texts as mods.ini holds them
//   3. Field table     one row per key: how it loads and how it is written
//   4. Load            lines, then the migrations of older files
//   5. Save            safe replacement; values that could break a line never reach the file
//   6. Problems        what keeps the file from being read or written, named by its part
//   7. Helpers         binding lists, player names, renderers, folders, callbacks
#include "shell/mod_settings.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- 1. Tables ---------------------------------------------------------------------

const ControlAction kControlActions[kControlActionCount] = {
    {"move-forward", "pad-move-forward", "Move forward", "Movement", "W", "None"},
    {"move-back", "pad-move-back", "Move back", "Movement", "S", "None"},
    {"move-left", "pad-move-left", "Move left", "Movement", "A", "None"},
    {"move-right", "pad-move-right", "Move right", "Movement", "D", "None"},
    {"jump", "pad-jump", "Jump", "Movement", "Space", "Pad A"},
    {"morph-ball", "pad-morph-ball", "Morph ball", "Touchscreen helpers", "Left Ctrl", "Pad B"},
    {"boost-zoom", "pad-boost-zoom", "Boost / zoom", "Movement", "Left Shift", "Pad RB"},
    {"scan-visor", "pad-scan-visor", "Scan visor", "Touchscreen helpers", "C", "Pad R3"},
    {"ui-left", "pad-ui-left", "UI left", "Touchscreen helpers", "Q", "None"},
    {"ui-right", "pad-ui-right", "UI right", "Touchscreen helpers", "E", "None"},
    {"ui-ok", "pad-ui-ok", "UI OK", "Touchscreen helpers", "F", "Pad Y"},
    {"shoot", "pad-shoot", "Shoot", "Combat", "Mouse Left", "Pad RT"},
    {"scan-shoot", "pad-scan-shoot", "Scan shoot", "Combat", "Mouse Right", "Pad LT"},
    {"beam", "pad-beam", "Beam", "Weapons", "Mouse 5", "Pad LB"},
    {"missile", "pad-missile", "Missile", "Weapons", "Mouse 4", "Pad X"},
    {"weapon1", "pad-weapon1", "Subweapon 1", "Weapons", "1", "None"},
    {"weapon2", "pad-weapon2", "Subweapon 2", "Weapons", "2", "None"},
    {"weapon3", "pad-weapon3", "Subweapon 3", "Weapons", "3", "None"},
    {"weapon4", "pad-weapon4", "Subweapon 4", "Weapons", "4", "None"},
    {"weapon5", "pad-weapon5", "Subweapon 5", "Weapons", "5", "None"},
    {"weapon6", "pad-weapon6", "Subweapon 6", "Weapons", "6", "None"},
    {"virtual-stylus", "pad-virtual-stylus", "Virtual stylus", "Touchscreen helpers", "Tab", "None"},
    {"menu", "pad-menu", "Menu", "Movement", "V", "Pad Start"},
};

// The ids are what mods.ini stores. The widths match each ratio at the DS screen's 192 lines: 4:3
// gives 192 * 4 / 3 = 256, 21:9 gives 448, and 16:9 gives 341.3, held as 342. A width of 0 makes
// the launch send no fixed width.
const WidescreenMode kWidescreenModes[kWidescreenModeCount] = {
    {"adaptive", "Dynamic", 0},     {"fixed-4-3", "4:3", 256},   {"fixed-5-3", "5:3", 320},
    {"fixed-2-1", "2:1", 384},      {"fixed-21-9", "21:9", 448}, {"fixed-16-9", "16:9", 342},
};

// Returns a pointer into the static table, valid as long as the program runs, or null for a null
// or unknown id. The match is exact, and loading, saving and launching all use it as their
// validity test.
const WidescreenMode* find_widescreen_mode(const char* id) {
    if (!id) return nullptr;
    for (const WidescreenMode& mode : kWidescreenModes)
        if (std::strcmp(mode.id, id) == 0) return &mode;
    return nullptr;
}

// The bindings start from the table, so an action that mods.ini does not mention keeps its default
// key and pad button.
LauncherModSettings::LauncherModSettings() {
    for (int i = 0; i < kControlActionCount; ++i) {
        action_keys[i] = kControlActions[i].default_key;
        action_pads[i] = kControlActions[i].default_pad;
    }
}

namespace {

// mods.ini is a few kilobytes; anything near this is not ours.
constexpr uint64_t kSettingsFileMax = 1 << 20;

// ---- 2. Value readers --------------------------------------------------------------

// A base-10 integer using the whole value (leading blanks and a sign allowed); "" is 0.
bool read_integer(const std::string& value, long* out) {
    // Empty counts as a valid 0, and the caller's range then decides: "volume=" sets 0, while
    // "window_scale=" is ignored because its range starts at 1.
    if (value.empty()) { *out = 0; return true; }
    const char* begin = value.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    long n = std::strtol(begin, &end, 10);
    // Refuses text without digits, text with something left over such as "12x", and numbers too
    // large for a long. out is then left untouched.
    if (end == begin || end != begin + value.size() || errno == ERANGE) return false;
    *out = n;
    return true;
}

// A value outside the range is ignored, not clamped: window_scale=9 leaves the field as it was,
// because 6 is the highest accepted.
void load_int_range(int& field, const std::string& value, long low, long high) {
    long n;
    if (read_integer(value, &n) && n >= low && n <= high) field = int(n);
}

// Ignores numbers that are not listed, so texture_upscale=3 changes nothing.
void load_int_set(int& field, const std::string& value, std::initializer_list<long> allowed) {
    long n;
    if (!read_integer(value, &n)) return;
    for (long a : allowed)
        if (n == a) { field = int(n); return; }
}

// Booleans come in three strictnesses, depending on the key's history.
bool unless_false(const std::string& value) { return value != "false"; }
// A misspelt value such as "True" comes out differently in each reader: false here, true in
// unless_false, and no change in load_true_false.
bool only_true(const std::string& value) { return value == "true"; }
void load_true_false(bool& field, const std::string& value) {
    if (value == "true") field = true;
    else if (value == "false") field = false;
}
// Accepts digits as well, but saving writes words, so a "1" in the file becomes "true" at the next
// save.
void load_flag_or_digit(bool& field, const std::string& value) {
    if (value == "true" || value == "1") field = true;
    else if (value == "false" || value == "0") field = false;
}

std::string text_of(bool on) { return on ? "true" : "false"; }
std::string text_of(int n) { return std::to_string(n); }

// CR or LF would end the line early; a NUL cuts the value short for every reader.
bool breaks_a_line(const std::string& value) {
    // The explicit length of 3 is needed: built from the literal alone, the view would stop before
    // the NUL.
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

// ---- 3. Field table ----------------------------------------------------------------

struct LoadState {
    // Stays 0 when the file has no usable settings_version line or was not read at all, so migrate
    // treats such a record as the oldest kind.
    long version = 0;
    // The two flags tell a number that came from the file from the record's default, so that
    // migrate rescales only keys the file really held.
    bool mouse_sensitivity_seen = false;
    bool stylus_sensitivity_seen = false;
};

using S = LauncherModSettings;

// Ties one mods.ini key to the functions that read and write it; both loading and saving walk the
// same table. The load function sees untrusted text and decides what an unacceptable value does.
// The lambdas capture nothing, which lets them be plain function pointers. A new key must differ
// from the action ids, since apply_line looks here first.
struct SettingField {
    const char* key;
    void (*load)(S& s, LoadState& state, const std::string& value);
    std::string (*save)(const S& s);
};

// In the order the file is written.
const SettingField kFields[] = {
    {"adaptive_widescreen", [](S& s, LoadState&, const std::string& v) { s.adaptive_widescreen = unless_false(v); },
     [](const S& s) { return text_of(s.adaptive_widescreen); }},
    {"widescreen_mode",
     [](S& s, LoadState&, const std::string& v) { if (find_widescreen_mode(v.c_str())) s.widescreen_mode = v; },
     [](const S& s) {
         // The record can be changed outside the loader, so the id is checked again; an unknown
         // one is written as "adaptive", which the loader accepts.
         return std::string(find_widescreen_mode(s.widescreen_mode.c_str()) ? s.widescreen_mode.c_str() : "adaptive");
     }},
    {"hd_rendering", [](S& s, LoadState&, const std::string& v) { s.hd_rendering = only_true(v); },
     [](const S& s) { return text_of(s.hd_rendering); }},
    {"internal_resolution", [](S& s, LoadState&, const std::string& v) { load_int_range(s.internal_resolution, v, 1, 12); },
     [](const S& s) { return text_of(s.internal_resolution); }},
    {"texture_upscale", [](S& s, LoadState&, const std::string& v) { load_int_set(s.texture_upscale, v, {1, 2, 4}); },
     [](const S& s) { return text_of(s.texture_upscale); }},
    {"hd_antialiasing",
     [](S& s, LoadState&, const std::string& v) {
         // Compares the text itself, so it is stricter than the antialiasing key: " 2" is refused
         // here but accepted there. Subtracting '0' from the one digit gives its number, '8'
         // becoming 8.
         if (v == "0" || v == "2" || v == "4" || v == "8") s.hd_antialiasing = v[0] - '0';
     },
     [](const S& s) { return text_of(s.hd_antialiasing); }},
    {"frame_interpolation", [](S& s, LoadState&, const std::string& v) { load_true_false(s.frame_interpolation, v); },
     [](const S& s) { return text_of(s.frame_interpolation); }},
    {"window_scale", [](S& s, LoadState&, const std::string& v) { load_int_range(s.window_scale, v, 1, 6); },
     [](const S& s) { return text_of(s.window_scale); }},
    {"keyboard_bindings",
     [](S& s, LoadState&, const std::string& v) { parse_binding_list(v.data(), v.size(), false, s.keyboard_bindings); },
     [](const S& s) { return format_binding_list(s.keyboard_bindings); }},
    {"gamepad_bindings",
     [](S& s, LoadState&, const std::string& v) { parse_binding_list(v.data(), v.size(), true, s.gamepad_bindings); },
     [](const S& s) { return format_binding_list(s.gamepad_bindings); }},
    {"display_layout", [](S& s, LoadState&, const std::string& v) { load_int_range(s.display_layout, v, 0, 1); },
     [](const S& s) { return text_of(s.display_layout); }},
    {"fullscreen", [](S& s, LoadState&, const std::string& v) { load_int_range(s.fullscreen, v, 0, 2); },
     [](const S& s) { return text_of(s.fullscreen); }},
    {"linear_filter", [](S& s, LoadState&, const std::string& v) { load_flag_or_digit(s.linear_filter, v); },
     [](const S& s) { return text_of(s.linear_filter); }},
    {"supersampling", [](S& s, LoadState&, const std::string& v) { load_int_range(s.supersampling, v, 1, 4); },
     [](const S& s) { return text_of(s.supersampling); }},
    {"automatic_quality", [](S& s, LoadState&, const std::string& v) { load_flag_or_digit(s.automatic_quality, v); },
     [](const S& s) { return text_of(s.automatic_quality); }},
    {"antialiasing", [](S& s, LoadState&, const std::string& v) { load_int_set(s.antialiasing, v, {0, 2, 4, 8}); },
     [](const S& s) { return text_of(s.antialiasing); }},
    {"volume", [](S& s, LoadState&, const std::string& v) { load_int_range(s.volume, v, 0, 100); },
     [](const S& s) { return text_of(s.volume); }},
    {"player_src", [](S& s, LoadState&, const std::string& v) { load_int_range(s.player_src, v, 0, 2); },
     [](const S& s) { return text_of(s.player_src); }},
    {"player_gamepad_guid", [](S& s, LoadState&, const std::string& v) { s.player_gamepad_guid = v; },
     [](const S& s) { return s.player_gamepad_guid; }},
    // Written as kesh_controls: the two always travel together.
    {"mouse_aim", [](S& s, LoadState&, const std::string& v) { s.mouse_aim = unless_false(v); },
     [](const S& s) { return text_of(s.kesh_controls); }},
    {"mouse_sensitivity",
     [](S& s, LoadState& st, const std::string& v) {
         // Set before the range check, so a value that is refused, such as 5, still counts as
         // seen.
         st.mouse_sensitivity_seen = true;
         load_int_range(s.mouse_sensitivity, v, 10, 400);
     },
     [](const S& s) { return text_of(s.mouse_sensitivity); }},
    {"mouse_invert_y", [](S& s, LoadState&, const std::string& v) { s.mouse_invert_y = only_true(v); },
     [](const S& s) { return text_of(s.mouse_invert_y); }},
    {"cross_window_mouse_capture",
     [](S& s, LoadState&, const std::string& v) { s.cross_window_mouse_capture = only_true(v); },
     [](const S& s) { return text_of(s.cross_window_mouse_capture); }},
    {"kesh_controls", [](S& s, LoadState&, const std::string& v) { s.kesh_controls = unless_false(v); },
     [](const S& s) { return text_of(s.kesh_controls); }},
    {"diagnostics", [](S& s, LoadState&, const std::string& v) { s.diagnostics = unless_false(v); },
     [](const S& s) { return text_of(s.diagnostics); }},
    {"renderer_type",
     [](S& s, LoadState&, const std::string& v) { if (is_valid_renderer_name(v.c_str())) s.renderer_type = v; },
     [](const S& s) {
         // An unknown name in the record is written as "auto", so the file holds a name that the
         // load function above accepts.
         return std::string(is_valid_renderer_name(s.renderer_type.c_str()) ? s.renderer_type.c_str() : "auto");
     }},
    {"virtual_stylus_sensitivity",
     [](S& s, LoadState& st, const std::string& v) {
         st.stylus_sensitivity_seen = true;
         load_int_range(s.virtual_stylus_sensitivity, v, 10, 400);
     },
     [](const S& s) { return text_of(s.virtual_stylus_sensitivity); }},
    {"pad_aim_sensitivity", [](S& s, LoadState&, const std::string& v) { load_int_range(s.pad_aim_sensitivity, v, 10, 400); },
     [](const S& s) { return text_of(s.pad_aim_sensitivity); }},
    {"rom_path", [](S& s, LoadState&, const std::string& v) { s.rom_path = v; },
     [](const S& s) { return s.rom_path; }},
    {"bios_path", [](S& s, LoadState&, const std::string& v) { s.bios_path = v; },
     [](const S& s) { return s.bios_path; }},
    {"player_name",
     [](S& s, LoadState&, const std::string& v) { s.player_name = is_valid_player_name(v.data(), v.size()) ? v : ""; },
     [](const S& s) { return s.player_name; }},
};

// ---- 4. Load -----------------------------------------------------------------------

void apply_line(S& s, LoadState& state, std::string_view line) {
    // Splits at the first '=', so a path may contain more of them. Nothing is trimmed: "volume
    // =50" has the key "volume " with a blank and matches no field. A line without '=' is skipped.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view key = line.substr(0, eq);
    std::string value(line.substr(eq + 1));
    // A NUL is in no accepted set: the field keeps its value (the key still counts as seen).
    if (value.find('\0') != std::string::npos) {
        if (key == "mouse_sensitivity") state.mouse_sensitivity_seen = true;
        if (key == "virtual_stylus_sensitivity") state.stylus_sensitivity_seen = true;
        return;
    }
    // The version goes to the load state, not the settings record, which is why it has no row in
    // the field table. A negative or unreadable number leaves the version as it was.
    if (key == "settings_version") {
        long n;
        if (read_integer(value, &n) && n >= 0) state.version = n;
        return;
    }
    // Lines are applied in file order, so when a key appears twice the later acceptable value
    // wins.
    for (const SettingField& field : kFields)
        if (key == field.key) { field.load(s, state, value); return; }
    // Binding texts are stored without a check, even when empty. A key that matches nothing here
    // either is dropped, and since saving writes only known keys, it is gone after the next save.
    for (int i = 0; i < kControlActionCount; ++i) {
        if (key == kControlActions[i].id) { s.action_keys[i] = value; return; }
        if (key == kControlActions[i].pad_id) { s.action_pads[i] = value; return; }
    }
}

// Older files stored other scales and renderer names; bring them to today's meaning.
void migrate(S& s, const LoadState& state) {
    // The steps build on each other, so their order matters. A version 1 file with mouse
    // sensitivity 100 first gets 30 here and then 13 below, while a version 5 file with 100 keeps
    // it. The stylus value has this one step only, from 100 to 20.
    if (state.version <= 1) {
        if (state.mouse_sensitivity_seen && s.mouse_sensitivity == 100) s.mouse_sensitivity = 30;
        if (state.stylus_sensitivity_seen && s.virtual_stylus_sensitivity == 100) s.virtual_stylus_sensitivity = 20;
    }
    // From version 8 on, "auto" is a choice to keep. Below that it becomes "compute", and this
    // also applies to a record for which no file was read, because its version is 0.
    if (state.version <= 7 && s.renderer_type == "auto") s.renderer_type = "compute";
    if (state.version <= 10 && state.mouse_sensitivity_seen) {
        // 20 becomes 13 up to version 10, but 30 does so only up to version 9, so a version 10
        // file keeps its 30.
        if (s.mouse_sensitivity == 20) s.mouse_sensitivity = 13;
        else if (state.version <= 9 && s.mouse_sensitivity == 30) s.mouse_sensitivity = 13;
    }
    // Runs last and unconditionally, so whatever the mouse_aim line said is replaced by
    // kesh_controls.
    s.mouse_aim = s.kesh_controls;
}

// ---- 5. Save -----------------------------------------------------------------------

void add_line(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

// A value holding CR or LF would smuggle extra lines into the file, one holding a NUL would
// be cut short by its reader: write a harmless replacement and say which key lost its value.
std::string line_safe(const char* key, const std::string& value, const char* replacement) {
    // An '=' in the value needs no care, because the reader splits at the first one and that
    // belongs to the key.
    if (!breaks_a_line(value)) return value;
    std::fprintf(stderr,
                 "[launcher] mods.ini: the value of %s holds a line break or a NUL; saved as \"%s\" instead\n", key,
                 replacement);
    return replacement;
}

// Builds the whole file in memory: the version, the field table, then the key and pad bindings.
// Values are written as they stand after migration, under the current version number, so the next
// load judges them by that version.
std::string settings_text(const S& s) {
    std::string out;
    add_line(out, "settings_version", text_of(kSettingsFileVersion));
    // A field whose text would break its line is written as empty.
    for (const SettingField& field : kFields) add_line(out, field.key, line_safe(field.key, field.save(s), ""));
    for (int i = 0; i < kControlActionCount; ++i) {
        const ControlAction& action = kControlActions[i];
        // Bindings fall back to the action's default instead of "", so the action does not lose
        // its key.
        add_line(out, action.id, line_safe(action.id, s.action_keys[i], action.default_key));
    }
    for (int i = 0; i < kControlActionCount; ++i) {
        const ControlAction& action = kControlActions[i];
        add_line(out, action.pad_id, line_safe(action.pad_id, s.action_pads[i], action.default_pad));
    }
    return out;
}

}  // namespace

// settings_path must be set beforehand. Keys that are missing or refused leave the record's
// present values, so a freshly constructed record ends up with defaults in those places.
void load_launcher_settings(LauncherModSettings* settings) {
    if (!settings) return;
    LoadState state;
    std::string text;
    std::string error;
    // Cleared first so that a repeated load does not carry over the verdict of the last one.
    settings->settings_unreadable = false;
    settings->unreadable_reason.clear();
    switch (read_file_checked(settings->settings_path.string(), text, kSettingsFileMax, &error)) {
    case ReadResult::Ok:
        // A CR before the line feed ends the line: a Windows editor's file keeps its values.
        for (const std::string& line : split_file_lines(text)) apply_line(*settings, state, line);
        break;
    case ReadResult::Missing:
        break;
    case ReadResult::Failed: {
        // A file where a folder should be: no mods.ini can stand there, so nothing is
        // kept from being overwritten; the folder is what the problem names.
        struct stat st{};
        if (::stat(settings->settings_path.c_str(), &st) != 0 && errno == ENOTDIR) break;
        // While this is set and something still stands at the path, settings_file_problem refuses
        // to save, so the defaults shown cannot overwrite a file whose contents were not read.
        settings->settings_unreadable = true;
        // The reader's sentence begins with the path, which the save's text names anyway.
        const std::string path = settings->settings_path.string();
        // Cuts the path and one blank from the front: "/cfg/mods.ini is too large" would become
        // "is too large", which fits the "(it ...)" of settings_file_problem. An error that begins
        // differently is kept whole.
        settings->unreadable_reason =
            error.compare(0, path.size() + 1, path + " ") == 0 ? error.substr(path.size() + 1) : error;
        std::fprintf(stderr, "[launcher] %s; using the default settings and leaving the file alone\n", error.c_str());
        break;
    }
    }
    // Needed after a missing or unreadable file as well, because it also brings mouse_aim in line
    // with kesh_controls.
    migrate(*settings, state);
}

// Checks, creates the folder, writes and commits in that order. The first step that fails leaves
// its reason in error_text and returns false.
bool save_launcher_settings(LauncherModSettings* settings) {
    if (!settings) return false;
    LauncherModSettings& s = *settings;
    const std::string path = s.settings_path.string();
    // What can be seen beforehand is said as the window says it; the steps below report
    // only what goes wrong while writing.
    forget_moved_away_file(s);
    // The unreadable flag has to be dropped before this point: once the save has created a new
    // file, a flag still set would make the next check take that file for the unreadable one.
    const std::string problem = settings_file_problem(s);
    // Remembered even when empty, so that refresh_settings_problem can tell this text from an
    // error met while writing.
    s.standing_problem = problem;
    if (!problem.empty()) {
        s.error_text = problem;
        return false;
    }
    fs::path folder = s.settings_path.parent_path();
    // A bare file name has no parent part, and then there is no folder to create.
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // A folder that already exists is not an error for create_directories, so ec means that it
        // really could not be made.
        if (ec) {
            s.error_text = "Could not create launcher settings directory " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    // Each text names the file and the reason: the user must be able to act on it.
    SafeFileWriter writer(path);
    if (!writer.ok()) {
        s.error_text = "Could not write launcher mod settings: " + writer.error();
        return false;
    }
    if (!writer.write(settings_text(s))) {
        s.error_text = "Could not finish launcher mod settings: " + writer.error();
        return false;
    }
    // The save counts only once the commit succeeds; text that was written but not committed is
    // reported as a failure.
    if (!writer.commit()) {
        s.error_text = "Could not replace launcher mod settings: " + writer.error();
        return false;
    }
    s.error_text.clear();
    return true;
}

// ---- 6. Problems -------------------------------------------------------------------

namespace {

const char kCannotBeSaved[] = "The launcher settings cannot be saved: ";

// lstat looks at the entry itself, so a symbolic link with a missing target still counts as
// something there. Errors other than ENOENT, such as a denied permission, do not prove that the
// path is free.
bool nothing_at(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// These three errors are worded as "is read-only"; others keep the system's own text.
bool read_only_error(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The first part of the way to the folder that keeps mods.ini from being put there: a
// part that is not a folder or cannot be entered, or, where the way ends (the folder, or
// the last folder that exists, in which the rest would be made), one that cannot take a
// new entry. "" when the way is clear.
std::string folder_way_problem(const fs::path& folder) {
    // way grows by one part per turn and last_folder trails it as the last folder that passed. For
    // /data/cfg/app with app missing, the loop checks /, /data and /data/cfg, stops at app, and
    // the write test below falls on /data/cfg.
    fs::path way;
    fs::path last_folder;
    for (const fs::path& part : folder) {
        way /= part;
        struct stat st{};
        if (::stat(way.c_str(), &st) != 0) {
            // A missing part is no obstacle, since saving creates the remaining folders.
            if (errno == ENOENT) break;
            return way.string() + " cannot be checked: " + std::strerror(errno);
        }
        if (!S_ISDIR(st.st_mode))
            return way.string() + (S_ISREG(st.st_mode) ? " is a file, not a folder" : " is not a folder");
        // AT_EACCESS tests with the effective user and group, the ones that count when the file is
        // opened; plain access would use the real ones.
        if (::faccessat(AT_FDCWD, way.c_str(), X_OK, AT_EACCESS) != 0)
            return way.string() + " cannot be entered: " + std::strerror(errno);
        last_folder = way;
    }
    // Reached with an empty folder path, or with a relative one whose first part does not exist
    // yet. There is no folder to test, so no problem is reported.
    if (last_folder.empty()) return {};
    if (::faccessat(AT_FDCWD, last_folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        // Copied at once, because building the text below can change errno.
        const int err = errno;
        return last_folder.string() + (read_only_error(err) ? std::string(" is read-only")
                                                            : std::string(" cannot be written: ") + std::strerror(err));
    }
    return {};
}

// mods.ini itself, as the safe writer judges it: it is replaced only when it is a regular
// file its user may change.
std::string file_problem(const fs::path& path) {
    struct stat st{};
    // A file that is not there is no problem, as the save will create it.
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return path.string() + " is a folder";
    if (!S_ISREG(st.st_mode)) return path.string() + " is not a regular file";
    // The mode bits are tested separately because root passes faccessat even on a file with mode
    // 0444; with no write bit for anyone the file is treated as read-only.
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return path.string() + " is read-only";
    return {};
}

}  // namespace

// Lets the user recover without a restart: after the unreadable file is moved away, the flag goes
// and saving is possible again. A path that merely cannot be looked at does not clear it.
void forget_moved_away_file(LauncherModSettings& s) {
    if (s.settings_unreadable && !s.settings_path.empty() && nothing_at(s.settings_path)) {
        s.settings_unreadable = false;
        s.unreadable_reason.clear();
    }
}

// Reports the first obstacle it finds: no path, a file that was unreadable at loading, the
// folders, then the file. It changes nothing in the record, and "" means that none was found.
std::string settings_file_problem(const LauncherModSettings& s) {
    if (s.settings_path.empty())
        return kCannotBeSaved + (s.settings_path_error.empty() ? std::string("no settings file is named")
                                                               : s.settings_path_error) +
               ".";
    const std::string path = s.settings_path.string();
    if (s.settings_unreadable && !nothing_at(s.settings_path))
        return "The launcher settings file " + path + " could not be read at start-up" +
               (s.unreadable_reason.empty() ? std::string() : " (it " + s.unreadable_reason + ")") +
               ", so it is left as it is and the window shows the default settings. Move it away to start from "
               "the defaults.";
    // The folders come first because file_problem stays silent when stat fails, which is what
    // happens below a folder that cannot be entered.
    std::string problem = folder_way_problem(s.settings_path.parent_path());
    if (problem.empty()) problem = file_problem(s.settings_path);
    return problem.empty() ? problem : kCannotBeSaved + problem + ".";
}

void refresh_settings_problem(LauncherModSettings* settings, bool force) {
    if (!settings) return;
    LauncherModSettings& s = *settings;
    // The steady clock does not jump when the system time is changed, so the interval below stays
    // true.
    const auto now = std::chrono::steady_clock::now();
    // Limits the file system checks to one a second unless forced. After a check at 10.0 s a call
    // at 10.4 s returns at once, and one at 11.0 s checks again.
    if (!force && now - s.problem_checked_at < std::chrono::seconds(1)) return;
    s.problem_checked_at = now;
    forget_moved_away_file(s);
    std::string problem = settings_file_problem(s);
    if (problem == s.standing_problem) return;
    // Replaces the shown text only if it is the old standing problem, so an error from a failed
    // write stays visible. If both are empty a new problem appears, and if the problem has gone
    // the text becomes empty. This must precede the next line, which overwrites the value compared
    // here.
    if (s.error_text == s.standing_problem) s.error_text = problem;
    s.standing_problem = std::move(problem);
}

// ---- 7. Helpers --------------------------------------------------------------------

fs::path firmware_state_path(const fs::path& settings_path, bool generated) {
    if (settings_path.empty()) return {};
    // The state file sits beside mods.ini, and a bare "mods.ini" gives a bare file name. Two names
    // keep generated and retail firmware state apart.
    return settings_path.parent_path() / (generated ? "firmware-generated.bin" : "firmware-retail.bin");
}

// Returns 0 for success and 1 for failure, the reverse of commit_launcher_settings.
int remember_rom_and_bios(void* user, const char* rom_path, const char* bios_path) {
    if (!user) return 1;
    auto* s = static_cast<LauncherModSettings*>(user);
    if (rom_path && *rom_path) s->rom_path = rom_path;
    // An empty BIOS path clears the stored one, which makes launch_game use the default folder. An
    // empty ROM path, in contrast, leaves the last ROM in place.
    s->bios_path = bios_path ? bios_path : "";
    return save_launcher_settings(s) ? 0 : 1;
}

// Returns 1 when the settings were saved, and 0 for a failed save or a null record.
int commit_launcher_settings(void* user, const char* /*game_path*/) {
    if (!user) return 0;
    return save_launcher_settings(static_cast<LauncherModSettings*>(user)) ? 1 : 0;
}

// The pointer belongs to the record's error_text and holds only until that text changes, which a
// later refresh or save can do.
const char* get_settings_error(void* user) {
    if (!user) return "";
    auto* s = static_cast<LauncherModSettings*>(user);
    refresh_settings_problem(s, false);
    return s->error_text.c_str();
}

// Stricter than read_integer: no blanks, no plus sign, and "" fails instead of meaning 0. out is
// written only on success.
bool parse_whole_int(std::string_view text, int* out) {
    size_t pos = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) pos = 1;
    // Catches both an empty text and a lone "-".
    if (pos == text.size()) return false;
    long long n = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
        // The limit is one above the largest int so that "-2147483648" gets through; the same
        // digits without the sign are refused further down. Stopping here also keeps n * 10 far
        // from overflowing a long long.
        if (n > 2147483648LL) return false;  // already past every 32-bit value
    }
    if (negative) n = -n;
    if (n > 2147483647LL) return false;
    *out = int(n);
    return true;
}

// Takes all or nothing: out changes only when the text holds exactly kDsButtonCount acceptable
// numbers.
void parse_binding_list(const char* text, size_t length, bool gamepad, int out[kDsButtonCount]) {
    if (!text || !out) return;
    std::string_view rest(text, length);
    int values[kDsButtonCount];
    for (int i = 0; i < kDsButtonCount; ++i) {
        // The last entry looks for no comma and takes all that is left, so a list with one number
        // too many fails in parse_whole_int at the extra comma.
        size_t comma = i + 1 < kDsButtonCount ? rest.find(',') : std::string_view::npos;
        if (i + 1 < kDsButtonCount && comma == std::string_view::npos) return;
        int n;
        if (!parse_whole_int(rest.substr(0, comma), &n)) return;
        // Gamepad codes have a gap: 26 and 100 are accepted, but a 50 rejects the whole list.
        // Keyboard codes run from 0 to 511.
        bool ok = gamepad ? ((n >= 0 && n <= 26) || (n >= 100 && n <= 111)) : (n >= 0 && n <= 511);
        if (!ok) return;
        values[i] = n;
        if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
    }
    // Copied only after the last entry has passed, so a bad one at the end cannot leave a
    // half-changed set.
    for (int i = 0; i < kDsButtonCount; ++i) out[i] = values[i];
}

// Writes the form that parse_binding_list reads, such as 5,0,12 with no blanks and no closing
// comma. Ranges are not checked here.
std::string format_binding_list(const int values[kDsButtonCount]) {
    std::string out;
    for (int i = 0; i < kDsButtonCount; ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

// The numbers are positions in the renderer list given to the window: 0 Auto, 1 OpenGL, 2
// Software. "compute", null and unknown names all give 1, whereas a launch turns an unknown name
// into "auto".
int parse_renderer_kind(const char* text) {
    if (!text) return 1;
    if (std::strcmp(text, "auto") == 0) return 0;
    if (std::strcmp(text, "soft") == 0) return 2;
    return 1;
}

// Accepts exactly these lower-case names. The loader, the saver and the launch share this test, so
// a new renderer name has to be added here first.
bool is_valid_renderer_name(const char* text) {
    return text && (std::strcmp(text, "auto") == 0 || std::strcmp(text, "compute") == 0 ||
                    std::strcmp(text, "soft") == 0);
}

// An existing folder is returned as it is; anything else gives its parent, even when nothing
// exists there: /dumps/nds/bios.bin gives /dumps/nds.
fs::path folder_of_path(const char* text, std::error_code* error) {
    if (error) error->clear();
    if (!text || !*text) return {};
    fs::path path(text);
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    // A path that does not exist is an ordinary answer, not an error. Other failures, such as a
    // denied permission, are handed to a caller that passed error, and the parent folder is still
    // returned.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory && error) *error = ec;
    if (fs::is_directory(status)) return path;
    return path.parent_path();
}
