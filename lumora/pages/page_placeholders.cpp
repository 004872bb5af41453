// Placeholders for the modals and page state that later work fills in. Each modal draws
// nothing; none of them can open in the DS configuration.
//
//   1. Modals             setup wizard
//   2. Page globals       init_launcher_page_globals
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/host_lobby.h"
#include "lumora/netplay/lobby_mod_plan.h"
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/pages/audio_input_sections.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/display_section.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/save_pages.h"

// ---- 1. Modals -------------------------------------------------------------------------

// Placeholder: the setup wizard (setup jobs are off for the DS).
void draw_setup_wizard_modal(LauncherModel*, const LauncherTheme&) {}

// ---- 2. Page globals -------------------------------------------------------------------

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
    reset_mod_files_needed_popup();
    reset_blocked_players_sync();
    reset_network_settings_state();
    reset_host_lobby_form_state();
}
