// The "Host Lobby" form.
//
//   1. Rules      opening, the player count, Create Lobby's gate and action
//   2. Drawing    the form's rows
#include "lumora/netplay/host_lobby.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/netplay/peer_text.h"
#include "lumora/netplay/udp_ports.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Runs the form that creates a room on this machine, from the opening gates to the host's answer.
// Almost all of its state lives in the model: opening it prepares the fields, the drawing code
// edits them frame by frame, and pressing the button makes create_hosted_lobby read them again,
// settle a port and call the host. Only the error line is kept here, set by a failed creation and
// cleared by a successful one, by Cancel and whenever the modal is not showing. The modal follows
// host_form_open, so closing the form means lowering that flag, and a failure leaves it raised
// with the player's entries intact.
constexpr char kPopup[] = "Host Lobby";
constexpr size_t kAddressBytes = 96;
constexpr size_t kErrorBytes = 159;
std::string form_error;

// The format is translated before it is filled in, so a translation has to keep exactly one %s for
// the port. Text beyond 159 bytes is cut by snprintf, which still ends it with a zero.
void set_form_error(const char* format, const char* port_text) {
    char text[kErrorBytes + 1];
    std::snprintf(text, sizeof text, translate_text(format), port_text);
    form_error = text;
}

}  // namespace

const std::string& host_lobby_form_error() { return form_error; }
void reset_host_lobby_form_state() { form_error.clear(); }

// ---- 1. Rules ---------------------------------------------------------------------------------

void open_host_lobby_form(LauncherModel* model) {
    if (!model) return;
    // The gates run before any field is touched, so a refused opening leaves the form as it was.
    if (!model_can_use_netplay(model)) {
        set_lobby_message(model, model->content_note[0] ? model->content_note
                                                        : "Mount the supported .cue dump before hosting.");
        return;
    }
    if (!current_player_name(model)[0]) {
        open_player_name_prompt(model);
        return;
    }
    // Mode 1 is LAN. The choice is stored because the player limit, the port rule and the create
    // call depend on it later.
    model->host_lan = model->netplay_mode == 1;
    if (!model->host_lan) connect_lobby_server(model);
    refresh_lan_addresses(model);
    // A name left from an earlier opening is kept and only an empty one gets the default, whereas
    // the password is cleared at every opening.
    if (!model->lobby_name[0])
        std::snprintf(model->lobby_name, sizeof model->lobby_name, "%s's Lobby", current_player_name(model));
    model->lobby_password[0] = '\0';
    model->host_form_open = true;
}

int host_form_player_count(LauncherModel* model) {
    if (!model) return 2;
    const int limit = model_match_player_limit(model, model->host_lan);
    // The clamp comes first and the limit second, so the limit wins: a stored 8 under a limit of 4
    // becomes 4, and a stored 0 becomes 2.
    const int count = std::min(limit, std::clamp(int(model->host_max_players), 2, 8));
    model->host_max_players = count;
    return count;
}

bool create_lobby_allowed(const LauncherModel* model) {
    if (!model || !parse_port_text(model->lobby_port, nullptr)) return false;
    // The address field also carries status words, so a field that isn't empty is not yet an
    // address.
    const char* ip = model->advertised_ip;
    return ip[0] && std::strcmp(ip, "Unavailable") != 0 && std::strcmp(ip, "Detecting...") != 0 &&
           model_can_use_netplay(model);
}

