// "Lobby Settings" over the fake netplay table, drawn by the lobby room: the host's match
// settings read once, a guest's every frame; the room address split, the public address
// asked once per room, the online room's server and relay; connection types; the frame
// fields; multitap analog; Close.
#include "lumora/netplay/lobby_settings.h"
#include "lumora/netplay/netplay_views.h"
#include "lobby_room_support.h"

#include "lumora/model/console_profiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::kHost;
using netplay_test::kSelf;
using netplay_test::RoomModel;
using netplay_test::seat;
using testing_support::set_text;

// The fake's slots read the members below through `this`, so a test changes what the host reports
// by assigning `delay`, `prediction` or `rollback` in mid-test; the next call to a slot sees the
// new value.
class LobbySettings : public RoomModel {
protected:
    void SetUp() override {
        RoomModel::SetUp();
        members = {seat(0, "Kit", kHost | kSelf), seat(1, "Rook")};
        fake().on<&Host::input_delay>([this] { return delay; })
            .on<&Host::input_prediction>([this] { return prediction; })
            .on<&Host::rollback_enabled>([this] { return rollback; })
            .fill<&Host::set_input_delay>().fill<&Host::set_input_prediction>();
        // The dialog is marked open before any room exists, so open_room() alone brings it up and
        // the tests need no click on "Settings" first.
        m->room_info_open = true;
        // Starts as not yet read, so that a host's dialog does its single read inside the test.
        match_settings_loaded = false;
    }
    // The hosting answer and the seat flags change together, so both name Rook as host and Kit as
    // the local guest. It may be called while a room is already open.
    void be_guest() {
        hosting = 0;
        members = {seat(0, "Rook", kHost), seat(1, "Kit", kSelf)};
    }

    // The two frame counts differ and lie inside their clamping ranges, so a swapped read shows
    // and the clamp leaves them alone.
    int delay = 7, prediction = 11, rollback = 1;
};

TEST_F(LobbySettings, TheHostReadsOnceAGuestEveryFrame) {
    open_room();
    ASSERT_TRUE(page.find("Close"));
    EXPECT_EQ(page.find("Close")->window, "Lobby Settings");
    EXPECT_EQ(m->input_delay, 7);
    EXPECT_EQ(m->input_prediction, 11);
    EXPECT_TRUE(match_settings_loaded);
    EXPECT_EQ(fake().count("input_delay"), 1);
    EXPECT_EQ(fake().count("online_room_query_a"), 0) << "a LAN room";

    // The host's own values stick while the dialog stays open.
    delay = 12;
    rollback = 0;
    // Three frames with changed answers: a read in each frame would bring in 12 and switch
    // rollback off.
    page.step(3);
    EXPECT_EQ(m->input_delay, 7);
    EXPECT_TRUE(m->rollback);
    // "Settings" reads them again.
    page.click("Close");
    page.click("Settings");
    page.step(2);
    EXPECT_EQ(m->input_delay, 12);
    EXPECT_FALSE(m->rollback);

    // A guest follows the host every frame, clamped, and an online room asks its two queries.
    be_guest();
    m->lan_room = false;
    fake().fill<&Host::online_room_query_a>().fill<&Host::online_room_query_b>();
    page.step(2);
    EXPECT_TRUE(page.drew_text(" (set by the host)"));
    // The upper limits differ, and only 99 tells them apart: it gives 20 for the delay and 16 for
    // the prediction. 1 is raised to 2 in both, and 15 passes through unchanged.
    for (const int host_delay : {1, 15, 99}) {
        delay = host_delay;
        prediction = host_delay;
        page.step();
        EXPECT_EQ(m->input_delay, std::clamp(host_delay, 2, 20));
        EXPECT_EQ(m->input_prediction, std::clamp(host_delay, 2, 16));
    }
    EXPECT_GE(fake().count("online_room_query_a"), 3);
    // Equal totals show the two queries are made as a pair; the line before only sets a minimum,
    // as frames outside the loop ask as well.
    EXPECT_EQ(fake().count("online_room_query_a"), fake().count("online_room_query_b"));
    EXPECT_TRUE(page.find("##lobby_input_delay")->disabled);
    // This is the check that tells a guest from a host: the delay field is also disabled for a
    // host who has not ticked manual.
    EXPECT_TRUE(page.find("##manual_input_delay")->disabled);
    EXPECT_FALSE(page.find("Close")->disabled) << "a guest can always close it";

    // Without the slots the model keeps its values.
    fake().clear<&Host::input_delay>().clear<&Host::input_prediction>();
    // 9 differs from the 20 left by the loop, and the fixture's `delay` is still 99, so any
    // leftover read would show.
    m->input_delay = 9;
    page.step();
    EXPECT_EQ(m->input_delay, 9);
}

