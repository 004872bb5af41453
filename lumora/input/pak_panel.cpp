// Controller paks.
//
//   1. Kinds and the combo
//   2. The panel
//   3. The section        pak_section_layout, draw_tpak_section
#include "lumora/input/pak_panel.h"

#include "lumora/input/transfer_pak.h"
#include "lumora/model/model_players.h"
#include "lumora/window/screen_widgets.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"

#include "imgui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// ---- 1. Kinds and the combo ------------------------------------------------------------

const PakKind pak_kinds[kPakKindCount] = {
    {0, "None", nullptr},
    {1, "Transfer Pak", pak_body_transfer},
};

// The model's yes or no becomes the index, so the result is row 0 or row 1 and no port can lead
// outside the table. The table lives for the whole run, so callers may keep the reference.
const PakKind& pak_kind_of(const LauncherModel* model, int port) { return pak_kinds[model_pak_enabled(model, port) ? 1 : 0]; }

void pak_kind_combo(LauncherModel* model, int port, float width) {
    ImGui::PushID("pak");
    ImGui::SetNextItemWidth(width);
    const bool on = model_pak_enabled(model, port);
    if (ImGui::BeginCombo("##pakkind", translate_text(on ? "Transfer Pak" : "None"))) {
        for (const PakKind& kind : pak_kinds) {
            // Compares two booleans: with the pak on, row 1 gives true == true and is highlighted,
            // while row 0 gives false == true and is not.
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

// ---- 2. The panel ----------------------------------------------------------------------

void pak_panel_title(int port, const char* kind_name, char* out, size_t size) {
    // With a size of 0 there is no room even for the terminator, so out stays untouched.
    if (!out || size == 0) return;
    char title[64];
    // Port 0 with "Transfer Pak" gives "PLAYER 1 - TRANSFER PAK" when nothing is translated.
    // Longer text is cut at 63 characters here and again at the caller's size below.
    std::snprintf(title, sizeof title, "%s %d - %s", translate_text("PLAYER"), port + 1, kind_name ? kind_name : "");
    // Only a-z: the bytes of other letters stay as they are.
    for (char* c = title; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    std::snprintf(out, size, "%s", title);
}

void draw_pak_panel(LauncherModel* model, const LauncherTheme& theme, int port, float width) {
    char id[16];
    std::snprintf(id, sizeof id, "pk%d", port);
    // The PopStyleColor at the end belongs to this call. It and both EndChild calls sit outside
    // the ifs, because ImGui wants EndChild even when BeginChild returns false.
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

// ---- 3. The section --------------------------------------------------------------------

PakSectionLayout pak_section_layout(const LauncherModel* model, float available_width, float gap) {
    // Zeroed first, so the early return below hands back no ports and 0 columns.
    PakSectionLayout layout{};
    const int slots = model_pak_slot_count(model);
    for (int port = 0; port < slots && layout.count < 4; ++port)
        if (pak_kind_of(model, port).body) layout.ports[layout.count++] = port;
    if (layout.count == 0) return layout;
    // n columns need n * 300 + (n - 1) * gap, which solves to this quotient. A width of 640 with a
    // gap of 16 gives 656 / 316 = 2.07, so 2 columns.
    const float fit = std::floor((available_width + gap) / (300.0f + gap));
    // The float is limited to 1-4 before the cast, since casting a huge or non-finite value to int
    // is undefined. The outer clamp then drops columns that would have no panel.
    layout.columns = std::clamp(std::isfinite(fit) ? int(std::clamp(fit, 1.0f, 4.0f)) : 1, 1, layout.count);
    // Rounds up: 3 panels in 2 columns take (3 + 1) / 2 = 2 rows.
    layout.rows = (layout.count + layout.columns - 1) / layout.columns;
    layout.panel_width = (available_width - float(layout.columns - 1) * gap) / float(layout.columns);
    // Written as a negation so that NaN fails the test too and falls back to the full width.
    if (!(layout.panel_width >= 1.0f)) layout.panel_width = available_width;
    return layout;
}

void draw_tpak_section(LauncherModel* model, const LauncherTheme& theme) {
    const float gap = theme.spacing_m;
    const PakSectionLayout layout = pak_section_layout(model, ImGui::GetContentRegionAvail().x, gap);
    for (int k = 0; k < layout.count; ++k) {
        // With 2 columns, panel 1 joins panel 0's line and panel 2 opens a new row below a gap.
        // The division is sound because the loop runs only when count, and so columns, is at least
        // 1.
        if (k % layout.columns != 0) ImGui::SameLine(0.0f, gap);
        else if (k > 0) ImGui::Dummy(ImVec2(0.0f, gap));
        draw_pak_panel(model, theme, layout.ports[k], layout.panel_width);
    }
}
