// The PLAY road.
#include "lumora/pages/play_road.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/patched_rom_cache.h"
#include "lumora/model/remembered_selection.h"
#include "lumora/pages/mod_commit_job.h"

namespace {

// Takes a PLAY press from the patched ROM through the mod commit to the Play action, or stops with
// a failure shown. Without a job, run_play_road commits in place through prepare_mods_for_play.
// With one, the host decides the route: an in-place commit, a token-marked preparation, or a
// commit requested from the job, which then finishes the road itself. The same launch path goes to
// the host on each route.
void play(LauncherModel* model) {
    model->status_line[0] = '\0';
    model->action = kActionPlay;
}

const char* launch_path_text(const LauncherModel* model) {
    const char* path = model_launch_path(model);
    return path ? path : "";
}

}  // namespace

bool prepare_mods_for_play(LauncherModel* model) {
    if (!model) return true;
    MeridoLauncherCModHost* host = model->mod_host;
    if (host && host->commit) note_mod_host_change();
    // A commit result of 0 is the failure; a host without a commit falls through to the BIOS
    // check.
    if (host && host->commit && host->commit(host->user, launch_path_text(model)) == 0) {
        set_mod_failure_status(model);
        return false;
    }
    if (model->needs_bios && model->bios_status) {
        // Refreshed first, so bios_ok reflects the BIOS as it is at this press.
        model_refresh_bios_status(model);
        if (!model->bios_ok) {
            copy_text_bounded(model->status_line, sizeof model->status_line, model->bios_status_text);
            return false;
        }
    }
    return true;
}

void run_play_road(LauncherModel* model, LauncherModCommitJob* job) {
    if (!model) return;
    if (!model_prepare_patched_rom(model)) {
        // The ROM PATCH block of the Mods view shows why.
        if (model->patching_offered && model->settings.patch_enabled) model_set_view(model, kViewMods);
        return;
    }
    if (!job) {
        if (prepare_mods_for_play(model)) model->action = kActionPlay;
        return;
    }
    // A press during a running job is dropped before the lines below clear that job's failure
    // fields.
    if (job->running) return;
    job->prep_failed = false;
    job->prep_message[0] = '\0';

    MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->commit) {
        play(model);
        return;
    }
    const char* path = launch_path_text(model);
    if (model->resume_mode || !host->background_commit) {
        note_mod_host_change();
        if (host->commit(host->user, path)) {
            play(model);
            return;
        }
        const char* error = host->last_error ? host->last_error(host->user) : nullptr;
        job->set_preparation_error(error);
        report_commit_job_failure(model, *job);
        return;
    }
    if (host->prepare && host->preparation_token) {
        uint64_t token = 0;
        // The token is taken first because mark_prepared needs it, and prepare runs after both
        // succeed.
        if (!take_preparation_token(*job, host, path, &token) || !job->mark_prepared(host, path, token)) {
            report_commit_job_failure(model, *job);
            return;
        }
        switch (job->prepare(host, path, true)) {
        case 1: play(model); return;
        case 2: return;   // the job ends the road
        default: report_commit_job_failure(model, *job); return;
        }
    }
    // Set ahead of the request, so the job already carries it when the commit starts.
    job->play_after_commit = true;
    if (!job->request(host->commit, host->last_error, host->user, path)) report_commit_job_failure(model, *job);
}
