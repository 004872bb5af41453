// The binding tables' rules.
//
//   1. Which table
//   2. Cells and columns
//   3. Auto Map
//   4. PlayStation tables
//   5. Saved notices
#include "lumora/input/binding_table_rules.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/window/gamepads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Works out what the binding tables show and which button Auto Map captures next, without drawing.
// The column count, the cell order and the Auto Map order all ask binding_layout_used whether the
// profile's layout applies, so they agree as long as they get the same profile and count. What
// lasts between frames is the Auto Map state and the two saved notices, which callers hand to the
// functions by reference.
AutoMapState auto_map;
SavedNotice psx_pad_saved, psx_keys_saved;
std::function<bool(int)> binding_pad_idle = [](int pad_id) { return gamepad_is_idle(SDL_JoystickID(pad_id)) != 0; };

// ---- 1. Which table --------------------------------------------------------------------

namespace {

int clamped_player(int player) { return std::clamp(player, 0, kMaxPlayers - 1); }

bool on_gamepad(const LauncherModel* model, int p) { return model->settings.player_input_source[p] == 2; }

}  // namespace

BindingTableKind binding_table_kind(const LauncherModel* model, int player) {
    if (!model || std::strcmp(binding_profile_id(model), "psx") != 0) return BindingTableKind::Generic;
    const int p = clamped_player(player);
    // A player set to gamepad whose gamepad id is empty gets the keyboard table.
    return on_gamepad(model, p) && model->settings.player_gamepad_id[p][0] ? BindingTableKind::PsxPad
                                                                           : BindingTableKind::PsxKeys;
}

GenericTableShape generic_table_shape(const LauncherModel* model, int player) {
    GenericTableShape shape{};
    if (!model) return shape;
    const int p = clamped_player(player);
    shape.model_held = model->settings_bindings;
    shape.slots = shape.model_held || !model->profile ? 1 : std::max(1, int(model->profile->binding_slot_count));
    shape.keyboard_title = !shape.model_held && !(model->profile && model->profile->binding_pad_column);
    // With labels from the files, a profile without binding_pad_column keeps key cells even for a
    // player on a gamepad.
    shape.gamepad_cells = !shape.keyboard_title && on_gamepad(model, p);
    shape.count = model_binding_button_count(model, p);
    return shape;
}

// ---- 2. Cells and columns --------------------------------------------------------------

float binding_label_width(const ConsoleProfile* profile, int count, float minimum,
                          const std::function<float(const char*)>& text_width) {
    float widest = 0.0f;
    for (int b = 0; profile && text_width && b < count && b < profile->button_count; ++b)
        widest = std::max(widest, text_width(profile->buttons[b].name));
    return count > 0 ? std::max(minimum, widest + 20.0f) : minimum;
}

float binding_cell_width(float label_width, int slots) {
    // With a label of 70, two slots take 70 + 118 + 6 + 118 + 16 = 328 and one takes 70 + 160 + 16
    // = 246.
    return slots >= 2 ? label_width + kBindingSlotButtonWidth + 6.0f + kBindingSlotButtonWidth + 16.0f
                      : label_width + kBindingButtonWidth + 16.0f;
}

bool binding_layout_used(const ConsoleProfile* profile, int count) {
    return profile && profile->binding_layout && profile->binding_layout_columns > 0 &&
           profile->binding_layout_rows > 0 && profile->binding_layout_columns * profile->binding_layout_rows == count;
}

int binding_table_columns(const ConsoleProfile* profile, int count, float available_width, float cell_width) {
    if (binding_layout_used(profile, count)) return profile->binding_layout_columns;
    // A width of 1000 with cells of 328 gives 3 columns; a width of 200 gives 0, which the clamp
    // lifts to 1.
    const float fit = cell_width > 0.0f ? std::floor(available_width / cell_width) : 1.0f;
    return int(std::clamp(fit, 1.0f, 4.0f));
}

int binding_cell_button(const ConsoleProfile* profile, int count, int columns, int cell) {
    // With a layout, `columns` has to be the count binding_table_columns returned. For 3 columns
    // of 8 rows, cell 4 is column 1, row 1 and reads entry 1 * 8 + 1 = 9.
    if (!binding_layout_used(profile, count) || columns <= 0) return cell;
    // The layout lists its buttons column by column.
    return profile->binding_layout[(cell % columns) * profile->binding_layout_rows + cell / columns];
}

const char* binding_button_name(const ConsoleProfile* profile, int button) {
    if (!profile || button < 0 || button >= profile->button_count || !profile->buttons[button].name) return "?";
    return profile->buttons[button].name;
}

// ---- 3. Auto Map -----------------------------------------------------------------------

bool auto_map_running(const AutoMapState& state, int player) { return state.step >= 0 && state.player == player; }

void auto_map_start(AutoMapState& state, int player) {
    state.player = player;
    state.step = 0;
}

void auto_map_end(AutoMapState& state) {
    state.player = -1;
    state.step = -1;
}

