// The lobby room's summary over the fake netplay table and the rich fake mod host: the
// seat count and its fallbacks, spectator places, members whose seats are out of range or
// extreme, the readiness rules, the texts built from member names and plan files, this
// machine's own needs and the two-console link kind.
#include "lumora/netplay/lobby_summary.h"
#include "lumora/netplay/peer_text.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::set_text;

// Fills a list of room members, scripts the fake host's answers and checks what
// build_lobby_summary writes for them. A test changes members or a single answer and calls
// summary() again, which builds a new summary from the table as it then stands, so the checks in a
// test follow one another on the same model. The summary also stores the room's player limit back
// in the model, so a test that depends on it must set it before each build. lobby_summary_place
// and lobby_member_readiness are also called directly, with one member at a time. Members start
// zeroed, so what a test does not set counts as nothing missing and no mod state known.
MeridoLauncherCNetplayMember member(int seat, const char* name, bool ready = true) {
    MeridoLauncherCNetplayMember m{};
    m.seat = seat;
    set_text(m.name, name);
    m.ready = ready;
    return m;
}
// Built through member(), so a spectator is ready unless a test says otherwise. The seat is not
// checked against the spectator range, which lets tests hand in seats that must be refused.
MeridoLauncherCNetplayMember spectator(int seat, const char* name) {
    MeridoLauncherCNetplayMember m = member(seat, name);
    m.spectator = 1;
    return m;
}

// Puts a mod host beside the fake netplay table, because the summary turns plan file ids into the
// resource names that the mod host's features carry.
class LobbySummaryTest : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        m->mod_host = &page.mod_host.table;
        page.mod_host.offer_resources();
        // Both slots read the vector through this at the time of the call, so a test may replace
        // or edit members after SetUp and the next summary sees the change.
        fake().on<&Host::member_count>([this] { return int(members.size()); })
            .on<&Host::get_member>([this](int i, MeridoLauncherCNetplayMember* out) {
                // Returning 0 leaves *out untouched. The failing index takes this path too,
                // although member_count still counts it, so the caller meets a hole in the middle
                // of the list.
                if (i < 0 || size_t(i) >= members.size() || i == failing) return 0;
                *out = members[size_t(i)];
                return 1;
            });
    }
    // An int that the build leaves alone comes out as 0x5A5A5A5A, which is 1515870810, so a check
    // against a small count or 0 fails instead of passing by luck.
    LobbySummary summary() {
        LobbySummary s;
        std::memset(&s, 0x5A, sizeof s);   // every field must be written
        build_lobby_summary(m, fake().table(), &s);
        return s;
    }
    // A verified ROM selected, as model_can_play wants it.
    void select_game() {
        m->content_selected = true;
        copy_text_bounded(m->content_path, sizeof m->content_path, "/games/Zelvane.nds");
        copy_text_bounded(m->content_size_text, sizeof m->content_size_text, "16 KiB");
        m->content_verdict = kVerdictVerified;
    }

    // The position here is the index given to get_member. The seat travels inside the member and
    // may differ from it.
    std::vector<MeridoLauncherCNetplayMember> members;
    // Index whose fetch fails. -1 matches no index that passes the range check, so nothing fails
    // by default.
    int failing = -1;
};

