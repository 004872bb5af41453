// Launch gates, the BIOS prompt and the setup chain. Jobs the chain starts are held by a
// thread starter of the test's own and run on the test's thread, so nothing here is timed.
#include "lumora/model/setup_wizard.h"

#include "lumora/model/bios_status.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/setup_jobs.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace model_test;

namespace {

// The job whose start was intercepted, or null when none waits. There is one slot, so a held job
// should be finished before another is started.
SetupJob* g_held_job = nullptr;
// Reports a started thread without making one. The worker function is ignored because
// finish_held_job calls setup_job_thread_main itself, which lets a test look at the model while
// the job counts as running.
bool hold_job(void (*)(SetupJob*), SetupJob* job) {
    g_held_job = job;
    return true;
}

// Shared by all tests and reset in SetUp; a test that runs the chain repeatedly compares against
// an earlier reading.
int g_remembered = 0;
int count_remembered(void*, const char*, const char*) {
    ++g_remembered;
    return 0;
}

// The presence callback takes no context argument, so its answer has to come from a global.
int g_present = 0;
int toolchain_present() { return g_present; }

// Success is a return of 1 with a path in the output buffer. No test checks that path; this
// callback mainly marks content preparation as available.
int prepare_ok(const char*, char* out, int size, char*, int, MeridoLauncherCSetupProgress, void*) {
    copy_text_bounded(out, size_t(size), "/work/out.cue");
    return 1;
}
// Fails without writing to its buffer, so the notice a test sees afterwards is the model's own
// text.
int prepare_bios_fails(const char*, char*, int, MeridoLauncherCSetupProgress, void*) { return 0; }
// The variant without progress reporting, which also fails.
int plain_prepare(const char*, char*, int, char*, int) { return 0; }

// BIOS answers: the path decides.
int bios_status(const char* path, MeridoLauncherCBiosStatus* out) {
    // Gives three kinds of BIOS: "/bios/bad" is refused, "/bios/retail" is usable but needs
    // preparing, and any other path is usable as it is. A path therefore never comes out both
    // refused and in need of preparation.
    out->ok = std::strcmp(path, "/bios/bad") != 0;
    out->needs_prepare = std::strcmp(path, "/bios/retail") == 0;
    return 1;
}

// Gives each test a zeroed model wired to the callbacks above, with job threads replaced by
// hold_job. A test starts a job through the chain, checks the model in its running state, then
// calls finish_held_job to run the worker and collect the result on the same thread.
class SetupWizardTest : public WorkingFolderTest {
protected:
    void SetUp() override {
        WorkingFolderTest::SetUp();
        set_setup_job_thread_start(hold_job);
        g_held_job = nullptr;
        g_remembered = 0;
        g_present = 0;
        // Clears default member values as well, so whatever a test needs to be non-zero must be
        // set after this line. Setup jobs, netplay, patching and the toolchain page therefore
        // start switched off.
        std::memset(m.get(), 0, sizeof *m);
        m->profile = console_profile_by_code("nds");
        m->job_progress = -1.0f;
        m->remember_selection = count_remembered;
        m->host_remembers_selection = true;
        m->bios_status = bios_status;
        m->needs_bios = true;
    }
    void TearDown() override {
        // Runs first, while the model and the folder of the base class still exist, so no job is
        // left behind for a later test.
        finish_held_job();
        // Removes the interception, since the starter is global and would otherwise outlast this
        // fixture.
        set_setup_job_thread_start(nullptr);
        WorkingFolderTest::TearDown();
    }
    // Runs a held job's worker here and collects it.
    void finish_held_job() {
        // Makes the call harmless when nothing is held, as in TearDown after a test that started
        // no job.
        if (!g_held_job) return;
        SetupJob* job = g_held_job;
        // Cleared before the worker and the poll run, so a job started by either would be recorded
        // in the slot and not wiped afterwards.
        g_held_job = nullptr;
        setup_job_thread_main(job);
        // The worker only finishes the job; this poll is what brings its outcome into the model.
        poll_setup_job(m.get());
    }
    // Writes the fields directly and computes nothing, so the verdict is whatever the test says
    // and the disc fields keep their values. An empty path means no selection, and a size of "--"
    // means the size is unknown.
    void select(const char* path, const char* size = "1.00 MB (8 Mbit)", int verdict = kVerdictVerified) {
        m->content_selected = path[0] != '\0';
        copy_text_bounded(m->content_path, sizeof m->content_path, path);
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, size);
        m->content_verdict = verdict;
    }
    // The refresh is needed because the answer is kept in bios_ok and bios_needs_prepare; changing
    // the path alone would leave the old answer there.
    void set_bios(const char* path) {
        copy_text_bounded(m->settings.bios_path, sizeof m->settings.bios_path, path);
        model_refresh_bios_status(m.get());
    }
    // Both parts matter: the switch enables setup jobs and the callback makes content preparation
    // possible. GenerateBlocker later takes each away on its own.
    void use_setup_jobs() {
        m->setup_jobs_on = true;
        m->prepare_content_with_progress = prepare_ok;
    }

