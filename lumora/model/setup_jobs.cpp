// Setup jobs and the job thread
//   shared record ........... setup_job, setup_job_mutex, the thread starter
//   wizard steps ............ opening, reopening, the adopted and previous BIOS
//   starting ................ the common start, one operation per kind, FMV dialogs
//   worker .................. setup_job_thread_main, setup_job_progress
//   poll and finishing ...... poll_setup_job and the finish of each kind
#include "lumora/model/setup_jobs.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/remembered_selection.h"

#include <cstring>
#include <string>
#include <system_error>
#include <thread>

// Runs long host work on a detached thread and applies the outcome to the LauncherModel on the
// polling side. A start function checks the model, then begin_job fills this record and launches
// setup_job_thread_main, which runs the host callback for the job's kind and raises done.
// poll_setup_job copies progress, and later the result, out under setup_job_mutex, then calls the
// finish function for that kind. Finishing settles the notices, the wizard and the provisional
// BIOS choice, and a prepared disc may lead straight into a rebuild.
SetupJob setup_job;
// Not recursive, so it must be free whenever begin_job, setup_job_progress or a host callback
// runs.
std::mutex setup_job_mutex;

namespace {

constexpr const char* kThreadFailed = "Failed to start prepare thread.";

// std::thread throws system_error when no thread can be created; that becomes false here, so
// begin_job can undo its start. Nobody joins the thread: its end shows only through the record's
// done field.
bool start_detached(void (*body)(SetupJob*), SetupJob* job) {
    try {
        std::thread(body, job).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

SetupJobThreadStart g_thread_start = start_detached;

// A host text when it says something, else the default.
const char* text_or(const char* text, const char* fallback) { return text && *text ? text : fallback; }

// Takes the bound from the array type, so it cannot differ from the field's real size. A plain
// pointer does not compile here.
template <size_t N>
void set_text(char (&field)[N], const char* text) {
    copy_text_bounded(field, N, text);
}

bool has_content_path(const LauncherModel* m) { return m->content_path[0] != '\0'; }

// The common start: a fresh record, the model's job fields, then the worker. Returns
// whether the worker runs.
bool begin_job(LauncherModel* m, SetupJobKind kind, const char* argument, const char* title, const char* message,
               int32_t mode = 0, const char* extra_path = nullptr) {
    {
        std::lock_guard<std::mutex> lock(setup_job_mutex);
        // Also clears done, ok and progress_updated of the job before, which the next poll would
        // otherwise take for this job's result.
        std::memset(&setup_job, 0, sizeof setup_job);
        setup_job.model = m;
        setup_job.progress = -1.0f;
        setup_job.kind = kind;
        setup_job.mode = mode;
        copy_text_bounded(setup_job.argument_path, sizeof setup_job.argument_path, argument);
        copy_text_bounded(setup_job.extra_path, sizeof setup_job.extra_path, extra_path);
    }
    m->job_running = true;
    m->job_pulse = 0.0f;
    m->job_progress = -1.0f;
    m->setup_notice[0] = '\0';
    set_text(m->job_title, title);
    set_text(m->job_message, message);
    // Called with the mutex released, because the first thing the worker does is lock it. The
    // model's job fields are already set, so a poll finds them complete.
    if (g_thread_start(setup_job_thread_main, &setup_job)) return true;
    {
        std::lock_guard<std::mutex> lock(setup_job_mutex);
        // No worker will ever raise done, so the record is released and job_running goes back to
        // false, which lets another start be tried.
        setup_job.model = nullptr;
    }
    m->job_running = false;
    m->job_message[0] = '\0';
    set_text(m->setup_notice, kThreadFailed);
    return false;
}

// Tests neither the callback nor the path: start_game_build_job and finish_prepare see to the
// rebuild callback and the selected content first.
void start_rebuild(LauncherModel* m) {
    begin_job(m, kJobRebuild, m->content_path, "", text_or(m->building_message, "Building game…"));
}

// The FMV passes close their dialog first and need a selected image.
void start_fmv_job(LauncherModel* m, SetupJobKind kind, bool* dialog_open, const char* no_image, const char* title,
                   const char* message) {
    *dialog_open = false;
    if (!has_content_path(m)) {
        set_text(m->setup_notice, no_image);
        return;
    }
    begin_job(m, kind, m->content_path, title, message);
}

// Leaves the model ready and at step 1, as a finished install would, but without starting a
// thread.
void use_existing_toolchain(LauncherModel* m) {
    m->toolchain_ready = true;
    m->setup_wizard_step = 1;
    m->setup_notice[0] = '\0';
    set_text(m->job_message, "Using existing portable toolchain.");
}

// ---- The worker's side

// Runs the host callback of the job's kind; false with the reason in result_text when the
// model or the callback is missing.
bool run_host_callback(SetupJob* job, const LauncherModel* m, int* result) {
    // The host writes straight into the record through these pointers, bounded by the sizes below.
    char* out = job->out_path;
    char* text = job->result_text;
    const int out_size = int(sizeof job->out_path);
    const int text_size = int(sizeof job->result_text);
    const char* arg = job->argument_path;
    // A case that breaks out of the switch lacks its model or callback and ends at the table
    // below, while the others return by themselves.
    switch (job->kind) {
    case kJobPrepareDisc:
        if (m && m->prepare_content_with_progress) {
            *result = m->prepare_content_with_progress(arg, out, out_size, text, text_size, setup_job_progress, job);
            return true;
        }
        // The older form without progress serves as a fallback. It reports nothing, so the bar
        // stays at the indeterminate -1 throughout.
        if (m && m->prepare_content) {
            *result = m->prepare_content(arg, out, out_size, text, text_size);
            return true;
        }
        set_text(job->result_text, "No prepare callback.");
        return false;
    case kJobRebuild:
        if (!m || !m->rebuild) break;
        *result = m->rebuild(arg, out, out_size, text, text_size, setup_job_progress, job);
        return true;
    case kJobToolchain:
        if (!m || !m->ensure_toolchain) break;
        *result = m->ensure_toolchain(job->mode, job->extra_path[0] ? job->extra_path : nullptr, text, text_size,
                                      setup_job_progress, job);
        // This callback gets no output buffer, so a fixed word marks success in out_path.
        if (*result) set_text(job->out_path, "ok");
        return true;
    case kJobOptimizeFmv:
        if (!m || !m->optimize_fmv) break;
        *result = m->optimize_fmv(arg, out, out_size, text, text_size, setup_job_progress, job);
        return true;
    case kJobApplyFmvTiming:
        if (!m || !m->apply_fmv_timing) break;
        *result = m->apply_fmv_timing(arg, out, out_size, text, text_size, setup_job_progress, job);
        return true;
    case kJobPrepareBios:
        if (!m || !m->prepare_bios) break;
        *result = m->prepare_bios(arg, text, text_size, setup_job_progress, job);
        return true;
    }
    // Indexed by kind, so the order must follow SetupJobKind: kind 1 gives "No rebuild callback."
    // A new kind needs its entry here and a wider bound in the test below.
    static const char* const kMissing[] = {"No prepare callback.",       "No rebuild callback.",
                                           "No toolchain ensure callback.", "No PGO optimize callback.",
                                           "No FMV timing optimize callback.", "No BIOS prepare callback."};
    set_text(job->result_text, job->kind >= 0 && job->kind <= kJobPrepareBios ? kMissing[job->kind] : "");
    return false;
}

// ---- Finishing, on the GUI thread

struct Finished {
    // Copies rather than pointers into setup_job, because finishing a disc may start a rebuild,
    // and begin_job wipes that record.
    std::string out_path;
    std::string result_text;
    bool ok;
    int32_t kind;
};

// The common way out for failed disc, build and BIOS jobs. The earlier BIOS comes back only if one
// was saved, and reopen_setup_wizard decides from the model's flags whether the wizard shows
// again. The host's own text wins over default_text when it is not empty.
void fail_job(LauncherModel* m, const Finished& job, const char* default_text) {
    restore_previous_bios(m);
    m->job_message[0] = '\0';
    set_text(m->setup_notice, text_or(job.result_text.c_str(), default_text));
    reopen_setup_wizard(m);
}

void finish_prepare(LauncherModel* m, const Finished& job) {
    // Success alone is not enough: the host must also name the prepared image, since that path is
    // selected next.
    if (!job.ok || job.out_path.empty()) {
        fail_job(m, job, "Disc prepare failed.");
        return;
    }
    // Selected before the rebuild starts, because start_rebuild passes on the model's
    // content_path.
    model_select_content(m, job.out_path.c_str());
    m->setup_notice[0] = '\0';
    // Returns with the saved BIOS and prompt_from_wizard untouched. The preparation is settled
    // only when the rebuild ends, so a failed rebuild can still put the old BIOS back and reopen
    // the wizard.
    if (m->build_after_prepare && m->rebuild) {
        start_rebuild(m);
        return;
    }
    confirm_adopted_bios(m);
    m->prompt_from_wizard = false;
    m->content_generated = true;
    set_text(m->job_message, text_or(m->disc_ready_message, "Disc ready."));
}

// Serves the rebuild and both FMV kinds, which differ only in their texts. In each of the three
// choices below, the last text belongs to kJobApplyFmvTiming.
void finish_build(LauncherModel* m, const Finished& job) {
    const char* failed = job.kind == kJobRebuild ? "Rebuild failed."
                         : job.kind == kJobOptimizeFmv ? "FMV optimize failed."
                                                       : "FMV timing apply failed.";
    if (!job.ok || job.out_path.empty()) {
        fail_job(m, job, failed);
        return;
    }
    // For these kinds the host's out_path goes into relaunch_message and is not selected as
    // content.
    set_text(m->relaunch_message, job.out_path.c_str());
    confirm_adopted_bios(m);
    m->prompt_from_wizard = false;
    // Needed even after confirm_adopted_bios, which returns early when no earlier BIOS was saved.
    remember_selection(m);
    m->content_generated = true;
    const char* done = job.kind == kJobRebuild ? text_or(m->build_done_message, "Build complete.")
                       : job.kind == kJobOptimizeFmv ? text_or(m->fmv_optimize_done_message, "FMV optimize complete.")
                                                     : text_or(m->fmv_timing_done_message, "FMV timing applied.");
    set_text(m->job_message, done);
    m->setup_notice[0] = '\0';
    // Replaces the done text set above and records the relaunch in m->action; nothing is restarted
    // from here.
    if (m->relaunch_after_build) {
        set_text(m->job_message, job.kind == kJobRebuild ? "Build complete — restarting…"
                                 : job.kind == kJobOptimizeFmv ? "FMV optimize complete — restarting…"
                                                               : "FMV timing applied — restarting…");
        m->action = kActionRelaunch;
    }
}

void finish_toolchain(LauncherModel* m, const Finished& job) {
    m->job_title[0] = '\0';
    // Does not go through fail_job: a toolchain failure leaves the BIOS choice, the wizard step
    // and toolchain_ready as they were, so a failed update does not mark tools that were ready as
    // unusable.
    if (!job.ok) {
        m->job_message[0] = '\0';
        set_text(m->setup_notice, text_or(job.result_text.c_str(), "Toolchain install failed."));
        return;
    }
    m->toolchain_ready = true;
    // With both flags cleared and toolchain_ready set, the next start_toolchain_job takes the
    // existing tools instead of starting another job.
    m->toolchain_update_available = false;
    m->toolchain_keep_current = false;
    set_text(m->job_message, "Build tools ready — continue with BIOS and disc.");
    m->setup_wizard_step = 1;
    m->setup_notice[0] = '\0';
}

void finish_bios(LauncherModel* m, const Finished& job) {
    m->job_title[0] = '\0';
    // Only ok counts, since the BIOS callback is given no output path to fill.
    if (!job.ok) {
        fail_job(m, job, "BIOS prepare failed.");
        return;
    }
    // Confirming drops the saved path first, so nothing later can bring the old BIOS back. The
    // wizard is reopened last, and that call also clears prompt_from_wizard.
    confirm_adopted_bios(m);
    model_refresh_bios_status(m);
    m->setup_notice[0] = '\0';
    set_text(m->job_message, text_or(m->bios_ready_message, "BIOS ready."));
    reopen_setup_wizard(m);
}

}  // namespace

// Affects starts made after this call; a worker already running goes on.
void set_setup_job_thread_start(SetupJobThreadStart start) { g_thread_start = start ? start : start_detached; }

// ---- Wizard steps ---------------------------------------------------------------------

void open_setup_wizard(LauncherModel* m, int step) {
    if (!m) return;
    m->setup_wizard_open = true;
    m->setup_wizard_step = step;
}

void reopen_setup_wizard(LauncherModel* m) {
    if (!m) return;
    // The flag is read before the next line clears it, so it reopens the wizard once at most,
    // whereas setup_required does so on each call.
    if (m->prompt_from_wizard || m->setup_required) open_setup_wizard(m, 1);
    m->prompt_from_wizard = false;
}

void restore_previous_bios(LauncherModel* m) {
    // previous_bios_saved marks a BIOS choice still on trial. Both this function and
    // confirm_adopted_bios clear it, so whichever comes first settles the choice and the other
    // then does nothing.
    if (!m || !m->previous_bios_saved) return;
    // Must come before previous_bios_path is emptied below. The status refresh and
    // remember_selection follow last, so that they run with the restored path in place.
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, m->previous_bios_path);
    m->pending_bios_path[0] = '\0';
    m->previous_bios_saved = false;
    m->previous_bios_path[0] = '\0';
    model_refresh_bios_status(m);
    remember_selection(m);
}

// settings.bios_path already holds the new choice and stays as it is; only the way back to the old
// one is dropped.
void confirm_adopted_bios(LauncherModel* m) {
    if (!m || !m->previous_bios_saved) return;
    m->pending_bios_path[0] = '\0';
    m->previous_bios_saved = false;
    m->previous_bios_path[0] = '\0';
    remember_selection(m);
}

// ---- Starting -------------------------------------------------------------------------

void start_bios_prepare_job(LauncherModel* m) {
    // An empty BIOS path is passed over without a notice, unlike missing content in
    // start_game_build_job.
    if (!m || m->job_running || !m->prepare_bios || !m->settings.bios_path[0]) return;
    begin_job(m, kJobPrepareBios, m->settings.bios_path, text_or(m->bios_prepare_title, "Prepare this BIOS"),
              text_or(m->bios_prepare_message, "Compiling your BIOS for this build…"));
}

void start_game_build_job(LauncherModel* m) {
    if (!m || m->job_running || !m->rebuild) return;
    if (!has_content_path(m)) {
        set_text(m->setup_notice, "Select a ROM before rebuilding.");
        return;
    }
    start_rebuild(m);
}

void start_fmv_optimize_job(LauncherModel* m) {
    // Returning here leaves the dialog as it is. Past this point start_fmv_job closes it, even
    // when no image is selected.
    if (!m || m->job_running || !m->optimize_fmv) return;
    start_fmv_job(m, kJobOptimizeFmv, &m->fmv_optimize_dialog_open, "Select a disc image before optimizing FMV.",
                  "Optimize FMV Playback",
                  text_or(m->fmv_optimize_message, "Optimizing FMV (instrument → train → rebuild)…"));
}

void start_fmv_apply_job(LauncherModel* m) {
    if (!m || m->job_running || !m->apply_fmv_timing) return;
    start_fmv_job(m, kJobApplyFmvTiming, &m->fmv_apply_dialog_open, "Select a disc image before applying FMV timing.",
                  "Apply FMV Timing Opt", text_or(m->fmv_timing_message, "Regenerating sources and rebuilding…"));
}

void start_disc_prepare_job(LauncherModel* m, const char* image_path) {
    if (!m || m->job_running || !image_path || !*image_path) return;
    // Either form of the callback will do; run_host_callback prefers the one with progress.
    if (!m->prepare_content_with_progress && !m->prepare_content) return;
    // The path may point into the model, whose content fields the selection rewrites.
    const std::string path = image_path;
    // An image that is already selected is not selected again, so a repeated preparation leaves
    // the content fields alone.
    if (path != m->content_path) model_select_content(m, path.c_str());
    remember_selection(m);
    begin_job(m, kJobPrepareDisc, path.c_str(), "", text_or(m->disc_prepare_message, "Preparing disc image…"));
}

void start_toolchain_job(LauncherModel* m) {
    if (!m || m->job_running) return;
    // With no toolchain on offer there is nothing to install, so the step counts as done and the
    // wizard moves on.
    if (!m->toolchain_offered) {
        m->toolchain_ready = true;
        m->setup_wizard_step = 1;
        return;
    }
    // Choosing to keep the current tools cancels a pending update: with both flags true, update is
    // false and ready tools are used as they are.
    const bool update = m->toolchain_update_available && !m->toolchain_keep_current;
    if (!update && m->toolchain_ready) {
        use_existing_toolchain(m);
        return;
    }
    int32_t mode = update ? kToolchainUpdate : kToolchainInstall;
    // Asks the host only while the model does not yet count the tools as ready. Tools found
    // without a pending update are adopted here, before the ensure_toolchain test, so they work
    // even where no installer callback exists.
    if (!m->toolchain_ready && m->toolchain_present && m->toolchain_present()) {
        if (!update) {
            use_existing_toolchain(m);
            return;
        }
        mode = kToolchainUpdate;
    }
    if (!m->ensure_toolchain) {
        set_text(m->setup_notice, "Toolchain install is not available in this build.");
        return;
    }
    const char* zip = nullptr;
    const char* message;
    // Automatic download takes precedence, so a zip path that is also set is ignored and
    // extra_path stays empty.
    if (m->toolchain_auto_download) {
        message = update ? "Downloading toolchain update…" : "Downloading portable cmake/clang…";
    } else if (m->toolchain_zip_path[0]) {
        zip = m->toolchain_zip_path;
        // Replaces the mode chosen above, even for an update: with update true, mode goes from 2
        // to 0 while the title still reads "Updating build tools…".
        mode = kToolchainFromZip;
        message = "Installing toolchain from zip…";
    } else {
        set_text(m->setup_notice, "Select a cmake-clang-v1 toolchain zip, or enable automatic download.");
        return;
    }
    begin_job(m, kJobToolchain, "", update ? "Updating build tools…" : "Installing build tools…", message, mode, zip);
}

void model_open_fmv_optimize_dialog(LauncherModel* m) {
    // Opening requires an idle model and the callback, as the matching start does. Closing has no
    // such condition, so a dialog can be dismissed while a job runs.
    if (m && !m->job_running && m->optimize_fmv) m->fmv_optimize_dialog_open = true;
}
void model_close_fmv_optimize_dialog(LauncherModel* m) {
    if (m) m->fmv_optimize_dialog_open = false;
}
void model_open_fmv_apply_dialog(LauncherModel* m) {
    if (m && !m->job_running && m->apply_fmv_timing) m->fmv_apply_dialog_open = true;
}
void model_close_fmv_apply_dialog(LauncherModel* m) {
    if (m) m->fmv_apply_dialog_open = false;
}

// ---- Worker ---------------------------------------------------------------------------

void setup_job_thread_main(SetupJob* job) {
    if (!job) return;
    LauncherModel* model;
    {
        // Held just long enough to take the model pointer.
        std::lock_guard<std::mutex> lock(setup_job_mutex);
        job->ok = 0;
        model = job->model;
    }
    job->out_path[0] = '\0';
    job->result_text[0] = '\0';
    int result = 0;
    // Runs without the mutex. The host reports through setup_job_progress, which locks it and
    // would deadlock here, and the poll would be stuck for as long as the work takes.
    bool ran = run_host_callback(job, model, &result);
    // The host need not terminate what it wrote.
    job->out_path[sizeof job->out_path - 1] = '\0';
    job->result_text[sizeof job->result_text - 1] = '\0';
    std::lock_guard<std::mutex> lock(setup_job_mutex);
    // A missing callback leaves ran false, so the job ends as failed with the reason already in
    // result_text.
    job->ok = ran && result != 0;
    // Set under the mutex after the texts are complete, so a poll that sees done also sees them.
    // From then on the record may be reused for another job, and the worker must not touch it
    // again.
    job->done = 1;
}

void setup_job_progress(void* job_pointer, const char* message, float fraction) {
    auto* job = static_cast<SetupJob*>(job_pointer);
    if (!job) return;
    std::lock_guard<std::mutex> lock(setup_job_mutex);
    job->progress = fraction;
    // An empty message keeps the text reported before, so a host can move the bar alone.
    if (message && *message) copy_text_bounded(job->progress_message, sizeof job->progress_message, message);
    // Reports are not queued: if several arrive between two polls, only the newest fraction and
    // message are shown.
    job->progress_updated = 1;
}

// ---- Poll and finishing -----------------------------------------------------------------

void poll_setup_job(LauncherModel* m) {
    if (!m || !m->job_running) return;
    // Moves once per poll, so a sweep from 0 to 1 takes about 50 calls before it starts over.
    m->job_pulse += 0.02f;
    if (m->job_pulse > 1.0f) m->job_pulse = 0.0f;

    Finished job{};
    {
        std::lock_guard<std::mutex> lock(setup_job_mutex);
        // Another model's job, or a record already collected, is left alone.
        if (setup_job.model != m) return;
        if (setup_job.progress_updated) {
            // A negative fraction leaves the model's last value in place, so a message without a
            // known fraction does not reset the bar.
            if (setup_job.progress >= 0.0f) m->job_progress = setup_job.progress;
            if (setup_job.progress_message[0]) set_text(m->job_message, setup_job.progress_message);
            setup_job.progress_updated = 0;
        }
        if (!setup_job.done) return;
        // The limits are one less than the sizes of out_path and result_text and must change along
        // with those arrays.
        job.out_path.assign(setup_job.out_path, strnlen(setup_job.out_path, 511));
        job.result_text.assign(setup_job.result_text, strnlen(setup_job.result_text, 255));
        job.ok = setup_job.ok != 0;
        job.kind = setup_job.kind;
        // Marks the result as taken while the mutex is still held, so it cannot be finished twice.
        setup_job.model = nullptr;
    }
    // Must be cleared before the finish function runs: finish_prepare may start a rebuild that
    // sets job_running again, and clearing it afterwards would leave that job without a poll.
    m->job_running = false;
    m->job_progress = -1.0f;
    switch (job.kind) {
    case kJobPrepareDisc: finish_prepare(m, job); break;
    case kJobRebuild:
    case kJobOptimizeFmv:
    case kJobApplyFmvTiming: finish_build(m, job); break;
    case kJobToolchain: finish_toolchain(m, job); break;
    case kJobPrepareBios: finish_bios(m, job); break;
    }
}
