// The mod commit job: for mod hosts that ask for background commits, writing the chosen
// mods for the game runs on a worker thread while the window shows "Preparing game", and
// a cheap preparation step decides beforehand whether a commit is needed at all. One job,
// owned by the frame loop, started at most once at a time, polled once per frame.
//
// Two threads touch it and there is no lock: the GUI thread fills the request before it
// starts the worker; the worker writes ok and message and then sets done (release); the
// GUI thread reads done (acquire) once per frame and ok and message only after the join.
#pragma once
#include "lumora/launcher_c_api.h"
#include "lumora/model/mod_records.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

struct LauncherModel;

constexpr size_t kCommitMessageSize = 1024;

struct LauncherModCommitJob {
    using CommitFunction = int (*)(void* user, const char* game_path);
    using ErrorFunction = const char* (*)(void* user);

    std::thread thread;
    std::atomic<bool> done{false};
    bool running = false;            // requested and not yet joined
    bool start_requested = false;    // start the worker after this frame's drawing
    bool ok = false;
    CommitFunction commit_fn = nullptr;
    ErrorFunction error_fn = nullptr;
    void* user = nullptr;
    std::string game_path;
    char message[kCommitMessageSize] = {};
    MeridoLauncherCModHost* prepared_host = nullptr;
    std::string prepared_key;
    uint64_t prepared_token = 0;
    bool prepared = false;
    bool play_after_commit = false;
    bool prep_failed = false;        // the preparation callback threw
    char prep_message[kCommitMessageSize] = {};
    bool close_when_finished = false;

    LauncherModCommitJob() = default;
    LauncherModCommitJob(const LauncherModCommitJob&) = delete;
    LauncherModCommitJob& operator=(const LauncherModCommitJob&) = delete;
    ~LauncherModCommitJob();

    // Refused (false, nothing changed) without a commit function or while the job runs.
    bool request(CommitFunction commit, ErrorFunction error, void* user, const char* game_path);
    void set_preparation_error(const char* text);
    bool mark_prepared(MeridoLauncherCModHost* host, const char* key, uint64_t token);
    // 1 nothing to commit, 2 a commit was requested, 3 failed (see prep_message / message).
    int prepare(MeridoLauncherCModHost* host, const char* game_path, bool play_after_commit);
    // Starts the worker; throws what the thread start throws.
    void start();
};

// The worker: calls the commit, sets ok and message, sets done last. Never throws.
void mod_commit_job_thread_main(LauncherModCommitJob* job);

// The frame loop's job, published for the footer and the window; null outside the loop.
extern LauncherModCommitJob* current_commit_job;

// ---- Shared by the PLAY road and the frame loop

// Reads the host's preparation token. A throwing host fails the preparation: its text goes
// to prep_message and the attempt is remembered (prepared for host and path, prep_failed),
// so the same host and path are not asked again.
bool take_preparation_token(LauncherModCommitJob& job, MeridoLauncherCModHost* host, const char* path,
                            uint64_t* token);
// The status line becomes the preparation message (else the commit message) and the
// Mods view opens.
void report_commit_job_failure(LauncherModel* model, const LauncherModCommitJob& job);

// ---- The frame loop's steps of the job, in the order it runs them each frame

// Loop-end check (before anything is drawn). Joins a finished worker and applies its
// result to the model; returns true when the frame loop ends. close_requested is the
// window's flag: a close while the job runs only marks the job, and a finished job of a
// closing window ends the loop as a close, whatever its result.
bool commit_job_loop_should_end(LauncherModel* model, LauncherModCommitJob& job, bool& close_requested);

// Background preparation (after drawing). window_closing: a close is pending;
// gui_busy: a GUI item is active or a popup is open.
void run_background_mod_preparation(LauncherModel* model, LauncherModCommitJob& job, bool window_closing,
                                    bool gui_busy);

// Starts a requested worker. A close in the same frame makes the job close when it ends.
// A thread that cannot start ends the job as a failed commit with the reason.
void start_requested_commit_job(LauncherModCommitJob& job, bool close_requested);
