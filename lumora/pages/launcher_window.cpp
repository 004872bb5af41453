// The launcher window shell.
//
//   1. Layout rules       header buttons, back targets, body height, lobby label
//   2. Netplay view sync
//   3. Header
//   4. Body               view switch, Mods view, ROM PATCH block, Credits
//   5. Global modals      in their fixed order
//   6. draw_launcher_window
#include "lumora/pages/launcher_window.h"

#include "lumora/input/assist_tools.h"
#include "lumora/input/controller_screen.h"
#include "lumora/model/bios_status.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/patched_rom_cache.h"
#include "lumora/model/setup_jobs.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/section_registry.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- 1. Layout rules -------------------------------------------------------------------

namespace {

// Null and "" both count as no text. The pointer is tested first, so the dereference is reached
// only on a real string.
bool non_empty(const char* text) { return text && *text; }

// The callback holds a copy of the model pointer, not of the model, so the model must still exist
// when the callback runs. A picked path goes to on_rom_patch_picked; nothing is stored here.
void request_rom_patch_file(LauncherModel* model) {
    request_open_file(model, translate_text("Select ROM patch"), {"*.ips", "*.ips32", "*.bps"},
                      translate_text("ROM patches"), [model](const char* path) { on_rom_patch_picked(model, path); });
}

}  // namespace

// The lobby browser and sign-in lie one level under the netplay mode view and go back to it. Any
// other view, the netplay mode view included, goes back to the dashboard.
int back_button_target(int view) {
    return view == kViewLobbyBrowser || view == kViewSignIn ? kViewNetplayMode : kViewDashboard;
}

// Keeps 92 pixels under the body for the footer bar, which is drawn after it. With 600 available
// the body gets 508; with 150 the difference is 58, so the floor gives 80. The floor also keeps
// the height positive, because BeginChild reads zero or a negative height as "fill what is left".
float launcher_body_height(float available_height) { return std::max(80.0f, available_height - 92.0f); }

// Builds the buttons in left-to-right order. Labels and tips stay untranslated here; draw_header
// translates them, sums the widths and sets the row against the right edge. A null model gives an
// empty list.
std::vector<HeaderButton> launcher_header_buttons(LauncherModel* model) {
    std::vector<HeaderButton> buttons;
    if (!model) return buttons;
    const int view = model->view;
    if (view == kViewDashboard) {
        buttons.push_back({"Settings", kViewSettings, true, nullptr, kHeaderButtonWidth});
        // With a mod host the Mods button is present even when no mods are available. It is then
        // disabled and explains itself through the tip, instead of vanishing from the row.
        if (model->mod_host)
            buttons.push_back({"Mods", kViewMods, model_mods_available(model) != 0,
                               "Please select a valid game disc first.", kHeaderButtonWidth});
        if (model->assist_mode) buttons.push_back({"Assist Tools", kViewAssistTools, true, nullptr, kHeaderButtonWidth});
        if (non_empty(model->credits_text)) buttons.push_back({"Credits", kViewCredits, true, nullptr, kHeaderButtonWidth});
        return buttons;
    }
    // The room has no buttons because draw_header writes the lobby label in their place. A Back
    // button would not hold either: while the player is in the lobby, sync_netplay_view switches
    // the view to the room again on the next frame.
    if (view == kViewLobbyRoom) return buttons;
    // The null label and the target -1 mark the player name button. draw_header looks for the
    // negative target, makes the label from the current name and opens the name prompt instead of
    // changing the view. It is pushed before Back and so stands to its left.
    if ((view == kViewLobbyBrowser || view == kViewNetplayMode) && model->netplay_on)
        buttons.push_back({nullptr, -1, true, nullptr, kPlayerNameButtonWidth});
    buttons.push_back({"< Back", back_button_target(view), true, nullptr, kHeaderButtonWidth});
    return buttons;
}

