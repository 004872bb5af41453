// The Settings view's SYSTEM block (the BIOS row, the OpenBIOS switch, the FMV
// optimisation offer) and the disc verdict panel of disc consoles. What they show is
// decided by plain functions.
#pragma once
#include "imgui.h"

#include <cstddef>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

void draw_system_controls(LauncherModel* model, const LauncherTheme& theme);

// ---- Rules

enum class VerdictBadge { None, Ok, Warn, Bad };

struct DiscVerdictLook {
    const char* text;      // untranslated
    int colour;            // theme colour index, or -1 for the failure red
    VerdictBadge badge;
};
DiscVerdictLook disc_verdict_look(const LauncherModel* model);
// The failure red of "Disc verification failed".
constexpr ImVec4 kDiscFailedColour = ImVec4(0.945f, 0.322f, 0.322f, 1.0f);

struct DiscChecklistRow {
    const char* label;     // untranslated
    std::string value;     // as shown
    bool mark;             // a verdict mark is drawn
    bool ok;
};
// Serial, Region, ISO header, SBI File and, with netplay, Tracks when it has something to say.
std::vector<DiscChecklistRow> disc_checklist_rows(const LauncherModel* model);
// The track note under the checklist (netplay, a selection, a note, tracks not ok), or null.
const char* disc_track_warning(const LauncherModel* model);

// Why "Optimize FMV Playback" cannot start, or null when it can (untranslated).
const char* fmv_optimize_blocker(const LauncherModel* model);
// The line under a BIOS the host names: the status text, else "<noun> OK" or "<noun>
// required"; returns its theme colour (13 ok, 14 failed or warned).
int named_bios_line(const LauncherModel* model, char* out, size_t size);
// The generic BIOS row's status text: the chosen path, else what the console falls back on.
const char* generic_bios_status(const LauncherModel* model);
