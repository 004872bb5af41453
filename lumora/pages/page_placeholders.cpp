// Placeholders for the views, tabs, modals and page state that later work fills in. Each
// view draws its title and nothing else; each modal draws nothing; none of the modals can
// open in the DS configuration.
//
//   1. Views and tabs     the packages tab, assist tools
//   2. Modals             the four netplay modals of the pages
//   3. Footer             the lobby browser's footer actions
//   4. Page globals       init_launcher_page_globals
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/pages/audio_input_sections.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/display_section.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/save_pages.h"
#include "lumora/window/translate.h"

// ---- 1. Views and tabs -----------------------------------------------------------------

// Placeholder: the Installed packages tab of the Mods view.
void draw_mod_packages(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("INSTALLED PACKAGES"));
}

// Placeholder: the assist tools view.
void draw_assist_tools_page(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("ASSIST TOOLS / CHEATS"));
}

// ---- 2. Modals -------------------------------------------------------------------------

// Placeholders: the netplay modals (netplay is off for the DS).
void draw_network_settings_modal(LauncherModel*, const LauncherTheme&) {}
void draw_join_lobby_modal(LauncherModel*, const LauncherTheme&) {}
void draw_join_direct_modal(LauncherModel*, const LauncherTheme&) {}
void draw_moderation_list_modal(LauncherModel*, const LauncherTheme&) {}

// ---- 3. Footer -------------------------------------------------------------------------

// Placeholder: Host Lobby, Network Settings, Refresh and Automatch of the lobby browser.
void draw_netplay_footer_actions(LauncherModel*, const LauncherTheme&, float, float, float) {}

// ---- 4. Page globals -------------------------------------------------------------------

// The page state is built with the program (each record by its own definition); this puts
// it back to its start values.
void init_launcher_page_globals() {
    shader_presets.clear();
    shader_folder.clear();
    solar_edit_state = SolarEditState{};
    password_edit_state = PasswordEditState{};
    game_panel_cover_cache = CoverCache{};
    dashboard_compact_game = false;
    dashboard_save_in_column = false;
    dashboard_body_height = 0.0f;
    settings_two_columns = true;
    // The netplay screens.
    reset_netplay_entry_state();
}
