// The footer bar under the launcher window's body: the view's own control on the left
// (the skip-launcher checkbox, "Restore Defaults", the lobby toolbars) and, on the other
// views, the big PLAY (or RESUME) button with QUIT GAME or NETPLAY beside it. Also the
// full-window backdrop drawn under the launcher window and the "Preparing game" window.
#pragma once
#include "imgui.h"

#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void draw_footer_bar(LauncherModel* model, const LauncherTheme& theme);
// The backdrop of a window-sized area, in the current theme.
void draw_panel_backdrop(ImVec2 position, ImVec2 size);

// ---- Footer rules

constexpr float kFooterRowOffset = 23.75f;   // the 1.5 px rule and 22.25 px of space
constexpr float kBigButtonHeight = 46.0f;
constexpr float kPlayButtonWidth = 210.0f;
constexpr float kSideButtonWidth = 170.0f;
constexpr float kSideButtonGap = 12.0f;

enum FooterSideButton { kFooterNoSideButton, kFooterQuitGame, kFooterNetplay };
// QUIT GAME in game; NETPLAY with netplay on, on the Dashboard, Settings or Controller view.
int footer_side_button(const LauncherModel* model);
// Whether the Dashboard shows "Skip launcher on boot": only where the host keeps that value
// (the SNES runtime config's SkipLauncher); elsewhere ticking it would store nothing.
bool footer_shows_skip_launcher(const LauncherModel* model);
// Whether PLAY shows: not on the lobby browser, the lobby room or the mode chooser.
bool footer_shows_play(const LauncherModel* model);
const char* play_button_label(const LauncherModel* model);   // untranslated
bool play_button_enabled(const LauncherModel* model);
// The tooltip of a disabled PLAY button: the first reason that applies.
void play_disabled_reason(const LauncherModel* model, char* out, size_t size);
// PLAY was pressed: the BIOS prompt when it is needed, else the PLAY road.
void press_play(LauncherModel* model);
