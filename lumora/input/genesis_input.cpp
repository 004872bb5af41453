// Genesis settings.ini bindings.
//
// Sections:
//   1. Buttons and defaults
//   2. Reading
//   3. Writing one player's section
//   4. Operations
#include "lumora/input/genesis_input.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_numbers.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- 1. Buttons and defaults --------------------------------------------------------

constexpr const char* kButtons[kGenesisButtons] = {"Up", "Down", "Left", "Right", "A", "B",
                                                   "C",  "Start", "X",   "Y",     "Z", "Mode"};
// Only players 0 and 1 have default keys. The two rows share no key, so both can play on one
// keyboard.
constexpr int kDefaultKeys[2][kGenesisButtons] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z, SDL_SCANCODE_X,
     SDL_SCANCODE_C, SDL_SCANCODE_RETURN, SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_BACKSPACE},
    {SDL_SCANCODE_I, SDL_SCANCODE_K, SDL_SCANCODE_J, SDL_SCANCODE_L, SDL_SCANCODE_N, SDL_SCANCODE_M,
     SDL_SCANCODE_COMMA, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_U, SDL_SCANCODE_O, SDL_SCANCODE_P, SDL_SCANCODE_SLASH},
};
// One row serves all four players, in the order of kButtons: A is the east button, B the south and
// C the west.
constexpr int kDefaultPadButtons[kGenesisButtons] = {
    SDL_GAMEPAD_BUTTON_DPAD_UP, SDL_GAMEPAD_BUTTON_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_LEFT,
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_EAST, SDL_GAMEPAD_BUTTON_SOUTH,
    SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_BUTTON_START, SDL_GAMEPAD_BUTTON_NORTH,
    SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, SDL_GAMEPAD_BUTTON_BACK,
};

GenesisInputBinds binds{};

const char* file_path(const char* path) { return path && *path ? path : "settings.ini"; }

bool in_range(int player, int button) {
    return player >= 0 && player < kGenesisPlayers && button >= 0 && button < kGenesisButtons;
}

void default_player(int player) {
    for (int b = 0; b < kGenesisButtons; ++b) {
        // The test keeps the index inside the two rows of kDefaultKeys; players 2 and 3 start with
        // every key unbound but with the same pad buttons as the others.
        binds.key_codes[player][b] = player < 2 ? kDefaultKeys[player][b] : 0;
        binds.pad_bindings[player][b] = {1, kDefaultPadButtons[b], 0};
    }
}

// As with the Game Boy table, the path decides only where the first load reads from.
void ensure_loaded(const char* path) {
    if (!binds.loaded) genesis_input_load(path);
}

// ---- 2. Reading ---------------------------------------------------------------------

int button_of(std::string_view name) {
    // The match is exact and respects case: "Up" gives 0, while "up" gives -1 and the caller skips
    // the line.
    for (int b = 0; b < kGenesisButtons; ++b)
        if (name == kButtons[b]) return b;
    return -1;
}

GenesisPadBinding pad_field(std::string_view value) {
    if (value.substr(0, 7) == "button:") return {1, leading_decimal(value.substr(7)), 0};
    if (value.substr(0, 5) == "axis:") {
        // The sign is the character after the last colon. "axis:1:-" has that colon at 6 and '-'
        // at 7, which gives -1; "axis:1" finds the colon at 4 followed by '1', which gives +1. The
        // prefix itself holds a colon, so rfind cannot fail.
        const size_t colon = value.rfind(':');
        const bool negative = colon + 1 < value.size() && value[colon + 1] == '-';
        return {2, leading_decimal(value.substr(5)), negative ? -1 : 1};
    }
    // Any other text, "none" included, unbinds the input instead of keeping its current value.
    return {0, 0, 0};
}

