// The lobby room's toolbar.
//
//   1. Rules      leaving, PLAY's gate, the delay and prediction rules, the match start
//   2. Drawing    the buttons along the footer strip
#include "lumora/netplay/lobby_toolbar.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/lobby_room.h"
#include "lumora/netplay/lobby_summary.h"
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>

using Table = MeridoLauncherCNetplayHost;

// ---- 1. Rules --------------------------------------------------------------------------------

void leave_lobby_room(LauncherModel* model) {
    // The model outlives the room, so whatever belongs to this room is reset here by hand; a flag
    // left set would carry over into the next room. A null model is ignored.
    if (!model) return;
    forget_rom_prompt_dismissal();
    model->lan_room = false;
    model->room_info_open = false;
    model->room_mods_open = false;
    model->room_player_limit = 0;
    model->public_ip_fetched = false;
    netplay_leave_lobby(model);
    model_set_view(model, kViewLobbyBrowser);
    model->lobby_list_requested = false;
}

// The order sets which reason the host reads when several apply: an empty room first, then what
// this machine lacks, which the host can fix at once, then what other players lack. draw_right_end
// enables PLAY on a null result, so a new condition added here also blocks the button.
const char* lobby_play_blocked_reason(const LobbySummary& s) {
    if (s.seated_count < 2) return "Waiting for another player to join";
    if (s.local_not_ready) return "Select your copy of the game first";
    if (s.local_missing_count > 0) return "Select the files this lobby's mods need first";
    if (s.not_ready_count > 0) return "Waiting for every player to be ready (their copy of the game, or this lobby's mods)";
    if (s.missing_files_count > 0) return "Waiting for every player to select the files this lobby's mods need";
    return nullptr;
}

// Starting the maximum at 0 leaves negative latencies without effect. A host table lacking either
// member call also gives 0, which auto_input_delay turns into a delay of 4 in both modes.
int worst_peer_latency(const LauncherModel* model) {
    if (!netplay_offers<&Table::member_count>(model) || !netplay_offers<&Table::get_member>(model)) return 0;
    int worst = 0;
    const int count = netplay_member_count(model);
    for (int i = 0; i < count; ++i) {
        MeridoLauncherCNetplayMember member;
        // A member that cannot be fetched is skipped, so one failed read does not discard the
        // latencies already gathered.
        if (!netplay_get_member(model, i, &member) || member.is_self) continue;
        worst = std::max(worst, member.latency_ms);
    }
    return std::min(worst, kLatencyCapMs);
}

int auto_input_delay(int worst_latency_ms, bool rollback) {
    // Capped first, so the frame formula below cannot overflow.
    const int worst = std::clamp(worst_latency_ms, 0, kLatencyCapMs);
    // The upper bound of each step is inclusive: 49 ms gives 4 and 50 ms gives 5. The value 6 is
    // skipped, since 80 ms goes straight to 7, and from 200 ms on the delay stays at 10.
    if (rollback) {
        if (worst <= 49) return 4;
        if (worst <= 79) return 5;
        if (worst <= 119) return 7;
        if (worst <= 159) return 8;
        if (worst <= 199) return 9;
        return 10;
    }
    if (worst == 0) return 4;
    // Adding 32 before dividing by 33 rounds up to whole frames. 100 ms gives 132 / 33 = 4, plus 3
    // is 7; 1 ms gives 1 + 3 = 4, the same as no latency. From 529 ms on, 561 / 33 = 17 plus 3
    // reaches the limit of 20.
    return std::min((worst + 32) / 33 + 3, 20);
}

// The delay is clamped before the four frames are added, so a delay of 0 gives 6, a delay of 4
// gives 8 and the longest automatic delay of 20 gives 16.
int auto_input_prediction(int input_delay) { return std::clamp(input_delay, 2, 12) + 4; }

// The settings have to reach the host before netplay_start_match, and the delay has to be settled
// before the prediction, which is computed from it.
void start_lobby_match(LauncherModel* model) {
    if (!netplay_table(model)) return;
    netplay_set_rollback_enabled(model, model->rollback ? 1 : 0);
    const int worst = worst_peer_latency(model);
    // A delay set by hand is left alone and not sent from here. The automatic one is also stored
    // in the model, so the prediction below works from the value the host was given.
    if (!model->manual_input_delay && netplay_offers<&Table::set_input_delay>(model)) {
        model->input_delay = auto_input_delay(worst, model->rollback);
        netplay_set_input_delay(model, model->input_delay);
    }
    // The prediction only matters with rollback. It follows model->input_delay even when that
    // delay was set by hand, so a manual delay of 6 with automatic prediction gives 10.
    if (model->rollback && !model->manual_input_prediction && netplay_offers<&Table::set_input_prediction>(model)) {
        model->input_prediction = auto_input_prediction(model->input_delay);
        netplay_set_input_prediction(model, model->input_prediction);
    }
    // Without the count nothing is missing.
    netplay_set_mods_ready(model, netplay_missing_lobby_mod_count(model) == 0 ? 1 : 0);
    // Any nonzero result counts as a refusal: the player stays in the lobby with the message
    // below, and the values already sent to the host are not taken back.
    if (netplay_start_match(model, &model->settings) != 0) {
        copy_text_bounded(model->lobby_message, sizeof model->lobby_message,
                          "Could not start lobby (need at least two players, or server rejected start).");
        return;
    }
    // Clears an earlier failure text first, because take_netplay_launch may write its own message
    // when it refuses or holds the match.
    model->lobby_message[0] = '\0';
    if (netplay_launch_pending(model)) take_netplay_launch(model);
    else copy_text_bounded(model->lobby_message, sizeof model->lobby_message, "Starting match…");
}

