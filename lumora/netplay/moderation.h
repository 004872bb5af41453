// The player's private moderation list: accounts whose chat is hidden ("ignored") or that
// are hidden everywhere and kept away by the matchmaker ("blocked"), keyed by the lobby
// server's opaque account id. One process-wide list, loaded once from moderation.ini in
// the launcher's folder and written back whole after every change. GUI thread only.
#pragma once
#include <cstddef>

enum ModerationState : int {
    kModerationNone = 0,
    kModerationIgnored = 1,
    kModerationBlocked = 2,
};

constexpr int kModerationMaxEntries = 512;
constexpr size_t kModerationIdSize = 40;     // 39 characters and the terminator
constexpr size_t kModerationNameSize = 64;   // 63 characters and the terminator

struct ModerationEntry {
    char id[kModerationIdSize];
    char name[kModerationNameSize];
    int state;   // ModerationState, 1 or 2 while listed
};

// Resets the list and reads "<folder>/moderation.ini" ("." for a null or empty folder).
// A missing file gives an empty list. A file that exists but cannot be read also gives an
// empty list, and then the list is never saved, so the file is not overwritten.
void moderation_load(const char* folder);
// 0 written; -1 (with a line on standard error) when the list was never loaded, the file
// could not be read at load time, or writing failed.
int moderation_save();

int moderation_state(const char* id);     // 0 for a null, empty or unlisted id
int moderation_listed(const char* id);    // 1 when ignored or blocked
int moderation_blocked(const char* id);   // 1 when blocked
// Adds, changes (state 1 or 2) or removes (state 0) an entry and saves the list. The id is
// cut to 39 characters. Returns the save's result, 0 when nothing changed, -1 for a
// refused id or state, or a full list.
int moderation_set(const char* id, const char* name, int state);
int moderation_count();
// Changes whenever the list's contents may have changed (a load, a change by
// moderation_set), so what is made of the list can be kept until then.
unsigned moderation_revision();
// 1 with the entry's texts (each cut to its buffer, when given) and state; 0 outside the list.
int moderation_entry(int index, char* id_out, size_t id_size, char* name_out, size_t name_size, int* state_out);
// The blocked ids joined with ';' as far as they fit whole; returns the full length.
unsigned moderation_blocked_ids(char* out, size_t size);

// Whether an id can be kept: not empty, no control character, ';' or '=', no leading
// '[', '#' or ';', no leading or trailing blank. Anything else would break the file or
// the ';'-joined list.
bool moderation_id_acceptable(const char* id);
// Removes leading spaces and tabs and trailing spaces, tabs, CR and LF in place.
void trim_line(char* text);
