// The controller section and the player panel.
//
//   1. Rules            tabs, layout, netplay seat, pad picture, controller types
//   2. The player panel
//   3. The section
#include "lumora/input/player_panel.h"

#include "lumora/input/controller_widgets.h"
#include "lumora/input/input_source.h"
#include "lumora/input/pak_panel.h"
#include "lumora/input/player_pads.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/window/gamepads.h"
#include "lumora/window/launcher_images.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- 1. Rules --------------------------------------------------------------------------

int player_panel_tab = 0;

// A negative selection falls back to 0 too; tab 3 with 2 players gives tab 0.
int player_tab_for(int selected, int players) { return selected >= 0 && selected < players ? selected : 0; }

float player_tab_width(float available_width, int players) {
    // Keeps the divisor at 1 or more when there are no players.
    const int n = std::max(players, 1);
    // 4 players in 400 px get (400 - 12) / 4 = 97 each; 2 players in 500 px would get 248 and are
    // held to 120.
    return std::min(120.0f, (available_width - float(n - 1) * 4.0f) / float(n));
}

PlayerPanelLayout player_panel_layout(float available_width, float gap, bool pak_body) {
    // The limit leaves each half at least 300 wide: 616 with a gap of 16 gives two panels of 300.
    // Below it both panels take the full width, one under the other.
    if (pak_body && available_width >= 600.0f + gap) return {(available_width - gap) / 2.0f, true};
    return {available_width, false};
}

int player_panel_seat(const LauncherModel* model) {
    if (!model || !model->netplay_host || !model->netplay_host->user) return 1;
    // Each of these host calls is checked with netplay_offers before it is made, so a host that
    // lacks one falls through to the next way of finding the seat.
    if (netplay_offers<&MeridoLauncherCNetplayHost::take_match>(model)) {
        MeridoLauncherCNetplayMatch match;
        // local_slot counts from 0, so slot 0 is seat 1. A match of kind 0 or with a negative slot
        // does not count, and the search by name follows.
        if (netplay_take_match(model, &match) && match.kind != 0 && match.local_slot >= 0) return match.local_slot + 1;
    }
    char name[64];
    // The precision limits how far the field is read, not just how much is written, so at most 63
    // characters are taken from it.
    std::snprintf(name, sizeof name, "%.*s", int(sizeof name - 1), model->settings.netplay_name);
    if (!name[0]) netplay_account_name(model, name, sizeof name);
    // Without a name the search must not run: an empty one would equal the empty name of some
    // member.
    if (!name[0] || !netplay_offers<&MeridoLauncherCNetplayHost::member_count>(model) ||
        !netplay_offers<&MeridoLauncherCNetplayHost::get_member>(model))
        return 1;
    const int count = netplay_member_count(model);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayMember member;
        if (!netplay_get_member(model, i, &member)) continue;
        // A negative seat means the member has none, and the place in the list stands in for it:
        // the member at index 2 with seat -1 gives 3. The first member of that name decides.
        if (std::strcmp(member.name, name) == 0) return member.seat >= 0 ? member.seat + 1 : i + 1;
    }
    return 1;
}

namespace {

// Types are kept for two players, so index 3 reads entry 1. The reads of player_controller_type in
// this file go through here.
int typed_player(int player) { return std::clamp(player, 0, 1); }

const ControllerType* profile_types(const LauncherModel* model, int* count) {
    const ConsoleProfile* profile = model ? model->profile : nullptr;
    *count = profile && profile->controller_types ? std::clamp(int(profile->controller_type_count), 0, 8) : 0;
    // The pointer is null exactly when the count is 0, so callers can test either one. The limit
    // of 8 matches the out[8] arrays that player_controller_types fills.
    return *count > 0 ? profile->controller_types : nullptr;
}

}  // namespace

