// Automatch over the fake table, drawn by the whole launcher window: joining a queue, the
// "Automatch" picker with its queues, and the "Match found" offer following the host's
// automatch state (opened once per offer, its countdown, its answers and its waiting text).
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/automatch.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::set_text;

// The record starts zeroed, so fields that are not passed here stay zero. The fake get_queue later
// copies it to the launcher whole.
MeridoLauncherCNetplayQueue queue_record(const char* id, const char* label, const char* description,
                                         const char* release) {
    MeridoLauncherCNetplayQueue q{};
    set_text(q.id, id);
    set_text(q.label, label);
    set_text(q.description, description);
    set_text(q.release, release);
    return q;
}

// Fixture whose join_queue slot notes each call and answers with join_answer. The slot reads the
// members through this, so a test can change join_answer between two joins without installing the
// slot again.
class Automatch : public NetplayModel {
protected:
    // The base set-up and build() come first, because the lines after them use the page and the
    // fake table. Text capture is on for the drew_text checks.
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        page.capture_text(true);
        fake().on<&Host::join_queue>([this](const void* queue) {
            joined.push_back(queue ? std::string(static_cast<const char*>(queue)) : "null");
            // The slot takes an untyped pointer, and a test that joins with "" may hand over a
            // single zero byte. The full record is therefore copied only when the first byte is
            // not zero; reading a whole record from "" would run past its end.
            if (queue && *static_cast<const char*>(queue))
                joined_queue = *static_cast<const MeridoLauncherCNetplayQueue*>(queue);
            return join_answer;
        });
    }
    // The whole window on the mode chooser for a few frames.
    void frames(int n = 2) {
        // Two frames by default, so that a dialog opened by a state change in the first is there
        // to be found after the second.
        page.draw_launcher(m);
        page.step(n);
    }

    std::vector<std::string> joined;   // the first bytes of each queue handed over
    // The last record with a non-empty start, kept whole so that a test can check that its bytes
    // came back unchanged.
    MeridoLauncherCNetplayQueue joined_queue{};
    // 0 is a successful join; the refusal test uses 3 for a failure.
    int join_answer = 0;
};

// Walks the message through its cases in order: cleared by a successful join, a fixed text when
// the host gives no reason, the host's own reason cleaned, and untouched when no join is
// attempted. Each step leaves the slots as the next one needs them.
TEST_F(Automatch, JoiningClearsTheMessageAndARefusalSaysWhy) {
    copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "before");
    join_automatch_queue(m, "");
    EXPECT_EQ(joined, std::vector<std::string>{""});
    EXPECT_STREQ(m->lobby_message, "");

    // From here the join is refused. First there is no text from the host, then an empty one; both
    // must end in the same fixed sentence rather than a blank message.
    join_answer = 3;
    join_automatch_queue(m, "");
    EXPECT_STREQ(m->lobby_message, "Could not join the automatch queue.");
    fake().answer_text<&Host::matchmaking_message>("");
    join_automatch_queue(m, "");
    EXPECT_STREQ(m->lobby_message, "Could not join the automatch queue.");
    // The newline and the escape byte are taken out and leave nothing behind, so the reason fits
    // on one line with single spaces.
    fake().answer_text<&Host::matchmaking_message>("Queue closed\n for \x1bmaintenance");
    join_automatch_queue(m, "");
    EXPECT_STREQ(m->lobby_message, "Queue closed for maintenance");

    // Without the slot there is nothing to call, so an older message must survive: clearing it is
    // part of a join that is really made.
    fake().clear<&Host::join_queue>();
    copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "before");
    join_automatch_queue(m, "");
    EXPECT_STREQ(m->lobby_message, "before");
    m->netplay_on = false;
    // The slot is put back so that only netplay_on can stop the call. The earlier joins are wiped
    // from the call log, or called() would find those.
    fake().on<&Host::join_queue>([](const void*) { return 0; }).clear_calls();
    join_automatch_queue(m, "");
    EXPECT_FALSE(fake().called("join_queue"));
}

