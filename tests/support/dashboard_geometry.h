// Where the DS dashboard of a new user (no ROM in the data folder, the built-in browser
// forced) puts what the launcher program's end-to-end script clicks and looks at, in the
// program's 1,100 x 880 window. A page test draws the same dashboard headless and checks
// these numbers against the drawn items, so a layout change shows up there first.
#pragma once

namespace dashboard_geometry {

constexpr int kWindowWidth = 1100, kWindowHeight = 880;

struct Point {
    int x, y;
};
struct Band {
    int left, top, right, bottom;
};

// Centres of the controls.
constexpr Point kGameFileButton = {224, 683};   // "Browse For ROM" under the game picture
constexpr Point kIdentityField = {758, 533};    // the player name of the identity section
constexpr Point kBrowserAccept = {304, 708};    // "Use selected file" of the built-in browser (no title bar)
// PLAY in the footer: its row starts 23.75 px under the footer, which follows the body at
// 880 - 24 (padding) - 92 + 8 (item spacing) = 772; PLAY is 210 x 46 against the right
// padding of 24.
constexpr Point kPlay = {1100 - 24 - 105, 772 + 24 + 23};
// The game panel's verdict line: the tick or cross and "ROM verified" or "No ROM loaded".
constexpr Band kVerdictLine = {48, 550, 400, 568};

}  // namespace dashboard_geometry