// Sums up the enabled, visible mod features in one line. With three of them, the first called A,
// the text is "Mods: A +2 more"; with one it is "Mods: A"; with none it is the vanilla text.
// Without a model or a mod host it is plain "LOBBY".
void lobby_header_label(const LauncherModel* model, char* out, size_t size) {
    if (!out || !size) return;
    const MeridoLauncherCModHost* host = model ? model->mod_host : nullptr;
    if (!host) {
        copy_text_bounded(out, size, translate_text("LOBBY"));
        return;
    }
    int counted = 0;
    char first[sizeof MeridoLauncherCModFeature::name] = "";
    // Both callbacks are needed to list features. If either is missing the count stays 0 and the
    // label reads as a vanilla match.
    if (host->feature_count && host->get_feature) {
        const int count = host->feature_count(host->user);
        for (int i = 0; i < count; ++i) {
            MeridoLauncherCModFeature feature;
            // A feature that cannot be fetched is skipped and the loop goes on, so one failure
            // does not hide the features after it.
            if (!fetch_mod_feature(host, i, &feature)) continue;
            if (!feature.enabled || !mod_feature_visible(host, &feature)) continue;
            // The post-increment makes the test true for the first counted feature alone. Later
            // ones raise the count but leave the name as it is.
            if (counted++ == 0) copy_text_bounded(first, sizeof first, feature.name);
        }
    }
    // The translated strings serve as printf formats, so a translation must keep the same
    // placeholders in the same order: %s, then %d. Text beyond 191 bytes is cut here, and the copy
    // below cuts again to the caller's buffer.
    char text[192];
    if (counted == 0) std::snprintf(text, sizeof text, "%s", translate_text("Mods: vanilla match"));
    else if (counted == 1) std::snprintf(text, sizeof text, translate_text("Mods: %s"), first);
    else std::snprintf(text, sizeof text, translate_text("Mods: %s +%d more"), first, counted - 1);
    copy_text_bounded(out, size, text);
}

// ---- 2. Netplay view sync --------------------------------------------------------------

void sync_netplay_view(LauncherModel* model) {
    // With netplay off the view is left alone, whatever it is.
    if (!model || !model->netplay_on) return;
    // Without a netplay host this stays false, so a room view that is still open falls back to the
    // lobby browser below.
    bool in_lobby = false;
    // When the host offers in_lobby, its answer decides. Otherwise the model's own lan_room flag
    // stands in for it.
    if (model->netplay_host)
        in_lobby = netplay_offers<&MeridoLauncherCNetplayHost::in_lobby>(model) ? netplay_in_lobby(model) != 0
                                                                                 : model->lan_room;
    // Both branches need the view and the lobby state to disagree, so the resets run once per
    // change and not on every frame. While the player is in a lobby, any other view is replaced by
    // the room.
    if (in_lobby && model->view != kViewLobbyRoom) {
        model_set_view(model, kViewLobbyRoom);
        match_settings_loaded = false;
    } else if (!in_lobby && model->view == kViewLobbyRoom) {
        // lan_room has to be cleared too: when the host's answer ended the room, the flag may
        // still be set and would wrongly report a room if it were consulted later. The two open
        // flags go with it, so the next room does not start with those panels open.
        model->lan_room = false;
        model->room_info_open = false;
        model->room_mods_open = false;
        model->public_ip_fetched = false;   // the next room asks again
        match_settings_loaded = false;
        model_set_view(model, kViewLobbyBrowser);
        // The browser asks for a fresh list.
        model->lobby_list_requested = false;
    }
}

// ---- 3. Header -------------------------------------------------------------------------

namespace {

// Draws a two-pixel line that fades from 90% to 15% of the colour's alpha, with a glow around its
// left half. It starts at the cursor and spans the remaining width.
void draw_header_rule(const LauncherTheme& theme) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImVec4 c = theme_colour(theme, 10);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 left = ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, c.w * 0.9f));
    const ImU32 right = ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, c.w * 0.15f));
    // The corner colours go clockwise from the top left, so left, right, right, left gives a
    // purely horizontal fade.
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + 2.0f), left, right, right, left);
    // A soft glow over the left half.
    for (int i = 3; i >= 1; --i) {
        // The layers go from the widest to the narrowest, growing by 6, 4 and then 2 pixels, while
        // the alpha factor rises from about 0.017 to 0.033 to 0.05. Where they overlap the glow
        // adds up, strongest next to the line.
        const float grow = 2.0f * float(i);
        const ImU32 glow = ImGui::GetColorU32(ImVec4(c.x, c.y, c.z, c.w * float(4 - i) * 0.05f / 3.0f));
        dl->AddRectFilled(ImVec2(p.x - grow, p.y - grow), ImVec2(p.x + w * 0.5f + grow, p.y + 2.0f + grow), glow,
                          2.0f * float(i));
    }
    // Draw list calls do not move the layout cursor, so this reserves the line's space. Without it
    // the next item would be drawn over the line.
    ImGui::Dummy(ImVec2(w, 2.0f));
}

