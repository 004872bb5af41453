// Setting rows and the widgets the pages share.
//
//   1. Choice tables and label tooltips
//   2. Label measuring on a scratch model
//   3. Row label and control widths
//   4. Verdict mark and name/value row
//   5. Row kinds             checkbox, cycling and combo rows, and their buttons and tooltips
//   6. Display rows          fullscreen, window scale, run-ahead, VSync forced by a mod, aspect
//   7. Picker result callbacks
#include "lumora/pages/setting_rows.h"

#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_audio_saves.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- 1. Choice tables and label tooltips -----------------------------------------------

const SettingChoice run_ahead_choices[5] = {
    {0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"},
};
const SettingChoice fullscreen_choices[3] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
// The rows and window_scale_preview pass the table sizes as plain numbers (3 and 6), so a new
// entry here needs those calls changed too.
const SettingChoice window_scale_choices[6] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}, {5, "5x"}, {6, "6x"}};

namespace {

// The label is the lookup key and is compared untranslated, so it must match the row's label
// exactly, including case. A row renamed without its entry here silently loses its tooltip.
struct LabelTooltip {
    const char* label;
    const char* tooltip;
};

constexpr LabelTooltip kLabelTooltips[] = {
    {"Volume", "Adjust output volume without changing game speed."},
    {"Sample rate", "Choose the host audio output sample rate; game speed is unchanged."},
    {"High-quality SPU", "Enhanced audio processing where supported; audible differences can be subtle."},
    {"VSync", "Synchronize presentation with the display to reduce tearing. This does not increase game "
              "simulation speed."},
    {"Renderer", "Choose the graphics backend. OpenGL is needed for external texture replacements."},
    {"Internal resolution", "Choose the resolution used to draw the game; higher settings require more GPU work."},
    {"Dynamic resolution", "Allow internal resolution to decrease when the GPU cannot keep up."},
    {"Lowest resolution", "Lowest resolution permitted by dynamic resolution."},
    {"Antialiasing", "Smooth polygon edges; higher quality can require more GPU work."},
    {"FMV filtering", "Choose how original video frames are scaled. This does not add video detail."},
    {"Language", "Select the launcher interface language. The game's own language may be selected separately."},
};

// Kept out of the table above because it belongs to the combo, not to the label:
// draw_run_ahead_row hands it to choice_combo_row, which shows it after the hover delay.
constexpr const char* kRunAheadTooltip =
    "Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. Each frame of depth\n"
    "costs one extra emulated frame -- start at 1.\n\nLocal only: the runtime turns it off during netplay,\n"
    "where a peer's input cannot be predicted.";

bool non_empty(const char* text) { return text && *text; }

}  // namespace

const char* setting_label_tooltip(const char* label) {
    if (!label) return nullptr;
    for (const LabelTooltip& entry : kLabelTooltips)
        if (std::strcmp(entry.label, label) == 0) return entry.tooltip;
    return nullptr;
}

// The empty string for an unknown value lets callers use the result as a preview without a null
// check.
const char* setting_choice_label(const SettingChoice* choices, int count, int value) {
    for (int i = 0; i < count; ++i)
        if (choices[i].value == value) return choices[i].label;
    return "";
}

// ---- 2. Label measuring on a scratch model ---------------------------------------------

namespace {

// One copy and one label table serve every measuring call. Each call overwrites the last one's
// results, so a visit function must not start another measurement, and measuring has to stay on
// one thread.
LauncherModel cycle_scratch_model;
// Only the slots below the count returned by the last call belong to it; later slots may still
// hold labels of an earlier, longer cycle.
char cycle_label_table[kCycleLabelLimit][kCycleLabelSize];

// The scratch copy is stepped by whatever the row's next function does. Without hosts,
// callbacks and the paths the model writes to, no step can call out or touch a file; the
// binding and light-gun setters then keep their values in the copy's settings.
void cut_off_from_hosts_and_files(LauncherModel& m) {
    // The copy starts with the real model's pointers. A new hook or output path that a cycle step
    // can reach has to be cut off here as well, or merely drawing a row would trigger it.
    m.identify_disc = nullptr;
    m.match_sbi = nullptr;
    m.memcard_hook = nullptr;
    m.bios_status = nullptr;
    m.bios_status_for_content = nullptr;
    m.bios_status_user = nullptr;
    m.host_remembers_selection = true;
    m.remember_selection = nullptr;
    m.remember_disc_set = nullptr;
    m.user = nullptr;
    m.prepare_content = nullptr;
    m.prepare_content_with_progress = nullptr;
    m.rebuild = nullptr;
    m.prepare_bios = nullptr;
    m.toolchain_present = nullptr;
    m.ensure_toolchain = nullptr;
    m.startup_notice = nullptr;
    m.optimize_fmv = nullptr;
    m.apply_fmv_timing = nullptr;
    m.setup_page_hook = nullptr;
    m.setup_jobs_on = false;
    m.pak_info = nullptr;
    m.netplay_view_changed = nullptr;
    m.netplay_host = nullptr;
    m.netplay_on = false;
    m.mod_host = nullptr;
    m.identify_content = nullptr;
    m.identify_user = nullptr;
    m.msu1_patch_path = nullptr;
    m.has_save_path = false;
    m.save_path = nullptr;
    m.password_text_path = nullptr;
    m.password_save_path = nullptr;
    m.patching_offered = false;
    m.patch_cache_folder = nullptr;
    m.zapper_offered = false;
    m.settings_bindings = true;
    m.saves_runtime_config = false;
}

}  // namespace