TEST_F(LobbySettings, TheRoomAddressSplitsAtItsLastColon) {
    // No colon gives the default port 7777, but a colon with nothing after it gives an empty port.
    // Splitting at the last colon keeps those inside a bracketed IPv6 address. Control characters
    // are dropped, and overlong parts are cut, the port to 15 characters. "\x01" and "00" are
    // separate literals because a hex escape would otherwise take the following zeros as its own
    // digits.
    const struct {
        const char* room;
        const char* address;
        const char* port;
    } cases[] = {
        {"192.168.1.5:7777", "192.168.1.5", "7777"},
        {"host.local", "host.local", "7777"},
        {"", "", "7777"},
        {"[fe80::1]:9000", "[fe80::1]", "9000"},
        {"10.0.0.2:", "10.0.0.2", ""},
        {"10.0.\n0.2:70\x01" "00", "10.0.0.2", "7000"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:12345678901234567890",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "123456789012345"},
    };
    for (const auto& c : cases) {
        const RoomAddressParts parts = split_room_address(c.room);
        EXPECT_EQ(parts.address, c.address) << c.room;
        EXPECT_EQ(parts.port, c.port) << c.room;
    }
    EXPECT_EQ(split_room_address(nullptr).port, "7777");
}

TEST_F(LobbySettings, ThePublicAddressIsAskedOncePerRoom) {
    std::string answer = "203.0.113.9";
    int ok = 1;
    fake().on<&Host::public_address>([&](char* out, int size) {
        std::snprintf(out, size_t(size), "%s", answer.c_str());
        return ok;
    });
    EXPECT_STREQ(room_public_address(m), "203.0.113.9");
    answer = "198.51.100.1";
    // The answer has changed, yet the first one is returned, from the stored text.
    EXPECT_STREQ(room_public_address(m), "203.0.113.9");
    EXPECT_EQ(fake().count("public_address"), 1);

    const struct {
        const char* situation;
        const char* text;
        int ok;
        const char* shown;
    } cases[] = {
        {"a failed answer", "10.9.9.9", 0, "Unavailable"},
        {"an empty text", "", 1, "Unavailable"},
        {"a hostile text", "198.51.\n100.1\x7f", 1, "198.51.100.1"},
    };
    for (const auto& c : cases) {
        // Clearing the flag forces a new question for each row; otherwise each would get the text
        // stored earlier. In the first row the zero result wins over a well-formed address.
        m->public_ip_fetched = false;
        answer = c.text;
        ok = c.ok;
        EXPECT_STREQ(room_public_address(m), c.shown) << c.situation;
    }
    fake().clear<&Host::public_address>();
    m->public_ip_fetched = false;
    EXPECT_STREQ(room_public_address(m), "Unavailable") << "no slot";

    // The room ending forgets it, so the next room asks again.
    fake().on<&Host::public_address>([&](char* out, int size) {
        std::snprintf(out, size_t(size), "%s", "192.0.2.4");
        return 1;
    });
    open_room();
    EXPECT_TRUE(m->public_ip_fetched);
    EXPECT_TRUE(page.drew_text("Public IP Address"));
    // The host now reports no room; the next frames go back to the browser and drop the stored
    // address.
    in_room = 0;
    page.step(2);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_FALSE(m->public_ip_fetched);
    EXPECT_STREQ(room_public_address(m), "192.0.2.4");
}

TEST_F(LobbySettings, AnOnlineRoomShowsItsServerAndRelay) {
    m->lan_room = false;
    fake().answer_text<&Host::server_name>("lobby.example\n");
    // The order is the host's name with its newline removed, then the typed URL, then a fixed text
    // when both are empty.
    EXPECT_EQ(room_server_text(m), "lobby.example");
    fake().answer_text<&Host::server_name>("");
    set_text(m->lobby_url, "wss://typed");
    EXPECT_EQ(room_server_text(m), "wss://typed");
    m->lobby_url[0] = '\0';
    EXPECT_EQ(room_server_text(m), "lobby server");

    // Only the newline and the escape character are removed; the printable rest, "[31m", stays and
    // is drawn as plain text.
    std::string relay = "relay.example (TURN)\n\x1b[31m";
    fake().on<&Host::relay_text>([&](char* out, int size) {
        std::snprintf(out, size_t(size), "%s", relay.c_str());
        return 1;
    });
    open_room();
    EXPECT_TRUE(page.drew_text("Lobby Server"));
    EXPECT_FALSE(page.drew_text("LAN IP Address"));
    EXPECT_TRUE(page.drew_text("Match Relay"));
    EXPECT_TRUE(page.drew_text("relay.example (TURN)[31m"));
    // The slot still returns 1, so it is the empty text that hides the row.
    relay.clear();
    page.step(2);
    EXPECT_FALSE(page.drew_text("Match Relay"));
}

TEST_F(LobbySettings, ConnectionTypes) {
    struct Type {
        const char* name;
        int id;
    };
    // Ids differ from list positions on purpose. The item labels use the position, so "Relay" is
    // ct2 even though the null entry before it is skipped, while the setter receives the id.
    std::vector<Type> types = {{"Direct", 1}, {nullptr, 2}, {"Relay\n%s", 5}};
    int current = 5;
    fake().on<&Host::connection_type_count>([&] { return int(types.size()); })
        .on<&Host::connection_type_name>([&](int i, int* id) -> const char* {
            *id = types[size_t(i)].id;
            return types[size_t(i)].name;
        })
        .on<&Host::connection_type>([&] { return current; })
        .fill<&Host::set_connection_type>();
    open_room();
    const ImGuiID combo = page.id_in_window("Lobby Settings", "Connection type");
    ASSERT_TRUE(page.find_id(combo));
    // The "%s" in the name must come out literally, which shows the name is not used as a format
    // string.
    EXPECT_TRUE(page.drew_text("Relay%s")) << "the current type's name as the preview";
    page.click_id(combo);
    page.step();
    EXPECT_TRUE(page.find("Direct###ct0"));
    EXPECT_TRUE(page.find("Relay%s###ct2"));
    EXPECT_FALSE(page.find("###ct1")) << "a null name is skipped";
    page.click("Direct###ct0");
    EXPECT_EQ(calls_of("set_connection_type(1)"), 1);

    // No entry has the id 9, so the preview falls back to a fixed text.
    current = 9;
    page.step(2);
    EXPECT_TRUE(page.drew_text("Unsupported connection type"));
    // No types, or a slot missing: no combo.
    types.clear();
    page.step(2);
    EXPECT_FALSE(page.find_id(combo));
}

TEST_F(LobbySettings, TheFrameFieldsAreClampedAndTold) {
    open_room();
    EXPECT_TRUE(page.find("##lobby_input_delay")->disabled) << "not manual";
    page.click("##manual_input_delay");
    page.step();
    EXPECT_TRUE(m->manual_input_delay);
    ASSERT_FALSE(page.find("##lobby_input_delay")->disabled);
    page.click("##lobby_input_delay");
    // End puts the cursor behind the existing 7, so typing 5 makes 75, which is clamped to 20
    // before it is stored and sent.
    page.press(ImGuiKey_End);
    page.type("5");   // 75
    page.press(ImGuiKey_Enter);
    EXPECT_EQ(m->input_delay, 20);
    EXPECT_GE(calls_of("set_input_delay(20)"), 1);

    // Rollback off locks the prediction.
    m->rollback = false;
    rollback = 0;
    page.step(2);
    EXPECT_TRUE(page.find("##manual_input_prediction")->disabled);
    EXPECT_TRUE(page.find("##lobby_input_prediction")->disabled);
    m->rollback = true;
    // The prediction field needs both rollback and its manual box. The fake still reports rollback
    // off here, so the model's value decides.
    m->manual_input_prediction = true;
    page.step(2);
    EXPECT_FALSE(page.find("##lobby_input_prediction")->disabled);
}

TEST_F(LobbySettings, MultitapAnalogOnAPlayStationWithTheMultitap) {
    open_room();
    EXPECT_FALSE(page.find("Multitap analog (hack)")) << "the DS has no multitap";
    // The profile, the disc verdict and four players are set together before the checkbox is
    // expected.
    m->profile = console_profile_by_code("psx");
    m->disc_verdict = 1;
    m->players = 4;
    int on = 1;
    fake().on<&Host::multitap_analog>([&] { return on; }).fill<&Host::set_multitap_analog>();
    page.step(2);
    ASSERT_TRUE(page.find("Multitap analog (hack)"));
    page.click("Multitap analog (hack)");
    // The host reports 1, so the click sends the opposite, 0. The fake's `on` stays 1 afterwards.
    EXPECT_EQ(calls_of("set_multitap_analog(0)"), 1) << "from the host's value";
    EXPECT_EQ(m->settings.multitap_analog, 0);

    // Without the slot the model's value shows.
    fake().clear<&Host::multitap_analog>();
    // With the slot gone the click starts from the model's 0 and sends 1; a remembered host value
    // of 1 would have sent 0.
    m->settings.multitap_analog = 0;
    page.click("Multitap analog (hack)");
    EXPECT_EQ(m->settings.multitap_analog, 1);
    EXPECT_EQ(calls_of("set_multitap_analog(1)"), 1);
}

TEST_F(LobbySettings, CloseAndTheCloseBox) {
    open_room();
    page.click("Close");
    EXPECT_FALSE(m->room_info_open);
    page.step(2);
    // The address field stands for the whole dialog: if it is not found, the dialog was not drawn.
    EXPECT_FALSE(page.find("##lobby_ip"));
    // Cleared from outside while open: the dialog goes in the same frame.
    m->room_info_open = true;
    page.step(2);
    ASSERT_TRUE(page.find("##lobby_ip"));
    m->room_info_open = false;
    // A single frame, where the other checks take two, so one last drawing of the dialog would
    // fail the test.
    page.step();
    EXPECT_FALSE(page.find("##lobby_ip"));
}

}  // namespace