    // Belongs to the fixture object, so it is still alive when TearDown finishes a held job.
    std::unique_ptr<LauncherModel> m = std::make_unique<LauncherModel>();
};

}  // namespace

TEST_F(SetupWizardTest, CanPlay) {
    // No digest is compared in this test. The verdict is set by hand, and what counts is whether
    // the model has a list of accepted hashes at all.
    const char* sha1[] = {"0123456789012345678901234567890123456789"};
    struct Case {
        const char* name;
        const char* path;
        const char* size;
        int verdict;
        bool rules;
        const char* bios;
        // The first says whether the host offers patching, the second is the user's saved setting;
        // a setting left on has no effect once patching is not offered.
        bool patching, patch_on;
        const char* patch;
        bool job;
        int expected;
    };
    // The first row can play, and the others depart from it one condition at a time. An unverified
    // ROM is refused just when there are rules to verify it against, and an enabled patch blocks
    // play until a file is chosen.
    const Case cases[] = {
        {"verified ROM, usable BIOS", "/g.nds", "1 MB", kVerdictVerified, true, "", false, false, "", false, 1},
        {"while a job runs", "/g.nds", "1 MB", kVerdictVerified, true, "", false, false, "", true, 0},
        {"nothing selected", "", "--", kVerdictNone, true, "", false, false, "", false, 0},
        {"size unknown", "/g.nds", "--", kVerdictVerified, true, "", false, false, "", false, 0},
        {"not verified with a rule", "/g.nds", "1 MB", kVerdictNotVerified, true, "", false, false, "", false, 0},
        {"not verified without rules", "/g.nds", "1 MB", kVerdictNotVerified, false, "", false, false, "", false, 1},
        {"BIOS refused", "/g.nds", "1 MB", kVerdictVerified, true, "/bios/bad", false, false, "", false, 0},
        {"patch on without a file", "/g.nds", "1 MB", kVerdictVerified, true, "", true, true, "", false, 0},
        {"patch on with a file", "/g.nds", "1 MB", kVerdictVerified, true, "", true, true, "/p.ips", false, 1},
        {"patch left on, not offered", "/g.nds", "1 MB", kVerdictVerified, true, "", false, true, "", false, 1},
    };
    // Each round sets every field its row names, so the order of the rows does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.path, c.size, c.verdict);
        m->accepted_sha1 = c.rules ? sha1 : nullptr;
        m->accepted_sha1_count = c.rules ? 1 : 0;
        set_bios(c.bios);
        m->patching_offered = c.patching;
        m->settings.patch_enabled = c.patch_on;
        copy_text_bounded(m->settings.patch_path, sizeof m->settings.patch_path, c.patch);
        m->job_running = c.job;
        EXPECT_EQ(model_can_play(m.get()), c.expected);
    }
    m->job_running = false;
    EXPECT_EQ(model_can_play(nullptr), 0);

    // A disc profile goes by its disc verdict alone.
    m->profile = console_profile_by_code("psx");
    // The hash rules stay in place and the ROM verdict is kVerdictNone, so a pass below can come
    // from the disc verdict alone.
    m->accepted_sha1 = sha1;
    m->accepted_sha1_count = 1;
    select("/d.cue", "700 MB", kVerdictNone);
    set_bios("");
    // Verdicts 1 and 2 can play, 0 and 3 cannot. Verdict 2 is still weaker than 1, because the
    // mods gate turns it down.
    for (auto [verdict, expected] : {std::pair{0, 0}, {1, 1}, {2, 1}, {3, 0}}) {
        m->disc_verdict = verdict;
        EXPECT_EQ(model_can_play(m.get()), expected) << "disc verdict " << verdict;
    }
}

