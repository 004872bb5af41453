// Where the DS Settings view puts what the launcher program's end-to-end scripts click, in
// the program's 1,100 x 880 window: the header's Settings button, the Renderer combo with
// its "Software" entry, the Volume "-" button and the Supersampling button. A page test
// draws the same window headless and checks these numbers against the drawn items, so a
// layout change shows up there first.
#pragma once

namespace settings_geometry {

constexpr int kWindowWidth = 1100, kWindowHeight = 880;

struct Point {
    int x, y;
};

// Centres of the controls.
constexpr Point kSettingsButton = {905, 47};    // in the header, left of Mods
constexpr Point kRendererCombo = {443, 249};    // DISPLAY's second row, flush right in the left column
constexpr Point kSoftwareEntry = {443, 351};    // the combo's third entry: Auto, OpenGL, Software
constexpr Point kVolumeDown = {918, 205};       // AUDIO's Volume row in the right column
constexpr Point kSupersamplingButton = {443, 375};   // DISPLAY's Supersampling, "1x" until cycled

}  // namespace settings_geometry
