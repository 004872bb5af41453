// SNES runtime config.ini: the runtime keys of the settings block.
//
// Sections:
//   1. The runtime key table
//   2. Value kinds
//   3. Reading
//   4. Writing
#include "lumora/input/snes_runtime_config.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_numbers.h"
#include "lumora/input/ini_editor.h"
#include "lumora/input/snes_bindings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// ---- 1. The runtime key table -------------------------------------------------------

enum class Kind { Integer, Boolean, Text, VSync };

// One row ties an ini key to a settings field by byte offset, so reading and writing walk the same
// table. The kind must match what lies at the offset: a char array of text_size bytes for Text, an
// int32_t for the others. A mismatch compiles but overwrites neighbouring fields.
struct RuntimeKey {
    const char* section;
    const char* key;
    size_t offset;  // of the field in LauncherUserSettings
    Kind kind;
    // Reading applies these bounds to Integer rows only, as Boolean and VSync accept fixed words
    // and digits. Writing applies them to every kind but Text.
    int min, max;      // integer kinds
    size_t text_size;  // text kinds
    // Several rows may share one host flag: msu1_choice switches both Msu1Enabled and Msu1Dir.
    int MeridoLauncherCHostConfig::*offered;  // null: always read and written
};

#define FIELD(name) offsetof(LauncherUserSettings, name)
// Element p of a per-player int32_t array: player_input_source starts at byte 40, so SourceP2 uses
// byte 44.
#define PLAYER_FIELD(name, p) (offsetof(LauncherUserSettings, name) + (p) * sizeof(int32_t))
// The 40 is the row width of player_gamepad_id, and the Guid rows repeat it as their text_size;
// all must change together.
#define GUID_FIELD(p) (offsetof(LauncherUserSettings, player_gamepad_id) + (p) * 40)

// The runtime's IgnoreAspectRatio, OutputMethod, DisplayAspect and EnableAudio keys have no
// field in the settings block, so they are neither read nor written.
constexpr RuntimeKey kRuntimeKeys[] = {
    {"Graphics", "WindowScale", FIELD(window_scale), Kind::Integer, 1, 8, 0, nullptr},
    {"Graphics", "Fullscreen", FIELD(fullscreen_mode), Kind::Integer, 0, 2, 0, nullptr},
    {"Graphics", "LinearFiltering", FIELD(linear_filter), Kind::Boolean, 0, 1, 0, nullptr},
    {"Graphics", "Shader", FIELD(shader_path), Kind::Text, 0, 0, 512, &MeridoLauncherCHostConfig::shader_choice},
    {"Graphics", "FrameBlend", FIELD(frame_blending), Kind::Boolean, 0, 1, 0,
     &MeridoLauncherCHostConfig::frame_blending_choice},
    {"Graphics", "VSync", FIELD(vsync_mode), Kind::VSync, 1, 3, 0, &MeridoLauncherCHostConfig::vsync_choice},
    {"Graphics", "Renderer", FIELD(renderer_name), Kind::Text, 0, 0, 64, &MeridoLauncherCHostConfig::renderer_choice},
    {"Sound", "AudioFreq", FIELD(sample_rate), Kind::Integer, 8000, 96000, 0, nullptr},
    {"Sound", "Volume", FIELD(volume), Kind::Integer, 0, 100, 0, nullptr},
    {"Sound", "Msu1Enabled", FIELD(msu1_music), Kind::Boolean, 0, 1, 0, &MeridoLauncherCHostConfig::msu1_choice},
    {"Sound", "Msu1Dir", FIELD(msu1_folder), Kind::Text, 0, 0, 512, &MeridoLauncherCHostConfig::msu1_choice},
    {"General", "SkipLauncher", FIELD(skip_launcher), Kind::Boolean, 0, 1, 0, nullptr},
    {"General", "RunAhead", FIELD(run_ahead), Kind::Integer, 0, 4, 0, &MeridoLauncherCHostConfig::run_ahead_choice},
    {"Rewind", "Enabled", FIELD(rewind), Kind::Boolean, 0, 1, 0, &MeridoLauncherCHostConfig::rewind_choice},
    {"Rewind", "Depth", FIELD(rewind_buffer), Kind::Integer, 1, 600, 0, &MeridoLauncherCHostConfig::rewind_choice},
    {"Rewind", "Interval", FIELD(rewind_interval), Kind::Integer, 1, 60, 0, &MeridoLauncherCHostConfig::rewind_choice},
    {"Controller", "SourceP1", PLAYER_FIELD(player_input_source, 0), Kind::Integer, 0, 2, 0, nullptr},
    {"Controller", "SourceP2", PLAYER_FIELD(player_input_source, 1), Kind::Integer, 0, 2, 0, nullptr},
    {"GamepadMap", "Deadzone", PLAYER_FIELD(player_deadzone, 0), Kind::Integer, 0, 100, 0, nullptr},
    {"GamepadMap", "DeadzoneP2", PLAYER_FIELD(player_deadzone, 1), Kind::Integer, 0, 100, 0, nullptr},
    {"Controller", "GuidP1", GUID_FIELD(0), Kind::Text, 0, 0, 40, nullptr},
    {"Controller", "GuidP2", GUID_FIELD(1), Kind::Text, 0, 0, 40, nullptr},
};

