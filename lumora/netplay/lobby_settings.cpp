// The "Lobby Settings" dialog of the lobby room.
//
//   1. Rules            the room address, the public address, the server text, loading
//   2. ROOM panel       the read-only fields, LAN and online
//   3. MATCH SETTINGS   connection type, delay, prediction, multitap analog
//   4. The dialog
#include "lumora/netplay/lobby_settings.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <algorithm>
#include <cstring>

using Table = MeridoLauncherCNetplayHost;

// Set at the end of load_match_settings. While it is set, the host view keeps the model's values
// and no longer reads them from the netplay host, so an edit is not overwritten on the next frame.
// Nothing in this file clears it, so a new room gets a fresh read in the host view only after it
// has been cleared elsewhere.
bool match_settings_loaded = false;

namespace {

// The title is also the popup's ImGui id. IsPopupOpen, OpenPopup and BeginPopupModal have to be
// given this same string, or the dialog does not appear.
constexpr char kPopup[] = "Lobby Settings";
constexpr float kTipWrap = 360.0f;

constexpr char kPublicIpHelp[] =
    "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, forward the Port shown "
    "above (UDP) from the Public IP Address to this PC's LAN IP Address.\n2. Remote friends Join Direct with your "
    "Public IP and that Port.\n3. Players on your local network can keep using the LAN IP Address.\n\nRouter menus "
    "differ (Port Forwarding, Virtual Server, or NAT). Leave the lobby open while they connect.";
constexpr char kManualDelayTip[] =
    "Off (default): at match start the host sets input delay from the highest peer latency in the lobby.\n\nOn: use "
    "the frame value to the right for every player.";
// Fixed text; nothing in this file computes a delay from it. By the delay-sync formula, an RTT of
// 60 ms gives ceil(1.8) + 3 = 5 frames.
constexpr char kDelayHelp[] =
    "Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback off), auto D from max peer RTT "
    "(§59/§60 WAN-aware):\n  0–50 ms → 4, 50–80 → 5, 80–120 → 7,\n  120–160 → 8, 160–200 → 9, 200+ → 10.\nForced "
    "TURN floors at 6 (lobby RTT underestimates the relay path).\n\nWith delay-sync (Disable Rollback on), auto D "
    "covers one-way RTT at 60 Hz plus a 3-frame jitter pad:\n  D = ceil(RTT_ms / 33.3) + 3  (min 3, max 20)\n\nToo "
    "low stalls when packets arrive late. Too high adds input lag for everyone.";
constexpr char kManualPredictionTip[] =
    "Rollback invent runway P. Off (default): host sets P from peer RTT at match start. On: use the frame value to "
    "the right.\n\nLocked when Disable Rollback is on (delay-sync).";
// By the automatic rule in the text, D = 5 gives P = 9, and D = 14 gives 18, which is cut to 16.
// The manual field goes lower than that rule, down to 2.
constexpr char kPredictionHelp[] =
    "How far ahead of the remote tip a peer may invent hold-last inputs before stalling (phase_lock).\n\nTip: "
    "prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D (clamped 6..16).\nManual: keep the same "
    "relationship unless you are deliberately tuning.\n\nOutside this window the fast peer freezes until the buffer "
    "refills; sustained freezes raise delay.";
constexpr char kMultitapTip[] =
    "Host-enforced DualShock sticks on multitap tap seats for this match (match_caps.multitap_analog). Off = "
    "faithful digital taps. Peers apply the host setting at launch.";

// The text goes through "%s", so a percent sign in it is shown and not read as a format.
void muted(const LauncherTheme& theme, const char* text) { ImGui::TextColored(theme_colour(theme, 12), "%s", text); }

// A tooltip wrapped at 360 px, also over a disabled item.
void wrapped_tip(const char* text) {
    // The tip belongs to the item drawn just before the call, so call this straight after that
    // item. Disabled items count too, because a guest sees all match settings disabled and still
    // needs their explanations.
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(kTipWrap);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// The side is the height of an input field, so the button lines up with the field beside it.
// Several buttons show "?", so each label needs its own "##" part to keep the ids apart.
bool square_button(const char* label) {
    const float side = ImGui::GetFrameHeight();
    return ImGui::Button(label, ImVec2(side, side));
}

}  // namespace

// ---- 1. Rules --------------------------------------------------------------------------------

RoomAddressParts split_room_address(const char* room_address) {
    const std::string text = room_address ? room_address : "";
    // The last colon is the one that counts: "a:b:7000" gives "a:b" and "7000". A null address is
    // treated as an empty text, which has no colon and so gets the default port.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return {clean_peer_text(text.c_str(), 63), "7777"};
    return {clean_peer_text(text.substr(0, colon).c_str(), 63), clean_peer_text(text.c_str() + colon + 1, 15)};
}

const char* room_public_address(LauncherModel* model) {
    if (!model->public_ip_fetched) {
        // Set before the call, so a failed lookup is not repeated on every frame; its
        // "Unavailable" stays until the flag is cleared.
        model->public_ip_fetched = true;
        char answer[sizeof model->public_ip];
        const bool told = netplay_public_address(model, answer, int(sizeof answer)) != 0;
        // The buffer is not initialised, so it is read only when the host reports success. An
        // answer that is empty after cleaning also ends as "Unavailable" on the next line.
        copy_peer_text(model->public_ip, sizeof model->public_ip, told ? answer : "");
        if (!model->public_ip[0]) copy_text_bounded(model->public_ip, sizeof model->public_ip, "Unavailable");
    }
    return model->public_ip;
}

std::string room_server_text(const LauncherModel* model) {
    char name[256];
    if (netplay_server_name(model, name, sizeof name)) {
        std::string cleaned = clean_peer_text(name, 255);
        // A name with nothing left after cleaning counts as no name, and the lobby URL is tried
        // next.
        if (!cleaned.empty()) return cleaned;
    }
    std::string url = clean_peer_text(model->lobby_url, 255);
    return url.empty() ? "lobby server" : url;
}

void load_match_settings(LauncherModel* model, bool host_view) {
    // A guest reads on every frame so that the host's changes show up. Doing the same in the host
    // view would put the old values back over an edit.
    if (host_view && match_settings_loaded) return;
    // When the host does not offer the call, the model's own value is kept, but it still goes
    // through the clamp.
    const int delay = netplay_offers<&Table::input_delay>(model) ? netplay_input_delay(model) : model->input_delay;
    // An answer of 0 becomes 2 and 25 becomes 20. The limits here and for the prediction below are
    // repeated in the rows of draw_match_settings; change them together, or a value the field
    // accepts is altered at the next read.
    model->input_delay = std::clamp(delay, 2, 20);
    const int prediction =
        netplay_offers<&Table::input_prediction>(model) ? netplay_input_prediction(model) : model->input_prediction;
    model->input_prediction = std::clamp(prediction, 2, 16);
    // This decides whether the prediction row can be edited. Without the call the model's flag
    // stays as it was.
    if (netplay_offers<&Table::rollback_enabled>(model)) model->rollback = netplay_rollback_enabled(model) != 0;
    if (!model->lan_room) {
        netplay_online_room_query_a(model);
        netplay_online_room_query_b(model);
    }
    // Set by a guest's read as well. If the view turns into the host's while the flag is set, the
    // values last read as a guest stay.
    match_settings_loaded = true;
}

// ---- 2. ROOM panel ---------------------------------------------------------------------------

void draw_readonly_field(const char* id, char* text, int size, const LauncherTheme& theme) {
    ImVec4 field = theme_colour(theme, 4);
    field.x *= 0.65f;
    field.y *= 0.65f;
    field.z *= 0.65f;
    // The same colour is pushed for the normal, hovered and active states, so the field does not
    // react like an editable one.
    ImGui::PushStyleColor(ImGuiCol_FrameBg, field);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, field);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, field);
    ImGui::PushStyleColor(ImGuiCol_Text, theme_colour(theme, 12));
    // ReadOnly still lets the user select and copy the text, which a disabled field would not.
    ImGui::InputText(id, text, size_t(size), ImGuiInputTextFlags_ReadOnly);
    // The count has to match the four pushes above.
    ImGui::PopStyleColor(4);
}