// Draws the brand picture, the title block and the right-aligned buttons or lobby label on one
// band, then the rule beneath. The start position and right edge are saved first, because the
// later parts are placed by absolute cursor positions.
void draw_header(LauncherModel* model, const LauncherTheme& theme) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float x0 = ImGui::GetCursorPosX();
    const float y0 = ImGui::GetCursorPosY();
    const float right = x0 + ImGui::GetContentRegionAvail().x;
    const float font = ImGui::GetFontSize();
    // The expected height of the title block: a title at 1.55 times the font size, a second line
    // at normal size and the spacing between. With a font of 16 and a spacing of 8 this is 48.8.
    // It serves only to centre the brand picture.
    const float title_height = font + font * 1.55f + style.ItemSpacing.y;

    const LauncherTexture& brand = launcher_images.brand;
    if (brand.id && brand.width > 0) {
        // The height is tested here because the width of the named box is worked out by dividing
        // by it.
        const bool named = model->profile && non_empty(model->profile->brand_picture) && brand.height > 0;
        // A profile's own brand picture is 32 high with its width following its proportions, up to
        // 130. A 400x100 picture gets 128x32; a 600x100 one would need 192 and is held to 130.
        // Other pictures get a fixed 44x33 box.
        const ImVec2 box = named ? ImVec2(std::min(130.0f, float(brand.width) * 32.0f / float(brand.height)), 32.0f)
                                 : ImVec2(44.0f, 33.0f);
        // Works out the height the picture will really take, so that it can be centred. For
        // 600x100 in a 130x32 box the scale is about 0.217 and the height about 21.7, not 32. A
        // picture without a height falls back to the box height, which avoids a division by zero.
        const float scale = brand.height > 0 ? std::min(box.x / float(brand.width), box.y / float(brand.height)) : 0;
        const float drawn_height = brand.height > 0 ? float(brand.height) * scale : box.y;
        ImGui::SetCursorPosY(y0 + (title_height - drawn_height) * 0.5f);
        draw_image_fitted(brand, box.x, box.y);
        ImGui::SameLine(0.0f, 12.0f);
        // The picture was moved down to centre it, so the cursor goes back to the top of the band
        // before the title is drawn.
        ImGui::SetCursorPosY(y0);
    }

    ImGui::BeginGroup();
    // The font scale belongs to the window and lasts until it is changed, so it must be set back
    // to 1 right after the title. Otherwise the text that follows in this window would be enlarged
    // as well.
    ImGui::SetWindowFontScale(1.55f);
    ImGui::TextColored(theme.text, "%s", model->title ? model->title : "");
    ImGui::SetWindowFontScale(1.0f);
    const LauncherTexture& wordmark = launcher_images.wordmark;
    // The wordmark picture takes the place of the console name; the name is written only when no
    // wordmark is loaded.
    if (wordmark.id && wordmark.width > 0) {
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
        draw_image_fitted(wordmark, 240.0f, 20.0f);
    } else if (non_empty(model->console_name)) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", model->console_name);
    }
    ImGui::EndGroup();
    // Saved before the buttons move the cursor back up. The rule is placed from this value, so it
    // lies under the title whatever was drawn on the right.
    const float below_title = ImGui::GetCursorPosY();

    const std::vector<HeaderButton> buttons = launcher_header_buttons(model);
    if (model->view == kViewLobbyRoom) {
        char label[192];
        lobby_header_label(model, label, sizeof label);
        const ImVec2 size = ImGui::CalcTextSize(label);
        // Sets the label against the right edge and centres it in the height of a button, at the
        // same 6-pixel offset as the button row, so the header keeps its look between views.
        ImGui::SetCursorPos(ImVec2(right - size.x, y0 + 6.0f + (kHeaderButtonHeight - ImGui::GetTextLineHeight()) * 0.5f));
        ImGui::TextColored(theme_colour(theme, 10), "%s", label);
    } else if (!buttons.empty()) {
        float row = 0.0f;
        for (const HeaderButton& b : buttons) row += b.width;
        // There is one gap fewer than there are buttons: three buttons of 100 with gaps of 8 take
        // 316. The subtraction is on an unsigned size and relies on the non-empty test above.
        row += kHeaderButtonGap * float(buttons.size() - 1);
        float x = right - row;
        for (const HeaderButton& b : buttons) {
            ImGui::SetCursorPos(ImVec2(x, y0 + 6.0f));
            if (b.target_view < 0) {
                char name[96] = "";
                text_to_glyph_codes(current_player_name(model), name, sizeof name);
                char label[128];
                // ImGui takes a widget's identity from the part starting at "###", so the button
                // stays the same widget when the player's name changes. The name holds at most 95
                // bytes and the suffix 14, so both fit in the 128 bytes.
                std::snprintf(label, sizeof label, "%s###player_name",
                              name[0] ? name : translate_text("Set player name"));
                if (ImGui::Button(label, ImVec2(b.width, kHeaderButtonHeight))) open_player_name_prompt(model);
            } else {
                ImGui::BeginDisabled(!b.enabled);
                const bool pressed = ImGui::Button(translate_text(b.label), ImVec2(b.width, kHeaderButtonHeight));
                ImGui::EndDisabled();
                // Hover tests ignore disabled items by default; the flag is what lets the tip
                // appear on a greyed-out button.
                if (!b.enabled && b.disabled_tip && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ImGui::SetTooltip("%s", translate_text(b.disabled_tip));
                // The list of buttons was built before this loop, so changing the view here does
                // not disturb it. draw_body runs later in the same frame and already draws the new
                // view.
                if (pressed && b.enabled) model_set_view(model, b.target_view);
            }
            x += b.width + kHeaderButtonGap;
        }
    }

    ImGui::SetCursorPos(ImVec2(x0, below_title));
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    draw_header_rule(theme);
    ImGui::Dummy(ImVec2(0.0f, 12.0f));
}

