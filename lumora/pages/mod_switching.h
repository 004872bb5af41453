// What every page with mods does to a feature: switch it on or off through the host, which
// starts the walk through its missing files (window/mod_resource_picks.h). Also the Quick
// Mods panel of the save page: the flagged features with their switches.
#pragma once
#include "lumora/launcher_c_api.h"

struct LauncherModel;

// The host's switch, when the slot exists, mods may change now and the feature shows;
// otherwise, and on a refusal, the failure goes into the status line. Switching on starts
// the missing-file walk. Either way a BIOS-needing console checks its BIOS again.
void set_mod_feature_enabled(LauncherModel* model, const MeridoLauncherCModFeature* feature, bool on);

// The "Quick Mods" section: a switch per flagged, visible feature, sorted as the
// Features tab sorts; drawn disabled while mods cannot change.
void draw_quick_mods_panel(LauncherModel* model);
