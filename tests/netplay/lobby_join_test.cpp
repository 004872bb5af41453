// Joining a room by its three roads over the fake table: one table of host answers for a
// browser row, "Join Lobby" and "Join Direct" (room fields on success, the road's words on
// failure), the join ports all taken, a locked row opening "Join Lobby", a selection that
// is gone, and the direct record read whole by the host. The joins bind a port of
// 7778-7809, so these suites hold the udp_ports lock.
#include "lumora/netplay/lobby_join.h"
#include "lumora/netplay/udp_ports.h"
#include "netplay_test_support.h"
#include "udp_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::set_text;

// Builds a listed lobby with every other field zero. A nonzero password argument makes the row a
// locked one.
MeridoLauncherCNetplayLobby lobby_record(const char* address, int max_players, int password = 0) {
    MeridoLauncherCNetplayLobby lobby{};
    set_text(lobby.address, address);
    set_text(lobby.name, "Room");
    lobby.max_players = max_players;
    lobby.password_required = password;
    return lobby;
}

// A host with one listed lobby and a join_lobby slot that notes what it was given and returns the
// answer member. Tests change lobby, listed and answer before they join.
class JoinFixedPorts : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        // The match player limit tells which rule set the room's seats: 5 online, 6 LAN.
        fake().on<&Host::match_player_limit>([](int lan) { return lan ? 6 : 5; });
        // Only index 0 exists, and only while listed is true; any other request returns 0 and
        // leaves the output untouched.
        fake().on<&Host::get_lobby>([this](int i, MeridoLauncherCNetplayLobby* out) {
            if (i != 0 || !listed) return 0;
            *out = lobby;
            return 1;
        });
        fake().on<&Host::join_lobby>(
            [this](const MeridoLauncherCNetplayLobby* record, const char* password, const char* local) {
                // The whole record is read, as a host may: every field must lie inside it.
                const MeridoLauncherCNetplayLobby copy = *record;
                const char* text = reinterpret_cast<const char*>(&copy);
                // Reads from the start of the record, where the address lies, and is bounded by
                // the size of the record instead of the address field. An address that runs past
                // its field is therefore still seen whole.
                joined_address.assign(text, strnlen(text, sizeof copy));
                // A null pointer is noted as the word "null", so it can't be mistaken for an empty
                // password.
                joined_password = password ? password : "null";
                joined_local = local ? local : "null";
                return answer;
            });
        m->selected_lobby = 0;
        // The room fields start with values that no join in these tests produces, so a failed join
        // that touched one of them would show.
        set_text(m->room_address, "old room");
        m->lan_room = true;
        m->room_player_limit = 9;
    }

    // The join by a road; true when it joined.
    bool join(JoinRoad road) {
        // The two dialogs are marked open first, as they would be when the player confirms them.
        // This lets the tests check whether the join closes them or leaves them open.
        switch (road) {
        // The result of this road is worked out from outside: join_lobby must have been called and
        // the host must have answered 0. A join that stopped earlier, say for want of a port,
        // counts as false.
        case JoinRoad::BrowserRow: join_selected_lobby(m); return fake().called("join_lobby") && answer == 0;
        case JoinRoad::Password: m->join_password_open = true; return join_locked_lobby(m);
        case JoinRoad::Direct: m->join_direct_open = true; return join_direct_address(m);
        }
        return false;
    }

    MeridoLauncherCNetplayLobby lobby = lobby_record("lan:10.0.0.9:7777", 4);
    bool listed = true;
    // What join_lobby returns. 0 is a join; -2 and -3 have their own words on some roads; other
    // values get the road's general words.
    int answer = 0;
    std::string joined_address, joined_password, joined_local;
};

// One host answer on one road. In a failure row the last three fields are fillers, since the test
// then checks the old room values and returns.
struct JoinCase {
    const char* name;
    JoinRoad road;
    const char* address;   // the listed lobby's
    int max_players;
    int answer;
    // Expected:
    const char* message;   // "" after a join
    bool lan_room;
    const char* room_address;
    int player_limit;
};

// GoogleTest finds this by argument lookup and prints the case name in its output instead of the
// raw bytes of the struct.
void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

class JoinAnswersOnFixedPorts : public JoinFixedPorts, public testing::WithParamInterface<JoinCase> {};