TEST_F(SetupWizardTest, ModsAndNetplayGates) {
    select("/g.nds");
    EXPECT_EQ(model_mods_available(m.get()), 1);
    m->job_running = true;
    EXPECT_EQ(model_mods_available(m.get()), 0);
    m->job_running = false;
    // A requested exit closes the gate just as a running job does, although the selection itself
    // is still playable.
    m->host_requested_exit = true;
    EXPECT_EQ(model_mods_available(m.get()), 0);
    m->host_requested_exit = false;
    EXPECT_EQ(model_can_use_netplay(m.get()), 0);  // netplay off
    m->netplay_on = true;
    // A verified ROM needs nothing beyond the netplay switch, while the disc below must also have
    // its tracks and an identity.
    EXPECT_EQ(model_can_use_netplay(m.get()), 1);

    m->profile = console_profile_by_code("psx");
    // A disc with this verdict can be played, yet its mods stay unavailable.
    m->disc_verdict = 2;
    EXPECT_EQ(model_mods_available(m.get()), 0);
    m->disc_verdict = 1;
    EXPECT_EQ(model_mods_available(m.get()), 1);
    EXPECT_EQ(model_can_use_netplay(m.get()), 0);  // tracks and identity missing
    // Tracks alone are not enough; the gate opens once the identity is filled in as well.
    m->disc_tracks_ok = 1;
    EXPECT_EQ(model_can_use_netplay(m.get()), 0);
    copy_text_bounded(m->disc_identity, sizeof m->disc_identity, "SXQD-70031");
    EXPECT_EQ(model_can_use_netplay(m.get()), 1);
}

TEST_F(SetupWizardTest, BiosPromptOfPlay) {
    // A prompt needs playable content and a BIOS problem the user can act on: one that wants
    // preparing, or one refused with no built-in BIOS to fall back on. A running job or an unknown
    // size suppresses it.
    select("/g.nds");
    set_bios("/bios/retail");  // usable once prepared
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 1);
    m->job_running = true;
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 0);
    m->job_running = false;
    set_bios("/bios/bad");  // refused, and the host names no built-in BIOS
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 1);
    // Naming a built-in BIOS is enough to stop the prompt for a refused one, even before the user
    // picks it.
    m->builtin_bios_name = "FreeBIOS";
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 0);
    set_bios("");
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 0);  // the built-in BIOS needs no prompt
    set_bios("/bios/retail");
    select("/g.nds", "--");
    EXPECT_EQ(model_play_needs_bios_prompt(m.get()), 0);

    model_open_bios_prompt(m.get());
    EXPECT_TRUE(m->bios_prompt_open);
    model_close_bios_prompt(m.get());
    EXPECT_FALSE(m->bios_prompt_open);
    model_open_bios_prompt(m.get());
    // Closes the prompt, empties the BIOS path and updates the status, so bios_ok is true without
    // a separate refresh.
    model_use_builtin_bios(m.get());
    EXPECT_FALSE(m->bios_prompt_open);
    EXPECT_STREQ(m->settings.bios_path, "");
    EXPECT_TRUE(m->bios_ok);

    EXPECT_STREQ(model_prepare_bios_title(nullptr), "Prepare this BIOS");
    EXPECT_STREQ(model_prepare_bios_button(m.get()), "Prepare BIOS");
    // A result of 0 from rfind with start 0 means the help begins with this sentence; the rest of
    // the text is free to change.
    EXPECT_EQ(std::string(model_prepare_bios_help(m.get())).rfind("This BIOS is not part of the build yet.", 0), 0u);
    // An empty host text counts as not set and gives the default title, while the button takes the
    // host's word.
    m->bios_prepare_title = "";
    m->bios_prepare_button = "Compile";
    EXPECT_STREQ(model_prepare_bios_title(m.get()), "Prepare this BIOS");
    EXPECT_STREQ(model_prepare_bios_button(m.get()), "Compile");
}

