// Setup jobs on the real worker thread, with host callbacks that the tests script and hold
// back, collected by a bounded poll loop on the test's thread.
#include "lumora/model/setup_jobs.h"

#include "lumora/model/file_helpers.h"
#include "model/model_test_support.h"
#include "support/fake_setup_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

using namespace model_test;
using testing_support::FakeSetupHost;
using testing_support::SetupHostScript;

namespace {

// SetUp resets this to 0, so a test can compare it with the exact number of remember_selection
// calls it caused.
int g_remembered = 0;
int count_remembered(void*, const char*, const char*) {
    ++g_remembered;
    return 0;
}

// Reports failure without ever calling the worker function it is handed, so no host callback runs
// while this is installed.
bool failing_thread_start(void (*)(SetupJob*), SetupJob*) { return false; }

// Each test gets a fresh model and a fresh scripted host, but the job record setup_job is shared
// by the whole process. That is why TearDown has to collect whatever a test leaves running.
class SetupJobTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        g_remembered = 0;
        // Must come before the assignments below. Whatever they leave out stays zero:
        // prepare_content is null, so the variant with progress is the one in use, and all paths
        // and messages are empty.
        std::memset(m.get(), 0, sizeof *m);
        m->profile = console_profile_by_code("psx");
        m->setup_jobs_on = true;
        m->job_progress = -1.0f;
        m->remember_selection = count_remembered;
        m->host_remembers_selection = true;  // the host keeps the selection; no files
        // Four job kinds share one fake function, so script.calls counts them together. Tests tell
        // the kinds apart by the messages or by setup_job.kind.
        m->prepare_content_with_progress = FakeSetupHost::job;
        m->rebuild = FakeSetupHost::job;
        m->optimize_fmv = FakeSetupHost::job;
        m->apply_fmv_timing = FakeSetupHost::job;
        m->prepare_bios = FakeSetupHost::prepare_bios;
        m->ensure_toolchain = FakeSetupHost::ensure_toolchain;
        m->toolchain_present = FakeSetupHost::toolchain_present;
        m->toolchain_offered = true;
    }
    // The order matters. A worker still held at the gate could never finish, so the gate opens
    // before the wait. The wait uses EXPECT rather than ASSERT so that the clean-up after it still
    // runs when it times out.
    void TearDown() override {
        setup.open_gate();
        // No job may outlive its test: the next test reuses the process-wide record.
        EXPECT_TRUE(poll_until_collected());
        // A test that installs its own thread start may leave early through a failed ASSERT, so
        // the default is put back here as well.
        set_setup_job_thread_start(nullptr);
        WorkingFolderTest::TearDown();
    }

    // Polls like the frame loop until the job is collected; false after 10 s.
    bool poll_until_collected() {
        // A steady clock keeps the limit at 10 seconds even if the system time changes. With no
        // job running the loop is never entered and the result is true at once.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m->job_running) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            poll_setup_job(m.get());
            // The short sleep gives the worker time to run instead of spinning on the poll.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Writes the path straight into the model, cut to the size of the array, without starting
    // anything.
    void select(const std::string& path) { copy_text_bounded(m->content_path, sizeof m->content_path, path.c_str()); }

    FakeSetupHost setup;
    // A reference into setup, so setup must stay declared above it: members are initialised in
    // declaration order.
    SetupHostScript& script = setup.script;
    std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
};

}  // namespace