namespace {

// Copies a text into a field buffer for a read-only field.
template <size_t N>
void field_text(char (&field)[N], const std::string& text) {
    copy_text_bounded(field, N, text.c_str());
}

void draw_lan_room(LauncherModel* model, const LauncherTheme& theme) {
    const RoomAddressParts parts = split_room_address(model->room_address);
    const float x0 = ImGui::GetCursorPosX();
    const float width = ImGui::GetContentRegionAvail().x;
    muted(theme, "LAN IP Address");
    // The label starts 96 px from the right edge, exactly above the port field. At a width of 480
    // the address field takes 376 and the gap 8, so the port starts at 384 = 480 - 96.
    ImGui::SameLine(x0 + width - 96.0f);
    muted(theme, "Port");
    // The sizes hold the 63 and 15 bytes that split_room_address allows, plus the terminator.
    char address[64], port[16];
    field_text(address, parts.address);
    field_text(port, parts.port);
    ImGui::SetNextItemWidth(width - 104.0f);
    draw_readonly_field("##lobby_ip", address, int(sizeof address), theme);
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetNextItemWidth(96.0f);
    draw_readonly_field("##lobby_port", port, int(sizeof port), theme);

    ImGui::Spacing();
    muted(theme, "Public IP Address");
    char public_ip[sizeof model->public_ip];
    copy_text_bounded(public_ip, sizeof public_ip, room_public_address(model));
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - ImGui::GetFrameHeight() - 8.0f);
    draw_readonly_field("##lobby_public_ip", public_ip, int(sizeof public_ip), theme);
    ImGui::SameLine(0.0f, 8.0f);
    // The click result is ignored; the button is there to carry the tooltip.
    square_button("?");
    wrapped_tip(kPublicIpHelp);
}

