// Controller paks: the kinds a port can hold, the combo that picks a port's kind, the
// panel that shows a port's pak and the dashboard's pak section ("tpak") that lays out the
// panels of all ports. The Transfer Pak's body is in transfer_pak.h.
#pragma once

#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

struct PakKind {
    int id;            // equal to its row
    const char* name;  // translated when shown
    void (*body)(LauncherModel* model, const LauncherTheme& theme, int port);   // null: nothing to show
};

constexpr int kPakKindCount = 2;
// 0 "None", 1 "Transfer Pak".
extern const PakKind pak_kinds[kPakKindCount];

// The row of the port's kind (model_pak_enabled is the row).
const PakKind& pak_kind_of(const LauncherModel* model, int port);
// The combo "##pakkind" (under the id "pak") of one port; only a real change toggles the pak.
void pak_kind_combo(LauncherModel* model, int port, float width);
// "PLAYER <port + 1> - <kind name>" with a-z upper-cased, at most 63 characters.
void pak_panel_title(int port, const char* kind_name, char* out, size_t size);
// One port's pak panel; callers draw it only for a kind that has a body.
void draw_pak_panel(LauncherModel* model, const LauncherTheme& theme, int port, float width);


// The pak section's grid: the ports whose kind has a body (lowest first, at most 4), as
// many columns of at least 300 px as fit with the gap between them, never more than the
// ports shown, each panel sharing the width.
struct PakSectionLayout {
    int ports[4];
    int count;   // ports shown; 0 draws nothing
    int columns;
    int rows;
    float panel_width;
};
PakSectionLayout pak_section_layout(const LauncherModel* model, float available_width, float gap);
// The dashboard's pak section: the panels of the ports laid out by pak_section_layout.
void draw_tpak_section(LauncherModel* model, const LauncherTheme& theme);