// ---- 4. Body ---------------------------------------------------------------------------

void draw_load_errors(LauncherModel* model, const LauncherTheme& theme) {
    // The host must not be null here; draw_mods_view returns before this call when there is none.
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host->load_error_count || !host->get_load_error) return;
    const int count = host->load_error_count(host->user);
    // With no errors nothing is drawn, not even the separator at the end.
    if (count <= 0) return;
    char label[128];
    // Both translations are used as formats and must keep their %d. The finished label is also the
    // header's ImGui identity, so a different count makes a new header, which starts open again.
    std::snprintf(label, sizeof label,
                  count == 1 ? translate_text("%d mod package could not be loaded")
                             : translate_text("%d mod packages could not be loaded"),
                  count);
    if (ImGui::CollapsingHeader(label, ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
        ImGui::TextWrapped("%s", translate_text("These are not installed. Fix the manifest and restart, or run: "
                                                "brindlepak validate <path>"));
        ImGui::PopStyleColor();
        for (int i = 0; i < count; ++i) {
            MeridoLauncherCModLoadError error;
            // The record is cleared before the call and both strings are terminated after it, so a
            // host that fills in just some fields, or leaves out a terminator, still gives bounded
            // text.
            std::memset(&error, 0, sizeof error);
            // An entry the host cannot deliver is skipped, so fewer rows than the count in the
            // label may appear.
            if (!host->get_load_error(host->user, i, &error)) continue;
            error.package[sizeof error.package - 1] = '\0';
            error.message[sizeof error.message - 1] = '\0';
            ImGui::TextColored(theme_colour(theme, 14), "%s", error.message);
            if (error.package[0]) ImGui::TextWrapped("%s", error.package);
        }
        ImGui::Spacing();
    }
    // Drawn for a collapsed list too, to keep the errors apart from the tabs below.
    ImGui::Separator();
    ImGui::Spacing();
}

// Why PLAY stopped here: the mod commit or the BIOS check that failed. Each tab shows the
// status line in its toolbar; this one stands in where no tab is drawn.
void draw_mods_status_line(const LauncherModel* model, const LauncherTheme& theme) {
    if (!model->status_line[0]) return;
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 14));
    ImGui::TextWrapped("%s", model->status_line);
    ImGui::PopStyleColor();
    ImGui::Spacing();
}

}  // namespace