int auto_map_button(const ConsoleProfile* profile, int count, int position) {
    // `position` has to lie in 0 to count - 1 already. With a layout the run goes down the
    // columns, although the cells are drawn across the rows.
    return binding_layout_used(profile, count) ? profile->binding_layout[position] : position;
}

int auto_map_advance(AutoMapState& state, int player, const ConsoleProfile* profile, int count, bool escape,
                     bool capture_active, bool input_free) {
    if (!auto_map_running(state, player)) return -1;
    // Escape comes before the capture test, so it ends the run even while a capture is active.
    if (escape) {
        auto_map_end(state);
        return -1;
    }
    if (capture_active || !input_free) return -1;
    // Reached once the last capture is over, since an active one returned above; with a count of 0
    // the run ends on its first free frame.
    if (state.step >= count) {
        auto_map_end(state);
        return -1;
    }
    // The step goes up as the button is handed out: the first call returns position 0 and leaves
    // step at 1.
    return auto_map_button(profile, count, state.step++);
}

int auto_map_prompt_button(const AutoMapState& state, const ConsoleProfile* profile, int count) {
    // step counts started buttons, so the current position is one lower; step 0 gives -1 and falls
    // back to the first.
    int k = state.step - 1;
    if (k < 0 || k >= count) k = 0;
    return count > 0 ? auto_map_button(profile, count, k) : 0;
}

// ---- 4. PlayStation tables -------------------------------------------------------------

namespace {

// Column by column: d-pad and left stick; face buttons and right stick; shoulders, Start,
// Select and the stick clicks.
constexpr int kPsxOrder[kPsxTableColumns][kPsxTableRows] = {
    {0, 1, 2, 3, 16, 17, 18, 19},
    {6, 5, 7, 4, 20, 21, 22, 23},
    {8, 9, 10, 11, 14, 15, 12, 13},
};

const char* key_label_of(const LauncherModel* model, int p, int button, int slot) {
    return slot == 1 ? model->alt_key_label[p][button] : model->key_label[p][button];
}

bool same_label(const char* a, const char* b) { return std::strncmp(a, b, 32) == 0; }

}  // namespace

int psx_table_button(int row, int column) {
    if (row < 0 || row >= kPsxTableRows || column < 0 || column >= kPsxTableColumns) return -1;
    // The order is stored by column, so row 2 of column 1 is kPsxOrder[1][2], button 7.
    return kPsxOrder[column][row];
}

bool psx_label_unbound(const char* label) { return !label || !label[0] || std::strcmp(label, "(unbound)") == 0; }

bool psx_label_repeated(const LauncherModel* model, int player, const char* label) {
    if (!model || psx_label_unbound(label)) return false;
    const int p = clamped_player(player);
    int seen = 0;
    for (int b = 0; b < kPsxButtonCount; ++b)
        for (int slot = 0; slot < 2; ++slot) seen += same_label(key_label_of(model, p, b, slot), label);
    // The slot the label came from counts itself, so a second hit makes a repeat, even in the
    // other slot of the same button.
    return seen >= 2;
}

void psx_also_bound_to(const LauncherModel* model, int player, int button, int slot, char* out, size_t size) {
    if (!out || size == 0) return;
    // Set before the checks below, so an early return leaves an empty string.
    out[0] = '\0';
    if (!model || button < 0 || button >= kPsxButtonCount) return;
    const int p = clamped_player(player);
    const char* label = key_label_of(model, p, button, slot);
    if (psx_label_unbound(label)) return;
    constexpr size_t kLimit = 159;
    std::string list;
    for (int b = 0; b < kPsxButtonCount && list.size() < kLimit; ++b) {
        // The button itself is compared through its other slot alone, as its own slot would match
        // itself.
        const bool match = b == button ? same_label(key_label_of(model, p, b, slot == 1 ? 0 : 1), label)
                                       : same_label(model->key_label[p][b], label) ||
                                             same_label(model->alt_key_label[p][b], label);
        if (!match) continue;
        std::string piece = (list.empty() ? "" : ", ") + std::string(binding_button_name(model->profile, b));
        // The separator counts too: a list of 150 and a piece of 14 leave room for 9, and at 159
        // the loop stops.
        if (list.size() + piece.size() > kLimit) piece.resize(kLimit - list.size());   // cut, and the list ends
        list += piece;
    }
    std::snprintf(out, size, "%s", list.c_str());
}

// ---- 5. Saved notices ------------------------------------------------------------------

void note_saved(SavedNotice& notice, bool written, double now) {
    notice.until = now + kSavedNoticeSeconds;
    notice.written = written;
}

const char* saved_notice_text(const SavedNotice& notice, double now, int* colour) {
    // At the deadline itself the line is already gone, so a redraw at `until` removes it. A notice
    // not yet set has `until` 0 and stays hidden; `colour` is then left alone.
    if (now >= notice.until) return nullptr;
    if (colour) *colour = notice.written ? 10 : 14;
    return notice.written ? "Input Profile Saved!" : "Could not save the input profile.";
}