PadPicture player_pad_picture(const LauncherModel* model, int player) {
    if (!model || !model->profile || !model->profile->analog_pad_picture || !model->profile->analog_pad_picture[0])
        return PadPicture::Pad;
    const int p = std::clamp(player, 0, kMaxPlayers - 1);
    int types = 0;
    profile_types(model, &types);
    // With the built-in types a keyboard player gets the digital picture whatever type is stored,
    // in step with draw_type_buttons, which refuses type 1 for a keyboard. A profile with its own
    // types skips this and goes by the stored type.
    if (types == 0 && model->settings.player_input_source[p] == 1) return PadPicture::Digital;
    return model->settings.player_controller_type[typed_player(p)] == 2 ? PadPicture::Digital : PadPicture::Analog;
}

int player_controller_types(const LauncherModel* model, PanelControllerType out[8], bool* built_in) {
    int count = 0;
    // A null result selects the built-in pair. The names copied into out are pointers into the
    // profile or literals, so they must not be freed, and the profile's are good only as long as
    // the profile is.
    const ControllerType* types = profile_types(model, &count);
    if (built_in) *built_in = !types;
    if (!types) {
        out[0] = {1, "Analog"};
        out[1] = {2, "D-Pad"};
        return 2;
    }
    for (int i = 0; i < count; ++i) out[i] = {types[i].id, types[i].name};
    return count;
}

bool player_controller_types_shown(const LauncherModel* model, int player) {
    return model && model->controller_types_offered && model->controller_types_enabled && player >= 0 && player < 2;
}

PlayerInputStatus player_input_status(const LauncherModel* model, int player, const ConnectedGamepad* pads,
                                      int count) {
    if (!model) return PlayerInputStatus::NotAssigned;
    const int p = std::clamp(player, 0, kMaxPlayers - 1);
    const int source = model->settings.player_input_source[p];
    if (source <= 0) return PlayerInputStatus::NotAssigned;
    if (source != kInputSourceGamepad) return PlayerInputStatus::Connected;
    // Must come before the loop: a null list with a positive count would otherwise be read.
    if (!pads) count = 0;
    count = std::clamp(count, 0, 8);
    const std::string guid = player_pad_guid(model, p);
    const int slot = model->pad_id[p];
    for (int i = 0; i < count; ++i) {
        // A chosen GUID decides alone, so a different pad plugged into the remembered slot does
        // not count as connected. The slot matters only without a GUID, and slot 0 then accepts
        // the first pad in the list.
        const bool mine = !guid.empty() ? field_text(pads[i].guid) == guid : slot == 0 || pads[i].id == slot;
        if (mine) return PlayerInputStatus::Connected;
    }
    return PlayerInputStatus::NoPad;
}

// ---- 2. The player panel ---------------------------------------------------------------

namespace {

// Leaves four colours on ImGui's stack; each caller has to match it with PopStyleColor(4) after
// its button.
void push_button_colours(const LauncherTheme& theme, int button, int hovered, int held, int text) {
    ImGui::PushStyleColor(ImGuiCol_Button, theme_colour(theme, button));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme_colour(theme, hovered));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme_colour(theme, held));
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, text));
}

void draw_pad_picture(const LauncherModel* model, int p) {
    const LauncherTexture* texture = &launcher_images.pad;
    switch (player_pad_picture(model, p)) {
    case PadPicture::Analog: texture = &launcher_images.analog_pad; break;
    case PadPicture::Digital: texture = &launcher_images.digital_pad; break;
    case PadPicture::Pad: break;
    }
    // Until the texture is loaded an empty box of the full size is laid out, so the picture's
    // place in the panel is kept.
    ImVec2 size(120.0f, 78.0f);
    const bool loaded = texture->id != 0 && texture->width > 0 && texture->height > 0;
    if (loaded) {
        // The smaller ratio fits both sides without distortion: a 240 x 100 texture gives min(0.5,
        // 0.78) = 0.5 and is drawn at 120 x 50.
        const float scale = std::min(120.0f / float(texture->width), 78.0f / float(texture->height));
        size = ImVec2(float(texture->width) * scale, float(texture->height) * scale);
    }
    const float free_width = ImGui::GetContentRegionAvail().x - size.x;
    if (free_width > 0.0f) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + free_width * 0.5f);
    if (loaded) ImGui::Image(ImTextureID(texture->id), size);
    else ImGui::Dummy(size);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
}

