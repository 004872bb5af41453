// Taking a match the netplay host has ready - refused without a game, held while the
// lobby's mods do not apply, played otherwise - and the blocked-player list handed to the
// host once per connection, whole.
#include "lumora/netplay/match_launch.h"
#include "lumora/netplay/moderation.h"
#include "lumora/pages/page_views.h"
#include "netplay_test_support.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::FakeModHost;

// The mod host's apply_lobby_mods: logged, refused while the fake refuses "apply_lobby_mods".
int apply_lobby_mods(void* user, const char* path) {
    // The table's user pointer is the fake that owns it, which is how a plain function reaches the
    // fake's log and refusals.
    auto* host = static_cast<FakeModHost*>(user);
    // A null path is spelled out, because adding a null char pointer to a std::string is undefined
    // behaviour.
    host->calls.push_back(std::string("apply_lobby_mods ") + (path ? path : "(null)"));
    auto refusal = host->refusals.find("apply_lobby_mods");
    if (refusal == host->refusals.end()) return 1;
    // The reason is left in last_error and the return value only says that it failed. The launch
    // shows that text to the player, or a general one when it is empty.
    host->last_error = refusal->second;
    return 0;
}

// Sets up a match that is ready from the start and a mod host that accepts, but no game. Each test
// then adds the game and takes away what it wants to see missing.
class MatchLaunch : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        m->mod_host = &mods().table;
        // The model holds a pointer to this table and not a copy, so a slot put in or removed
        // later, even in the middle of a test, counts at once.
        mods().table.apply_lobby_mods = apply_lobby_mods;
        match.kind = 1;
        match.local_slot = 1;
        match.session_id = 0xC0FFEEu;
        // The two arrays get different patterns, 1, 8, 15 and 255, 254, 253, so a shortened copy
        // or two swapped arrays would show up in the comparison.
        for (size_t i = 0; i < sizeof match.match_data_a; ++i) match.match_data_a[i] = uint8_t(i * 7 + 1);
        for (size_t i = 0; i < sizeof match.match_data_b; ++i) match.match_data_b[i] = uint8_t(255 - i);
        // The match is written out even when pending is 0. The caller therefore has to go by the
        // return value and not by what it finds in the struct.
        fake().on<&Host::take_match>([this](MeridoLauncherCNetplayMatch* out) {
            *out = match;
            return pending;
        }).fill<&Host::match_launch_done>();
    }
    FakeModHost& mods() { return page.mod_host; }
    void select_game() {
        m->content_selected = true;
        copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
        m->content_verdict = kVerdictVerified;
    }
    // Captures stderr around a single attempt, so the text returned belongs to this call alone and
    // an empty string proves that nothing was logged.
    std::string take() {
        testing::internal::CaptureStderr();
        take_netplay_launch(m);
        return testing::internal::GetCapturedStderr();
    }

    MeridoLauncherCNetplayMatch match{};
    int pending = 1;
};

// A missing or empty noun falls back to ROM in both the log line and the message; any other noun
// is used as it is.
TEST_F(MatchLaunch, WithoutAGameTheLaunchIsRefusedAndTakenOff) {
    const struct {
        const char* noun;
        const char* word;
    } nouns[] = {{nullptr, "ROM"}, {"", "ROM"}, {"disc", "disc"}};
    for (const auto& n : nouns) {
        SCOPED_TRACE(n.word);
        // The count of match_launch_done below is meant for one noun, so each pass starts with an
        // empty log.
        fake().clear_calls();
        m->media_noun = n.noun;
        EXPECT_EQ(take(), std::string("netplay: launch refused: no verified ") + n.word + " selected\n");
        EXPECT_EQ(std::string(m->lobby_message), std::string("Cannot start: select your ") + n.word + " first.");
        // The refused match is reported as done all the same. Left pending, it would be taken and
        // refused again on the next attempt.
        EXPECT_EQ(fake().count("match_launch_done"), 1);
        EXPECT_EQ(m->action, 0);
        EXPECT_EQ(m->settings.netplay_match.kind, 0);
    }
    EXPECT_TRUE(mods().calls.empty()) << "no mods applied without a game";
}

