// Where the DS Mods view puts what the launcher program's end-to-end script clicks, in the
// program's 1,100 x 880 window: the header's Mods button on the dashboard, then in the
// Features tab Frame Interpolation's checkbox, the Mode combo of Widescreen (the feature
// selected first, host index 0) and its 16:9 entry once the combo is open. A page test
// draws the same views headless and checks these numbers against the drawn items.
#pragma once
#include "support/dashboard_geometry.h"

namespace mods_geometry {

using dashboard_geometry::Band;
using dashboard_geometry::Point;
using dashboard_geometry::kWindowHeight;
using dashboard_geometry::kWindowWidth;

// Header buttons are 110 x 34 at y 30, right-aligned against x 1076: Settings, Mods.
constexpr Point kModsButton = {1076 - 55, 30 + 17};
// The DS host fills no package slot: no tab switch, the toolbar comes first. The list pane
// starts at y 182; the Display enhancements group follows Controls and its one row; Frame
// Interpolation is its first row (rows are 44 high, checkboxes 34).
constexpr Point kFrameInterpolationBox = {65, 367};
// The Mode combo: 260 px into the detail pane's row, 230 wide.
constexpr Point kWidescreenModeCombo = {769, 445};
// The open combo lists the six modes under it; 16:9 is the last.
constexpr Point kSixteenNineEntry = {769, 625};
// PLAY stays where the dashboard has it.
constexpr Point kPlay = dashboard_geometry::kPlay;
// Frame Interpolation's checkbox, where the screenshot shows its tick.
constexpr Band kFrameInterpolationTick = {48, 350, 82, 384};

}  // namespace mods_geometry