TEST_F(SetupJobTest, TwoStartsInOneFrameStartOneJob) {
    select("/games/disc.cue");
    // Holds the worker inside the host callback. Without the gate the job could finish before the
    // poll below, and the check that it is still running would depend on timing.
    script.wait_for_gate = true;
    script.out_path = "/build/game";
    start_game_build_job(m.get());
    start_game_build_job(m.get());
    start_fmv_optimize_job(m.get());  // another kind waits too
    EXPECT_TRUE(m->job_running);
    EXPECT_STREQ(m->job_message, "Building game…");
    EXPECT_STREQ(m->job_title, "");
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
    // From here on the worker is known to be inside the callback, so the next poll meets a job
    // that has started and not finished, not one that is still waiting for its thread.
    ASSERT_TRUE(setup.wait_until_reached_gate());
    poll_setup_job(m.get());
    EXPECT_TRUE(m->job_running);  // not done while the host works
    setup.open_gate();
    ASSERT_TRUE(poll_until_collected());
    // The two refused starts were dropped, not queued: after collection the host has been called
    // once in all.
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(script.argument, "/games/disc.cue");
    // The host receives the address of the process-wide record, the same pointer that
    // setup_job_progress takes.
    EXPECT_EQ(script.job, &setup_job);
    EXPECT_STREQ(m->job_message, "Build complete.");
    // The path of the build is stored even though no relaunch was asked for. Only the action
    // depends on relaunch_after_build, which is zero here, so it stays kActionNone.
    EXPECT_STREQ(m->relaunch_message, "/build/game");
    EXPECT_TRUE(m->content_generated);
    EXPECT_EQ(m->action, kActionNone);
    EXPECT_EQ(g_remembered, 1);
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
    // A finished job can be followed by the next.
    start_fmv_apply_job(m.get());
    // wait_for_gate is still set, but the gate opened for the first job lets this one through as
    // well.
    ASSERT_TRUE(poll_until_collected());
    EXPECT_EQ(script.calls, 2);
    EXPECT_STREQ(m->job_message, "FMV timing applied.");
}

TEST_F(SetupJobTest, ProgressReachesTheModelOnlyThroughThePoll) {
    select("/games/disc.cue");
    script.wait_for_gate = true;
    script.out_path = "/build/game";
    script.progress_message = "Halfway";
    script.progress = -1.0f;  // indeterminate: the bar stays so, the message still changes
    start_game_build_job(m.get());
    // The host has reported "Halfway" by the time it reaches the gate, yet the model still shows
    // the start text. The report waits in the job record until a poll on this thread copies it.
    ASSERT_TRUE(setup.wait_until_reached_gate());
    EXPECT_STREQ(m->job_message, "Building game…");
    // Read after the start and just before the poll, so that the difference below is the work of
    // exactly one poll.
    float pulse = m->job_pulse;
    poll_setup_job(m.get());
    EXPECT_STREQ(m->job_message, "Halfway");
    EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
    // The pulse moves by a fixed 0.02 for each poll, whatever time has passed between polls.
    EXPECT_NEAR(m->job_pulse, pulse + 0.02f, 1e-6);

    // The worker is held at the gate, so the test can report progress in the host's place without
    // the two mixing.
    setup_job_progress(&setup_job, "", 0.25f);  // an empty message keeps the last one
    // A null job is ignored: the value read below is 0.25, not 0.9.
    setup_job_progress(nullptr, "ignored", 0.9f);
    poll_setup_job(m.get());
    EXPECT_FLOAT_EQ(m->job_progress, 0.25f);
    EXPECT_STREQ(m->job_message, "Halfway");

    // Another model's poll neither takes progress nor collects.
    auto other = std::make_unique<LauncherModel>(*m);
    // The copy has job_running set and shows "Halfway", just like the owner. It polls first on
    // purpose: had it used up the report, the owner's poll after it would not find "Nearly".
    setup_job_progress(&setup_job, "Nearly", 0.75f);
    poll_setup_job(other.get());
    poll_setup_job(m.get());
    EXPECT_STREQ(m->job_message, "Nearly");
    EXPECT_STREQ(other->job_message, "Halfway");
    setup.open_gate();
    ASSERT_TRUE(poll_until_collected());
    // Collection cleared the flag of the owning model only, so the copy's flag is cleared by hand.
    other->job_running = false;

    // 60 polls add 60 x 0.02 = 1.2, so the pulse has to pass 1 at least once from whatever point
    // in 0 to 1 it starts.
    for (int i = 0; i < 60; ++i) {
        // No job stands behind this flag; it only makes the poll advance the pulse. Setting it on
        // each round keeps the loop independent of what the poll does to it.
        m->job_running = true;  // the pulse wraps to 0 above 1
        poll_setup_job(m.get());
    }
    // Left on, the flag would make TearDown wait for a job that does not exist.
    m->job_running = false;
    EXPECT_GE(m->job_pulse, 0.0f);
    EXPECT_LE(m->job_pulse, 1.0f);
}

