// Pad-binds store.
//
// Sections:
//   1. The three console specs
//   2. Slots, texts and pads
//   3. Reading input.ini
//   4. D-pad group repair
//   5. Writing input.ini
//   6. Store binding
//   7. Operations
//   8. Paths
//   9. Console families and the SNES runtime's button names
#include "lumora/input/pad_binds_store.h"

#include "lumora/input/binding_file_io.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// ---- 1. The three console specs -----------------------------------------------------

namespace {

// The position in this list is the action number, shared with kPsxSources and with each stored
// mapping. The four directions come first because the spec's repair group starts at 0.
constexpr const char* kPsxActions[] = {
    "up", "down", "left", "right", "triangle", "circle", "cross", "square",
    "l1", "l2", "r1", "r2", "l3", "r3", "start", "select",
    "ls_up", "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left", "rs_right",
};
// Same order as kPsxActions. The spelling matters beyond display: repair_group compares these
// texts exactly with what a mapping holds.
constexpr const char* kPsxSources[] = {
    "dpup", "dpdown", "dpleft", "dpright", "y", "b", "a", "x",
    "leftshoulder", "lefttrigger", "rightshoulder", "righttrigger", "leftstick", "rightstick", "start", "back",
    "lefty-", "lefty+", "leftx-", "leftx+", "righty-", "righty+", "rightx-", "rightx+",
};
// Files written before the stick actions existed lack these.
constexpr const char* kPsxMarkers[] = {"ls_", "rs_", nullptr};

constexpr const char* kSnesActions[] = {
    "up", "down", "left", "right", "select", "start", "a", "b", "x", "y", "l", "r",
};
// The face buttons go by position, not by letter: the SNES A sits on the right, where SDL's "b"
// is, so "a" gets "b" and "x" gets "y".
constexpr const char* kSnesSources[] = {
    "dpup", "dpdown", "dpleft", "dpright", "back", "start", "b", "a", "y", "x", "leftshoulder", "rightshoulder",
};

// The directions start at index 4, after a, b, z and start, so the N64 spec sets group_first to 4.
constexpr const char* kN64Actions[] = {
    "a", "b", "z", "start", "dpad_up", "dpad_down", "dpad_left", "dpad_right", "l", "r",
    "c_up", "c_down", "c_left", "c_right", "stick_up", "stick_down", "stick_left", "stick_right",
};
// The C buttons take the right stick, one signed half-axis each, as the analog stick does with the
// left one.
constexpr const char* kN64Sources[] = {
    "a", "b", "lefttrigger+", "start", "dpup", "dpdown", "dpleft", "dpright", "leftshoulder", "rightshoulder",
    "righty-", "righty+", "rightx-", "rightx+", "lefty-", "lefty+", "leftx-", "leftx+",
};

// The [controller] section belongs to the runtime; the store only carries it along.
constexpr char kPsxHeader[] =
    "; Brindle input mapping. PSX buttons are active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "\n"
    "[controller]\n"
    "enabled = true\n"
    "device = 0\n"
    "deadzone = 3277\n"
    "\n";
// Used only when no line of an old file is kept. After that its comment lines come back through
// kept_lines like any foreign line, without the empty line at the end.
constexpr char kSnesHeader[] =
    "; Tamsin input mapping. A SNES button is active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>],\n"
    "; keyed by SDL joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "\n";
constexpr char kN64Header[] =
    "; Ferrow input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \u2014 they stay in the runners' own input.cfg.\n"
    "\n";

}  // namespace

// The width of 9 fits the action names but not "name_custom", which has 11 characters; "%-*s" then
// adds no padding and cuts nothing, so the line still reads back.
const PadBindsSpec psx_pad_binds_spec = {
    .action_names = kPsxActions,
    .default_sources = kPsxSources,
    .count = 24,
    .group_length = 4,
    .default_deadzone = 10,
    .key_width = 9,
    .header = kPsxHeader,
    .marker_prefixes = kPsxMarkers,
    .group_first = 0,
};

// A key_width of 0 makes the writer work the width out from the action names. Null marker_prefixes
// means a file is not rewritten for lacking certain actions.
const PadBindsSpec snes_pad_binds_spec = {
    .action_names = kSnesActions,
    .default_sources = kSnesSources,
    .count = 12,
    .group_length = 4,
    .default_deadzone = 10,
    .key_width = 0,
    .header = kSnesHeader,
    .marker_prefixes = nullptr,
    .group_first = 0,
};