TEST_F(SetupWizardTest, GenerateBlocker) {
    // A BIOS that needs no preparation blocks nothing, with or without a disc.
    use_setup_jobs();
    set_bios("/bios/good");
    EXPECT_EQ(model_generate_blocker(m.get()), nullptr);
    // No blocker is not the same as ready: nothing stands in the way here, but there is nothing to
    // generate either.
    EXPECT_EQ(model_generate_ready(m.get()), 0);
    EXPECT_EQ(model_bios_needs_prepare(m.get()), 0);

    set_bios("/bios/retail");
    EXPECT_EQ(model_bios_needs_prepare(m.get()), 1);
    m->profile = console_profile_by_code("psx");
    const MeridoLauncherCDiscEntry discs[] = {{1, nullptr, "/nowhere/a.cue"}, {2, nullptr, "/nowhere/b.cue"}};
    // Each change is applied on top of the earlier ones, so the order of the steps is part of the
    // test.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* blocker;
    };
    const Step steps[] = {
        {"no disc", [] {}, "Select a disc image first"},
        {"size unknown", [&] { select("/d.cue", "--"); }, "Select a disc image first"},
        {"a set with a missing disc",
         [&] {
             // The disc now has a known size, but neither file of the set exists, so the set is
             // reported before the disc verdict.
             select("/d.cue", "700 MB");
             m->disc_set = discs;
             m->disc_count = 2;
         },
         "Locate every disc of the set first"},
        {"disc not accepted",
         [&] {
             // Drops the set so that the disc verdict is the thing left to block.
             m->disc_set = nullptr;
             m->disc_count = 0;
             m->disc_verdict = 3;
         },
         "Disc image not accepted"},
        {"ready", [&] { m->disc_verdict = 1; }, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        const char* blocker = model_generate_blocker(m.get());
        EXPECT_STREQ(blocker ? blocker : "<null>", s.blocker ? s.blocker : "<null>");
        // While a BIOS needs preparing, ready is exactly the absence of a blocker, unlike in the
        // first checks of this test.
        EXPECT_EQ(model_generate_ready(m.get()), s.blocker == nullptr);
    }
    m->job_running = true;
    EXPECT_STREQ(model_generate_blocker(m.get()), "Wait for the current job to finish");
    m->job_running = false;
    m->prepare_content_with_progress = nullptr;
    EXPECT_STREQ(model_generate_blocker(m.get()), "Generate is unavailable (project/SDK not found)");
    // With no content selected, a host that can prepare the BIOS by itself is enough, although
    // content preparation is unavailable.
    select("", "--");
    m->prepare_bios = prepare_bios_fails;  // the BIOS alone can be prepared
    EXPECT_EQ(model_generate_blocker(m.get()), nullptr);
    EXPECT_EQ(model_generate_ready(m.get()), 1);
    EXPECT_EQ(model_can_prepare_bios(m.get()), 1);
    // The switch overrides the callback: with setup jobs off, the same preparer no longer counts.
    m->setup_jobs_on = false;
    EXPECT_EQ(model_can_prepare_bios(m.get()), 0);
    EXPECT_EQ(model_generate_ready(m.get()), 0);
}

