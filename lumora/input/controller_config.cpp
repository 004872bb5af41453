// The controller configuration screen.
//
//   1. Rules                  deadzone, fast forward, motion sensor, camera section
//   2. Shared pieces          sections, rename modals, saved notice
//   3. Input source           cfg_src: source, profile buttons, deadzone
//   4. Pak, mouse, motion     cfg_pak, cfg_mouse, cfg_motion
//   5. 3D camera              cfg_camera
//   6. Light gun, shortcuts   cfg_zapper, cfg_assist_binds with fast forward
//   7. The screen
#include "lumora/input/controller_screen.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/binding_table_rules.h"
#include "lumora/input/binding_tables.h"
#include "lumora/input/controller_widgets.h"
#include "lumora/input/input_source.h"
#include "lumora/input/light_gun_toggles.h"
#include "lumora/input/n64_bindings.h"
#include "lumora/input/nes_bindings.h"
#include "lumora/input/pak_panel.h"
#include "lumora/input/player_panel.h"
#include "lumora/input/psx_bindings.h"
#include "lumora/input/shortcut_helpers.h"
#include "lumora/input/snes_bindings.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/redraw_requests.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- 1. Rules --------------------------------------------------------------------------

int deadzone_slider_max(int deadzone) { return deadzone > 50 ? 100 : 50; }

// Both operands are made float before the division, so a stored speed of 25 at ff_scale 10 reads
// 2.5, not 2. A null model or a scale of zero or less gives 1.0 for the value and both bounds,
// which avoids dividing by zero.
FastForwardRange fast_forward_range(const LauncherModel* model) {
    if (!model || model->ff_scale <= 0) return {1.0f, 1.0f, 1.0f};
    const float scale = float(model->ff_scale);
    return {float(model->settings.fast_forward_speed) / scale, float(model->ff_min) / scale,
            float(model->ff_max) / scale};
}

// Works in multiples first and converts to stored units last. With ff_scale 10, ff_min 10 and
// ff_max 50, a typed 2.54 becomes 25.4 and is stored as 25, while 7.0 is clamped to 5.0 and stored
// as 50.
int fast_forward_speed_for(const LauncherModel* model, double multiple) {
    if (!model) return 0;
    // Tested before the clamp: a NaN fails both comparisons in std::clamp, passes through it, and
    // its conversion to int would be undefined.
    if (!std::isfinite(multiple)) return model->settings.fast_forward_speed;
    const FastForwardRange range = fast_forward_range(model);
    const double v = std::clamp(multiple, double(range.lo), double(range.hi));
    // std::round takes halves away from zero.
    return int(std::round(double(model->ff_scale) * v));
}

// Multiplies in long long so that a large scale cannot overflow int before the clamp. With
// ff_scale 10 and ff_max 40, the 5x preset gives 50 and is stored as 40.
int fast_forward_preset(const LauncherModel* model, int multiple) {
    if (!model) return 0;
    const long long speed = (long long)multiple * model->ff_scale;
    // std::clamp requires its low bound not to exceed its high one. Taking the smaller of the two
    // as the low bound keeps that true when ff_min is above ff_max; the result is then ff_max.
    return int(std::clamp<long long>(speed, std::min(model->ff_min, model->ff_max), model->ff_max));
}