// Of the three queues the middle one cannot be read. The picker has to leave it out yet keep the
// host's numbering for the others, which the ids queue0 and queue2 show.
TEST_F(Automatch, ThePickerHandsTheClickedQueueOverAndCloses) {
    const std::vector<MeridoLauncherCNetplayQueue> queues = {
        queue_record("ranked", "Ranked 1v1", "Best of three, ranked.", "US rev 0"),
        queue_record("broken", "never shown", "", ""),
        queue_record("casual\n", "", "", ""),
    };
    fake().answer<&Host::queue_count>(3).on<&Host::get_queue>([&](int i, MeridoLauncherCNetplayQueue* out) {
        // Answers 0 and leaves out as it was, so the picker must go by the return value and not
        // draw the record.
        if (i == 1) return 0;   // skipped
        *out = queues[size_t(i)];
        return 1;
    });
    m->automatch_picker_open = true;
    frames();
    EXPECT_TRUE(page.drew_text("Pick a queue. The server owns these settings"));
    // In ImGui only the part from ### on makes the id, so the button is found by its host index
    // whatever its label says.
    EXPECT_TRUE(page.find("Ranked 1v1###queue0"));
    EXPECT_TRUE(page.drew_text("Best of three, ranked."));
    EXPECT_TRUE(page.drew_text("Release US rev 0"));
    EXPECT_FALSE(page.drew_text("never shown"));
    // The unlabelled queue shows its id, cleaned.
    const RecordedItem* unlabelled = page.find("casual###queue2");
    ASSERT_TRUE(unlabelled);
    EXPECT_FLOAT_EQ(unlabelled->rect.GetWidth(), 280.0f);
    EXPECT_FLOAT_EQ(unlabelled->rect.GetHeight(), 34.0f);
    EXPECT_FALSE(page.drew_text("This server has no automatch queues."));

    ASSERT_TRUE(page.click("casual###queue2"));
    ASSERT_EQ(joined.size(), 1u);
    // Cleaning is for display only. The button reads "casual", but the host gets its id with the
    // newline still in it and can match it to its own queue.
    EXPECT_STREQ(joined_queue.id, "casual\n") << "the record goes back as the host gave it";
    EXPECT_FALSE(m->automatch_picker_open);
    page.step(2);
    EXPECT_FALSE(page.find("Ranked 1v1###queue0")) << "the picker closed";
}

// A count of 0 and a missing queue_count slot must look the same to the player. Each round ends
// with the picker closed, so the second one opens it afresh.
TEST_F(Automatch, APickerWithoutQueuesSaysSoAndCancelCloses) {
    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "no queues" : "no queue_count slot");
        if (counted) fake().answer<&Host::queue_count>(0);
        else fake().clear<&Host::queue_count>();
        m->automatch_picker_open = true;
        frames();
        EXPECT_TRUE(page.drew_text("This server has no automatch queues."));
        ASSERT_TRUE(page.click("Cancel"));
        EXPECT_FALSE(m->automatch_picker_open);
        page.step(2);
        EXPECT_FALSE(page.drew_text("This server has no automatch queues."));
    }
    // Checked after both rounds: closing with Cancel hands no queue to the host.
    EXPECT_TRUE(joined.empty());
}

// Adds an automatch state and an offer that the tests steer. The slots read state, has_offer and
// offer at each call, so an assignment in a test shows in the next frames.
class MatchFound : public Automatch {
protected:
    void SetUp() override {
        Automatch::SetUp();
        set_text(offer.opponent, "Rook");
        set_text(offer.handle, "rook");
        set_text(offer.country, "se");
        set_text(offer.queue, "Casual");
        offer.latency_ms = 48;
        offer.seconds_left = 20;
        fake().on<&Host::automatch_state>([this] { return state; })
            .on<&Host::get_match_offer>([this](MeridoLauncherCNetplayMatchOffer* out) {
                *out = offer;
                return has_offer;
            })
            .fill<&Host::answer_match_offer>();
    }

    // Picks the answers out of the log of all host calls, with their argument, so that the calls
    // made while drawing do not disturb the comparison.
    std::vector<std::string> answers() {
        std::vector<std::string> found;
        for (const std::string& call : fake().calls())
            if (call.starts_with("answer_match_offer(")) found.push_back(call);
        return found;
    }

    // With 2 the offer can be answered, with 3 it waits for the other player; 0 and 1 show no
    // offer.
    int state = 0;
    // The return value of get_match_offer. At 0 the record is still filled in, so a test can see
    // that the launcher does not use it.
    int has_offer = 1;
    MeridoLauncherCNetplayMatchOffer offer{};
};

TEST_F(MatchFound, FollowsTheAutomatchStateAndOpensOncePerOffer) {
    frames();
    EXPECT_FALSE(page.find("Accept"));
    EXPECT_FALSE(m->match_offer_open);

    state = 2;
    frames();
    EXPECT_TRUE(m->match_offer_open);
    EXPECT_TRUE(page.find("Accept"));
    for (const char* text : {"Rook", "@rook", "Queue: Casual", "Estimated latency: ~48 ms", "Auto-declines in 20s",
                             "Declining or letting this lapse puts you on a short queue cooldown."})
        EXPECT_TRUE(page.drew_text(text)) << text;

    state = 1;   // the offer lapsed: back in the queue
    frames();
    EXPECT_FALSE(m->match_offer_open);
    EXPECT_FALSE(page.find("Accept"));

    // The dialog opens here straight in its waiting form, without having been through state 2, so
    // the buttons must be missing from the first.
    state = 3;   // a new offer, already accepted elsewhere
    frames();
    EXPECT_TRUE(m->match_offer_open);
    EXPECT_TRUE(page.drew_text("Waiting for Rook to accept..."));
    EXPECT_TRUE(page.drew_text("If they decline you go back to the front of the queue, not the back."));
    EXPECT_FALSE(page.find("Accept"));

    // An offer already opened once is not opened again while it lasts.
    state = 0;
    frames();
    state = 2;
    // Set by hand, the flag says that this offer was opened before. The change from 0 to 2 alone
    // would open the dialog; with the flag set it must not.
    m->match_offer_open = true;
    frames();
    EXPECT_FALSE(page.find("Accept"));
}

