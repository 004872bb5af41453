// What the consoles' binding bridges share about players and their pads: the input source
// and GUID of a player, pad display names, the connected pad of a GUID, and the pad
// records of a pad-binds store that the controller screen edits. Players are 0-based here.
#pragma once
#include "lumora/window/connected_gamepad.h"

#include <cstring>
#include <string>
#include <string_view>

struct LauncherModel;
struct PadBindsSpec;

constexpr int kInputSourceKeyboard = 1;
constexpr int kInputSourceGamepad = 2;

bool player_on_gamepad(const LauncherModel* model, int p);
// A copy: switching a player's input clears the field it came from.
std::string player_pad_guid(const LauncherModel* model, int p);
// Empty, or the name the window reports for a pad SDL cannot name.
bool placeholder_pad_name(std::string_view name);
void set_player_pad_name(LauncherModel* model, int p, const std::string& name);
// default_pad_name of the GUID.
std::string built_pad_name(const std::string& guid);

// The records the window fills are fixed fields; never read past them.
template <size_t N>
std::string field_text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

const ConnectedGamepad* connected_pad_with_guid(const ConnectedGamepad* pads, int count, const std::string& guid);
// model_set_player_input with the pad's slot, name and GUID.
void assign_connected_pad(LauncherModel* model, int p, const ConnectedGamepad& pad);

// ---- Pad records in a pad-binds store (none refreshes labels)
// A gamepad player with a GUID: the player's name (or the one built from the GUID), the
// store's custom flag and the deadzone (0-100) into the store; the model takes the name.
// True when the store's file was written.
bool save_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p);
// A non-empty name (control characters removed) for the player's pad.
void rename_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p, const char* name);
// The store forgets the player's pad; every gamepad player on it moves to the keyboard.
// False when the player has no pad.
bool forget_pad_record(const PadBindsSpec* spec, const char* path, LauncherModel* model, int p);
