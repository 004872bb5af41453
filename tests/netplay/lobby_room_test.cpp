// The lobby room over the fake netplay table, drawn by the whole launcher window: the
// layout at 919 and 920 px, moves by drag and drop (one table of drops), seat swap requests
// with their slot sentences and the decline window, this machine's own requests, the link
// room's consoles, the BIOS note, the chat column with and without its slots, a room that
// ends, "Game ROM needed" and the status and kick cells.
#include "lumora/netplay/lobby_mods.h"
#include "lumora/netplay/lobby_room.h"
#include "lumora/netplay/lobby_summary.h"
#include "lumora/netplay/netplay_views.h"
#include "lumora/pages/page_views.h"
#include "lobby_room_support.h"

#include "lumora/model/console_profiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::kHost;
using netplay_test::kNotReady;
using netplay_test::kSelf;
using netplay_test::RoomModel;
using netplay_test::seat;
using netplay_test::watcher;
using testing_support::set_text;

// The smallest int cannot be confused with an answer in the table of drops, where 0, 1 and 3 are
// in use.
constexpr int kAbsent = INT_MIN;   // a scripted slot left out of the table

class LobbyRoom : public RoomModel {
protected:
    // The calls that move somebody, in order.
    std::vector<std::string> moves() {
        // The log also holds what each frame asks, such as pump and member_count, so only the
        // three moving calls are kept, in the order they were made. rfind at position 0 tests the
        // beginning of the call, and the bracket in each name stops a longer name from matching.
        std::vector<std::string> out;
        for (const std::string& call : fake().calls())
            for (const char* name : {"move_member_seat(", "take_seat(", "request_seat_swap("})
                if (call.rfind(name, 0) == 0) out.push_back(call);
        return out;
    }
    // The slot is a template argument because the fake is addressed by member pointers. An absent
    // slot is really emptied, which makes the room behave as in a build without that feature,
    // while a number fills it with that answer.
    template <auto Slot>
    void script(int answer) {
        if (answer == kAbsent) fake().clear<Slot>();
        else fake().answer<Slot>(answer);
    }
    // Builds a fresh snapshot from the current members and seats without drawing a frame. It does
    // not follow later changes, so a test that edits the fixture has to call it again.
    LobbySummary summary() {
        LobbySummary s;
        build_lobby_summary(m, fake().table(), &s);
        return s;
    }
    // A PlayStation room with an accepted disc, so the game is not missing.
    void make_psx() {
        // Replaces the profile that the base fixture set up. The ROM selected there does not speak
        // for a disc console, hence the disc verdict next to it.
        m->profile = console_profile_by_code("psx");
        m->disc_verdict = 1;
    }
};

// ---- Layout ------------------------------------------------------------------------------------

TEST_F(LobbyRoom, TheChatGoesUnderTheSeatsBelow920Pixels) {
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    // All three slots are needed for the edit box to exist, and its position is what the test
    // measures.
    fake().fill<&Host::lobby_chat_send>().fill<&Host::lobby_chat_count>().fill<&Host::lobby_chat_get>();
    m->view = kViewLobbyRoom;
    // The two widths sit on either side of the limit, so a comparison off by one pixel makes one
    // of the rounds fail.
    for (const float width : {919.0f, 920.0f}) {
        // A region of exactly this width, without padding of its own.
        page.draw_in_window([&] {
            ImGui::BeginChild("probe", ImVec2(width, 760.0f));
            draw_lobby_room_view(m, page.theme);
            ImGui::EndChild();
        });
        page.step(3);
        const RecordedItem* edit = page.find("##chat_edit");
        const std::vector<RecordedItem> rows = page.find_all("##member_row_drop");
        ASSERT_TRUE(edit);
        ASSERT_EQ(rows.size(), 2u);
        // Stacked: the edit box has to begin lower than the last seat row ends, and no further
        // right than the rows do.
        if (width < 920.0f) {
            EXPECT_GT(edit->rect.Min.y, rows[1].rect.Max.y) << "under the seats";
            EXPECT_LT(edit->rect.Min.x, rows[0].rect.Min.x + 1.0f) << "from the left edge";
        } else {
            // At 920 the seats column is 520 wide and the chat column 380, which leaves a gap of
            // 20. The edit box must therefore start at least 540 right of the rows' left edge,
            // less half a pixel for rounding.
            EXPECT_GE(edit->rect.Min.x, rows[0].rect.Min.x + width - 380.0f - 0.5f) << "in the side column";
            EXPECT_FLOAT_EQ(rows[0].rect.Max.x - rows[0].rect.Min.x, width - 400.0f) << "the seats column";
        }
    }
    // The same limit asked of the layout function directly: 920 itself already counts as side by
    // side.
    EXPECT_TRUE(lobby_room_layout(920.0f).side_by_side);
    EXPECT_FALSE(lobby_room_layout(919.0f).side_by_side);
    EXPECT_EQ(lobby_room_layout(919.0f).side_height, 320.0f);
}

// ---- Drag and drop -----------------------------------------------------------------------------