// The direct address and the password are filled in for every road, so that a road reading the
// wrong field is caught: a browser row has to send the listed address and an empty password.
TEST_P(JoinAnswersOnFixedPorts, RoomFieldsOrTheRoadsWords) {
    const JoinCase& c = GetParam();
    lobby = lobby_record(c.address, c.max_players);
    answer = c.answer;
    set_text(m->direct_host_ip, "192.168.1.9");
    set_text(m->direct_port, "7800");
    set_text(m->join_password, "hunter2");
    set_text(m->lobby_message, "before");
    // The probe is a temporary that ends with this condition, so port 7778 is free again when the
    // join below looks for one. Without the probe, another program on that port would make the
    // local address check fail.
    if (!netplay_test::HeldUdpPort(kFirstJoinPort).held()) GTEST_SKIP() << "port 7778 is held by another program";

    const bool joined = join(c.road);
    EXPECT_EQ(joined, c.answer == 0);
    EXPECT_EQ(joined_local, "0.0.0.0:7778");
    EXPECT_EQ(joined_password, c.road == JoinRoad::BrowserRow ? "" : "hunter2");
    if (c.road == JoinRoad::Direct) {
        EXPECT_EQ(joined_address, "lan:192.168.1.9:7800");
    } else {
        EXPECT_EQ(joined_address, c.address);
    }
    if (c.answer != 0) {
        EXPECT_STREQ(m->lobby_message, c.message);
        EXPECT_STREQ(m->room_address, "old room") << "a failure changes no room field";
        EXPECT_TRUE(m->lan_room);
        EXPECT_EQ(m->room_player_limit, 9);
        // A browser row has no dialog, so the check holds for it at once; for the other two roads
        // one of the flags must still be set.
        EXPECT_TRUE(c.road == JoinRoad::BrowserRow || m->join_password_open || m->join_direct_open)
            << "the dialog stays open";
        return;
    }
    EXPECT_EQ(m->lan_room, c.lan_room);
    // A LAN room keeps the address without its "lan:" prefix, while an online room such as
    // "relay:abc" leaves the field empty, which also wipes "old room".
    EXPECT_STREQ(m->room_address, c.room_address);
    // A usable seat count is taken from the record: 4 stays 4 and 3 stays 3. Counts of 0 or 1 are
    // replaced by the match limit, so an online room with one seat gets 5 and a LAN room with none
    // gets 6. The direct road has no listed record and gets 6 as well.
    EXPECT_EQ(m->room_player_limit, c.player_limit);
    if (c.road != JoinRoad::BrowserRow) {
        EXPECT_STREQ(m->lobby_message, "");
        EXPECT_FALSE(m->join_password_open);
        EXPECT_FALSE(m->join_direct_open);
    }
}

const char kRowNoLan[] = "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.";
const char kDirectNoAnswer[] =
    "No response from that IP:port. Check the host is in the LAN waiting room, UDP is forwarded, and the firewall "
    "allows the game port.";
const char kDirectOther[] = "Could not join (lobby full, already started, or game/version mismatch).";

