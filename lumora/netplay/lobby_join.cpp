// Joining a room by the three roads.
#include "lumora/netplay/lobby_join.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/udp_ports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using Table = MeridoLauncherCNetplayHost;

namespace {

constexpr char kLanPrefix[] = "lan:";
// Leaves out the terminator, so it is 4: the number of characters to compare and to skip.
constexpr size_t kLanPrefixLength = sizeof kLanPrefix - 1;
// The direct join's address text: "lan:ip:port", at most 95 characters, at the start of
// the record and running on past its 40-byte address field.
constexpr size_t kDirectAddressBytes = 96;
// Both record_address and join_direct_address treat the start of the record as a 96-byte text. A
// smaller record would make them read or write past its end.
static_assert(sizeof(MeridoLauncherCNetplayLobby) >= kDirectAddressBytes, "the direct address lies in the record");

const char kNoLobby[] = "Selected lobby is no longer available.";

// The address text at the start of a record, to its terminator.
std::string record_address(const MeridoLauncherCNetplayLobby& record) {
    // The read stops after 95 bytes even when no terminator is found, so a record filled by the
    // host cannot run it past the checked 96.
    const char* text = reinterpret_cast<const char*>(&record);
    return std::string(text, strnlen(text, kDirectAddressBytes - 1));
}

// Fills the model's room fields from the record that was just joined. A direct join counts as LAN
// without looking at the text; the other roads decide by the prefix. "lan:gw:7778" is stored as
// "gw:7778", while an address without the prefix stores an empty room address.
void note_joined_room(LauncherModel* model, const MeridoLauncherCNetplayLobby& record, JoinRoad road) {
    const std::string address = record_address(record);
    const bool lan = road == JoinRoad::Direct || address.compare(0, kLanPrefixLength, kLanPrefix) == 0;
    model->lan_room = lan;
    copy_text_bounded(model->room_address, sizeof model->room_address,
                      lan ? address.c_str() + std::min(address.size(), kLanPrefixLength) : "");
    // On the direct road the record was built here and holds only the address text, so its
    // max_players is no answer from the host. There, and when a listed lobby gives 0 or 1 seats,
    // the model's own limit is used; a listed 4 stays 4.
    const int seats = road == JoinRoad::Direct ? 0 : record.max_players;
    model->room_player_limit = seats > 1 ? seats : model_match_player_limit(model, lan);
}

// Binds a local port and joins; true when the host took the join.
bool join_with(LauncherModel* model, const MeridoLauncherCNetplayLobby& record, const char* password, JoinRoad road) {
    char local[64];
    // The port is found before the host is called, so without one no join is attempted and the
    // room fields stay as they were.
    if (local_udp_bind_address(local, sizeof local) != 0) {
        set_lobby_message(model, "No free UDP port near 7778. Try again.");
        return false;
    }
    const int answer = netplay_join_lobby(model, &record, password ? password : "", local);
    if (answer != 0) {
        set_lobby_message(model, join_failure_message(road, answer));
        return false;
    }
    // Runs only after the host answered 0, so a failed join does not overwrite what is known of
    // the current room.
    note_joined_room(model, record, road);
    return true;
}

}  // namespace

const char* join_failure_message(JoinRoad road, int answer) {
    // -2 is told as a wrong password only on the roads that send one; a browser row sends an empty
    // password and gives the general text for it. The return after the switch serves a road value
    // outside the enumerators.
    switch (road) {
    case JoinRoad::BrowserRow:
        return answer == -3 ? "No LAN/Direct IP lobby at that address. If the host is online, join from the server "
                              "list."
                            : "Could not join lobby.";
    case JoinRoad::Password:
        return answer == -2   ? "Incorrect password."
               : answer == -3 ? "No LAN/Direct IP lobby at that address."
                              : "Could not join lobby.";
    case JoinRoad::Direct:
        return answer == -2   ? "Incorrect password."
               : answer == -3 ? "No response from that IP:port. Check the host is in the LAN waiting room, UDP is "
                                "forwarded, and the firewall allows the game port."
                              : "Could not join (lobby full, already started, or game/version mismatch).";
    }
    return "Could not join lobby.";
}

void join_selected_lobby(LauncherModel* model) {
    if (!netplay_table(model)) return;
    if (model->selected_lobby < 0) {
        set_lobby_message(model, "Select a lobby from the server list.");
        return;
    }
    MeridoLauncherCNetplayLobby record;
    // The record is fetched again by index at the moment of joining, since the list may have
    // changed after the row was selected.
    if (!netplay_get_lobby(model, model->selected_lobby, &record)) {
        set_lobby_message(model, kNoLobby);
        return;
    }
    if (record.password_required) {
        // The typed password is emptied before the dialog opens, because join_direct_address sends
        // the same field and may have left text in it.
        model->join_password[0] = '\0';
        model->join_password_open = true;
        return;
    }
    // Tested after the lock, so a locked lobby still opens its dialog when the host offers no
    // join; join_locked_lobby makes the same test itself.
    if (!netplay_offers<&Table::join_lobby>(model)) return;
    join_with(model, record, "", JoinRoad::BrowserRow);
}

bool join_locked_lobby(LauncherModel* model) {
    if (!netplay_offers<&Table::get_lobby>(model) || !netplay_offers<&Table::join_lobby>(model)) return false;
    // Refresh clears the selection; the list may also have changed under the dialog.
    MeridoLauncherCNetplayLobby record;
    if (model->selected_lobby < 0 || !netplay_get_lobby(model, model->selected_lobby, &record)) {
        set_lobby_message(model, kNoLobby);
        return false;
    }
    // On failure the dialog stays open with the typed password, and join_with has already set the
    // message, so the player can correct it and try again.
    if (!join_with(model, record, model->join_password, JoinRoad::Password)) return false;
    model->lobby_message[0] = '\0';
    model->join_password_open = false;
    return true;
}

bool direct_join_enabled(const LauncherModel* model) {
    // The port is only checked here, so the parsed number is not asked for. join_direct_address
    // repeats this test and does not rely on the button having been disabled.
    return model && model->direct_host_ip[0] && parse_port_text(model->direct_port, nullptr);
}

bool join_direct_address(LauncherModel* model) {
    if (!netplay_offers<&Table::join_lobby>(model) || !direct_join_enabled(model)) return false;
    // A whole record, so every field the host reads lies inside it.
    MeridoLauncherCNetplayLobby record{};
    // Writes across the address field into the bytes after it on purpose. The bound is the one
    // record_address reads with, so longer input is cut at 95 characters and still terminated.
    std::snprintf(reinterpret_cast<char*>(&record), kDirectAddressBytes, "lan:%s:%s", model->direct_host_ip,
                  model->direct_port);
    if (!join_with(model, record, model->join_password, JoinRoad::Direct)) return false;
    model->lobby_message[0] = '\0';
    model->join_direct_open = false;
    return true;
}
