// The look every settings row shares (a muted label on the left, its control flush with the
// right edge), the width rules of combos and cycling buttons, three small widgets, five
// complete display rows, and the result callbacks of the pages' file pickers.
#pragma once
#include "lumora/window/theme.h"

#include "imgui.h"

#include <functional>

struct LauncherModel;

// ---- Choice tables

struct SettingChoice {
    int value;
    const char* label;   // untranslated
};
extern const SettingChoice run_ahead_choices[5];
extern const SettingChoice fullscreen_choices[3];
extern const SettingChoice window_scale_choices[6];

// ---- Layout helpers

using CycleNextFunction = void (*)(LauncherModel* model);
using CycleLabelFunction = const char* (*)(const LauncherModel* model);
using CycleVisitFunction = void (*)(const char* label, void* user);

constexpr int kCycleLabelLimit = 64;
constexpr int kCycleLabelSize = 64;
constexpr float kMinimumControlWidth = 150.0f;
constexpr float kCycleButtonHeight = 30.0f;

// The translated row label in the muted colour (with its tooltip, for the labels that have
// one); the cursor then sits where a control of control_width ends flush with the right
// edge, or the row gap after the label when the line is too short for that.
void draw_setting_label(const char* label, const LauncherTheme& theme, float control_width);
// The tooltip of a row label, or null (untranslated).
const char* setting_label_tooltip(const char* label);
// Visits each distinct label a cycling setting shows, in cycle order from the current value,
// and returns how many there are (0-64). The cycle is stepped on a copy of the model that
// reaches no host and names no file, so measuring changes nothing.
int measure_cycle_labels(LauncherModel* model, CycleNextFunction next, CycleLabelFunction label,
                         CycleVisitFunction visit, void* user);
// Visit function: keeps the widest translated label in the float the user pointer names.
void widen_to_text(const char* label, void* user);
// The label the last measuring call stored in slot index ("" outside 0-63).
const char* measured_cycle_label(int index);
// Widths of the control of a row: at least 150, at most what the line leaves after the
// label and the row gap (but never under 150).
float cycle_button_width(LauncherModel* model, const char* row_label, const LauncherTheme& theme,
                         CycleNextFunction next, CycleLabelFunction label);
float combo_control_width(const char* row_label, const LauncherTheme& theme, bool with_arrow, float widest_text);

// ---- Row kinds and their parts
//
// Every row's label goes through draw_setting_label. Buttons whose label follows a value,
// a translation or a host text keep one id ("text###id"), so keyboard and gamepad focus
// stay on them when the label changes; list entries sit under their index.

// On the same line, moves the cursor so that an item of the width ends at the right edge,
// at least min_gap after the previous item.
void same_line_flush_right(float width, float min_gap = 0.0f);
// The text (as given) as the last item's tooltip: after the normal hover delay, or at once.
void delayed_tooltip(const char* text, bool also_when_disabled = false);
void hover_tooltip(const char* text, bool also_when_disabled = false);
// Checkbox row: the label (control width: the frame height unless given), then a checkbox
// with the "##" id. True when clicked; the caller calls the toggle.
bool draw_checkbox_row(const char* label, const char* id, bool checked, const LauncherTheme& theme,
                       float control_width = 0.0f);
// The button of a cycling row, width x 30, showing the text as given, inside the scope.
bool draw_cycle_button(const char* scope, const char* text, float width);
// Cycling row: the label, then a button as wide as the cycle's widest label showing the
// translated current one, inside the scope (the label when null). A click steps the cycle;
// true when it did.
bool draw_cycling_row(LauncherModel* model, const char* label, const char* scope, CycleNextFunction next,
                      CycleLabelFunction current, const LauncherTheme& theme);
// Combo row: the label, then a combo as wide as the widest translated option (with the
// arrow) previewing the translated preview; each non-empty option is a selectable showing
// its translated text under its index. The index chosen in this frame, else -1.
using ComboOptionFunction = std::function<const char*(int index)>;
int draw_combo_row(const char* label, const char* id, const char* preview, int count, const ComboOptionFunction& option,
                   int current, const LauncherTheme& theme);

// A bordered block of the Settings view: as high as its content, or filling the rest of
// its column without scrolling. The caller ends the child.
bool begin_settings_block(const char* id, bool fills_column);

// ---- Widgets

// A tick (ok) or a cross, one text line high, at the cursor.
void draw_verdict_mark(bool ok, const LauncherTheme& theme);
// One row of the caller's table: the translated name, the value as given, a mark.
void draw_name_value_row(const char* name, const char* value, const LauncherTheme& theme, bool show_mark,
                         bool mark_ok);

// ---- Display rows

void draw_fullscreen_row(LauncherModel* model, const LauncherTheme& theme);
void draw_window_scale_row(LauncherModel* model, const LauncherTheme& theme);
void draw_run_ahead_row(LauncherModel* model, const LauncherTheme& theme);
// True when a mod forces VSync off and the row was drawn here; else nothing is drawn.
bool draw_vsync_row(LauncherModel* model, const LauncherTheme& theme);
// Nothing without aspect choices.
void draw_aspect_ratio_row(LauncherModel* model, const LauncherTheme& theme);
// The preview of the window scale combo for a stored value ("1x" below 2, "" above 6).
const char* window_scale_preview(int scale);
// The table label of a value, or "" when the table has none.
const char* setting_choice_label(const SettingChoice* choices, int count, int value);

// ---- Picker result callbacks: a chosen path goes to the model, a cancel does nothing

void on_toolchain_zip_picked(LauncherModel* model, const char* path);
void on_msu1_folder_picked(LauncherModel* model, const char* path);
void on_hd_pack_folder_picked(LauncherModel* model, const char* path);
void on_shader_picked(LauncherModel* model, const char* path);
void on_memcard_picked(LauncherModel* model, int slot, const char* path);
void on_memcard_created(LauncherModel* model, int slot, const char* path);
void on_save_import_picked(LauncherModel* model, const char* path);
void on_game_panel_file_picked(LauncherModel* model, const char* path);