// A room count above one wins and is stored in the model. With one seat, a negative count or no
// slot, the stored limit is used, and without one the match limit, raised to at least 2. So one
// seat with nothing stored and a match limit of 5 gives 5, and with a match limit of 1 gives 2.
TEST_F(LobbySummaryTest, SeatCountFromTheRoomTheStoredLimitOrTheMatchLimit) {
    const struct {
        const char* situation;
        int room_seats;   // -1: no slot
        int stored;
        int match_limit;
        int seat_count;
        int stored_after;
    } cases[] = {
        {"one seat, no stored limit", 1, 0, 2, 2, 0},
        {"one seat, match limit 5", 1, 0, 5, 5, 0},
        {"one seat, match limit 1", 1, 0, 1, 2, 0},
        {"one seat, stored limit 3", 1, 3, 5, 3, 3},
        {"no slot, stored limit 3", -1, 3, 5, 3, 3},
        {"six seats", 6, 3, 5, 6, 6},
        {"twelve seats", 12, 0, 5, 8, 12},
        {"negative seats", -7, 0, 4, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // -1 is a sign to take the slot away, not an answer. The row with -7 is the one where the
        // host itself reports a negative count.
        if (c.room_seats == -1) fake().clear<&Host::room_seat_count>();
        else fake().answer<&Host::room_seat_count>(c.room_seats);
        fake().answer<&Host::match_player_limit>(c.match_limit);
        // Set again on each pass, since the summary writes this field: the row with six seats
        // leaves 6 behind, which would otherwise feed the next row.
        m->room_player_limit = c.stored;
        EXPECT_EQ(summary().seat_count, c.seat_count);
        // Twelve seats show that the cap of eight applies to the summary only: seat_count is 8
        // while the model keeps 12. The fallbacks store nothing, so 0 stays 0.
        EXPECT_EQ(m->room_player_limit, c.stored_after);
    }
}

// With the first spectator seat at 8 and four places, seats 8 to 11 count. Ann at 8 gets place 0
// and Bo at 9 gets place 1, while Far at 12 would be place 4 and Low at 7 lies before the first,
// so both are dropped.
TEST_F(LobbySummaryTest, SpectatorPlacesAndTheirMembers) {
    members = {member(0, "Host"), spectator(8, "Ann"), spectator(9, "Bo"), spectator(12, "Far"),
               spectator(7, "Low"), spectator(9, "")};
    members[0].is_host = 1;
    // The host allows six spectators, but the summary has four places to show, so the limit is cut
    // to four.
    fake().answer<&Host::room_spectators_allowed>(1).answer<&Host::room_spectator_limit>(6).answer<
        &Host::first_spectator_seat>(8);
    LobbySummary s = summary();
    EXPECT_EQ(s.spectator_slots, 4);
    EXPECT_EQ(s.first_spectator_seat, 8);
    EXPECT_TRUE(s.spectator_taken[0]);
    EXPECT_STREQ(s.spectators[0].name, "Ann");
    // The later member of place 1 replaced Bo, and has no name: the place is free.
    EXPECT_FALSE(s.spectator_taken[1]);
    // The nameless member was still written into the place, so its seat reads 9. Whether a place
    // is taken therefore has to be read from spectator_taken, not from the seat.
    EXPECT_EQ(s.spectators[1].seat, 9);
    EXPECT_FALSE(s.spectator_taken[2] || s.spectator_taken[3]);
    EXPECT_TRUE(s.seat_taken[0]);
    EXPECT_FALSE(s.seat_taken[7]) << "a spectator never takes a player seat";
    EXPECT_EQ(s.seated_count, 1);

    // A negative limit counts as none, so it cannot turn into a negative number of places.
    fake().answer<&Host::room_spectator_limit>(-3);
    EXPECT_EQ(summary().spectator_slots, 0);
    // Spectator seats starting at 0 would lie over the player seats, so such a start gives no
    // places although the limit allows two.
    fake().answer<&Host::room_spectator_limit>(2).answer<&Host::first_spectator_seat>(0);
    s = summary();
    EXPECT_EQ(s.spectator_slots, 0) << "no spectator places from seat 0";
    EXPECT_FALSE(s.spectator_taken[0]);
    // The start is valid again here, so the refusal to allow spectators is the only cause left for
    // zero places.
    fake().answer<&Host::first_spectator_seat>(8).answer<&Host::room_spectators_allowed>(0);
    EXPECT_EQ(summary().spectator_slots, 0);
    // The fake still answers 8 for the first spectator seat, yet the summary reports 0: without
    // the slot that allows spectators, the start is not passed on.
    fake().clear<&Host::room_spectators_allowed>();
    s = summary();
    EXPECT_EQ(s.spectator_slots, 0);
    EXPECT_EQ(s.first_spectator_seat, 0);
}

// A player's place is the seat itself when it is 0 to 7; first and slots play no part. A
// spectator's place is seat minus first when that falls within slots: 11 - 8 is 3, while 12 - 8 is
// 4 and one too many for four slots. -1 means no place. The rows with INT_MIN and INT_MAX stand
// where a plain seat - first or first + slots would overflow an int, which is undefined in C++.
TEST_F(LobbySummaryTest, SeatsOutOfRangeOrExtremeAreLeftOut) {
    const struct {
        int seat;
        bool is_spectator;
        int first;
        int slots;
        int place;
    } cases[] = {
        {0, false, 8, 4, 0},           {7, false, 8, 4, 7},          {8, false, 8, 4, -1},
        {-1, false, 8, 4, -1},         {INT_MIN, false, 8, 4, -1},   {INT_MAX, false, 8, 4, -1},
        {8, true, 8, 4, 0},            {11, true, 8, 4, 3},          {12, true, 8, 4, -1},
        {7, true, 8, 4, -1},           {INT_MIN, true, 8, 4, -1},    {INT_MAX, true, 8, 4, -1},
        {INT_MIN, true, INT_MAX, 4, -1}, {INT_MAX, true, INT_MAX, 4, 0}, {INT_MAX - 1, true, INT_MAX, 4, -1},
        {8, true, 8, 0, -1},           {0, true, 0, 4, -1},          {INT_MIN, true, -5, 4, -1},
        {5, true, INT_MIN, 4, -1},
    };
    for (const auto& c : cases) {
        MeridoLauncherCNetplayMember who = c.is_spectator ? spectator(c.seat, "x") : member(c.seat, "x");
        EXPECT_EQ(lobby_summary_place(who, c.first, c.slots), c.place)
            << c.seat << (c.is_spectator ? " spectator, first " : " player, first ") << c.first;
    }

    // The whole summary with such members: only the sound ones are placed.
    members = {member(INT_MIN, "Min"), member(INT_MAX, "Max"), member(-1, "Neg"), member(8, "Eight"),
               member(1, "One"), spectator(INT_MIN, "SMin"), spectator(INT_MAX, "SMax")};
    // With the first spectator seat at INT_MAX only place 0 has a seat number that an int can
    // hold, so SMax fits and places 1 to 3 have to stay free.
    fake().answer<&Host::room_spectators_allowed>(1).answer<&Host::room_spectator_limit>(4).answer<
        &Host::first_spectator_seat>(INT_MAX);
    const LobbySummary s = summary();
    // Only One counts. Eight sits one past the last player seat, 7, and the other players have
    // negative or huge seats that must not be used as an index.
    EXPECT_EQ(s.seated_count, 1);
    EXPECT_STREQ(s.seats[1].name, "One");
    EXPECT_TRUE(s.spectator_taken[0]);
    EXPECT_STREQ(s.spectators[0].name, "SMax");
    for (int i = 1; i < kLobbySpectatorPlaces; ++i) EXPECT_FALSE(s.spectator_taken[i]);
}

// Without mod state only the ready flag counts, so five missing mods change nothing. With it,
// missing mods make a member not ready even when the flag says ready. Missing files are held
// against another player only when the mod count is exactly 0: with 2 mods missing the member is
// already not ready, and with -1 neither flag is set. This machine's own missing files are not
// flagged here.
TEST_F(LobbySummaryTest, ReadinessRules) {
    struct Case {
        const char* who;
        int mods_known, is_self, missing_mods, missing_files, ready;
        bool not_ready, missing;
    } cases[] = {
        {"no mod state, ready", 0, 0, 5, 5, 1, false, false},
        {"no mod state, not ready", 0, 0, 0, 0, 0, true, false},
        {"self with files missing, ready", 1, 1, 0, 3, 1, false, false},
        {"self, not ready", 1, 1, 0, 0, 0, true, false},
        {"self missing mods", 1, 1, 2, 0, 1, true, false},
        {"other missing mods", 1, 0, 2, 4, 1, true, false},
        {"other with a negative mod count", 1, 0, -1, 4, 1, false, false},
        {"other missing files, ready", 1, 0, 0, 2, 1, false, true},
        {"other missing files, not ready", 1, 0, 0, 2, 0, true, true},
        {"other with everything", 1, 0, 0, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        MeridoLauncherCNetplayMember who = member(1, "x", c.ready);
        who.mods_known = c.mods_known;
        who.is_self = c.is_self;
        who.missing_mods = c.missing_mods;
        who.missing_files = c.missing_files;
        const LobbyMemberReadiness r = lobby_member_readiness(who);
        EXPECT_EQ(r.not_ready, c.not_ready) << c.who;
        EXPECT_EQ(r.missing_files, c.missing) << c.who;
    }
}

// Follows one room through three states: as first filled, with two more members not ready, and
// with a game selected and a lobby mod offered.
TEST_F(LobbySummaryTest, TheRowsNameWhoIsNotReadyAndWhoLacksFiles) {
    // hd/textures is known to the mod host with two ROMs, so it is shown by their titles. hd/extra
    // is not registered, so only the part after the slash is shown.
    auto& textures = page.mod_host.add_feature("hd", "textures", "Textures");
    textures.add_resource("rom_a", "Other ROM", true);
    textures.add_resource("rom_b", "Second ROM", true);
    fake().answer<&Host::room_seat_count>(4).answer<&Host::is_host>(1);
    members = {member(0, "Host", false), member(1, "Ta\nvi"), member(2, "Wren", false), member(3, "Self"),
               member(4, "Outside", false)};
    // The host is not ready either, yet is left out of the count and the names. That leaves Wren
    // as the only one.
    members[0].is_host = 1;
    members[1].mods_known = 1;
    members[1].missing_files = 2;
    set_text(members[1].needed_files, "hd/textures;hd/extra");
    // Self lacks a file as well, but as this machine's own entry it does not join the list of
    // others who lack files, so that count stays at 1.
    members[3].mods_known = members[3].is_self = 1;
    members[3].missing_files = 1;
    set_text(members[3].needed_files, "hd/textures");

    LobbySummary s = summary();
    EXPECT_TRUE(s.is_host);
    EXPECT_EQ(s.seat_count, 4);
    EXPECT_EQ(s.seated_count, 4);
    EXPECT_EQ(s.not_ready_count, 1);
    EXPECT_STREQ(s.not_ready_names, "Wren") << "the host is never listed; seat 4 is past the room";
    EXPECT_EQ(s.missing_files_count, 1);
    EXPECT_STREQ(s.missing_files_text, "Tavi (Other ROM, Second ROM, extra)");
    // Self's needed_files do not feed this count. It stays 0 until the host offers a lobby mod, as
    // it does further down.
    EXPECT_EQ(s.local_missing_count, 0);
    EXPECT_STREQ(s.local_missing_names, "");
    EXPECT_TRUE(s.local_not_ready) << "no game selected here";

    // Both fall to not ready by their flag alone. Self is listed with the others, since only the
    // host is exempt, and the names come in seat order.
    members[1].ready = 0;
    members[3].ready = 0;
    s = summary();
    EXPECT_EQ(s.not_ready_count, 3);
    EXPECT_STREQ(s.not_ready_names, "Tavi, Wren, Self");

    select_game();
    // One lobby mod, installed, whose plan names the textures feature. Its two unselected ROMs are
    // what this machine lacks, so the count below is 2 resources and not 1 mod.
    fake().answer<&Host::lobby_mod_count>(1).on<&Host::get_lobby_mod>([](int, MeridoLauncherCNetplayLobbyMod* out) {
        set_text(out->feature_id, "hd");
        set_text(out->title, "HD");
        set_text(out->resources, "textures");
        out->installed = 1;
        return 1;
    });
    s = summary();
    // Self's entry in the room still has ready at 0. The local answer comes from the game selected
    // on this machine, not from that entry.
    EXPECT_FALSE(s.local_not_ready);
    EXPECT_EQ(s.local_missing_count, 2);
    EXPECT_STREQ(s.local_missing_names, "Other ROM, Second ROM");
}

// Eight names of 62 bytes with seven separators of two bytes would need 8 * 62 + 7 * 2 = 510
// bytes, and the files text adds a feature id to each. Every é takes two bytes, so a cut at an
// arbitrary byte can split one.
TEST_F(LobbySummaryTest, LongNameListsAreCutBetweenCharacters) {
    std::string long_name;
    for (int i = 0; i < 31; ++i) long_name += "é";   // 62 bytes
    fake().answer<&Host::room_seat_count>(8);
    for (int seat = 0; seat < 8; ++seat) {
        members.push_back(member(seat, long_name.c_str(), false));
        members.back().mods_known = 1;
        members.back().missing_files = 1;
        set_text(members.back().needed_files, "hd/a-feature-with-a-long-id");
    }
    const LobbySummary s = summary();
    // The counts cover all eight members, however many names fit in the text.
    EXPECT_EQ(s.not_ready_count, 8);
    EXPECT_EQ(s.missing_files_count, 8);
    for (const char* text : {s.not_ready_names, s.missing_files_text}) {
        const std::string cut = text;
        // Without this an empty text would pass the next check, since cleaning nothing gives
        // nothing.
        EXPECT_GT(cut.size(), 100u);
        // The limit is the text's own length, so cleaning has no need to shorten it. A difference
        // can only come from bytes the cleaner does not accept, such as half an é at the cut.
        EXPECT_EQ(cut, clean_peer_text(text, cut.size())) << "whole characters only";
    }
    EXPECT_LT(std::strlen(s.not_ready_names), sizeof s.not_ready_names);
    EXPECT_LT(std::strlen(s.missing_files_text), sizeof s.missing_files_text);
}

// Exactly four seats are needed, plus either a room of that kind or a server that offers it: one
// nonzero value is enough. Three seats fail even with both set.
TEST_F(LobbySummaryTest, TheLinkKindNeedsFourSeatsAndTheServersWord) {
    const struct {
        int seats, kind, kinds_available;
        bool slots, link;
    } cases[] = {
        {4, 1, 0, true, true},  {4, 0, 1, true, true},  {4, 0, 0, true, false},
        {3, 1, 1, true, false}, {8, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        fake().answer<&Host::room_seat_count>(c.seats);
        // Clearing matters as much as answering, because the slots filled by an earlier row would
        // otherwise still be there for the last one.
        if (c.slots) fake().answer<&Host::lobby_kind>(c.kind).answer<&Host::lobby_kinds_available>(c.kinds_available);
        else fake().clear<&Host::lobby_kind>().clear<&Host::lobby_kinds_available>();
        EXPECT_EQ(summary().link_lobby, c.link) << c.seats << " seats, kind " << c.kind;
    }
}

// The summary must go on after a failed fetch: Ann at index 0 is lost, but Bo at index 1 still
// gets seat 1.
TEST_F(LobbySummaryTest, OnlyTheModelsTableIsAskedAndAFailedFetchIsSkipped) {
    members = {member(0, "Ann"), member(1, "Bo")};
    failing = 0;
    LobbySummary s = summary();
    EXPECT_FALSE(s.seat_taken[0]);
    EXPECT_TRUE(s.seat_taken[1]);

    // A second table that is not the model's own. Its answers would make this machine the host of
    // two members, so any trust in it would show in the result.
    testing_support::FakeNetplayHost other;
    other.answer<&Host::member_count>(2).answer<&Host::is_host>(1);
    // Filled again so that the empty values below must have been written by this build and cannot
    // be left from the summary before.
    std::memset(&s, 0x5A, sizeof s);
    build_lobby_summary(m, other.table(), &s);
    EXPECT_TRUE(other.calls().empty());
    EXPECT_FALSE(s.is_host);
    EXPECT_EQ(s.seat_count, 0);
    EXPECT_STREQ(s.not_ready_names, "");
    // A null result has to be tolerated. There is nothing to compare, so returning at all is the
    // check.
    build_lobby_summary(m, fake().table(), nullptr);
}

}  // namespace
