// The file dialogs a mod resource asks for: pick a file or folder for one resource of a
// feature and hand it to the host, and walk the user through the required files still
// missing.
#pragma once
#include "lumora/launcher_c_api.h"

#include <functional>
#include <string>

struct LauncherModel;

// Receives the picked path (null for a cancel) and whether the host accepted it.
using ModResourceDone = std::function<void(const char* path, bool ok)>;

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
