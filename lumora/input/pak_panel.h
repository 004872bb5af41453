// Controller paks: the kinds a port can hold, the combo that picks a port's kind and the
// panel that shows a port's pak. The Transfer Pak's body is the save pages' own.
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

