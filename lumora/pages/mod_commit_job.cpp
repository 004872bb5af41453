// The mod commit job.
//
//   1. Job record     request, preparation state, prepare, start
//   2. Worker         mod_commit_job_thread_main
//   3. Frame steps    loop-end poll, background preparation, start
#include "lumora/pages/mod_commit_job.h"

#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/model/model_views_display.h"
#include "lumora/model/remembered_selection.h"

#include <cstring>
#include <exception>

// Carries one host commit from request to result across the GUI thread and a worker. prepare()
// asks the host whether anything needs writing and, if so, request() fills the job and raises
// running and start_requested; start_requested_commit_job() launches the worker in a later step of
// the frame. The worker leaves ok and message, then raises done, and the loop-end check joins it
// and turns the outcome into a status line, a view or the Play action. running holds from request
// to join, which keeps a second request away from fields the worker reads.
LauncherModCommitJob* current_commit_job = nullptr;

namespace {

const char kPreparationRaised[] = "The mod preparation callback raised an exception.";
const char kCommitRaised[] = "The mod operation raised an exception.";

// A failure text, or the generic one when the text is null or empty.
void set_failure_text(char (&out)[kCommitMessageSize], const char* text) {
    copy_text_bounded(out, sizeof out, text && *text ? text : kModOperationFailed);
}

const char* host_last_error(const MeridoLauncherCModHost* host) {
    return host && host->last_error ? host->last_error(host->user) : nullptr;
}

}  // namespace

// ---- 1. Job record ---------------------------------------------------------------------

LauncherModCommitJob::~LauncherModCommitJob() {
    // Destroying a std::thread that is still joinable terminates the program, so leaving the frame
    // loop early waits here for the commit to end.
    if (thread.joinable()) thread.join();
}

bool LauncherModCommitJob::request(CommitFunction commit, ErrorFunction error, void* user_data, const char* path) {
    if (!commit || running) return false;
    // The path is copied first because it is the one step that can throw; a failure leaves running
    // and start_requested untouched, so no worker starts on half a request.
    try {
        game_path = path ? path : "";
    } catch (const std::exception& e) {
        set_failure_text(message, e.what());
        return false;
    }
    commit_fn = commit;
    error_fn = error;
    user = user_data;
    message[0] = '\0';
    ok = false;
    // Relaxed is enough: no worker exists at this point, and starting the thread makes these
    // writes visible to it.
    done.store(false, std::memory_order_relaxed);
    running = true;
    start_requested = true;
    return true;
}

void LauncherModCommitJob::set_preparation_error(const char* text) { set_failure_text(prep_message, text); }

bool LauncherModCommitJob::mark_prepared(MeridoLauncherCModHost* host, const char* key, uint64_t token) {
    try {
        prepared_key = key ? key : "";
    } catch (const std::exception& e) {
        set_preparation_error(e.what());
        return false;
    }
    prepared_host = host;
    prepared_token = token;
    prepared = true;
    prep_failed = false;
    return true;
}

// Only the answers 1 and 0 count as success: 1 means nothing to write, 0 leads on to the commit
// request, and any other value, say 7, is a failure explained by the host's last_error. An
// exception also sets prep_failed, which a plain bad answer does not.
int LauncherModCommitJob::prepare(MeridoLauncherCModHost* host, const char* path, bool play_after) {
    prep_message[0] = '\0';
    if (!host || !host->prepare) {
        set_preparation_error(nullptr);
        return 3;
    }
    const char* game = path ? path : "";
    int answer;
    note_mod_host_change();
    try {
        answer = host->prepare(host->user, game, game, play_after ? 1 : 0);
    } catch (const std::exception& e) {
        prep_failed = true;
        set_preparation_error(e.what());
        return 3;
    } catch (...) {
        prep_failed = true;
        copy_text_bounded(prep_message, sizeof prep_message, kPreparationRaised);
        return 3;
    }
    if (answer == 1) return 1;
    if (answer != 0) {
        set_preparation_error(host_last_error(host));
        return 3;
    }
    play_after_commit = play_after;
    if (!host->commit || running) return 3;
    // request() reports a failure to store the path in message.
    return request(host->commit, host->last_error, host->user, game) ? 2 : 3;
}

// Assigning over a joinable std::thread would terminate the program. The loop-end check joins
// before it clears running, and request() refuses while running is set, so the old handle is empty
// here. The worker keeps a pointer to this job, which therefore must stay where it is.
void LauncherModCommitJob::start() { thread = std::thread(mod_commit_job_thread_main, this); }

// ---- 2. Worker -------------------------------------------------------------------------