// The repair group covers indexes 4 to 7, dpad_up to dpad_right; the C buttons and the stick lie
// outside it.
const PadBindsSpec n64_pad_binds_spec = {
    .action_names = kN64Actions,
    .default_sources = kN64Sources,
    .count = 18,
    .group_length = 4,
    .default_deadzone = 15,
    .key_width = 0,
    .header = kN64Header,
    .marker_prefixes = nullptr,
    .group_first = 4,
};

namespace {

// ---- 2. Slots, texts and pads -------------------------------------------------------

constexpr size_t kSectionNameMax = 95;
constexpr size_t kMappingKeyMax = 31;

// One slot per spec, free while its spec is null. Nothing here gives a slot back, so
// LUM_PAD_MAX_STORES limits the number of different specs in a run.
PadBindsStore stores[LUM_PAD_MAX_STORES];

// Limits a spec's count to the size of the mapping arrays, so loops over actions stay inside them.
int action_count(const PadBindsSpec* spec) { return std::clamp(spec->count, 0, kPadBindsMaxActions); }

bool valid_action(const PadBindsSpec* spec, int action) { return action >= 0 && action < action_count(spec); }

std::string_view table_text(const char* const* table, int i) {
    return table && table[i] ? std::string_view(table[i]) : std::string_view();
}

std::string_view action_name(const PadBindsSpec* spec, int i) { return table_text(spec->action_names, i); }

// As a mapping holds it: at most 47 characters.
std::string_view default_source(const PadBindsSpec* spec, int i) {
    return table_text(spec->default_sources, i).substr(0, kPadBindsSourceSize - 1);
}

// Cuts by bytes to fit the field and terminates the result, so a text of N or more bytes keeps its
// first N - 1.
template <size_t N>
void copy_cut(char (&field)[N], std::string_view text) {
    size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A null buffer or a size of zero or less is skipped, so a caller of pad_binds_pad_at can leave
// out the GUID or the name.
void copy_to_buffer(char* buffer, int size, std::string_view text) {
    if (!buffer || size <= 0) return;
    size_t n = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool empty_guid(const char* guid) { return !guid || !*guid; }

int clamp_deadzone(int deadzone) { return std::clamp(deadzone, 0, 100); }

// A name that stands for no name at all.
bool placeholder_name(std::string_view name) { return name.empty() || name == "Gamepad"; }

// Names come from devices and from the file; none may break a line of it.
std::string clean_name(const char* name) { return remove_control_characters(name ? name : ""); }

PadBindsPad* find_pad(PadBindsStore* store, std::string_view guid) {
    // Cut as the stored GUID was, so an overlong one still finds its own pad. The comparison is
    // exact while GUIDs from the file are lower-cased, so callers need to pass them in lower case.
    guid = guid.substr(0, kPadBindsGuidSize - 1);
    if (guid.empty()) return nullptr;
    for (PadBindsPad& pad : store->pads)
        if (pad.in_use && guid == pad.guid) return &pad;
    return nullptr;
}

// The pad of the GUID, or a new one in the lowest free slot with the spec's defaults
// under the shared mapping; null when all slots are taken.
PadBindsPad* pad_for_guid(PadBindsStore* store, std::string_view guid) {
    guid = guid.substr(0, kPadBindsGuidSize - 1);
    if (guid.empty()) return nullptr;
    if (PadBindsPad* pad = find_pad(store, guid)) return pad;
    for (PadBindsPad& pad : store->pads) {
        if (pad.in_use) continue;
        // The slot may still hold bytes of an earlier pad, so it is cleared before it is filled.
        std::memset(&pad, 0, sizeof pad);
        pad.in_use = 1;
        pad.deadzone = store->spec->default_deadzone;
        copy_cut(pad.guid, guid);
        // The mapping is copied once, here; a later change to the shared mapping does not reach
        // this pad. An action that is unbound in the shared mapping starts with the spec's
        // default.
        for (int a = 0; a < action_count(store->spec); ++a)
            copy_cut(pad.mapping[a], store->default_mapping[a][0] ? std::string_view(store->default_mapping[a])
                                                                  : default_source(store->spec, a));
        return &pad;
    }
    return nullptr;
}

// ---- 3. Reading input.ini -----------------------------------------------------------

// The lower-cased name of a section line, as both the reader and the writer see it.
std::string owned_section_name(std::string_view line) {
    return lower_ascii(bracket_section_name(trim_white_space(line)).substr(0, kSectionNameMax));
}

// Needs at least one character after "mapping.", so "[mapping.]" names no pad and its lines are
// not read.
bool is_pad_section(std::string_view name) { return name.size() > 8 && name.substr(0, 8) == "mapping."; }

int read_decimal(std::string_view value) {
    // Text without a leading number gives 0. The clamp comes before the narrowing to int, and
    // clamp_deadzone then narrows further: "3277" becomes 1000 here and 100 as a pad's deadzone.
    long number = std::strtol(std::string(value.substr(0, 32)).c_str(), nullptr, 10);
    return int(std::clamp(number, -1000L, 1000L));
}

// Only the first of several comma-separated sources is kept; "none" and "disabled" unbind.
void parse_mapping_line(const PadBindsSpec* spec, char (*mapping)[kPadBindsSourceSize], std::string_view key,
                        std::string_view value) {
    // Only the file's key is lower-cased, so the names in a spec have to be lower case to match. A
    // key that matches no action is ignored, and is gone after the next save, which rebuilds the
    // mapping sections from memory.
    const std::string name = lower_ascii(key.substr(0, kMappingKeyMax));
    for (int a = 0; a < action_count(spec); ++a) {
        if (action_name(spec, a) != name) continue;
        std::string_view source = value.substr(0, kPadBindsSourceSize - 1);
        // The text is cut before the comma is looked for and trimmed after it: "Y, B" becomes "Y"
        // and is stored as "y". An empty value ends up as an empty source, which means unbound.
        source = trim_white_space(source.substr(0, source.find(',')));
        std::string text = lower_ascii(remove_control_characters(source));
        if (text == "none" || text == "disabled") text.clear();
        copy_cut(mapping[a], text);
        return;
    }
}

// Lays the file over the defaults that load_store has put in place. Pads come into being as their
// GUIDs turn up, in [gamepads] or in their own section, whichever is first.
void read_store_text(PadBindsStore* store, std::string_view text) {
    enum { kNone, kShared, kPad, kGamepads } section = kNone;
    PadBindsPad* pad = nullptr;
    for (const std::string& raw : split_file_lines(text)) {
        std::string_view line = binding_content_line(raw);
        if (line.empty()) continue;
        if (line[0] == '[') {
            const std::string name = owned_section_name(line);
            // Back to none for each header, so the lines of a foreign section such as [controller]
            // are skipped and its deadzone is not taken for a pad's.
            section = kNone;
            if (name == "mapping") section = kShared;
            else if (name == "gamepads") section = kGamepads;
            else if (is_pad_section(name)) {
                section = kPad;
                // Null when all slots are taken; the test of pad further down then skips the lines
                // of that section.
                pad = pad_for_guid(store, std::string_view(name).substr(8));
            }
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view key = trim_white_space(line.substr(0, equals));
        std::string_view value = trim_white_space(line.substr(equals + 1));
        if (section == kShared) {
            parse_mapping_line(store->spec, store->default_mapping, key, value);
        } else if (section == kGamepads) {
            // Listing a GUID is enough to create the pad, even without a mapping section of its
            // own. The key is cut and lower-cased so that it meets the same pad as its section
            // header.
            if (PadBindsPad* named = pad_for_guid(store, lower_ascii(key.substr(0, kPadBindsGuidSize - 1))))
                copy_cut(named->name, remove_control_characters(value));
        } else if (section == kPad && pad) {
            const std::string pad_key = lower_ascii(key);
            if (pad_key == "deadzone") pad->deadzone = clamp_deadzone(read_decimal(value));
            else if (pad_key == "name_custom") pad->name_custom = read_decimal(value) != 0;
            else if (pad_key == "name") {
                // A name from [gamepads] that was read earlier has precedence. The writer puts
                // names only in [gamepads], so a name found here moves there at the next save.
                if (!pad->name[0]) copy_cut(pad->name, remove_control_characters(value));
            } else {
                parse_mapping_line(store->spec, pad->mapping, key, value);
            }
        }
    }
}

// Reads spec->marker_prefixes without a null test, so load_store checks it first. One line
// starting with any of the prefixes is enough, in whatever section it stands.
bool has_marker_line(const PadBindsSpec* spec, std::string_view text) {
    for (const std::string& raw : split_file_lines(text)) {
        std::string_view line = trim_white_space(raw);
        for (const char* const* prefix = spec->marker_prefixes; *prefix; ++prefix)
            if (line.substr(0, std::strlen(*prefix)) == *prefix) return true;
    }
    return false;
}

// ---- 4. D-pad group repair ----------------------------------------------------------

// Undoes a capture that took a direction's input from a sibling direction that still
// holds it: such a direction gets its own default back.
bool repair_group(const PadBindsSpec* spec, char (*mapping)[kPadBindsSourceSize]) {
    const int first = std::max(spec->group_first, 0);
    // The end is held to the action count, so a group that reaches past the last action is simply
    // shortened.
    const int end = std::min(action_count(spec), first + std::max(spec->group_length, 0));
    bool changed = false;
    for (int i = first; i < end; ++i) {
        std::string_view source = mapping[i];
        // An unbound direction and one on its own default have nothing to repair.
        if (source.empty() || source == default_source(spec, i)) continue;
        for (int j = first; j < end; ++j) {
            if (j == i || mapping[j] != default_source(spec, j) || default_source(spec, j) != source) continue;
            copy_cut(mapping[i], default_source(spec, i));
            changed = true;
            break;
        }
    }
    return changed;
}

// ---- 5. Writing input.ini -----------------------------------------------------------

int key_width(const PadBindsSpec* spec) {
    if (spec->key_width >= 1) return spec->key_width;
    // 11 is the length of "name_custom", the longest key the writer adds to the actions, so the
    // equals signs line up even when the action names are shorter.
    size_t longest = 11;
    for (int a = 0; a < action_count(spec); ++a) longest = std::max(longest, action_name(spec, a).size());
    return int(longest);
}

void append_line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats twice, first to measure and then to write, so long names are not cut. The second pass
// needs its own va_list, because the first one is used up by the measuring call.
void append_line(std::string& out, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        // One byte more for the terminator vsnprintf writes; only the n characters before it are
        // appended.
        std::vector<char> line(size_t(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, again);
        out.append(line.data(), size_t(n));
    }
    va_end(again);
    out += '\n';
}

void append_mapping(std::string& out, const PadBindsSpec* spec, int width,
                    const char (*mapping)[kPadBindsSourceSize]) {
    for (int a = 0; a < action_count(spec); ++a) {
        const std::string name(action_name(spec, a));
        // An unbound action is written as "none" and not left out, because load_store starts from
        // the defaults and a missing line would bring the default back.
        append_line(out, "%-*s = %s", width, name.c_str(), mapping[a][0] ? mapping[a] : "none");
    }
}

// The old file's lines outside the owned sections, exactly as they were (carriage
// returns and leading white space included); empty lines are dropped.
std::string kept_lines(std::string_view old) {
    std::string kept;
    bool skipping = false;
    size_t start = 0;
    while (start < old.size()) {
        size_t end = old.find('\n', start);
        if (end == std::string_view::npos) end = old.size();
        std::string_view line = old.substr(start, end - start);
        start = end + 1;
        // A line holding just a carriage return is not empty here and is kept.
        if (line.empty()) continue;
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[') {
            const std::string name = owned_section_name(line);
            // Everything up to the next foreign header is dropped, comments included, since
            // save_store writes these sections anew. A bare "[mapping.]" is dropped as well,
            // although the reader takes nothing from it.
            skipping = name == "mapping" || name == "gamepads" || name.compare(0, 8, "mapping.") == 0;
            if (skipping) continue;
        }
        if (skipping) continue;
        kept.append(line);
        kept += '\n';
    }
    return kept;
}

// Rewrites the whole file. A file that is there but cannot be read is left alone, so the
// lines the store does not own are never lost; the change then stays in memory.
bool save_store(const PadBindsStore* store) {
    const PadBindsSpec* spec = store->spec;
    std::string old;
    if (read_binding_file(store->path, old) == ReadResult::Failed) return false;
    std::string out = kept_lines(old);
    // The header goes in only when nothing was kept, so it is not repeated in a file that already
    // has foreign lines.
    if (out.empty() && spec->header) out = spec->header;

    // Without a named pad the [gamepads] header is left out altogether.
    bool any_named = false;
    for (const PadBindsPad& pad : store->pads) any_named |= pad.in_use && pad.name[0];
    if (any_named) {
        out += "[gamepads]\n";
        // GUIDs are stored as the caller passed them, so control characters are removed at this
        // point; a line break inside one would otherwise split the line.
        for (const PadBindsPad& pad : store->pads)
            if (pad.in_use && pad.name[0])
                append_line(out, "%s = %s", remove_control_characters(pad.guid).c_str(),
                            remove_control_characters(pad.name).c_str());
        out += '\n';
    }

    const int width = key_width(spec);
    out += "[mapping]\n";
    append_mapping(out, spec, width, store->default_mapping);
    out += '\n';
    // Unnamed pads are written here too, so they survive a reload through their own section even
    // though [gamepads] does not list them.
    for (const PadBindsPad& pad : store->pads) {
        if (!pad.in_use) continue;
        append_line(out, "[mapping.%s]", remove_control_characters(pad.guid).c_str());
        append_line(out, "%-*s = %d", width, "deadzone", clamp_deadzone(pad.deadzone));
        append_line(out, "%-*s = %d", width, "name_custom", pad.name_custom ? 1 : 0);
        append_mapping(out, spec, width, pad.mapping);
        out += '\n';
    }
    return safe_write_file(store->path, out);
}

// ---- 6. Store binding ---------------------------------------------------------------

PadBindsStore* bind_slot(const PadBindsSpec* spec) {
    // A store belongs to the address of its spec, not to its contents: two equal specs at
    // different addresses get two stores. That is why the specs are single global objects.
    if (!spec) return nullptr;
    for (PadBindsStore& store : stores)
        if (store.spec == spec) return &store;
    for (PadBindsStore& store : stores) {
        if (store.spec) continue;
        // Clears loaded and path as well, so pad_binds_store_for goes on to read the file for a
        // new slot.
        std::memset(&store, 0, sizeof store);
        store.spec = spec;
        return &store;
    }
    std::fprintf(stderr, "[pad_binds] no free store for spec %p \u2014 raise LUM_PAD_MAX_STORES\n",
                 static_cast<const void*>(spec));
    return nullptr;
}

PadBindsStore* load_store(PadBindsStore* store, const char* path) {
    const PadBindsSpec* spec = store->spec;
    copy_cut(store->path, path ? path : "input.ini");
    // Runs over the whole array, not just the spec's actions, so entries past the count are empty.
    // Defaults and the cleared pads must be in place before reading, because the file may name
    // only some actions.
    for (int a = 0; a < kPadBindsMaxActions; ++a)
        copy_cut(store->default_mapping[a], a < action_count(spec) ? default_source(spec, a) : "");
    std::memset(store->pads, 0, sizeof store->pads);

    std::string text;
    const ReadResult read = read_binding_file(store->path, text);
    if (read == ReadResult::Ok) read_store_text(store, text);
    // Runs after the whole text is read, since a direction can be judged only once its siblings
    // are known. The pads' mappings are repaired separately from the shared one.
    bool repaired = repair_group(spec, store->default_mapping);
    for (PadBindsPad& pad : store->pads)
        if (pad.in_use) repaired |= repair_group(spec, pad.mapping);

    // For PSX, a file without a single line starting with "ls_" or "rs_" is rewritten, which adds
    // the stick actions with the defaults already in memory.
    const bool outdated = read == ReadResult::Ok && spec->marker_prefixes && !has_marker_line(spec, text);
    // A file that could not be read is not written, and one that needed no repair stays byte for
    // byte as it was. A missing file is created.
    if (read == ReadResult::Missing || (read == ReadResult::Ok && (repaired || outdated))) save_store(store);
    // Set whatever the read or the save gave, so an unreadable file is not tried again at each
    // operation on the same path.
    store->loaded = 1;
    return store;
}

// The bound and loaded store of a pad operation; null for an empty GUID.
PadBindsStore* store_for_pad(const PadBindsSpec* spec, const char* path, const char* guid) {
    // The GUID is tested first, so a call without one neither loads nor creates a file.
    return empty_guid(guid) ? nullptr : pad_binds_store_for(spec, path);
}

}  // namespace

// Each spec holds one file at a time: a different path replaces the mapping and all pads in the
// same store, so a pad pointer obtained earlier must not be kept across calls.
PadBindsStore* pad_binds_store_for(const PadBindsSpec* spec, const char* path) {
    PadBindsStore* store = bind_slot(spec);
    if (!store) return nullptr;
    // Without a path the file is always read again.
    if (store->loaded && path && store->path[0] && std::strcmp(store->path, path) == 0) return store;
    return load_store(store, path);
}

PadBindsStore* pad_binds_reload(const PadBindsSpec* spec, const char* path) {
    PadBindsStore* store = bind_slot(spec);
    if (!store) return nullptr;
    // Without this, the same path would be answered from memory and changes made to the file by
    // others would not be seen.
    store->loaded = 0;
    return pad_binds_store_for(spec, path);
}

// ---- 7. Operations ------------------------------------------------------------------

void pad_binds_binding_label(const PadBindsSpec* spec, const char* path, const char* guid, int action, char* text,
                             int size) {
    if (!text || size <= 0) return;
    std::string_view label;
    PadBindsStore* store = pad_binds_store_for(spec, path);
    if (store && valid_action(spec, action)) {
        // find_pad and not pad_for_guid, so asking for a label does not create a pad. An empty
        // source falls through to the shared mapping and then to the spec's default; "(unbound)"
        // remains for a bad action, a null store or an empty default.
        const PadBindsPad* pad = empty_guid(guid) ? nullptr : find_pad(store, guid);
        if (pad && pad->mapping[action][0]) label = pad->mapping[action];
        else if (store->default_mapping[action][0]) label = store->default_mapping[action];
        else label = default_source(spec, action);
    }
    copy_to_buffer(text, size, label.empty() ? "(unbound)" : label);
}

void pad_binds_set_from_input(const PadBindsSpec* spec, const char* path, const char* guid, int action, int kind,
                              int code, int sign) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    if (!store || !valid_action(spec, action)) return;
    PadBindsPad* pad = pad_for_guid(store, guid);
    if (!pad) return;
    char* source = pad->mapping[action];
    // Cleared first, so a kind other than 1 or 2, or a button code outside SDL's range, unbinds
    // the action; the save then writes it as "none".
    source[0] = '\0';
    if (kind == 1) {
        // The range is tested before the cast to the SDL enum.
        const char* name = code >= 0 && code < SDL_GAMEPAD_BUTTON_COUNT
                               ? SDL_GetGamepadStringForButton(SDL_GamepadButton(code))
                               : nullptr;
        if (name) copy_text_bounded(source, kPadBindsSourceSize, name);
    } else if (kind == 2) {
        const char* name = code >= 0 && code < SDL_GAMEPAD_AXIS_COUNT
                               ? SDL_GetGamepadStringForAxis(SDL_GamepadAxis(code))
                               : nullptr;
        // The left stick's vertical axis with sign -1 becomes "lefty-". A sign of zero counts as
        // plus, and an axis without a name is written as "axis+" or "axis-".
        std::snprintf(source, kPadBindsSourceSize, "%s%c", name && *name ? name : "axis", sign < 0 ? '-' : '+');
    }
    save_store(store);
}

void pad_binds_reset_pad(const PadBindsSpec* spec, const char* path, const char* guid) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    PadBindsPad* pad = store ? pad_for_guid(store, guid) : nullptr;
    if (!pad) return;
    // Goes back to the spec's defaults, not to the shared mapping that a new pad starts from. Name
    // and deadzone stay as they are.
    for (int a = 0; a < action_count(spec); ++a) copy_cut(pad->mapping[a], default_source(spec, a));
    save_store(store);
}

void pad_binds_note_pad(const PadBindsSpec* spec, const char* path, const char* guid, const char* device_name,
                        int deadzone) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    PadBindsPad* pad = store ? pad_for_guid(store, guid) : nullptr;
    if (!pad) return;
    const std::string name = clean_name(device_name);
    // A name the user chose is not overwritten by the device's own, unless the stored one is
    // empty. A device that reports nothing or just "Gamepad" leaves the stored name alone.
    if (!placeholder_name(name) && (!pad->name_custom || !pad->name[0])) copy_cut(pad->name, name);
    // A negative deadzone means no change here, whereas in pad_binds_set_pad_info it means the
    // spec's default.
    if (deadzone >= 0) pad->deadzone = clamp_deadzone(deadzone);
    save_store(store);
}

