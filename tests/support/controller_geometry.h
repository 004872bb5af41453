// Where the DS launcher of a new user (a verified ROM in the data folder) puts what the
// controller end-to-end scripts click, in the program's 1,100 x 880 window: "Configure"
// on the dashboard, then on the controller screen the input source combo, its "Keyboard"
// item, the A button's key and the Virtual Stylus shortcut's two cells. A headless test
// draws the same screens and checks these numbers against the drawn items.
#pragma once

namespace controller_geometry {

constexpr int kWindowWidth = 1100, kWindowHeight = 880;

struct Point {
    int x, y;
};

constexpr Point kConfigure = {609, 374};     // the player panel's "Configure"
constexpr Point kSourceCombo = {247, 207};   // "##csrc" of the controller screen
constexpr Point kKeyboardItem = {247, 283};  // "Keyboard" in its open list
constexpr Point kACell = {198, 371};         // A's key in the binding table
// HOST SHORTCUTS' one row, Virtual Stylus: its key and its gamepad button.
constexpr Point kStylusKeyCell = {565, 601};
constexpr Point kStylusPadCell = {892, 601};

}  // namespace controller_geometry
