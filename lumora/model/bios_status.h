// The BIOS state of a game that needs one: whether the chosen (or built-in) BIOS can be
// used, asked of the host's BIOS callbacks, and the choice of a BIOS file or folder.
#pragma once

struct LauncherModel;

// Evaluates the BIOS status fields again for the settings' bios_path.
void model_refresh_bios_status(LauncherModel* model);
// Stores the path (its real path when it resolves), evaluates and remembers the selection.
void model_store_bios_path(LauncherModel* model, const char* path);
// A picked BIOS, through the host's checks; a BIOS that must be prepared waits in a prompt.
void model_select_bios(LauncherModel* model, const char* path);
// Abandons the prepare prompt and evaluates the status again.
void model_recheck_bios_status(LauncherModel* model);
int model_bios_section_visible(const LauncherModel* model);
int model_bios_selection_needed(const LauncherModel* model);
