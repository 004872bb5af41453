// Game Boy runtime_prefs.ini keyboard bindings.
//
// Sections:
//   1. Buttons and defaults
//   2. Reading and duplicate removal
//   3. Writing
//   4. Operations
#include "lumora/input/gb_keyboard.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_numbers.h"

#include <SDL3/SDL_scancode.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- 1. Buttons and defaults --------------------------------------------------------

constexpr const char* kButtons[kGbButtons] = {"up", "down", "left", "right", "a", "b", "start", "select"};
// Slot 0 stands first in each pair, in the order of kButtons, and 0 means unbound. No key appears
// twice here, so the defaults alone pass remove_duplicates unchanged. That function also compares
// against this table to tell a changed binding from a default one.
constexpr int kDefaults[kGbButtons][kGbSlots] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_W},          {SDL_SCANCODE_DOWN, SDL_SCANCODE_S},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_A},        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D},
    {SDL_SCANCODE_Z, SDL_SCANCODE_J},           {SDL_SCANCODE_X, SDL_SCANCODE_K},
    {SDL_SCANCODE_RETURN, 0},                   {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_RSHIFT},
};
constexpr int kCodeLimit = 512;  // codes are below it

GbKeyboardBinds binds{};

bool has_path(const char* path) { return path && *path; }

bool in_range(int button, int slot) { return button >= 0 && button < kGbButtons && slot >= 0 && slot < kGbSlots; }

void install_defaults() {
    for (int b = 0; b < kGbButtons; ++b)
        for (int s = 0; s < kGbSlots; ++s) binds.keys[b][s] = kDefaults[b][s];
}

// The path matters only for the first load. Once loaded is set, a call with another path works on
// the table already in memory.
void ensure_loaded(const char* path) {
    if (!binds.loaded) gb_keyboard_load(path);
}

// Reading and writing both build names here, so the two stay in step: button 4, slot 1 gives
// "keyboard.a.1". The indices must already be in range.
std::string key_of(int button, int slot) { return std::string("keyboard.") + kButtons[button] + "." + std::to_string(slot); }

// ---- 2. Reading and duplicate removal -----------------------------------------------

void read_text(std::string_view text) {
    for (const std::string& raw : split_file_lines(text)) {
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim_white_space(line.substr(0, equals));
        const std::string_view value = trim_white_space(line.substr(equals + 1));
        int code = 0;
        // A code outside 0-511 or any text other than "none" skips the line, so the binding keeps
        // the value it had. "none" leaves code at 0 and unbinds.
        if (value.substr(0, 4) == "key:") {
            if (!parse_whole_decimal(value.substr(4), 0, kCodeLimit - 1, &code)) continue;
        } else if (value != "none") {
            continue;
        }
        for (int b = 0; b < kGbButtons; ++b)
            for (int s = 0; s < kGbSlots; ++s)
                if (key == key_of(b, s)) binds.keys[b][s] = code;
    }
}

// One holder per key: a changed binding wins over one at its default, then slot 0 over
// slot 1, then the lower button.
void remove_duplicates() {
    std::set<int> taken;
    // Changed bindings claim their keys in the first pass. With "keyboard.a.0=key:26" (W) in the
    // file, button a takes 26 first, and the second pass then clears slot 1 of up, whose default
    // is W.
    for (const bool changed : {true, false})
        for (int s = 0; s < kGbSlots; ++s)
            for (int b = 0; b < kGbButtons; ++b) {
                int& key = binds.keys[b][s];
                // Unbound entries never enter the set, so several slots may be 0 at once.
                if (key == 0 || (key != kDefaults[b][s]) != changed) continue;
                if (!taken.insert(key).second) key = 0;
            }
}

// ---- 3. Writing ---------------------------------------------------------------------

// "key", optional blanks or tabs, then '=', after leading blanks and tabs.
bool holds_key(std::string_view line, std::string_view key) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, key.size()) != key) return false;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Asking for '=' right after the name keeps "keyboard.a.10=" from matching "keyboard.a.1".
    return !line.empty() && line[0] == '=';
}

}  // namespace

// ---- 4. Operations ------------------------------------------------------------------

void gb_keyboard_load(const char* path) {
    // The order matters: the file overrides only the bindings it names, and its keys can clash
    // with defaults that remain, so duplicates go last. The table counts as loaded even when the
    // file could not be read.
    install_defaults();
    if (has_path(path)) gb_keyboard_read(path);
    remove_duplicates();
    binds.loaded = 1;
}

void gb_keyboard_read(const char* path) {
    std::string text;
    if (has_path(path) && read_binding_file(path, text) == ReadResult::Ok) read_text(text);
}

int gb_keyboard_get(const char* path, int button, int slot) {
    if (!in_range(button, slot)) return 0;
    ensure_loaded(path);
    return binds.keys[button][slot];
}

int gb_keyboard_get_primary(const char* path, int button) { return gb_keyboard_get(path, button, 0); }

void gb_keyboard_set(const char* path, int button, int slot, int code) {
    if (!in_range(button, slot) || code < 0 || code >= kCodeLimit) return;
    ensure_loaded(path);
    // Clearing runs before the assignment and includes the target slot, so setting a key again
    // where it already stands leaves it bound.
    if (code != 0)
        for (auto& keys : binds.keys)
            for (int& key : keys)
                if (key == code) key = 0;
    binds.keys[button][slot] = code;
    if (has_path(path)) gb_keyboard_write(path);
}

void gb_keyboard_set_primary(const char* path, int button, int code) { gb_keyboard_set(path, button, 0, code); }

void gb_keyboard_reset(const char* path) {
    // Load before the defaults go in. install_defaults does not set loaded, so on a first call the
    // load inside gb_keyboard_write would otherwise put the file's old keys back over them.
    ensure_loaded(path);
    install_defaults();
    if (has_path(path)) gb_keyboard_write(path);
}

void gb_keyboard_write(const char* path) {
    if (!has_path(path)) return;
    ensure_loaded(path);
    std::string text;
    if (read_binding_file(path, text) == ReadResult::Failed) return;  // never overwrite what we cannot read
    std::vector<std::string> lines = split_file_lines(text);
    for (int b = 0; b < kGbButtons; ++b) {
        for (int s = 0; s < kGbSlots; ++s) {
            const std::string key = key_of(b, s);
            const int code = binds.keys[b][s];
            // Z on slot 0 of a gives "keyboard.a.0=key:29", and an unbound slot gives "=none";
            // read_text takes both forms back.
            const std::string line = key + (code ? "=key:" + std::to_string(code) : "=none");
            bool replaced = false;
            for (std::string& old : lines) {
                if (!holds_key(old, key)) continue;
                old = line;
                replaced = true;
                break;
            }
            // A binding without a line goes to the end of the file, so an empty file receives all
            // sixteen.
            if (!replaced) lines.push_back(line);
        }
    }
    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    replace_binding_file(path, out);
}
