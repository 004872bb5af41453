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

// Zero-fills the table and sets the shell's slots: commit, last error, the five features
// and the package dialog texts. Everything else stays null.
void fill_mod_host_table(MeridoLauncherCModHost* table, LauncherModSettings* settings);