// Says which of the two tabs the host can fill. draw_mods_view calls this ahead of its own null
// check, so a null host is passed on to both helpers.
ModsViewTabs mods_view_tabs(const MeridoLauncherCModHost* host) {
    return {mod_features_offered(host), mod_packages_listed(host)};
}

namespace {

void draw_mods_view(LauncherModel* model, const LauncherTheme& theme) {
    const MeridoLauncherCModHost* host = model->mod_host;
    const ModsViewTabs tabs = mods_view_tabs(host);
    // Comes before the null host return, so the reason for the stop is shown even when there is no
    // mod host at all.
    if (!tabs.features && !tabs.packages) draw_mods_status_line(model, theme);
    if (!host) {
        // Without a mod host the patch block is the whole view, so it is drawn straight into the
        // body without the bordered child used below.
        if (model->patching_offered) draw_rom_patch(model, theme);
        return;
    }
    if (model->patching_offered) {
        // The fixed height keeps the patch block from pushing the mod lists away. EndChild stands
        // outside the condition because ImGui requires it whatever BeginChild returned.
        if (ImGui::BeginChild("##rom_patch", ImVec2(0.0f, 170.0f), ImGuiChildFlags_Borders)) draw_rom_patch(model, theme);
        ImGui::EndChild();
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
    }
    draw_load_errors(model, theme);
    // A tab is offered only when the host fills it; the switch only when there are two.
    if (!tabs.features || !tabs.packages) {
        // The stored tab is overwritten to match what is drawn, so an old choice cannot point at a
        // tab that is not offered. When the host fills neither tab, the packages tab is drawn.
        model->mods_tab = tabs.features ? 0 : 1;
        if (tabs.features) draw_mod_features(model, theme);
        else draw_mod_packages(model, theme);
        return;
    }
    // The radio buttons come before the test of mods_tab, so a click switches the content in the
    // same frame.
    if (ImGui::RadioButton(translate_text("Features"), model->mods_tab == 0)) model->mods_tab = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(translate_text("Installed packages"), model->mods_tab == 1)) model->mods_tab = 1;
    ImGui::Spacing();
    if (model->mods_tab == 0) draw_mod_features(model, theme);
    else draw_mod_packages(model, theme);
}

void draw_credits_view(LauncherModel* model, const LauncherTheme& theme) {
    // A height of 0 with AutoResizeY lets the box grow with its text; longer credits scroll with
    // the body around it.
    if (ImGui::BeginChild("credits_page", ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        draw_section_header(translate_text("CREDITS"));
        ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 11));
        ImGui::PushTextWrapPos(0.0f);
        // The text is printed unformatted, so percent signs in the host's credits are harmless.
        // The header offers this view only when there are credits; the fallback covers the view
        // being set in another way.
        ImGui::TextUnformatted(non_empty(model->credits_text) ? model->credits_text
                                                              : translate_text("Credits have not been supplied for this title."));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}

