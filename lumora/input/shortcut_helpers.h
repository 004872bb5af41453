// What the host-shortcut tables of the controller screen and the assist tools view share:
// whether a "Controller" column is shown, the text of a shortcut's pad binding, the
// PlayStation hint under the table, a table row and the note under the table.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

constexpr int kShortcutPadTextSize = 112;

// True for every profile but "psx" (and without a model or profile); on "psx" only while
// player 1 plays on a gamepad that is connected.
bool psx_player1_pad_present(const LauncherModel* model);
// The pad code's label; on "psx" a single button or axis direction reads "select + <label>".
void psx_binding_display_name(const LauncherModel* model, int code, char out[kShortcutPadTextSize]);
// On "psx", when a shortcut holds a single button or axis: the note that Select is held.
void psx_chord_hint(const LauncherModel* model, const LauncherTheme& theme);

// How one table draws its binding buttons: the prompt while the row's capture runs and the
// buttons' width (-FLT_MIN fills the cell).
struct ShortcutButtons {
    const char* key_prompt;
    const char* pad_prompt;
    float width;
};
// Shortcut i's row (under the id i): its name as text, the "key" button and, with the
// Controller column, the "pad" button; a click starts that capture.
void draw_shortcut_row(LauncherModel* model, const LauncherTheme& theme, int index, bool pad_column,
                       const ShortcutButtons& buttons);
// Under the table: the chord hint with the Controller column, else why it is hidden.
void draw_shortcut_table_note(const LauncherModel* model, const LauncherTheme& theme, bool pad_column);
// After a capture the host refused: what was pressed, that the binding stays, and what the
// shortcut takes, in the warning colour.
void draw_shortcut_refusal(const LauncherModel* model, const LauncherTheme& theme);
// The refusal's first line, e.g. "G cannot be used for Virtual Stylus; it stays Tab."; ""
// when nothing was refused.
void shortcut_refusal_text(const LauncherModel* model, char* out, size_t size);
