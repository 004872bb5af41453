// The lobby room's toolbar over the fake netplay table: Leave Lobby, PLAY's reasons in their
// order, the delay and prediction rules (one table, extreme latencies among them), the worst
// latency of the room, the match start with its answers and the buttons each side sees.
#include "lumora/netplay/lobby_summary.h"
#include "lumora/netplay/lobby_toolbar.h"
#include "lobby_room_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::kHost;
using netplay_test::kSelf;
using netplay_test::RoomModel;
using netplay_test::seat;

// Drives the lobby toolbar in two ways: through the drawn page, by clicking its buttons, and by
// calling the functions behind them directly. The room comes from RoomModel, whose members,
// hosting and in_room a test edits before the page steps or a function runs. For a match start,
// the worst latency of the other members sets the input delay, the delay sets the prediction, and
// both reach the host before start_match. The fake's call log is what proves that order, so tests
// clear it before a start they compare in full.
MeridoLauncherCNetplayMember away(MeridoLauncherCNetplayMember m, int latency) {
    m.latency_ms = latency;
    return m;
}

// Starts from the smallest room that can play: this machine hosting in seat 0 and one guest in
// seat 1.
class LobbyToolbar : public RoomModel {
protected:
    void SetUp() override {
        RoomModel::SetUp();
        members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    }
    // The calls PLAY makes, in order.
    std::vector<std::string> play_calls() {
        // Walks the log on the outside and the names on the inside, so the result keeps the order
        // of the calls and not that of the list. The bracket ending each name stops it from
        // matching a longer slot name with the same beginning.
        std::vector<std::string> out;
        for (const std::string& call : fake().calls())
            for (const char* name : {"set_rollback_enabled(", "set_input_delay(", "set_input_prediction(",
                                     "set_mods_ready(", "start_match(", "take_match(", "match_launch_done("})
                if (call.rfind(name, 0) == 0) out.push_back(call);
        return out;
    }
    // Gives PLAY the slots it calls. start_match answers 0, which means started; any launch slots
    // are left for the test that needs them.
    void offer_match_slots() {
        fake().fill<&Host::set_rollback_enabled>().fill<&Host::set_input_delay>().fill<&Host::set_input_prediction>()
            .fill<&Host::set_mods_ready>().answer<&Host::start_match>(0);
    }
};

TEST_F(LobbyToolbar, LeaveLobbyClearsTheRoomAndShowsTheBrowser) {
    fake().on<&Host::leave_lobby>([this] { in_room = 0; });   // the host ends the room
    open_room();
    // State from the room that would show up in the next one if leaving did not reset it.
    m->room_player_limit = 4;
    m->lobby_list_requested = true;
    m->public_ip_fetched = true;
    ASSERT_TRUE(page.find("Leave Lobby"));
    page.click("Leave Lobby");
    EXPECT_EQ(fake().count("leave_lobby"), 1);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_FALSE(m->lan_room || m->room_info_open || m->room_mods_open || m->public_ip_fetched);
    EXPECT_EQ(m->room_player_limit, 0);

    // Without the slot the room is left on this side all the same.
    fake().clear<&Host::leave_lobby>();
    m->room_mods_open = true;
    // Called directly, since the toolbar with its button went away with the room. The cleanup must
    // not depend on the host having the slot.
    leave_lobby_room(m);
    EXPECT_FALSE(m->room_mods_open);
    EXPECT_FALSE(m->lobby_list_requested);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
}

// Later hides the request for a game only as long as the player stays in this room. Leaving has to
// reset that, or a new room would open without asking.
TEST_F(LobbyToolbar, LeavingForgetsLaterOnGameRomNeeded) {
    unselect_game();
    open_room();
    page.click("Later");
    page.step(2);
    EXPECT_FALSE(page.find("Later"));
    leave_lobby_room(m);
    open_room();
    EXPECT_TRUE(page.find("Later")) << "the next room asks again";
}