TEST_F(SetupJobTest, PrepareResults) {
    struct Case {
        const char* name;
        int result;
        const char* out_path;
        const char* text;
        const char* notice;
        const char* message;
        bool generated;
    };
    // Success needs both a nonzero result and a path. The second row returns 1 with an empty path
    // and counts as a failure; the last row returns 0 with a path, and that path is not used. On
    // failure the host's text becomes the notice, and the default text appears only when the host
    // gave none.
    const Case cases[] = {
        {"success", 1, "/work/prepared.cue", "", "", "Disc ready.", true},
        {"success without a path", 1, "", "Nothing was generated.", "Nothing was generated.", "", false},
        {"success without a path or text", 1, "", "", "Disc prepare failed.", "", false},
        {"failure with text", 0, "/work/prepared.cue", "Bad image.", "Bad image.", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.result = c.result;
        script.out_path = c.out_path;
        script.result_text = c.text;
        // The same model serves all rows, so whatever an earlier row changed is set back here. The
        // first row, for example, leaves content_generated true.
        m->content_generated = false;
        m->prompt_from_wizard = true;
        m->setup_wizard_open = false;
        start_disc_prepare_job(m.get(), "/games/disc.cue");
        EXPECT_STREQ(m->job_message, "Preparing disc image…");
        ASSERT_TRUE(poll_until_collected());
        EXPECT_EQ(script.argument, "/games/disc.cue");
        EXPECT_STREQ(m->setup_notice, c.notice);
        EXPECT_STREQ(m->job_message, c.message);
        EXPECT_EQ(m->content_generated, c.generated);
        // The request to return to the wizard is used up by success and failure alike, so it
        // cannot affect a later job.
        EXPECT_FALSE(m->prompt_from_wizard);
        // A failure reopens the wizard, which was asked for from it.
        EXPECT_EQ(m->setup_wizard_open, !c.generated);
        // The first row leaves /work/prepared.cue selected, yet the failing second row ends with
        // /games/disc.cue. So the path given to the start becomes the selection, and only a
        // success replaces it with the output.
        EXPECT_STREQ(m->content_path, c.generated ? c.out_path : "/games/disc.cue");
    }
    // The prepare callback without progress serves when the other is missing.
    m->prepare_content_with_progress = nullptr;
    m->prepare_content = FakeSetupHost::prepare;
    // The last row of the table left the result at 0.
    script.result = 1;
    script.out_path = "/work/plain.cue";
    start_disc_prepare_job(m.get(), "/games/disc.cue");
    ASSERT_TRUE(poll_until_collected());
    EXPECT_STREQ(m->content_path, "/work/plain.cue");
    // Without either, or without a path, nothing starts.
    m->prepare_content = nullptr;
    start_disc_prepare_job(m.get(), "/games/disc.cue");
    // The callback is back, so the next two starts can be refused only because of their path. One
    // check after all three covers them together.
    m->prepare_content = FakeSetupHost::prepare;
    start_disc_prepare_job(m.get(), "");
    start_disc_prepare_job(m.get(), nullptr);
    EXPECT_FALSE(m->job_running);
}

// With build_after_prepare set, collecting the prepare starts a second job at once, and
// job_running never appears false to the caller in between.
TEST_F(SetupJobTest, PrepareThenRebuildInTheSamePoll) {
    m->build_after_prepare = true;
    m->relaunch_after_build = true;
    script.out_path = "/work/prepared.cue";
    script.wait_for_gate = true;
    start_disc_prepare_job(m.get(), "/games/disc.cue");
    setup.open_gate();
    // poll_until_collected would run through both jobs, because job_running stays true across the
    // change. This loop stops at the poll that selects the prepared image, so the state between
    // the jobs can be checked.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::strcmp(m->content_path, "/work/prepared.cue") != 0 && std::chrono::steady_clock::now() < deadline) {
        poll_setup_job(m.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The poll that collected the prepare selected its image and started the rebuild.
    EXPECT_STREQ(m->content_path, "/work/prepared.cue");
    // The rebuild may already have finished on its thread, but the model shows it as running until
    // the next poll. That makes the checks up to that poll independent of timing.
    EXPECT_TRUE(m->job_running);
    EXPECT_EQ(setup_job.kind, kJobRebuild);
    EXPECT_STREQ(m->job_message, "Building game…");
    EXPECT_FALSE(m->content_generated);  // not before the rebuild is done
    ASSERT_TRUE(poll_until_collected());
    EXPECT_EQ(script.calls, 2);
    // The rebuild worked on the prepared image, not on the disc that was first passed in.
    EXPECT_EQ(script.argument, "/work/prepared.cue");
    EXPECT_EQ(m->action, kActionRelaunch);
    EXPECT_STREQ(m->job_message, "Build complete — restarting…");
}

TEST_F(SetupJobTest, BuildFinishes) {
    struct Case {
        const char* name;
        void (*start)(LauncherModel*);
        bool relaunch;
        int result;
        const char* out_path;
        const char* message;
        const char* notice;
        int action;
    };
    // The third row asks for a relaunch but fails, so its action must stay kActionNone. The fourth
    // returns 1 with an empty path, which counts as a failure here just as it does for a prepare.
    const Case cases[] = {
        {"FMV optimise, relaunch", start_fmv_optimize_job, true, 1, "/build/fmv", "FMV optimize complete — restarting…",
         "", kActionRelaunch},
        {"FMV timing, relaunch", start_fmv_apply_job, true, 1, "/build/fmv", "FMV timing applied — restarting…", "",
         kActionRelaunch},
        {"rebuild failed", start_game_build_job, true, 0, "/build/game", "", "Rebuild failed.", kActionNone},
        {"FMV optimise without a path", start_fmv_optimize_job, false, 1, "", "", "FMV optimize failed.", kActionNone},
        {"FMV timing failed", start_fmv_apply_job, false, 0, "", "", "FMV timing apply failed.", kActionNone},
    };
    select("/games/disc.cue");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first rows leave kActionRelaunch behind, which would spoil the later rows that
        // expect no action.
        m->action = kActionNone;
        m->relaunch_after_build = c.relaunch;
        // Both dialogs are open before each start. An FMV start must close its own dialog, and the
        // two checks below pass trivially for rows that start something else.
        m->fmv_optimize_dialog_open = m->fmv_apply_dialog_open = true;
        script.result = c.result;
        script.out_path = c.out_path;
        c.start(m.get());
        EXPECT_FALSE(m->fmv_optimize_dialog_open && c.start == start_fmv_optimize_job);
        EXPECT_FALSE(m->fmv_apply_dialog_open && c.start == start_fmv_apply_job);
        ASSERT_TRUE(poll_until_collected());
        EXPECT_STREQ(m->job_message, c.message);
        EXPECT_STREQ(m->setup_notice, c.notice);
        EXPECT_EQ(m->action, c.action);
    }
    // Still the path from the last successful row. The failed rebuild offered /build/game, and
    // that was not taken over.
    EXPECT_STREQ(m->relaunch_message, "/build/fmv");
}

TEST_F(SetupJobTest, StartConditionsAndTheirNotices) {
    // Nothing is selected yet, so each start is refused with a notice of its own, which replaces
    // the one before it.
    start_game_build_job(m.get());
    EXPECT_STREQ(m->setup_notice, "Select a ROM before rebuilding.");
    start_fmv_optimize_job(m.get());
    EXPECT_STREQ(m->setup_notice, "Select a disc image before optimizing FMV.");
    start_fmv_apply_job(m.get());
    EXPECT_STREQ(m->setup_notice, "Select a disc image before applying FMV timing.");
    start_bios_prepare_job(m.get());  // no BIOS chosen: nothing at all
    EXPECT_FALSE(m->job_running);
    EXPECT_EQ(script.calls, 0);

    // Missing callbacks leave everything as it was.
    select("/games/disc.cue");
    // The last notice is cleared so that the check below can show that a missing callback, unlike
    // a missing selection, gives no notice.
    m->setup_notice[0] = '\0';
    m->rebuild = m->optimize_fmv = m->apply_fmv_timing = nullptr;
    m->prepare_bios = nullptr;
    // With a BIOS path set, only the missing callback can stop the BIOS job now.
    copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/scph1001.bin");
    start_game_build_job(m.get());
    start_fmv_optimize_job(m.get());
    start_fmv_apply_job(m.get());
    start_bios_prepare_job(m.get());
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->setup_notice, "");

    // The FMV dialogs need their hook and no running job.
    model_open_fmv_optimize_dialog(m.get());
    model_open_fmv_apply_dialog(m.get());
    EXPECT_FALSE(m->fmv_optimize_dialog_open || m->fmv_apply_dialog_open);
    m->optimize_fmv = m->apply_fmv_timing = FakeSetupHost::job;
    // The flag alone is enough to block the dialog; no worker is running. It has to be cleared
    // again before the dialogs are expected to open.
    m->job_running = true;
    model_open_fmv_optimize_dialog(m.get());
    EXPECT_FALSE(m->fmv_optimize_dialog_open);
    m->job_running = false;
    model_open_fmv_optimize_dialog(m.get());
    model_open_fmv_apply_dialog(m.get());
    EXPECT_TRUE(m->fmv_optimize_dialog_open && m->fmv_apply_dialog_open);
    model_close_fmv_optimize_dialog(m.get());
    model_close_fmv_apply_dialog(m.get());
    EXPECT_FALSE(m->fmv_optimize_dialog_open || m->fmv_apply_dialog_open);
}