void draw_type_buttons(LauncherModel* model, const LauncherTheme& theme, int p) {
    PanelControllerType types[8];
    bool built_in = false;
    // k is at least 1, either the two built-in types or a non-empty profile list, so the width
    // below can be divided by it.
    const int k = player_controller_types(model, types, &built_in);
    const float width = (ImGui::GetContentRegionAvail().x - float(k - 1) * 4.0f) / float(k);
    const bool keyboard = model->settings.player_input_source[p] == 1;
    for (int i = 0; i < k; ++i) {
        if (i) ImGui::SameLine(0.0f, 4.0f);
        // The index keeps the buttons' ids apart even if two types share a name.
        ImGui::PushID(i);
        const bool current = model->settings.player_controller_type[typed_player(p)] == types[i].id;
        // A keyboard has no sticks.
        const bool refused = built_in && keyboard && types[i].id == 1;
        // Refusal outranks the current choice: a keyboard player whose stored type is 1 sees that
        // button greyed instead of highlighted. The stored type itself is not changed.
        if (current && !refused) push_button_colours(theme, 7, 7, 7, 9);
        else if (refused) push_button_colours(theme, 4, 4, 4, 12);
        else push_button_colours(theme, 4, 5, 7, 11);
        ImGui::BeginDisabled(refused);
        if (ImGui::Button(translate_text(types[i].name), ImVec2(width, 28.0f))) model_set_controller_type(model, p, types[i].id);
        ImGui::EndDisabled();
        ImGui::PopStyleColor(4);
        ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
}

void draw_status(const LauncherModel* model, const LauncherTheme& theme, int p) {
    const PlayerInputStatus status =
        player_input_status(model, p, connected_gamepads, std::min(connected_gamepad_count, 8));
    const bool connected = status == PlayerInputStatus::Connected;
    const char* text = translate_text(connected                                ? "connected"
                                      : status == PlayerInputStatus::NoPad ? "(no gamepad connected)"
                                                                           : "not assigned");
    const float line = ImGui::GetTextLineHeight();
    // 18 is the 10 px dot plus the 8 px gap that are laid out below, so dot and text are centred
    // as one.
    const float width = ImGui::CalcTextSize(text).x + 18.0f;
    const ImVec2 start = ImGui::GetCursorPos();
    const float free_width = ImGui::GetContentRegionAvail().x - width;
    // 32 is the height of the "Configure" button on the same line, and the offset centres the text
    // against it: a 14 px line starts 9 px down. Text wider than the room starts at the left edge
    // instead of moving before it.
    ImGui::SetCursorPos(ImVec2(start.x + std::max(0.0f, free_width * 0.5f), start.y + (32.0f - line) * 0.5f));
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const ImVec2 centre(top.x + 5.0f, top.y + line * 0.5f);
    // Shapes on the draw list take no space in the layout. The Dummy below reserves the dot's 10
    // px so that SameLine can place the text after it.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (connected) dl->AddCircleFilled(centre, 5.0f, ImGui::GetColorU32(theme_colour(theme, 13)));
    else dl->AddCircle(centre, 5.0f, ImGui::GetColorU32(theme_colour(theme, 12)), 0, 1.5f);
    ImGui::Dummy(ImVec2(10.0f, line));
    ImGui::SameLine(0.0f, 8.0f);
    // Passed through "%s" because a translated text could hold a percent sign.
    ImGui::TextColored(theme_colour(theme, connected ? 13 : 12), "%s", text);
}

}  // namespace

