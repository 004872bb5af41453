// Placeholders for the sections that later work fills in: each draws its title in a
// bordered region of its own, so the layouts around them can be seen and tested.
//
//   1. Dashboard       controller, pak
//   2. Controller      the controller configuration screen
#include "lumora/model/launcher_model.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"

#include "imgui.h"

#include <cstdio>

namespace {

void titled_region(const char* id, const char* title) {
    if (ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY))
        draw_section_header(title);
    ImGui::EndChild();
}

}  // namespace

// ---- 1. Dashboard ----------------------------------------------------------------------

void draw_controller_section(LauncherModel* model, const LauncherTheme&) {
    if (!model || model->separate_pak_section) return;
    char title[40];
    std::snprintf(title, sizeof title, "%s %d", translate_text("PLAYER"), 1);
    titled_region("player0", title);
}

void draw_tpak_section(LauncherModel*, const LauncherTheme&) {
    titled_region("tpak", translate_text("CONTROLLER PAK"));
}

// ---- 2. Controller ---------------------------------------------------------------------

void draw_controller_config(LauncherModel* model, const LauncherTheme&) {
    char title[64];
    std::snprintf(title, sizeof title, "%s %d", translate_text("CONTROLLER - PLAYER"),
                  (model ? model->controller_player : 0) + 1);
    titled_region("cfg_src", title);
}
