// The footer bar and the backdrop.
//
//   1. Footer rules    which buttons show, PLAY's state and its tooltip
//   2. Drawing         the rule, the view's control, the side button and PLAY
//   3. Backdrop
#include "lumora/pages/footer_bar.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/play_road.h"
#include "lumora/window/backdrop_cache.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include <cstdio>
#include <cstring>

// ---- 1. Footer rules -------------------------------------------------------------------

namespace {

// Draws the launcher's footer and the gradient backdrop behind the window. Small rule functions
// read the model and decide which buttons show, whether PLAY is enabled and what its tooltip says.
// draw_footer_bar asks them while drawing, after it has put the view's own control on the left.
// The two lobby views draw their own row and leave early, so neither PLAY nor the side button
// appears there. A press on an enabled PLAY ends in press_play, which either opens the BIOS prompt
// or starts the PLAY road. The backdrop shares only the colour helper with the footer.
const char* media_noun(const LauncherModel* model) {
    return model->media_noun && *model->media_noun ? model->media_noun : "ROM";
}

}  // namespace

// Resume mode is tested first, so a resumed game with netplay on still gets QUIT GAME. The NETPLAY
// test is a range over the view enum: a view inserted between kViewDashboard and kViewController
// would get the button too.
int footer_side_button(const LauncherModel* model) {
    if (!model) return kFooterNoSideButton;
    if (model->resume_mode) return kFooterQuitGame;
    if (model->netplay_on && model->view >= kViewDashboard && model->view <= kViewController) return kFooterNetplay;
    return kFooterNoSideButton;
}

bool footer_shows_skip_launcher(const LauncherModel* model) { return model && model->saves_runtime_config; }

bool footer_shows_play(const LauncherModel* model) {
    return model && model->view != kViewLobbyBrowser && model->view != kViewLobbyRoom &&
           model->view != kViewNetplayMode;
}

const char* play_button_label(const LauncherModel* model) { return model && model->resume_mode ? "RESUME" : "PLAY"; }

// A pending BIOS prompt keeps PLAY enabled even when the model cannot play yet, because press_play
// answers that press by opening the prompt.
bool play_button_enabled(const LauncherModel* model) {
    return model_can_play(model) || model_play_needs_bios_prompt(model);
}

// The tests run from the BIOS to the content to the running job, and the first match wins, so
// their order decides what the player is told to fix first. The final branch catches whatever is
// left, so a disabled PLAY still gets a reason. With a null model the buffer holds an empty
// string; with no buffer or a zero size nothing is written.
void play_disabled_reason(const LauncherModel* m, char* out, size_t size) {
    if (!out || !size) return;
    out[0] = '\0';
    if (!m) return;
    if (m->builtin_bios_name && *m->builtin_bios_name && model_bios_selection_needed(m)) {
        // A named BIOS outranks the general BIOS message below, so the player reads which one to
        // select.
        std::snprintf(out, size, translate_text("Select the %s first"), m->builtin_bios_name);
    } else if (m->needs_bios && !m->bios_ok) {
        std::snprintf(out, size, "%s", translate_text("Select a valid BIOS first (or Use OpenBIOS when this build allows it)."));
    } else if (!m->content_selected || std::strcmp(m->content_size_text, "--") == 0) {
        // A selected file whose size text is still "--" is treated like no file at all.
        std::snprintf(out, size, translate_text("Select a valid %s first"), media_noun(m));
    } else if (m->profile && m->profile->disc_based && (m->disc_verdict == 0 || m->disc_verdict == 3)) {
        // Only disc-based profiles can land here, and only with verdict 0 or 3; other verdicts
        // fall through to the job and note tests.
        std::snprintf(out, size, translate_text("Select a verified %s first"), media_noun(m));
    } else if (m->job_running) {
        std::snprintf(out, size, "%s", translate_text("Wait for the current setup job to finish"));
    } else if (m->content_note[0]) {
        char status[64];
        model_rom_status_text(m, status, sizeof status);
        // The status and the note go on two lines; a note that does not fit is cut by snprintf at
        // the buffer's size.
        std::snprintf(out, size, "%s\n%s", status, m->content_note);
    } else {
        std::snprintf(out, size, translate_text("Select a valid %s first"), media_noun(m));
    }
}