// Finds player 1's pad, then turns its reading into the output value and the needle's fraction. A
// null model returns the zeroed struct; without a pad the numbers still come out as zero, so a
// caller can draw the meter without a special case.
GyroReading gyro_reading(const LauncherModel* model, const ConnectedGamepad* pads, int count) {
    GyroReading reading{};
    if (!model) return reading;
    if (model->settings.player_input_source[0] == 2 && pads) {
        const int id = model->pad_id[0];
        const char* guid = model->settings.player_gamepad_id[0];
        // The loop condition stops at the first pad that matches, by id or by GUID. An id of 0 and
        // an empty GUID are treated as unset and match nothing, and the bounded compare does not
        // read past the pad's GUID array.
        for (int i = 0; i < count && !reading.pad; ++i) {
            const bool by_id = id != 0 && pads[i].id == id;
            const bool by_guid = guid[0] && std::strncmp(pads[i].guid, guid, sizeof pads[i].guid) == 0;
            if (by_id || by_guid) reading.pad = &pads[i];
        }
    }
    reading.valid = reading.pad && reading.pad->gyro_valid;
    reading.sensor = reading.valid ? reading.pad->gyro_value : 0.0f;
    // With sensitivity 1.0, a sensor value of 2.0 rad/s gives -256 and a fraction of about -0.17.
    // The limit is reached at 12 rad/s, and from there the output stays at the limit.
    const float output = -reading.sensor * 128.0f * model->settings.motion_sensitivity;
    // An infinite or NaN product becomes 0 instead of reaching the clamp, so the meter's
    // coordinates stay finite.
    reading.output = std::isfinite(output) ? std::clamp(output, -kGyroOutputLimit, kGyroOutputLimit) : 0.0f;
    if (reading.output == 0.0f) reading.output = 0.0f;   // no "-0" on the screen
    reading.fraction = reading.output / kGyroOutputLimit;
    return reading;
}

// The null test comes first and guards both later reads of the model.
bool camera_keys_stored(const LauncherModel* model) {
    return model && !model->settings_bindings && std::strcmp(binding_profile_id(model), "nes") == 0;
}

// Clamps the player the same way as the screen does, so an out-of-range player number is judged as
// the page that is really drawn. The mod host is asked last, after the cheaper tests have passed.
bool camera_section_shown(const LauncherModel* model) {
    if (!camera_keys_stored(model) || std::clamp(model->controller_player, 0, kMaxPlayers - 1) != 0) return false;
    const MeridoLauncherCModHost* host = model->mod_host;
    // The host table and both of its callbacks may be null; any of them missing means no feature
    // can ask for the section.
    if (!host || !host->feature_count || !host->get_feature) return false;
    const int count = host->feature_count(host->user);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCModFeature feature;
        // Cleared on each pass so that a field the host leaves unset reads as zero and not as the
        // previous feature's value.
        std::memset(&feature, 0, sizeof feature);
        // One feature that is both enabled and has a capture hint is enough, so the search ends
        // there.
        if (host->get_feature(host->user, i, &feature, 0) && feature.enabled && feature.capture_hint) return true;
    }
    return false;
}

