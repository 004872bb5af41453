// SNES bindings behind the model.
//
// Sections:
//   1. The kept config text
//   2. [GamepadMap]
//   3. [Controller.<guid>]
//   4. The dispatch row
//   5. Pad assignment
#include "lumora/input/snes_bindings.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_file_io.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/binding_numbers.h"
#include "lumora/input/ini_editor.h"
#include "lumora/input/keybinds_file.h"
#include "lumora/input/player_pads.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Keeps the SNES pad bindings in the config file: one button list per player in [GamepadMap], and
// a saved list, deadzone and name per pad in [Controller.<guid>]. Reads go through config_text,
// which keeps the file's text until its path or stamp changes; writes go through set_config_key,
// which drops that text so that the next read sees them. Keyboard keys are handed to the generic
// binding row. Assigning a pad applies its saved profile, which copies the list into [GamepadMap]
// and then renews the labels. Players are 1-2 in the calls that take a player, 0-1 in those that
// take an index.
bool is_snes(const LauncherModel* model) { return model && std::strcmp(binding_profile_id(model), "snes") == 0; }

bool valid_player(int player) { return player == 1 || player == 2; }

// ---- 1. The kept config text --------------------------------------------------------

// What identifies one version of the file on disk: a rewrite through the safe-write
// helper is a new file, and any other change moves the size or the time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const char* path) {
    struct stat st {};
    FileStamp s;
    // A missing file gives the default stamp. Two such stamps are equal, so a file that stays
    // missing is not tried again on each call.
    if (::stat(path, &st) != 0) return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    // Whole nanoseconds, so two writes within one second can still differ: 2 s and 5 ns become
    // 2000000005.
    s.mtime_ns = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// The one copy of the config text. The pointer from config_text and the string views cut from it
// point into text, so they must be used up or copied before a call that may reload it.
struct ConfigCache {
    bool valid = false;
    std::string path;
    FileStamp stamp;
    bool readable = false;
    std::string text;
};

ConfigCache cache;

// The config file's text, or null when it is missing or cannot be read.
const std::string* config_text() {
    const char* path = binding_config_path();
    const FileStamp now = stamp_of(path);
    // The stamp is taken on each call, so a change made by another program is noticed without
    // reading the file again when nothing changed.
    if (!cache.valid || cache.path != path || !(cache.stamp == now)) {
        cache.valid = true;
        cache.path = path;
        cache.stamp = now;
        // An unreadable file is remembered as well: valid stays true with readable false, and
        // callers get null until the stamp or path changes or the cache is forgotten.
        cache.readable = now.exists && read_binding_file(path, cache.text) == ReadResult::Ok;
        if (!cache.readable) cache.text.clear();
    }
    return cache.readable ? &cache.text : nullptr;
}

void set_config_key(const char* section, const char* key, const char* value) {
    ini_set_key(binding_config_path(), section, key, value);
    // Dropping the cache here does not leave it to the stamp to show the change, so a read
    // straight after the write gets the new value.
    forget_snes_config_cache();
}

// The config file's lines as the runtime's readers take them: split at line feeds,
// leading blanks and tabs skipped, trailing blanks, tabs and carriage returns dropped;
// empty lines and those beginning with '#' (or ';' when asked) are passed over.
template <typename Visit>
void for_each_config_line(const std::string& text, bool skip_semicolon, Visit visit) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        // For a line holding just a carriage return, find_last_not_of gives npos; npos + 1 wraps
        // to 0, the length becomes 0 and the line is skipped as empty.
        line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (line.empty() || line[0] == '#' || (skip_semicolon && line[0] == ';')) continue;
        // The visitor returns false to stop, which is how both readers make the first matching
        // line win over later duplicates.
        if (!visit(line)) return;
    }
}

// The key of a "key = value" line without trailing blanks and tabs; false without '='.
bool split_key(std::string_view line, std::string_view* key, std::string_view* value) {
    // The line is split at its first '=', so further ones stay in the value. The value keeps its
    // leading blanks; callers trim it in their own way.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    *key = line.substr(0, equals);
    while (!key->empty() && (key->back() == ' ' || key->back() == '\t')) key->remove_suffix(1);
    *value = line.substr(equals + 1);
    return true;
}

// ---- 2. [GamepadMap] ----------------------------------------------------------------

constexpr const char* kDefaultTokens[kSnesMapSlots] = {"DpadUp", "DpadDown", "DpadLeft", "DpadRight",
                                                       "Back",   "Start",    "B",        "A",
                                                       "Y",      "X",        "Lb",       "Rb"};
// Indexed by the pad's button code, 0 "A" to 14 "DpadRight", so the order must not change. A code
// outside the table has no token and cannot be bound.
constexpr const char* kButtonTokens[] = {"A",  "B",  "X",      "Y",        "Back",     "Guide",    "Start", "L3",
                                         "R3", "Lb", "Rb",     "DpadUp",   "DpadDown", "DpadLeft", "DpadRight"};