void read_text(std::string_view text) {
    // -1 means outside the player sections, so key lines before the first header are ignored.
    int player = -1;
    for (const std::string& raw : split_file_lines(text)) {
        const std::string_view line = binding_content_line(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            const std::string_view name = line.substr(1, close - 1);
            // "[input.p3]" gives the eight characters "input.p3" and so player 2. Any other closed
            // header sets -1, which keeps the same key names in foreign sections from being read
            // as bindings.
            player = name.size() == 8 && name.substr(0, 7) == "input.p" && name[7] >= '1' && name[7] <= '4'
                         ? name[7] - '1'
                         : -1;
            continue;
        }
        const size_t equals = line.find('=');
        if (player < 0 || equals == std::string_view::npos) continue;
        const std::string_view key = trim_blanks(line.substr(0, equals));
        const std::string_view value = trim_blanks(line.substr(equals + 1));
        if (key.substr(0, 4) == "key.") {
            const int b = button_of(key.substr(4));
            if (b >= 0) binds.key_codes[player][b] = leading_decimal(value);
        } else if (key.substr(0, 4) == "pad.") {
            const int b = button_of(key.substr(4));
            if (b >= 0) binds.pad_bindings[player][b] = pad_field(value);
        }
    }
}

// ---- 3. Writing one player's section ------------------------------------------------

size_t skip_blanks(std::string_view line) {
    // Returns the index of the first character that is not a blank or tab, or the line's length
    // when there is none. The line tests below rely on that second case.
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at;
}

// Any line that opens with '[' counts, whatever its name, because each one ends the section before
// it.
bool is_header(std::string_view line) {
    const size_t at = skip_blanks(line);
    return at < line.size() && line[at] == '[';
}

bool is_blank(std::string_view line) { return skip_blanks(line) == line.size(); }

// "prefix", optional blanks or tabs, then '='.
bool holds_key(std::string_view line, std::string_view prefix) {
    line.remove_prefix(skip_blanks(line));
    if (line.substr(0, prefix.size()) != prefix) return false;
    line.remove_prefix(prefix.size());
    // After the name only blanks may come before '=', so "key.A2 = 4" is not taken for "key.A".
    line.remove_prefix(skip_blanks(line));
    return !line.empty() && line[0] == '=';
}

std::string pad_text(const GenesisPadBinding& pad) {
    // The longest text, an axis or button with a ten-digit negative code, needs 19 bytes with its
    // terminator, so nothing is cut.
    char text[48];
    if (pad.kind == 1) std::snprintf(text, sizeof text, "button:%d", pad.code);
    else if (pad.kind == 2) std::snprintf(text, sizeof text, "axis:%d:%c", pad.code, pad.sign < 0 ? '-' : '+');
    else std::snprintf(text, sizeof text, "none");
    return text;
}

// The 24 lines of a player, each with the prefix that finds its old line.
std::vector<std::pair<std::string, std::string>> player_lines(int player) {
    // Keys come before pad inputs, and missing lines are added to the file in this order. A
    // default A key for player 0 becomes "key.A = 29", paired with the prefix "key.A".
    std::vector<std::pair<std::string, std::string>> lines;
    for (int b = 0; b < kGenesisButtons; ++b) {
        const std::string prefix = std::string("key.") + kButtons[b];
        lines.emplace_back(prefix, prefix + " = " + std::to_string(binds.key_codes[player][b]));
    }
    for (int b = 0; b < kGenesisButtons; ++b) {
        const std::string prefix = std::string("pad.") + kButtons[b];
        lines.emplace_back(prefix, prefix + " = " + pad_text(binds.pad_bindings[player][b]));
    }
    return lines;
}

}  // namespace

// ---- 4. Operations ------------------------------------------------------------------

void genesis_input_load(const char* path) {
    // Defaults go in first because the file overrides only the bindings it names. loaded is set
    // even when the file is missing, so later calls do not try again.
    for (int p = 0; p < kGenesisPlayers; ++p) default_player(p);
    genesis_input_read(path);
    binds.loaded = 1;
}

void genesis_input_read(const char* path) {
    std::string text;
    if (read_binding_file(file_path(path), text) == ReadResult::Ok) read_text(text);
}

int genesis_key_get(const char* path, int player, int button) {
    if (!in_range(player, button)) return 0;
    ensure_loaded(path);
    return binds.key_codes[player][button];
}