TEST_F(SetupWizardTest, SelectionReadyAndItsConfirmation) {
    use_setup_jobs();
    EXPECT_EQ(model_setup_confirm_mode(m.get()), 1);
    m->setup_required = true;
    EXPECT_EQ(model_setup_confirm_mode(m.get()), 0);
    select("/g.nds");
    set_bios("");
    m->setup_wizard_open = true;
    copy_text_bounded(m->job_message, sizeof m->job_message, "Disc ready.");
    copy_text_bounded(m->setup_notice, sizeof m->setup_notice, "notice");
    // The content and BIOS would do for play, but when setup is required the selection waits for
    // generated content.
    EXPECT_EQ(model_selection_ready(m.get()), 0);  // setup required, nothing generated yet
    // Confirming before the selection is ready must change nothing: the wizard stays open and the
    // host is not told to remember anything.
    model_confirm_selection(m.get());
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_EQ(g_remembered, 0);
    m->content_generated = true;
    EXPECT_EQ(model_selection_ready(m.get()), 1);
    m->job_running = true;
    EXPECT_EQ(model_selection_ready(m.get()), 0);
    m->job_running = false;
    // Once ready, the same call closes the wizard, clears both texts and remembers the selection
    // exactly once.
    model_confirm_selection(m.get());
    EXPECT_FALSE(m->setup_wizard_open);
    EXPECT_STREQ(m->job_message, "");
    EXPECT_STREQ(m->setup_notice, "");
    EXPECT_EQ(g_remembered, 1);

    // A disc with netplay on also needs its tracks.
    m->profile = console_profile_by_code("psx");
    m->disc_verdict = 2;
    m->netplay_on = true;
    EXPECT_EQ(model_selection_ready(m.get()), 0);
    // Tracks are enough here, while the netplay gate itself also asks for a disc identity.
    m->disc_tracks_ok = 1;
    EXPECT_EQ(model_selection_ready(m.get()), 1);
    set_bios("/bios/bad");
    EXPECT_EQ(model_selection_ready(m.get()), 0);
}

TEST_F(SetupWizardTest, ToolchainStep) {
    EXPECT_EQ(model_toolchain_step_done(m.get()), 1);  // not offered
    m->toolchain_offered = true;
    EXPECT_EQ(model_toolchain_step_done(m.get()), 0);
    m->toolchain_ready = true;
    EXPECT_EQ(model_toolchain_step_done(m.get()), 1);
    m->toolchain_update_available = true;  // update mode: a choice is needed
    EXPECT_EQ(model_toolchain_step_done(m.get()), 0);
    // An available update reopens a finished step until the user chooses. Automatic download is
    // one choice and a local archive path is another; either completes the step by itself.
    m->toolchain_auto_download = true;
    EXPECT_EQ(model_toolchain_step_done(m.get()), 1);
    m->toolchain_auto_download = false;
    copy_text_bounded(m->toolchain_zip_path, sizeof m->toolchain_zip_path, "/dl/tools.zip");
    EXPECT_EQ(model_toolchain_step_done(m.get()), 1);
    m->toolchain_zip_path[0] = '\0';
    m->job_running = true;
    EXPECT_EQ(model_toolchain_step_done(m.get()), 0);
    m->job_running = false;

    copy_text_bounded(m->setup_notice, sizeof m->setup_notice, "x");
    // The third choice keeps the installed toolchain: it sets the flag that completes the step,
    // moves the wizard on to step 1 and replaces an old notice with a message.
    model_keep_current_toolchain(m.get());
    EXPECT_TRUE(m->toolchain_keep_current);
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_STREQ(m->job_message, "Keeping current toolchain — continue with BIOS and disc.");
    EXPECT_STREQ(m->setup_notice, "");
    EXPECT_EQ(model_toolchain_step_done(m.get()), 1);

    // Nothing to keep without an installed toolchain and an update.
    m->toolchain_keep_current = false;
    // The update is still available, but without an installed toolchain the call must leave the
    // flag alone.
    m->toolchain_ready = false;
    model_keep_current_toolchain(m.get());
    EXPECT_FALSE(m->toolchain_keep_current);
}