TEST_F(SetupJobTest, BiosPrepareKeepsOrRestoresTheBios) {
    // Puts the model in the state of a BIOS just adopted: the new path is in use and pending, the
    // old one is saved for going back. It is a lambda because collecting a job clears the saved
    // state, so the second half needs it set up again.
    auto adopt = [&] {
        copy_text_bounded(m->previous_bios_path, sizeof m->previous_bios_path, "/bios/open");
        copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, "/bios/retail.bin");
        copy_text_bounded(m->pending_bios_path, sizeof m->pending_bios_path, "/bios/retail.bin");
        m->previous_bios_saved = true;
        m->prompt_from_wizard = true;
    };
    // Failed, no host text: the previous BIOS comes back and the wizard reopens.
    adopt();
    script.result = 0;
    // The host's title and message are still null from SetUp, so the default texts appear.
    start_bios_prepare_job(m.get());
    EXPECT_STREQ(m->job_title, "Prepare this BIOS");
    EXPECT_STREQ(m->job_message, "Compiling your BIOS for this build…");
    ASSERT_TRUE(poll_until_collected());
    EXPECT_EQ(script.argument, "/bios/retail.bin");
    EXPECT_STREQ(m->settings.bios_path, "/bios/open");
    EXPECT_FALSE(m->previous_bios_saved);
    EXPECT_STREQ(m->previous_bios_path, "");
    EXPECT_STREQ(m->pending_bios_path, "");
    EXPECT_STREQ(m->setup_notice, "BIOS prepare failed.");
    EXPECT_STREQ(m->job_title, "");
    EXPECT_STREQ(m->job_message, "");
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_FALSE(m->prompt_from_wizard);
    // Each collected BIOS job notifies the host once: 1 here after the failure, 2 after the
    // success below.
    EXPECT_EQ(g_remembered, 1);

    // Succeeded, with the host's texts: the adopted BIOS stays.
    adopt();
    // The failure above opened the wizard. Closing it lets the last checks show that a success
    // opens it too.
    m->setup_wizard_open = false;
    m->bios_prepare_title = "Compile BIOS";
    m->bios_prepare_message = "Compiling…";
    m->bios_ready_message = "Your BIOS is in.";
    script.result = 1;
    start_bios_prepare_job(m.get());
    EXPECT_STREQ(m->job_title, "Compile BIOS");
    EXPECT_STREQ(m->job_message, "Compiling…");
    ASSERT_TRUE(poll_until_collected());
    EXPECT_STREQ(m->settings.bios_path, "/bios/retail.bin");
    // Success drops the saved path as well, so a later failure cannot bring back a BIOS from
    // before this one.
    EXPECT_FALSE(m->previous_bios_saved);
    EXPECT_STREQ(m->job_message, "Your BIOS is in.");
    EXPECT_STREQ(m->job_title, "");
    EXPECT_TRUE(m->bios_ok);  // the status is evaluated again; this model needs no BIOS
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_EQ(g_remembered, 2);
}

