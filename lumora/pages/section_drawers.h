// The drawers the section registry points to, and the two pieces of other sections that
// the game panel draws inside itself (the disc verdict panel and the save row). The
// controller, pak and controller configuration drawers are the controller screens' own
// (input/player_panel.h, input/pak_panel.h, input/controller_screen.h).
#pragma once

struct LauncherModel;
struct LauncherTheme;

// Dashboard
void draw_game_section(LauncherModel* model, const LauncherTheme& theme);
void draw_identity_section(LauncherModel* model, const LauncherTheme& theme);
void draw_save_section(LauncherModel* model, const LauncherTheme& theme);
// Settings
void draw_video_section(LauncherModel* model, const LauncherTheme& theme);
void draw_audio_section(LauncherModel* model, const LauncherTheme& theme);
void draw_input_section(LauncherModel* model, const LauncherTheme& theme);
void draw_system_section(LauncherModel* model, const LauncherTheme& theme);
void draw_solar_section(LauncherModel* model, const LauncherTheme& theme);
void draw_hotkeys_section(LauncherModel* model, const LauncherTheme& theme);

// Inside the game panel
void draw_disc_verdict_panel(LauncherModel* model, const LauncherTheme& theme, float width);
void draw_save_row(LauncherModel* model, const LauncherTheme& theme);