// The press that opens the BIOS prompt does not also start the game: the function returns before
// the PLAY road.
void press_play(LauncherModel* model) {
    if (!model) return;
    if (model_play_needs_bios_prompt(model)) {
        model_open_bios_prompt(model);
        return;
    }
    run_play_road(model, current_commit_job);
}

// ---- 2. Drawing ------------------------------------------------------------------------

namespace {

// Scales the theme colour's own alpha instead of replacing it: a colour with alpha 0.5 and a scale
// of 0.2 ends at 0.1.
ImU32 colour_at_alpha(const LauncherTheme& theme, int index, float alpha_scale) {
    ImVec4 c = theme_colour(theme, index);
    c.w *= alpha_scale;
    return ImGui::GetColorU32(c);
}

// Gamepad right face button, Start or Backspace moves the keyboard focus to the footer.
bool footer_focus_shortcut() {
    const ImGuiIO& io = ImGui::GetIO();
    // While text is being typed, an item is held or a popup is open, these keys belong to that
    // item or popup; Backspace, for one, must go on deleting text.
    if (io.WantTextInput || ImGui::IsAnyItemActive() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) return false;
    return ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadStart, false) ||
           ImGui::IsKeyPressed(ImGuiKey_Backspace, false);
}

void draw_play_tooltip(const LauncherModel* model) {
    char reason[512];
    play_disabled_reason(model, reason, sizeof reason);
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 32.0f);
    ImGui::TextUnformatted(reason);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

}  // namespace

void draw_footer_bar(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    // The draw list takes screen coordinates and SetCursorPos takes window ones, so both positions
    // are saved here, before a widget moves the cursor.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 local = ImGui::GetCursorPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 left = colour_at_alpha(theme, 6, 0.2f), right = colour_at_alpha(theme, 10, 0.7f);
    // Corner colours run clockwise from the upper left, so left, right, right, left gives a
    // horizontal fade.
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + 1.5f), left, right, right, left);
    const float row = local.y + kFooterRowOffset;

    switch (model->view) {
    case kViewDashboard: {
        // Leaving the switch drops only the checkbox; the side button and PLAY are still drawn
        // below.
        if (!footer_shows_skip_launcher(model)) break;
        // Centres the checkbox against the big buttons: a frame 22 px high starts (46 - 22) * 0.5
        // = 12 px below the row's top.
        ImGui::SetCursorPos(ImVec2(local.x, row + (kBigButtonHeight - ImGui::GetFrameHeight()) * 0.5f));
        // The checkbox edits a local copy; the setting itself changes only through
        // model_toggle_skip_launcher.
        bool skip = model->settings.skip_launcher != 0;
        if (ImGui::Checkbox(translate_text("Skip launcher on boot"), &skip)) model_toggle_skip_launcher(model);
        break;
    }
    case kViewSettings:
        if (model_has_default_settings(model)) {
            ImGui::SetCursorPos(ImVec2(local.x, row + 6.0f));
            if (ImGui::Button(translate_text("Restore Defaults"), ImVec2(150.0f, 34.0f)))
                model_request_restore_defaults(model);
        }
        break;
    case kViewLobbyRoom:
        draw_lobby_toolbar(model, theme, p.x, p.y + kFooterRowOffset, w);
        return;
    case kViewLobbyBrowser:
        draw_netplay_footer_actions(model, theme, p.x, p.y + kFooterRowOffset, w);
        return;
    default: break;
    }

    // The focus goes to the first button drawn: the side button when there is one, else PLAY.
    bool focus_next = footer_focus_shortcut();
    // The buttons are laid out from the right edge. With a width of 1000, PLAY starts at 790 and
    // the side button at 790 - 12 - 170 = 608.
    const float play_x = local.x + w - kPlayButtonWidth;
    const int side = footer_side_button(model);
    if (side != kFooterNoSideButton) {
        ImGui::SetCursorPos(ImVec2(play_x - kSideButtonGap - kSideButtonWidth, row));
        // The focus request applies to the next widget, so it has to come before the button;
        // clearing the flag afterwards stops PLAY from taking the focus back.
        if (focus_next) ImGui::SetKeyboardFocusHere();
        focus_next = false;
        const char* label = side == kFooterQuitGame ? "QUIT GAME" : "NETPLAY";
        if (ImGui::Button(translate_text(label), ImVec2(kSideButtonWidth, kBigButtonHeight))) {
            if (side == kFooterQuitGame) model->action = kActionQuit;
            else model_set_view(model, kViewNetplayMode);
        }
    }
    // The mode chooser gets this far and stops here; in resume mode it still shows QUIT GAME.
    if (!footer_shows_play(model)) return;

    ImGui::SetCursorPos(ImVec2(play_x, row));
    if (focus_next) ImGui::SetKeyboardFocusHere();
    const bool enabled = play_button_enabled(model);
    const bool pressed = big_action_button("##play", translate_text(play_button_label(model)), enabled, true,
                                           ImVec2(kPlayButtonWidth, kBigButtonHeight));
    // This acts on the last item submitted, so it must directly follow the PLAY button.
    ImGui::SetItemDefaultFocus();
    if (!enabled) {
        // Without the flag ImGui reports a disabled item as not hovered, and the tooltip would not
        // open.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) draw_play_tooltip(model);
        // A click on the disabled PLAY itself asks for the setup wizard.
        if (model->setup_jobs_on && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled) &&
            ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            open_setup_wizard(model, 1);
    }
    if (pressed) press_play(model);
}

