// Controller paks.
#include "lumora/input/pak_panel.h"

#include "lumora/model/model_players.h"
#include "lumora/pages/page_widgets.h"
#include "lumora/pages/save_pages.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <cstdio>

const PakKind pak_kinds[kPakKindCount] = {
    {0, "None", nullptr},
    {1, "Transfer Pak", pak_body_transfer},
};

const PakKind& pak_kind_of(const LauncherModel* model, int port) { return pak_kinds[model_pak_enabled(model, port) ? 1 : 0]; }

void pak_kind_combo(LauncherModel* model, int port, float width) {
    ImGui::PushID("pak");
    ImGui::SetNextItemWidth(width);
    const bool on = model_pak_enabled(model, port);
    if (ImGui::BeginCombo("##pakkind", translate_text(on ? "Transfer Pak" : "None"))) {
        for (const PakKind& kind : pak_kinds) {
            const bool current = (kind.id == 1) == on;
            // Read again at the click: only the other kind changes the pak.
            if (ImGui::Selectable(translate_text(kind.name), current) &&
                (kind.id == 1) != model_pak_enabled(model, port))
                model_toggle_pak(model, port);
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

void pak_panel_title(int port, const char* kind_name, char* out, size_t size) {
    if (!out || size == 0) return;
    char title[64];
    std::snprintf(title, sizeof title, "%s %d - %s", translate_text("PLAYER"), port + 1, kind_name ? kind_name : "");
    // Only a-z: the bytes of other letters stay as they are.
    for (char* c = title; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    std::snprintf(out, size, "%s", title);
}

void draw_pak_panel(LauncherModel* model, const LauncherTheme& theme, int port, float width) {
    char id[16];
    std::snprintf(id, sizeof id, "pk%d", port);
    if (begin_child_transparent(id, ImVec2(width, 0.0f), ImGuiChildFlags_AutoResizeY, 0)) {
        std::snprintf(id, sizeof id, "pak%d", port);
        if (ImGui::BeginChild(id, ImVec2(width, 0.0f), ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY)) {
            ImGui::PushID(port);
            const PakKind& kind = pak_kind_of(model, port);
            char title[64];
            pak_panel_title(port, translate_text(kind.name), title, sizeof title);
            draw_section_header(title);
            if (kind.body) kind.body(model, theme, port);
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}
