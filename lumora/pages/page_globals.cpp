// The page state that lives for the whole run in file-scope values of the pages and the
// netplay screens, put back to its start values when a launcher window starts.
#include "lumora/model/launcher_model.h"
#include "lumora/netplay/host_lobby.h"
#include "lumora/netplay/lobby_mod_plan.h"
#include "lumora/netplay/lobby_room.h"
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/network_settings.h"
#include "lumora/pages/audio_input_sections.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/display_section.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/mod_packages.h"
#include "lumora/pages/page_layouts.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/save_pages.h"
#include "lumora/window/screen_widgets.h"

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
    forget_mod_feature_list();
    forget_mod_package_list();
    // The netplay screens.
    reset_netplay_entry_state();
    reset_mod_files_needed_popup();
    reset_blocked_players_sync();
    reset_network_settings_state();
    reset_host_lobby_form_state();
    reset_lobby_room_state();
}