constexpr int kLeftTriggerAxis = 4;
constexpr int kRightTriggerAxis = 5;
// Longest list written by joined_tokens. profile_value reads into one byte more, for the
// terminator, so a list of this length comes back whole.
constexpr size_t kListMax = 767;

const char* controls_key(int index) { return index == 0 ? "Controls" : "ControlsP2"; }

std::string trim_token(std::string_view item) {
    const size_t first = item.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    item = item.substr(first, item.find_last_not_of(" \t\r") + 1 - first);
    return std::string(item.substr(0, kSnesTokenSize - 1));
}

std::string joined_tokens(const char* const tokens[kSnesMapSlots]) {
    std::string list;
    for (int i = 0; i < kSnesMapSlots; ++i) {
        // An empty token still gets its place between commas, as in "DpadUp, , DpadLeft". Leaving
        // it out would move every later token to the wrong slot.
        if (i) list += ", ";
        list += tokens[i] ? tokens[i] : "";
    }
    if (list.size() > kListMax) list.resize(kListMax);
    return list;
}

std::string player_map_list(int index) {
    char slots[kSnesMapSlots][kSnesTokenSize];
    snes_gamepad_map_read(index, slots);
    const char* tokens[kSnesMapSlots];
    for (int i = 0; i < kSnesMapSlots; ++i) tokens[i] = slots[i];
    return joined_tokens(tokens);
}

void refresh_pad_labels(LauncherModel* model, int index) {
    char slots[kSnesMapSlots][kSnesTokenSize];
    snes_gamepad_map_read(index, slots);
    for (int b = 0; b < kSnesMapSlots; ++b) {
        // Labels are in button order but the list has its own order, so the slot is looked up by
        // position; the write in snes_set_gamepad_map_button uses the same lookup.
        const char* token = slots[snes_gamepad_map_position(b)];
        if (*token) snes_pad_token_label(token, model->pad_label[index][b]);
        else copy_text_bounded(model->pad_label[index][b], kBindingLabelSize, "(unbound)");
    }
}

// ---- 3. [Controller.<guid>] ---------------------------------------------------------

// The section of a pad, or "" when its header could never be found again.
std::string controller_section(const std::string& guid) {
    if (guid.empty() || guid.find_first_of("[]") != std::string::npos) return "";
    return "Controller." + guid;
}

std::string profile_value(const std::string& guid, const char* key) {
    char value[kListMax + 1];
    snes_controller_profile_read(guid.c_str(), key, value, sizeof value);
    return value;
}

}  // namespace

// Just marks the text as stale; the next config_text call reads the file again.
void forget_snes_config_cache() { cache.valid = false; }

const char* snes_pad_button_token(int button) {
    return button >= 0 && button < int(std::size(kButtonTokens)) ? kButtonTokens[button] : nullptr;
}

const char* snes_pad_axis_token(int axis) {
    // Of the axes only the two triggers have tokens. Stick axes give null, which makes
    // snes_set_gamepad_map_button refuse them.
    return axis == kLeftTriggerAxis ? "L2" : axis == kRightTriggerAxis ? "R2" : nullptr;
}