void draw_player_panel(LauncherModel* model, const LauncherTheme& theme, int player, float width) {
    if (!model) return;
    const int p = std::clamp(player, 0, kMaxPlayers - 1);
    char id[16];
    std::snprintf(id, sizeof id, "player%d", p);
    if (ImGui::BeginChild(id, ImVec2(width, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
        ImGui::PushID(p);
        char title[40];
        // Only the first panel shows a netplay seat, and that seat can differ from 1 because the
        // host assigns it. The other panels keep their local number.
        if (p == 0 && model->netplay_on)
            std::snprintf(title, sizeof title, "%s %d / %s", translate_text("PLAYER"), player_panel_seat(model),
                          translate_text("NETPLAY"));
        else
            std::snprintf(title, sizeof title, "%s %d", translate_text("PLAYER"), p + 1);
        draw_section_header(title);
        draw_pad_picture(model, p);
        if (player_controller_types_shown(model, p)) draw_type_buttons(model, theme, p);
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
        text_combo("src", translate_text(model_player_input_label(model, p)), [&] { draw_input_source_combo(model, p); });
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        // Half the line after the spacing, which leaves the other half for the status drawn beside
        // it.
        if (ImGui::Button(translate_text("Configure"),
                          ImVec2((ImGui::GetContentRegionAvail().x - theme.spacing_s) / 2.0f, 32.0f)))
            model_open_controller_view(model, p);
        ImGui::SameLine(0.0f, theme.spacing_s);
        draw_status(model, theme, p);
        // Ports from the slot count on cannot hold a pak, so their panels end here without the
        // combo.
        if (p < model_pak_slot_count(model)) {
            ImGui::Dummy(ImVec2(0.0f, 6.0f));
            pak_kind_combo(model, p, ImGui::GetContentRegionAvail().x);
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
}

// ---- 3. The section --------------------------------------------------------------------

void draw_controller_section(LauncherModel* model, const LauncherTheme& theme) {
    // Nothing is drawn here, tabs included, when the model asks for a separate pak section.
    if (!model || model->separate_pak_section) return;
    const int n = std::clamp(model_active_player_count(model), 1, kMaxPlayers);
    // The result is written back, so a tab lost when the player count drops is not selected again
    // when the count rises.
    player_panel_tab = player_tab_for(player_panel_tab, n);
    if (n > 1) {
        const float width = player_tab_width(ImGui::GetContentRegionAvail().x, n);
        for (int i = 0; i < n; ++i) {
            if (i) ImGui::SameLine(0.0f, 4.0f);
            char label[32];
            // ImGui takes the id from "###" onwards only, so a tab stays the same widget when the
            // language changes its visible text.
            std::snprintf(label, sizeof label, "%s %d###ptab%d", translate_text("PLAYER"), i + 1, i);
            if (i == player_panel_tab) push_button_colours(theme, 7, 7, 7, 9);
            else push_button_colours(theme, 4, 5, 7, model->settings.player_input_source[i] != 0 ? 11 : 12);
            if (ImGui::Button(label, ImVec2(width, 30.0f))) player_panel_tab = i;
            ImGui::PopStyleColor(4);
        }
        ImGui::Dummy(ImVec2(0.0f, theme.spacing_s));
    }
    // Read after the tabs, so a click already shows the new player's panel in the same frame.
    const int s = player_panel_tab;
    const float gap = theme.spacing_m;
    // The slot count is tested first, so the model is not asked for the pak of a port that has no
    // slot.
    const bool pak_body = s < model_pak_slot_count(model) && pak_kind_of(model, s).body;
    const PlayerPanelLayout layout = player_panel_layout(ImGui::GetContentRegionAvail().x, gap, pak_body);
    // EndChild and PopStyleColor below run whether or not this returns true, since the child and
    // its colour are open in either case.
    if (begin_child_transparent("pc", ImVec2(layout.panel_width, 0.0f), ImGuiChildFlags_AutoResizeY, 0))
        draw_player_panel(model, theme, s, layout.panel_width);
    ImGui::EndChild();
    ImGui::PopStyleColor();
    if (!pak_body) return;
    // SameLine must directly follow the closed player panel to put the pak panel to its right;
    // otherwise the gap becomes vertical space between the two.
    if (layout.pak_beside) {
        ImGui::SameLine(0.0f, gap);
    } else {
        ImGui::Dummy(ImVec2(0.0f, gap));
    }
    draw_pak_panel(model, theme, s, layout.panel_width);
}