#undef FIELD
#undef PLAYER_FIELD
#undef GUID_FIELD

bool offered(const RuntimeKey& row, const MeridoLauncherCHostConfig* host) {
    return !row.offered || host->*row.offered != 0;
}

int32_t* int_field(LauncherUserSettings* s, const RuntimeKey& row) {
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(s) + row.offset);
}
int32_t int_field(const LauncherUserSettings* s, const RuntimeKey& row) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(s) + row.offset, sizeof value);
    return value;
}
char* text_field(LauncherUserSettings* s, const RuntimeKey& row) { return reinterpret_cast<char*>(s) + row.offset; }
const char* text_field(const LauncherUserSettings* s, const RuntimeKey& row) {
    return reinterpret_cast<const char*>(s) + row.offset;
}

// Reading and writing both take the path from here, so changed keys go back to the file they came
// from. The host must not be null, which both callers check first.
const char* config_file(const MeridoLauncherCHostConfig* host) {
    return host->config_path && *host->config_path ? host->config_path : "config.ini";
}

// ---- 2. Value kinds -----------------------------------------------------------------

bool convert(const RuntimeKey& row, std::string_view value, int* out) {
    // out is set only together with a true result, so a rejected value can't reach the settings.
    switch (row.kind) {
    case Kind::Boolean:
        if (equal_ignoring_case(value, "true")) return *out = 1, true;
        if (equal_ignoring_case(value, "false")) return *out = 0, true;
        return parse_whole_decimal(value, 0, 1, out);
    // The setting counts from 1 while the file uses 0 for off: "false" or "0" becomes 2, and
    // written_form turns 2 back into "0". Reading never yields 0, which writing also refuses as
    // below the row's minimum.
    case Kind::VSync:
        if (value == "1" || equal_ignoring_case(value, "true")) return *out = 1, true;
        if (value == "0" || equal_ignoring_case(value, "false")) return *out = 2, true;
        if (equal_ignoring_case(value, "adaptive")) return *out = 3, true;
        return false;
    case Kind::Integer: return parse_whole_decimal(value, row.min, row.max, out);
    case Kind::Text: return false;
    }
    return false;
}

// The reverse of convert for numeric kinds. Booleans come out as 1 or 0, which convert accepts
// beside the words. The caller has checked the range, so a VSync value that is neither 1 nor 2 is
// 3.
std::string written_form(const RuntimeKey& row, int value) {
    if (row.kind == Kind::VSync) return value == 1 ? "1" : value == 2 ? "0" : "adaptive";
    return std::to_string(value);
}

// ---- 3. Reading ---------------------------------------------------------------------

// The runtime reads lines into a 2,048-byte buffer: a line too long for it is skipped,
// except the last line of a file without a final line feed.
constexpr size_t kLineMax = 2046;

void read_value(LauncherUserSettings* settings, const RuntimeKey& row, std::string_view value) {
    if (row.kind == Kind::Text) {
        // Strictly less leaves room for the terminator: a 512-byte field takes up to 511 bytes,
        // and a longer text is dropped whole instead of being cut to a wrong path.
        if (value.size() < row.text_size) {
            char* field = text_field(settings, row);
            // An empty view may hold a null pointer, which memcpy must not receive even for zero
            // bytes. The terminator below still clears the field, so an empty value replaces the
            // host's text.
            if (!value.empty()) std::memcpy(field, value.data(), value.size());
            field[value.size()] = '\0';
        }
        return;
    }
    // Only numeric kinds lose a trailing comment: "3 ; large" becomes "3". Texts returned above
    // keep # and ;, which can be part of a path.
    value = trim_white_space(value.substr(0, value.find_first_of("#;")));
    int converted = 0;
    if (convert(row, value, &converted)) *int_field(settings, row) = converted;
}

