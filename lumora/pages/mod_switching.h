// What every page with mods does to a feature: switch it on or off through the host, pick
// a file or folder for one of its resources and hand it to the host, and walk the user
// through the required files still missing right after it was switched on. Also the
// Quick Mods panel of the save page: the flagged features with their switches.
#pragma once
#include "lumora/launcher_c_api.h"

#include <functional>
#include <string>
#include <vector>

struct LauncherModel;

// Receives the picked path (null for a cancel) and whether the host accepted it.
using ModResourceDone = std::function<void(const char* path, bool ok)>;

// The host's switch, when the slot exists, mods may change now and the feature shows;
// otherwise, and on a refusal, the failure goes into the status line. Switching on starts
// the missing-file walk. Either way a BIOS-needing console checks its BIOS again.
void set_mod_feature_enabled(LauncherModel* model, const MeridoLauncherCModFeature* feature, bool on);

// The file (or folder) dialog for one resource, titled with its label; the picked path
// goes to the host's set_resource, then to done. Nothing without a set_resource slot.
void pick_mod_feature_resource(LauncherModel* model, const char* package_id, const char* feature_id,
                               const MeridoLauncherCModResource& resource, ModResourceDone done);
// Asks for the first required resource without a path from start on; each accepted file
// asks for the next one at once. A cancel names the file in the status line; a refusal
// ends the walk with the host's reason.
void prompt_missing_mod_resources(LauncherModel* model, const std::string& package_id,
                                  const std::string& feature_id, int start);

// A pick request: copies of every text, so the host's record may change meanwhile.
struct ModResourcePick {
    LauncherModel* model = nullptr;
    MeridoLauncherCModHost* host = nullptr;
    std::string package_id, feature_id, resource_id, label;
    ModResourceDone done;
};
// The result callback of the dialog pick_mod_feature_resource opens.
void on_mod_resource_picked(const ModResourcePick& pick, const char* path);

// One step of the missing-file walk.
struct MissingResourceWalk {
    LauncherModel* model = nullptr;
    std::string package_id, feature_id;
    int index = 0;        // the resource being asked for
    std::string label;
};
void on_missing_resource_picked(const MissingResourceWalk& walk, const char* path, bool ok);

// The "Quick Mods" section: a switch per flagged, visible feature, sorted as the
// Features tab sorts; drawn disabled while mods cannot change.
void draw_quick_mods_panel(LauncherModel* model);
