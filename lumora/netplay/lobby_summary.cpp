// The lobby room's summary.
#include "lumora/netplay/lobby_summary.h"

#include "lumora/model/launcher_model.h"
#include "lumora/model/model_players.h"
#include "lumora/model/netplay_host_calls.h"
#include "lumora/model/setup_wizard.h"
#include "lumora/netplay/lobby_mod_plan.h"
#include "lumora/netplay/peer_text.h"

#include <algorithm>
#include <string>
#include <vector>

using Table = MeridoLauncherCNetplayHost;

namespace {

// Appends ", " (unless the list is empty) and the item.
void append_listed(std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

template <size_t N>
void store(char (&field)[N], const std::string& text) {
    // The text is cut to the field's size, so a long list of names can lose its end.
    copy_peer_text(field, N, text.c_str());
}

int room_seat_count(LauncherModel* model) {
    if (netplay_offers<&Table::room_seat_count>(model)) {
        const int seats = netplay_room_seat_count(model);
        // An answer of 1 or less is not used. The last remembered count comes next, and after that
        // the model's player limit.
        if (seats > 1) {
            model->room_player_limit = seats;
            return seats;
        }
    }
    if (model->room_player_limit > 0) return model->room_player_limit;
    return model_match_player_limit(model, model->lan_room);
}

}  // namespace

int lobby_summary_place(const MeridoLauncherCNetplayMember& member, int first_spectator_seat, int spectator_slots) {
    // The test is against kLobbySeats, not the room's seat count. A player beyond that count is
    // stored but left out of the counts and name lists.
    if (!member.spectator) return member.seat >= 0 && member.seat < kLobbySeats ? member.seat : -1;
    // With the first seat above 0, seat >= first keeps the difference within int.
    if (first_spectator_seat <= 0 || member.seat < first_spectator_seat) return -1;
    // With a first spectator seat of 8 and 4 places, seat 10 gives place 2, while seat 12 gives 4
    // and is refused.
    const int place = member.seat - first_spectator_seat;
    return place < spectator_slots ? place : -1;
}

LobbyMemberReadiness lobby_member_readiness(const MeridoLauncherCNetplayMember& member) {
    LobbyMemberReadiness readiness{};
    // Without mod information only the member's own ready flag counts.
    if (!member.mods_known) {
        readiness.not_ready = !member.ready;
    } else if (member.is_self || member.missing_mods != 0) {
        // A negative missing_mods also comes here, but then only the ready flag decides.
        readiness.not_ready = !member.ready || member.missing_mods > 0;
    } else {
        // This machine's own files are counted by the local fields instead.
        readiness.missing_files = member.missing_files > 0;
        readiness.not_ready = !member.ready;
    }
    return readiness;
}

void build_lobby_summary(LauncherModel* model, MeridoLauncherCNetplayHost* host, LobbySummary* out) {
    if (!out) return;
    *out = LobbySummary{};
    if (!model || !host || netplay_table(model) != host) return;
    LobbySummary& s = *out;
    s.is_host = netplay_is_host(model) != 0;
    const int members = netplay_member_count(model);

    // Even a count of 1 gives two seats, and the upper limit keeps the loop below inside the seat
    // arrays.
    s.seat_count = std::clamp(room_seat_count(model), 2, kLobbySeats);
    if (netplay_room_spectators_allowed(model)) {
        s.spectator_slots = std::clamp(netplay_room_spectator_limit(model), 0, kLobbySpectatorPlaces);
        s.first_spectator_seat = netplay_first_spectator_seat(model);
        // Without a first spectator seat no spectator can be given a place, so no places are
        // offered.
        if (s.first_spectator_seat <= 0) s.spectator_slots = 0;
    }

    for (int i = 0; i < members && netplay_offers<&Table::get_member>(model); ++i) {
        MeridoLauncherCNetplayMember member;
        if (!netplay_get_member(model, i, &member)) continue;
        const int place = lobby_summary_place(member, s.first_spectator_seat, s.spectator_slots);
        if (place < 0) continue;
        // A later member with the same place replaces the earlier one.
        if (member.spectator) {
            s.spectators[place] = member;
            // A member with an empty name is stored, but the place still counts as free.
            s.spectator_taken[place] = member.name[0] != '\0';
        } else {
            s.seats[place] = member;
            s.seat_taken[place] = member.name[0] != '\0';
        }
    }

    std::string not_ready, missing_files;
    for (int seat = 0; seat < s.seat_count; ++seat) {
        if (!s.seat_taken[seat]) continue;
        // Counted before the host is skipped, so seated_count includes the room's host.
        ++s.seated_count;
        const MeridoLauncherCNetplayMember& member = s.seats[seat];
        if (member.is_host) continue;   // the room's host is never listed
        const std::string name = clean_peer_field(member.name);
        const LobbyMemberReadiness readiness = lobby_member_readiness(member);
        if (readiness.missing_files) {
            ++s.missing_files_count;
            append_listed(missing_files, name + " (" + lobby_mod_plan_file_names(model, member.needed_files) + ")");
        }
        if (readiness.not_ready) {
            ++s.not_ready_count;
            append_listed(not_ready, name);
        }
    }
    store(s.not_ready_names, not_ready);
    store(s.missing_files_text, missing_files);

    // This machine's own needs are collected separately from what the members report about
    // themselves.
    const std::vector<LobbyModRequirement> needed = collect_lobby_mod_requirements(model, host);
    s.local_missing_count = int(needed.size());
    std::string labels;
    for (const LobbyModRequirement& entry : needed) append_listed(labels, entry.resource.label);
    store(s.local_missing_names, labels);
    // Comes from model_can_play and not from the count above, so the two can differ.
    s.local_not_ready = !model_can_play(model);

    // Needs at least four seats; with two or three the lobby kind is not even asked.
    s.link_lobby = s.seat_count > 3 && (netplay_lobby_kind(model) == 1 || netplay_lobby_kinds_available(model) != 0);
}