// Unlike a missing game, mods that fail to apply do not end the match: match_launch_done is held
// back, so the host keeps offering it and each later attempt tries the mods again.
TEST_F(MatchLaunch, ModsThatDoNotApplyHoldTheMatchUntilTheyDo) {
    select_game();
    mods().refuse("apply_lobby_mods", "The texture pack is missing.");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(mods().calls, std::vector<std::string>{"apply_lobby_mods /games/Zelvane.nds"});
    // The lobby message adds its prefix to the mod host's reason, while the status line carries
    // the reason alone.
    EXPECT_STREQ(m->lobby_message, "Cannot start: The texture pack is missing.");
    EXPECT_STREQ(m->status_line, "The texture pack is missing.");
    EXPECT_FALSE(fake().called("match_launch_done")) << "the match stays pending";
    EXPECT_EQ(m->action, 0);

    mods().refuse("apply_lobby_mods", "");   // no reason given
    take();
    EXPECT_STREQ(m->lobby_message, "Cannot start: The mod operation failed.");
    EXPECT_FALSE(fake().called("match_launch_done"));

    // The next frame tries again; once the mods apply the match goes on by itself.
    mods().refusals.clear();
    take();
    EXPECT_EQ(fake().count("match_launch_done"), 1);
    EXPECT_EQ(m->action, kActionPlay);
}

TEST_F(MatchLaunch, AReadyMatchIsCopiedWholeAndPlayed) {
    select_game();
    EXPECT_EQ(take(), "");
    // Compares the whole struct, so both data arrays and the slot must have arrived along with the
    // kind and session id.
    EXPECT_EQ(std::memcmp(&m->settings.netplay_match, &match, sizeof match), 0);
    EXPECT_EQ(fake().count("match_launch_done"), 1);
    EXPECT_EQ(m->action, kActionPlay);
    EXPECT_EQ(mods().calls.size(), 1u);

    // Without the mod host's slot there is nothing to apply.
    m->action = 0;
    mods().table.apply_lobby_mods = nullptr;
    take();
    EXPECT_EQ(m->action, kActionPlay);
    // Still the one call from the first attempt; the missing slot is skipped and does not hold the
    // match.
    EXPECT_EQ(mods().calls.size(), 1u);
}

// Tries four causes one after the other: nothing pending, a match of kind 0, no take_match slot
// and netplay switched off. A game is selected first, so no refusal for a missing one can blur the
// result.
TEST_F(MatchLaunch, NothingWithoutAReadyMatch) {
    select_game();
    pending = 0;
    take();
    pending = 1;
    match.kind = 0;
    take();
    EXPECT_EQ(m->action, 0);
    EXPECT_FALSE(fake().called("match_launch_done"));
    // Made valid again, so the missing slot is the only reason left for nothing to happen.
    match.kind = 1;
    fake().clear<&Host::take_match>();
    take();
    m->netplay_on = false;
    // Answers 1 whatever pending says, so a match is certainly on offer and only the switched off
    // netplay stands in the way.
    fake().on<&Host::take_match>([this](MeridoLauncherCNetplayMatch* out) {
        *out = match;
        return 1;
    });
    take();
    EXPECT_EQ(m->action, 0);
    EXPECT_TRUE(mods().calls.empty());
    EXPECT_STREQ(m->lobby_message, "");
}

// ---- Blocked players -----------------------------------------------------------------------

class BlockedPlayers : public NetplayModel {
protected:
    // What was last sent is remembered outside the model, so it is reset before and after each
    // test. Otherwise an equal list from an earlier test could count as already sent.
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        reset_blocked_players_sync();
        fake().on<&Host::is_connected>([this] { return connected; })
            .on<&Host::set_blocked_players>([this](const char* ids) { sent.push_back(ids); });
    }
    void TearDown() override {
        reset_blocked_players_sync();
        NetplayModel::TearDown();
    }
    // Frames of the lobby browser.
    void frames(int n) {
        for (int i = 0; i < n; ++i) sync_blocked_players(m);
    }

    int connected = 1;
    std::vector<std::string> sent;
};

