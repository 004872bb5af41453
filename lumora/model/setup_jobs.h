// Setup jobs: long build work (preparing a disc image, rebuilding the game, the FMV passes,
// the build toolchain, compiling a retail BIOS in) done by host callbacks on one detached
// worker thread at a time, and collected by a poll on the GUI thread once per frame.
//
// The worker touches only the process-wide setup_job record. Its progress fields, ok, done
// and model are shared under setup_job_mutex; out_path and result_text are written by the
// host before the worker stores done, so the poll reads them complete. job_running in the
// model, set and cleared on the GUI thread only, is the one guard against a second start.
#pragma once
#include "lumora/model/launcher_model.h"

#include <cstdint>
#include <mutex>

enum SetupJobKind : int32_t {
    kJobPrepareDisc = 0,
    kJobRebuild = 1,
    kJobToolchain = 2,
    kJobOptimizeFmv = 3,
    kJobApplyFmvTiming = 4,
    kJobPrepareBios = 5,
};

// Toolchain job modes.
enum ToolchainMode : int32_t { kToolchainFromZip = 0, kToolchainInstall = 1, kToolchainUpdate = 2 };

struct SetupJob {
    LauncherModel* model;       // the model that started the job; null when none is pending
    char argument_path[512];    // BIOS or content path
    char out_path[512];         // written by the host ("ok" after a toolchain job)
    char result_text[256];      // the host's result or error
    char progress_message[256];
    char extra_path[512];       // the toolchain zip, or empty
    float progress;             // -1 for indeterminate
    int32_t kind;               // SetupJobKind
    int32_t mode;               // ToolchainMode
    int32_t ok;                 // the host's result, non-zero for success
    int32_t done;               // the worker has finished
    int32_t progress_updated;   // progress or its message changed since the last poll
};

extern SetupJob setup_job;
extern std::mutex setup_job_mutex;

// ---- Starting jobs (each does nothing while a job runs or without its host callback)
void start_bios_prepare_job(LauncherModel* model);
void start_game_build_job(LauncherModel* model);
void start_fmv_optimize_job(LauncherModel* model);
void start_fmv_apply_job(LauncherModel* model);
void start_toolchain_job(LauncherModel* model);
void start_disc_prepare_job(LauncherModel* model, const char* image_path);

void model_open_fmv_optimize_dialog(LauncherModel* model);
void model_close_fmv_optimize_dialog(LauncherModel* model);
void model_open_fmv_apply_dialog(LauncherModel* model);
void model_close_fmv_apply_dialog(LauncherModel* model);

// ---- The worker and the poll

// The progress callback handed to the host; job is the record the host was given.
void setup_job_progress(void* job, const char* message, float fraction);
// The worker thread's body.
void setup_job_thread_main(SetupJob* job);
// GUI thread, once per frame: takes progress and, when the worker is done, finishes the job.
void poll_setup_job(LauncherModel* model);

// Starts a detached thread running body(job); false when no thread could be created.
// Tests put a failing starter in its place; null puts the real one back.
using SetupJobThreadStart = bool (*)(void (*body)(SetupJob*), SetupJob* job);
void set_setup_job_thread_start(SetupJobThreadStart start);

// ---- Wizard steps shared with the setup chain

// Opens the first-run wizard at a step (0 toolchain page, 1 BIOS and disc step).
void open_setup_wizard(LauncherModel* model, int step);
// Opens the wizard at step 1 when the prompt came from it or the host requires setup;
// clears prompt_from_wizard in any case.
void reopen_setup_wizard(LauncherModel* model);
// A preparation that was abandoned or failed puts the BIOS chosen before it back.
void restore_previous_bios(LauncherModel* model);
// A preparation that succeeded keeps the BIOS it was started for.
void confirm_adopted_bios(LauncherModel* model);