// Steps the copy until a label comes up a second time, which marks the end of the cycle. With the
// labels Off, On, Off, the third pass (i = 2) matches slot 0 and the result is 2. A cycle that
// never repeats is stopped by the limit of 64.
int measure_cycle_labels(LauncherModel* model, CycleNextFunction next, CycleLabelFunction label,
                         CycleVisitFunction visit, void* user) {
    if (!model || !next || !label || !visit) return 0;
    // A byte copy, so pointers inside it still lead to the real model's data. The cut-off must
    // therefore come before the first step.
    std::memcpy(&cycle_scratch_model, model, sizeof cycle_scratch_model);
    cut_off_from_hosts_and_files(cycle_scratch_model);
    for (int i = 0; i < kCycleLabelLimit; ++i) {
        const char* text = label(&cycle_scratch_model);
        char current[kCycleLabelSize];
        // The label is copied before the step, since next may change the text it points to.
        // Comparison uses the bounded copy, so labels that differ only beyond the slot size count
        // as equal.
        copy_text_bounded(current, sizeof current, text ? text : "");
        // Compares with every earlier label, not just the first, so a cycle that never returns to
        // its start also ends: A, B, C, B gives 3.
        for (int j = 0; j < i; ++j)
            if (std::strcmp(cycle_label_table[j], current) == 0) return i;
        std::memcpy(cycle_label_table[i], current, sizeof current);
        visit(cycle_label_table[i], user);
        // No step after the last slot is filled, because its label would not be read.
        if (i + 1 < kCycleLabelLimit) next(&cycle_scratch_model);
    }
    return kCycleLabelLimit;
}

const char* measured_cycle_label(int index) {
    return index >= 0 && index < kCycleLabelLimit ? cycle_label_table[index] : "";
}

// Only ever raises the float, so the caller must set it to a start value first, and several
// measurements can share one float.
void widen_to_text(const char* label, void* user) {
    if (!user) return;
    float& widest = *static_cast<float*>(user);
    widest = std::max(widest, ImGui::CalcTextSize(translate_text(label)).x);
}

// ---- 3. Row label and control widths ---------------------------------------------------

void draw_setting_label(const char* label, const LauncherTheme& theme, float control_width) {
    // Lowers the text to the baseline of a framed control, so that the label and the control after
    // it line up.
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text(label));
    // The hover test refers to the last item submitted, so it has to stay directly after the label
    // text.
    if (const char* tip = setting_label_tooltip(label); tip && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", translate_text(tip));
    // With zero spacing the cursor stands at the label's end, so the width read next is all that
    // is left of the line. With 400 left and a control of 150 the cursor moves by 250; with 100
    // left it moves by spacing_m only.
    ImGui::SameLine(0.0f, 0.0f);
    const float available = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(theme.spacing_m, available - control_width));
}

namespace {

// What the line leaves for the control after the label and the row gap, applied to w.
float clamp_to_row(float w, const char* row_label, const LauncherTheme& theme) {
    // Subtracts the label's width itself, so the width functions must be called before the label
    // is drawn, while the cursor is still at the start of the line.
    const float room = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(translate_text(row_label)).x -
                       theme.spacing_m;
    // The minimum wins over the room. With a room of 390, a width of 450 becomes 390; with a room
    // of 130 it becomes 150 and the control runs past the edge.
    if (w > room) w = room > kMinimumControlWidth ? room : kMinimumControlWidth;
    return w;
}

}  // namespace