// All five causes are set at once, so the first check proves which one wins. Each step then
// removes the cause just reported and the next reason must appear; null at the end means PLAY is
// allowed.
TEST_F(LobbyToolbar, PlayReasonsInTheirOrder) {
    LobbySummary s{};
    s.seated_count = 1;
    s.local_not_ready = true;
    s.local_missing_count = 1;
    s.not_ready_count = 1;
    s.missing_files_count = 1;
    const char* reasons[] = {
        "Waiting for another player to join",
        "Select your copy of the game first",
        "Select the files this lobby's mods need first",
        "Waiting for every player to be ready (their copy of the game, or this lobby's mods)",
        "Waiting for every player to select the files this lobby's mods need",
    };
    // Each reason holds until its own cause goes.
    EXPECT_STREQ(lobby_play_blocked_reason(s), reasons[0]);
    s.seated_count = 2;
    EXPECT_STREQ(lobby_play_blocked_reason(s), reasons[1]);
    s.local_not_ready = false;
    EXPECT_STREQ(lobby_play_blocked_reason(s), reasons[2]);
    s.local_missing_count = 0;
    EXPECT_STREQ(lobby_play_blocked_reason(s), reasons[3]);
    s.not_ready_count = 0;
    EXPECT_STREQ(lobby_play_blocked_reason(s), reasons[4]);
    s.missing_files_count = 0;
    EXPECT_EQ(lobby_play_blocked_reason(s), nullptr);

    // Drawn: disabled with its reason, enabled with two seated and ready.
    members = {seat(0, "Kit", kHost | kSelf)};
    // The room now holds only the local player, so the drawn button has to give the first reason.
    open_room();
    ASSERT_TRUE(page.find("##lobby_play"));
    EXPECT_TRUE(page.find("##lobby_play")->disabled);
    // The reason for a disabled PLAY is looked for with the mouse resting on the button.
    page.move_mouse(centre_of("##lobby_play"));
    page.step();
    EXPECT_TRUE(page.drew_text("Waiting for another player to join"));
    members.push_back(seat(1, "Rook"));
    page.step(2);
    EXPECT_FALSE(page.find("##lobby_play")->disabled);
}

