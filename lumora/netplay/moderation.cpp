// The moderation list and moderation.ini.
//
//   1. List state      the process-wide list and its text rules
//   2. Reading         moderation_load
//   3. Writing         moderation_save
//   4. Queries         state, entries, the blocked-id list
//   5. Changes         moderation_set
#include "lumora/netplay/moderation.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/safe_write.h"
#include "lumora/netplay/peer_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

// ---- 1. List state -------------------------------------------------------------------

namespace {

// Only the first count entries are meaningful. Their order carries no meaning, as removal moves
// the last entry into the gap. Saving needs loaded set and unreadable clear; queries work
// regardless and find an empty list before the first load.
struct ModerationList {
    bool loaded = false;
    bool unreadable = false;   // the file exists but could not be read: never overwrite it
    std::string path;
    int count = 0;
    ModerationEntry entries[kModerationMaxEntries];
};

ModerationList g_list;
unsigned g_revision = 0;   // counts every change of the list's contents

// Each line starts with '#', so moderation_load skips it. Saving rebuilds the whole file from this
// text and the entries, so comments added by hand are not carried over.
const char kFileHeader[] =
    "# Players you have chosen not to hear from, or not to meet.\n"
    "#\n"
    "# The key on the left is an opaque account id from the lobby server.\n"
    "# The name on the right is only a LABEL, so this file is readable --\n"
    "# it is never matched on, and it is whatever the player was last\n"
    "# called. Renaming does not escape this list, and nobody inherits an\n"
    "# entry by taking a name.\n"
    "#\n"
    "#   [ignored]  their chat is hidden\n"
    "#   [blocked]  hidden everywhere, and the matchmaker is asked not to\n"
    "#              pair you\n"
    "#\n"
    "# Written by the launcher; safe to edit by hand while it is closed.\n";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_control(unsigned char c) { return c < 32 || c == 127; }

// Names are labels from the network or a hand-edited file: cleaned as peer texts, so a
// written line always stays one line.
void store_name(char (&out)[kModerationNameSize], const char* name) { copy_peer_text(out, sizeof out, name); }

// The comparison is exact and case-sensitive, and the first match wins if an edited file lists an
// id twice. The index holds only until the next removal or load.
int find_entry(const char* id) {
    for (int i = 0; i < g_list.count; ++i)
        if (std::strcmp(g_list.entries[i].id, id) == 0) return i;
    return -1;
}

}  // namespace

bool moderation_id_acceptable(const char* id) {
    if (!id || !*id) return false;
    size_t length = std::strlen(id);
    // An id starts its line in the file, where '[' would be read as a section and '#' or ';' as a
    // comment.
    if (id[0] == '[' || id[0] == '#' || id[0] == ';') return false;
    // Blanks at either end would be trimmed on reading, and the id would come back as a different
    // one.
    if (is_blank(id[0]) || is_blank(id[length - 1])) return false;
    // '=' separates the id from the name in the file, ';' separates ids in moderation_blocked_ids,
    // and a control character such as a newline would break the line. Bytes of 128 and above pass.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(id); *p; ++p)
        if (is_control(*p) || *p == ';' || *p == '=') return false;
    return true;
}

