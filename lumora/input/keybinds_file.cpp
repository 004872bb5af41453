// Generic keybinds.ini.
//
// Sections:
//   1. Rows, defaults and the tables
//   2. The file's text
//   3. Reading a key name
//   4. Load and save
//   5. Table access and the SNES pad mask
#include "lumora/input/keybinds_file.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/nes_keybinds.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ---- 1. Rows, defaults and the tables -----------------------------------------------

struct KeybindsRow {
    const char* name;
    int32_t default_code;
};

constexpr KeybindsRow kRows[kKeybindsRowCount] = {
    {"a", SDL_SCANCODE_X},          {"b", SDL_SCANCODE_Z},
    {"x", SDL_SCANCODE_S},          {"y", SDL_SCANCODE_A},
    {"l", SDL_SCANCODE_C},          {"r", SDL_SCANCODE_V},
    {"start", SDL_SCANCODE_RETURN}, {"select", SDL_SCANCODE_RSHIFT},
    {"up", SDL_SCANCODE_UP},        {"down", SDL_SCANCODE_DOWN},
    {"left", SDL_SCANCODE_LEFT},    {"right", SDL_SCANCODE_RIGHT},
    {"l2", SDL_SCANCODE_Q},         {"r2", SDL_SCANCODE_E},
    {"l3", 0},                      {"r3", 0},
};

struct ControllerKeybinds {
    int32_t codes[2][kKeybindsRowCount];
    char path[kKeybindsPathMax + 1];
};

ControllerKeybinds make_defaults() {
    ControllerKeybinds k{};
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < kKeybindsRowCount; ++r) k.codes[p][r] = kRows[r].default_code;
    return k;
}

ControllerKeybinds keybinds = make_defaults();

int table_of(int player) { return player == 2 ? 1 : 0; }
bool valid_row(int row) { return row >= 0 && row < kKeybindsRowCount; }

// ---- 2. The file's text -------------------------------------------------------------

constexpr const char kHeader[] =
    "# Controller Keybinds\n"
    "# Edit values to customize. Restart the game to apply.\n"
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,\n"
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,\n"
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.\n"
    "#\n"
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than\n"
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.\n"
    "#\n"
    "# Both players default to the same keys. Only a player whose Input\n"
    "# source is Keyboard reads them, so this is not a conflict unless you\n"
    "# put BOTH players on the keyboard -- rebind one if you do.\n"
    "\n";

std::string file_text() {
    std::string text = kHeader;
    char line[128];
    for (int p = 0; p < 2; ++p) {
        std::snprintf(line, sizeof line, "[player%d]\n", p + 1);
        text += line;
        for (int r = 0; r < kKeybindsRowCount; ++r) {
            int32_t code = keybinds.codes[p][r];
            const char* name = code > 0 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
            std::snprintf(line, sizeof line, "%-7s = %s\n", kRows[r].name, name && *name ? name : "None");
            text += line;
        }
        text += '\n';
    }
    return text;
}

const char* current_path() { return keybinds.path[0] ? keybinds.path : "keybinds.ini"; }

// Written through a temporary file, so a crash never leaves half a file. A file that is
// there but cannot be read was never loaded, and is not replaced by the tables either.
bool write_file() {
    if (!replace_binding_file(current_path(), file_text())) return false;
    std::printf("[Keybinds] Wrote %s\n", current_path());
    return true;
}

// ---- 3. Reading a key name ----------------------------------------------------------

// SDL's names first (it ignores case); then the short names the NES file knows too.
// Anything else unbinds.
int32_t code_of_key_name(const std::string& value) {
    if (value.empty()) return 0;
    SDL_Scancode code = SDL_GetScancodeFromName(value.c_str());
    if (code != SDL_SCANCODE_UNKNOWN) return code;
    return nes_key_from_name(value.c_str());
}

// One line of the file; *player is the table the current section selects, -1 for none.
void read_line(std::string_view raw, int* player) {
    std::string_view line = binding_content_line(raw);
    if (line.empty()) return;
    if (line[0] == '[') {
        std::string_view name = bracket_section_name(line);
        *player = name == "player1" ? 0 : name == "player2" ? 1 : -1;
        return;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos || *player < 0) return;
    std::string key = lower_ascii(trim_white_space(line.substr(0, equals)));
    std::string value(trim_white_space(line.substr(equals + 1)));
    for (int r = 0; r < kKeybindsRowCount; ++r)
        if (key == kRows[r].name) keybinds.codes[*player][r] = code_of_key_name(value);
}

}  // namespace

// ---- 4. Load and save ---------------------------------------------------------------

void keybinds_load(const char* path) {
    keybinds.path[0] = '\0';
    if (path) {
        const char* slash = std::strrchr(path, '/');
        const char* backslash = std::strrchr(path, '\\');
        const char* last = slash > backslash ? slash : backslash;
        size_t folder = last ? size_t(last - path) + 1 : 0;
        if (last && folder + 13 <= size_t(kKeybindsPathMax))
            std::snprintf(keybinds.path, sizeof keybinds.path, "%.*s%s", int(folder), path, "keybinds.ini");
    }
    if (!keybinds.path[0]) std::snprintf(keybinds.path, sizeof keybinds.path, "keybinds.ini");

    std::string text;
    switch (read_binding_file(keybinds.path, text)) {
    case ReadResult::Missing: write_file(); return;
    case ReadResult::Failed: return;  // present but unreadable: neither read nor replaced
    case ReadResult::Ok: break;
    }
    int player = -1;
    for (const std::string& line : split_file_lines(text)) read_line(line, &player);
    std::printf("[Keybinds] Loaded %s\n", keybinds.path);
}

void keybinds_save() { write_file(); }

// ---- 5. Table access and the SNES pad mask ------------------------------------------

int keybinds_get(int player, int row) { return valid_row(row) ? keybinds.codes[table_of(player)][row] : 0; }

void keybinds_set(int player, int row, int code) {
    if (valid_row(row)) keybinds.codes[table_of(player)][row] = code;
}

void keybinds_reset_player(int player) {
    for (int r = 0; r < kKeybindsRowCount; ++r) keybinds.codes[table_of(player)][r] = kRows[r].default_code;
}

const char* keybinds_row_name(int row) { return valid_row(row) ? kRows[row].name : "?"; }

int keybinds_row_count() { return kKeybindsRowCount; }

const int32_t (*keybinds_table())[kKeybindsRowCount] { return keybinds.codes; }

const char* keybinds_path() { return keybinds.path; }

uint32_t keybinds_snes_pad_mask(const bool* keyboard_state, int player) {
    if (!keyboard_state) return 0;
    // Rows a, b, x, y, l, r, start, select, up, down, left, right to their joypad bits.
    static constexpr int kBits[12] = {3, 11, 2, 10, 1, 0, 8, 9, 7, 6, 5, 4};
    uint32_t mask = 0;
    const int32_t* codes = keybinds.codes[table_of(player)];
    for (int r = 0; r < 12; ++r) {
        int32_t code = codes[r];
        // The state array covers SDL's scancodes only.
        if (code > 0 && code < SDL_SCANCODE_COUNT && keyboard_state[code]) mask |= 1u << kBits[r];
    }
    return mask;
}