void genesis_pad_get(const char* path, int player, int button, int* kind, int* code, int* sign) {
    // The zeroed binding is what the caller receives for an index out of range, so the out values
    // are set on every path.
    GenesisPadBinding pad{};
    if (in_range(player, button)) {
        ensure_loaded(path);
        pad = binds.pad_bindings[player][button];
    }
    if (kind) *kind = pad.kind;
    if (code) *code = pad.code;
    if (sign) *sign = pad.sign;
}

void genesis_key_set(const char* path, int player, int button, int code) {
    // The load must come before the assignment. On a first call, the load inside
    // genesis_input_write_player would otherwise replace the new key with the default or the
    // file's value.
    ensure_loaded(path);
    if (!in_range(player, button)) return;
    binds.key_codes[player][button] = code;
    genesis_input_write_player(path, player);
}

void genesis_pad_set(const char* path, int player, int button, int kind, int code, int sign) {
    ensure_loaded(path);
    if (!in_range(player, button)) return;
    // The sign is brought to the form that pad_field reads back: -1 or +1 for an axis, with 0
    // counting as +1, and 0 for every other kind.
    binds.pad_bindings[player][button] = {kind, code, kind == 2 ? (sign < 0 ? -1 : 1) : 0};
    genesis_input_write_player(path, player);
}

void genesis_reset_player(const char* path, int player) {
    // Loading first keeps the write below from loading the old file over the fresh defaults.
    ensure_loaded(path);
    if (player < 0 || player >= kGenesisPlayers) return;
    default_player(player);
    genesis_input_write_player(path, player);
}

void genesis_input_write_player(const char* path, int player) {
    ensure_loaded(path);
    if (player < 0 || player >= kGenesisPlayers) return;
    // Settle the name once, so that the read and the replacement work on the same file.
    path = file_path(path);
    std::string text;
    if (read_binding_file(path, text) == ReadResult::Failed) return;  // never overwrite what we cannot read
    std::vector<std::string> lines = split_file_lines(text);
    // Blank tests know only spaces and tabs, so a line holding just '\r' would pass for content
    // and shift the place where new lines go.
    for (std::string& line : lines)
        while (!line.empty() && line.back() == '\r') line.pop_back();

    const std::string header = "[input.p" + std::to_string(player + 1) + "]";
    // lines.size() stands for "not found" and also keeps the search going until the first match.
    // The comparison covers the closing bracket but not what follows it, so a header with a
    // trailing note still matches.
    size_t begin = lines.size();
    for (size_t i = 0; i < lines.size() && begin == lines.size(); ++i)
        if (is_header(lines[i]) && std::string_view(lines[i]).substr(skip_blanks(lines[i])).substr(0, header.size()) == header)
            begin = i;

    const auto own = player_lines(player);
    if (begin == lines.size()) {
        // An empty line sets the new section apart, unless the file is empty or already ends with
        // one.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back(header);
        for (const auto& [prefix, line] : own) lines.push_back(line);
    } else {
        // end is one past the section: the next header of any name, or the end of the file.
        size_t end = begin + 1;
        while (end < lines.size() && !is_header(lines[end])) ++end;
        for (const auto& [prefix, line] : own) {
            size_t found = end;
            for (size_t i = begin + 1; i < end && found == end; ++i)
                if (holds_key(lines[i], prefix)) found = i;
            if (found != end) {
                lines[found] = line;
                continue;
            }
            // New lines go below the last line with content, so blank lines before the next header
            // stay there. With the header at 4, a key at 5, a blank at 6 and the next header at 7,
            // insert becomes 6. In a section with no content it stays right under the header.
            size_t insert = begin + 1;
            for (size_t i = begin + 1; i < end; ++i)
                if (!is_blank(lines[i])) insert = i + 1;
            lines.insert(lines.begin() + std::ptrdiff_t(insert), line);
            // The insertion moved the next header down by one. Without this step the section's
            // last line would drop out of the following searches.
            ++end;
        }
    }

    std::string out;
    for (const std::string& line : lines) out += line + '\n';
    replace_binding_file(path, out);
}
