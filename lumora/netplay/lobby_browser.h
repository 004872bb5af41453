// The lobby browser (the "Netplay" view): the rooms to join - LAN / Direct IP rooms or the
// lobby server's, by the netplay mode - and, online, the players online and the server
// chat. Its footer actions are the pages' (netplay_footer.h); the view itself is
// draw_lobby_browser_view (netplay_views.h). Lobby names, countries, players' names and
// their lobbies come from the host and are peer texts (peer_text.h).
#pragma once
#include "lumora/launcher_c_api.h"

#include <string>

struct LauncherModel;

// Asks for a fresh list: in LAN / Direct IP mode the host is told to browse LAN rooms and
// asked for the list (the lobby message cleared); online, connect_lobby_server. Either
// way nothing stays selected. The browser's first frame of a visit and the footer's
// Refresh.
void refresh_lobby_list(LauncherModel* model);

// A "Connecting" lobby message goes once the host is connected, and becomes "Could not
// reach lobby server." once the host stops trying without a connection (after the list
// was asked for).
void settle_lobby_connection_message(LauncherModel* model);

// Where the view's regions go in an available region of width x height.
struct LobbyBrowserLayout {
    bool players_column;   // online, the host lists players, at least 880 wide
    bool server_chat;      // online, the host has the server chat and is connected
    float lobby_width;     // the lobby region; the players column takes 300 and a 20 px gap
    float region_height;   // the lobby region and the players column; 0 fills, -1 fits the contents
};
LobbyBrowserLayout lobby_browser_layout(const LauncherModel* model, float width, float height,
                                        float item_spacing_y);

// A lobby row's texts: its name (or "Unnamed lobby") with its tags, cleaned and cut to 95
// bytes between characters; the player, spectator and latency cells with their theme
// colours (-1: the text colour).
struct LobbyRowTexts {
    std::string title;
    std::string players;
    std::string spectators;
    int spectators_colour;
    std::string latency;
    int latency_colour;
};
LobbyRowTexts lobby_row_texts(const MeridoLauncherCNetplayLobby& lobby);
// The browser reads every lobby each frame and makes a row's texts again only when its
// bytes differ from those of the row at its place the frame before; this counts the rows
// made since the start, for tests.
int lobby_rows_prepared();

// The "Where" cell of a player online: "Hosting", "In lobby" or "Browsing", and its colour.
struct OnlinePlayerWhere {
    const char* text;   // untranslated
    int colour;
};
OnlinePlayerWhere online_player_where(const MeridoLauncherCNetplayOnlinePlayer& player);
