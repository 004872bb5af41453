// The game's five built-in enhancements, offered to the launcher as mod features through
// the mod host table. Every slot takes the shell's LauncherModSettings as user data and
// reads or changes only that record; nothing is saved until the commit before PLAY.
#pragma once
#include "lumora/launcher_c_api.h"
#include "shell/mod_settings.h"

constexpr int kBuiltinFeatureCount = 5;

int count_builtin_features(void* user);
int get_builtin_feature(void* user, int index, MeridoLauncherCModFeature* out, int flag);
int get_builtin_feature_option(void* user, const char* package_id, const char* feature_id, int index,
                               MeridoLauncherCModOption* out);
int get_builtin_feature_option_choice(void* user, const char* package_id, const char* feature_id,
                                      const char* option_id, int index, MeridoLauncherCModChoice* out);
int set_builtin_feature_enabled(void* user, const char* package_id, const char* feature_id, int on);
int set_builtin_feature_option(void* user, const char* package_id, const char* feature_id,
                               const char* option_id, const char* value);

// The host configuration's shortcut slots: the launcher's one host shortcut, "Virtual
// Stylus" (index 0), is the virtual-stylus action, its key (pad 0) and gamepad (pad 1)
// binding texts read and stored as the launcher's codes. A code outside the texts the
// action takes is refused with what it takes in reason; a stored text the game does not
// know reads as 0 (unbound). Other indices: -1 and 0.
int get_host_shortcut_binding(void* user, int shortcut, int pad);
int store_host_shortcut_binding(void* user, int shortcut, int pad, int code, char* reason, int reason_size);

// Zero-fills the table and sets the shell's slots: commit, last error, the five features
// and the package dialog texts. Everything else stays null.
void fill_mod_host_table(MeridoLauncherCModHost* table, LauncherModSettings* settings);
