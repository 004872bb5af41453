// The "Host Lobby" form: creating a room on this machine. The footer's "Host Lobby" opens
// it; the window shell draws it every frame (draw_host_lobby_modal, netplay_views.h). The
// decisions are plain functions over the model; the form's error line is file-scope state.
#pragma once
#include <string>

struct LauncherModel;

// The footer's "Host Lobby": a game that cannot be used for netplay says why in the lobby
// message; without a player name the "Player Name" modal opens instead. Otherwise the form
// opens for the mode's kind of room (online forms start connecting) with fresh address
// candidates, a default lobby name and no password.
void open_host_lobby_form(LauncherModel* model);

// "Create Lobby" is enabled: a port field of digits worth 1-65535, an advertised address
// that is known ("Unavailable" and "Detecting..." are not) and a game usable for netplay.
bool create_lobby_allowed(const LauncherModel* model);
// "Create Lobby" pressed. A refused lobby name sets the lobby-name error; an online form
// moves to the first free UDP port from the chosen one, a LAN form needs its port free.
// True when the host created the room: the port field, the room fields and the network
// settings file then follow the address it was created at, and the form closes.
bool create_hosted_lobby(LauncherModel* model);

// The players the form offers: the match player limit for the form's kind of room and the
// chosen count (clamped to 2-8), whichever is smaller; stored back as the chosen count.
int host_form_player_count(LauncherModel* model);

// The form's error line ("" while there is none).
const std::string& host_lobby_form_error();
void reset_host_lobby_form_state();