void draw_online_room(LauncherModel* model, const LauncherTheme& theme) {
    muted(theme, "Lobby Server");
    char server[256];
    field_text(server, room_server_text(model));
    ImGui::SetNextItemWidth(-FLT_MIN);
    draw_readonly_field("##lobby_server", server, int(sizeof server), theme);
    char relay[sizeof model->relay_text];
    // With no relay text the section is left out, and the model keeps the text it had.
    if (!netplay_relay_text(model, relay, int(sizeof relay))) return;
    copy_peer_text(model->relay_text, sizeof model->relay_text, relay);
    if (!model->relay_text[0]) return;
    ImGui::Spacing();
    muted(theme, "Match Relay");
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(model->relay_text);
    ImGui::PopTextWrapPos();
}

}  // namespace

void draw_room_panel(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host) {
    // The table passed in must be the one the model holds, because the calls below go through the
    // model and not through this pointer.
    if (!model || !host || netplay_table(model) != host) return;
    ImGui::TextColored(theme_colour(theme, 10), "%s", "ROOM");
    ImGui::Spacing();
    if (model->lan_room) draw_lan_room(model, theme);
    else draw_online_room(model, theme);
}

// ---- 3. MATCH SETTINGS -----------------------------------------------------------------------

namespace {

void draw_connection_type(LauncherModel* model) {
    // The list needs the count, the names and the current id, so it is left out unless the host
    // offers all three.
    if (!netplay_offers<&Table::connection_type_count>(model) || !netplay_offers<&Table::connection_type_name>(model) ||
        !netplay_offers<&Table::connection_type>(model))
        return;
    const int count = netplay_connection_type_count(model);
    if (count <= 0) return;
    const int current = netplay_connection_type(model);
    // Gives the label for an index and writes its connection id, or returns an empty string when
    // the host has no answer. "###ct" with the index makes the ImGui id independent of the name,
    // so two equal names do not clash.
    auto name_at = [&](int index, int* id) {
        char name[256];
        if (!netplay_connection_type_name(model, index, id, name, sizeof name)) return std::string();
        return clean_peer_text(name, 255) + "###ct" + std::to_string(index);
    };
    // Stays as the preview when no entry has the current id.
    std::string preview = "Unsupported connection type";
    for (int i = 0; i < count; ++i) {
        int id = 0;
        const std::string entry = name_at(i, &id);
        // The combo shows its preview text unchanged, so the id suffix is cut off: "Direct###ct0"
        // becomes "Direct".
        if (!entry.empty() && id == current) preview = entry.substr(0, entry.rfind("###"));
    }
    if (ImGui::BeginCombo("Connection type", preview.c_str())) {
        for (int i = 0; i < count; ++i) {
            int id = 0;
            const std::string entry = name_at(i, &id);
            if (entry.empty()) continue;
            // The host is told the connection id, not the list index. The choice is not kept in
            // the model; the current id is asked again on the next frame.
            if (ImGui::Selectable(entry.c_str(), id == current)) netplay_set_connection_type(model, id);
        }
        ImGui::EndCombo();
    }
}

// One "Manual ..." row: the check box, the frame field and its help button. A change, or
// leaving the field after an edit, stores the clamped value and tells the host.
struct FrameRow {
    const char* title;
    const char* check_id;
    const char* check_tip;
    const char* field_id;
    const char* help_id;
    const char* help;
    // Both limits are inclusive.
    int low, high;
};

void draw_frame_row(const LauncherTheme& theme, const FrameRow& row, bool* manual, bool check_enabled, int32_t* value,
                    void (*tell)(const LauncherModel*, int), const LauncherModel* model) {
    ImGui::TextUnformatted(row.title);
    ImGui::SameLine();
    muted(theme, "(frames)");
    ImGui::BeginDisabled(!check_enabled);
    ImGui::Checkbox(row.check_id, manual);
    ImGui::EndDisabled();
    wrapped_tip(row.check_tip);
    ImGui::SameLine();
    // The caller's disabled block for guests stays in force: an inner BeginDisabled(false) does
    // not enable anything again.
    ImGui::BeginDisabled(!check_enabled || !*manual);
    ImGui::SetNextItemWidth(140.0f);
    // The field edits a copy, so the model never holds a number outside the limits while the user
    // types.
    int frames = *value;
    const bool changed = ImGui::InputInt(row.field_id, &frames, 1, 1);
    // InputInt reports changes during typing, so a 1 on the way to 12 is stored and told as 2
    // first. Leaving the field after an edit tells the stored value once more.
    if (changed || ImGui::IsItemDeactivatedAfterEdit()) {
        *value = std::clamp(frames, row.low, row.high);
        tell(model, *value);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    square_button(row.help_id);
    wrapped_tip(row.help);
    ImGui::Spacing();
}

void draw_match_settings(LauncherModel* model, const LauncherTheme& theme, bool host_view) {
    ImGui::TextColored(theme_colour(theme, 10), "%s", "MATCH SETTINGS");
    if (!host_view) {
        ImGui::SameLine(0.0f, 0.0f);
        muted(theme, " (set by the host)");
    }
    ImGui::Spacing();
    // Has to come before the widgets, so that a guest's frame shows the host's present values.
    load_match_settings(model, host_view);

    // Covers every control down to the matching EndDisabled, so a guest cannot send a setting to
    // the netplay host.
    ImGui::BeginDisabled(!host_view);
    draw_connection_type(model);
    draw_frame_row(theme,
                   {"Manual Input Delay", "##manual_input_delay", kManualDelayTip, "##lobby_input_delay",
                    "?##input_delay_help", kDelayHelp, 2, 20},
                   &model->manual_input_delay, true, &model->input_delay, netplay_set_input_delay, model);
    // The check box depends on model->rollback: without rollback neither it nor the frame field
    // can be used. The delay row above passes true and has no such condition.
    draw_frame_row(theme,
                   {"Manual Input Prediction", "##manual_input_prediction", kManualPredictionTip,
                    "##lobby_input_prediction", "?##input_prediction_help", kPredictionHelp, 2, 16},
                   &model->manual_input_prediction, model->rollback, &model->input_prediction,
                   netplay_set_input_prediction, model);
    if (model_multitap_analog_supported(model)) {
        // The host's answer comes before this machine's saved setting, which is used only when the
        // host does not offer the call. A click therefore writes to both.
        bool on = netplay_offers<&Table::multitap_analog>(model) ? netplay_multitap_analog(model) != 0
                                                                 : model->settings.multitap_analog != 0;
        if (ImGui::Checkbox("Multitap analog (hack)", &on)) {
            model->settings.multitap_analog = on ? 1 : 0;
            netplay_set_multitap_analog(model, on ? 1 : 0);
        }
        wrapped_tip(kMultitapTip);
        ImGui::Spacing();
    }
    ImGui::EndDisabled();
}

}  // namespace

// ---- 4. The dialog ---------------------------------------------------------------------------

void draw_lobby_settings_dialog(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                                bool host_view) {
    if (!model || !host || netplay_table(model) != host) return;
    // The flag is the request and the popup the result; the second test keeps OpenPopup from being
    // called again on every frame.
    if (model->room_info_open && !ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    if (!ImGui::IsPopupOpen(kPopup)) return;
    // 520 wide; the height follows the contents.
    ImGui::SetNextWindowSize(ImVec2(520.0f, 0.0f), ImGuiCond_Always);
    // Centred only when it appears, so the user can move it afterwards.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // Passing the flag adds a close button to the title bar, which clears it. When this returns
    // false, EndPopup must not be called.
    if (!ImGui::BeginPopupModal(kPopup, &model->room_info_open)) return;
    if (!model->room_info_open) {
        // Cleared while open (the room ended).
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    draw_room_panel(model, theme, host);
    ImGui::Dummy(ImVec2(0.0f, 14.0f));
    draw_match_settings(model, theme, host_view);
    ImGui::Spacing();
    if (ImGui::Button(translate_text("Close"), ImVec2(120.0f, 0.0f))) {
        // Both steps are needed: with the flag still set, the test at the top would open the popup
        // again on the next frame.
        model->room_info_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