// Without setup jobs (the DS host) the pending BIOS is adopted and put back at once.
TEST_F(SetupWizardTest, PendingBiosWithoutSetupJobsEndsAsBefore) {
    set_bios("/bios/good");
    copy_text_bounded(m->pending_bios_path, sizeof m->pending_bios_path, "/bios/retail");
    m->bios_prompt_pending = true;
    m->prompt_from_wizard = true;
    // Adopts the pending path and saves the current one, but with setup jobs off no preparation
    // can start, so the old path returns within this call. The checks below want every temporary
    // field cleared and the status to match the restored BIOS.
    run_setup_chain_with_pending_bios(m.get());
    EXPECT_STREQ(m->settings.bios_path, "/bios/good");
    EXPECT_FALSE(m->bios_prompt_pending);
    EXPECT_FALSE(m->previous_bios_saved);
    EXPECT_STREQ(m->previous_bios_path, "");
    EXPECT_STREQ(m->pending_bios_path, "");
    EXPECT_FALSE(m->prompt_from_wizard);
    EXPECT_TRUE(m->bios_ok);
    EXPECT_FALSE(m->bios_needs_prepare);
    // The selection is remembered once, even though the BIOS ends up where it began.
    EXPECT_EQ(g_remembered, 1);
    EXPECT_FALSE(m->job_running);
    EXPECT_FALSE(m->setup_wizard_open);
}

TEST_F(SetupWizardTest, ChainPreparesThePendingBiosAndRestoresItOnFailure) {
    use_setup_jobs();
    m->prepare_bios = prepare_bios_fails;
    set_bios("/bios/good");
    copy_text_bounded(m->pending_bios_path, sizeof m->pending_bios_path, "/bios/retail");
    m->bios_prompt_pending = m->bios_prompt_open = m->setup_wizard_open = true;
    run_setup_chain_with_pending_bios(m.get());
    // The checks that follow read setup_job, which describes this job only if one was really
    // started.
    ASSERT_TRUE(m->job_running);
    EXPECT_EQ(setup_job.kind, kJobPrepareBios);
    EXPECT_STREQ(setup_job.argument_path, "/bios/retail");
    // The pending BIOS is already in the settings while its job runs, with the earlier path kept
    // aside in case the job fails.
    EXPECT_STREQ(m->settings.bios_path, "/bios/retail");
    EXPECT_TRUE(m->previous_bios_saved);
    EXPECT_FALSE(m->bios_prompt_pending || m->bios_prompt_open || m->setup_wizard_open);
    EXPECT_EQ(model_can_play(m.get()), 0);
    // A second start would replace the job in the one held slot, so the chain has to return early
    // here.
    run_setup_chain(m.get());  // ignored while the job runs
    // The preparer fails, and collecting that result brings back the earlier BIOS and sets the
    // notice.
    finish_held_job();
    EXPECT_FALSE(m->job_running);
    EXPECT_STREQ(m->settings.bios_path, "/bios/good");
    EXPECT_STREQ(m->setup_notice, "BIOS prepare failed.");
}

