// The views, tabs and modals of the launcher window that the window shell calls into.
#pragma once
#include "lumora/launcher_c_api.h"

struct LauncherModel;
struct LauncherTheme;

// Views and tabs
void draw_dashboard_view(LauncherModel* model, const LauncherTheme& theme, int width);
void draw_settings_view(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_features(LauncherModel* model, const LauncherTheme& theme);
void draw_mod_packages(LauncherModel* model, const LauncherTheme& theme);

// Global modals (each draws only while its model flag is set)
void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_network_settings_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_join_lobby_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_join_direct_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_moderation_list_modal(LauncherModel* model, const LauncherTheme& theme);

// The lobby browser's actions in the footer strip (left edge x, top y, width).
void draw_netplay_footer_actions(LauncherModel* model, const LauncherTheme& theme, float x, float y, float width);

// Page state that lives for the whole run, back to its start values.
void init_launcher_page_globals();
