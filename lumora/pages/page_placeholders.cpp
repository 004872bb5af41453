// Placeholders for the views, tabs, modals and page state that later work fills in. Each
// view draws its title and nothing else; each modal draws nothing; none of the modals can
// open in the DS configuration.
//
//   1. Views and tabs     dashboard, settings, Mods tabs, assist tools
//   2. Modals             setup wizard, the four netplay modals of the pages
//   3. Footer and mods    the lobby browser's footer actions, mod_feature_visible
//   4. Registry           find_section
//   5. Page globals       shader presets, init_launcher_page_globals
#include "lumora/model/content_identification.h"
#include "lumora/model/launcher_model.h"
#include "lumora/pages/cover_cache.h"
#include "lumora/pages/page_views.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/section_registry.h"
#include "lumora/window/game_file_pickers.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <cstdio>
#include <string>
#include <vector>

// ---- 1. Views and tabs -----------------------------------------------------------------

// Placeholder: the section layout comes later; until then the game section's title, the
// file that PLAY starts and a button to choose another.
void draw_dashboard_view(LauncherModel* model, const LauncherTheme& theme, int /*width*/) {
    if (!model) return;
    draw_section_header(translate_text("GAME"));
    ImGui::TextColored(theme.text, "%s", model->content_display_name[0] ? model->content_display_name : "(none)");
    char status[256];
    model_rom_status_text(model, status, sizeof status);
    ImGui::TextColored(theme.text_muted, "%s", status);
    ImGui::Spacing();
    char label[64];
    std::snprintf(label, sizeof label, "%s %s###browse_rom", translate_text("Browse For"),
                  translate_text(model->media_noun && *model->media_noun ? model->media_noun : "ROM"));
    if (ImGui::Button(label, ImVec2(300.0f, 34.0f))) request_rom_picker_for_profile(model);
}

// Placeholder: the settings sections.
void draw_settings_view(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("SETTINGS"));
}

// Placeholder: the Features tab of the Mods view.
void draw_mod_features(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("FEATURES"));
}

// Placeholder: the Installed packages tab of the Mods view.
void draw_mod_packages(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("INSTALLED PACKAGES"));
}

// Placeholder: the assist tools view.
void draw_assist_tools_page(LauncherModel* /*model*/, const LauncherTheme& /*theme*/) {
    draw_section_header(translate_text("ASSIST TOOLS / CHEATS"));
}

// ---- 2. Modals -------------------------------------------------------------------------

// Placeholders: the setup wizard (setup jobs are off for the DS) and the netplay modals
// (netplay is off for the DS).
void draw_setup_wizard_modal(LauncherModel*, const LauncherTheme&) {}
void draw_network_settings_modal(LauncherModel*, const LauncherTheme&) {}
void draw_join_lobby_modal(LauncherModel*, const LauncherTheme&) {}
void draw_join_direct_modal(LauncherModel*, const LauncherTheme&) {}
void draw_moderation_list_modal(LauncherModel*, const LauncherTheme&) {}

// ---- 3. Footer and mods ----------------------------------------------------------------

// Placeholder: Host Lobby, Network Settings, Refresh and Automatch of the lobby browser.
void draw_netplay_footer_actions(LauncherModel*, const LauncherTheme&, float, float, float) {}

// Placeholder: every feature shows.
int mod_feature_visible(const MeridoLauncherCModHost*, const MeridoLauncherCModFeature* feature) {
    return feature != nullptr;
}

// ---- 4. Registry -----------------------------------------------------------------------

// Placeholder: no section is registered yet, so the Controller view draws nothing.
const LauncherSection* find_section(const char* const*, const char*, LauncherModel*) { return nullptr; }

// ---- 5. Page globals -------------------------------------------------------------------

namespace {

// Placeholder: the shader presets found under assets/shaders.
std::vector<std::string> shader_preset_list;

}  // namespace

// The page state is built with the program (each record by its own definition); this puts
// it back to its start values.
void init_launcher_page_globals() {
    shader_preset_list.clear();
    game_panel_cover_cache = CoverCache{};
}