void mod_commit_job_thread_main(LauncherModCommitJob* job) {
    if (!job) return;
    // Nothing a host throws may leave the thread: a throwing host is a failed commit.
    try {
        int result = job->commit_fn ? job->commit_fn(job->user, job->game_path.c_str()) : 0;
        job->ok = result != 0;
        // The error text is fetched on the worker, right after the failed commit, and copied, so
        // the GUI thread needs no host call to show it.
        if (!job->ok) set_failure_text(job->message, job->error_fn ? job->error_fn(job->user) : nullptr);
    } catch (const std::exception& e) {
        job->ok = false;
        set_failure_text(job->message, e.what());
    } catch (...) {
        job->ok = false;
        copy_text_bounded(job->message, sizeof job->message, kCommitRaised);
    }
    // After the commit, so that a list read while it ran is read again.
    note_mod_host_change();
    job->done.store(true, std::memory_order_release);
}

// ---- 3. Frame steps --------------------------------------------------------------------

bool take_preparation_token(LauncherModCommitJob& job, MeridoLauncherCModHost* host, const char* path,
                            uint64_t* token) {
    try {
        *token = host->preparation_token(host->user);
        return true;
    } catch (const std::exception& e) {
        job.set_preparation_error(e.what());
    } catch (...) {
        copy_text_bounded(job.prep_message, sizeof job.prep_message, kPreparationRaised);
    }
    // The attempt is remembered, so the same host and path are not asked again.
    job.prep_failed = true;
    job.mark_prepared(host, path, 0);
    // mark_prepared() clears prep_failed when it succeeds, so the flag is set again here. The
    // earlier assignment covers the case where storing the key fails and mark_prepared() returns
    // early.
    job.prep_failed = true;
    return false;
}

void report_commit_job_failure(LauncherModel* model, const LauncherModCommitJob& job) {
    const char* text = job.prep_message[0] ? job.prep_message : job.message;
    copy_text_bounded(model->status_line, sizeof model->status_line, text);
    model_set_view(model, kViewMods);
}

bool commit_job_loop_should_end(LauncherModel* model, LauncherModCommitJob& job, bool& close_requested) {
    if (!job.running) return (model && model->action != kActionNone) || close_requested;
    if (!job.done.load(std::memory_order_acquire)) return false;
    if (job.thread.joinable()) job.thread.join();
    // Cleared only after the join; from here on a new request may reuse the fields.
    job.running = false;
    if (job.close_when_finished || close_requested) {
        close_requested = true;
        return true;
    }
    if (!model) return false;
    if (!job.ok) {
        copy_text_bounded(model->status_line, sizeof model->status_line, job.message);
        model_set_view(model, kViewMods);
    } else {
        model->status_line[0] = '\0';
        if (job.play_after_commit) model->action = kActionPlay;
    }
    return close_requested || model->action != kActionNone;
}

void run_background_mod_preparation(LauncherModel* model, LauncherModCommitJob& job, bool window_closing,
                                    bool gui_busy) {
    if (!model || job.running || model->action != kActionNone || window_closing || gui_busy) return;
    if (!model->content_selected || model->job_running || model->resume_mode) return;
    switch (model->view) {
    case kViewLobbyBrowser:
    case kViewLobbyRoom:
    case kViewNetplayMode:
    case kViewSignIn: return;
    default: break;
    }
    MeridoLauncherCModHost* host = model->mod_host;
    if (!host || !host->background_commit || !host->commit || !host->prepare || !host->preparation_token) return;
    const char* path = model_launch_path(model);
    if (!path || !*path) return;

    auto same_state = [&] { return job.prepared && job.prepared_host == host && job.prepared_key == path; };
    // A remembered exception stops the attempt before the host is asked for a token, so a new
    // token alone does not lead to a retry; another host or launch path does.
    if (job.prep_failed && same_state()) return;
    uint64_t token = 0;
    if (!take_preparation_token(job, host, path, &token)) {
        report_commit_job_failure(model, job);
        return;
    }
    if (same_state() && job.prepared_token == token) return;
    // Marked before prepare() runs for two reasons: a failed answer is not asked for again on each
    // frame while the token stays the same, and an exception in prepare() can set prep_failed
    // without it being cleared afterwards.
    if (!job.mark_prepared(host, path, token)) {
        report_commit_job_failure(model, job);
        return;
    }
    switch (job.prepare(host, path, false)) {
    case 1: model->status_line[0] = '\0'; break;
    case 2: break;   // the worker starts after this frame's drawing
    default: report_commit_job_failure(model, job); break;
    }
}

void start_requested_commit_job(LauncherModCommitJob& job, bool close_requested) {
    if (!job.start_requested) return;
    if (close_requested) job.close_when_finished = true;
    job.start_requested = false;
    try {
        job.start();
    } catch (const std::exception& e) {
        set_failure_text(job.message, e.what());
        job.ok = false;
        // running is still true, so the next loop-end check sees done, finds no thread to join and
        // reports the message like that of any failed commit.
        job.done.store(true, std::memory_order_release);
    }
}
