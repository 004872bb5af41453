// The items of a player's input source combo: none, the keyboard (with or without the
// mouse) and the gamepads the player can take. The callers draw the combo itself.
#pragma once
#include "lumora/window/connected_gamepad.h"

struct LauncherModel;

constexpr int kPadEntryLimit = 32;

struct PadEntry {
    char guid[40];   // never empty in a list
    char name[64];   // "Controller" for a source name that is empty or "Gamepad"
    int id;          // the connected pad's id, 0 when it is not connected
    bool connected;
};

// The pads offered to a player (0-based) on every profile but "nes": on "psx" the
// remembered pads, the player's own pad and the connected ones, merged by GUID; elsewhere
// the connected ones. At most `limit` entries (kPadEntryLimit); returns their count.
int input_source_entries(const LauncherModel* model, int player, const ConnectedGamepad* pads, int pad_count,
                         PadEntry* out, int limit);
// Another active player plays on a pad with this GUID.
bool pad_entry_taken(const LauncherModel* model, int player, const char* guid);
// "<name>", or "<name> (disconnected)", cut at 95 characters.
void pad_entry_label(const PadEntry& entry, char* out, int size);

// Draws the items into the combo the caller opened; a choice takes effect at once.
void draw_input_source_combo(LauncherModel* model, int player);
