// The launcher window shell: the header with the title and view buttons, the body of the
// current view, the footer bar, the global modals, and the backdrop under it all. Every
// decision is read from and written to the model; the layout rules below are plain
// functions the drawer asks.
#pragma once
#include <cstddef>
#include <vector>

struct LauncherModel;
struct LauncherTheme;
struct MeridoLauncherCModHost;

// The whole launcher window for one frame, at the frame loop's logical width.
void draw_launcher_window(LauncherModel* model, const LauncherTheme& theme, int width);
// The Mods view's ROM PATCH block.
void draw_rom_patch(LauncherModel* model, const LauncherTheme& theme);

// ---- Layout rules

constexpr float kHeaderButtonWidth = 110.0f;
constexpr float kHeaderButtonHeight = 34.0f;
constexpr float kHeaderButtonGap = 6.0f;
constexpr float kPlayerNameButtonWidth = 170.0f;

struct HeaderButton {
    const char* label;          // untranslated
    int target_view;            // -1: the player-name button
    bool enabled;
    const char* disabled_tip;   // shown while disabled and hovered, may be null
    float width;
};
// The header's buttons for the model's view, left to right; the row ends at the content
// region's right edge. Empty for the lobby room, which shows its mods label instead.
std::vector<HeaderButton> launcher_header_buttons(LauncherModel* model);
// "< Back" from the netplay screens leads to the mode chooser, from the others home.
int back_button_target(int view);
// The body leaves the lower 92 px for the footer, and never shrinks below 80 px.
float launcher_body_height(float available_height);
// The lobby room's header label: "LOBBY", "Mods: vanilla match", "Mods: %s" or
// "Mods: %s +%d more" (192 bytes).
void lobby_header_label(const LauncherModel* model, char* out, size_t size);
// The Mods view's tabs the host fills: Features (its five feature slots) and Installed
// packages (it lists packages). The switch between them shows only when both are there.
struct ModsViewTabs {
    bool features;
    bool packages;
};
ModsViewTabs mods_view_tabs(const MeridoLauncherCModHost* host);
// Keeps the view in step with the host's lobby state (netplay on only).
void sync_netplay_view(LauncherModel* model);