// False means there was no store or slot for the GUID, or the file was not written; in the second
// case the new values are still in memory. An empty name keeps the old one, but name_custom and
// the deadzone are set regardless.
bool pad_binds_set_pad_info(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                            int name_custom, int deadzone) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    PadBindsPad* pad = store ? pad_for_guid(store, guid) : nullptr;
    if (!pad) return false;
    const std::string clean = clean_name(name);
    if (!clean.empty()) copy_cut(pad->name, clean);
    pad->name_custom = name_custom != 0;
    pad->deadzone = clamp_deadzone(deadzone < 0 ? spec->default_deadzone : deadzone);
    return save_store(store);
}

void pad_binds_rename_pad(const PadBindsSpec* spec, const char* path, const char* guid, const char* name) {
    // Tested before the store is looked up, so an empty name has no effect at all, not even a
    // load.
    const std::string clean = clean_name(name);
    if (clean.empty()) return;
    PadBindsStore* store = store_for_pad(spec, path, guid);
    PadBindsPad* pad = store ? pad_for_guid(store, guid) : nullptr;
    if (!pad) return;
    copy_cut(pad->name, clean);
    pad->name_custom = 1;
    save_store(store);
}

void pad_binds_forget_pad(const PadBindsSpec* spec, const char* path, const char* guid) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    // Only looks the pad up: pad_for_guid would create an unknown pad just to remove it.
    PadBindsPad* pad = store ? find_pad(store, guid) : nullptr;
    if (!pad) return;
    // Clearing in_use frees the slot. The save then writes neither the pad's section nor its
    // [gamepads] line, and kept_lines has dropped the old ones.
    std::memset(pad, 0, sizeof *pad);
    save_store(store);
}