// The same answer reads differently by road: -2 is "Incorrect password." in both dialogs but the
// general text for a browser row, which sent no password. GoogleTest builds the test names from
// the name field, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Roads, JoinAnswersOnFixedPorts,
    testing::Values(
        JoinCase{"RowLan", JoinRoad::BrowserRow, "lan:10.0.0.9:7777", 4, 0, "", true, "10.0.0.9:7777", 4},
        JoinCase{"RowOnlineOneSeat", JoinRoad::BrowserRow, "relay:abc", 1, 0, "", false, "", 5},
        JoinCase{"RowLanNoSeats", JoinRoad::BrowserRow, "lan:10.0.0.9:7777", 0, 0, "", true, "10.0.0.9:7777", 6},
        JoinCase{"RowPasswordAnswer", JoinRoad::BrowserRow, "relay:abc", 4, -2, "Could not join lobby.", false,
                 "", 0},
        JoinCase{"RowNoLanLobby", JoinRoad::BrowserRow, "lan:10.0.0.9:7777", 4, -3, kRowNoLan, false, "", 0},
        JoinCase{"RowOther", JoinRoad::BrowserRow, "relay:abc", 4, 7, "Could not join lobby.", false, "", 0},
        JoinCase{"LockedLan", JoinRoad::Password, "lan:10.0.0.9:7777", 3, 0, "", true, "10.0.0.9:7777", 3},
        JoinCase{"LockedOnlineNoSeats", JoinRoad::Password, "relay:abc", 0, 0, "", false, "", 5},
        JoinCase{"LockedWrongPassword", JoinRoad::Password, "relay:abc", 4, -2, "Incorrect password.", false, "",
                 0},
        JoinCase{"LockedNoLanLobby", JoinRoad::Password, "lan:10.0.0.9:7777", 4, -3,
                 "No LAN/Direct IP lobby at that address.", false, "", 0},
        JoinCase{"LockedOther", JoinRoad::Password, "relay:abc", 4, -1, "Could not join lobby.", false, "", 0},
        JoinCase{"Direct", JoinRoad::Direct, "", 0, 0, "", true, "192.168.1.9:7800", 6},
        JoinCase{"DirectWrongPassword", JoinRoad::Direct, "", 0, -2, "Incorrect password.", false, "", 0},
        JoinCase{"DirectNoAnswer", JoinRoad::Direct, "", 0, -3, kDirectNoAnswer, false, "", 0},
        JoinCase{"DirectOther", JoinRoad::Direct, "", 0, 1, kDirectOther, false, "", 0}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(JoinFixedPorts, EveryJoinPortTakenStopsEachRoad) {
    // Holds all the join ports, 7778 up to 7809, for as long as the variable lives. An empty
    // result means that at least one could not be taken, and then the test would prove nothing.
    auto held = netplay_test::hold_ports(kFirstJoinPort, kFirstJoinPort + kJoinPortCount - 1);
    if (held.empty()) GTEST_SKIP() << "a port of 7778-7809 is held by another program";
    for (JoinRoad road : {JoinRoad::BrowserRow, JoinRoad::Password, JoinRoad::Direct}) {
        set_text(m->lobby_message, "before");
        EXPECT_FALSE(join(road));
        EXPECT_STREQ(m->lobby_message, "No free UDP port near 7778. Try again.");
    }
    EXPECT_TRUE(m->join_password_open);
    EXPECT_TRUE(m->join_direct_open);
    // The local port is settled before the host is asked, so with none free join_lobby is never
    // reached.
    EXPECT_FALSE(fake().called("join_lobby"));
}

TEST_F(JoinFixedPorts, ALongDirectAddressRunsOnInsideTheRecord) {
    set_text(m->direct_host_ip, std::string(63, '7'));
    set_text(m->direct_port, "65535");
    ASSERT_TRUE(join(JoinRoad::Direct));
    // The text is 4 + 63 + 6 = 73 bytes, more than the address field holds. It has to carry on
    // into the bytes behind the field, because a cut there would send the host a wrong port or
    // none.
    EXPECT_EQ(joined_address, "lan:" + std::string(63, '7') + ":65535");
    // Makes sure that the case stays a real one: if the address field ever grew past this text,
    // the test would no longer cover the overrun.
    EXPECT_GT(joined_address.size(), sizeof(MeridoLauncherCNetplayLobby::address));
    EXPECT_EQ(m->room_address, std::string(63, '7') + ":65535");
}

TEST_F(JoinFixedPorts, ALockedRowOpensJoinLobbyInstead) {
    lobby = lobby_record("relay:abc", 4, 1);
    set_text(m->join_password, "old");
    join_selected_lobby(m);
    EXPECT_TRUE(m->join_password_open);
    // The dialog opens with an empty password, so one typed for an earlier lobby is not offered
    // for this one.
    EXPECT_STREQ(m->join_password, "");
    EXPECT_FALSE(fake().called("join_lobby"));
}

TEST_F(JoinFixedPorts, ASelectionThatIsGoneIsToldAndNothingMoreIsCalled) {
    // The browser: nothing selected, or the row gone from the list.
    m->selected_lobby = -1;
    join_selected_lobby(m);
    EXPECT_STREQ(m->lobby_message, "Select a lobby from the server list.");
    // An index of -1 is turned away before it can reach the host's get_lobby.
    EXPECT_FALSE(fake().called("get_lobby"));
    m->selected_lobby = 0;
    listed = false;
    join_selected_lobby(m);
    EXPECT_STREQ(m->lobby_message, "Selected lobby is no longer available.");

    // "Join Lobby": the same words for both, never an index of -1.
    for (int selected : {-1, 0}) {
        fake().clear_calls();
        m->selected_lobby = selected;
        m->lobby_message[0] = '\0';
        m->join_password_open = true;
        EXPECT_FALSE(join_locked_lobby(m));
        EXPECT_STREQ(m->lobby_message, "Selected lobby is no longer available.");
        EXPECT_TRUE(m->join_password_open);
        // The words are the same in both rounds, so the call list is what tells them apart: only a
        // valid index is looked up.
        EXPECT_EQ(fake().called("get_lobby"), selected == 0);
        EXPECT_FALSE(fake().called("join_lobby"));
    }
}

TEST_F(JoinFixedPorts, WithoutTheSlotsTheJoinsDoNothing) {
    fake().clear<&Host::join_lobby>();
    set_text(m->lobby_message, "before");
    EXPECT_FALSE(join(JoinRoad::Password));
    EXPECT_FALSE(join(JoinRoad::Direct));
    join_selected_lobby(m);
    EXPECT_STREQ(m->lobby_message, "before");
    // With netplay switched off no slot at all may be called, so the whole call list is checked,
    // not just join_lobby.
    fake().clear_calls();
    m->netplay_on = false;
    join_selected_lobby(m);
    EXPECT_STREQ(m->lobby_message, "before");
    EXPECT_TRUE(fake().calls().empty());
}

TEST(DirectJoinGate, APortOfDigitsWorth1To65535AndAHost) {
    LauncherModel model{};
    struct Case {
        const char* ip;
        const char* port;
        bool enabled;
    };
    // Both ends of the port range are tried from inside and outside: 1 and 65535 pass, 0 and 65536
    // do not. "7a7" fails although it begins with a digit, and an empty port or host also keeps
    // the join disabled.
    const Case cases[] = {{"10.0.0.2", "65535", true}, {"10.0.0.2", "1", true},   {"10.0.0.2", "0", false},
                          {"10.0.0.2", "65536", false}, {"10.0.0.2", "7a7", false}, {"10.0.0.2", "", false},
                          {"", "7777", false}};
    for (const Case& c : cases) {
        set_text(model.direct_host_ip, c.ip);
        set_text(model.direct_port, c.port);
        EXPECT_EQ(direct_join_enabled(&model), c.enabled) << c.ip << ":" << c.port;
    }
}

}  // namespace