// Trims in place. "  ab \r\n" has start 2 and end 4, so two characters move to the front and the
// result is "ab". A text of blanks only ends with start equal to end and becomes empty.
void trim_line(char* text) {
    if (!text) return;
    size_t start = 0;
    while (is_blank(text[start])) ++start;
    size_t end = std::strlen(text);
    while (end > start && (is_blank(text[end - 1]) || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    // The source and target ranges may overlap, which memmove allows and memcpy does not.
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

// ---- 2. Reading ------------------------------------------------------------------------

void moderation_load(const char* folder) {
    // Counted even if the load fails, since the old entries are dropped in either case and a
    // caller comparing revisions has to notice.
    ++g_revision;
    g_list.count = 0;
    // Set before the file is opened, so a missing file still counts as loaded: the list is empty
    // and the first save can create the file.
    g_list.loaded = true;
    g_list.unreadable = false;
    g_list.path = std::string(folder && *folder ? folder : ".") + "/moderation.ini";

    // Only a regular file is read: a FIFO or a device in its place would block.
    ReadResult opened = ReadResult::Ok;
    std::string error;
    const int fd = open_regular_file(g_list.path.c_str(), &opened, &error);
    FILE* f = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        // Either the file was opened but got no stream, or opening it failed outright. Any other
        // result just leaves an empty list that may be saved.
        if (fd >= 0 || opened == ReadResult::Failed) {
            g_list.unreadable = true;
            std::fprintf(stderr, "[lum] %s\n", fd >= 0 ? (g_list.path + " cannot be read").c_str() : error.c_str());
        }
        return;
    }
    int section = kModerationNone;
    char line[512];
    bool line_start = true;
    // fgets hands over at most 511 characters at a time, so a longer line arrives in pieces; only
    // a piece ending in a newline lets the next one count as a line start. A last line without a
    // newline is still read.
    while (std::fgets(line, sizeof line, f)) {
        size_t length = std::strlen(line);
        bool whole = length > 0 && line[length - 1] == '\n';
        // The rest of an over-long line is dropped, never read as a line of its own.
        bool continuation = !line_start;
        line_start = whole;
        if (continuation) continue;
        trim_line(line);
        if (!line[0] || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // An unknown heading switches to no section, so its entries are skipped and not
            // credited to the section above it.
            section = std::strcmp(line, "[ignored]") == 0   ? kModerationIgnored
                      : std::strcmp(line, "[blocked]") == 0 ? kModerationBlocked
                                                            : kModerationNone;
            continue;
        }
        if (section == kModerationNone) continue;
        if (g_list.count >= kModerationMaxEntries) break;
        // Splits at the first '=', so a name may contain more of them: "id1 = a=b" gives the id
        // "id1" and the name "a=b". A line without '=' is an entry with no name.
        char* name = std::strchr(line, '=');
        if (name) *name++ = '\0';
        trim_line(line);
        if (name) trim_line(name);
        // An id that is too long is skipped, not cut, because a shortened id could match a
        // different account.
        if (std::strlen(line) >= kModerationIdSize || !moderation_id_acceptable(line)) continue;
        ModerationEntry& entry = g_list.entries[g_list.count++];
        std::memset(&entry, 0, sizeof entry);
        copy_text_bounded(entry.id, sizeof entry.id, line);
        store_name(entry.name, name ? name : "");
        entry.state = section;
    }
    if (std::ferror(f)) {
        // A read error midway drops the entries read so far and bars saving, so a partial list
        // never replaces the full file.
        g_list.unreadable = true;
        g_list.count = 0;
        std::fprintf(stderr, "[lum] %s cannot be read: %s\n", g_list.path.c_str(), std::strerror(errno));
    }
    std::fclose(f);
}

// ---- 3. Writing ------------------------------------------------------------------------

int moderation_save() {
    if (!g_list.loaded) return -1;
    if (g_list.unreadable) {
        std::fprintf(stderr, "[lum] %s was not saved: it could not be read at start-up\n", g_list.path.c_str());
        return -1;
    }
    std::string text = kFileHeader;
    const struct { int state; const char* section; } kSections[] = {{kModerationIgnored, "ignored"},
                                                                   {kModerationBlocked, "blocked"}};
    for (const auto& s : kSections) {
        bool any = false;
        for (int i = 0; i < g_list.count; ++i) {
            const ModerationEntry& entry = g_list.entries[i];
            if (entry.state != s.state) continue;
            // The heading is written just before a section's first entry, so an empty section
            // leaves none. With no entries at all the file holds only the header.
            if (!any) text += std::string("\n[") + s.section + "]\n";
            any = true;
            text += std::string(entry.id) + " = " + entry.name + "\n";
        }
    }
    std::string error;
    if (!safe_write_file(g_list.path, text, &error)) {
        std::fprintf(stderr, "[lum] the moderation list was not saved: %s\n", error.c_str());
        return -1;
    }
    return 0;
}

// ---- 4. Queries ------------------------------------------------------------------------

int moderation_state(const char* id) {
    if (!id || !*id) return kModerationNone;
    int index = find_entry(id);
    return index < 0 ? kModerationNone : g_list.entries[index].state;
}

// Blocked implies hidden as well, so a caller deciding whether to show something asks this, while
// moderation_blocked answers the stricter question alone.
int moderation_listed(const char* id) {
    int state = moderation_state(id);
    return state == kModerationIgnored || state == kModerationBlocked;
}

int moderation_blocked(const char* id) { return moderation_state(id) == kModerationBlocked; }

int moderation_count() { return g_list.count; }

unsigned moderation_revision() { return g_revision; }

// Each output is optional and skipped when its pointer is null or its size is 0. An index out of
// range returns 0 and leaves all outputs untouched.
int moderation_entry(int index, char* id_out, size_t id_size, char* name_out, size_t name_size, int* state_out) {
    if (index < 0 || index >= g_list.count) return 0;
    const ModerationEntry& entry = g_list.entries[index];
    if (id_out && id_size) copy_text_bounded(id_out, id_size, entry.id);
    if (name_out && name_size) copy_text_bounded(name_out, name_size, entry.name);
    if (state_out) *state_out = entry.state;
    return 1;
}

// Returns the full length without the terminator, whatever fits, so a null buffer can be used to
// measure. Only whole ids are written: "ab" and "cde" need 7 bytes, and a size of 6 yields "ab"
// while still returning 6.
unsigned moderation_blocked_ids(char* out, size_t size) {
    if (out && size) out[0] = '\0';
    size_t total = 0;
    bool writing = out && size;
    for (int i = 0; i < g_list.count; ++i) {
        const ModerationEntry& entry = g_list.entries[i];
        if (entry.state != kModerationBlocked) continue;
        size_t separator = total ? 1 : 0;
        size_t length = std::strlen(entry.id);
        // The extra 1 is the terminator, which memcpy copies along with each id, so the output is
        // a complete string after every step.
        if (writing && total + separator + length + 1 <= size) {
            if (separator) out[total] = ';';
            std::memcpy(out + total + separator, entry.id, length + 1);
        } else {
            // Once an id does not fit, none after it is written, even a shorter one; the offset
            // total has moved past the end of the written text.
            writing = false;
        }
        total += separator + length;
    }
    return unsigned(total);
}

// ---- 5. Changes ------------------------------------------------------------------------

int moderation_set(const char* raw_id, const char* name, int state) {
    if (!raw_id || !*raw_id) return 0;
    if (state != kModerationNone && state != kModerationIgnored && state != kModerationBlocked) return -1;
    // Ids are kept at their field size; what is kept must still read back as the same id.
    char id[kModerationIdSize];
    copy_text_bounded(id, sizeof id, raw_id);
    if (!moderation_id_acceptable(id)) {
        std::fprintf(stderr, "[lum] moderation: refused an account id that cannot be stored\n");
        return -1;
    }
    int index = find_entry(id);
    if (index >= 0) {
        ++g_revision;
        if (state == kModerationNone) {
            // Fills the gap with the last entry, which avoids shifting the rest. Removing the last
            // entry copies it onto itself, and the smaller count then drops it.
            g_list.entries[index] = g_list.entries[g_list.count - 1];
            --g_list.count;
        } else {
            ModerationEntry& entry = g_list.entries[index];
            entry.state = state;
            // An empty or null name keeps the label already stored, so a caller knowing only the
            // id does not erase it.
            if (name && *name) store_name(entry.name, name);
        }
        return moderation_save();
    }
    // Removing an id that is not listed succeeds without a save or a new revision.
    if (state == kModerationNone) return 0;
    // A full list refuses new ids before anything is changed; entries already listed were handled
    // above and can still be changed or removed.
    if (g_list.count >= kModerationMaxEntries) return -1;
    ++g_revision;
    ModerationEntry& entry = g_list.entries[g_list.count++];
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.id, id, sizeof id);
    entry.state = state;
    if (name && *name) store_name(entry.name, name);
    return moderation_save();
}