int pad_binds_pad_count(const PadBindsSpec* spec, const char* path) {
    PadBindsStore* store = pad_binds_store_for(spec, path);
    if (!store) return 0;
    int count = 0;
    for (const PadBindsPad& pad : store->pads) count += pad.in_use ? 1 : 0;
    return count;
}

int pad_binds_pad_at(const PadBindsSpec* spec, const char* path, int index, char* guid, int guid_size, char* name,
                     int name_size) {
    PadBindsStore* store = index >= 0 ? pad_binds_store_for(spec, path) : nullptr;
    if (!store) return 0;
    for (const PadBindsPad& pad : store->pads) {
        // index counts down on pads in use only. With slots 0 and 2 taken, index 1 drops to 0 at
        // slot 0, passes slot 1 unchanged and returns slot 2.
        if (!pad.in_use || index-- > 0) continue;
        copy_to_buffer(guid, guid_size, pad.guid);
        std::string display = pad.name;
        if (placeholder_name(display)) {
            const size_t length = std::strlen(pad.guid);
            // Pads without a real name are told apart by the last eight characters of the GUID; a
            // shorter GUID gives plain "Controller".
            display = length >= 8 ? std::string("Controller \u2026") + (pad.guid + length - 8) : "Controller";
        }
        copy_to_buffer(name, name_size, display);
        return 1;
    }
    return 0;
}