void snes_gamepad_map_read(int index, char slots[kSnesMapSlots][kSnesTokenSize]) {
    if (!slots) return;
    // Defaults go in first, so a missing file, a missing line or an index other than 0 and 1 still
    // yields a full map.
    for (int i = 0; i < kSnesMapSlots; ++i) copy_text_bounded(slots[i], kSnesTokenSize, kDefaultTokens[i]);
    const std::string* text = config_text();
    if (!text || (index != 0 && index != 1)) return;
    bool in_map = false;
    for_each_config_line(*text, false, [&](std::string_view line) {
        if (line[0] == '[') {
            // Each header sets the flag anew, so keys under any other section are ignored, and a
            // second [GamepadMap] further down is still searched.
            in_map = equal_ignoring_case(bracket_section_name(line), "GamepadMap");
            return true;
        }
        std::string_view key, value;
        if (!in_map || !split_key(line, &key, &value) || !equal_ignoring_case(key, controls_key(index))) return true;
        // A '#' ends the value, so a remark after the list does not become part of the last token.
        value = value.substr(0, value.find('#'));
        for (int slot = 0; slot < kSnesMapSlots; ++slot) {
            const size_t comma = value.find(',');
            copy_text_bounded(slots[slot], kSnesTokenSize, trim_token(value.substr(0, comma)).c_str());
            // A short list changes only the slots it names: "A, B" sets slots 0 and 1 and the rest
            // keep their defaults. An empty item between commas does count, and leaves its slot
            // unbound.
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
        return false;
    });
}

void snes_gamepad_map_write(int index, const char* const tokens[kSnesMapSlots]) {
    if ((index != 0 && index != 1) || !tokens) return;
    set_config_key("GamepadMap", controls_key(index), joined_tokens(tokens).c_str());
}

void snes_gamepad_map_reset(int index) { snes_gamepad_map_write(index, kDefaultTokens); }

void snes_set_gamepad_map_button(LauncherModel* model, int index, int button, int kind, int code, int sign) {
    if (!is_snes(model) || (index != 0 && index != 1) || button < 0 || button >= kSnesMapSlots) return;
    const char* token = nullptr;
    // Kind 0 clears the binding, 1 is a button and 2 an axis, taken only in the non-negative
    // direction. The empty token means unbound and is written; a null one means the input cannot
    // be bound, and the old binding stays.
    if (kind == 0) token = "";
    else if (kind == 1) token = snes_pad_button_token(code);
    else if (kind == 2 && sign >= 0) token = snes_pad_axis_token(code);
    if (!token) return;
    char slots[kSnesMapSlots][kSnesTokenSize];
    // The file holds the list as one value, so the other slots are read first and written back
    // unchanged around the new token.
    snes_gamepad_map_read(index, slots);
    copy_text_bounded(slots[snes_gamepad_map_position(button)], kSnesTokenSize, token);
    const char* tokens[kSnesMapSlots];
    for (int i = 0; i < kSnesMapSlots; ++i) tokens[i] = slots[i];
    snes_gamepad_map_write(index, tokens);
    if (*token) snes_pad_token_label(token, model->pad_label[index][button]);
    else copy_text_bounded(model->pad_label[index][button], kBindingLabelSize, "(unbound)");
}

int snes_controller_profile_read(const char* guid, const char* key, char* out, int size) {
    if (out && size > 0) out[0] = '\0';
    if (!guid || !*guid || !key || !out || size <= 0) return 0;
    const std::string* text = config_text();
    if (!text) return 0;
    const std::string section = std::string("Controller.") + guid;
    bool inside = false;
    std::string_view found;
    // Unlike the [GamepadMap] reader, this one also skips lines that begin with ';' and does not
    // cut the value at '#', so a pad name may contain one.
    for_each_config_line(*text, true, [&](std::string_view line) {
        if (line[0] == '[') {
            inside = equal_ignoring_case(bracket_section_name(line), section);
            return true;
        }
        std::string_view name, value;
        if (!inside || !split_key(line, &name, &value) || !equal_ignoring_case(trim_blanks(name), key)) return true;
        found = trim_white_space(value);
        return false;
    });
    // A longer value is cut to size - 1 bytes to leave room for the terminator. With nothing found
    // the view has no data, hence the length test before the copy.
    const size_t length = std::min(found.size(), size_t(size - 1));
    if (length) std::memcpy(out, found.data(), length);
    out[length] = '\0';
    // Found means a non-empty text: a value that begins with a NUL (a damaged file) is none.
    return out[0] != '\0';
}

int snes_has_controller_profile(LauncherModel* model, int player) {
    if (!is_snes(model) || !valid_player(player)) return 0;
    const std::string guid = player_pad_guid(model, player - 1);
    // A deadzone alone does not count as a profile; there must be a list or a name.
    return !profile_value(guid, "Controls").empty() || !profile_value(guid, "Name").empty();
}

void snes_save_controller_profile(LauncherModel* model, int player) {
    if (!is_snes(model) || !valid_player(player)) return;
    const int p = player - 1;
    const std::string section = controller_section(player_pad_guid(model, p));
    if (section.empty()) return;
    const std::string controls = player_map_list(p);
    set_config_key(section.c_str(), "Controls", controls.c_str());
    set_config_key(section.c_str(), "Deadzone", std::to_string(std::clamp(model->settings.player_deadzone[p], 0, 100)).c_str());
    const std::string name = field_text(model->pad_name[p]);
    // A pad without a name in the model leaves the saved name alone instead of blanking it.
    if (!name.empty()) set_config_key(section.c_str(), "Name", name.c_str());
}

void snes_rename_controller(LauncherModel* model, int player, const char* name) {
    if (!is_snes(model) || !valid_player(player) || !name) return;
    const int p = player - 1;
    const std::string section = controller_section(player_pad_guid(model, p));
    const std::string clean = remove_control_characters(name);
    // Checked after cleaning, so a name made up only of removed characters changes neither the
    // file nor the model.
    if (section.empty() || clean.empty()) return;
    set_config_key(section.c_str(), "Name", clean.c_str());
    set_config_key(section.c_str(), "NameCustom", "1");
    set_player_pad_name(model, p, clean);
}

void snes_forget_controller(LauncherModel* model, int player) {
    if (!is_snes(model) || !valid_player(player)) return;
    const std::string section = controller_section(player_pad_guid(model, player - 1));
    if (section.empty()) return;
    // Only the pad's own section is changed. The player's [GamepadMap] list and the model's name
    // and deadzone stay as they are.
    for (const char* key : {"Controls", "Name", "Deadzone"}) set_config_key(section.c_str(), key, "");
    set_config_key(section.c_str(), "NameCustom", "0");
}

void snes_apply_controller_profile(LauncherModel* model, int player) {
    if (!is_snes(model) || !valid_player(player)) return;
    const int p = player - 1;
    const std::string guid = player_pad_guid(model, p);
    if (guid.empty()) return;
    const std::string controls = profile_value(guid, "Controls");
    // Without a saved list the player's present map stays in force; the deadzone below, by
    // contrast, falls back to 10 when none is saved, and a saved 130 becomes 100.
    if (!controls.empty()) set_config_key("GamepadMap", controls_key(p), controls.c_str());
    const std::string deadzone = profile_value(guid, "Deadzone");
    model->settings.player_deadzone[p] = deadzone.empty() ? 10 : std::clamp(leading_decimal(deadzone), 0, 100);
    const std::string name = profile_value(guid, "Name");
    if (!name.empty()) set_player_pad_name(model, p, name);
    // Last, because refresh_snes_labels reads the map back from the file and would otherwise show
    // the buttons from before the copy.
    refresh_binding_labels(model, player);
}

// ---- 4. The dispatch row ------------------------------------------------------------

namespace {

// Keys live in the generic keybinds.ini.
void load_snes(LauncherModel* model) { generic_binding_row.load(model); }

void set_snes_key(LauncherModel* model, int player, int button, int code) {
    generic_binding_row.set_key(model, player, button, code);
}

void refresh_snes_labels(LauncherModel* model, int player) {
    // The generic row is called for any player number, while pad labels exist here only for
    // players 1 and 2.
    generic_binding_row.refresh_labels(model, player);
    if (valid_player(player)) refresh_pad_labels(model, player - 1);
}

void capture_snes_pad(LauncherModel* model, int player, int action, int kind, int code, int sign) {
    if (valid_player(player)) snes_set_gamepad_map_button(model, player - 1, action, kind, code, sign);
}

void reset_snes_player(LauncherModel* model, int player) {
    if (!valid_player(player)) return;
    // The keys are reset and then saved, and the pad list is written separately, since the two
    // live in different stores. The labels follow once both are done.
    keybinds_reset_player(player);
    keybinds_save();
    snes_gamepad_map_reset(player - 1);
    refresh_binding_labels(model, player);
}

}  // namespace

const BindingConsoleRow snes_binding_row = {
    .load = load_snes,
    .refresh_labels = refresh_snes_labels,
    .set_key = set_snes_key,
    .set_key_slot = nullptr,
    .capture_pad = capture_snes_pad,
    .reset_player = reset_snes_player,
};

// ---- 5. Pad assignment --------------------------------------------------------------

void snes_assign_connected_pads(LauncherModel* model, const ConnectedGamepad* pads, int count) {
    if (!is_snes(model)) return;
    if (!pads) count = 0;
    for (int p = 0; p < 2 && count > 0; ++p) {
        if (!player_on_gamepad(model, p) || !player_pad_guid(model, p).empty()) continue;
        const int other = 1 - p;
        // Looked up inside the loop, so player 2 sees the pad that player 1 has just been given
        // and takes another one.
        const std::string held = player_on_gamepad(model, other) ? player_pad_guid(model, other) : "";
        for (int i = 0; i < count; ++i) {
            const std::string guid = field_text(pads[i].guid);
            if (guid.empty() || guid == held) continue;
            assign_connected_pad(model, p, pads[i]);
            // Comes after the assignment because the profile is looked up by the GUID the player
            // now holds.
            snes_apply_controller_profile(model, p + 1);
            break;
        }
    }
    // Runs for all player slots, and with no pads connected too: a saved name is then still shown,
    // while the slot id keeps its last value.
    for (int p = 0; p < kMaxPlayers; ++p) {
        const std::string guid = player_pad_guid(model, p);
        if (!player_on_gamepad(model, p) || guid.empty()) continue;
        const ConnectedGamepad* pad = connected_pad_with_guid(pads, count, guid);
        // The pad's slot follows it across reconnections, also when its name is saved.
        if (pad) model->pad_id[p] = pad->id;
        const std::string saved = profile_value(guid, "Name");
        // A saved name wins over the one the connected pad reports; with neither, the model's name
        // is left unchanged.
        if (!saved.empty()) set_player_pad_name(model, p, saved);
        else if (pad) set_player_pad_name(model, p, field_text(pad->name));
    }
}