// With rollback the delay rises in steps at 50, 80, 120, 160 and 200 ms and ends at 10, so 79
// gives 5 and 80 gives 7. Without it the delay grows from 4, first at 34 ms, to a ceiling of 20.
// Negative latencies count as the lowest step, and INT_MAX must reach the ceiling without
// overflowing on the way.
TEST_F(LobbyToolbar, DelayFromTheWorstLatency) {
    const struct {
        int worst;
        bool rollback;
        int delay;
    } cases[] = {
        {0, true, 4},      {49, true, 4},     {50, true, 5},     {79, true, 5},     {80, true, 7},
        {119, true, 7},    {120, true, 8},    {159, true, 8},    {160, true, 9},    {199, true, 9},
        {200, true, 10},   {INT_MAX, true, 10}, {0, false, 4},   {1, false, 4},     {33, false, 4},
        {34, false, 5},    {600, false, 20},  {INT_MAX, false, 20}, {-1, false, 4},  {INT_MIN, true, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(auto_input_delay(c.worst, c.rollback), c.delay) << c.worst << " " << c.rollback;
    // The prediction is the delay plus 4, held between 6 and 16: 5 gives 9, 2 gives 6, and 20
    // gives 16 instead of 24. For INT_MAX the addition itself would overflow, so the limit has to
    // take effect first.
    const int predictions[][2] = {{2, 6}, {4, 8}, {5, 9}, {10, 14}, {12, 16}, {20, 16}, {-5, 6}, {INT_MAX, 16}};
    for (const auto& p : predictions) EXPECT_EQ(auto_input_prediction(p[0]), p[1]) << p[0];
}

// This machine's 900 ms is skipped and -1 means not yet measured, so Vale's 77 is the worst. When
// nobody has been measured the result is 0, which leads to the lowest delay.
TEST_F(LobbyToolbar, TheWorstLatencyLeavesOutThisMachineAndUnmeasuredPeers) {
    members = {away(seat(0, "Kit", kHost | kSelf), 900), away(seat(1, "Rook"), -1), away(seat(2, "Vale"), 77)};
    EXPECT_EQ(worst_peer_latency(m), 77);
    members[2].latency_ms = -1;
    EXPECT_EQ(worst_peer_latency(m), 0);
    // An absurd latency is capped here, before the delay is worked out from it.
    members[1].latency_ms = INT_MAX;
    EXPECT_EQ(worst_peer_latency(m), kLatencyCapMs);
    // Without the slot no member can be read, so the answer is the same as for a room without
    // measurements.
    fake().clear<&Host::get_member>();
    EXPECT_EQ(worst_peer_latency(m), 0);
}

// At 49 ms with rollback the delay is 4 and the prediction 4 + 4 = 8. Without rollback no
// prediction is sent and the stored 10 stays. A manual value is neither replaced nor sent by PLAY,
// but a manual delay still feeds the prediction: 20 + 4 is held at 16.
TEST_F(LobbyToolbar, PlayTellsTheTimingThenStartsAndTakesTheMatch) {
    const struct {
        const char* situation;
        int latency;
        bool rollback, manual_delay, manual_prediction;
        int delay_before;
        std::vector<std::string> calls;
        int delay_after, prediction_after;
    } cases[] = {
        {"rollback, 49 ms", 49, true, false, false, 6,
         {"set_rollback_enabled(1)", "set_input_delay(4)", "set_input_prediction(8)", "set_mods_ready(1)",
          "start_match(ptr)"}, 4, 8},
        {"rollback, 200 ms", 200, true, false, false, 6,
         {"set_rollback_enabled(1)", "set_input_delay(10)", "set_input_prediction(14)", "set_mods_ready(1)",
          "start_match(ptr)"}, 10, 14},
        {"delay-sync, 34 ms: no prediction", 34, false, false, false, 6,
         {"set_rollback_enabled(0)", "set_input_delay(5)", "set_mods_ready(1)", "start_match(ptr)"}, 5, 10},
        {"a manual delay is kept and the prediction follows it", 30, true, true, false, 20,
         {"set_rollback_enabled(1)", "set_input_prediction(16)", "set_mods_ready(1)", "start_match(ptr)"}, 20, 16},
        {"both manual", 30, true, true, true, 7,
         {"set_rollback_enabled(1)", "set_mods_ready(1)", "start_match(ptr)"}, 7, 10},
        {"an extreme latency", INT_MAX, false, false, false, 6,
         {"set_rollback_enabled(0)", "set_input_delay(20)", "set_mods_ready(1)", "start_match(ptr)"}, 20, 10},
    };
    offer_match_slots();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        members[1].latency_ms = c.latency;
        m->rollback = c.rollback;
        m->manual_input_delay = c.manual_delay;
        m->manual_input_prediction = c.manual_prediction;
        m->input_delay = c.delay_before;
        // Set for each row to 10, a value none of the computed predictions in the table has, so a
        // prediction that was kept can be told from one that was worked out.
        m->input_prediction = 10;
        // Each row compares the whole list of calls, so those of the row before must go.
        fake().clear_calls();
        start_lobby_match(m);
        // Compares order as well as content: the timing and the mods answer have to come before
        // start_match.
        EXPECT_EQ(play_calls(), c.calls);
        EXPECT_EQ(m->input_delay, c.delay_after);
        EXPECT_EQ(m->input_prediction, c.prediction_after);
        EXPECT_STREQ(m->lobby_message, "Starting match…");
    }
}

// The host is told 1 only when no lobby mod is missing. The log is not cleared between the starts,
// which is why the last check expects 2 calls with 1 in total.
TEST_F(LobbyToolbar, ModsReadyFollowsTheMissingCount) {
    offer_match_slots();
    int missing = 0;
    fake().on<&Host::missing_lobby_mod_count>([&] { return missing; });
    start_lobby_match(m);
    EXPECT_EQ(calls_of("set_mods_ready(1)"), 1);
    missing = 2;
    start_lobby_match(m);
    EXPECT_EQ(calls_of("set_mods_ready(0)"), 1);
    fake().clear<&Host::missing_lobby_mod_count>();
    start_lobby_match(m);
    EXPECT_EQ(calls_of("set_mods_ready(1)"), 2) << "no count: nothing missing";
}

// Any answer but 0, such as this 3, counts as refused. A table without start_match ends in the
// same message, so the player is told something either way.
TEST_F(LobbyToolbar, ARefusedStartIsToldAndAPendingLaunchIsTakenAtOnce) {
    offer_match_slots();
    fake().answer<&Host::start_match>(3);
    start_lobby_match(m);
    EXPECT_STREQ(m->lobby_message, "Could not start lobby (need at least two players, or server rejected start).");
    fake().clear<&Host::start_match>();
    // Emptied so that the next check cannot pass on the text left by the refusal above.
    m->lobby_message[0] = '\0';
    start_lobby_match(m);
    EXPECT_STREQ(m->lobby_message, "Could not start lobby (need at least two players, or server rejected start).")
        << "no start slot";
    EXPECT_EQ(m->action, kActionNone);

    // Started with a launch ready: taken at once, the game plays.
    MeridoLauncherCNetplayMatch match{};
    // A kind other than 0 marks a match to launch, and the session id lets the end of the test see
    // that it was this one that was copied into the settings.
    match.kind = 1;
    match.session_id = 7;
    int pending = 1;
    fake().answer<&Host::start_match>(0)
        .on<&Host::launch_pending>([&] { return pending; })
        .on<&Host::take_match>([&](MeridoLauncherCNetplayMatch* out) {
            *out = match;
            // match_launch_done sets pending to 0, so the match is handed over once and not
            // offered again.
            return pending;
        })
        .on<&Host::match_launch_done>([&] { pending = 0; });
    fake().clear_calls();
    start_lobby_match(m);
    // The launch follows in the same call as the start: take_match and match_launch_done come
    // straight after start_match, without waiting for a frame.
    EXPECT_EQ(play_calls(), (std::vector<std::string>{"set_rollback_enabled(1)", "set_input_delay(4)",
                                                      "set_input_prediction(8)", "set_mods_ready(1)",
                                                      "start_match(ptr)", "take_match(ptr)", "match_launch_done()"}));
    EXPECT_EQ(m->action, kActionPlay);
    EXPECT_EQ(m->settings.netplay_match.session_id, 7u);
    // The note that the match is starting is gone again, since the game takes over at once.
    EXPECT_STREQ(m->lobby_message, "");
}

// Settings for the host and Room Info for a guest open the same panel through room_info_open; only
// the label differs.
TEST_F(LobbyToolbar, WhatEachSideSees) {
    open_room();
    EXPECT_TRUE(page.find("Settings"));
    EXPECT_TRUE(page.find("Mods")) << "the DS shell has a mod host";
    EXPECT_FALSE(page.find("Room Info"));
    page.click("Settings");
    EXPECT_TRUE(m->room_info_open);
    // Closed through the flag and redrawn, so the next checks look at the toolbar without the
    // panel.
    m->room_info_open = false;
    page.step(2);

    // A guest: Room Info, View Mods and the state of the host.
    hosting = 0;
    // The same two people with the roles exchanged: Rook now hosts and this machine sits in seat
    // 1.
    members = {seat(0, "Rook", kHost), seat(1, "Kit", kSelf)};
    page.step(2);
    EXPECT_TRUE(page.find("Room Info"));
    EXPECT_TRUE(page.find("View Mods"));
    EXPECT_FALSE(page.find("##lobby_play"));
    EXPECT_TRUE(page.drew_text("Waiting for the host to start…"));
    page.click("View Mods");
    EXPECT_TRUE(m->room_mods_open);
    m->room_mods_open = false;
    page.step(2);

    // Without the game the guest is asked for it instead.
    unselect_game();
    page.step(2);
    // The request for a game has to be put off first. The toolbar then offers the selection in the
    // place where the waiting text stood.
    page.click("Later");
    page.step(2);
    ASSERT_TRUE(page.find("##lobby_select_rom"));
    EXPECT_FALSE(page.drew_text("Waiting for the host to start…"));

    // Without a mod host there is no mods button.
    m->mod_host = nullptr;
    // With no mod host in the model there is nothing to show mods from, so the button has to go on
    // the next frames, although the room itself has not changed.
    page.step(2);
    EXPECT_FALSE(page.find("View Mods"));
}

}  // namespace
