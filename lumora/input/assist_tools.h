// The assist tools view: the host's assist switch and note, the fast-forward speed in
// whole multiples and the host shortcuts. Its rules are plain functions.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// The whole view, one frame.
void draw_assist_tools_page(LauncherModel* model, const LauncherTheme& theme);

// The whole-multiple speed slider: only while the speed is not set in tenths on the
// controller screen (ff_scale 1 or less) and there is a range to choose from.
bool assist_speed_slider_shown(const LauncherModel* model);
// The speed stored for a value the slider gives (dragged or typed): within ff_min..ff_max.
int assist_fast_forward_speed(const LauncherModel* model, int value);
