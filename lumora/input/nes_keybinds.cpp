// NES keybinds file.
//
// Sections:
//   1. Buttons, camera keys and defaults
//   2. Key names both ways
//   3. The default file
//   4. Reading
//   5. Operations
#include "lumora/input/nes_keybinds.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/ini_editor.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// ---- 1. Buttons, camera keys and defaults -------------------------------------------

constexpr const char* kButtonNames[kNesButtons] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// Rows are players 1 and 2, columns follow kButtonNames. Players 3 and 4 have no row, so
// default_player gives them 0.
constexpr int kDefaultButtons[2][kNesButtons] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z, SDL_SCANCODE_X,
     SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSLASH},
    {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_K, SDL_SCANCODE_L,
     SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_RSHIFT},
};
// The default file lists a player's buttons in this order.
constexpr int kFileButtonOrder[kNesButtons] = {4, 5, 7, 6, 0, 1, 2, 3};

// The position in kCameraKeys is the camera action number used by the table, the labels and the
// callers; the name is the key written under [camera]. Reordering the entries would change which
// action a caller's number means.
struct CameraKey {
    const char* name;
    int default_key;
};

constexpr CameraKey kCameraKeys[kNesCameraKeys] = {
    {"look_up", SDL_SCANCODE_KP_8},        {"look_down", SDL_SCANCODE_KP_2},
    {"look_left", SDL_SCANCODE_KP_4},      {"look_right", SDL_SCANCODE_KP_6},
    {"roll_left", SDL_SCANCODE_KP_7},      {"roll_right", SDL_SCANCODE_KP_9},
    {"zoom_in", SDL_SCANCODE_KP_PLUS},     {"zoom_out", SDL_SCANCODE_KP_MINUS},
    {"sprite_smaller", SDL_SCANCODE_KP_1}, {"sprite_larger", SDL_SCANCODE_KP_3},
    {"reset", SDL_SCANCODE_KP_5},          {"toggle", SDL_SCANCODE_KP_0},
};

// Starts zeroed, so loaded is 0 and the first operation that calls ensure_loaded reads the file.
NesKeybinds table{};

const char* file_path(const char* path) { return path && *path ? path : "keybinds.ini"; }

bool valid_player(int player) { return player >= 0 && player < kNesPlayers; }
bool valid_button(int button) { return button >= 0 && button < kNesButtons; }
bool valid_camera(int index) { return index >= 0 && index < kNesCameraKeys; }

void default_player(int player) {
    for (int b = 0; b < kNesButtons; ++b) table.buttons[player][b] = player < 2 ? kDefaultButtons[player][b] : 0;
}

// Clears camera_present as well, so that after reading, the load can tell the keys the file named
// from those that merely hold a default.
void install_defaults() {
    for (int p = 0; p < kNesPlayers; ++p) default_player(p);
    for (int i = 0; i < kNesCameraKeys; ++i) {
        table.camera_keys[i] = kCameraKeys[i].default_key;
        table.camera_present[i] = 0;
    }
    table.zapper_mouse = 1;
    table.zapper_crosshair = 1;
}

// Looks only at the flag, not at the path: once one file is loaded, naming another one here does
// not read it.
void ensure_loaded(const char* path) {
    if (!table.loaded) nes_keybinds_load(path);
}

// ---- 2. Key names both ways ---------------------------------------------------------

std::string key_name(int code) {
    // The range test comes before the cast to SDL_Scancode. SDL gives an empty name for a code it
    // has no name for, and that becomes "None" too, which key_code reads back as 0.
    const char* name = code > 0 && code < SDL_SCANCODE_COUNT ? SDL_GetScancodeName(SDL_Scancode(code)) : nullptr;
    return name && *name ? name : "None";
}

int key_code(std::string_view value) {
    if (value.empty()) return 0;
    const std::string text(value);
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str());
    // SDL's own names win and the short names are the fallback: "Left Shift" is found by SDL,
    // "lshift" by nes_key_from_name. A word neither knows gives 0, so a misspelt key is unbound
    // and does not keep its default.
    return code != SDL_SCANCODE_UNKNOWN ? int(code) : nes_key_from_name(text.c_str());
}

void write_key(const char* path, const char* section, const char* key, int code) {
    ini_set_key(file_path(path), section, key, key_name(code).c_str());
}

void write_player_key(const char* path, int player, int button) {
    // Table players count from 0 and sections from 1: player 0 is written to [player1].
    const std::string section = "player" + std::to_string(player + 1);
    write_key(path, section.c_str(), kButtonNames[button], table.buttons[player][button]);
}

// ---- 3. The default file ------------------------------------------------------------