void draw_body(LauncherModel* model, const LauncherTheme& theme, int width) {
    // A transparent child background lets the window's backdrop show through. The colour is popped
    // after EndChild, so child areas opened inside the views inherit it as well.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    // Only a controller screen that runs Auto Map listens, and only while it is drawn.
    controller_screen_listening = -1;
    if (ImGui::BeginChild("body", ImVec2(0.0f, launcher_body_height(ImGui::GetContentRegionAvail().y)))) {
        switch (model->view) {
        case kViewDashboard: draw_dashboard_view(model, theme, width); break;
        case kViewSettings: draw_settings_view(model, theme); break;
        case kViewController:
            // Each link may be missing: the profile, its section list, the section or its draw
            // function. In any of these cases the body stays empty.
            if (model->profile && model->profile->controller_sections)
                if (const LauncherSection* s = find_section(model->profile->controller_sections, "controller_config", model))
                    if (s->draw) s->draw(model, theme);
            break;
        case kViewLobbyBrowser: draw_lobby_browser_view(model, theme); break;
        case kViewMods: draw_mods_view(model, theme); break;
        case kViewAssistTools: draw_assist_tools_page(model, theme); break;
        case kViewCredits: draw_credits_view(model, theme); break;
        case kViewLobbyRoom: draw_lobby_room_view(model, theme); break;
        case kViewNetplayMode: draw_netplay_mode_view(model, theme); break;
        case kViewSignIn: draw_sign_in_view(model, theme); break;
        default: break;
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace

// Draws the patch switch, the file buttons, the chosen path and the notes. The Mods view calls it
// with or without a frame around it, so it lays itself out from whatever width is left.
void draw_rom_patch(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    draw_section_header(translate_text("ROM PATCH"));
    bool enabled = model->settings.patch_enabled != 0;
    // The checkbox flips only a local copy. model_toggle_rom_patch makes the change, and the next
    // frame reads the setting back from the model.
    if (ImGui::Checkbox(translate_text("Enable ROM patch"), &enabled)) model_toggle_rom_patch(model);
    const float right = ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x;
    // Counts back from the right edge: a margin of 8, Clear with 70, a gap of 8 and Browse with
    // 95, 181 in all. With the edge at 500, Browse runs from 319 to 414 and Clear from 422 to 492.
    // A changed button width must be changed here too.
    ImGui::SameLine(right - 8.0f - 70.0f - 8.0f - 95.0f);
    if (ImGui::Button(translate_text("Browse..."), ImVec2(95.0f, 28.0f))) request_rom_patch_file(model);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::BeginDisabled(!model->settings.patch_path[0]);
    if (ImGui::Button(translate_text("Clear"), ImVec2(70.0f, 28.0f))) model_clear_patch(model);
    ImGui::EndDisabled();

    char shown[384];
    const char* path = model->settings.patch_path[0] ? model->settings.patch_path : translate_text("No patch selected");
    // Only the fitted copy is drawn; the stored path is left intact and is what the tooltip shows.
    // The placeholder text gets no tooltip.
    fit_text_ellipsis_left(path, shown, sizeof shown, ImGui::GetContentRegionAvail().x);
    ImGui::TextColored(theme_colour(theme, 12), "%s", shown);
    if (model->settings.patch_path[0] && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", model->settings.patch_path);
    if (non_empty(model->patch_note)) ImGui::TextWrapped("%s", model->patch_note);
    if (model->patch_status[0]) ImGui::TextColored(theme_colour(theme, 7), "%s", model->patch_status);
}

// ---- 5. Global modals ------------------------------------------------------------------

namespace {

// ImGui expects the wrap position as an x coordinate in the window, not as a width, so the
// cursor's x is added. The colour is read only during the call, and its push and pop hang on the
// same test so that the style stack stays balanced.
void wrapped(const char* text, float width, const ImVec4* colour = nullptr) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
    ImGui::TextUnformatted(text);
    if (colour) ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

// The row under both BIOS modals: prepare (or generate), built-in BIOS, cancel.
void bios_modal_buttons(LauncherModel* model, bool from_play) {
    const bool can_prepare = model_can_prepare_bios(model) != 0;
    const bool hooks = model->prepare_content || model->prepare_content_with_progress;
    const bool content = model->content_selected && model->content_path[0];
    // There are two ways to make the first button usable: the model can prepare the BIOS itself,
    // or a disc is selected and the host supplied one of the prepare hooks. A disc without hooks,
    // or hooks without a disc, leaves it disabled.
    const bool enabled = can_prepare || (content && hooks);
    ImGui::BeginDisabled(!enabled);
    const char* label = can_prepare ? model_prepare_bios_button(model) : translate_text("Generate & rebuild…");
    const bool pressed = ImGui::Button(label, ImVec2(200.0f, 32.0f));
    ImGui::EndDisabled();
    // If the hooks exist, the missing piece must be the disc. If they do not, that is reported
    // first, even when no disc is selected either, since choosing one would not help.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", hooks ? translate_text("Select a disc image first")
                                      : translate_text("Generate is unavailable (project/SDK not found).\nLaunch "
                                                       "from Mossgate, or run the game from its source tree "
                                                       "(src/current)."));
    if (pressed && enabled) {
        // From the PLAY modal the BIOS in question is already in the settings. From the switch
        // modal it is still pending, so the other chain is started, which takes the pending choice
        // along.
        if (from_play) run_setup_chain(model);
        else run_setup_chain_with_pending_bios(model);
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Use OpenBIOS"), ImVec2(130.0f, 32.0f))) {
        if (from_play) {
            model_use_builtin_bios(model);
        } else {
            // The recheck is also what Cancel does in this modal. It runs before the new
            // selection, so the pending switch is dealt with first.
            model_recheck_bios_status(model);
            model_select_bios(model, "");
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(100.0f, 32.0f))) {
        if (from_play) model_close_bios_prompt(model);
        else model_recheck_bios_status(model);
    }
}

// Asks about a BIOS that was picked but not yet adopted, so it shows pending_bios_path and passes
// false for from_play. draw_bios_not_ready_modal is its counterpart for PLAY and shows the path in
// the settings.
void draw_bios_switch_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!begin_flag_modal("Switch BIOS?", model->bios_prompt_pending)) return;
    // The same test chooses the label of the first button in bios_modal_buttons, so the
    // explanation and the button describe the same action.
    wrapped(model_can_prepare_bios(model)
                ? model_prepare_bios_help(model)
                : translate_text("This retail BIOS is not compiled into the current build yet. Generate & rebuild "
                                 "will emit its BIOS C and rebuild the game binary with your current disc and "
                                 "toolchain. OpenBIOS switches never need this — use Use OpenBIOS instead."),
            420.0f);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    if (model->pending_bios_path[0]) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Selected:"));
        wrapped(model->pending_bios_path, 420.0f);
    } else {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Selected: OpenBIOS"));
    }
    if (model->bios_status_text[0]) {
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        wrapped(model->bios_status_text, 420.0f, &theme_colour(theme, 14));
    }
    ImGui::Dummy(ImVec2(0.0f, 12.0f));
    bios_modal_buttons(model, false);
    end_flag_modal(model->bios_prompt_pending);
}

// Appears when PLAY is held up by the selected BIOS. Passing true for from_play makes Cancel close
// this prompt and leave the selection as it is.
void draw_bios_not_ready_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!begin_flag_modal("BIOS not ready to Play", model->bios_prompt_open)) return;
    wrapped(model_can_prepare_bios(model)
                ? model_prepare_bios_help(model)
                : translate_text("The selected retail BIOS is not compiled into this build. Generate & rebuild with "
                                 "it (same disc and toolchain), switch to OpenBIOS to Play without rebuilding, or "
                                 "cancel and keep the current selection."),
            440.0f);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    if (model->settings.bios_path[0]) {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Current selection:"));
        wrapped(model->settings.bios_path, 440.0f);
    } else {
        ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Current selection: OpenBIOS"));
    }
    if (model->bios_status_text[0]) {
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        wrapped(model->bios_status_text, 440.0f, &theme_colour(theme, 14));
    }
    ImGui::Dummy(ImVec2(0.0f, 12.0f));
    bios_modal_buttons(model, true);
    end_flag_modal(model->bios_prompt_open);
}

