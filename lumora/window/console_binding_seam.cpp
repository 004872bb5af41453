// Console binding calls of the window that do nothing until their binding files arrive.
#include "lumora/window/console_binding_seam.h"

void seam_read_snes_runtime_config(LauncherUserSettings*, const MeridoLauncherCHostConfig*) {}
void seam_write_snes_runtime_config(const LauncherUserSettings*, const LauncherUserSettings*,
                                    const MeridoLauncherCHostConfig*) {}
void seam_snes_assign_connected_pads(LauncherModel*, const ConnectedGamepad*, int) {}
void seam_set_nes_camera_key(LauncherModel*, int, int) {}
