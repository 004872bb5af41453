// The AUDIO, INPUT, HOTKEYS and SOLAR SENSOR blocks.
//
//   1. Rules
//   2. Audio           sample rate, volume, output device, SPU, MSU-1, language
//   3. Input           multitap and virtual stylus switches
//   4. Hotkeys
//   5. Solar sensor    light source, fixed level, postal code, country, full sun
#include "lumora/pages/audio_input_sections.h"

#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_audio_saves.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/solar_sensor.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/setting_rows.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The interface is rebuilt each frame, so the half-typed postal code and country, and whether
// their fields are open, must live outside the drawing functions. It starts zeroed: both fields
// closed, both drafts empty.
SolarEditState solar_edit_state{};

namespace {

bool non_empty(const char* text) { return text && *text; }

// A tooltip wrapped at the width, while the last item is hovered (after the delay when asked).
void wrapped_tooltip(const char* text, float wrap, bool delayed) {
    // ImGui answers for the item submitted last, so this must be called straight after the widget
    // it explains, before anything else is drawn.
    if (!ImGui::IsItemHovered(delayed ? ImGuiHoveredFlags_DelayNormal : 0)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(wrap);
    // Drawn as plain text, so a percent sign in a note or tooltip is not taken as a format.
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------

uint32_t shown_hotkey_mask(const LauncherModel* model) {
    // Without a model or profile the first eleven actions show, bits 0 to 10.
    uint32_t mask = model && model->profile ? model->profile->hotkey_mask : 0x7ffu;
    // The light sensor adds bits 11 to 13, turning the default 0x7ff into 0x3fff.
    if (model && model->solar_offered) mask |= (1u << 11) | (1u << 12) | (1u << 13);
    if (model && model->open_launcher_hotkey) mask |= 1u << 16;
    // Drops bits with no matching action, so a profile's mask cannot name one past the end. The
    // shift needs an action count below 32.
    return mask & ((1u << kHotkeyActionCount) - 1u);
}

// A width of 700 gives 2 columns. Below 280 the division gives 0, which is raised to 1, and from
// 840 the count stays at 3.
int hotkey_columns(float available_width) { return std::clamp(int(available_width / 280.0f), 1, 3); }

// ---- 2. Audio --------------------------------------------------------------------------

namespace {

void volume_row(LauncherModel* model, const LauncherTheme& theme) {
    draw_setting_label("Volume", theme, kMinimumControlWidth);
    // The bare "-" and "+" labels are also the buttons' ids; this scope keeps them apart from the
    // same labels elsewhere in the window.
    ImGui::PushID("vol");
    const bool down = ImGui::Button("-", ImVec2(32.0f, 30.0f));
    ImGui::SameLine(0.0f, 6.0f);
    const float field_x = ImGui::GetCursorPosX();
    char value[32];
    std::snprintf(value, sizeof value, "%d%s", model->settings.volume, "%");
    // Centres the number in a slot 74 wide: a text 30 wide starts 22 in. One wider than the slot
    // starts at its left edge instead of running back over the minus button.
    ImGui::SetCursorPosX(field_x + std::max(0.0f, (74.0f - ImGui::CalcTextSize(value).x) * 0.5f));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(value);
    ImGui::SameLine(0.0f, 0.0f);
    // Placed from the slot and not from the text, so the plus button does not shift under the
    // mouse as the number gains or loses a digit.
    ImGui::SetCursorPosX(field_x + 74.0f + 6.0f);
    const bool up = ImGui::Button("+", ImVec2(32.0f, 30.0f));
    hover_tooltip("Adjust the game's output volume.");
    ImGui::PopID();
    // The click is applied after drawing, so the new volume is first shown in the next frame.
    if (up) model_adjust_volume(model, 5);
    else if (down) model_adjust_volume(model, -5);
}

void output_device_row(LauncherModel* model, const LauncherTheme& theme) {
    // With no device list the row is left out altogether.
    if (model->audio_device_count <= 0 || !model->audio_device_names) return;
    setting_row_label("Output device", theme);
    // In ImGui a tiny negative width means stretching to the right edge.
    ImGui::SetNextItemWidth(-FLT_MIN);
    // BeginCombo returns false while the list is closed, and EndCombo may be called only after it
    // returned true, hence the early return.
    if (!ImGui::BeginCombo("##audiodev", translate_text(model_audio_device_label(model)))) return;
    const char* stored = model->settings.audio_device;
    // An empty stored name stands for the system default, and choosing this entry passes null.
    if (ImGui::Selectable(translate_text("(system default)"), stored[0] == '\0')) model_set_audio_device(model, nullptr);
    // Host names sit under their index: two devices of one name stay apart.
    for (int i = 0; i < model->audio_device_count; ++i) {
        const char* name = model->audio_device_names[i];
        if (!non_empty(name)) continue;
        ImGui::PushID(i);
        // The mark compares names, not indices, so two devices sharing the stored name are both
        // marked. A stored device that is not in the list marks none.
        if (ImGui::Selectable(name, std::strcmp(name, stored) == 0)) model_set_audio_device(model, name);
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void msu1_row(LauncherModel* model, const LauncherTheme& theme) {
    char checkbox[96];
    // ImGui takes the id from ### onwards, so the checkbox keeps its identity when the translated
    // label changes.
    std::snprintf(checkbox, sizeof checkbox, "%s###msu1", translate_text("Enable MSU-1 music"));
    // The checkbox flips this local copy; the lasting change is the toggle on the model, read back
    // in the next frame.
    bool on = model->settings.msu1_music != 0;
    if (ImGui::Checkbox(checkbox, &on)) model_toggle_msu1_music(model);
    if (non_empty(model->msu1_note)) {
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::TextColored(theme_colour(theme, 7), "(?)");
        wrapped_tooltip(model->msu1_note, 360.0f, false);
    }
    ImGui::SameLine(0.0f, 14.0f);
    const char* folder = model->settings.msu1_folder;
    // Holds the folder shortened to the room left before the Browse button. With 300 available and
    // a spacing of 8 that is 300 - 78 - 8 = 214; in a tight column it stays at 50.
    char shown[192];
    fit_text_ellipsis_left(folder[0] ? folder : "(not set)", shown, sizeof shown,
                           std::max(50.0f, ImGui::GetContentRegionAvail().x - 78.0f - theme.spacing_s));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", shown);
    same_line_flush_right(78.0f, theme.spacing_s);
    // The callback keeps a copy of the model pointer, so the model must still exist when a folder
    // is picked.
    if (translated_button("Browse", "msu1_browse", ImVec2(78.0f, 30.0f)))
        request_folder(model, "Select MSU-1 music folder",
                       [model](const char* path) { on_msu1_folder_picked(model, path); });
}

}  // namespace

// Draws the rows without a surrounding box; draw_audio_section adds one. What appears depends on
// the profile and on what the model offers, while the volume row is drawn for every non-null
// model.
void draw_audio_controls(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    draw_section_header(translate_text("AUDIO"));
    // The rate row is hidden only on a profile's request, so a model without a profile shows it.
    if (!model->profile || !model->profile->hide_sample_rate) {
        draw_cycling_row(model, "Sample rate", nullptr, model_cycle_sample_rate, model_sample_rate_label, theme);
        hover_tooltip("Choose the host audio output sample rate. Game and music speed stay unchanged.");
    }
    volume_row(model, theme);
    output_device_row(model, theme);
    if (model->spu_enhancement_offered) {
        if (draw_checkbox_row("High-quality SPU", "##spuhq", model->settings.spu_enhancement != 0, theme))
            model_toggle_spu_enhancement(model);
        hover_tooltip("Enhance supported SPU voices after verification. CD/XA movie audio immediately uses the full "
                      "original mix; other unsupported mixes fall back after verification. No extra delay is added.");
    }
    if (model->msu1_offered) msu1_row(model, theme);
    if (model->language_count >= 1) {
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        draw_section_header(translate_text("LOCALIZATION"));
        draw_cycling_row(model, "Language", nullptr, model_cycle_language, model_language_label, theme);
    }
}

void draw_audio_section(LauncherModel* model, const LauncherTheme& theme) {
    if (begin_settings_block("audio", !audio_column_grows(model, settings_two_columns)))
        draw_audio_controls(model, theme);
    // Stands outside the if because ImGui wants EndChild after BeginChild whatever that returned.
    // The input, hotkey and solar blocks follow the same rule.
    ImGui::EndChild();
}

// ---- 3. Input --------------------------------------------------------------------------

namespace {

// One checkbox described by functions: supported decides whether it appears, enabled gives its
// state and toggle changes it. A null tooltip means none.
struct InputSwitch {
    const char* label;   // not translated
    bool (*supported)(const LauncherModel*);
    bool (*enabled)(const LauncherModel*);
    void (*toggle)(LauncherModel*);
    const char* tooltip;
};

// Table order is screen order, and the loop in draw_input_section needs no change for a new entry.
// Labels also serve as ImGui ids, so they must differ.
const InputSwitch kInputSwitches[] = {
    {"Multitap", model_multitap_supported, model_multitap_enabled, model_toggle_multitap,
     "Enable SCPH-1070 multitap for 3+ player seats. Off limits Play Local to two native controller ports. Netplay "
     "lobbies with 3 or more players always use multitap."},
    {"Multitap analog (hack)", model_multitap_analog_supported, model_multitap_analog_enabled,
     model_toggle_multitap_analog,
     "Allow DualShock sticks on multitap tap seats (not faithful \xE2\x80\x94 many titles expect digital taps). Saved "
     "to game.toml / settings. Netplay hosts can enforce this for the lobby."},
    {"Virtual Stylus", model_virtual_stylus_supported, model_virtual_stylus_enabled, model_toggle_virtual_stylus,
     nullptr},
};

}  // namespace

void draw_input_section(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (ImGui::BeginChild("input", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("INPUT"));
        bool first = true;
        for (const InputSwitch& row : kInputSwitches) {
            // Unsupported switches are skipped before the spacing is added, so the first one shown
            // has no gap above it, wherever it stands in the table.
            if (!row.supported(model)) continue;
            if (!first) ImGui::Dummy(ImVec2(0.0f, theme.spacing_s));
            first = false;
            bool on = row.enabled(model);
            // Acts only on a real change, so a click never undoes a change made elsewhere.
            if (ImGui::Checkbox(row.label, &on) && on != row.enabled(model)) row.toggle(model);
            if (row.tooltip) wrapped_tooltip(row.tooltip, 320.0f, true);
        }
    }
    ImGui::EndChild();
}

// ---- 4. Hotkeys ------------------------------------------------------------------------

void draw_hotkeys_section(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (ImGui::BeginChild("hotkeys", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("HOTKEYS"));
        const uint32_t mask = shown_hotkey_mask(model);
        const int columns = hotkey_columns(ImGui::GetContentRegionAvail().x);
        // A first pass finds the widest name among the shown actions, so the key buttons line up
        // within a column. Hidden actions do not widen it.
        float name_width = 0.0f;
        for (int i = 0; i < kHotkeyActionCount; ++i)
            if (mask & (1u << i))
                name_width = std::max(name_width, ImGui::CalcTextSize(translate_text(hotkey_action_name(i))).x);
        // Unlike EndChild, EndTable belongs inside the if: ImGui allows it only when BeginTable
        // returned true.
        if (ImGui::BeginTable("hk", columns)) {
            for (int i = 0; i < kHotkeyActionCount; ++i) {
                if (!(mask & (1u << i))) continue;
                // Moves on after the mask test, so a hidden action leaves no empty cell.
                ImGui::TableNextColumn();
                // The key buttons share the id "key", so the action number is what tells them
                // apart.
                ImGui::PushID(i);
                const char* name = translate_text(hotkey_action_name(i));
                ImGui::AlignTextToFramePadding();
                ImGui::TextColored(theme_colour(theme, 12), "%s", name);
                // Fills up to the widest name plus 16: with a widest of 120, a name of 80 gets a
                // gap of 56 and its button starts at 136.
                ImGui::SameLine(0.0f, name_width + 16.0f - ImGui::CalcTextSize(name).x);
                // Kept in a local so the colour push and pop below agree, even though the click
                // between them may start a capture.
                const bool capturing = model->hotkey_capture && model->hotkey_action == i;
                const char* key = model->hotkey_label[i][0] ? model->hotkey_label[i] : translate_text("(unbound)");
                char label[64];
                // The fixed part after ### keeps this the same button while its text changes from
                // the key to the prompt.
                std::snprintf(label, sizeof label, "%s###key", capturing ? translate_text("[ press... ]") : key);
                if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, theme_colour(theme, 7));
                if (ImGui::Button(label, ImVec2(130.0f, 0.0f))) model_begin_hotkey_capture(model, i);
                if (capturing) ImGui::PopStyleColor();
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
    }
    ImGui::EndChild();
}

// ---- 5. Solar sensor -------------------------------------------------------------------

namespace {

void light_source_row(LauncherModel* model, const LauncherTheme& theme) {
    const float gap = theme.spacing_s;
    // Position and width are taken before the label is drawn, as they describe the whole row. The
    // two buttons need 192 plus a gap: in a row of 400 with gap 8 they start at 200, or further
    // right if the label reaches there.
    const float row_x = ImGui::GetCursorPosX();
    const float row_width = ImGui::GetContentRegionAvail().x;
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Light source"));
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX() + gap, row_x + row_width - 192.0f - gap));
    // Read once, so both buttons show the same state in a frame in which one is clicked.
    const bool fixed = model->settings.solar_fixed != 0;
    // The tick follows the state: fixed ids keep the focus on the button pressed.
    if (ImGui::Button(fixed ? "Live###live" : "Live \xE2\x9C\x93###live", ImVec2(96.0f, 28.0f)))
        model_set_solar_fixed(model, 0);
    hover_tooltip("Read the current sunlight where you are.");
    ImGui::SameLine(0.0f, gap);
    if (ImGui::Button(fixed ? "Fixed \xE2\x9C\x93###fixed" : "Fixed###fixed", ImVec2(96.0f, 28.0f)))
        model_set_solar_fixed(model, 1);
    hover_tooltip("Hold a chosen level. Makes no network request.");
}

// Describes one editable text for a single solar_text_row call. The pointers are borrowed: buffer
// and editing belong to the shared edit state, stored to the model's settings.
struct SolarTextField {
    const char* label;
    const char* input_id;
    const char* id;           // scope of the Save, Cancel and Edit buttons
    char* buffer;
    size_t size;
    bool* editing;
    const char* stored;
    const char* empty_text;   // shown in the muted colour when nothing is stored
    float min_width;
    void (*store)(LauncherModel*, const char*);
};

// Switches between two forms by the editing flag: an input with Save and Cancel, or the stored
// text with Edit. Typing changes just the draft buffer; the model hears of it through store.
void solar_text_row(LauncherModel* model, const LauncherTheme& theme, const SolarTextField& f) {
    const float gap = theme.spacing_s;
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    setting_row_label(f.label, theme);
    // Postal code and country use the same button names, so this scope separates them.
    ImGui::PushID(f.id);
    if (*f.editing) {
        // Leaves room for two buttons of 78 and two gaps: 400 available with gap 8 gives an input
        // of 228, and min_width holds in a narrow column.
        ImGui::SetNextItemWidth(std::max(f.min_width, ImGui::GetContentRegionAvail().x - 156.0f - 2.0f * gap));
        const bool entered = ImGui::InputText(f.input_id, f.buffer, f.size, ImGuiInputTextFlags_EnterReturnsTrue);
        ImGui::SameLine(0.0f, gap);
        // The button call stands before entered on purpose: the other way round, pressing Enter
        // would short-circuit it and Save would vanish for that frame.
        if (translated_button("Save", "save", ImVec2(78.0f, 28.0f)) || entered) {
            f.store(model, f.buffer);
            *f.editing = false;
        }
        ImGui::SameLine(0.0f, gap);
        // The draft is left as it is; the next Edit overwrites it.
        if (translated_button("Cancel", "cancel", ImVec2(78.0f, 28.0f))) *f.editing = false;
    } else {
        ImGui::AlignTextToFramePadding();
        if (f.stored[0]) ImGui::TextColored(theme_colour(theme, 11), "%s", f.stored);
        else ImGui::TextColored(theme_colour(theme, 12), "%s", f.empty_text);
        same_line_flush_right(78.0f, theme.spacing_s);
        if (translated_button("Edit", "edit", ImVec2(78.0f, 28.0f))) {
            // Refilled from the stored value on opening, so text from a cancelled edit does not
            // come back. The copy is bounded by the draft's size.
            copy_text_bounded(f.buffer, f.size, f.stored);
            *f.editing = true;
        }
    }
    ImGui::PopID();
}

}  // namespace

void draw_solar_section(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (ImGui::BeginChild("solar", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("SOLAR SENSOR"));
        light_source_row(model, theme);
        LauncherUserSettings& s = model->settings;
        // Tested after the Light source row, so a change written there decides which controls are
        // drawn in this same frame.
        if (s.solar_fixed) {
            ImGui::Dummy(ImVec2(0.0f, 4.0f));
            setting_row_label("Level", theme);
            same_line_flush_right(200.0f, theme.spacing_m);
            // The slider works on a copy, and the setter is called just when the user changes it.
            int level = s.solar_level;
            ImGui::SetNextItemWidth(200.0f);
            if (ImGui::SliderInt("##solarlevel", &level, 0, 8, "%d / 8")) model_set_solar_level(model, level);
        } else {
            // Both fields live in this one state, but with separate drafts and flags, so they can
            // be open together.
            SolarEditState& e = solar_edit_state;
            solar_text_row(model, theme,
                           {"Postal code", "##solarzip", "solarzip", e.postal_code, sizeof e.postal_code,
                            &e.editing_postal_code, s.solar_postal_code,
                            "(not set \xE2\x80\x94 sensor stays dark)", 80.0f, model_set_solar_postal_code});
            // "us" is merely displayed while no country is stored; Edit then opens with an empty
            // field and nothing is written.
            solar_text_row(model, theme,
                           {"Country", "##solarcc", "solarcc", e.country, sizeof e.country, &e.editing_country,
                            s.solar_country, "us", 60.0f, model_set_solar_country});
            ImGui::Dummy(ImVec2(0.0f, 4.0f));
            setting_row_label("Full sun", theme);
            same_line_flush_right(200.0f, theme.spacing_m);
            // A value below 1 counts as unset and shows as 900. That default is not saved unless
            // the slider is moved.
            int full_sun = s.solar_full_sun < 1 ? 900 : s.solar_full_sun;
            ImGui::SetNextItemWidth(200.0f);
            if (ImGui::SliderInt("##solarfullsun", &full_sun, 300, 1200, "%d W/m\xC2\xB2"))
                model_set_solar_full_sun(model, full_sun);
            hover_tooltip("Irradiance that reads as a full gauge. Lower it in winter or at high latitude.");
        }
    }
    ImGui::EndChild();
}
