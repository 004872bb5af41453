// Binding bridge.
//
// Sections:
//   1. Remembered paths
//   2. Hotkey table and the [KeyMap] labels
//   3. Start-up load and player reset
//   4. Pad names
#include "lumora/input/binding_bridge.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/controller_screen.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

int controller_screen_listening = -1;

// ---- 1. Remembered paths ------------------------------------------------------------

namespace {

// Copies: the host's strings need not outlive the call.
std::string remembered_config_path;
// Both strings are empty until load_key_bindings runs, and empty selects the default name.
std::string remembered_keybinds_path;

}  // namespace

// The pointer may refer to the remembered string, so it must not be kept across another
// load_key_bindings call, which reassigns that string.
const char* binding_config_path() {
    return remembered_config_path.empty() ? "config.ini" : remembered_config_path.c_str();
}

// Without a remembered path the caller's own pointer comes back, so default_name has to live as
// long as the result is used.
const char* binding_keybinds_path(const char* default_name) {
    return remembered_keybinds_path.empty() ? default_name : remembered_keybinds_path.c_str();
}

// ---- 2. Hotkey table and the [KeyMap] labels ----------------------------------------

namespace {

// The name is matched against the config file's keys ignoring case; default_key is the label used
// until a line of the file replaces it.
struct HotkeyKey {
    const char* name;
    const char* default_key;
};

// The position in this table is the action number, and it also indexes the model's hotkey_label,
// so reordering rows changes which label an action gets. An empty default means no key is
// assigned.
constexpr HotkeyKey kHotkeyKeys[kHotkeyKeyCount] = {
    {"Fullscreen", "Alt+Return"}, {"Reset", "Ctrl+R"},      {"Pause", "Shift+P"},
    {"PauseDimmed", "P"},         {"Turbo", "Tab"},         {"WindowBigger", ""},
    {"WindowSmaller", ""},        {"VolumeUp", "Keypad +"}, {"VolumeDown", "Keypad -"},
    {"DisplayPerf", "F"},         {"ToggleRenderer", "R"},  {"SolarBrighter", ""},
    {"SolarDimmer", ""},          {"SolarLive", ""},        {"Rewind", "F8"},
    {"SaveStateMenu", "F7"},      {"OpenLauncher", "Ctrl+L"}, {"TurboToggle", "F9"},
};


// The runtime's hotkeys stay in its config file; the launcher only shows them.
void read_hotkey_labels(LauncherModel* model) {
    // Defaults go in first, so a missing or unreadable file, or a key the file doesn't mention,
    // still leaves a label.
    for (int a = 0; a < kHotkeyKeyCount; ++a)
        copy_text_bounded(model->hotkey_label[a], sizeof model->hotkey_label[a], kHotkeyKeys[a].default_key);

    std::string text;
    if (read_binding_file(binding_config_path(), text) != ReadResult::Ok) return;
    bool in_keymap = false;
    for (const std::string& raw : split_file_lines(text)) {
        std::string_view line = raw;
        // trim_blanks leaves a carriage return in place, so the end is cut here first. For a line
        // of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an
        // empty line.
        line = trim_blanks(line.substr(0, line.find_last_not_of(" \t\r") + 1));
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            std::string_view name = line.substr(1);
            // Without a closing bracket find gives npos and the rest of the line is the name.
            name = name.substr(0, name.find(']'));
            in_keymap = equal_ignoring_case(name, "KeyMap");
            continue;
        }
        size_t equals = line.find('=');
        if (!in_keymap || equals == std::string_view::npos) continue;
        std::string_view key = trim_blanks(line.substr(0, equals));
        std::string_view value = line.substr(equals + 1);
        // A '#' ends the value, so "Turbo = F9 # hold" stores "F9". The trim comes after the cut
        // to remove the blank left before the '#'.
        value = trim_blanks(value.substr(0, value.find('#')));
        // A repeated key overwrites the label again, so the last line for an action wins.
        for (int a = 0; a < kHotkeyKeyCount; ++a) {
            if (!equal_ignoring_case(key, kHotkeyKeys[a].name)) continue;
            bool unbound = value.empty() || equal_ignoring_case(value, "None") || equal_ignoring_case(value, "(unbound)");
            // The view points into the line and has no NUL at its end, hence the temporary string,
            // which lives until the call returns.
            copy_text_bounded(model->hotkey_label[a], sizeof model->hotkey_label[a],
                              unbound ? "(unbound)" : std::string(value).c_str());
        }
    }
}

}  // namespace

const char* hotkey_key_name(int action) {
    return action >= 0 && action < kHotkeyKeyCount ? kHotkeyKeys[action].name : nullptr;
}

const char* hotkey_default_key(int action) {
    return action >= 0 && action < kHotkeyKeyCount ? kHotkeyKeys[action].default_key : "";
}

// ---- 3. Start-up load and player reset ----------------------------------------------

void load_key_bindings(LauncherModel* model, const char* config_path, const char* keybinds_path) {
    // The paths are stored before anything is loaded, because read_hotkey_labels gets its file
    // through binding_config_path.
    remembered_config_path = config_path ? config_path : "";
    remembered_keybinds_path = keybinds_path ? keybinds_path : "";
    const BindingConsoleRow* row = binding_console_row(model);
    if (row && row->load) row->load(model);
    if (!model) return;
    // Labels are rebuilt after the row's load, so they can reflect what it read or set up.
    refresh_all_binding_labels(model);
    read_hotkey_labels(model);
}

void reset_player_bindings(LauncherModel* model, int player) {
    if (!model || player < 1 || player > kMaxPlayers) return;
    const BindingConsoleRow* row = binding_console_row(model);
    // A row without reset_player makes this a no-op for that console.
    if (row && row->reset_player) row->reset_player(model, player);
}

// ---- 4. Pad names -------------------------------------------------------------------

void default_pad_name(const char* guid, char out[64]) {
    if (!out) return;
    size_t length = guid ? std::strlen(guid) : 0;
    // The tail is printed from guid + length - 8 to the NUL: "030000005e040000" has 16 characters
    // and shows "5e040000". A GUID of exactly 8 characters also takes this branch and appears
    // whole after the ellipsis.
    if (length >= 8) std::snprintf(out, 64, "Controller \u2026%s", guid + length - 8);
    else if (length > 0) std::snprintf(out, 64, "Controller %s", guid);
    else std::snprintf(out, 64, "Controller");
}
