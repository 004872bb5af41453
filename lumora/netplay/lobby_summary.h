// The state of the lobby room as the room view and its toolbar decide on it: who sits in
// which seat and spectator place, who is not ready or lacks files, what this machine still
// needs. Rebuilt on demand from the netplay host table into a record the caller owns;
// nothing is kept between calls.
#pragma once
#include "lumora/launcher_c_api.h"

struct LauncherModel;

constexpr int kLobbySeats = 8;
constexpr int kLobbySpectatorPlaces = 4;

struct LobbySummary {
    // The member records as the host gave them (their names are peer texts, peer_text.h).
    MeridoLauncherCNetplayMember seats[kLobbySeats];
    bool seat_taken[kLobbySeats];                  // the seat holds a member with a name
    MeridoLauncherCNetplayMember spectators[kLobbySpectatorPlaces];
    bool spectator_taken[kLobbySpectatorPlaces];
    int seat_count;              // player seats of the room, 2-8
    int spectator_slots;         // spectator places, 0-4
    int first_spectator_seat;    // seat number of spectator place 0
    int seated_count;            // taken seats among the first seat_count
    int not_ready_count;
    char not_ready_names[160];   // ", "-separated, cleaned
    int missing_files_count;     // other players who have the mods but lack files
    char missing_files_text[256];   // "name (file, file), name (...)", cleaned
    int local_missing_count;     // files this machine still needs
    char local_missing_names[160];  // their labels, ", "-separated
    bool local_not_ready;        // no playable game selection here
    bool is_host;                // this machine hosts the room
    bool link_lobby;             // the two-console link kind
};

// Where a member goes: its seat 0-7 for a player, its place 0..spectator_slots-1 for a
// spectator (seat less the first spectator seat); -1 for anything out of range. No seat
// number, however extreme, is put through arithmetic that can overflow.
int lobby_summary_place(const MeridoLauncherCNetplayMember& member, int first_spectator_seat, int spectator_slots);

// How a seated player other than the room's host counts.
struct LobbyMemberReadiness {
    bool not_ready;       // listed among the players not ready
    bool missing_files;   // listed with the files it still has to select
};
// Without mod state only `ready` counts. This machine's own seat and a player missing mods
// are not ready while not ready or missing mods; another player with every mod is listed
// for missing files when it has some, and is not ready while not ready.
LobbyMemberReadiness lobby_member_readiness(const MeridoLauncherCNetplayMember& member);

// Fills out (zeroed first) from the table; parts the host has no slot for stay zero.
// Nothing but the zeroing unless host is the table the model may call.
void build_lobby_summary(LauncherModel* model, MeridoLauncherCNetplayHost* host, LobbySummary* out);