std::string default_text() {
    std::string text =
        "# NES Controller Keybinds\n"
        "# Edit key names to customize. Use SDL key names.\n"
        "# Common keys: Z, X, Tab, Return, Up, Down, Left, Right\n"
        "# A, B, C, ..., W, S, D, K, L, Space, Left Shift, Right Shift\n"
        "\n";
    // The key names come from the table, so install_defaults must have run before this text is
    // built. Players 3 and 4 get no section, as they start unbound.
    for (int p = 0; p < 2; ++p) {
        text += "[player" + std::to_string(p + 1) + "]\n";
        for (int b : kFileButtonOrder) text += std::string(kButtonNames[b]) + " = " + key_name(table.buttons[p][b]) + "\n";
        text += "\n";
    }
    text += "[zapper]\n"
            "# Mouse as the Zapper light gun (default on for Zapper games):\n"
            "# left click = trigger, mouse position = aim.  Set false to disable.\n";
    text += std::string("mouse = ") + (table.zapper_mouse ? "true" : "false") + "\n";
    text += "# Show a crosshair at the aim point (and hide the OS cursor).\n";
    text += std::string("crosshair = ") + (table.zapper_crosshair ? "true" : "false") + "\n\n";
    text += "[camera]\n"
            "# Optional Voxel/3D camera keys. Gamepad look defaults to the right stick.\n";
    for (int i = 0; i < kNesCameraKeys; ++i)
        text += std::string(kCameraKeys[i].name) + " = " + key_name(table.camera_keys[i]) + "\n";
    text += "\n"
            "# Gamepad bindings (SDL game-controller button names).\n"
            "# Values may list multiple buttons separated by commas, e.g. \"a, b\".\n"
            "# Valid names: a b x y back start guide leftshoulder rightshoulder\n"
            "#   leftstick rightstick dpup dpdown dpleft dpright (use \"none\" to unbind).\n"
            "# deadzone: left-stick threshold 0-32767.  analog: stick also moves the d-pad.\n"
            "# Names are positional (a=bottom, b=right, x=left, y=top on an Xbox pad).\n"
            "\n";
    // Fixed text for the runtime. read_text treats these sections as Section::None and skips their
    // lines, so nothing in them reaches the table.
    for (int n = 1; n <= 2; ++n) {
        text += "[gamepad" + std::to_string(n) + "]\n";
        text += "a = a,b\nb = x,y\nselect = back\nstart = start\nup = dpup\ndown = dpdown\n"
                "left = dpleft\nright = dpright\ndeadzone = 16000\nanalog = true\n\n";
    }
    return text;
}

// ---- 4. Reading ---------------------------------------------------------------------

enum class Section { None, Player, Zapper, Camera };

int index_of(std::string_view name, const char* const* names, int count) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Lays the file's values over the table. A key the text does not name keeps its present value, and
// of two lines for the same key the later one wins.
void read_text(std::string_view text) {
    Section section = Section::None;
    int player = -1;
    for (const std::string& raw : split_file_lines(text)) {
        const std::string_view line = binding_content_line(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            // Section names are case-sensitive and not trimmed.
            const std::string_view name = bracket_section_name(line);
            section = Section::None;
            // Exactly seven characters with a digit from 1 to 4 at the end: "player3" selects
            // table row 2, while "player5" and "player12" leave the section at None and their
            // lines are skipped.
            if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '1' && name[6] <= '4') {
                section = Section::Player;
                player = name[6] - '1';
            } else if (name == "zapper") {
                section = Section::Zapper;
            } else if (name == "camera") {
                section = Section::Camera;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (section == Section::None || equals == std::string_view::npos) continue;
        const std::string key = lower_ascii(trim_white_space(line.substr(0, equals)));
        const std::string_view value = trim_white_space(line.substr(equals + 1));
        if (section == Section::Player) {
            const int button = index_of(key, kButtonNames, kNesButtons);
            if (button >= 0) table.buttons[player][button] = key_code(value);
        } else if (section == Section::Camera) {
            for (int i = 0; i < kNesCameraKeys; ++i) {
                if (key != kCameraKeys[i].name) continue;
                table.camera_keys[i] = key_code(value);
                // Set even when the value is "None" or unknown, so a key the user has unbound is
                // not filled in with its default by the load.
                table.camera_present[i] = 1;
            }
        } else {
            const std::string word = lower_ascii(value);
            // Any other word, "on" included, turns the flag off.
            const int on = word == "true" || word == "1" || word == "yes";
            if (key == "mouse") table.zapper_mouse = on;
            else if (key == "crosshair") table.zapper_crosshair = on;
        }
    }
}

}  // namespace

