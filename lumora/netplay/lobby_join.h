// Joining a room: a row of the lobby browser, the "Join Lobby" password prompt and
// "Join Direct". Each finds a local UDP port in 7778-7809, hands the lobby record to the
// host's join_lobby and, once joined, notes the room: a "lan:" address makes it a LAN
// room at the address after the prefix. A failure is told in the lobby message, in the
// words of the road that joined.
#pragma once

struct LauncherModel;

enum class JoinRoad {
    BrowserRow,   // a row or its Join button; no password
    Password,     // "Join Lobby"
    Direct,       // "Join Direct"
};

// The lobby message a failed join (host answer) shows on the road; untranslated.
const char* join_failure_message(JoinRoad road, int answer);

// The browser's join of the selected lobby: a locked one opens "Join Lobby" instead.
void join_selected_lobby(LauncherModel* model);
// "Join Lobby"'s Join with the typed password; true when joined (the dialog closes). A
// lobby no longer selected or no longer listed says so and calls nothing further.
bool join_locked_lobby(LauncherModel* model);
// "Join Direct"'s Join: the "lan:<ip>:<port>" text at the start of a zero-filled lobby
// record; true when joined.
bool join_direct_address(LauncherModel* model);
// "Join Direct"'s Join is enabled: a host IP and a port that passes parse_port_text.
bool direct_join_enabled(const LauncherModel* model);