TEST_F(SetupJobTest, ToolchainStart) {
    struct Case {
        const char* name;
        // The values in each row follow this order. present is what the fake reports for the disk,
        // while ready is what the model already believes.
        bool offered, ready, update, keep, present, ensure, automatic;
        const char* zip;
        bool starts;
        // The mode the host callback receives: 1 for a first download, 2 for an update by
        // download, 0 for an install from a zip. Rows that start nothing carry -1.
        int mode;
        const char* title;
        const char* message;
        const char* notice;
    };
    const char* kUsing = "Using existing portable toolchain.";
    // A toolchain that is ready or on disk is used as it is unless an update is available and not
    // kept back. So "ready, update kept" starts nothing, while "present, update" has update true
    // and keep false and downloads with mode 2. A start that is needed still requires the callback
    // and either automatic download or a zip.
    const Case cases[] = {
        {"not offered", false, false, false, false, false, true, true, "", false, -1, "", "", ""},
        {"ready", true, true, false, false, false, true, true, "", false, -1, "", kUsing, ""},
        {"ready, update kept", true, true, true, true, false, true, true, "", false, -1, "", kUsing, ""},
        {"present on disk", true, false, false, false, true, true, true, "", false, -1, "", kUsing, ""},
        {"present, update", true, false, true, false, true, true, true, "", true, 2, "Updating build tools…",
         "Downloading toolchain update…", ""},
        {"install", true, false, false, false, false, true, true, "", true, 1, "Installing build tools…",
         "Downloading portable cmake/clang…", ""},
        {"update from zip", true, true, true, false, false, true, false, "/dl/tools.zip", true, 0,
         "Updating build tools…", "Installing toolchain from zip…", ""},
        {"no ensure callback", true, false, false, false, false, false, true, "", false, -1, "", "",
         "Toolchain install is not available in this build."},
        {"neither download nor zip", true, false, false, false, false, true, false, "", false, -1, "", "",
         "Select a cmake-clang-v1 toolchain zip, or enable automatic download."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->toolchain_offered = c.offered;
        m->toolchain_ready = c.ready;
        m->toolchain_update_available = c.update;
        m->toolchain_keep_current = c.keep;
        setup.present = c.present;
        m->ensure_toolchain = c.ensure ? FakeSetupHost::ensure_toolchain : nullptr;
        m->toolchain_auto_download = c.automatic;
        copy_text_bounded(m->toolchain_zip_path, sizeof m->toolchain_zip_path, c.zip);
        m->setup_wizard_step = 0;
        // Rows that expect empty texts would otherwise see those of the row before.
        m->job_title[0] = m->job_message[0] = m->setup_notice[0] = '\0';
        // A value that no started row expects, so a mode left over from an earlier row cannot pass
        // for a new one.
        script.mode = -1;
        start_toolchain_job(m.get());
        EXPECT_EQ(m->job_running, c.starts);
        EXPECT_STREQ(m->job_title, c.title);
        EXPECT_STREQ(m->job_message, c.message);
        EXPECT_STREQ(m->setup_notice, c.notice);
        if (!c.starts) {
            // An empty notice separates a step that was skipped from one that was refused. A skip
            // marks the toolchain ready and moves the wizard to step 1, even when nothing was
            // offered; a refusal leaves both as they were.
            bool skipped = c.notice[0] == '\0';
            EXPECT_EQ(m->toolchain_ready, c.ready || skipped);
            EXPECT_EQ(m->setup_wizard_step, skipped ? 1 : 0);
            continue;
        }
        // The job must be collected before the next row, since a start is refused while another
        // job runs.
        ASSERT_TRUE(poll_until_collected());
        EXPECT_EQ(script.mode, c.mode);
        // An empty zip path reaches the host as a null pointer, not as an empty string.
        EXPECT_EQ(script.zip_null, c.zip[0] == '\0');
        EXPECT_EQ(script.zip, c.zip);
    }
}

TEST_F(SetupJobTest, ToolchainResultDependsOnOkAlone) {
    // An update that is not kept back makes the start go ahead whatever the fake says about the
    // toolchain on disk.
    m->toolchain_update_available = true;
    m->toolchain_keep_current = false;
    m->toolchain_auto_download = true;
    script.result = 1;
    script.out_path = "";  // the launcher writes "ok" itself
    start_toolchain_job(m.get());
    ASSERT_TRUE(poll_until_collected());
    EXPECT_TRUE(m->toolchain_ready);
    EXPECT_FALSE(m->toolchain_update_available);
    EXPECT_STREQ(m->job_title, "");
    EXPECT_STREQ(m->job_message, "Build tools ready — continue with BIOS and disc.");
    EXPECT_EQ(m->setup_wizard_step, 1);
    // For a prepare or an FMV optimise an empty path means failure. A toolchain job has no path to
    // give, so its success stands and the record holds this text instead.
    EXPECT_STREQ(setup_job.out_path, "ok");

    // The first half left this true with no update pending, and the second start would then be
    // skipped instead of reaching the host.
    m->toolchain_ready = false;
    script.result = 0;
    script.result_text = "";
    start_toolchain_job(m.get());
    ASSERT_TRUE(poll_until_collected());
    EXPECT_FALSE(m->toolchain_ready);
    EXPECT_STREQ(m->job_title, "");
    EXPECT_STREQ(m->job_message, "");
    EXPECT_STREQ(m->setup_notice, "Toolchain install failed.");
}

TEST_F(SetupJobTest, AThreadThatCannotStartLeavesNoJob) {
    set_setup_job_thread_start(failing_thread_start);
    select("/games/disc.cue");
    start_game_build_job(m.get());
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->job_message, "");
    EXPECT_STREQ(m->setup_notice, "Failed to start prepare thread.");
    // The record no longer names an owner, so the poll below finds nothing to collect and leaves
    // the notice alone.
    EXPECT_EQ(setup_job.model, nullptr);
    EXPECT_EQ(script.calls, 0);
    poll_setup_job(m.get());
    EXPECT_STREQ(m->setup_notice, "Failed to start prepare thread.");

    // The seam back in place, the same start works.
    set_setup_job_thread_start(nullptr);
    start_game_build_job(m.get());
    EXPECT_TRUE(m->job_running);
    ASSERT_TRUE(poll_until_collected());
    EXPECT_EQ(script.calls, 1);
}