void pad_binds_pad_name(const PadBindsSpec* spec, const char* path, const char* guid, char* name, int size) {
    if (!name || size <= 0) return;
    // Emptied first, so an unknown pad gives an empty text. The stored name is returned as it is,
    // without the substitute that pad_binds_pad_at builds.
    name[0] = '\0';
    PadBindsStore* store = store_for_pad(spec, path, guid);
    if (const PadBindsPad* pad = store ? find_pad(store, guid) : nullptr) copy_to_buffer(name, size, pad->name);
}

int pad_binds_has_custom_name(const PadBindsSpec* spec, const char* path, const char* guid) {
    PadBindsStore* store = store_for_pad(spec, path, guid);
    const PadBindsPad* pad = store ? find_pad(store, guid) : nullptr;
    return pad && pad->name_custom ? 1 : 0;
}

int pad_binds_deadzone(const PadBindsSpec* spec, const char* path, const char* guid) {
    // The spec is needed even without a pad, because an unknown or empty GUID answers with the
    // spec's default deadzone.
    if (!spec) return 0;
    PadBindsStore* store = store_for_pad(spec, path, guid);
    const PadBindsPad* pad = store ? find_pad(store, guid) : nullptr;
    return pad ? clamp_deadzone(pad->deadzone) : spec->default_deadzone;
}

