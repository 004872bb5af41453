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
// "Accept" (140 x 34) of the lobby stand-in's "Match found" offer, in the popup centred
// in the window.
constexpr Point kMatchAccept = {400, 521};
// The header's player-name button on the lobby browser: 170 x 34, 6 px under the window's
// top padding, before the 6 px gap and the 110 px "< Back" at the right padding of 24.
constexpr Band kNameButton = {1100 - 24 - 110 - 6 - 170, 24 + 6, 1100 - 24 - 110 - 6, 24 + 6 + 34};

}  // namespace netplay_geometry