bool create_hosted_lobby(LauncherModel* model) {
    if (!model) return false;
    // An empty name skips this check because the fixed "Netplay Lobby" takes its place below.
    if (model->lobby_name[0] && netplay_is_name_refused(model, model->lobby_name)) {
        copy_text_bounded(model->lobby_name_error, sizeof model->lobby_name_error,
                          translate_text("That lobby name can't be used. Please rename the lobby."));
        return false;
    }
    if (!netplay_offers<&Table::create_lobby>(model)) return false;
    const bool lan = model->host_lan;
    if (!lan) connect_lobby_server(model);

    const char* port_text = model->lobby_port;
    char address[kAddressBytes];
    // Address and port are joined first, fallbacks included, and the port is then read back from
    // the result. The checks below therefore test the same port that goes to the host.
    std::snprintf(address, sizeof address, "%s:%s", model->advertised_ip[0] ? model->advertised_ip : "127.0.0.1",
                  port_text[0] ? port_text : "7777");
    const int port = address_port(address);
    const char* busy = "Port %s is already in use. Choose a different port for this LAN lobby.";
    const char* no_free = "No free UDP port near %s. Try again.";
    if (!lan) {
        // An online room may move. If 7777 is taken and 7778 is free, the address is rewritten to
        // end in 7778; if the port found is the one asked for, the address stays untouched. A
        // negative result, or an address that can't be rewritten, ends the attempt.
        const int free_port = find_free_udp_port(unsigned(port), 32);
        if (free_port < 0 || (free_port != port && set_address_port(address, sizeof address, unsigned(free_port)) != 0)) {
            set_form_error(no_free, port_text);
            return false;
        }
    } else if (!udp_port_free(unsigned(port))) {
        // A LAN room never moves to another port: the player has to pick one, and the message
        // repeats the port text from the field.
        set_form_error(busy, port_text);
        return false;
    }

    const char* name = model->lobby_name[0] ? model->lobby_name : "Netplay Lobby";
    // This call also stores the limited count back into the model, so the form and the room agree
    // on the number.
    const int players = host_form_player_count(model);
    // The host gets these three settings ahead of the create call, so they are in place when the
    // room is made.
    netplay_set_rollback_enabled(model, model->rollback ? 1 : 0);
    netplay_set_input_prediction(model, model->input_prediction);
    netplay_set_input_delay(model, model->input_delay);
    const int answer =
        netplay_create_lobby(model, name, address, model->lobby_password, &model->settings, lan ? 1 : 0, players);
    // An answer of -4 is reported with the same port messages as the local check. A port found
    // free above can still be taken before the host gets to use it.
    if (answer == -4) {
        set_form_error(lan ? busy : no_free, port_text);
        return false;
    }
    if (answer != 0) {
        form_error = translate_text("Could not create lobby.");
        return false;
    }
    // What follows the last colon is the port the room was really created at, so after a move from
    // 7777 the field shows 7778. This relies on the colon that the "%s:%s" format put there.
    copy_text_bounded(model->lobby_port, sizeof model->lobby_port, std::strrchr(address, ':') + 1);
    copy_text_bounded(model->room_address, sizeof model->room_address, address);
    // The preferred address has to be copied before the save, or the settings file would keep the
    // previous one.
    copy_text_bounded(model->preferred_ip, sizeof model->preferred_ip, model->advertised_ip);
    save_network_settings(model);
    form_error.clear();
    model->room_player_limit = players;
    // An online form also ends up as a LAN room when the host can't report its connection or
    // reports none. The offer is tested first, so is_connected is asked only of a host that has
    // it.
    model->lan_room = lan || !netplay_offers<&Table::is_connected>(model) || netplay_is_connected(model) == 0;
    model->host_form_open = false;
    return true;
}

// ---- 2. Drawing -------------------------------------------------------------------------------