// The worker's own texts when the model or the callback of its kind is missing.
TEST_F(SetupJobTest, WorkerWithoutACallback) {
    // Indexed by job kind, so the order must match the kJob constants from 0 to kJobPrepareBios. A
    // kind added at the end needs its text here, or the loop below reads past the array.
    const char* const texts[] = {"No prepare callback.",       "No rebuild callback.",
                                 "No toolchain ensure callback.", "No PGO optimize callback.",
                                 "No FMV timing optimize callback.", "No BIOS prepare callback."};
    // A job without a model must end with the same text as one whose model lacks the callback, so
    // the worker has to check the model before it reads a callback from it.
    LauncherModel* models[] = {nullptr, m.get()};
    m->prepare_content = nullptr;
    // Both prepare callbacks have to be null, because either one can serve a prepare.
    m->prepare_content_with_progress = m->rebuild = nullptr;
    m->ensure_toolchain = nullptr;
    m->optimize_fmv = m->apply_fmv_timing = nullptr;
    m->prepare_bios = nullptr;
    for (LauncherModel* model : models) {
        for (int kind = 0; kind <= kJobPrepareBios; ++kind) {
            SCOPED_TRACE(kind);
            // A record of the test's own, apart from setup_job. Being static it keeps its contents
            // between rounds, so it is cleared on each one.
            static SetupJob job;
            std::memset(&job, 0, sizeof job);
            job.model = model;
            job.kind = kind;
            // This and the path below are leftovers of an imagined earlier success. The worker
            // must overwrite both, or a failed job could be collected as a finished one with an
            // old path.
            job.ok = 1;
            std::strcpy(job.out_path, "stale");
            // Called directly on the test's thread, so the result is complete on return and needs
            // no poll.
            setup_job_thread_main(&job);
            EXPECT_EQ(job.done, 1);
            EXPECT_EQ(job.ok, 0);
            EXPECT_STREQ(job.result_text, texts[kind]);
            EXPECT_STREQ(job.out_path, "");
        }
    }
    EXPECT_EQ(script.calls, 0);
}
