// The section registry: which drawer each section id of a console profile's view lists
// stands for, and whether it is available for a model.
#pragma once
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

struct LauncherSection {
    const char* id;
    uint32_t view;     // 0 Dashboard, 1 Settings, 2 Controller
    uint32_t column;   // 0 left, 1 right, 2 full width or bottom
    bool (*available)(LauncherModel* model);   // null: always
    void (*draw)(LauncherModel* model, const LauncherTheme& theme);
};

// The registry, ended by a row whose id is null.
extern const LauncherSection launcher_sections[];

// The registry row of id when the id is in the null-ended list and the row is available.
const LauncherSection* find_section(const char* const* id_list, const char* id, LauncherModel* model);
// False for a null row, true for a row without a test, else the test's answer.
bool launcher_section_available(const LauncherSection* section, LauncherModel* model);
// The row with that id whatever the profile and the model; null for a null or unknown id.
const LauncherSection* find_launcher_section(const char* id);
const LauncherSection* launcher_section_table();
const char* ui_backend_name();   // "Dear ImGui"

// Availability tests of the registry rows.
bool identity_section_available(LauncherModel* model);
bool save_section_available(LauncherModel* model);
bool system_section_available(LauncherModel* model);
bool input_section_available(LauncherModel* model);
bool solar_section_available(LauncherModel* model);
bool tpak_section_available(LauncherModel* model);