// Measures the whole cycle rather than the current label, so the button keeps its width as the
// value changes. The labels are walked again on each call.
float cycle_button_width(LauncherModel* model, const char* row_label, const LauncherTheme& theme,
                         CycleNextFunction next, CycleLabelFunction label) {
    float widest = 0.0f;
    measure_cycle_labels(model, next, label, widen_to_text, &widest);
    const float w = std::max(kMinimumControlWidth, 2.0f * ImGui::GetStyle().FramePadding.x + widest);
    return clamp_to_row(w, row_label, theme);
}

float combo_control_width(const char* row_label, const LauncherTheme& theme, bool with_arrow, float widest_text) {
    // The arrow button of a combo is a square as high as the frame, so the frame height is also
    // its width.
    const float arrow = with_arrow ? ImGui::GetFrameHeight() : 0.0f;
    const float w = std::max(kMinimumControlWidth, 2.0f * ImGui::GetStyle().FramePadding.x + widest_text + arrow);
    return clamp_to_row(w, row_label, theme);
}

// ---- 4. Verdict mark and name/value row ------------------------------------------------

void draw_verdict_mark(bool ok, const LauncherTheme& theme) {
    // All points are fractions of the line height, so the mark scales with the font. For a height
    // of 20 the tick starts 3.2 from the left at mid-height, drops 5.2 at 8 and rises to 5.2 above
    // the middle at 16.8.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetTextLineHeight();
    const float cy = p.y + 0.5f * h;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (ok) {
        const ImU32 colour = ImGui::GetColorU32(theme_colour(theme, 13));
        const ImVec2 points[3] = {ImVec2(p.x + 0.16f * h, cy), ImVec2(p.x + 0.4f * h, cy + 0.26f * h),
                                  ImVec2(p.x + 0.84f * h, cy - 0.26f * h)};
        dl->AddPolyline(points, 3, colour, ImDrawFlags_None, 2.0f);
    } else {
        const ImU32 colour = ImGui::GetColorU32(theme_colour(theme, 14));
        dl->AddLine(ImVec2(p.x + 0.22f * h, cy - 0.24f * h), ImVec2(p.x + 0.78f * h, cy + 0.24f * h), colour, 2.0f);
        dl->AddLine(ImVec2(p.x + 0.78f * h, cy - 0.24f * h), ImVec2(p.x + 0.22f * h, cy + 0.24f * h), colour, 2.0f);
    }
    // Draw list shapes take no part in the layout; this reserves their square, so the next item
    // does not land on the mark.
    ImGui::Dummy(ImVec2(h, h));
}

// Must be called between BeginTable and EndTable, on a table with at least two columns, or three
// when a mark is shown.
void draw_name_value_row(const char* name, const char* value, const LauncherTheme& theme, bool show_mark,
                         bool mark_ok) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text(name));
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(value ? value : "");
    // TableSetColumnIndex returns false for a column that is not visible, and the mark is then
    // skipped.
    if (show_mark && ImGui::TableSetColumnIndex(2)) draw_verdict_mark(mark_ok, theme);
}

// ---- 5. Row kinds ---------------------------------------------------------------------

void same_line_flush_right(float width, float min_gap) {
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(min_gap, ImGui::GetContentRegionAvail().x - width));
}

// ImGui reports a disabled item as not hovered unless the extra flag is set, so a tooltip that
// explains why a control is greyed out needs also_when_disabled.
void delayed_tooltip(const char* text, bool also_when_disabled) {
    const ImGuiHoveredFlags flags =
        ImGuiHoveredFlags_DelayNormal | (also_when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0);
    if (text && ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text);
}

void hover_tooltip(const char* text, bool also_when_disabled) {
    const ImGuiHoveredFlags flags = also_when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : 0;
    if (text && ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text);
}

// The checkbox works on a local copy, so a click changes nothing by itself. Unless the caller acts
// on the result, the next frame shows the old state again.
bool draw_checkbox_row(const char* label, const char* id, bool checked, const LauncherTheme& theme,
                       float control_width) {
    draw_setting_label(label, theme, control_width > 0.0f ? control_width : ImGui::GetFrameHeight());
    bool value = checked;
    return ImGui::Checkbox(id, &value);
}