// Only blocked players are sent, joined by semicolons; Bo, who is merely ignored, stays out. Three
// frames with an unchanged list make one send, and a change makes another.
TEST_F(BlockedPlayers, SentOncePerConnectionAndAgainWhenChanged) {
    ASSERT_EQ(moderation_set("acct-1", "Ann", kModerationBlocked), 0);
    ASSERT_EQ(moderation_set("acct-2", "Bo", kModerationIgnored), 0);
    frames(3);
    EXPECT_EQ(sent, std::vector<std::string>{"acct-1"});

    ASSERT_EQ(moderation_set("acct-3", "Cy", kModerationBlocked), 0);
    frames(2);
    EXPECT_EQ(sent, (std::vector<std::string>{"acct-1", "acct-1;acct-3"}));

    // Frames have to run while the connection is down, so that the sync notices the loss and
    // treats the next connection as new.
    connected = 0;
    frames(2);
    connected = 1;
    frames(2);
    EXPECT_EQ(sent, (std::vector<std::string>{"acct-1", "acct-1;acct-3", "acct-1;acct-3"})) << "after a reconnect";

    ASSERT_EQ(moderation_set("acct-1", "Ann", kModerationNone), 0);
    ASSERT_EQ(moderation_set("acct-3", "Cy", kModerationNone), 0);
    frames(2);
    // An empty list differs from the one sent before and must go out, or the host would go on
    // blocking both players.
    EXPECT_EQ(sent.back(), "") << "an emptied list is sent too";
    EXPECT_EQ(sent.size(), 4u);

    // Setting up the page globals also forgets what was sent, so the same empty list goes out a
    // fifth time.
    init_launcher_page_globals();
    frames(2);
    EXPECT_EQ(sent.size(), 5u) << "a new window sends it again";
}

// Far more text than a fixed buffer of modest size could take: 300 ids of 39 characters and 299
// separators make 11700 + 299 = 11999 bytes.
TEST_F(BlockedPlayers, ThreeHundredLongIdsReachTheHostWhole) {
    std::string expected, file = "[blocked]\n";
    for (int i = 0; i < 300; ++i) {
        char id[40];
        // account- has 8 characters and the padded number 31, so the 39 characters and the
        // terminator fill the 40 bytes exactly.
        std::snprintf(id, sizeof id, "account-%031d", i);   // 39 characters
        ASSERT_EQ(std::strlen(id), 39u);
        file += std::string(id) + " = name\n";
        expected += (i ? ";" : "") + std::string(id);
    }
    // The list goes in through the moderation file and is loaded in one step, so this also covers
    // reading 300 entries back in their order.
    testing_support::write_file(moderation_folder() / "moderation.ini", file);
    moderation_load(moderation_folder().c_str());
    ASSERT_EQ(moderation_count(), 300);
    frames(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 300u * 40u - 1u);
    EXPECT_EQ(sent[0], expected);
}

// A table that cannot tell whether it is connected counts as not connected, so nothing is sent.
TEST_F(BlockedPlayers, NothingWithoutTheSlotsOrAConnection) {
    ASSERT_EQ(moderation_set("acct-1", "Ann", kModerationBlocked), 0);
    fake().clear<&Host::is_connected>();
    frames(2);
    EXPECT_TRUE(sent.empty()) << "no word of a connection";
    // The missing set_blocked_players slot is checked before is_connected is asked, which the
    // empty log proves.
    fake().on<&Host::is_connected>([this] { return connected; }).clear<&Host::set_blocked_players>().clear_calls();
    frames(2);
    EXPECT_TRUE(fake().calls().empty()) << "nothing is asked without the slot";
    fake().on<&Host::set_blocked_players>([this](const char* ids) { sent.push_back(ids); });
    // Both slots and the connection are back by now, so netplay being off is the only thing left
    // to stop the send.
    m->netplay_on = false;
    frames(2);
    EXPECT_TRUE(sent.empty());
}

}  // namespace