// The section is carried from line to line through the caller's string. It starts empty, so keys
// before the first header match no row. When a key is repeated, the last accepted value wins.
void read_line(LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host, std::string_view line,
               std::string& section) {
    line = trim_white_space(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') return;
    if (line[0] == '[') {
        const size_t close = line.find(']');
        // A header without a closing bracket empties the section, so the keys below it are ignored
        // instead of being credited to the previous section. For "[Sound]" close is 6, and the
        // five characters from index 1 are taken.
        section = close == std::string_view::npos ? "" : std::string(trim_white_space(line.substr(1, close - 1)));
        return;
    }
    // The first equals sign splits the line, so a text value may contain more of them.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = trim_white_space(line.substr(0, equals));
    for (const RuntimeKey& row : kRuntimeKeys) {
        // The key alone is not enough: a name such as "Enabled" counts only inside its own
        // section.
        if (!equal_ignoring_case(section, row.section) || !equal_ignoring_case(key, row.key)) continue;
        // A key the host doesn't offer still ends the search, since no second row has the same
        // section and key.
        if (offered(row, host)) read_value(settings, row, trim_white_space(line.substr(equals + 1)));
        return;
    }
}

}  // namespace

// The null tests must come first because a string_view can't be built from a null pointer.
int name_equals_ignore_case(const char* a, const char* b) { return a && b && equal_ignoring_case(a, b); }

int is_super_nintendo_name(const MeridoLauncherCHostConfig* host) {
    return host && host->console_name && *host->console_name &&
           name_equals_ignore_case(host->console_name, "SUPER NINTENDO");
}

void read_snes_runtime_config(LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host) {
    if (!settings || !is_super_nintendo_name(host)) return;
    std::string text;
    // Any result but Ok, a missing file included, leaves the settings as they were.
    if (read_binding_file(config_file(host), text) != ReadResult::Ok) return;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        const std::string_view line = std::string_view(text).substr(start, (last ? text.size() : end) - start);
        // The length is measured before trimming, so surrounding spaces and a carriage return
        // count. A line of 2,046 bytes is read and one of 2,047 is skipped, unless it ends the
        // file without a line feed.
        if (last || line.size() <= kLineMax) read_line(settings, host, line, section);
        if (last) break;
        start = end + 1;
    }
}

// ---- 4. Writing ---------------------------------------------------------------------

void write_snes_runtime_config(const LauncherUserSettings* current, const LauncherUserSettings* before,
                               const MeridoLauncherCHostConfig* host) {
    if (!current || !before || !is_super_nintendo_name(host)) return;
    const char* path = config_file(host);
    for (const RuntimeKey& row : kRuntimeKeys) {
        if (!offered(row, host)) continue;
        if (row.kind == Kind::Text) {
            const char* now = text_field(current, row);
            const char* was = text_field(before, row);
            // The lengths are bounded by the field size because strcmp and strpbrk would run past
            // a field that has no terminator; such a field is skipped before they are called.
            const size_t now_length = strnlen(now, row.text_size), was_length = strnlen(was, row.text_size);
            if (now_length == row.text_size || was_length == row.text_size) continue;  // not terminated
            // A line break inside a value would end its line early and turn the rest into a
            // separate ini line.
            if (std::strcmp(now, was) == 0 || std::strpbrk(now, "\r\n")) continue;
            ini_set_key(path, row.section, row.key, now);
        } else {
            const int now = int_field(current, row);
            // A changed value outside the range leaves the file's old one: going from WindowScale
            // 3 to 9 writes nothing, as the maximum is 8.
            if (now == int_field(before, row) || now < row.min || now > row.max) continue;
            ini_set_key(path, row.section, row.key, written_form(row, now).c_str());
        }
    }
    // These keys have no field of their own and follow the input source, where 2 is the gamepad.
    // Changing player 1 from 1 to 2 writes SourceP1 as 2 in the loop above and EnableGamepad1 as
    // true here.
    static constexpr const char* kEnableKeys[2] = {"EnableGamepad1", "EnableGamepad2"};
    for (int p = 0; p < 2; ++p)
        if (current->player_input_source[p] != before->player_input_source[p])
            ini_set_key(path, "GamepadMap", kEnableKeys[p], current->player_input_source[p] == 2 ? "true" : "false");
    // This comes after the last write, so the bindings code doesn't go on using config text from
    // before these changes. It also runs when no key was written.
    forget_snes_config_cache();
}