// The two dialogs have separate flags and are tested independently. Each starts its own job: the
// first trains on the video and rebuilds, the second regenerates the game's code and rebuilds
// without training.
void draw_fmv_modals(LauncherModel* model, const LauncherTheme& theme) {
    if (begin_flag_modal("Optimize FMV Playback?", model->fmv_optimize_dialog_open)) {
        wrapped(translate_text("This will rebuild an instrumented binary, run the intro FMV in PGO training mode "
                               "(video window open — do not close or interact with it), then rebuild the game with "
                               "those profiles. Existing generated C is reused; the setup wizard is not run."),
                460.0f);
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        wrapped(translate_text("Expect several minutes. Keep this launcher open until training finishes, then the "
                               "optimized binary relaunches."),
                460.0f, &theme_colour(theme, 14));
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        wrapped(translate_text("Each peer may run this independently for rollback netplay. Digests must still match."),
                460.0f, &theme_colour(theme, 12));
        ImGui::Dummy(ImVec2(0.0f, 12.0f));
        if (ImGui::Button(translate_text("Start training"), ImVec2(160.0f, 32.0f))) start_fmv_optimize_job(model);
        ImGui::SameLine();
        if (ImGui::Button(translate_text("Cancel"), ImVec2(100.0f, 32.0f))) model_close_fmv_optimize_dialog(model);
        // Stands after the buttons, so it sees the flag as the pressed button left it.
        end_flag_modal(model->fmv_optimize_dialog_open);
    }
    if (begin_flag_modal("Apply FMV Timing Opt?", model->fmv_apply_dialog_open)) {
        wrapped(translate_text("This regenerates game C from game.toml (including load_charge_batch for VLC leaves), "
                               "then rebuilds. It does not disable load-delay and does not run PGO training."),
                460.0f);
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        wrapped(translate_text("Expect a few minutes for generate + rebuild. The launcher will relaunch the new binary "
                               "when done."),
                460.0f, &theme_colour(theme, 14));
        ImGui::Dummy(ImVec2(0.0f, 6.0f));
        wrapped(translate_text("Both peers need the same load_charge_batch setting for matching rollback digests."),
                460.0f, &theme_colour(theme, 12));
        ImGui::Dummy(ImVec2(0.0f, 12.0f));
        if (ImGui::Button(translate_text("Generate & rebuild"), ImVec2(180.0f, 32.0f))) start_fmv_apply_job(model);
        ImGui::SameLine();
        if (ImGui::Button(translate_text("Cancel"), ImVec2(100.0f, 32.0f))) model_close_fmv_apply_dialog(model);
        end_flag_modal(model->fmv_apply_dialog_open);
    }
}

