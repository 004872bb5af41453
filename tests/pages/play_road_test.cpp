// The PLAY road: what a PLAY press leads to for each kind of mod host.
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/play_road.h"
#include "pages_test_support.h"
#include "support/fake_mod_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testing_support::FakeModHost;
using Throw = FakeModHost::Throw;

// What one press is expected to leave behind: action, view and status are read from the model,
// job_running from the job, and the two counts from the fake host. job_running is compared with
// two fields of the job, running and start_requested, so a row cannot expect one without the
// other.
struct Outcome {
    int action;
    int view;
    std::string status;
    bool job_running;     // a background commit was requested
    int commits;          // commits made on this thread during the press
    int prepares;
};

// set_up runs after the model is built and its status line is filled, so it can change the host
// table and the model alike. With use_host false the model gets a null mod host, while the
// FakeModHost still exists and its counters must stay at 0.
struct Case {
    const char* name;
    std::function<void(FakeModHost&, LauncherModel&)> set_up;
    Outcome expected;
    bool use_host = true;
};

// With this flag set, a press asks the host's prepare slot first instead of committing on the
// spot. A model in resume_mode is the exception, as the in-game row shows.
void background(FakeModHost& h) { h.table.background_commit = 1; }

TEST(PlayRoad, EachHostAnswerLeadsWhereItShould) {
    // Each row starts with the status "old status". An expected "" therefore shows that the road
    // cleared the line before playing, and an expected "old status" that it left the line alone
    // while a job was requested.
    const Case cases[] = {
        {"no mod host", [](FakeModHost&, LauncherModel&) {}, {kActionPlay, kViewDashboard, "", false, 0, 0}, false},
        {"host without a commit slot", [](FakeModHost& h, LauncherModel&) { h.table.commit = nullptr; },
         {kActionPlay, kViewDashboard, "", false, 0, 0}},
        {"commit ok", [](FakeModHost&, LauncherModel&) {}, {kActionPlay, kViewDashboard, "", false, 1, 0}},
        {"commit fails with last_error",
         [](FakeModHost& h, LauncherModel&) {
             // A commit result of 0 means failure: the game is not started, the Mods view opens
             // and the host's own error text becomes the status.
             h.commit_result = 0;
             h.last_error = "mods.ini could not be saved";
         },
         {kActionNone, kViewMods, "mods.ini could not be saved", false, 1, 0}},
        {"commit fails with an empty last_error", [](FakeModHost& h, LauncherModel&) { h.commit_result = 0; },
         {kActionNone, kViewMods, "The mod operation failed.", false, 1, 0}},
        {"commit fails without a last_error slot",
         [](FakeModHost& h, LauncherModel&) {
             // The slot itself is null here, so it must be tested before it is called. The fixed
             // sentence is the same one an empty error text gives.
             h.commit_result = 0;
             h.table.last_error = nullptr;
         },
         {kActionNone, kViewMods, "The mod operation failed.", false, 1, 0}},
        {"background host in game commits at once",
         [](FakeModHost& h, LauncherModel& m) {
             // The flag is set, yet the expected counts are one commit and no prepare: in a
             // running game the commit is made during the press.
             background(h);
             m.resume_mode = true;
         },
         {kActionPlay, kViewDashboard, "", false, 1, 0}},
        {"background, prepare answers 1 (nothing to commit)",
         [](FakeModHost& h, LauncherModel&) {
             // Answer 1 skips the commit altogether: PLAY goes ahead with 0 commits and 1 prepare.
             background(h);
             h.prepare_result = 1;
         },
         {kActionPlay, kViewDashboard, "", false, 0, 1}},
        {"background, prepare answers 0 (commit job)",
         [](FakeModHost& h, LauncherModel&) {
             // Answer 0 leaves the action at none, because the game may only start after the job
             // has committed. No commit is counted during the press itself.
             background(h);
             h.prepare_result = 0;
         },
         {kActionNone, kViewDashboard, "old status", true, 0, 1}},
        {"background, prepare answers 3",
         [](FakeModHost& h, LauncherModel&) {
             // Answer 3 is a failure like a failed commit: no job is requested and the error text
             // is shown on the Mods view.
             background(h);
             h.prepare_result = 3;
             h.last_error = "a package is missing";
         },
         {kActionNone, kViewMods, "a package is missing", false, 0, 1}},
        {"background, prepare answers 3 without a text",
         [](FakeModHost& h, LauncherModel&) {
             background(h);
             h.prepare_result = 3;
             h.last_error_null = true;
         },
         {kActionNone, kViewMods, "The mod operation failed.", false, 0, 1}},
        {"background, prepare throws a standard exception",
         [](FakeModHost& h, LauncherModel&) {
             // A standard exception brings a text of its own, which becomes the status. Another
             // thrown type has none to read, so the next row expects a fixed sentence.
             background(h);
             h.prepare_throws = Throw::Standard;
         },
         {kActionNone, kViewMods, "prepare exploded", false, 0, 1}},
        {"background, prepare throws something else",
         [](FakeModHost& h, LauncherModel&) {
             background(h);
             h.prepare_throws = Throw::Other;
         },
         {kActionNone, kViewMods, "The mod preparation callback raised an exception.", false, 0, 1}},
        {"background, the token call throws",
         [](FakeModHost& h, LauncherModel&) {
             // The count of 0 prepares shows that the token is fetched before prepare is called,
             // and that an exception from it ends the press in the same way.
             background(h);
             h.token_throws = Throw::Standard;
         },
         {kActionNone, kViewMods, "token exploded", false, 0, 0}},
        {"background without preparation slots requests the job",
         [](FakeModHost& h, LauncherModel&) {
             // Without a prepare slot nobody can say that there is nothing to commit, so the job
             // is requested straight away.
             background(h);
             h.table.prepare = nullptr;
         },
         {kActionNone, kViewDashboard, "old status", true, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModHost host;
        // The model keeps a pointer to host.table, so what set_up changes in the table afterwards
        // is still seen by the press.
        auto model = pages_test::make_ds_model(c.use_host ? &host.table : nullptr);
        copy_text_bounded(model->status_line, sizeof model->status_line, "old status");
        c.set_up(host, *model);
        LauncherModCommitJob job;
        run_play_road(model.get(), &job);
        EXPECT_EQ(model->action, c.expected.action);
        EXPECT_EQ(model->view, c.expected.view);
        EXPECT_STREQ(model->status_line, c.expected.status.c_str());
        EXPECT_EQ(job.running, c.expected.job_running);
        EXPECT_EQ(job.start_requested, c.expected.job_running);
        EXPECT_EQ(host.commits.load(), c.expected.commits);
        EXPECT_EQ(host.prepares, c.expected.prepares);
        if (host.commits) {
            EXPECT_EQ(host.committed_path(), "/games/Zelvane.nds");
        }
        if (host.prepares) {
            // The fake records the paths of a prepare call joined by "|". Both are the ROM that
            // make_ds_model selected.
            EXPECT_EQ(host.prepare_paths[0], "/games/Zelvane.nds|/games/Zelvane.nds");
            EXPECT_EQ(host.prepare_play_flags[0], 1);
        }
        if (job.running) {
            // The job outlives the press, so it has to carry the wish to play and the ROM's path
            // itself.
            EXPECT_TRUE(job.play_after_commit);
            EXPECT_EQ(job.game_path, "/games/Zelvane.nds");
        }
    }
}

TEST(PlayRoad, APressWhileTheJobRunsIsIgnored) {
    FakeModHost host;
    host.table.background_commit = 1;
    auto model = pages_test::make_ds_model(&host.table);
    LauncherModCommitJob job;
    job.running = true;
    // This text is a marker: a press that set the job up afresh would be likely to overwrite it.
    copy_text_bounded(job.prep_message, sizeof job.prep_message, "kept");
    run_play_road(model.get(), &job);
    EXPECT_EQ(model->action, kActionNone);
    // The counters only count up from 0, so a sum of 0 means that none of the three calls was
    // made.
    EXPECT_EQ(host.prepares + host.tokens + host.commits, 0);
    EXPECT_STREQ(job.prep_message, "kept");
}

TEST(PlayRoad, WithoutAJobObjectTheModsArePreparedHere) {
    FakeModHost host;
    auto model = pages_test::make_ds_model(&host.table);
    // A null job leaves nothing to hand the work to, so the commit happens inside the call and
    // PLAY follows at once.
    run_play_road(model.get(), nullptr);
    EXPECT_EQ(model->action, kActionPlay);
    EXPECT_EQ(host.commits.load(), 1);

    // The first press left kActionPlay here. Without the reset, the second check could not tell a
    // refused press from the old value.
    model->action = kActionNone;
    host.commit_result = 0;
    host.last_error = "no space left";
    run_play_road(model.get(), nullptr);
    EXPECT_EQ(model->action, kActionNone);
    EXPECT_STREQ(model->status_line, "no space left");
    // prepare_mods_for_play leaves the view alone.
    EXPECT_EQ(model->view, kViewDashboard);
}

// A BIOS check that fails after a good commit keeps the game from starting.
int refusing_bios_status(const char*, MeridoLauncherCBiosStatus* out) {
    out->ok = 0;
    out->refuse = 1;
    copy_text_bounded(out->text, sizeof out->text, "biosnds9.rom has the wrong size");
    return 1;
}

TEST(PlayRoad, PrepareModsForPlayChecksTheBiosOfAGameThatNeedsOne) {
    EXPECT_TRUE(prepare_mods_for_play(nullptr));
    FakeModHost host;
    auto model = pages_test::make_ds_model(&host.table);
    model->needs_bios = true;
    model->bios_status = refusing_bios_status;
    copy_text_bounded(model->settings.bios_path, sizeof model->settings.bios_path, "/bios/biosnds9.rom");
    EXPECT_FALSE(prepare_mods_for_play(model.get()));
    // The commit still counts although the call returns false: the BIOS refusal does not undo or
    // prevent it.
    EXPECT_EQ(host.commits.load(), 1);
    EXPECT_FALSE(model->bios_ok);
    EXPECT_STREQ(model->status_line, model->bios_status_text);
    // Two empty strings would also pass the comparison above, so the text must be shown to exist.
    EXPECT_NE(model->status_line[0], '\0');
}

TEST(PlayRoad, SetModFailureStatus) {
    set_mod_failure_status(nullptr);
    auto model = pages_test::make_ds_model();
    set_mod_failure_status(model.get());
    EXPECT_STREQ(model->status_line, "The mod operation failed.");
    FakeModHost host;
    host.last_error = std::string(400, 'e');
    model->mod_host = &host.table;
    set_mod_failure_status(model.get());
    // The 400-byte error is cut to its first 255 bytes, which with the closing zero take 256.
    EXPECT_EQ(std::string(model->status_line), std::string(255, 'e'));
}

}  // namespace
