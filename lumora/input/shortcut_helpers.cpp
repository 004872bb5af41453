// The host-shortcut helpers.
#include "lumora/input/shortcut_helpers.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/controller_widgets.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <cstdio>
#include <cstring>

namespace {

// Supplies the text, rows and notes of the host-shortcut tables, with special wording and
// visibility rules for the "psx" profile. Pad codes become text through psx_binding_display_name,
// both on a row's button and in the refusal line, so the two read alike. A click in
// draw_shortcut_row starts a capture in the model, and while that capture runs the same row shows
// a prompt. After a refused capture, shortcut_refusal_text turns the model's refused fields into
// the line that draw_shortcut_refusal shows. Nothing is kept here between calls.
bool is_psx(const LauncherModel* model) { return std::strcmp(binding_profile_id(model), "psx") == 0; }

// One button or one axis direction; chords start at 1000.
bool single_input_code(int code) { return code >= 1 && code <= 999; }

}  // namespace

bool psx_player1_pad_present(const LauncherModel* model) {
    if (!model || !model->profile || !model->profile->code || !is_psx(model)) return true;
    if (model->settings.player_input_source[0] != 2) return false;
    const int id = model->pad_id[0];
    const char* guid = model->settings.player_gamepad_id[0];
    // The cap of 8 holds whatever the count says. A pad matches by id or by GUID, so one that came
    // back under another id is still found; id 0 and empty GUIDs are left out because two unset
    // values would compare equal.
    for (int i = 0; i < connected_gamepad_count && i < 8; ++i) {
        const ConnectedGamepad& pad = connected_gamepads[i];
        if (id != 0 && pad.id == id) return true;
        if (guid[0] && pad.guid[0] && std::strncmp(pad.guid, guid, sizeof pad.guid) == 0) return true;
    }
    return false;
}

void psx_binding_display_name(const LauncherModel* model, int code, char out[kShortcutPadTextSize]) {
    if (!out) return;
    char label[96];
    binding_display_name(code, label, sizeof label);
    // Code 5 with the label "X" gives "select + X", while 0 and chords from 1000 up keep the plain
    // label. The longest result is 9 + 95 characters and the terminator, 105 bytes, which fits
    // kShortcutPadTextSize.
    if (model && is_psx(model) && single_input_code(code)) std::snprintf(out, kShortcutPadTextSize, "select + %s", label);
    else std::snprintf(out, kShortcutPadTextSize, "%s", label);
}

void psx_chord_hint(const LauncherModel* model, const LauncherTheme& theme) {
    if (!model || model->shortcut_count <= 0 || !is_psx(model)) return;
    bool single = false;
    for (int i = 0; i < model->shortcut_count && i < 8; ++i) single |= single_input_code(model->settings.shortcut_pads[i]);
    if (!single) return;
    ImGui::TextColored(theme_colour(theme, 12), "%s",
                       translate_text("Single-button shortcuts fire with Select held; capture two buttons together "
                                      "for a chord without Select."));
}

void draw_shortcut_row(LauncherModel* model, const LauncherTheme& theme, int index, bool pad_column,
                       const ShortcutButtons& buttons) {
    ImGui::TableNextRow();
    // The buttons have the ids "key" and "pad" in every row; the pushed index keeps the rows
    // apart.
    ImGui::PushID(index);
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(model->shortcut_names[index] ? model->shortcut_names[index] : "");
    const ImVec2 size(buttons.width, 0.0f);
    // shortcut_capture must be tested too, since capture_button alone does not tell a shortcut's
    // capture from another one with the same number.
    const bool capturing = model->capture_active && model->shortcut_capture && model->capture_button == index;
    ImGui::TableNextColumn();
    char label[kShortcutPadTextSize];
    key_binding_label(model->settings.shortcut_keys[index], label);
    if (capturing && !model->capture_pad ? prompt_button("key", buttons.key_prompt, size, theme)
                                         : text_button("key", label, size))
        model_begin_shortcut_capture(model, index, 0);
    if (pad_column) {
        ImGui::TableNextColumn();
        psx_binding_display_name(model, model->settings.shortcut_pads[index], label);
        if (capturing && model->capture_pad ? prompt_button("pad", buttons.pad_prompt, size, theme)
                                            : text_button("pad", label, size))
            model_begin_shortcut_capture(model, index, 1);
    }
    ImGui::PopID();
}

void draw_shortcut_table_note(const LauncherModel* model, const LauncherTheme& theme, bool pad_column) {
    if (!model) return;
    // The two texts below fit only when pad_column comes from psx_player1_pad_present: with source
    // 2, a missing pad is then the one reason left.
    if (pad_column) psx_chord_hint(model, theme);
    else if (model->settings.player_input_source[0] == 2)
        muted_text(theme, "Controller shortcuts hidden: Player 1's gamepad is not connected.");
    else muted_text(theme, "Controller shortcuts hidden: set Player 1's input source to a gamepad.");
}

void shortcut_refusal_text(const LauncherModel* model, char* out, size_t size) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (!model || !model->shortcut_refused || model->refused_shortcut < 0 ||
        model->refused_shortcut >= model->shortcut_count || model->refused_shortcut >= 8 || !model->shortcut_names)
        return;
    const int i = model->refused_shortcut;
    char pressed[kShortcutPadTextSize], kept[kShortcutPadTextSize];
    if (model->refused_pad) {
        psx_binding_display_name(model, model->refused_code, pressed);
        psx_binding_display_name(model, model->settings.shortcut_pads[i], kept);
    } else {
        key_binding_label(model->refused_code, pressed);
        key_binding_label(model->settings.shortcut_keys[i], kept);
    }
    const char* name = model->shortcut_names[i] ? model->shortcut_names[i] : "";
    // The translated text is the format string, so each translation needs exactly three %s in this
    // order: pressed, shortcut name, kept binding.
    std::snprintf(out, size, translate_text("%s cannot be used for %s; it stays %s."), pressed, name, kept);
}

void draw_shortcut_refusal(const LauncherModel* model, const LauncherTheme& theme) {
    char line[384];
    shortcut_refusal_text(model, line, sizeof line);
    // A non-empty line also proves that model is not null, which the use of shortcut_refusal below
    // relies on.
    if (!line[0]) return;
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
    ImGui::TextWrapped("%s", line);
    if (model->shortcut_refusal[0]) ImGui::TextWrapped("%s", model->shortcut_refusal);
    ImGui::PopStyleColor();
}
