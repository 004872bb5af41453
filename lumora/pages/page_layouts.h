// How the Dashboard and Settings views place the sections the registry finds: one column
// or two by the window's width. The state the layouts share with the section drawers is
// written here every frame.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherSection;

// ---- State shared with the section drawers

extern bool dashboard_compact_game;     // the game section fills its column
extern bool dashboard_save_in_column;   // the save section is the last of a scrolling right column
extern float dashboard_body_height;     // height of the window the dashboard draws into
extern bool settings_two_columns;       // the Settings view has room for two columns

// ---- Layout rules

constexpr int kDashboardTwoColumnWidth = 820;
constexpr float kDashboardGameColumnWidth = 400.0f;
constexpr float kSettingsShortColumnHeight = 240.0f;

bool dashboard_uses_two_columns(int width);

// The dashboard sections a model shows (null for those it does not).
struct DashboardSections {
    const LauncherSection* game;
    const LauncherSection* controller;
    const LauncherSection* save;
    const LauncherSection* tpak;
    const LauncherSection* identity;
};
DashboardSections find_dashboard_sections(LauncherModel* model);
// The line at the top of the dashboard: the mod host's last error while the host had one
// at start and still has one; null otherwise (and from then on once it is gone).
const char* dashboard_problem_text(LauncherModel* model);

// Two settings columns need half the width (less the gap) to hold the widest row label,
// a 150 px control and three gaps.
bool settings_fit_two_columns(float available_width, float widest_label_width, float gap);
// Whether the display and audio columns grow to their content (else they are 240 px high).
bool display_column_grows(const LauncherModel* model, bool two_columns);
bool audio_column_grows(const LauncherModel* model, bool two_columns);
// Whether a settings section other than display and audio stacks in the right column.
bool settings_section_in_right_column(const LauncherModel* model, const LauncherSection* section);

// The identity section's name field holds at most kPlayerNameMaxLength bytes: a longer
// text is cut there (at a character's start). True when it was cut.
bool cut_identity_name(char* name, size_t size);
// The line under the field: a name the game would refuse says what a name may hold (an
// empty name is the console's default and needs no word).
bool identity_name_needs_hint(const char* name);
extern const char* const kIdentityNameHint;
