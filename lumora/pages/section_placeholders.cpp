// Placeholders for the sections that later work fills in: each draws its title in a
// bordered region of its own, so the layouts around them can be seen and tested.
//
//   1. Dashboard       save, pak
//   2. Settings        display, audio, input, system, solar sensor, hotkeys
//   3. Game panel      the disc verdict panel and the save row
//   4. Save pages      the Transfer Pak's body (draws nothing)
#include "lumora/input/pak_panel.h"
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

void draw_save_section(LauncherModel*, const LauncherTheme&) { titled_region("save", translate_text("SAVES")); }

void draw_tpak_section(LauncherModel*, const LauncherTheme&) {
    titled_region("tpak", translate_text("CONTROLLER PAK"));
}

// ---- 2. Settings -----------------------------------------------------------------------

void draw_video_section(LauncherModel*, const LauncherTheme&) { titled_region("video", translate_text("DISPLAY")); }
void draw_audio_section(LauncherModel*, const LauncherTheme&) { titled_region("audio", translate_text("AUDIO")); }
void draw_input_section(LauncherModel*, const LauncherTheme&) { titled_region("input", translate_text("INPUT")); }
void draw_system_section(LauncherModel*, const LauncherTheme&) { titled_region("system", translate_text("SYSTEM")); }
void draw_solar_section(LauncherModel*, const LauncherTheme&) {
    titled_region("solar", translate_text("SOLAR SENSOR"));
}
void draw_hotkeys_section(LauncherModel*, const LauncherTheme&) {
    titled_region("hotkeys", translate_text("HOTKEYS"));
}

// ---- 3. Game panel ---------------------------------------------------------------------

void draw_disc_verdict_panel(LauncherModel*, const LauncherTheme& theme, float) {
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Disc verdict"));
}

void draw_save_row(LauncherModel*, const LauncherTheme& theme) {
    ImGui::TextColored(theme_colour(theme, 12), "%s", translate_text("Save"));
}

// ---- 4. Save pages ---------------------------------------------------------------------

void pak_body_transfer(LauncherModel*, const LauncherTheme&, int) {}
