// Where the DS launcher with netplay on over the lobby stand-in puts what the netplay test
// launcher's end-to-end script clicks and looks at, in the program's 1,100 x 880 window.
// A netplay test draws the same screens headless over the same stand-in and checks these
// numbers against the drawn items, so a layout change shows up there first.
#pragma once
#include "support/dashboard_geometry.h"

namespace netplay_geometry {

using dashboard_geometry::Band;
using dashboard_geometry::kWindowHeight;
using dashboard_geometry::kWindowWidth;
using dashboard_geometry::Point;

// Centres of the controls. The online card is the second 420 x 150 card: the window's
// padding of 24, the first card and a gap of 24 before it.
constexpr Point kOnlineCard = {24 + 420 + 24 + 210, 293};   // "Online Netplay" on the mode chooser
constexpr Point kSignInButton = {24 + 120, 306};            // "Sign in with Discord" (240 x 40) on SignIn
constexpr Point kLanCard = {24 + 210, 293};                 // "LAN / Direct IP" on the mode chooser
// The "Player Name" modal's field (320 x 34), in the popup centred in the window with the
// stand-in's sign-in offer above the field.
constexpr Point kNameField = {548, 500};
// The lobby browser's "Host Lobby" (190 x 46) at the footer's left edge.
constexpr Point kHostLobby = {24 + 95, 819};
// "Create Lobby" (150 x 34) of the "Host Lobby" form, 520 wide and centred in the window.
constexpr Point kCreateLobby = {546, 609};
// The lobby room's toolbar along the footer: "Settings" (130 x 46) 160 px from the left
// edge, the host's PLAY (210 x 46) at the right edge.
constexpr Point kRoomSettings = {24 + 160 + 65, 819};
constexpr Point kLobbyPlay = {1100 - 24 - 105, 819};
// The lobby room's seats: the first row of the players table under the heading and the
// table's header row, each further seat kRoomSeatStep lower; the name column's text lies
// within left..right. The first line of the room's chat beside them.
constexpr Band kRoomSeatNames = {96, 186, 400, 228};
constexpr int kRoomSeatStep = 42;
constexpr Band kRoomChatFirstLine = {696, 186, 1076, 212};
// "Close" (120 wide) of "Lobby Settings", 520 wide and centred in the window.
constexpr Point kLobbySettingsClose = {374, 654};
// "Accept" (140 x 34) of the lobby stand-in's "Match found" offer, in the popup centred
// in the window.
constexpr Point kMatchAccept = {400, 521};
// The name cell of the lobby browser's first row, under the heading and the table's header
// row; each further row is 32 px lower.
constexpr Band kLobbyNames = {30, 198, 640, 226};
// The lobby room's header label, right-aligned against the right padding.
constexpr Band kRoomHeaderLabel = {1100 - 24 - 240, 24 + 6, 1100 - 24, 24 + 6 + 34};
// The header's player-name button on the lobby browser: 170 x 34, 6 px under the window's
// top padding, before the 6 px gap and the 110 px "< Back" at the right padding of 24.
constexpr Band kNameButton = {1100 - 24 - 110 - 6 - 170, 24 + 6, 1100 - 24 - 110 - 6, 24 + 6 + 34};

}  // namespace netplay_geometry