namespace {

// ---- 2. Shared pieces ------------------------------------------------------------------

constexpr float kProfileButtonWidth = 130.0f;

// Draws one bordered box whose height follows its contents. The body is called at once, so lambdas
// may capture the caller's locals by reference.
template <typename Body>
void section(const char* id, Body&& body) {
    if (ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) body();
    // Dear ImGui requires EndChild after BeginChild even when that returned false, so it stands
    // outside the condition.
    ImGui::EndChild();
}

bool profile_is(const LauncherModel* m, const char* id) { return std::strcmp(binding_profile_id(m), id) == 0; }

// True when the gamepad source is chosen and a gamepad id is stored; it does not test whether that
// pad is connected. The player index is 0-based and is not checked here, so callers pass the
// clamped one.
bool player_has_pad(const LauncherModel* m, int p) {
    return m->settings.player_input_source[p] == 2 && m->settings.player_gamepad_id[p][0];
}

// The text of a rename modal, from its button until OK, Enter, Cancel or the close box.
struct RenameModal {
    // InputText edits this buffer in place over many frames, so it has to outlive the frame. It
    // holds 63 bytes and the terminator.
    char text[64];
    // Drives the modal: set by the rename button, and cleared by OK, Enter, Cancel or, through the
    // pointer given to BeginPopupModal, the close box.
    bool open;
};
// One state per console, because each has its own title and rename function. They start zeroed,
// which means closed.
RenameModal snes_rename, n64_rename, psx_rename;
SavedNotice n64_saved;

// Starts the edit from the current name and raises the flag, without opening the popup itself. The
// button sits inside a child window, where a popup id would differ from the one draw_rename_modal
// looks up at screen level.
void open_rename(RenameModal& modal, const LauncherModel* m, int p) {
    copy_text_bounded(modal.text, sizeof modal.text, m->pad_name[p]);
    modal.open = true;
}

// Called every frame and returns at once while the modal is closed. `p` is 0-based, and the rename
// callback receives it plus one.
void draw_rename_modal(RenameModal& modal, const char* title, const char* prompt, const char* field, LauncherModel* m,
                       int p, void (*rename)(LauncherModel*, int, const char*)) {
    if (!modal.open) return;
    // Opened here, in the same id scope as BeginPopupModal below, and just when it is not open
    // already.
    if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    // Centred when it appears and not afterwards, so the user can drag it away.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // EndPopup may be called only after a true result, hence the early return.
    if (!ImGui::BeginPopupModal(title, &modal.open, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(prompt);
    ImGui::SetNextItemWidth(320.0f);
    // Applies to the next item, so the text field takes the keyboard in the modal's first frame.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool enter = ImGui::InputText(field, modal.text, sizeof modal.text, ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::Spacing();
    // Nothing has to be restored on Cancel: the edits live in the modal's own buffer, which
    // open_rename fills afresh next time.
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) {
        modal.open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(!modal.text[0]);
    const bool ok = ImGui::Button(translate_text("OK"), ImVec2(120.0f, 0.0f));
    ImGui::EndDisabled();
    // Enter in the text field does not go through the disabled OK button, so the empty name has to
    // be rejected here as well.
    if ((enter || ok) && modal.text[0]) {
        rename(m, p + 1, modal.text);
        modal.open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// Must be called outside the section boxes, for the popup ids to match. Passing all three each
// frame is cheap, since a closed modal draws nothing.
void draw_rename_modals(LauncherModel* m, int p) {
    draw_rename_modal(snes_rename, "Rename Controller", "Display name for this controller:", "##snes_rename_pad", m, p,
                      snes_rename_controller);
    draw_rename_modal(n64_rename, translate_text("Rename Gamepad"), translate_text("Display name for this gamepad:"),
                      "##n64_rename_pad", m, p, n64_rename_pad);
    draw_rename_modal(psx_rename, translate_text("Rename Gamepad"), translate_text("Display name for this gamepad:"),
                      "##rename_pad", m, p, psx_rename_pad);
}

// ---- 3. Input source -------------------------------------------------------------------

// A labelled slider of the given width; true when it changed the value.
bool slider_row(const char* label, const char* id, float* value, float lo, float hi, const char* format,
                const LauncherTheme& theme, float width = 200.0f) {
    setting_row_label(label, theme);
    ImGui::SetNextItemWidth(width);
    return ImGui::SliderFloat(id, value, lo, hi, format);
}

// Refers to the item submitted just before, so call it directly after that item. The text goes
// through "%s" so that a percent sign in it is not taken as a format.
void tooltip_when_hovered(bool shown, const char* text) {
    if (shown && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", translate_text(text));
}

// "snes" and "n64": save, rename and delete, all disabled without a pad.
void draw_pad_profile_buttons(LauncherModel* m, const LauncherTheme& theme, int p, bool snes) {
    const bool pad = player_has_pad(m, p);
    const ImVec2 size(kProfileButtonWidth, 0.0f);
    ImGui::SameLine();
    ImGui::BeginDisabled(!pad);
    if (ImGui::Button(snes ? "Save Profile" : translate_text("Save Profile"), size)) {
        // The save result for "n64" is kept with its time so that a notice can be drawn in later
        // frames; the "snes" call leaves no notice here.
        if (snes) snes_save_controller_profile(m, p + 1);
        else note_saved(n64_saved, n64_save_pad_info(m, p + 1), ImGui::GetTime());
    }
    tooltip_when_hovered(pad, "Store this controller's mapping, name and deadzone so it comes back next time it is selected");
    ImGui::SameLine();
    if (ImGui::Button(snes ? "Rename" : translate_text("Rename Gamepad"), size))
        open_rename(snes ? snes_rename : n64_rename, m, p);
    same_line_right_aligned(kProfileButtonWidth);
    if (ImGui::Button(snes ? "Delete Profile" : translate_text("Delete Gamepad"), size)) {
        if (snes) snes_forget_controller(m, p + 1);
        else n64_forget_pad(m, p + 1);
    }
    tooltip_when_hovered(pad, snes ? "Forget this controller's saved profile. The mapping in use is not changed."
                                   : "Forget this controller's saved mapping, name and deadzone.");
    // Closes the disabled block before the "snes" return below, so that both paths leave Dear
    // ImGui's stack balanced.
    ImGui::EndDisabled();
    if (snes) return;
    // A starting colour that saved_notice_text may replace through the pointer. A null text means
    // there is no notice to draw.
    int colour = 10;
    if (const char* text = saved_notice_text(n64_saved, ImGui::GetTime(), &colour)) {
        ImGui::TextColored(theme_colour(theme, colour), "%s", translate_text(text));
        request_redraw_at(n64_saved.until);   // the frame that takes it away
    }
}

// Follows the same pad condition as draw_pad_profile_buttons, but has no save button, tooltips or
// notice.
void draw_psx_profile_buttons(LauncherModel* m, int p) {
    const bool pad = player_has_pad(m, p);
    const ImVec2 size(kProfileButtonWidth, 0.0f);
    ImGui::SameLine();
    ImGui::BeginDisabled(!pad);
    if (ImGui::Button(translate_text("Rename Gamepad"), size)) open_rename(psx_rename, m, p);
    ImGui::EndDisabled();
    same_line_right_aligned(kProfileButtonWidth);
    ImGui::BeginDisabled(!pad);
    if (ImGui::Button(translate_text("Delete Gamepad"), size)) psx_forget_pad(m, p + 1);
    ImGui::EndDisabled();
}

void draw_source_section(LauncherModel* m, const LauncherTheme& theme, int p) {
    char title[64];
    // A translation too long for the buffer is cut short by snprintf, not written past the end.
    std::snprintf(title, sizeof title, "%s %d", translate_text("CONTROLLER - PLAYER"), p + 1);
    ImGui::TextColored(theme_colour(theme, 10), "%s", title);
    ImGui::Spacing();
    setting_row_label("Input source", theme);
    ImGui::SetNextItemWidth(200.0f);
    text_combo("csrc", translate_text(model_player_input_label(m, p)), [&] { draw_input_source_combo(m, p); });
    // The last argument picks between the two consoles the function serves: true for "snes", false
    // for "n64".
    if (profile_is(m, "snes") || profile_is(m, "n64")) draw_pad_profile_buttons(m, theme, p, profile_is(m, "snes"));
    else if (profile_is(m, "psx")) draw_psx_profile_buttons(m, p);
    // Ends the section, so a control added below this line appears only where a deadzone is
    // offered.
    if (!model_deadzone_offered(m)) return;
    setting_row_label("Deadzone", theme);
    ImGui::SetNextItemWidth(240.0f);
    int deadzone = m->settings.player_deadzone[p];
    // AlwaysClamp also limits values typed after a Ctrl+click, which a plain slider would accept.
    // The upper end follows the stored value: a stored 60 gives a slider to 100, a stored 50 gives
    // one to 50.
    if (ImGui::SliderInt("##dz", &deadzone, 0, deadzone_slider_max(deadzone), "%d%%", ImGuiSliderFlags_AlwaysClamp))
        model_set_player_deadzone(m, p, deadzone);
}

// ---- 4. Pak, mouse, motion -------------------------------------------------------------

void draw_pak_section(LauncherModel* m, const LauncherTheme& theme, int p) {
    draw_section_header(translate_text("CONTROLLER PAK"));
    // Gives each player separate widget ids, so that state Dear ImGui keeps for the combo is not
    // shared when the screen changes player.
    ImGui::PushID(p);
    pak_kind_combo(m, p, ImGui::GetContentRegionAvail().x);
    ImGui::PopID();
    // Looked up after the combo, which may have just changed the kind. A kind without a body ends
    // the section here.
    const PakKind& kind = pak_kind_of(m, p);
    if (!kind.body) return;
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    kind.body(m, theme, p);
}

// The profile button whose index is `index`, null for none.
const char* button_with_index(const ConsoleProfile* profile, int index) {
    // A binding of -1 means unbound and falls out here, as does a missing profile.
    if (!profile || index < 0 || index >= profile->button_count) return nullptr;
    // Compares the button's own `index` field, since that need not equal its position in the
    // array.
    for (int j = 0; j < profile->button_count; ++j)
        if (profile->buttons[j].index == index) return profile->buttons[j].name;
    return nullptr;
}

void draw_mouse_section(LauncherModel* m, const LauncherTheme& theme) {
    draw_section_header(translate_text("MOUSE"));
    float sensitivity = m->settings.mouse_sensitivity;
    if (slider_row("Sensitivity", "##msens", &sensitivity, 0.01f, 0.5f, "%.2f", theme))
        model_set_mouse_sensitivity(m, sensitivity);
    bool invert = m->settings.mouse_invert_x != 0;
    // The model call is a toggle and takes no value, so it must run once per click. The local copy
    // is read again from the settings each frame.
    if (ImGui::Checkbox(translate_text("Invert X"), &invert)) model_toggle_invert_x(m);
    invert = m->settings.mouse_invert_y != 0;
    if (ImGui::Checkbox(translate_text("Invert Y"), &invert)) model_toggle_invert_y(m);
    static const char* const kMouseButtons[3] = {"Left click", "Right click", "Middle click"};
    const ConsoleProfile* profile = m->profile;
    for (int i = 0; i < 3; ++i) {
        // The three combos share the label "##mbtn", so the pushed index is what keeps their ids
        // apart.
        ImGui::PushID(i);
        setting_row_label(kMouseButtons[i], theme);
        ImGui::SetNextItemWidth(200.0f);
        const int bound = m->settings.mouse_button_binding[i];
        // A stored index that the profile does not list gives null and is shown as "None". The
        // "None" row below is then not highlighted, because that needs a negative binding.
        const char* name = button_with_index(profile, bound);
        if (ImGui::BeginCombo("##mbtn", translate_text(name ? name : "None"))) {
            if (ImGui::Selectable(translate_text("None"), bound < 0)) model_set_mouse_button_binding(m, i, -1);
            for (int j = 0; profile && j < profile->button_count; ++j) {
                // Ids come from the position, so two buttons whose translated names are equal can
                // still be picked separately.
                ImGui::PushID(j);
                const ConsoleButton& button = profile->buttons[j];
                if (ImGui::Selectable(translate_text(button.name), bound == button.index))
                    model_set_mouse_button_binding(m, i, button.index);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
}

// Draws a centre-zero bar with the window's draw list. The fraction runs from -1 at the left edge
// to 1 at the right.
void draw_gyro_meter(const GyroReading& reading, const LauncherTheme& theme) {
    const float width = std::min(ImGui::GetContentRegionAvail().x, 360.0f);
    // Reserves the layout space and supplies the rectangle for the drawing below. Dear ImGui
    // rejects a zero-sized button, hence the minimum width of one pixel.
    ImGui::InvisibleButton("##gyro_meter", ImVec2(std::max(width, 1.0f), 26.0f));
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    auto colour = [&](int i) { return ImGui::GetColorU32(theme_colour(theme, i)); };
    dl->AddRectFilled(min, max, colour(4), theme.rounding_s);
    dl->AddRect(min, max, colour(6), theme.rounding_s, 0, 1.0f);
    const float centre = (min.x + max.x) * 0.5f;
    // Five marks a fifth of the width apart. At 360 pixels they are 72 apart, and the first one
    // right of centre stands for a fraction of 0.4, an output of about 614.
    for (int k = -2; k <= 2; ++k) {
        const float x = centre + float(k) * width * 0.2f;
        dl->AddLine(ImVec2(x, min.y + 7.0f), ImVec2(x, max.y - 7.0f), colour(k == 0 ? 12 : 6), k == 0 ? 2.0f : 1.0f);
    }
    const float needle = centre + width * reading.fraction * 0.5f;
    // The needle can lie on either side of the centre, so min and max put the rectangle's corners
    // in order. At zero there is no bar.
    if (reading.fraction != 0.0f)
        dl->AddRectFilled(ImVec2(std::min(centre, needle), min.y + 9.0f), ImVec2(std::max(centre, needle), max.y - 9.0f),
                          colour(7));
    // Drawn last so that it stays above the bar; its colour tells a live reading from the resting
    // position at zero.
    dl->AddLine(ImVec2(needle, min.y + 3.0f), ImVec2(needle, max.y - 3.0f), colour(reading.valid ? 13 : 14), 3.0f);
}

void draw_motion_section(LauncherModel* m, const LauncherTheme& theme) {
    draw_section_header(translate_text("MOTION"));
    float sensitivity = m->settings.motion_sensitivity;
    if (slider_row("Gyro sensitivity", "##gyrosens", &sensitivity, 0.25f, 4.0f, "%.2fx", theme))
        model_set_gyro_sensitivity(m, sensitivity);
    // At most eight pads are searched, whatever the connected count says.
    const GyroReading reading = gyro_reading(m, connected_gamepads, std::min(connected_gamepad_count, 8));
    ImGui::Spacing();
    // Three states: no pad matched, a pad matched but gave no gyro reading, or the pad's name. The
    // name's length is bounded by its array, so it is printed correctly even without a terminator.
    if (!reading.pad) ImGui::TextUnformatted(translate_text("No gyro controller detected"));
    else if (!reading.pad->gyro_valid) ImGui::TextUnformatted(translate_text("Selected controller has no gyro sensor"));
    else ImGui::TextUnformatted(reading.pad->name, reading.pad->name + strnlen(reading.pad->name, sizeof reading.pad->name));
    draw_gyro_meter(reading, theme);
    // The translated text is itself the format string, so a translation must keep both
    // floating-point conversions in this order.
    ImGui::Text(translate_text("Output %+.0f / 1536   Sensor %+.2f rad/s"), double(reading.output), double(reading.sensor));
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
    ImGui::TextWrapped("%s", translate_text("A compatible controller motion sensor is used automatically. Mouse drag "
                                            "remains available as a fallback."));
    ImGui::PopStyleColor();
}

// ---- 5. 3D camera ----------------------------------------------------------------------

struct CameraAction {
    // The untranslated text, looked up when the row is drawn.
    const char* name;
    // Display text only; nothing is bound from it. "-" marks an action without a gamepad default.
    const char* pad_default;
};
// The position is the action number used for camera_key_label and for the key capture, so
// reordering rows here would attach names to the wrong keys. A row left out would leave null names
// at the end.
constexpr CameraAction kCameraActions[kPadKeyActionCount] = {
    {"Look up", "Right stick up"},       {"Look down", "Right stick down"},
    {"Look left", "Right stick left"},   {"Look right", "Right stick right"},
    {"Roll left", "-"},                  {"Roll right", "-"},
    {"Zoom in", "-"},                    {"Zoom out", "-"},
    {"Sprites smaller", "-"},            {"Sprites larger", "-"},
    {"Reset view", "-"},                 {"Toggle Voxel 3D", "-"},
};

void draw_camera_section(LauncherModel* m, const LauncherTheme& theme) {
    draw_section_header(translate_text("3D CAMERA"));
    muted_text(theme, "Active while the enabled Voxel mod is running. Right-stick look is the gamepad default; "
                      "keyboard actions use the numpad.");
    ImGui::Spacing();
    // EndTable may be called only when BeginTable returned true, so it stays inside this block.
    if (ImGui::BeginTable("camera_binds", 3, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn(translate_text("Action"), ImGuiTableColumnFlags_WidthStretch, 1.2f);
        ImGui::TableSetupColumn(translate_text("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn(translate_text("Gamepad default"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        for (int j = 0; j < kPadKeyActionCount; ++j) {
            ImGui::TableNextRow();
            // Every row's button is called "key"; the row number makes the ids distinct.
            ImGui::PushID(j);
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(translate_text(kCameraActions[j].name));
            ImGui::TableNextColumn();
            // In Dear ImGui a width of -FLT_MIN stretches the button to the right edge of its
            // cell.
            const ImVec2 size(-FLT_MIN, 0.0f);
            // The row being captured shows the prompt in place of its key. Both branches use the
            // same id, so the button keeps its identity when its text changes.
            const bool pressed = m->pad_key_capture && m->pad_key_button == j
                                     ? prompt_button("key", "[ press a key... ]", size, theme)
                                     : text_button("key", m->camera_key_label[j], size);
            // Pressing the row that is already listening begins its capture again.
            if (pressed) model_begin_pad_key_capture(m, j);
            ImGui::TableNextColumn();
            muted_text(theme, kCameraActions[j].pad_default);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Reset Camera Bindings"))) reset_nes_camera_keys(m);
    if (m->pad_key_capture) listening_line(theme);
}

// ---- 6. Light gun, shortcuts -----------------------------------------------------------

void draw_zapper_section(LauncherModel* m, const LauncherTheme& theme) {
    ImGui::TextColored(theme_colour(theme, 7), "%s", translate_text("ZAPPER (LIGHT GUN)"));
    ImGui::Spacing();
    muted_text(theme, "The mouse is the Zapper: move to aim, left-click to fire.");
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // One local serves both checkboxes in turn, so it must be reloaded before the second.
    bool on = m->zapper_mouse;
    if (ImGui::Checkbox(translate_text("Mouse acts as the Zapper"), &on)) model_toggle_zapper_mouse(m);
    on = m->zapper_crosshair;
    if (ImGui::Checkbox(translate_text("Show crosshair (hides the OS cursor)"), &on)) model_toggle_zapper_crosshair(m);
}

// The slider, the number field and the presets all write the same setting. The first two pass
// through fast_forward_speed_for, the presets through fast_forward_preset.
void draw_fast_forward(LauncherModel* m) {
    ImGui::SeparatorText(translate_text("FAST FORWARD"));
    const FastForwardRange range = fast_forward_range(m);
    // Shared by the slider and the field, so a drag is already visible in the field in the same
    // frame.
    float value = range.value;
    ImGui::SetNextItemWidth(220.0f);
    bool changed = ImGui::SliderFloat("##ff_slider", &value, range.lo, range.hi, "%.1fx");
    tooltip_when_hovered(true, "Set fast-forward speed in 0.1 steps. Music and sound also speed up. Normal play remains "
                               "at the original speed.");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    // `|=` does not short-circuit, so the field is drawn even when the slider has changed. Its
    // buttons step by 0.1, or by 1.0 with Ctrl held.
    changed |= ImGui::InputFloat(translate_text("Speed"), &value, 0.1f, 1.0f, "%.1f");
    tooltip_when_hovered(true, "Enter a target speed from 1.0x to 5.0x. Actual speed depends on your PC.");
    // The field itself has no limits; a typed 9.0 is brought down to the upper bound by this call.
    if (changed) m->settings.fast_forward_speed = fast_forward_speed_for(m, value);
    static const char* const kPresets[] = {"2x", "3x", "4x", "5x"};
    for (int n = 2; n <= 5; ++n) {
        if (n > 2) ImGui::SameLine();
        if (ImGui::Button(kPresets[n - 2])) m->settings.fast_forward_speed = fast_forward_preset(m, n);
        tooltip_when_hovered(true, "Select this fast-forward speed preset.");
    }
    const char* const modes[] = {translate_text("Hold"), translate_text("Toggle")};
    // Any non-zero stored mode counts as Toggle, which keeps the index into `modes` at 0 or 1.
    const int mode = m->settings.fast_forward_mode != 0 ? 1 : 0;
    if (ImGui::BeginCombo(translate_text("Shortcut mode"), modes[mode])) {
        for (int i = 0; i < 2; ++i)
            if (ImGui::Selectable(modes[i], mode == i)) m->settings.fast_forward_mode = i;
        ImGui::EndCombo();
    }
    tooltip_when_hovered(true, "Hold: fast-forward while pressed. Toggle: press once to start and again to stop.");
    ImGui::TextWrapped("%s", translate_text("Target speed: 1.0x to 5.0x in 0.1 steps. Actual speed depends on hardware. "
                                            "Fast-forward Toggle always switches on/off independently."));
}

void draw_shortcut_section(LauncherModel* m, const LauncherTheme& theme) {
    model_refresh_host_shortcuts(m);   // the Mods view may have changed what the host keeps
    ImGui::TextColored(theme_colour(theme, 10), "%s", translate_text(m->assist_mode ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS"));
    ImGui::SameLine();
    muted_text(theme, m->assist_mode ? "(global; requires Assist Tools)" : "(keyboard and controller)");
    // A scale above 1 also means that fast_forward_range does not return its fixed 1.0 fallback
    // here.
    if (m->ff_scale > 1) draw_fast_forward(m);
    // Read once, so that the column count, the headers, the rows and the note agree within the
    // frame.
    const bool pad_column = psx_player1_pad_present(m);
    if (ImGui::BeginTable("controller_assist_binds", pad_column ? 3 : 2,
                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn(translate_text("Action"), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn(translate_text("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pad_column) ImGui::TableSetupColumn(translate_text("Controller"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        const ShortcutButtons buttons{"[ key... ]", "[ button... ]", -FLT_MIN};
        // Draws no more than eight rows, even when the host reports more shortcuts.
        for (int i = 0; i < std::min(m->shortcut_count, 8); ++i) draw_shortcut_row(m, theme, i, pad_column, buttons);
        ImGui::EndTable();
    }
    draw_shortcut_table_note(m, theme, pad_column);
    draw_shortcut_refusal(m, theme);
    // Both flags are needed: a capture that was not started for a shortcut does not show the line
    // here.
    if (m->capture_active && m->shortcut_capture) listening_line(theme);
}

}  // namespace

// ---- 7. The screen ---------------------------------------------------------------------

void reset_controller_screens() {
    // Assigning an empty value clears the typed text as well as the open flag.
    snes_rename = n64_rename = psx_rename = RenameModal{};
    // The PSX notices, the Auto Map state and the selected tab are shared with the other input
    // screens, so this resets them there too.
    n64_saved = psx_pad_saved = psx_keys_saved = SavedNotice{};
    auto_map = AutoMapState{};
    player_panel_tab = 0;
    controller_screen_listening = -1;
}

void draw_controller_config(LauncherModel* model, const LauncherTheme& theme) { draw_controller_config_screen(model, theme); }

void draw_controller_config_screen(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    LauncherModel* m = model;
    // The one place where the player is made a valid 0-based index. The drawers below index
    // per-player arrays with it and do not check it again.
    const int p = std::clamp(m->controller_player, 0, kMaxPlayers - 1);
    // Read before the source section runs, so a source picked in this frame shows or hides the
    // mouse section from the next frame on.
    const int source = m->settings.player_input_source[p];
    // Done before anything is drawn, so that the source section and the rename field can already
    // use the filled-in name.
    if (profile_is(m, "psx") && player_has_pad(m, p) && !m->pad_name[p][0]) psx_fill_pad_names(m);

    section("cfg_src", [&] { draw_source_section(m, theme, p); });
    // Placed between the sections, at screen level, as the popup ids require.
    draw_rename_modals(m, p);
    if (p < model_pak_slot_count(m)) section("cfg_pak", [&] { draw_pak_section(m, theme, p); });
    if (m->mouse_offered && source == 1) section("cfg_mouse", [&] { draw_mouse_section(m, theme); });
    // Player 1 only, because gyro_reading looks at the first player's source and pad.
    if (m->motion_offered && p == 0) section("cfg_motion", [&] { draw_motion_section(m, theme); });
    if (camera_section_shown(m)) {
        // Brought up to date before drawing, since the section shows the stored labels as they
        // are.
        refresh_nes_camera_labels(m);
        section("cfg_camera", [&] { draw_camera_section(m, theme); });
    }
    // Hides the light gun and shortcut sections along with the binding tables; the sections above
    // are unaffected.
    if (m->bindings_hidden) return;
    draw_binding_tables(m, theme);
    if (m->zapper_offered) section("cfg_zapper", [&] { draw_zapper_section(m, theme); });
    if (m->shortcut_count > 0 && m->shortcut_names) section("cfg_assist_binds", [&] { draw_shortcut_section(m, theme); });
}
