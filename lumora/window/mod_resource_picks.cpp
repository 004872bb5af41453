// Mod resource files: the pick request, the missing-file walk.
#include "lumora/window/mod_resource_picks.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/window/file_dialogs.h"
#include "lumora/window/translate.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// Asks the user for the files a mod feature needs and hands each chosen path to the mod host. A
// pick copies its ids and label and takes the callback into the dialog's result handler, so it
// does not rely on the caller's strings or resource record; the model and host stay bare pointers
// and must outlive the dialog. The result goes to on_mod_resource_picked, which reports in the
// status line and runs the callback. The missing-file walk chains on that callback: an accepted
// file resumes it at the next index, while a refusal or cancellation ends it.
void pick_mod_feature_resource(LauncherModel* model, const char* package_id, const char* feature_id,
                               const MeridoLauncherCModResource& resource, ModResourceDone done) {
    // done is not called when this returns early, nor is a dialog opened.
    if (!model || !model->mod_host || !model->mod_host->set_resource) return;
    ModResourcePick pick;
    pick.model = model;
    pick.host = model->mod_host;
    pick.package_id = package_id ? package_id : "";
    pick.feature_id = feature_id ? feature_id : "";
    pick.resource_id = mod_field_text(resource.resource_id);
    pick.label = mod_field_text(resource.label);
    pick.done = std::move(done);
    // Copied out first, because pick, its label included, is moved into the callback next.
    const std::string title = pick.label;
    auto on_result = [pick = std::move(pick)](const char* path) { on_mod_resource_picked(pick, path); };
    if (mod_resource_is_folder(resource)) {
        request_folder(model, title.c_str(), on_result);
        return;
    }
    const std::string description = mod_field_text(resource.filter_description);
    request_open_file(model, title.c_str(), split_resource_patterns(mod_field_text(resource.patterns).c_str()),
                      description.empty() ? nullptr : description.c_str(), on_result);
}

void on_mod_resource_picked(const ModResourcePick& pick, const char* path) {
    bool ok = false;
    // A null path means no file was chosen: the host is not asked and the status line is not
    // touched here, yet done still runs.
    if (path && pick.model) {
        MeridoLauncherCModHost* host = pick.host;
        char text[256];
        if (host && host->set_resource &&
            host->set_resource(host->user, pick.package_id.c_str(), pick.feature_id.c_str(), pick.resource_id.c_str(),
                               path)) {
            std::snprintf(text, sizeof text, translate_text("%s verified. Changes apply on PLAY."), pick.label.c_str());
            ok = true;
        } else {
            const char* reason = host && host->last_error ? host->last_error(host->user) : nullptr;
            // Printed through "%s" so that a percent sign in the host's text is not read as a
            // format.
            std::snprintf(text, sizeof text, "%s", reason && *reason ? reason : kModOperationFailed);
        }
        note_mod_host_change();
        copy_text_bounded(pick.model->status_line, sizeof pick.model->status_line, text);
        if (ok) refresh_bios_after_mod_change(pick.model);
    }
    if (pick.done) pick.done(path, ok);
}

void prompt_missing_mod_resources(LauncherModel* model, const std::string& package_id, const std::string& feature_id,
                                  int start) {
    if (!model || !model->mod_host) return;
    const MeridoLauncherCModHost* host = model->mod_host;
    if (!host->resource_count || !host->get_resource || !host->set_resource) return;
    const int count = host->resource_count(host->user, package_id.c_str(), feature_id.c_str());
    for (int i = std::max(start, 0); i < count; ++i) {
        MeridoLauncherCModResource resource;
        if (!fetch_mod_resource(host, package_id.c_str(), feature_id.c_str(), i, &resource)) continue;
        // If resource 0 is optional, 1 has a path and 2 is required without one, 2 is asked for
        // and the walk resumes at 3.
        if (!resource.required || resource.path[0]) continue;
        MissingResourceWalk walk;
        walk.model = model;
        walk.package_id = package_id;
        walk.feature_id = feature_id;
        walk.index = i;
        walk.label = resource.label;
        pick_mod_feature_resource(model, package_id.c_str(), feature_id.c_str(), resource,
                                  [walk = std::move(walk)](const char* path, bool ok) {
                                      on_missing_resource_picked(walk, path, ok);
                                  });
        // One dialog at a time: the callback carries the walk on from here.
        return;
    }
}

void on_missing_resource_picked(const MissingResourceWalk& walk, const char* path, bool ok) {
    if (!walk.model) return;
    if (ok) {
        prompt_missing_mod_resources(walk.model, walk.package_id, walk.feature_id, walk.index + 1);
        return;
    }
    // A refused file keeps the host's reason in the status line.
    if (path) return;
    char text[256];
    std::snprintf(text, sizeof text, translate_text("%s not selected. Select it under Files before PLAY."),
                  walk.label.c_str());
    copy_text_bounded(walk.model->status_line, sizeof walk.model->status_line, text);
}