TEST_F(LobbyRoom, DropsMoveTakeOrAskAsTheDraggerMay) {
    // Each case is a whole situation: who is seated, which slots exist and what they answer, and
    // then the calls and the message that one drag must lead to.
    const struct {
        const char* situation;
        bool hosting;
        std::vector<MeridoLauncherCNetplayMember> members;
        int dragged, target;   // rows P1, P2, P3, S1, S2 = 0-4
        // For the three moving slots 0 means accepted and another number refused. can_spectate is
        // the other way round, with 1 for yes, and leaving it absent counts as no.
        int move, take, swap, can_spectate;   // answers, or kAbsent
        std::vector<std::string> calls;
        const char* message;
    } cases[] = {
        {"a guest drags another player's row", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 0, 2, 0, 0, 0, kAbsent, {}, ""},
        {"the host moves a member", true,
         {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")}, 1, 2, 0, 0, 0, kAbsent, {"move_member_seat(1, 2)"}, ""},
        {"the host's move is refused", true,
         {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")}, 1, 2, 3, 0, 0, kAbsent, {"move_member_seat(1, 2)"},
         "Could not move Rook to P3."},
        {"a player takes an empty seat", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 1, 2, kAbsent, 0, 0, kAbsent, {"take_seat(2)"}, ""},
        {"the seat is refused", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 1, 2, kAbsent, 1, 0, kAbsent, {"take_seat(2)"},
         "Could not move to P3 (seat refused by the host)."},
        {"a player asks for a taken seat", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 1, 0, kAbsent, 0, 0, kAbsent, {"request_seat_swap(0)"}, ""},
        {"the request cannot be sent", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 1, 0, kAbsent, 0, 1, kAbsent, {"request_seat_swap(0)"},
         "Could not ask Kit to swap seats."},
        {"no swap requests in this build", false,
         {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)}, 1, 0, kAbsent, 0, kAbsent, kAbsent, {}, "P1 is taken."},
        {"a spectator onto the host's seat, the host cannot spectate", false,
         {seat(0, "Kit", kHost), watcher(3, "Mira", kSelf)}, 3, 0, kAbsent, 0, 0, kAbsent, {},
         "This room cannot run the match with the host in the spectator table."},
        {"the host into the spectators, it cannot spectate", true,
         {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")}, 0, 3, 0, 0, 0, 0, {},
         "This room cannot run the match with the host in the spectator table."},
        {"the host into the spectators, it can spectate", true,
         {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")}, 0, 3, 0, 0, 0, 1, {"move_member_seat(0, 3)"}, ""},
    };
    // Three seats and two spectator places starting at 3 give five rows whose index equals their
    // slot number, so dragged and target serve as both. Moving the host from row 0 to row 3 thus
    // has to appear as move_member_seat(0, 3).
    seats = 3;
    spectator_places = 2;
    first_spectator = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        members = c.members;
        hosting = c.hosting;
        // The cases share one model, and an accepted drop is expected to leave an empty message,
        // so the text of the case before has to go first.
        m->lobby_message[0] = '\0';
        script<&Host::move_member_seat>(c.move);
        script<&Host::take_seat>(c.take);
        script<&Host::request_seat_swap>(c.swap);
        script<&Host::host_can_spectate>(c.can_spectate);
        open_room();
        ASSERT_EQ(page.find_all("##member_row_drop").size(), 5u);
        // Cleared after the room has been drawn, so the log holds what this drag caused and no
        // move of an earlier case.
        fake().clear_calls();
        // Handles are picked by row index, which works because empty rows and rows that may not be
        // dragged have one as well. Whether the drag starts at all is the room's decision, as the
        // first case shows.
        page.drag(centre_of("##member_drag_handle", size_t(c.dragged)), centre_of("##member_row_drop", size_t(c.target)));
        page.step();
        EXPECT_EQ(moves(), c.calls);
        EXPECT_STREQ(m->lobby_message, c.message);
    }
}

// In a short window only the member rows in view are drawn; a row dragged and then
// scrolled out of view still drops onto a row that came into view.
TEST_F(LobbyRoom, ADragKeepsGoingWhenItsRowScrollsAway) {
    page.capture_text(false);
    // Low enough that the twelve rows set up below do not fit, which is what makes the list
    // scroll.
    page.set_display_size(ImVec2(1100.0f, 560.0f));
    // Eight seats take slots 0 to 7 and the four spectator places 8 to 11, so the last row of the
    // list is slot 11.
    seats = 8;
    spectator_places = 4;
    first_spectator = 8;
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    fake().fill<&Host::move_member_seat>().fill<&Host::kick_member>();
    open_room();
    const std::vector<RecordedItem> rows = page.find_all("##member_row_drop");
    ASSERT_FALSE(rows.empty());
    // If all twelve rows were drawn, the dragged one would never go away and the test would prove
    // nothing.
    ASSERT_LT(rows.size(), 12u) << "rows out of view are left out";
    ImGuiWindow* window = ImGui::FindWindowByName(rows.front().window.c_str());
    ASSERT_NE(window, nullptr);
    // The list needs enough travel for the scroll below to carry Rook's row out of view.
    ASSERT_GT(window->ScrollMax.y, 100.0f);

    fake().clear_calls();
    const ImVec2 from = centre_of("##member_drag_handle", 1);
    // The drag is played by hand instead of with page.drag because the list has to scroll between
    // press and release.
    page.move_mouse(from);
    ImGui::GetIO().AddMouseButtonEvent(0, true);
    page.step(1);
    // ImGui starts a drag only after the mouse has moved a few pixels with the button held, so
    // these moves come before the scroll, while the row is still there to start it.
    page.move_mouse(ImVec2(from.x + 10.0f, from.y + 10.0f));
    page.move_mouse(ImVec2(from.x + 20.0f, from.y + 20.0f));
    // ImGui applies a new scroll position in a following frame, so frames have to pass before the
    // rows are looked up again.
    ImGui::SetScrollY(window, window->ScrollMax.y);
    page.step(2);
    // The positions found before the scroll are stale by now, and the target row was not drawn at
    // that time.
    const std::vector<RecordedItem> now = page.find_all("##member_row_drop");
    ASSERT_FALSE(now.empty());
    const ImVec2 to = now.back().rect.GetCenter();
    page.move_mouse(to);
    // ImGui hands a payload over only to a target that had already accepted it in the frame
    // before, so the mouse stays on the row a little longer before the button is released.
    page.move_mouse(ImVec2(to.x + 1.0f, to.y));
    ImGui::GetIO().AddMouseButtonEvent(0, false);
    page.step(2);
    // From Rook's slot 1 to the last spectator place, 8 + 3 = 11. The source slot has to be
    // remembered by the drag, since its row is no longer drawn.
    EXPECT_EQ(moves(), std::vector<std::string>{"move_member_seat(1, 11)"});
}

TEST_F(LobbyRoom, OnlyRowsThisMachineMayMoveCanBeDragged) {
    members = {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)};
    hosting = 0;
    LobbySummary s = summary();
    LobbyMemberTable tables[kLobbyMemberTableMax];
    // Without spectator places there is only the table of seats.
    ASSERT_EQ(lobby_member_tables(s, tables), 1);
    fake().fill<&Host::move_member_seat>();
    // Filling the host's move slot must not give a guest power over other rows; what counts is the
    // last argument, which says whether this machine is the host.
    EXPECT_FALSE(member_row_draggable(m, tables[0], 0, false)) << "a guest with the host's move slot";
    EXPECT_FALSE(member_row_draggable(m, tables[0], 1, false)) << "its own row without take or swap";
    fake().fill<&Host::take_seat>();
    // One way to move is enough for the own row; the swap slot is still empty.
    EXPECT_TRUE(member_row_draggable(m, tables[0], 1, false));
    EXPECT_TRUE(member_row_draggable(m, tables[0], 0, true)) << "the host moves anybody";
    seats = 3;
    // The earlier snapshot knows two seats only, so both it and the tables are built again before
    // row 2 is asked about.
    s = summary();
    lobby_member_tables(s, tables);
    EXPECT_FALSE(member_row_draggable(m, tables[0], 2, true)) << "an empty row";

    // A guest's drop of another row, called straight: nothing is asked.
    fake().clear_calls();
    // Row 2 is the target and slot 0 the dragged member, Kit, which is not the guest's own row.
    // The move and take slots are both filled, so a wrong request would appear in the log.
    drop_member_row(m, tables, 1, tables[0], 2, 0, false);
    EXPECT_TRUE(fake().calls().empty());
    drop_member_row(m, tables, 1, tables[0], 1, 1, false);   // onto itself
    // The dragged member can leave the room before the button is released; a slot that no longer
    // leads to a row must end without a request.
    drop_member_row(m, tables, 1, tables[0], 2, 7, false);   // a slot no row holds
    EXPECT_TRUE(fake().calls().empty());
}

TEST_F(LobbyRoom, SpectatorRowsNeverNumberPastTheLastInt) {
    members = {seat(0, "Kit", kHost | kSelf)};
    spectator_places = 4;
    // The first place gets INT_MAX - 1 and the second INT_MAX. A third would overflow, so the
    // table is cut to two rows although four places are offered.
    first_spectator = INT_MAX - 1;
    const LobbySummary s = summary();
    LobbyMemberTable tables[kLobbyMemberTableMax];
    ASSERT_EQ(lobby_member_tables(s, tables), 2);
    EXPECT_EQ(tables[1].rows, 2);
    // The bracket keeps the test itself in range: first_slot + rows would already be one past
    // INT_MAX.
    EXPECT_EQ(tables[1].first_slot + (tables[1].rows - 1), INT_MAX);
    open_room();
    // The two seats of the fixture plus the two spectator rows that remain after the cut.
    EXPECT_EQ(page.find_all("##member_row_drop").size(), 2u + 2u);
}

// ---- Seat swaps --------------------------------------------------------------------------------

TEST_F(LobbyRoom, TheSwapSentenceNamesTheAskersPlace) {
    seats = 2;
    spectator_places = 2;
    first_spectator = 2;
    members = {seat(0, "Kit", kHost | kSelf)};
    LobbySummary s = summary();
    // Two seats and two places starting at 2 make slots 0 to 3 valid. The values around them, and
    // both ends of int, must give an empty text without any overflow in the arithmetic.
    const struct {
        int slot;
        const char* sentence;
    } cases[] = {
        {-1, ""},
        {0, "They are in P1; you would move there."},
        {1, "They are in P2; you would move there."},
        {2, "They are watching from S1; you would move there and they would take your seat."},
        {3, "They are watching from S2; you would move there and they would take your seat."},
        {4, ""},
        {INT_MAX, ""},
        {INT_MIN, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(seat_swap_slot_sentence(c.slot, s), c.sentence) << c.slot;

    // Places that start further on count from their first seat.
    first_spectator = 6;
    s = summary();
    EXPECT_EQ(seat_swap_slot_sentence(6, s), "They are watching from S1; you would move there and they would take your seat.");
    EXPECT_EQ(seat_swap_slot_sentence(2, s), "");
    EXPECT_EQ(seat_swap_slot_sentence(INT_MAX, s), "");
}

TEST_F(LobbyRoom, KeepingMySeatDeclinesFurtherRequestsFor30Seconds) {
    // The line break tests the cleaning of names, and the %s tests that a name is never used as a
    // format string.
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook\n%s")};
    int asked = 1, from = 1;
    // Both variables are read on every call, so the request stands, frame after frame, until the
    // test sets asked to 0. Declining does not end it here, since the fake only logs the answer.
    fake().on<&Host::incoming_seat_swap>([&](char* name, int size, int* slot) {
        std::snprintf(name, size_t(size), "%s", "Rook\n%s");
        *slot = from;
        return asked;
    }).fill<&Host::answer_seat_swap>();
    open_room();
    ASSERT_TRUE(page.find("Keep my seat"));
    EXPECT_TRUE(page.drew_text("Rook%s wants to swap seats with you."));
    EXPECT_TRUE(page.drew_text("They are in P2; you would move there."));
    // The popup is recognised by its title, which is also the name of the window the button lies
    // in.
    EXPECT_EQ(page.find("Keep my seat")->window, "Swap seats?");

    // The extreme slot: the popup asks without saying where.
    from = INT_MAX;
    // The popup is already open when the slot changes, so the sentence must be worked out anew in
    // each frame. INT_MAX belongs to no row and leaves it out.
    page.step(2);
    EXPECT_FALSE(page.drew_text("They are"));
    EXPECT_TRUE(page.drew_text("wants to swap seats with you."));

    page.click("Keep my seat");
    // Exactly one answer for the click; the silent ones begin with the frames after it.
    EXPECT_EQ(calls_of("answer_seat_swap(0)"), 1);
    page.step(2);
    EXPECT_FALSE(page.find("Keep my seat"));
    EXPECT_TRUE(page.drew_text("Declining seat requests for another 30 s."));
    EXPECT_GT(calls_of("answer_seat_swap(0)"), 1) << "the standing request is declined silently";

    // Ten seconds on the next request is declined without a popup, and the count goes on.
    page.frame_time = 1.0f;
    page.step(10);
    page.frame_time = 1.0f / 60.0f;
    fake().clear_calls();
    page.step(2);
    EXPECT_FALSE(page.find("Keep my seat"));
    // One silent answer for each of the two frames since the log was cleared.
    EXPECT_EQ(calls_of("answer_seat_swap(0)"), 2);
    // A little more than ten of the thirty seconds have passed, and the remainder of just under 20
    // is rounded up. The silent answers must not start the thirty seconds again, or this would
    // still read 30.
    EXPECT_TRUE(page.drew_text("Declining seat requests for another 20 s."));

    // After the 30 s the popup asks again.
    page.frame_time = 1.0f;
    // 10 + 21 = 31 seconds, just past the end of the decline window.
    page.step(21);
    page.frame_time = 1.0f / 60.0f;
    // The 21 frames before this declined silently for most of their time; those answers have to go
    // before the check that none is sent now.
    fake().clear_calls();
    page.step(3);
    EXPECT_TRUE(page.find("Keep my seat"));
    EXPECT_EQ(fake().count("answer_seat_swap"), 0);
    EXPECT_FALSE(page.drew_text("Declining seat requests"));

    // Swap answers yes; a request that goes away takes the popup with it.
    page.click("Swap");
    EXPECT_EQ(calls_of("answer_seat_swap(1)"), 1);
    // The fake's request would stand even after the yes, so the test withdraws it. The popup must
    // then close without an answer from the player.
    asked = 0;
    page.step(2);
    EXPECT_FALSE(page.find("Swap"));
}

TEST_F(LobbyRoom, OwnRequestResults) {
    members = {seat(0, "Kit", kHost), seat(1, "Mira", kSelf)};
    hosting = 0;
    // The three results in use: 1 is still waiting, -1 is declined and 2 is done. The slot reads
    // the variable on every call, so changing it is enough.
    int result = 1;
    fake().on<&Host::seat_swap_result>([&] { return result; }).fill<&Host::clear_seat_swap_result>();
    open_room();
    EXPECT_TRUE(page.drew_text("Waiting for the other player to accept the seat swap…"));
    EXPECT_EQ(fake().count("clear_seat_swap_result"), 0);

    result = -1;
    page.step(2);
    EXPECT_TRUE(page.drew_text("That player kept their seat."));
    EXPECT_EQ(fake().count("clear_seat_swap_result"), 0) << "until OK";
    // A declined request stays on screen until the player has seen it; only this click lets the
    // host forget it.
    page.click("OK##swapres");
    EXPECT_EQ(fake().count("clear_seat_swap_result"), 1);

    result = 2;
    // The clear call from OK is removed from the log, so the count after one frame belongs to the
    // new result alone.
    fake().clear_calls();
    page.step();
    EXPECT_EQ(fake().count("clear_seat_swap_result"), 1) << "done: forgotten at once";
    EXPECT_FALSE(page.drew_text("kept their seat"));
}

TEST_F(LobbyRoom, ANewWindowForgetsTheDeclineWindowLaterAndAPendingDownload) {
    members = {seat(0, "Kit", kHost | kSelf)};
    unselect_game();
    open_room();
    // Each of the three kinds of state kept outside the model is set once here: the "Later"
    // answer, the decline window and the pending download.
    page.click("Later");
    decline_seat_swaps_from(ImGui::GetTime());
    ask_lobby_mod_download(0, "Alpha");
    init_launcher_page_globals();
    // Asked on the same ImGui clock that the window was started with just above, so 0 can only
    // come from the reset and not from time passing.
    EXPECT_EQ(seat_swap_decline_seconds(ImGui::GetTime()), 0);
    EXPECT_EQ(pending_lobby_mod_download(), -1);
    page.step(2);
    // The game is still not selected, so the popup returns as soon as the "Later" is forgotten.
    EXPECT_TRUE(page.find("Later")) << "asked again";
}

// ---- Kinds of room -----------------------------------------------------------------------------

TEST_F(LobbyRoom, ALinkRoomWithTwoSeatedSaysConsoleBIsEmpty) {
    make_psx();
    seats = 4;
    // Kind 1 makes it a link room. With four seats, slots 0 and 1 belong to console A and slots 2
    // and 3 to console B.
    fake().answer<&Host::lobby_kind>(1);
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    open_room();
    EXPECT_TRUE(page.drew_text("PSX-Link lobby"));
    EXPECT_TRUE(page.drew_text("Console A — Players 1 & 2"));
    EXPECT_TRUE(page.drew_text("Console B — Players 3 & 4"));
    EXPECT_TRUE(page.drew_text("Console B is empty — the match will start as a standard 2-player race."));
    EXPECT_TRUE(page.drew_text("P3") && page.drew_text("P4")) << "console B's seats by their numbers";

    members.push_back(seat(2, "Vale"));
    page.step(2);
    EXPECT_FALSE(page.drew_text("Console B is empty"));
    // Vale moves from P3 to P4, so either seat alone has to be enough for console B to count as
    // occupied.
    members.back().seat = 3;
    page.step(2);
    EXPECT_FALSE(page.drew_text("Console B is empty")) << "P4 seated";
}

TEST_F(LobbyRoom, TheBiosNoteOfAPlayStationRoom) {
    // Takes the member by value and returns the changed copy, so a case can wrap seat() in place.
    // Members that do not pass through it have bios_reported at 0, which is a case of its own.
    auto with_bios = [](MeridoLauncherCNetplayMember m, bool dump, bool open) {
        m.bios_reported = 1;
        m.bios_dump = dump;
        m.bios_open = open;
        return m;
    };
    const char* open_note = "Host has selected OpenBIOS for this session.\nNote: Save states are not cross compatible "
                            "with SCPH1001 and OpenBIOS sessions";
    const char* agree = "All users agree on proprietary BIOS SCPH1001.bin for this session.\nNote: Save states are "
                        "not cross compatible with SCPH1001 and OpenBIOS sessions";
    const char* lacking = "1 or more users lacks proprietary BIOS, using OpenBIOS for this session instead.\nNote: "
                          "Save states are not cross compatible with SCPH1001 and OpenBIOS sessions";
    // The host is looked at first: reporting nothing or running the open BIOS settles it, whatever
    // the guests have. Only if the host has the dump do the guests count, and a guest who reports
    // nothing is treated like one who lacks it.
    const struct {
        const char* situation;
        std::vector<MeridoLauncherCNetplayMember> members;
        const char* note;
        int colour;
    } cases[] = {
        {"the host reports no BIOS", {seat(0, "Kit", kHost), with_bios(seat(1, "Rook"), true, false)}, open_note, 13},
        {"the host runs the open BIOS",
         {with_bios(seat(0, "Kit", kHost), true, true), with_bios(seat(1, "Rook"), true, false)}, open_note, 13},
        {"everyone has the dump",
         {with_bios(seat(0, "Kit", kHost), true, false), with_bios(seat(1, "Rook"), true, false)}, agree, 13},
        {"a guest lacks it",
         {with_bios(seat(0, "Kit", kHost), true, false), with_bios(seat(1, "Rook"), false, false)}, lacking, 14},
        {"a guest reports nothing",
         {with_bios(seat(0, "Kit", kHost), true, false), seat(1, "Rook")}, lacking, 14},
        {"the host is not seated", {with_bios(seat(1, "Rook"), true, false)}, nullptr, 0},
        {"nobody is seated", {}, nullptr, 0},
    };
    make_psx();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        members = c.members;
        // The note depends on the members alone; whether the room is a PlayStation room is decided
        // where it is drawn, as the end of the test shows.
        const LobbyBiosNote note = lobby_bios_note(summary());
        // Without a host in a seat there is no note, and the checks below would read a null text.
        if (!c.note) {
            EXPECT_EQ(note.text, nullptr);
            continue;
        }
        ASSERT_NE(note.text, nullptr);
        EXPECT_STREQ(note.text, c.note);
        EXPECT_EQ(note.colour, c.colour);
    }
    // Drawn in a PlayStation room only.
    members = cases[0].members;
    open_room();
    EXPECT_TRUE(page.drew_text("Host has selected OpenBIOS for this session."));
    // The members and their BIOS reports stay as they were, so the note can disappear only because
    // of the profile.
    m->profile = console_profile_by_code("nds");
    page.step(2);
    EXPECT_FALSE(page.drew_text("OpenBIOS"));
}

TEST_F(LobbyRoom, TheChatColumnWithAndWithoutItsSlots) {
    members = {seat(0, "Kit", kHost | kSelf)};
    open_room();
    EXPECT_TRUE(page.drew_text("CHAT"));
    EXPECT_TRUE(page.drew_text("This build does not have lobby chat."));
    EXPECT_FALSE(page.find("##chat_edit"));

    // The chat slots are looked at in each frame, so the column comes to life without the room
    // being opened again.
    fake().fill<&Host::lobby_chat_send>().fill<&Host::lobby_chat_count>().fill<&Host::lobby_chat_get>();
    page.step(2);
    EXPECT_TRUE(page.find("##chat_edit"));
    EXPECT_TRUE(page.drew_text("Say hello — everyone in the room sees this."));
    EXPECT_FALSE(page.drew_text("does not have lobby chat"));

    // Two of the three are not enough.
    fake().clear<&Host::lobby_chat_get>();
    page.step(2);
    EXPECT_TRUE(page.drew_text("This build does not have lobby chat."));
}

TEST_F(LobbyRoom, ARoomThatEndsShowsLeavingLobbyOnly) {
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    m->view = kViewLobbyRoom;
    // The room view is drawn alone in a plain window, so no other part of the launcher decides
    // what is on screen once the room has ended.
    page.draw_in_window([&] { draw_lobby_room_view(m, page.theme); });
    page.step(2);
    EXPECT_TRUE(page.find("##member_row_drop"));
    in_room = 0;
    // With an empty log the counts below belong to the single frame after the end of the room.
    fake().clear_calls();
    page.step();
    EXPECT_TRUE(page.drew_text("Leaving lobby…"));
    EXPECT_FALSE(page.find("##member_row_drop"));
    EXPECT_FALSE(page.drew_text("PLAYERS"));
    EXPECT_EQ(fake().count("member_count"), 0) << "no summary is built";
    // The host is still pumped once in that frame although nothing else about the room is asked.
    EXPECT_EQ(fake().count("pump"), 1);

    // Without the slot the LAN-room flag says whether the room lasts.
    fake().clear<&Host::in_lobby>();
    page.step();
    EXPECT_TRUE(page.find("##member_row_drop"));
    m->lan_room = false;
    page.step();
    EXPECT_TRUE(page.drew_text("Leaving lobby…"));
}

TEST_F(LobbyRoom, EachFrameTellsTheHostWhetherTheGameIsReady) {
    members = {seat(0, "Kit", kHost | kSelf)};
    fake().fill<&Host::set_game_ready>();
    // A single frame, so that exactly one report is expected; the default of three would give
    // three.
    open_room(1);
    EXPECT_EQ(calls_of("set_game_ready(1)"), 1);
    unselect_game();
    // The selection is judged anew in the next frame, and the report changes without any action by
    // the player in the room.
    page.step();
    EXPECT_EQ(calls_of("set_game_ready(0)"), 1);
}

TEST_F(LobbyRoom, MemoryCardsOfAPlayStationRoom) {
    // What this machine reports of its slot-1 card.
    const struct {
        int enabled;
        const char* path;
        bool answered, valid;
        int has_card;
    } cards[] = {
        {0, "/cards/a.mcr", true, true, 0}, {1, "", false, false, 1},         {1, "/cards/a.mcr", false, false, 1},
        {1, "/cards/a.mcr", true, true, 1}, {1, "/cards/a.mcr", true, false, 0},
    };
    for (const auto& c : cards) {
        m->settings.memcard_enabled[0] = c.enabled;
        copy_text_bounded(m->settings.memcard_path[0], sizeof m->settings.memcard_path[0], c.path);
        m->memcard_answered[0] = c.answered;
        m->memcard_valid[0] = c.valid;
        EXPECT_EQ(local_memcard_has_card(m), c.has_card) << c.enabled << " " << c.path << " " << c.answered;
    }

    // P2 brings a card: the room is told every frame, P2's button turns the offer around.
    make_psx();
    m->settings.memcard_enabled[0] = 1;
    // Enabled without a path still counts as having a card, so the first number in each report
    // below is 1.
    m->settings.memcard_path[0][0] = '\0';
    hosting = 0;
    MeridoLauncherCNetplayMember p2 = seat(1, "Kit", kSelf);
    // Able to bring a card and having one, but not offering it yet: that is the starting point for
    // the button.
    p2.memcard_capable = p2.memcard_present = 1;
    members = {seat(0, "Rook", kHost), p2};
    int allowed = 1;
    fake().fill<&Host::report_local_memcard>()
        .on<&Host::guest_memcards_allowed>([&] { return allowed; })
        .fill<&Host::set_guest_memcards_allowed>();
    open_room();
    // The second number is the offer, and -1 leaves it as it is. The report is repeated while the
    // room is drawn, so at least one is asked for and not an exact count.
    EXPECT_GE(calls_of("report_local_memcard(1, -1)"), 1);
    ASSERT_TRUE(page.find("##p2_memcard"));
    EXPECT_FALSE(page.drew_text("brings their memory card")) << "not offered yet";
    page.click("##p2_memcard");
    EXPECT_EQ(calls_of("report_local_memcard(1, 1)"), 1);
    // The fake only logs the offer. The test plays the room's part and marks the member, after
    // which the same button has to withdraw the card with 0.
    members[1].memcard_offered = 1;
    page.step(2);
    EXPECT_TRUE(page.drew_text("P2 (Kit) brings their memory card — it is slot 2 for everyone this match."));
    page.click("##p2_memcard");
    EXPECT_EQ(calls_of("report_local_memcard(1, 0)"), 1);

    // The room's host allows guest cards or stops them.
    hosting = 1;
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    members[1].memcard_capable = members[1].memcard_present = members[1].memcard_offered = 1;
    page.step(2);
    page.click("##p2_memcard");
    EXPECT_EQ(calls_of("set_guest_memcards_allowed(0)"), 1) << "in: turned off";
    // Set by hand, since the fake does not carry out the call. The offer itself stays at 1, so the
    // sentence has to depend on the permission as well.
    allowed = 0;
    page.step(2);
    EXPECT_FALSE(page.drew_text("brings their memory card"));
    page.click("##p2_memcard");
    EXPECT_EQ(calls_of("set_guest_memcards_allowed(1)"), 1);
    // The last argument says whether the viewer is the host. The member is Rook and not this
    // machine, so without that right the button can only be looked at.
    const MemcardButton host_view = p2_memcard_button(m, members[1], true, true);
    EXPECT_NE(host_view.hover.find("Click to allow P2's card."), std::string::npos);
    const MemcardButton guest_view = p2_memcard_button(m, members[1], true, false);
    EXPECT_FALSE(guest_view.clickable) << "another guest looks only";
}

// ---- "Game ROM needed" -------------------------------------------------------------------------

TEST_F(LobbyRoom, GameRomNeededUntilLaterOrASelection) {
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    unselect_game();
    open_room();
    // Asserted, because the next line reads through the found item.
    ASSERT_TRUE(page.find("Later"));
    EXPECT_EQ(page.find("Later")->window, "Game ROM needed");
    EXPECT_TRUE(page.drew_text("Every player runs the match from their own copy of Zelvane. Select your ROM so the "
                               "match can start."));
    EXPECT_TRUE(page.find("Select ROM…"));
    EXPECT_FALSE(page.drew_text("is not a recognized copy"));

    page.click("Later");
    page.step(3);
    EXPECT_FALSE(page.find("Later")) << "stays away";

    // A selection forgets the "Later"; a file that is not the game asks again, naming it.
    select_game();
    // Frames have to pass with the game selected, because that is when the "Later" is forgotten.
    // Taking the selection back at once would leave the popup away.
    page.step(2);
    unselect_game();
    // unselect_game has just cleared the flag, so it is raised again here: a file is chosen, but
    // its verdict says it is not the game, and that adds the sentence with its name.
    m->content_selected = true;
    copy_text_bounded(m->content_display_name, sizeof m->content_display_name, "Other.nds");
    m->content_verdict = kVerdictNotRecognized;
    page.step(3);
    ASSERT_TRUE(page.find("Later"));
    EXPECT_TRUE(page.drew_text("Other.nds is not a recognized copy of Zelvane."));

    // Selected and verified: the popup closes by itself.
    select_game();
    // No button is pressed here; the popup has to notice by itself that its reason is gone.
    page.step(3);
    EXPECT_FALSE(page.find("Later"));
}

// ---- Cells -------------------------------------------------------------------------------------

TEST_F(LobbyRoom, StatusCells) {
    // Works on a copy like the BIOS helper below. The needed file is stored as "pack/feature", and
    // the hover text shows only the part after the slash.
    auto mods = [](MeridoLauncherCNetplayMember m, int missing_mods, int missing_files) {
        m.mods_known = 1;
        m.missing_mods = missing_mods;
        m.missing_files = missing_files;
        set_text(m.needed_files, "pack/feature");
        return m;
    };
    auto bios = [](MeridoLauncherCNetplayMember m, bool dump, bool open) {
        m.bios_reported = 1;
        m.bios_dump = dump;
        m.bios_open = open;
        return m;
    };
    // Three seats keep row 2 free in each case, which the last check of the loop relies on. The
    // one spectator place follows directly at slot 3.
    seats = 3;
    spectator_places = 1;
    first_spectator = 3;
    // The missing mods case is also not ready, which fixes the order: what is missing is named
    // before the plain "Not ready". Missing files are named even for a member who is ready.
    const struct {
        const char* situation;
        MeridoLauncherCNetplayMember member;
        const char* text;
        int colour;
        const char* hover;
    } cases[] = {
        {"the room's host", seat(0, "Kit", kHost), "Host", 13, ""},
        {"ready", seat(1, "Rook"), "Connected", 13, ""},
        {"not ready", seat(1, "Rook", kNotReady), "Not ready", 14, "Has not selected their copy of the game yet."},
        {"missing mods", mods(seat(1, "Rook", kNotReady), 2, 0), "Needs mods", 14, ""},
        {"missing files only", mods(seat(1, "Rook"), 0, 1), "Needs files", 14, "Has to select: feature"},
        {"a spectator", watcher(3, "Vale"), "Watching", 12,
         "Runs the match in sync. Its controllers do not reach the game."},
        {"an open BIOS", bios(seat(1, "Rook"), true, true), "Connected", 13, "BIOS: OpenBIOS"},
        {"no dump", bios(seat(1, "Rook"), false, false), "Connected", 13, "BIOS: SCPH-1001 (no SCPH dump)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        members = {c.member};
        const LobbySummary s = summary();
        LobbyMemberTable tables[kLobbyMemberTableMax];
        const int count = lobby_member_tables(s, tables);
        // Spectators are in the last table, where slot 3 is row 0. For a player, the row in the
        // first table is the seat number itself.
        const LobbyMemberTable& table = c.member.spectator ? tables[count - 1] : tables[0];
        const int row = c.member.spectator ? 0 : c.member.seat;
        const MemberStatus status = member_status(m, table, row);
        EXPECT_STREQ(status.text, c.text);
        EXPECT_EQ(status.colour, c.colour);
        EXPECT_EQ(status.hover, c.hover);
        EXPECT_STREQ(member_status(m, tables[0], 2).text, "Waiting") << "an empty seat";
    }
}

TEST_F(LobbyRoom, OnlyTheHostKicksAndNeverItself) {
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
    seats = 3;
    fake().fill<&Host::kick_member>();
    // Three rows cover the kinds of target: 0 is the host, 1 a guest and 2 an empty seat.
    const LobbySummary s = summary();
    LobbyMemberTable tables[kLobbyMemberTableMax];
    lobby_member_tables(s, tables);
    EXPECT_STREQ(kick_cell_hint(m, tables[0], 1, false), "Only the host can kick");
    EXPECT_STREQ(kick_cell_hint(m, tables[0], 0, true), "Cannot kick the host");
    EXPECT_STREQ(kick_cell_hint(m, tables[0], 2, true), "Open slot");
    // No hint means the kick is allowed; any text is the reason why it is not.
    EXPECT_EQ(kick_cell_hint(m, tables[0], 1, true), nullptr);

    open_room();
    ASSERT_EQ(page.find_all("##kick").size(), 1u) << "Rook's row only";
    page.click("##kick");
    // The argument is the slot of the row whose button was clicked.
    EXPECT_EQ(calls_of("kick_member(1)"), 1);

    fake().clear<&Host::kick_member>();
    // The same row and the same tables as before, so only the emptied slot can have changed the
    // answer.
    EXPECT_STREQ(kick_cell_hint(m, tables[0], 1, true), "Kick unavailable");
    page.step(2);
    EXPECT_FALSE(page.find("##kick"));
    EXPECT_TRUE(page.drew_text("30 ms"));
    // seat() gives this machine a latency of -1, which is drawn as a dash and not as a number.
    EXPECT_TRUE(page.drew_text("—")) << "this machine's own latency";
}

TEST_F(LobbyRoom, HostileNamesAreDrawnCleaned) {
    members = {seat(0, "Kit", kHost | kSelf), seat(1, "Ro\nok%s\x1b[2J")};
    open_room();
    // The line break and the escape character are gone. What is left of the escape sequence is
    // harmless printable text, and the %s appears as written because the name is not used as a
    // format.
    EXPECT_TRUE(page.drew_text("Rook%s[2J"));
    EXPECT_FALSE(page.drew_text("Ro\nok"));
}

}  // namespace
