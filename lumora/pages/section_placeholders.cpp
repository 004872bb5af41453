// Placeholder for the section that later work fills in: it draws its title in a bordered
// region of its own, so the layouts around it can be seen and tested.
//
//   1. Dashboard       pak
#include "lumora/model/launcher_model.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/window/translate.h"

#include "imgui.h"

namespace {

void titled_region(const char* id, const char* title) {
    if (ImGui::BeginChild(id, ImVec2(0.0f, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY))
        draw_section_header(title);
    ImGui::EndChild();
}

}  // namespace

// ---- 1. Dashboard ----------------------------------------------------------------------

void draw_tpak_section(LauncherModel*, const LauncherTheme&) {
    titled_region("tpak", translate_text("CONTROLLER PAK"));
}