// Changes no setting by itself: the choice is made final by model_confirm_skip_launcher and
// dropped by model_cancel_skip_launcher.
void draw_skip_launcher_modal(LauncherModel* model) {
    if (!begin_flag_modal("Skip the launcher on boot?", model->skip_launcher_confirm_open)) return;
    wrapped(translate_text("The launcher will no longer appear - the game boots straight in. Run with "
                           "\"--launcher\" or set \"SkipLauncher = 0\" in config.ini to bring it back."),
            420.0f);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model_cancel_skip_launcher(model);
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Skip on Boot"), ImVec2(140.0f, 0.0f))) model_confirm_skip_launcher(model);
    end_flag_modal(model->skip_launcher_confirm_open);
}

void draw_restore_defaults_modal(LauncherModel* model) {
    if (!begin_flag_modal("Restore default settings?", model->restore_defaults_confirm_open)) return;
    wrapped(translate_text("This resets display, audio, controller, and launcher choices. Your selected ROM, SRAM, "
                           "and save states are not changed."),
            420.0f);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) model_cancel_restore_defaults(model);
    ImGui::SameLine();
    if (ImGui::Button(translate_text("Restore Defaults"), ImVec2(150.0f, 0.0f))) model_restore_defaults(model);
    end_flag_modal(model->restore_defaults_confirm_open);
}

// Called once per frame from draw_launcher_window. The modals defined above return at once while
// their flags are clear, so calling them all costs little and a frame that skips this function
// shows none of them.
void draw_global_modals(LauncherModel* model, const LauncherTheme& theme) {
    draw_setup_wizard_modal(model, theme);
    draw_bios_switch_modal(model, theme);
    draw_bios_not_ready_modal(model, theme);
    draw_fmv_modals(model, theme);
    draw_builtin_browser_popup(theme);
    draw_skip_launcher_modal(model);
    draw_player_name_modal(model, theme);
    draw_network_settings_modal(model, theme);
    draw_host_lobby_modal(model, theme);
    draw_join_lobby_modal(model, theme);
    draw_join_direct_modal(model, theme);
    draw_automatch_modal(model, theme);
    draw_moderation_list_modal(model, theme);
    draw_report_modal(model, theme);
    draw_restore_defaults_modal(model);
}

}  // namespace

// ---- 6. draw_launcher_window -----------------------------------------------------------

void draw_launcher_window(LauncherModel* model, const LauncherTheme& theme, int width) {
    if (!model) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Position and size apply to the next Begin, so both must be set before it. Taking them from
    // the viewport on each frame keeps the launcher filling the window after a resize.
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    draw_panel_backdrop(viewport->Pos, viewport->Size);
    // The window itself is transparent so that the backdrop stays visible. The colour is popped
    // right after Begin, which has used it by then, so that windows opened later keep the theme's
    // background.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();

    // Runs before anything is drawn, so the header and the body agree on the view. If the lobby
    // has just ended, this frame already shows the browser with its own buttons.
    sync_netplay_view(model);
    draw_header(model, theme);
    draw_body(model, theme, width);
    draw_footer_bar(model, theme);
    // A commit job that started in this frame's footer holds every modal back.
    if (!(current_commit_job && current_commit_job->running)) draw_global_modals(model, theme);
    ImGui::End();
}
