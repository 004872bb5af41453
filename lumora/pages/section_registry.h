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

// The registry row of id when the id is in the null-ended list and the row is available.
const LauncherSection* find_section(const char* const* id_list, const char* id, LauncherModel* model);