namespace {

void muted(const LauncherTheme& theme, const char* text) { ImGui::TextColored(theme_colour(theme, 12), "%s", text); }

// An address candidate as the combo shows it: "label (ip)", or the ip alone.
std::string candidate_text(const char* label, const char* ip) {
    char text[144];
    if (label && *label) std::snprintf(text, sizeof text, "%s (%s)", label, ip);
    else std::snprintf(text, sizeof text, "%s", ip);
    return text;
}

// The kind is passed in and out: the caller sets its player count from the value left here. Any
// kind other than 1 is shown as the standard one.
void draw_lobby_kind(LauncherModel* model, const LauncherTheme& theme, int* kind) {
    muted(theme, translate_text("Lobby Type"));
    ImGui::SetNextItemWidth(220.0f);
    const char* standard = "Standard — 1 console, 2 players";
    const char* linked = "PSX-Link — 2 consoles, 4 players";
    if (ImGui::BeginCombo("##host_lobby_kind", translate_text(*kind == 1 ? linked : standard))) {
        // A choice goes to the host and the kind is then read back from it, so the form shows what
        // the host holds and not what was clicked.
        if (ImGui::Selectable(translate_text(standard), *kind != 1)) netplay_set_lobby_kind(model, 0);
        if (ImGui::Selectable(translate_text(linked), *kind == 1)) netplay_set_lobby_kind(model, 1);
        ImGui::EndCombo();
    }
    *kind = netplay_lobby_kind(model);
    if (*kind == 1) {
        ImGui::SameLine();
        muted(theme, translate_text("P1/P2 on console A, P3/P4 on console B"));
    }
    ImGui::Spacing();
}

void draw_player_count(LauncherModel* model, const LauncherTheme& theme) {
    const int limit = model_match_player_limit(model, model->host_lan);
    const int online_limit = model_match_player_limit(model, 0);
    const bool kinds = netplay_lobby_kinds_available(model) != 0;
    int kind = kinds ? netplay_lobby_kind(model) : 0;
    if (kinds) {
        draw_lobby_kind(model, theme, &kind);
        // With lobby kinds the count is not a free choice: it is set again every frame, 4 for a
        // linked lobby and 2 otherwise. host_form_player_count may still lower it to the limit.
        model->host_max_players = kind == 1 ? 4 : 2;
    }
    // Below a limit of 3 the list would hold only the entry 2, so the combo is greyed out.
    const bool enabled = !kinds && limit >= 3;
    const int count = host_form_player_count(model);

    muted(theme, translate_text("Max Players"));
    ImGui::SetNextItemWidth(140.0f);
    ImGui::BeginDisabled(!enabled);
    char preview[16];
    std::snprintf(preview, sizeof preview, "%d", count);
    if (ImGui::BeginCombo("##host_max_players", preview)) {
        for (int i = 2; i <= limit; ++i) {
            char entry[16];
            std::snprintf(entry, sizeof entry, "%d", i);
            if (ImGui::Selectable(entry, i == count)) {
                model->host_max_players = i;
                // The host answers a new count with the rollback setting that goes with it; a
                // negative answer leaves the model's setting alone.
                const int rollback = netplay_set_max_players(model, i);
                if (rollback >= 0) model->rollback = rollback != 0;
            }
            if (i == count) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    char note[96];
    // This note appears only where hosting online would seat more. With a LAN limit of 2 and an
    // online limit of 4 it names both numbers.
    if (!kinds && model->host_lan && limit < online_limit) {
        ImGui::SameLine();
        std::snprintf(note, sizeof note, translate_text("(LAN / Direct IP rooms are %d-player)"), limit);
        muted(theme, note);
        std::snprintf(note, sizeof note, translate_text("Host online for up to %d players."), online_limit);
        muted(theme, note);
    } else if (!enabled) {
        ImGui::SameLine();
        muted(theme, translate_text(kind == 1 ? "(set by lobby type)"
                                    : kinds   ? "(one console seats 2)"
                                              : "(this game is 2-player)"));
    }
}

void draw_spectators(LauncherModel* model, const LauncherTheme& theme) {
    // The box needs both the reading and the writing call, since its state is fetched from the
    // host each frame and not kept in the model.
    if (model->host_lan || !netplay_offers<&Table::spectators_allowed>(model) ||
        !netplay_offers<&Table::set_spectators_allowed>(model))
        return;
    ImGui::Spacing();
    bool allowed = netplay_spectators_allowed(model) != 0;
    if (ImGui::Checkbox(translate_text("Allow Spectators"), &allowed)) netplay_set_spectators_allowed(model, allowed);
    ImGui::SameLine();
    char note[64];
    std::snprintf(note, sizeof note, translate_text("up to %d, on top of the players"), 4);
    muted(theme, note);
}

void draw_address_row(LauncherModel* model, const LauncherTheme& theme) {
    if (!ImGui::BeginTable("##host_lan_conn", 2, ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableSetupColumn("ip", ImGuiTableColumnFlags_WidthFixed, 300.0f);
    ImGui::TableSetupColumn("port", ImGuiTableColumnFlags_WidthFixed, 120.0f);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    muted(theme, translate_text("Advertised IP Address"));
    ImGui::TableSetColumnIndex(1);
    muted(theme, translate_text("Port"));
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (model->address_count < 2) {
        ImGui::InputText("##host_ip", model->advertised_ip, sizeof model->advertised_ip, ImGuiInputTextFlags_ReadOnly);
    } else {
        const int count = std::min(int(model->address_count), 8);
        // If no candidate matches the advertised address, the first one's label is shown beside
        // it. The address itself always comes from the model.
        const MeridoLauncherCNetplayAddress* shown = &model->address_candidates[0];
        for (int i = 0; i < count; ++i)
            if (std::strcmp(model->address_candidates[i].ip, model->advertised_ip) == 0) {
                shown = &model->address_candidates[i];
                break;
            }
        if (ImGui::BeginCombo("##host_ip", candidate_text(shown->label, model->advertised_ip).c_str())) {
            for (int i = 0; i < count; ++i) {
                const MeridoLauncherCNetplayAddress& candidate = model->address_candidates[i];
                // ImGui takes the id from "###" onwards, so the entry number alone identifies a
                // row and two candidates with the same text stay separate.
                const std::string entry =
                    candidate_text(candidate.label, candidate.ip) + "###addr" + std::to_string(i);
                if (ImGui::Selectable(entry.c_str(), std::strcmp(candidate.ip, model->advertised_ip) == 0)) {
                    copy_text_bounded(model->advertised_ip, sizeof model->advertised_ip, candidate.ip);
                    copy_text_bounded(model->preferred_ip, sizeof model->preferred_ip, candidate.ip);
                    save_network_settings(model);
                }
            }
            ImGui::EndCombo();
        }
    }
    ImGui::TableSetColumnIndex(1);
    ImGui::SetNextItemWidth(-FLT_MIN);
    input_digits("##host_port", model->lobby_port, sizeof model->lobby_port);
    // This asks about the item drawn just before, so it must directly follow the port field. It
    // saves once when editing ends, not at every key.
    if (ImGui::IsItemDeactivatedAfterEdit()) save_network_settings(model);
    ImGui::EndTable();
}

}  // namespace

void draw_host_lobby_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (!model) return;
    if (model->host_form_open) ImGui::SetNextWindowSize(ImVec2(520.0f, 0.0f), ImGuiCond_Appearing);
    // While the modal is not showing, the error is dropped, so the form reopens without an old
    // message. end_flag_modal is reached only after a successful begin.
    if (!begin_flag_modal(kPopup, model->host_form_open)) {
        form_error.clear();
        return;
    }
    muted(theme, translate_text("Lobby name"));
    ImGui::SetNextItemWidth(430.0f);
    ImGui::InputText("##host_lobby_name", model->lobby_name, sizeof model->lobby_name);
    // Returning to the field clears a refusal; until then the message stays below it.
    if (ImGui::IsItemActive()) model->lobby_name_error[0] = '\0';
    else if (model->lobby_name_error[0]) draw_wrapped_text(theme, 430.0f, 14, model->lobby_name_error);
    ImGui::Spacing();

    draw_player_count(model, theme);
    draw_spectators(model, theme);
    ImGui::Spacing();
    draw_address_row(model, theme);

    ImGui::Spacing();
    muted(theme, translate_text("Password (optional)"));
    ImGui::SetNextItemWidth(430.0f);
    ImGui::InputText("##host_password", model->lobby_password, sizeof model->lobby_password,
                     ImGuiInputTextFlags_Password);
    ImGui::Spacing();

    if (ImGui::Button(translate_text("Cancel"), ImVec2(120.0f, 0.0f))) {
        model->host_form_open = false;
        form_error.clear();
    }
    ImGui::SameLine();
    // The gate is evaluated after the fields are drawn, so edits made this frame already count.
    const bool allowed = create_lobby_allowed(model);
    ImGui::BeginDisabled(!allowed);
    const bool create = ImGui::Button(translate_text("Create Lobby"), ImVec2(150.0f, 0.0f));
    ImGui::EndDisabled();
    // A disabled button normally reports no hover, hence the flag. The test must follow the button
    // directly, because it refers to the last item.
    if (!allowed && !model_can_use_netplay(model) && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", model->content_note[0] ? model->content_note
                                                       : translate_text("Mount the supported .cue dump for netplay."));
    // The result is not needed here: success lowers host_form_open, which end_flag_modal receives
    // below, and a failure shows through the error texts.
    if (create && allowed) create_hosted_lobby(model);
    if (!form_error.empty()) ImGui::TextColored(theme_colour(theme, 14), "%s", form_error.c_str());
    end_flag_modal(model->host_form_open);
}