bool draw_cycle_button(const char* scope, const char* text, float width) {
    char label[96];
    // ImGui takes the id from the part starting at "###", so the visible text can change without
    // changing the id. As that part is the same for every cycling button, the pushed scope is what
    // tells them apart.
    std::snprintf(label, sizeof label, "%s###cycle", text ? text : "");
    ImGui::PushID(scope ? scope : "");
    const bool clicked = ImGui::Button(label, ImVec2(width, kCycleButtonHeight));
    ImGui::PopID();
    return clicked;
}

// Measuring steps only the scratch copy; the real model is stepped once, after a click. The button
// has already been drawn by then, so the new label appears in the next frame.
bool draw_cycling_row(LauncherModel* model, const char* label, const char* scope, CycleNextFunction next,
                      CycleLabelFunction current, const LauncherTheme& theme) {
    if (!model || !next || !current) return false;
    const float width = cycle_button_width(model, label, theme, next, current);
    draw_setting_label(label, theme, width);
    if (!draw_cycle_button(scope ? scope : label, translate_text(current(model)), width)) return false;
    next(model);
    return true;
}

// Skipped empty options keep their index: with "A", "" and "C", clicking C returns 2. Clicking the
// current entry also returns its index, so a result other than -1 does not mean the value changed.
int draw_combo_row(const char* label, const char* id, const char* preview, int count, const ComboOptionFunction& option,
                   int current, const LauncherTheme& theme) {
    float widest = 0.0f;
    // Runs on every frame, even with the list closed, so that the width does not depend on whether
    // the list is open.
    for (int i = 0; i < count; ++i) {
        const char* text = option(i);
        if (non_empty(text)) widest = std::max(widest, ImGui::CalcTextSize(translate_text(text)).x);
    }
    const float width = combo_control_width(label, theme, true, widest);
    draw_setting_label(label, theme, width);
    ImGui::SetNextItemWidth(width);
    int chosen = -1;
    if (ImGui::BeginCombo(id, translate_text(preview))) {
        for (int i = 0; i < count; ++i) {
            const char* text = option(i);
            if (!non_empty(text)) continue;
            // Two options may translate to the same text; the index keeps their ids apart.
            ImGui::PushID(i);
            if (ImGui::Selectable(translate_text(text), i == current)) chosen = i;
            if (i == current) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return chosen;
}

// A size of zero takes the rest of the column; AutoResizeY shrinks that to the content's height.
// As with every ImGui child, EndChild must follow even when this returns false.
bool begin_settings_block(const char* id, bool fills_column) {
    const ImGuiChildFlags child = ImGuiChildFlags_Borders | (fills_column ? 0 : ImGuiChildFlags_AutoResizeY);
    const ImGuiWindowFlags window = fills_column ? ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse : 0;
    return ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), child, window);
}

// ---- 6. Display rows -------------------------------------------------------------------

namespace {

// A combo row over a choice table. True when an entry was clicked in this frame, with its
// value in *chosen.
bool choice_combo_row(const char* row_label, const char* id, const char* preview, const SettingChoice* choices,
                      int count, int selected_value, int* chosen, const LauncherTheme& theme,
                      const char* hover_tooltip = nullptr) {
    // Stays -1 for a value the table lacks, so no entry is highlighted in the list.
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (choices[i].value == selected_value) current = i;
    const int index = draw_combo_row(row_label, id, preview, count, [&](int i) { return choices[i].label; }, current,
                                     theme);
    if (hover_tooltip) delayed_tooltip(hover_tooltip);
    // Without a click *chosen is left untouched. The display rows rely on this: they preload it
    // with the stored value and can pass it on afterwards either way.
    if (index < 0) return false;
    *chosen = choices[index].value;
    return true;
}

}  // namespace

// Zero and negative values read as "1x", matching the entry that draw_window_scale_row highlights
// for them.
const char* window_scale_preview(int scale) {
    if (scale < 2) return "1x";
    return setting_choice_label(window_scale_choices, 6, scale);
}

// The same variable serves as selected value and as output. That works because the selected value
// is passed by copy. The setter runs only after a click.
void draw_fullscreen_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    int chosen = model->settings.fullscreen_mode;
    if (choice_combo_row("Fullscreen", "##fullscreen", model_fullscreen_mode_label(model),
                         fullscreen_choices, 3, chosen, &chosen, theme))
        model_set_fullscreen_mode(model, chosen);
}

void draw_window_scale_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    int chosen = model->settings.window_scale;
    choice_combo_row("Window scale", "##window_scale", window_scale_preview(chosen),
                     window_scale_choices, 6, std::max(chosen, 1), &chosen, theme);
    // Every frame, so a stored value outside 1-6 is repaired as soon as the row shows.
    model_set_window_scale(model, chosen);
}

