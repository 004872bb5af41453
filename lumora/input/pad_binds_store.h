// The pad-binds store: which gamepad input drives each console action, as one shared
// mapping plus, for every controller ever used (keyed by its SDL joystick GUID), an
// override mapping, a display name and a deadzone. It lives in input.ini beside the
// console's key-bindings file, which the console's runtime reads too.
//
// One PadBindsSpec describes a console; each console has a family of thin operations
// with its spec bound. Every operation names the file; the first call for a spec binds it
// to one of four global store slots and loads the file, later calls with the same path use
// the loaded store. Every change rewrites the whole file at once; lines outside the owned
// sections ([gamepads], [mapping], [mapping.<guid>]) are kept as they were.
//
// An operation does nothing (0, an empty text, null) for a null spec or when no slot is
// free; an operation on one pad does nothing for a null or empty GUID.
#pragma once
#include <cstddef>

constexpr int LUM_PAD_MAX_STORES = 4;
constexpr int kPadBindsMaxActions = 24;
constexpr int kPadBindsMaxPads = 16;
constexpr int kPadBindsSourceSize = 48;  // a source text holds 47 characters
constexpr int kPadBindsGuidSize = 40;
constexpr int kPadBindsNameSize = 64;
constexpr int kPadBindsPathSize = 1024;

struct PadBindsSpec {
    const char* const* action_names;     // lower case, compared exactly
    const char* const* default_sources;  // same order
    int count;                           // above 24 is used as 24, negative as none
    int group_length;                    // actions in the d-pad group
    int default_deadzone;                // percent, for a new pad
    int key_width;                       // key column of the file; below 1: longest name, at least 11
    const char* header;                  // the top of a new file
    const char* const* marker_prefixes;  // null-terminated, may be null: prefixes only a current file has
    int group_first;                     // first action of the d-pad group (negative is 0)
};

struct PadBindsPad {
    char guid[kPadBindsGuidSize];  // lower case when read from the file
    char name[kPadBindsNameSize];  // empty: none
    int name_custom;               // the user named it; the device name does not replace it
    int deadzone;                  // 0-100
    char mapping[kPadBindsMaxActions][kPadBindsSourceSize];
    int in_use;
};

struct PadBindsStore {
    const PadBindsSpec* spec;  // null: the slot is free
    char default_mapping[kPadBindsMaxActions][kPadBindsSourceSize];  // [mapping]
    PadBindsPad pads[kPadBindsMaxPads];
    int loaded;
    char path[kPadBindsPathSize];
};

extern const PadBindsSpec psx_pad_binds_spec;
extern const PadBindsSpec snes_pad_binds_spec;
extern const PadBindsSpec n64_pad_binds_spec;

// ---- Generic operations (a null path is "input.ini" in the working folder)
PadBindsStore* pad_binds_store_for(const PadBindsSpec* spec, const char* path);
// Reads the file again even for the same path.
PadBindsStore* pad_binds_reload(const PadBindsSpec* spec, const char* path);
// The pad's own source, else the shared [mapping] one, else the spec's default, else
// "(unbound)" (also for an index outside the spec or without a store).
void pad_binds_binding_label(const PadBindsSpec* spec, const char* path, const char* guid, int action, char* text,
                             int size);
// kind 1 an SDL gamepad button, 2 an axis with the direction of sign, anything else clears.
void pad_binds_set_from_input(const PadBindsSpec* spec, const char* path, const char* guid, int action, int kind,
                              int code, int sign);
// The spec's defaults into the pad's own mapping (the shared one stays).
void pad_binds_reset_pad(const PadBindsSpec* spec, const char* path, const char* guid);
// A connected pad: its device name (never a custom one's, never "Gamepad"), and the
// deadzone when it is not negative.
void pad_binds_note_pad(const PadBindsSpec* spec, const char* path, const char* guid, const char* device_name,
                        int deadzone);
// A non-empty name replaces the stored one; a negative deadzone is the spec's default.
// True when the file was written.
bool pad_binds_set_pad_info(const PadBindsSpec* spec, const char* path, const char* guid, const char* name,
                            int name_custom, int deadzone);
void pad_binds_rename_pad(const PadBindsSpec* spec, const char* path, const char* guid, const char* name);
void pad_binds_forget_pad(const PadBindsSpec* spec, const char* path, const char* guid);
int pad_binds_pad_count(const PadBindsSpec* spec, const char* path);
// 1 and the GUID and display name of the index-th remembered pad in slot order.
int pad_binds_pad_at(const PadBindsSpec* spec, const char* path, int index, char* guid, int guid_size, char* name,
                     int name_size);
void pad_binds_pad_name(const PadBindsSpec* spec, const char* path, const char* guid, char* name, int size);
int pad_binds_has_custom_name(const PadBindsSpec* spec, const char* path, const char* guid);
// The spec's default deadzone for a pad the store does not hold.
int pad_binds_deadzone(const PadBindsSpec* spec, const char* path, const char* guid);

// ---- Paths
// The folder of the key-bindings path (up to its last '/') and the file name.
void sibling_input_ini_path(const char* keybinds_path, const char* file_name, char* buffer, size_t size);
void n64_input_ini_path(const char* input_cfg_path, char* buffer, size_t size);

// ---- Console families: each forwards to the generic operation with its spec bound
#define LUM_PAD_BINDS_FAMILY(prefix)                                                                              \
    PadBindsStore* prefix##_pad_binds_reload(const char* path);                                                  \
    void prefix##_pad_binds_binding_label(const char* path, const char* guid, int action, char* text, int size); \
    void prefix##_pad_binds_set_from_input(const char* path, const char* guid, int action, int kind, int code,   \
                                           int sign);                                                             \
    void prefix##_pad_binds_reset_pad(const char* path, const char* guid);                                       \
    void prefix##_pad_binds_note_pad(const char* path, const char* guid, const char* device_name, int deadzone); \
    bool prefix##_pad_binds_set_pad_info(const char* path, const char* guid, const char* name, int name_custom,  \
                                         int deadzone);                                                           \
    void prefix##_pad_binds_rename_pad(const char* path, const char* guid, const char* name);                    \
    void prefix##_pad_binds_forget_pad(const char* path, const char* guid);                                      \
    int prefix##_pad_binds_pad_count(const char* path);                                                          \
    int prefix##_pad_binds_pad_at(const char* path, int index, char* guid, int guid_size, char* name,            \
                                  int name_size);                                                                 \
    void prefix##_pad_binds_pad_name(const char* path, const char* guid, char* name, int size);                  \
    int prefix##_pad_binds_has_custom_name(const char* path, const char* guid);                                  \
    int prefix##_pad_binds_deadzone(const char* path, const char* guid);

LUM_PAD_BINDS_FAMILY(psx)
LUM_PAD_BINDS_FAMILY(snes)
LUM_PAD_BINDS_FAMILY(n64)
#undef LUM_PAD_BINDS_FAMILY

// ---- SNES runtime button names
// "dpadup", "l1", "lb", ... (ignoring case) to their SDL source texts; null for others.
const char* snes_pad_source_from_alias(const char* name);
// Display position 0-11 to the SNES action: d-pad, face buttons, shoulders, start, select.
int snes_display_order_index(int position);
