// The lobby room's "Lobby Settings" dialog: the ROOM panel (how others reach the room)
// and the MATCH SETTINGS (connection type, input delay, input prediction, multitap
// analog), editable by the room's host only. Addresses, the server name and the relay
// text come from the netplay host and are peer texts (peer_text.h). The loaded flag,
// match_settings_loaded, is declared in netplay_views.h.
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>

struct LauncherModel;
struct LauncherTheme;

// A LAN room's address split at its last ':' into the address (at most 63 bytes) and the
// port (at most 15); without ':' the whole text is the address and the port is "7777".
struct RoomAddressParts {
    std::string address;
    std::string port;
};
RoomAddressParts split_room_address(const char* room_address);

// The public address, asked of the host once per room into the model's field (cleaned);
// "Unavailable" when the host cannot tell.
const char* room_public_address(LauncherModel* model);

// The online room's server: the host's server name, else the lobby URL being edited, else
// "lobby server"; cleaned, at most 255 bytes.
std::string room_server_text(const LauncherModel* model);

// The match settings read from the host into the model: a guest's every frame, the host's
// only while match_settings_loaded is clear; then the flag is set.
void load_match_settings(LauncherModel* model, bool host_view);

// A read-only text field in the muted colour on a darkened field background; the caller
// sets its width.
void draw_readonly_field(const char* id, char* text, int size, const LauncherTheme& theme);
// The ROOM part of the dialog.
void draw_room_panel(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host);
// The dialog, each frame of the lobby room: open while the model's room-info flag is set.
void draw_lobby_settings_dialog(LauncherModel* model, const LauncherTheme& theme, MeridoLauncherCNetplayHost* host,
                                bool host_view);
