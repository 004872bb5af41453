// The look every settings row shares (a muted label on the left, its control flush with the
// right edge), the width rules of combos and cycling buttons, three small widgets, five
// complete display rows, and the result callbacks of the pages' file pickers.
#pragma once
#include "lumora/window/theme.h"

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

void on_transfer_pak_save_picked(LauncherModel* model, int player, const char* path);
void on_transfer_pak_cart_picked(LauncherModel* model, int player, const char* path);
void on_toolchain_zip_picked(LauncherModel* model, const char* path);
void on_msu1_folder_picked(LauncherModel* model, const char* path);
void on_hd_pack_folder_picked(LauncherModel* model, const char* path);
void on_shader_picked(LauncherModel* model, const char* path);
void on_memcard_picked(LauncherModel* model, int slot, const char* path);
void on_memcard_created(LauncherModel* model, int slot, const char* path);
void on_save_import_picked(LauncherModel* model, const char* path);
void on_game_panel_file_picked(LauncherModel* model, const char* path);