void draw_run_ahead_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    int chosen = model->settings.run_ahead;
    choice_combo_row("Run-ahead", "##run_ahead", setting_choice_label(run_ahead_choices, 5, chosen),
                     run_ahead_choices, 5, chosen, &chosen, theme, kRunAheadTooltip);
    // Runs every frame, not just after a click; without one, the setter receives the stored value
    // again.
    model_set_run_ahead(model, chosen);
}

// The caller should draw its normal VSync row only when this returns false, or the setting would
// appear twice.
bool draw_vsync_row(LauncherModel* model, const LauncherTheme& theme) {
    const char* name = model_vsync_forcing_mod_name(model);
    if (!name) return false;
    float widest = 0.0f;
    // Measures all three choices although only "Off" is shown, so the combo is not narrowed to
    // that one word.
    for (const char* text : {"Off", "On", "Adaptive"}) widest = std::max(widest, ImGui::CalcTextSize(translate_text(text)).x);
    const float width = combo_control_width("VSync", theme, true, widest);
    draw_setting_label("VSync", theme, width);
    ImGui::SetNextItemWidth(width);
    ImGui::BeginDisabled();
    // The combo is disabled and has no entries; EndCombo is still needed whenever BeginCombo
    // returns true.
    if (ImGui::BeginCombo("##vsync_overridden", translate_text("Off"))) ImGui::EndCombo();
    ImGui::EndDisabled();
    // A wrap position of 0 wraps at the right edge of the content region, so a long mod name
    // continues on the next line instead of being cut off.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
    ImGui::Text("%s %s", translate_text("Off while this mod is on:"), name);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    return true;
}

void draw_aspect_ratio_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // Choices come either from a host's list of names or from the flags. A list counts only with a
    // positive count, and with neither source the row is left out.
    const bool host_list = model->aspect_names && model->aspect_count > 0;
    if (!host_list && model->aspect_flags == 0) return;
    const char* label = non_empty(model->aspect_label) ? model->aspect_label : "Aspect ratio";
    const float width = cycle_button_width(model, label, theme, model_cycle_aspect_ratio, model_aspect_ratio_label);
    const char* badge = "EXPERIMENTAL";
    // The added 8 is the gap passed to SameLine below, and the two must stay equal. A badge 90
    // wide reserves 98, so button, gap and badge together end at the right edge.
    const float badge_width = model->aspect_experimental ? ImGui::CalcTextSize(badge).x + 8.0f : 0.0f;
    draw_setting_label(label, theme, width + badge_width);
    // The shown name may come from the host: the button keeps one id whatever it reads.
    if (draw_cycle_button("aspect_ratio", model_aspect_ratio_label(model), width)) model_cycle_aspect_ratio(model);
    if (model->aspect_experimental) {
        ImGui::SameLine(0.0f, 8.0f);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(theme_colour(theme, 14), "%s", badge);
    }
    if (non_empty(model->aspect_tooltip) && ImGui::IsItemHovered(ImGuiHoveredFlags_DelayNormal))
        ImGui::SetTooltip("%s", model->aspect_tooltip);
}

// ---- 7. Picker result callbacks --------------------------------------------------------

void on_toolchain_zip_picked(LauncherModel* model, const char* path) {
    if (!model || !path) return;
    copy_text_bounded(model->toolchain_zip_path, sizeof model->toolchain_zip_path, path);
    model->setup_notice[0] = '\0';
}

// Only a null path counts as a cancel; an empty string is still handed to the model. The same
// holds for the callbacks below.
void on_msu1_folder_picked(LauncherModel* model, const char* path) {
    if (path) model_set_msu1_folder(model, path);
}

void on_hd_pack_folder_picked(LauncherModel* model, const char* path) {
    if (path) model_set_hd_texture_pack_path(model, path);
}

void on_shader_picked(LauncherModel* model, const char* path) {
    if (path) model_set_shader_path(model, path);
}

// The slot is passed on as given, so it must be the one the picker was opened for.
void on_memcard_picked(LauncherModel* model, int slot, const char* path) {
    if (path) model_set_memcard_path(model, slot, path);
}

void on_memcard_created(LauncherModel* model, int slot, const char* path) {
    if (path) model_create_memcard(model, slot, path);
}

void on_save_import_picked(LauncherModel* model, const char* path) {
    if (path) model_import_save(model, path);
}

void on_game_panel_file_picked(LauncherModel* model, const char* path) {
    if (path) model_select_content(model, path);
}
