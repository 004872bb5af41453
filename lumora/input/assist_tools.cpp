// The assist tools view.
//
//   1. Rules
//   2. Shortcut block     title, table, note, reset, listening line
//   3. The view
#include "lumora/input/assist_tools.h"

#include "lumora/input/controller_widgets.h"
#include "lumora/input/shortcut_helpers.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>

// ---- 1. Rules --------------------------------------------------------------------------

bool assist_speed_slider_shown(const LauncherModel* model) {
    return model && model->ff_scale <= 1 && model->ff_max > model->ff_min;
}

int assist_fast_forward_speed(const LauncherModel* model, int value) {
    // The lower bound is the smaller of both limits because std::clamp is undefined when its low
    // bound exceeds its high one. With limits 2..8 a value of 9 becomes 8; with ff_min 4 and
    // ff_max 2 each value becomes 2.
    if (!model) return value;
    return std::clamp(value, std::min(model->ff_min, model->ff_max), model->ff_max);
}

namespace {

// ---- 2. Shortcut block -----------------------------------------------------------------

void draw_shortcut_block(LauncherModel* m, const LauncherTheme& theme) {
    // Comes before the reads of shortcut_count and the rows below, and runs in each frame that
    // draws the block.
    model_refresh_host_shortcuts(m);
    ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text(m->assist_mode ? "ASSIST CONTROLS" : "HOST SHORTCUTS"));
    muted_text(theme, m->assist_mode ? "Global controls; they only operate while Assist Tools is enabled."
                                     : "Press a controller button or chord.");
    const bool pad_column = psx_player1_pad_present(m);
    // The column count has to match the TableSetupColumn calls: three with a pad present, two
    // without. The same pad_column value goes to the rows so that they agree with the header.
    if (ImGui::BeginTable("assist_binds", pad_column ? 3 : 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn(translate_text("Action"), ImGuiTableColumnFlags_WidthFixed, 150.0f);
        ImGui::TableSetupColumn(translate_text("Keyboard"), ImGuiTableColumnFlags_WidthFixed, 180.0f);
        if (pad_column) ImGui::TableSetupColumn(translate_text("Controller"), ImGuiTableColumnFlags_WidthFixed, 180.0f);
        ImGui::TableHeadersRow();
        const ShortcutButtons buttons{"[ press a key... ]", "[ press a button... ]", 170.0f};
        // At most eight rows are drawn, so a shortcut_count of 12 still stops after index 7.
        for (int i = 0; i < std::min(m->shortcut_count, 8); ++i) draw_shortcut_row(m, theme, i, pad_column, buttons);
        ImGui::EndTable();
    }
    draw_shortcut_table_note(m, theme, pad_column);
    draw_shortcut_refusal(m, theme);
    if (ImGui::Button(translate_text(m->assist_mode ? "Reset Assist Controls" : "Reset Host Shortcuts")))
        model_reset_shortcuts(m);
    // Both flags are needed: a capture that is not for a shortcut must not show the listening line
    // here.
    if (m->capture_active && m->shortcut_capture) listening_line(theme);
}

}  // namespace

// ---- 3. The view -----------------------------------------------------------------------

void draw_assist_tools_page(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    LauncherModel* m = model;
    if (ImGui::BeginChild("assist_tools_page", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("ASSIST TOOLS / CHEATS"));
        // ImGui edits a bool while the setting is an integer, so a local copy stands between them.
        // The setting is written only on a click, as 0 or 1.
        bool on = m->settings.assist_tools != 0;
        if (ImGui::Checkbox(translate_text("Enable Assist Tools / Cheats"), &on)) m->settings.assist_tools = on ? 1 : 0;
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        // The host's note is its own text, shown as written.
        const bool host_note = m->assist_note && m->assist_note[0];
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
        // Passing the note through "%s" keeps a percent sign in the host's text from being taken
        // as a format.
        ImGui::TextWrapped("%s", host_note ? m->assist_note
                                           : translate_text("This optional host mode enables game-specific convenience "
                                                            "features. The game window should disclose when it is active."));
        ImGui::PopStyleColor();

        if (assist_speed_slider_shown(m)) {
            ImGui::Dummy(ImVec2(0.0f, 8.0f));
            ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text("FAST-FORWARD SPEED"));
            muted_text(theme, "Target emulation speed while Fast-forward is held or latched.");
            // The slider works on a copy, and the setting changes only when ImGui reports an edit.
            // A stored speed outside the range is therefore not rewritten just by showing the
            // page.
            int speed = m->settings.fast_forward_speed;
            ImGui::SetNextItemWidth(360.0f);
            // Clamped whether dragged or typed (Ctrl+click).
            if (ImGui::SliderInt("##assist_fast_forward_speed", &speed, m->ff_min, m->ff_max, "%dx",
                                 ImGuiSliderFlags_AlwaysClamp))
                m->settings.fast_forward_speed = assist_fast_forward_speed(m, speed);
        }

        if (m->settings_bindings) {
            ImGui::Dummy(ImVec2(0.0f, 8.0f));
            if (m->shortcut_count > 0 && m->shortcut_names) draw_shortcut_block(m, theme);
        }
    }
    // ImGui wants EndChild whatever BeginChild returned, unlike EndTable, which is called only
    // after a BeginTable that returned true.
    ImGui::EndChild();
}
