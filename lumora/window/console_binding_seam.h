// The window's calls into console binding files that are not in the tree yet: the SNES
// runtime's config.ini, SNES pad assignment, the NES camera keys. Each
// does here what the real one does for the DS console: nothing. They go once the binding
// files of those consoles arrive, and their callers then call the real functions.
#pragma once
#include "lumora/input/connected_gamepad.h"
#include "lumora/launcher_c_api.h"

struct LauncherModel;

void seam_read_snes_runtime_config(LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host);
void seam_write_snes_runtime_config(const LauncherUserSettings* current, const LauncherUserSettings* before,
                                    const MeridoLauncherCHostConfig* host);
void seam_snes_assign_connected_pads(LauncherModel* model, const ConnectedGamepad* pads, int count);
void seam_set_nes_camera_key(LauncherModel* model, int action, int scancode);