// ---- 2. Drawing ------------------------------------------------------------------------------

namespace {

constexpr float kStripHeight = 46.0f;
constexpr float kPlayWidth = 210.0f;

// Call this directly after the widget it explains, as ImGui's hover test looks at the last item
// submitted. Disabled items are included so that a greyed PLAY can still show why it is blocked.
void hover_text(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text);
}

bool leave_button() {
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    const bool pressed = ImGui::Button(translate_text("Leave Lobby"), ImVec2(150.0f, kStripHeight));
    // The count must equal the four colours pushed above, or the red style would leak into the
    // widgets drawn next.
    ImGui::PopStyleColor(4);
    return pressed;
}

// Draws one of three things in the same place: PLAY for the host, the game picker button for a
// guest without a playable game, or a waiting text for a guest who has one.
void draw_right_end(LauncherModel* model, const LauncherTheme& theme, const LobbySummary& summary, ImVec2 at) {
    ImGui::SetCursorScreenPos(at);
    if (summary.is_host) {
        // One call decides both the button state and its tooltip, so the two cannot disagree. The
        // match starts only when there is no reason, whatever the button returned.
        const char* reason = lobby_play_blocked_reason(summary);
        const bool pressed = big_action_button("##lobby_play", translate_text("PLAY"), !reason, true,
                                               ImVec2(kPlayWidth, kStripHeight));
        if (reason) hover_text(reason);
        else if (pressed) start_lobby_match(model);
        return;
    }
    if (summary.local_not_ready) {
        const char* noun = model->media_noun && *model->media_noun ? model->media_noun : "ROM";
        char label[64];
        std::snprintf(label, sizeof label, "Select %s…", noun);
        if (big_action_button("##lobby_select_rom", label, true, false, ImVec2(kPlayWidth, kStripHeight)))
            request_rom_picker_for_profile(model);
        hover_text("The match cannot start until you select your copy of the game.");
        return;
    }
    // Centres the text in the strip's height: with a line height of 16 the text starts (46 - 16) *
    // 0.5 = 15 pixels below the top.
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (kStripHeight - ImGui::GetTextLineHeight()) * 0.5f));
    ImGui::TextColored(theme_colour(theme, 12), "%s", "Waiting for the host to start…");
}

}  // namespace

void draw_lobby_toolbar(LauncherModel* model, const LauncherTheme& theme, float x, float y, float width) {
    if (!netplay_table(model)) return;
    // Left uninitialised on purpose, as build_lobby_summary zeroes it first. It is rebuilt on each
    // call, so the buttons reflect the host table of this frame.
    LobbySummary summary;
    build_lobby_summary(model, model->netplay_host, &summary);

    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // Stops drawing once the room is left, because the summary describes a room that no longer
    // applies.
    if (leave_button()) {
        leave_lobby_room(model);
        return;
    }
    // The offsets are fixed: Leave Lobby is 150 wide, so this button at 160 leaves a gap of 10,
    // and its own width of 130 puts the next one at 300. Changing a width means moving what
    // follows.
    ImGui::SetCursorScreenPos(ImVec2(x + 160.0f, y));
    if (ImGui::Button(translate_text(summary.is_host ? "Settings" : "Room Info"), ImVec2(130.0f, kStripHeight))) {
        match_settings_loaded = false;
        model->room_info_open = true;
    }
    hover_text(summary.is_host ? "Room address, match settings, and the mod plan"
                               : "Room address and the settings the host chose");
    // The mods button exists only with a mod host; nothing else shifts when it is absent.
    if (model->mod_host) {
        ImGui::SetCursorScreenPos(ImVec2(x + 300.0f, y));
        if (ImGui::Button(translate_text(summary.is_host ? "Mods" : "View Mods"), ImVec2(130.0f, kStripHeight)))
            model->room_mods_open = true;
        hover_text(summary.is_host ? "Pick the mods everyone in this lobby will run"
                                   : "See the mods the host has enabled for this lobby");
    }
    draw_right_end(model, theme, summary, ImVec2(x + width - kPlayWidth, y));
}