TEST_F(SetupWizardTest, ChainSteps) {
    struct Case {
        const char* name;
        bool toolchain_offered, present, ready, from_wizard, setup_required, content;
        int job_kind;  // -1: no job
        bool wizard_open;
        // A value of -1 means the step is not checked for that row.
        int step;
        const char* bios_after;
    };
    // An absent toolchain stops the chain before any job: from the wizard it reopens at step 0
    // with the new BIOS kept, from the prompt the earlier BIOS comes back. A toolchain the host
    // reports present counts as ready, and the chain goes on to the disc. With no content there is
    // nothing to prepare, so the wizard opens at step 1 and the earlier BIOS returns.
    const Case cases[] = {
        {"toolchain first, from the wizard", true, false, false, true, false, true, -1, true, 0, "/bios/retail"},
        {"toolchain first, from the prompt", true, false, false, false, false, true, -1, false, -1, "/bios/open"},
        {"toolchain present: the disc", true, true, false, false, false, true, kJobPrepareDisc, false, -1,
         "/bios/retail"},
        {"no toolchain page: the disc", false, false, false, false, false, true, kJobPrepareDisc, false, -1,
         "/bios/retail"},
        {"nothing to prepare", false, false, false, false, false, false, -1, true, 1, "/bios/open"},
        {"nothing to prepare, required", false, false, false, true, true, false, -1, true, 1, "/bios/open"},
    };
    use_setup_jobs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Collects the previous row's job before this row's fields are set, because its result
        // changes the model and a job still running would make the chain return early.
        finish_held_job();
        m->toolchain_offered = c.toolchain_offered;
        m->toolchain_present = toolchain_present;
        g_present = c.present;
        m->toolchain_ready = c.ready;
        m->prompt_from_wizard = c.from_wizard;
        m->setup_required = c.setup_required;
        m->setup_wizard_open = c.from_wizard;
        m->setup_wizard_step = -1;
        select(c.content ? "/d.cue" : "", c.content ? "700 MB" : "--");
        // A path no other step uses, so bios_after tells a restored BIOS from a kept one.
        copy_text_bounded(m->previous_bios_path, sizeof m->previous_bios_path, "/bios/open");
        set_bios("/bios/retail");
        m->previous_bios_saved = true;
        m->bios_prompt_open = true;
        // The counter runs on across rows, so each row is measured from its own start.
        int remembered = g_remembered;
        run_setup_chain(m.get());
        EXPECT_FALSE(m->bios_prompt_open);
        EXPECT_EQ(m->job_running, c.job_kind >= 0);
        if (c.job_kind >= 0) {
            EXPECT_EQ(setup_job.kind, c.job_kind);
            EXPECT_STREQ(setup_job.argument_path, "/d.cue");
            EXPECT_GE(g_remembered, remembered + 1);
        }
        EXPECT_EQ(m->setup_wizard_open, c.wizard_open);
        if (c.step >= 0) {
            EXPECT_EQ(m->setup_wizard_step, c.step);
        }
        // No row both comes from the wizard and starts a job. In that combination the flag lasts
        // until the job is collected, as ChainFromTheWizard shows.
        EXPECT_FALSE(m->prompt_from_wizard);
        EXPECT_STREQ(m->settings.bios_path, c.bios_after);
        // Finding the toolchain present updates toolchain_ready; not finding it leaves the flag as
        // the row set it.
        EXPECT_EQ(m->toolchain_ready, c.ready || c.present);
    }
}

TEST_F(SetupWizardTest, ChainFromTheWizard) {
    use_setup_jobs();
    // Leaves just the callback without progress, so the chain has to accept it as a way to prepare
    // content.
    m->prepare_content_with_progress = nullptr;
    m->prepare_content = plain_prepare;
    m->profile = console_profile_by_code("psx");
    set_bios("/bios/good");
    m->setup_wizard_open = true;
    // With nothing to prepare, the call returns without closing the wizard or marking the chain as
    // started from it.
    run_setup_chain_from_wizard(m.get());  // this BIOS needs no preparing
    EXPECT_FALSE(m->prompt_from_wizard);
    EXPECT_TRUE(m->setup_wizard_open);

    set_bios("/bios/retail");
    // This time the BIOS does need preparing, but the blocker for a missing disc stops the chain
    // before it changes anything.
    run_setup_chain_from_wizard(m.get());  // blocked: no disc yet
    EXPECT_FALSE(m->prompt_from_wizard);
    EXPECT_FALSE(m->job_running);

    select("/d.cue", "700 MB", kVerdictNone);
    m->disc_verdict = 1;
    run_setup_chain_from_wizard(m.get());
    ASSERT_TRUE(m->job_running);
    EXPECT_EQ(setup_job.kind, kJobPrepareDisc);
    EXPECT_TRUE(m->prompt_from_wizard);  // the failure below reopens the wizard
    EXPECT_FALSE(m->setup_wizard_open);
    // plain_prepare fails, and the wizard flag decides what follows: the wizard reopens at step 1
    // with the notice, and the flag is then cleared so that a later run does not inherit it.
    finish_held_job();
    EXPECT_STREQ(m->setup_notice, "Disc prepare failed.");
    EXPECT_TRUE(m->setup_wizard_open);
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_FALSE(m->prompt_from_wizard);
}