// ---- 3. Backdrop -----------------------------------------------------------------------

namespace {

// Two gradients meet at 42% of the height, so the colour runs from entry 0 to entry 1 and back to
// 0; in a 1000 px area they join at 420. A faint tint, strongest at the top, is laid over both.
void add_panel_backdrop(ImDrawList* back, const LauncherTheme& theme, ImVec2 pos, ImVec2 size) {
    const ImU32 top = ImGui::GetColorU32(theme_colour(theme, 0));
    const ImU32 low = ImGui::GetColorU32(theme_colour(theme, 1));
    const float split = pos.y + size.y * 0.42f;
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    back->AddRectFilledMultiColor(pos, ImVec2(end.x, split), top, top, low, low);
    back->AddRectFilledMultiColor(ImVec2(pos.x, split), end, low, low, top, top);
    // The clear end is the same colour at zero alpha, so the tint fades out without shifting its
    // hue.
    const ImU32 tint = colour_at_alpha(theme, 7, 0.1f), clear = colour_at_alpha(theme, 7, 0.0f);
    back->AddRectFilledMultiColor(pos, end, tint, tint, clear, clear);
}

}  // namespace

// In the frame loop the gradients come from the backdrop cache: the same pixels, copied
// instead of blended over the whole window every frame.
void draw_panel_backdrop(ImVec2 pos, ImVec2 size) {
    static const LauncherTheme fallback = select_launcher_theme(nullptr);
    const LauncherTheme& theme = current_theme ? *current_theme : fallback;
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    // The lambda captures this call's locals by reference and is valid only until the function
    // returns.
    auto paint = [&](ImDrawList* list) { add_panel_backdrop(list, theme, pos, size); };
    if (!backdrop_cache_claim(paint)) paint(ImGui::GetBackgroundDrawList());
    // Scanlines go to the foreground list, over the windows as well as the backdrop, and stay
    // outside the cached painting: a 1 px line every 3 px.
    if (theme.scanlines) {
        ImDrawList* front = ImGui::GetForegroundDrawList();
        const ImU32 line = ImGui::GetColorU32(theme_colour(theme, 16));
        for (float y = pos.y; y < end.y; y += 3.0f) front->AddRectFilled(ImVec2(pos.x, y), ImVec2(end.x, y + 1.0f), line);
    }
}
