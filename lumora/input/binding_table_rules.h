// The rules of the controller screen's binding tables, apart from their drawing: which
// table a player gets, its cells and columns, Auto Map's steps, the PlayStation table
// order and its duplicate keys, and the "saved" notices under the tables.
//
// Players are 0-based here.
#pragma once
#include <cstddef>
#include <functional>

struct ConsoleProfile;
struct LauncherModel;

// ---- Which table
enum class BindingTableKind { Generic, PsxPad, PsxKeys };
BindingTableKind binding_table_kind(const LauncherModel* model, int player);

// The generic table of a player.
struct GenericTableShape {
    bool model_held;      // codes in the settings block, not labels from the files
    int slots;            // 1, or 2 for a primary and an alternate key
    bool keyboard_title;  // "KEYBOARD BINDINGS" rather than "INPUT BINDINGS"
    bool gamepad_cells;   // cells take pad inputs
    int count;            // buttons shown
};
GenericTableShape generic_table_shape(const LauncherModel* model, int player);

// ---- Cells and columns
constexpr float kBindingButtonWidth = 160.0f;      // one slot
constexpr float kBindingSlotButtonWidth = 118.0f;  // each of two slots
// The widest of the first `count` names plus 20, at least `minimum` (also without names).
float binding_label_width(const ConsoleProfile* profile, int count, float minimum,
                          const std::function<float(const char*)>& text_width);
float binding_cell_width(float label_width, int slots);
// The profile's layout table is used when its size is exactly the button count.
bool binding_layout_used(const ConsoleProfile* profile, int count);
// The layout's columns, else as many cells as fit, 1-4.
int binding_table_columns(const ConsoleProfile* profile, int count, float available_width, float cell_width);
// The button of cell n (cells run left to right, then down).
int binding_cell_button(const ConsoleProfile* profile, int count, int columns, int cell);
// The name of a button, "?" when the profile has none for it.
const char* binding_button_name(const ConsoleProfile* profile, int button);

// ---- Auto Map: one capture per button, one after the other
struct AutoMapState {
    int player = -1;  // -1 idle
    int step = -1;    // buttons already started; -1 idle
};
extern AutoMapState auto_map;   // lives for the whole run

bool auto_map_running(const AutoMapState& state, int player);
void auto_map_start(AutoMapState& state, int player);
void auto_map_end(AutoMapState& state);
// The button Auto Map asks for at a position: the position, or the layout's entry there.
int auto_map_button(const ConsoleProfile* profile, int count, int position);
// One frame of the shown player's Auto Map: it ends on Escape (or a cancelled capture) and
// after the last button; otherwise, with no capture running and the input free, it moves
// on and returns the button whose capture is to start. -1 for nothing to start.
int auto_map_advance(AutoMapState& state, int player, const ConsoleProfile* profile, int count, bool escape,
                     bool capture_active, bool input_free);
// The button the prompt names: the one last started (the first before any).
int auto_map_prompt_button(const AutoMapState& state, const ConsoleProfile* profile, int count);

// Whether a pad is at rest (no button down, sticks and triggers inside the dead band);
// the frame loop's gamepads, replaced in tests. Pad 0 is unknown, and at rest.
extern std::function<bool(int pad_id)> binding_pad_idle;

// ---- PlayStation tables
constexpr int kPsxTableRows = 8;
constexpr int kPsxTableColumns = 3;
constexpr int kPsxButtonCount = 24;
// Button of row r and column c.
int psx_table_button(int row, int column);
// An empty label or "(unbound)".
bool psx_label_unbound(const char* label);
// A bound label that the player's 48 key labels (24 primary, 24 alternate) hold twice or more.
bool psx_label_repeated(const LauncherModel* model, int player, const char* label);
// The other buttons whose primary or alternate key label equals that of (button, slot),
// each once in button order, this button too when its other slot holds it; joined by
// ", " and cut at 159 characters.
void psx_also_bound_to(const LauncherModel* model, int player, int button, int slot, char* out, size_t size);

// ---- "Input Profile Saved!" and its failure
struct SavedNotice {
    double until = 0.0;   // GUI time
    bool written = true;
};
constexpr double kSavedNoticeSeconds = 2.5;
void note_saved(SavedNotice& notice, bool written, double now);
// The line to show now, with its theme colour; null when the notice has run out.
const char* saved_notice_text(const SavedNotice& notice, double now, int* colour);

// The two PlayStation deadlines (gamepad table, keyboard table); they live for the whole run.
extern SavedNotice psx_pad_saved, psx_keys_saved;