// The fake state stays at 2 after a click, so the dialog stays up too: it follows the host, not
// the button. That is why Decline can be clicked right after Accept in one test.
TEST_F(MatchFound, AcceptAndDeclineAnswerTheHost) {
    state = 2;
    frames();
    const RecordedItem* accept = page.find("Accept");
    const RecordedItem* decline = page.find("Decline");
    ASSERT_TRUE(accept && decline);
    EXPECT_FLOAT_EQ(accept->rect.GetWidth(), 140.0f);
    EXPECT_FLOAT_EQ(decline->rect.GetHeight(), 34.0f);
    EXPECT_FLOAT_EQ(accept->rect.Min.y, decline->rect.Min.y) << "on one line";
    // Drops what was logged so far, so each comparison sees only the answer of its own click: 1 to
    // accept, 0 to decline.
    fake().clear_calls();
    ASSERT_TRUE(page.click("Accept"));
    EXPECT_EQ(answers(), std::vector<std::string>{"answer_match_offer(1)"});
    fake().clear_calls();
    ASSERT_TRUE(page.click("Decline"));
    EXPECT_EQ(answers(), std::vector<std::string>{"answer_match_offer(0)"});
}

// Each round opens the dialog waiting (3), turns it into one that can be answered (2) and closes
// it (0), so that the next round starts with a new offer. In the last case the name "Rook" is in
// the record, but has_offer is 0, so neither text may use it.
TEST_F(MatchFound, WaitingTextsNameTheOpponentOrTheOtherPlayer) {
    struct Case {
        const char* situation;
        const char* opponent;
        int has_offer;
        const char* heading;
        const char* waiting;
    } cases[] = {
        {"named", "Ro\nok", 1, "Rook", "Waiting for Rook to accept..."},
        {"unnamed", "", 1, "Opponent", "Waiting for the other player to accept..."},
        {"no offer", "Rook", 0, "An opponent is ready.", "Waiting for the other player to accept..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        set_text(offer.opponent, c.opponent);
        has_offer = c.has_offer;
        state = 3;
        frames();
        EXPECT_TRUE(page.drew_text(c.heading)) << page.text();
        EXPECT_TRUE(page.drew_text(c.waiting)) << page.text();
        EXPECT_FALSE(page.find("Accept"));
        state = 2;
        frames();
        EXPECT_TRUE(page.find("Accept"));
        EXPECT_FALSE(page.drew_text("Waiting for"));
        state = 0;
        frames();
    }
}

TEST_F(MatchFound, AnUnmeasuredLatencyAndTheCountdownColour) {
    // A negative latency means not measured, and must not be printed as a number.
    offer.latency_ms = -1;
    state = 2;
    frames();
    EXPECT_TRUE(page.drew_text("Estimated latency: unknown"));
    // The colour changes between 6 and 5 seconds. 0 and -3 keep the late colour, so a countdown
    // that has run past its end does not turn back.
    for (auto [seconds, colour] : {std::pair{20, 11}, {6, 11}, {5, 14}, {0, 14}, {-3, 14}})
        EXPECT_EQ(match_offer_countdown_colour(seconds), colour) << seconds;
    // Both sides of the range are tried: 2 and 3 show the dialog, their neighbours 1 and 4 do not.
    EXPECT_FALSE(match_offer_shown(0));
    EXPECT_FALSE(match_offer_shown(1));
    EXPECT_TRUE(match_offer_shown(2));
    EXPECT_TRUE(match_offer_shown(3));
    EXPECT_FALSE(match_offer_shown(4));
}

TEST_F(MatchFound, NothingWithoutTheStateSlotOrWithNetplayOff) {
    fake().clear<&Host::automatch_state>();
    frames();
    EXPECT_FALSE(page.find("Accept"));
    // The state now asks for a dialog, so only netplay_on holds it back. The host must not even be
    // asked for its state.
    fake().on<&Host::automatch_state>([] { return 2; });
    m->netplay_on = false;
    frames();
    EXPECT_FALSE(page.find("Accept"));
    EXPECT_FALSE(fake().called("automatch_state"));
}

}  // namespace
