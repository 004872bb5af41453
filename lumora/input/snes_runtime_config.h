// The SNES runtime's settings in its config.ini (the host's config path, else "config.ini"
// in the working folder): the launcher reads 22 of the runtime's keys into the settings
// block before the model is built and, when the window closes, writes back only the keys
// whose values the user changed. Both do nothing unless the host's console name is
// "SUPER NINTENDO" (ignoring case). Every write goes through ini_set_key, so the runtime's
// other keys and comments stay.
#pragma once
#include "lumora/launcher_c_api.h"

// Missing, malformed or out-of-range values, over-long texts and the keys of features the
// host does not offer leave the settings as the host filled them.
void read_snes_runtime_config(LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host);
// Writes each key whose value differs between the two blocks and lies in its range (texts:
// fit their field, hold no line break); then [GamepadMap] EnableGamepad1/2 for a player
// whose input source changed. Nothing changed writes nothing.
void write_snes_runtime_config(const LauncherUserSettings* current, const LauncherUserSettings* before,
                               const MeridoLauncherCHostConfig* host);
// 1 when the console name is non-empty and equals "SUPER NINTENDO" ignoring ASCII case.
int is_super_nintendo_name(const MeridoLauncherCHostConfig* host);
// Whole-string equality ignoring ASCII case; 0 when either is null.
int name_equals_ignore_case(const char* a, const char* b);
