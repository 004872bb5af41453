// The netplay screens and modals the launcher window draws.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_netplay_mode_view(LauncherModel* model, const LauncherTheme& theme);
void draw_sign_in_view(LauncherModel* model, const LauncherTheme& theme);
void draw_lobby_browser_view(LauncherModel* model, const LauncherTheme& theme);
void draw_lobby_room_view(LauncherModel* model, const LauncherTheme& theme);
void draw_player_name_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_host_lobby_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_automatch_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_report_modal(LauncherModel* model, const LauncherTheme& theme);
// The lobby room's footer toolbar (left edge x, top y, width).
void draw_lobby_toolbar(LauncherModel* model, const LauncherTheme& theme, float x, float y, float width);

// The name shown for the player: the signed-in account name, else the nickname; never null.
const char* current_player_name(LauncherModel* model);
void open_player_name_prompt(LauncherModel* model);

// The lobby room's match settings were read from the host (the room reads them again
// after this is cleared).
extern bool match_settings_loaded;