// ---- 8. Paths -----------------------------------------------------------------------

void sibling_input_ini_path(const char* keybinds_path, const char* file_name, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    if (!file_name || !*file_name) return;
    const char* slash = keybinds_path ? std::strrchr(keybinds_path, '/') : nullptr;
    // Length of the folder with its slash: for "cfg/keybinds.ini" the slash is at 3, so 4
    // characters are kept and the result is "cfg/input.ini". Without a slash the length is 0 and
    // the file name stands alone. It is an int because "%.*s" takes its precision as one.
    const int folder = slash ? int(slash - keybinds_path) + 1 : 0;
    std::snprintf(buffer, size, "%.*s%s", folder, folder ? keybinds_path : "", file_name);
}

void n64_input_ini_path(const char* input_cfg_path, char* buffer, size_t size) {
    sibling_input_ini_path(input_cfg_path, "input.ini", buffer, size);
}

// ---- 9. Console families and the SNES runtime's button names ------------------------

#define LUM_PAD_BINDS_FAMILY(prefix)                                                                              \
    PadBindsStore* prefix##_pad_binds_reload(const char* path) { return pad_binds_reload(&prefix##_pad_binds_spec, path); } \
    void prefix##_pad_binds_binding_label(const char* path, const char* guid, int action, char* text, int size) { \
        pad_binds_binding_label(&prefix##_pad_binds_spec, path, guid, action, text, size);                        \
    }                                                                                                             \
    void prefix##_pad_binds_set_from_input(const char* path, const char* guid, int action, int kind, int code,   \
                                           int sign) {                                                            \
        pad_binds_set_from_input(&prefix##_pad_binds_spec, path, guid, action, kind, code, sign);                 \
    }                                                                                                             \
    void prefix##_pad_binds_reset_pad(const char* path, const char* guid) {                                      \
        pad_binds_reset_pad(&prefix##_pad_binds_spec, path, guid);                                                \
    }                                                                                                             \
    void prefix##_pad_binds_note_pad(const char* path, const char* guid, const char* device_name, int deadzone) { \
        pad_binds_note_pad(&prefix##_pad_binds_spec, path, guid, device_name, deadzone);                          \
    }                                                                                                             \
    bool prefix##_pad_binds_set_pad_info(const char* path, const char* guid, const char* name, int name_custom,  \
                                         int deadzone) {                                                          \
        return pad_binds_set_pad_info(&prefix##_pad_binds_spec, path, guid, name, name_custom, deadzone);         \
    }                                                                                                             \
    void prefix##_pad_binds_rename_pad(const char* path, const char* guid, const char* name) {                   \
        pad_binds_rename_pad(&prefix##_pad_binds_spec, path, guid, name);                                         \
    }                                                                                                             \
    void prefix##_pad_binds_forget_pad(const char* path, const char* guid) {                                     \
        pad_binds_forget_pad(&prefix##_pad_binds_spec, path, guid);                                               \
    }                                                                                                             \
    int prefix##_pad_binds_pad_count(const char* path) { return pad_binds_pad_count(&prefix##_pad_binds_spec, path); } \
    int prefix##_pad_binds_pad_at(const char* path, int index, char* guid, int guid_size, char* name,            \
                                  int name_size) {                                                                \
        return pad_binds_pad_at(&prefix##_pad_binds_spec, path, index, guid, guid_size, name, name_size);         \
    }                                                                                                             \
    void prefix##_pad_binds_pad_name(const char* path, const char* guid, char* name, int size) {                 \
        pad_binds_pad_name(&prefix##_pad_binds_spec, path, guid, name, size);                                     \
    }                                                                                                             \
    int prefix##_pad_binds_has_custom_name(const char* path, const char* guid) {                                 \
        return pad_binds_has_custom_name(&prefix##_pad_binds_spec, path, guid);                                   \
    }                                                                                                             \
    int prefix##_pad_binds_deadzone(const char* path, const char* guid) {                                        \
        return pad_binds_deadzone(&prefix##_pad_binds_spec, path, guid);                                          \
    }

// Each line defines one console's set of functions, which pass that console's spec to the general
// operations above. The prefix is also pasted into the spec's name, so a new family needs a
// matching <prefix>_pad_binds_spec.
LUM_PAD_BINDS_FAMILY(psx)
LUM_PAD_BINDS_FAMILY(snes)
LUM_PAD_BINDS_FAMILY(n64)
#undef LUM_PAD_BINDS_FAMILY

const char* snes_pad_source_from_alias(const char* name) {
    // Left is the runtime's name, right the source name as a mapping holds it. The result points
    // into this static table, so the caller must not free it.
    static constexpr const char* kAliases[][2] = {
        {"dpadup", "dpup"}, {"dpaddown", "dpdown"}, {"dpadleft", "dpleft"}, {"dpadright", "dpright"},
        {"a", "a"}, {"b", "b"}, {"x", "x"}, {"y", "y"}, {"back", "back"}, {"start", "start"}, {"guide", "guide"},
        {"l1", "leftshoulder"}, {"lb", "leftshoulder"}, {"r1", "rightshoulder"}, {"rb", "rightshoulder"},
        {"l2", "lefttrigger"}, {"r2", "righttrigger"}, {"l3", "leftstick"}, {"r3", "rightstick"},
    };
    const size_t length = name ? std::strlen(name) : 0;
    // An empty or null name gives null, and so does one over 23 characters; the longest alias has
    // nine.
    if (length < 1 || length > 23) return nullptr;
    const std::string lower = lower_ascii(name);
    for (const auto& alias : kAliases)
        if (lower == alias[0]) return alias[1];
    return nullptr;
}

int snes_display_order_index(int position) {
    // Entries are indexes into kSnesActions: the directions keep their places, then come a, b, x,
    // y, l and r, and positions 10 and 11 give 5 and 4, so start is shown before select.
    static constexpr int kOrder[12] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    return position >= 0 && position < 12 ? kOrder[position] : -1;
}
