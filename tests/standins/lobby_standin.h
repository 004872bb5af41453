// The lobby stand-in: a small lobby server of our own behind a netplay host table, in
// place of the real one, for the netplay test launcher. Everything stays in memory and no
// call touches the network. Each call the launcher makes writes one line to the log, when
// one is named: "name(arguments)", followed by " = answer" for calls that answer (texts
// quoted).
//
// What it plays so far:
//   - the server kServerName offers sign-in; nobody is signed in at the start;
//   - start_sign_in starts a sign-in (state 1); kSignInPumps pumps later the player is
//     signed in (state 2) as kAccountName, handle kAccountHandle; sign_out ends it;
//   - connect connects at once; every name is accepted;
//   - with offer_match set, automatch finds kOpponent kOfferPumps pumps after the start:
//     the offer waits for an answer (state 2) with kOfferSeconds left; Accept leaves it
//     waiting for the other player (state 3), Decline ends it (state 0);
//   - browsing LAN / Direct IP rooms (browse mode 1) lists kLanRoomCount rooms, the second
//     one locked and named with a line feed and "%n%s"; this machine has one address,
//     kLocalAddress ("eth0"); create_lobby always creates the room, and the machine is then
//     in it (in_lobby) as its host, with the player in seat 0 and the guest kGuest in seat 1
//     (kGuestLatency ms, ready), who has said kGuestChatLine in the room's chat;
//     leave_lobby ends the room;
//   - the match settings the launcher tells are kept; start_match makes a launch pending,
//     take_match answers it (kind 1, session kMatchSession, slot 0) until match_launch_done.
// Later netplay screens add the slots they call to fill_table and the state they need
// (lobbies, rooms, chats) to the class.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstdio>
#include <string>

class LobbyStandin {
public:
    static constexpr int kSignInPumps = 30;
    static constexpr const char* kServerName = "lobby.standin";
    static constexpr const char* kAccountName = "Mira";
    static constexpr const char* kAccountHandle = "mira";
    static constexpr int kOfferPumps = 20;
    static constexpr int kOfferSeconds = 20;
    static constexpr const char* kOpponent = "Rook";
    static constexpr const char* kOpponentHandle = "rook";
    static constexpr const char* kOpponentCountry = "SE";
    static constexpr const char* kOfferQueue = "Casual";
    static constexpr int kOfferLatency = 48;
    static constexpr int kLanRoomCount = 2;
    static constexpr const char* kLanRoomNames[kLanRoomCount] = {"Riverside LAN", "Late\n%n%s night"};
    static constexpr const char* kLocalAddress = "192.168.1.5";
    static constexpr const char* kGuest = "Rook";
    static constexpr const char* kGuestCountry = "SE";
    static constexpr int kGuestLatency = 40;
    static constexpr const char* kGuestChatLine = "Hi! Ready when you are.";
    static constexpr unsigned kMatchSession = 7;

    // log_path: the file that receives the call lines (truncated first); null or "": none.
    explicit LobbyStandin(const char* log_path);
    ~LobbyStandin();
    LobbyStandin(const LobbyStandin&) = delete;
    LobbyStandin& operator=(const LobbyStandin&) = delete;

    MeridoLauncherCNetplayHost* table() { return &table_; }

    // The stand-in behind the user data of its table.
    static LobbyStandin& of(void* user) { return *static_cast<LobbyStandin*>(user); }
    void log(const std::string& line);

    // The server's state.
    int auth_state = 0;          // 0 signed out, 1 signing in, 2 signed in, 3 failed
    int pumps_to_sign_in = 0;    // pumps left while signing in
    bool connected = false;
    std::string player_name;
    int pumps = 0;
    bool offer_match = false;
    int automatch_state = 0;     // 0 idle, 2 offer waiting for an answer, 3 accepted
    int browse_mode = 0;         // 1 LAN / Direct IP rooms, 2 the lobby server's
    bool in_room = false;        // a room was created
    int rollback = 1;
    int input_delay = 6;
    int input_prediction = 10;
    bool launch_pending = false; // start_match made a launch that waits to be taken

private:
    void fill_table();

    MeridoLauncherCNetplayHost table_{};
    FILE* log_ = nullptr;
};