// ---- 5. Operations ------------------------------------------------------------------

void nes_keybinds_load(const char* path) {
    path = file_path(path);
    // Defaults go in before the file is read, because the file may name only some of the keys.
    install_defaults();
    std::string text;
    switch (read_binding_file(path, text)) {
    case ReadResult::Ok:
        read_text(text);
        // Files from before the camera keys existed gain them, and nothing else changes.
        for (int i = 0; i < kNesCameraKeys; ++i)
            if (!table.camera_present[i]) write_key(path, "camera", kCameraKeys[i].name, table.camera_keys[i]);
        break;
    case ReadResult::Missing:
        // The result is not looked at: if the file cannot be created, the defaults still serve
        // from memory.
        replace_binding_file(path, default_text());
        break;
    case ReadResult::Failed:  // there but unreadable: the defaults, and the file left alone
        break;
    }
    // Set after a failed read as well, so the getters do not try the file again on each call.
    table.loaded = 1;
}

// Does not set loaded. If the table was never loaded, the next operation that calls ensure_loaded
// installs the defaults and reads its own file, replacing what was read here.
void nes_keybinds_read(const char* path) {
    std::string text;
    if (read_binding_file(file_path(path), text) == ReadResult::Ok) read_text(text);
}

int nes_keybinds_get(const char* path, int player, int button) {
    // The range test precedes the load, so a call with a bad index does not touch the file; the
    // camera functions below load first and test afterwards.
    if (!valid_player(player) || !valid_button(button)) return 0;
    ensure_loaded(path);
    return table.buttons[player][button];
}

void nes_keybinds_set(const char* path, int player, int button, int code) {
    if (!valid_player(player) || !valid_button(button)) return;
    // Loading has to come before the store: a first load after it would put defaults and file
    // values over the new code.
    ensure_loaded(path);
    table.buttons[player][button] = code;
    write_player_key(path, player, button);
}

void nes_keybinds_reset_player(const char* path, int player) {
    if (!valid_player(player)) return;
    ensure_loaded(path);
    default_player(player);
    for (int b = 0; b < kNesButtons; ++b) write_player_key(path, player, b);
}

void nes_zapper_get(const char* path, int* mouse, int* crosshair) {
    ensure_loaded(path);
    if (mouse) *mouse = table.zapper_mouse;
    if (crosshair) *crosshair = table.zapper_crosshair;
}

void nes_zapper_set(const char* path, int mouse, int crosshair) {
    // With loaded left as it was, a later first load takes both flags from the file again, which
    // is why they are written out straight away.
    table.zapper_mouse = mouse ? 1 : 0;
    table.zapper_crosshair = crosshair ? 1 : 0;
    ini_set_key(file_path(path), "zapper", "mouse", table.zapper_mouse ? "true" : "false");
    ini_set_key(file_path(path), "zapper", "crosshair", table.zapper_crosshair ? "true" : "false");
}

int nes_camera_key_get(const char* path, int index) {
    ensure_loaded(path);
    return valid_camera(index) ? table.camera_keys[index] : 0;
}

void nes_camera_key_set(const char* path, int index, int code) {
    ensure_loaded(path);
    if (!valid_camera(index)) return;
    table.camera_keys[index] = code;
    write_key(path, "camera", kCameraKeys[index].name, code);
}

// Each key is written by its own ini_set_key call, so a reset leaves the other lines of the file
// alone.
void nes_camera_keys_reset(const char* path) {
    ensure_loaded(path);
    for (int i = 0; i < kNesCameraKeys; ++i) {
        table.camera_keys[i] = kCameraKeys[i].default_key;
        write_key(path, "camera", kCameraKeys[i].name, table.camera_keys[i]);
    }
}

const char* nes_camera_key_name(int index) { return valid_camera(index) ? kCameraKeys[index].name : nullptr; }

int nes_key_from_name(const char* name) {
    static constexpr struct {
        const char* name;
        int code;
    } kNames[] = {
        {"enter", 40},  {"return", 40}, {"tab", 43},       {"space", 44},  {"lshift", 225}, {"rshift", 229},
        {"lctrl", 224}, {"rctrl", 228}, {"backslash", 49}, {"escape", 41}, {"esc", 41},     {"backspace", 42},
    };
    if (!name) return 0;
    const std::string_view text(name);
    // The longest name in the table has nine characters, so the limit of 31 turns away no entry.
    if (text.size() > 31) return 0;
    const std::string lower = lower_ascii(text);
    for (const auto& entry : kNames)
        if (lower == entry.name) return entry.code;
    return 0;
}
