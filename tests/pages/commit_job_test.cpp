// The mod commit job on its worker thread, driven the way the frame loop drives it: the
// loop-end poll, the background preparation and the start after drawing. The fake host's
// latch holds the commit on the worker while the test acts on the GUI side.
#include "lumora/pages/mod_commit_job.h"
#include "lumora/pages/play_road.h"
#include "pages_test_support.h"
#include "support/fake_mod_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using testing_support::FakeModHost;
using Throw = FakeModHost::Throw;

// Polls as the frame loop does, once per "frame", until the loop would end or the job is
// idle again; false when that takes longer than five seconds.
bool poll_until_settled(LauncherModel* model, LauncherModCommitJob& job, bool& close_requested, bool* ended) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        bool end = commit_job_loop_should_end(model, job, close_requested);
        if (end || !job.running) {
            if (ended) *ended = end;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class CommitJob : public ::testing::Test {
protected:
    void SetUp() override {
        host.table.background_commit = 1;
        model = pages_test::make_ds_model(&host.table);
    }
    FakeModHost host;
    std::unique_ptr<LauncherModel> model;
    LauncherModCommitJob job;
    bool close_requested = false;
};

TEST_F(CommitJob, PlayAfterABackgroundCommit) {
    host.prepare_result = 0;
    host.close_latch();
    run_play_road(model.get(), &job);
    ASSERT_TRUE(job.start_requested);
    start_requested_commit_job(job, close_requested);
    EXPECT_FALSE(job.start_requested);
    ASSERT_TRUE(host.wait_for_commit_entered());

    // While the worker is held, frames pass without ending the loop, and PLAY does nothing.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(commit_job_loop_should_end(model.get(), job, close_requested));
    run_play_road(model.get(), &job);
    EXPECT_EQ(host.prepares, 1);
    EXPECT_TRUE(job.running);

    host.open_latch();
    bool ended = false;
    ASSERT_TRUE(poll_until_settled(model.get(), job, close_requested, &ended));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(job.running);
    EXPECT_FALSE(job.thread.joinable());
    EXPECT_TRUE(job.ok);
    EXPECT_EQ(model->action, kActionPlay);
    EXPECT_STREQ(model->status_line, "");
    EXPECT_EQ(host.committed_path(), "/games/Zelvane.nds");
}

TEST_F(CommitJob, ClosingWhileTheJobRunsWinsOverItsResult) {
    host.prepare_result = 0;
    host.close_latch();
    run_play_road(model.get(), &job);
    // The close arrives in the frame the job starts.
    close_requested = true;
    start_requested_commit_job(job, close_requested);
    EXPECT_TRUE(job.close_when_finished);
    close_requested = false;
    ASSERT_TRUE(host.wait_for_commit_entered());
    EXPECT_FALSE(commit_job_loop_should_end(model.get(), job, close_requested));

    host.open_latch();
    bool ended = false;
    ASSERT_TRUE(poll_until_settled(model.get(), job, close_requested, &ended));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(close_requested);
    // The commit succeeded with play after commit, but closing wins: no Play.
    EXPECT_EQ(model->action, kActionNone);
}

TEST_F(CommitJob, FailedAndThrowingCommitsReachTheStatusLine) {
    struct Case {
        const char* name;
        int result;
        Throw throws;
        std::string last_error;
        std::string status;
    } cases[] = {
        {"host error text", 0, Throw::Nothing, "the disc is read-only", "the disc is read-only"},
        {"empty error text", 0, Throw::Nothing, "", "The mod operation failed."},
        {"standard exception", 1, Throw::Standard, "", "commit exploded"},
        {"other exception", 1, Throw::Other, "", "The mod operation raised an exception."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModHost h;
        h.commit_result = c.result;
        h.commit_throws = c.throws;
        h.last_error = c.last_error;
        auto m = pages_test::make_ds_model(&h.table);
        LauncherModCommitJob j;
        bool close = false;
        ASSERT_TRUE(j.request(h.table.commit, h.table.last_error, h.table.user, "/games/Zelvane.nds"));
        j.play_after_commit = true;
        start_requested_commit_job(j, close);
        bool ended = true;
        ASSERT_TRUE(poll_until_settled(m.get(), j, close, &ended));
        EXPECT_FALSE(ended);
        EXPECT_FALSE(j.ok);
        EXPECT_STREQ(m->status_line, c.status.c_str());
        EXPECT_EQ(m->view, kViewMods);
        EXPECT_EQ(m->action, kActionNone);
    }
}

TEST_F(CommitJob, RequestsAreRefusedWithoutACommitOrWhileRunning) {
    EXPECT_FALSE(job.request(nullptr, nullptr, nullptr, "x"));
    EXPECT_FALSE(job.running);
    host.close_latch();
    ASSERT_TRUE(job.request(host.table.commit, nullptr, host.table.user, nullptr));
    EXPECT_EQ(job.game_path, "");
    start_requested_commit_job(job, false);
    EXPECT_FALSE(job.request(host.table.commit, nullptr, host.table.user, "other"));
    EXPECT_EQ(job.game_path, "");
    // prepare asking for a commit while one runs fails.
    host.prepare_result = 0;
    EXPECT_EQ(job.prepare(&host.table, "other", false), 3);
    host.open_latch();
    ASSERT_TRUE(poll_until_settled(model.get(), job, close_requested, nullptr));
    EXPECT_EQ(host.committed_path(), "");
}

TEST_F(CommitJob, BackgroundPreparationRunsOncePerHostPathAndToken) {
    host.prepare_result = 1;
    copy_text_bounded(model->status_line, sizeof model->status_line, "old");
    run_background_mod_preparation(model.get(), job, false, false);
    EXPECT_EQ(host.prepares, 1);
    EXPECT_EQ(host.prepare_play_flags.back(), 0);
    EXPECT_STREQ(model->status_line, "");
    // Same host, path and token: not asked again.
    run_background_mod_preparation(model.get(), job, false, false);
    EXPECT_EQ(host.prepares, 1);
    // A new token prepares again.
    host.token = 2;
    run_background_mod_preparation(model.get(), job, false, false);
    EXPECT_EQ(host.prepares, 2);

    // Not while the GUI is busy, closing, in game, or on a netplay view.
    host.token = 3;
    run_background_mod_preparation(model.get(), job, false, true);
    run_background_mod_preparation(model.get(), job, true, false);
    model->resume_mode = true;
    run_background_mod_preparation(model.get(), job, false, false);
    model->resume_mode = false;
    model->view = kViewLobbyRoom;
    run_background_mod_preparation(model.get(), job, false, false);
    model->view = kViewDashboard;
    EXPECT_EQ(host.prepares, 2);

    // A commit is needed: the job is requested and started after drawing; it stays open.
    host.prepare_result = 0;
    run_background_mod_preparation(model.get(), job, false, false);
    ASSERT_TRUE(job.start_requested);
    EXPECT_FALSE(job.play_after_commit);
    start_requested_commit_job(job, false);
    bool ended = true;
    ASSERT_TRUE(poll_until_settled(model.get(), job, close_requested, &ended));
    EXPECT_FALSE(ended);
    EXPECT_EQ(model->action, kActionNone);
    EXPECT_STREQ(model->status_line, "");
    EXPECT_EQ(host.commits.load(), 1);
}

TEST_F(CommitJob, AThrowingPreparationIsNotRetriedUntilHostOrPathChange) {
    for (Throw what : {Throw::Standard, Throw::Other}) {
        for (bool token_throws : {false, true}) {
            SCOPED_TRACE(std::string(what == Throw::Standard ? "standard" : "other") + (token_throws ? " token" : " prepare"));
            FakeModHost h;
            h.table.background_commit = 1;
            (token_throws ? h.token_throws : h.prepare_throws) = what;
            auto m = pages_test::make_ds_model(&h.table);
            LauncherModCommitJob j;
            run_background_mod_preparation(m.get(), j, false, false);
            EXPECT_EQ(m->view, kViewMods);
            std::string expected = what == Throw::Other ? "The mod preparation callback raised an exception."
                                   : token_throws       ? "token exploded"
                                                        : "prepare exploded";
            EXPECT_EQ(std::string(m->status_line), expected);
            int calls = h.tokens + h.prepares;
            for (int frame = 0; frame < 5; ++frame) run_background_mod_preparation(m.get(), j, false, false);
            EXPECT_EQ(h.tokens + h.prepares, calls);
            // Another game path is prepared again.
            copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Other.nds");
            run_background_mod_preparation(m.get(), j, false, false);
            EXPECT_GT(h.tokens + h.prepares, calls);
        }
    }
}

TEST_F(CommitJob, PreparationStateHelpers) {
    job.set_preparation_error(nullptr);
    EXPECT_STREQ(job.prep_message, "The mod operation failed.");
    job.set_preparation_error("");
    EXPECT_STREQ(job.prep_message, "The mod operation failed.");
    job.set_preparation_error(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(job.prep_message).size(), 1023u);
    job.prep_failed = true;
    EXPECT_TRUE(job.mark_prepared(&host.table, "/a", 9));
    EXPECT_TRUE(job.prepared);
    EXPECT_FALSE(job.prep_failed);
    EXPECT_EQ(job.prepared_key, "/a");
    EXPECT_EQ(job.prepared_token, 9u);
}

}  // namespace
