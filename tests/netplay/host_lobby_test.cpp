// The "Host Lobby" form over the fake table, drawn by the whole launcher window on the
// lobby browser: opening it, Create Lobby's gate, an online form moving past a held port,
// a LAN form refusing one, the host's answers with the room fields they leave, a refused
// lobby name, the player count and the address candidates. Ports are ones the system
// picks, so these tests need no lock.
#include "lumora/model/console_profiles.h"
#include "lumora/netplay/host_lobby.h"
#include "lumora/netplay/network_settings.h"
#include "netplay_test_support.h"
#include "udp_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using netplay_test::HeldUdpPort;
using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::read_file;
using testing_support::set_text;

// One recorded create_lobby call. The strings are copied from the host's C pointers, so tests can
// read them long after the call has returned.
struct Created {
    std::string name, address, password;
    int lan = -1, players = -1;
};

// A port nobody holds right now.
unsigned free_port() {
    // The probe lives only for this call, so the number was free at that moment but nothing
    // reserves it afterwards.
    HeldUdpPort probe;
    return probe.port();
}

// Fixture for the form: it records each create_lobby call in created and answers it with
// create_answer, so a test can check both what the host was told and how the form takes the reply.
class HostLobbyForm : public NetplayModel {
protected:
    void SetUp() override {
        // The base set-up runs first, and the name is set before build(). Later tests expect the
        // default lobby name that goes with it, "Kit's Lobby".
        NetplayModel::SetUp();
        account_name = "Kit";
        build();
        page.capture_text(true);
        // The slots the form calls must be present before it runs. is_connected answers 1, so an
        // online form finds the lobby server already there unless a test says otherwise.
        fake().fill<&Host::pump>().fill<&Host::set_rollback_enabled>().fill<&Host::set_input_prediction>()
            .fill<&Host::set_input_delay>().answer<&Host::is_connected>(1)
            .on<&Host::create_lobby>([this](const char* name, const char* address, const char* password,
                                            const LauncherUserSettings* settings, int lan, int players) {
                // The answer is read when the call comes, not when the slot is set, so a test may
                // change create_answer after SetUp.
                created.push_back({name, address, password, lan, players});
                // The host must get the model's own settings object, so the address is compared
                // and not the contents.
                EXPECT_EQ(settings, &m->settings);
                return create_answer;
            });
        // One local address, so the form's address is known.
        fake().on<&Host::enumerate_addresses>([](int i, MeridoLauncherCNetplayAddress* out) {
            // Only index 0 has an address; the answer 0 for later indexes tells the caller there
            // are no more.
            if (i > 0) return 0;
            set_text(out->ip, "10.0.0.2");
            set_text(out->label, "eth0");
            return 1;
        });
        // Filled in by hand because some tests call create_hosted_lobby without opening the form,
        // and so without its address search.
        set_text(m->advertised_ip, "10.0.0.2");
        // A free port lets creation keep the number as it stands; tests about busy ports replace
        // it with one they hold.
        set_text(m->lobby_port, std::to_string(free_port()).c_str());
    }
    // The form open over the lobby browser in the mode.
    void open_form(int mode) {
        // The mode must be set before the form opens, since opening picks the kind of room from
        // it: 1 gives a LAN room, 2 an online one.
        m->netplay_mode = mode;
        show(kViewLobbyBrowser);
        open_host_lobby_form(m);
        // The form is drawn and its items recorded by these frames, so tests can find and click
        // them straight away.
        page.step(2);
    }

    std::vector<Created> created;
    // 0 means the lobby was made; other values are failures, with -4 standing for a port in use.
    int create_answer = 0;
};

// Opens the form twice, first online with a blank name and then for LAN with a name already there.
// The old password is emptied, while a name is filled in only where none was set.
TEST_F(HostLobbyForm, OpensForTheModesKindOfRoom) {
    m->lobby_name[0] = '\0';
    set_text(m->lobby_password, "left over");
    // Replaces two answers from SetUp. With is_connected at 0 the online form has to call connect,
    // which it would skip on a live connection.
    fake().fill<&Host::connect>().fill<&Host::enumerate_addresses>().answer<&Host::is_connected>(0);
    open_host_lobby_form(m);
    EXPECT_TRUE(m->host_form_open);
    EXPECT_TRUE(m->host_lan == false) << "mode 2 hosts online";
    EXPECT_TRUE(fake().called("connect"));
    EXPECT_TRUE(fake().called("enumerate_addresses"));
    EXPECT_STREQ(m->lobby_name, "Kit's Lobby");
    EXPECT_STREQ(m->lobby_password, "");

    // Closed by hand so that the second opening starts from a closed form, as the first did.
    m->host_form_open = false;
    m->netplay_mode = 1;
    set_text(m->lobby_name, "My room");
    // Without this the connect call of the online opening would still be in the record and fail
    // the LAN check.
    fake().clear_calls();
    open_host_lobby_form(m);
    EXPECT_TRUE(m->host_lan);
    EXPECT_FALSE(fake().called("connect")) << "a LAN room needs no lobby server";
    EXPECT_STREQ(m->lobby_name, "My room") << "a name of the player's own stays";
}

// With no player name the request to host turns into the name prompt, and the form itself stays
// shut.
TEST_F(HostLobbyForm, WithoutANameThePlayerNameComesFirst) {
    m->settings.netplay_name[0] = '\0';
    open_host_lobby_form(m);
    EXPECT_FALSE(m->host_form_open);
    EXPECT_TRUE(m->name_prompt_open);
}

TEST_F(HostLobbyForm, AGameUnusableForNetplaySaysWhy) {
    m->profile = console_profile_by_code("psx");
    // This profile needs chosen content, so clearing the flag makes the game unusable. The general
    // message comes first; once content_note holds a reason, that text takes its place.
    m->content_selected = false;
    open_host_lobby_form(m);
    EXPECT_FALSE(m->host_form_open);
    EXPECT_STREQ(m->lobby_message, "Mount the supported .cue dump before hosting.");
    set_text(m->content_note, "This dump is not the supported release.");
    open_host_lobby_form(m);
    EXPECT_STREQ(m->lobby_message, "This dump is not the supported release.");
}

// Checks the rule twice for each case, once through create_lobby_allowed and once through the
// drawn button, so the two cannot drift apart.
TEST_F(HostLobbyForm, CreateLobbyNeedsAPortAKnownAddressAndAUsableGame) {
    struct Case {
        const char* port;
        const char* ip;
        bool enabled;
    };
    // Ports run from 1 to 65535, so "0" and "65536" fail just outside both ends. "77a7" must fail
    // as a whole and not be read as 77. "Detecting..." and "Unavailable" are texts shown in place
    // of an address, so a good port does not help them.
    const Case cases[] = {
        {"0", "10.0.0.2", false},      {"65535", "10.0.0.2", true},    {"65536", "10.0.0.2", false},
        {"77a7", "10.0.0.2", false},   {"", "10.0.0.2", false},        {"7777", "Detecting...", false},
        {"7777", "Unavailable", false}, {"7777", "", false},           {"1", "192.168.1.5", true},
    };
    open_form(1);
    for (const Case& c : cases) {
        set_text(m->lobby_port, c.port);
        set_text(m->advertised_ip, c.ip);
        EXPECT_EQ(create_lobby_allowed(m), c.enabled) << c.port << " " << c.ip;
        // The button takes its state while being drawn, so a frame must pass after the fields
        // change.
        page.step();
        const RecordedItem* create = page.find("Create Lobby");
        ASSERT_TRUE(create);
        EXPECT_EQ(create->disabled, !c.enabled) << c.port << " " << c.ip;
    }

    // A game that cannot be used explains itself while hovered.
    set_text(m->lobby_port, "7777");
    // The last case left a usable address and the port is good again, so from here on only the
    // game can disable the button.
    set_text(m->content_note, "Verify the disc first.");
    m->profile = console_profile_by_code("psx");
    m->content_selected = false;
    page.step();
    // The button's place is known from the frame just drawn; the next frame sees the mouse over it
    // and draws the explanation.
    page.move_mouse(page.find("Create Lobby")->rect.GetCenter());
    page.step();
    EXPECT_TRUE(page.find("Create Lobby")->disabled);
    EXPECT_TRUE(page.drew_text("Verify the disc first.")) << page.text();
}

// The port field lets only digits through, typed or pasted, so nothing else reaches the
// network settings file when the field is left.
TEST_F(HostLobbyForm, ThePortFieldTakesDigitsOnly) {
    // Each text is typed into the real field, and characters that are not digits drop out one by
    // one: "7e3" leaves "73", not 7000. The two bytes before the "1" are not ASCII and vanish too.
    // That literal is in two pieces because a hex escape would otherwise swallow the digit after
    // it.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"77.7", "777"}, {"+7-7*7/7", "7777"}, {"7e3", "73"}, {" 7,7 ", "77"}, {"\xD9\xA7" "1", "1"}, {"65535", "65535"},
    };
    open_form(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied and drawn once before the click, so the field starts editing from nothing and
        // not from the previous case's digits.
        m->lobby_port[0] = '\0';
        page.step();
        ASSERT_TRUE(page.click("##host_port"));
        page.type(c.typed);
        // Enter ends the edit, which is when the port is written to the file.
        page.press(ImGuiKey_Enter);
        page.step();
        EXPECT_STREQ(m->lobby_port, c.kept);
        // The key before and the line break after make the match exact; without the break, a kept
        // "77" would also be found in "777".
        EXPECT_NE(read_file("saves/netplay/network settings").find(std::string("preferred_port=") + c.kept + "\n"),
                  std::string::npos);
    }
}

// An online room may use a neighbouring port, so a busy one is no error. The port found has to
// reach the host, the field, the room address and the settings file alike.
TEST_F(HostLobbyForm, AnOnlineFormMovesPastAHeldPort) {
    // Holds the port for the whole test, so the form cannot get it back half way.
    HeldUdpPort held;
    ASSERT_TRUE(held.held());
    set_text(m->lobby_port, std::to_string(held.port()).c_str());
    open_form(2);
    ASSERT_TRUE(page.click("Create Lobby"));
    ASSERT_EQ(created.size(), 1u);
    const std::string prefix = "10.0.0.2:";
    // rfind with position 0 is a starts-with check. It must pass before the rest is cut off and
    // read as a number.
    ASSERT_EQ(created[0].address.rfind(prefix, 0), 0u) << created[0].address;
    const int moved = std::stoi(created[0].address.substr(prefix.size()));
    // The search goes upwards: with 50000 held, the result is 50001 or the next free port above
    // that.
    EXPECT_GT(moved, int(held.port()));
    EXPECT_EQ(created[0].lan, 0);
    EXPECT_EQ(m->lobby_port, std::to_string(moved)) << "the field follows";
    EXPECT_EQ(m->room_address, created[0].address);
    // The whole file is compared, so the three keys, their order and the line breaks all count.
    EXPECT_EQ(read_file("saves/netplay/network settings"),
              "lobby_url=lobby.test\npreferred_ip=10.0.0.2\npreferred_port=" + std::to_string(moved) + "\n");
    EXPECT_FALSE(m->host_form_open);
    page.step(2);
    EXPECT_FALSE(page.find("Create Lobby")) << "the form closed";
}

// A LAN form does not pick another port by itself. It names the busy one, leaves the field as it
// was and stays open for the player to change it.
TEST_F(HostLobbyForm, ALanFormNeedsItsOwnPort) {
    HeldUdpPort held;
    ASSERT_TRUE(held.held());
    const std::string port = std::to_string(held.port());
    set_text(m->lobby_port, port.c_str());
    open_form(1);
    ASSERT_TRUE(page.click("Create Lobby"));
    page.step();
    const std::string error = "Port " + port + " is already in use. Choose a different port for this LAN lobby.";
    EXPECT_EQ(host_lobby_form_error(), error);
    EXPECT_TRUE(page.drew_text(error));
    // The port is tested before the host is asked, so no create_lobby call was made.
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(m->host_form_open);
    EXPECT_EQ(m->lobby_port, port);

    // Cancel also drops the error line, so it does not greet the player at the next opening.
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->host_form_open);
    EXPECT_EQ(host_lobby_form_error(), "");
}

// One answer of the host and what the form makes of it. A "%s" in error stands for the port, which
// is known only when the test runs. lan_room is compared only where the lobby was made.
struct AnswerCase {
    const char* name;
    bool lan;
    int answer;
    int connected;   // -1: no is_connected slot
    const char* error;
    bool lan_room;
};

// The test library finds this overload through the argument's type and prints the case's name in
// failures in place of its raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class HostLobbyAnswers : public HostLobbyForm, public testing::WithParamInterface<AnswerCase> {};

TEST_P(HostLobbyAnswers, ErrorLineOrRoomFields) {
    const AnswerCase& c = GetParam();
    create_answer = c.answer;
    // A negative value takes the slot away altogether, as with a host that does not offer
    // is_connected; other values become its fixed answer.
    if (c.connected < 0) fake().clear<&Host::is_connected>();
    else fake().answer<&Host::is_connected>(c.connected);
    // The state an open form would have is set by hand and create_hosted_lobby is called directly,
    // so no frame is drawn between the set-up and the answer.
    m->host_lan = c.lan;
    m->host_form_open = true;
    m->host_max_players = 7;   // above the host's limit of 2
    // Starts at 0 so that a failed creation can be seen to leave it alone.
    m->room_player_limit = 0;
    set_text(m->lobby_password, "pw");
    const std::string port = m->lobby_port;
    const bool made = create_hosted_lobby(m);
    EXPECT_EQ(made, c.answer == 0);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].name, "Kit's Lobby");
    EXPECT_EQ(created[0].address, "10.0.0.2:" + port);
    EXPECT_EQ(created[0].password, "pw");
    EXPECT_EQ(created[0].lan, c.lan ? 1 : 0);
    EXPECT_EQ(created[0].players, 2);
    const std::vector<std::string>& calls = fake().calls();
    // Gives the index of the first call whose text begins with the name, or -1 if there is none.
    // Matching the beginning lets "create_lobby" be found whatever its arguments are.
    const auto at = [&](const char* name) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(name, 0) == 0) return int(i);
        return -1;
    };
    // The host has to know the rollback, prediction and delay settings before the room is made, so
    // each of these calls must come earlier in the record.
    EXPECT_LT(at("set_rollback_enabled(1)"), at("create_lobby"));
    EXPECT_LT(at("set_input_prediction(10)"), at("create_lobby"));
    EXPECT_LT(at("set_input_delay(6)"), at("create_lobby"));
    // A call never made would give -1 and pass the order check, so this asks for the call itself.
    EXPECT_GE(at("set_input_delay(6)"), 0);

    // After a failure the error line is set, the form stays open for another try and the room
    // fields keep their earlier values.
    if (c.answer != 0) {
        std::string error = c.error;
        if (error.find("%s") != std::string::npos) error.replace(error.find("%s"), 2, port);
        EXPECT_EQ(host_lobby_form_error(), error);
        EXPECT_TRUE(m->host_form_open);
        EXPECT_STREQ(m->room_address, "");
        EXPECT_EQ(m->room_player_limit, 0);
        return;
    }
    EXPECT_EQ(host_lobby_form_error(), "");
    EXPECT_FALSE(m->host_form_open);
    // The request for 7 was cut to the limit of 2, and the room keeps the cut number.
    EXPECT_EQ(m->room_player_limit, 2);
    // A room counts as LAN when the form was a LAN form, and also when an online one was made with
    // no connection to the lobby server.
    EXPECT_EQ(m->lan_room, c.lan_room);
    EXPECT_EQ(m->room_address, "10.0.0.2:" + port);
    EXPECT_STREQ(m->preferred_ip, "10.0.0.2");
}

const char kPortBusy[] = "Port %s is already in use. Choose a different port for this LAN lobby.";
const char kNoFreePort[] = "No free UDP port near %s. Try again.";

// The same answer -4 reads differently by kind: a LAN form names its busy port, an online form
// says no port nearby was free. Other failures share one text, whether positive or negative. The
// last argument names the tests, and such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostLobbyAnswers,
    testing::Values(AnswerCase{"LanCreated", true, 0, 1, "", true},
                    AnswerCase{"OnlineCreatedConnected", false, 0, 1, "", false},
                    AnswerCase{"OnlineCreatedUnconnected", false, 0, 0, "", true},
                    AnswerCase{"OnlineCreatedWithoutConnectionSlot", false, 0, -1, "", true},
                    AnswerCase{"LanPortInUse", true, -4, 1, kPortBusy, false},
                    AnswerCase{"OnlinePortInUse", false, -4, 1, kNoFreePort, false},
                    AnswerCase{"LanFailed", true, 1, 1, "Could not create lobby.", false},
                    AnswerCase{"OnlineFailed", false, -1, 1, "Could not create lobby.", false}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(HostLobbyForm, ARefusedLobbyNameStaysUntilTheFieldIsEdited) {
    // Only the exact name is refused, so adding one character is enough to get past it.
    fake().on<&Host::is_name_refused>([](const char* name) { return std::string(name) == "Kit's Lobby"; });
    open_form(1);
    ASSERT_TRUE(page.click("Create Lobby"));
    page.step();
    const char refused[] = "That lobby name can't be used. Please rename the lobby.";
    EXPECT_STREQ(m->lobby_name_error, refused);
    // The name is checked before the host is asked to create anything.
    EXPECT_TRUE(created.empty());
    page.step(3);
    EXPECT_TRUE(page.drew_text(refused)) << "kept while the name is not touched";

    ASSERT_TRUE(page.click("##host_lobby_name"));
    // One typed character clears the error at once, without leaving the field.
    page.type("!");
    EXPECT_STREQ(m->lobby_name_error, "");
    EXPECT_FALSE(page.drew_text(refused));
    EXPECT_STREQ(m->lobby_name, "Kit's Lobby!");
}

TEST_F(HostLobbyForm, ThePlayerCountFollowsTheRoomsLimit) {
    // The slot below holds these by reference, so a later change to one is seen by the form in its
    // next frame.
    int lan_limit = 2, online_limit = 4;
    fake().on<&Host::match_player_limit>([&](int lan) { return lan ? lan_limit : online_limit; })
        .answer<&Host::set_max_players>(0);
    // Below the smallest count, so opening the form has to raise it to 2.
    m->host_max_players = 1;
    open_form(1);
    EXPECT_EQ(m->host_max_players, 2) << "clamped to 2-8";
    EXPECT_TRUE(page.drew_text("(LAN / Direct IP rooms are 2-player)"));
    EXPECT_TRUE(page.drew_text("Host online for up to 4 players."));
    EXPECT_TRUE(page.find_unlabelled("##host_max_players")->disabled);

    // Online, four seats: the combo offers 2-4, and a choice tells the host.
    m->host_form_open = false;
    // The form is drawn closed before the mode changes, so the next opening starts afresh as an
    // online one.
    page.step(2);
    m->netplay_mode = 2;
    open_host_lobby_form(m);
    page.step(2);
    const RecordedItem* combo = page.find_unlabelled("##host_max_players");
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->disabled);
    // The combo has no text to click by, so its middle is clicked; the frame after that draws the
    // open list.
    page.click_at(combo->rect.GetCenter());
    page.step();
    EXPECT_TRUE(page.find("4"));
    EXPECT_FALSE(page.find("5"));
    ASSERT_TRUE(page.click("4"));
    EXPECT_EQ(m->host_max_players, 4);
    const std::vector<std::string>& calls = fake().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "set_max_players(4)"), calls.end());
    EXPECT_FALSE(m->rollback) << "the host's answer 0 turns rollback off";

    // A game of two: the combo explains itself.
    online_limit = 2;
    // The count chosen above was 4. When the limit falls, the open form lowers it to 2 by itself.
    page.step(2);
    EXPECT_TRUE(page.drew_text("(this game is 2-player)"));
    EXPECT_EQ(m->host_max_players, 2);
}

TEST_F(HostLobbyForm, AChosenAddressIsRememberedAtOnce) {
    std::vector<MeridoLauncherCNetplayAddress> offered(2);
    set_text(offered[0].ip, "192.168.1.5");
    set_text(offered[0].label, "eth0");
    set_text(offered[1].ip, "10.8.0.3");
    // The control character in this label must not be drawn: the entry is expected as "tun0". The
    // literal is split so that the 0 is not taken into the hex escape.
    set_text(offered[1].label, "tun\x07" "0");
    fake().on<&Host::enumerate_addresses>([&](int i, MeridoLauncherCNetplayAddress* out) {
        if (i >= 2) return 0;
        *out = offered[size_t(i)];
        return 1;
    });
    open_form(1);
    // The address set in SetUp is not among those offered, so the form falls back to the first
    // one.
    EXPECT_STREQ(m->advertised_ip, "192.168.1.5");
    // The combo has no label of its own: it is the item left of the port field.
    const RecordedItem* port = page.find("##host_port");
    ASSERT_TRUE(port);
    const RecordedItem* combo = nullptr;
    // Looks for an item of the form whose bottom edge is level with the port field's and which
    // ends before that field begins; if several fit, the last one wins.
    for (const RecordedItem& item : page.items())
        if (item.window == "Host Lobby" && item.rect.Max.y == port->rect.Max.y && item.rect.Max.x < port->rect.Min.x)
            combo = &item;
    ASSERT_TRUE(combo);
    page.click_at(combo->rect.GetCenter());
    page.step();
    // The part from "###" on is not shown. It alone makes the item's identity, which therefore
    // does not depend on the label or address.
    EXPECT_TRUE(page.find("eth0 (192.168.1.5)###addr0"));
    ASSERT_TRUE(page.click("tun0 (10.8.0.3)###addr1"));
    EXPECT_STREQ(m->advertised_ip, "10.8.0.3");
    EXPECT_STREQ(m->preferred_ip, "10.8.0.3");
    EXPECT_NE(read_file("saves/netplay/network settings").find("preferred_ip=10.8.0.3\n"), std::string::npos);
}

TEST_F(HostLobbyForm, AnEditedPortIsRememberedWhenTheFieldIsLeft) {
    open_form(1);
    ASSERT_TRUE(page.click("##host_port"));
    // End and Backspace remove the last digit and the 9 takes its place, so 50123 becomes 50129.
    page.press(ImGuiKey_End);
    page.press(ImGuiKey_Backspace);
    page.type("9");
    // The file does not exist at all yet, which also shows that merely opening the form writes
    // nothing.
    EXPECT_FALSE(std::filesystem::exists("saves/netplay/network settings")) << "not while typing";
    page.press(ImGuiKey_Enter);
    page.step();
    EXPECT_NE(read_file("saves/netplay/network settings").find("preferred_port=" + std::string(m->lobby_port)),
              std::string::npos);
}

}  // namespace

namespace {

TEST_F(HostLobbyForm, LobbyKindsSetTheCountAndOnlineRoomsMayTakeSpectators) {
    // These two stand in for the host's state. The setters write them and the getters read them,
    // so the form shows what the host holds and not a copy of its own.
    int kind = 1, spectators = 0;
    fake().answer<&Host::lobby_kinds_available>(1).on<&Host::lobby_kind>([&] { return kind; })
        .on<&Host::set_lobby_kind>([&](int k) { kind = k; })
        .on<&Host::spectators_allowed>([&] { return spectators; })
        .on<&Host::set_spectators_allowed>([&](int on) { spectators = on; })
        .answer<&Host::match_player_limit>(8);
    // The game itself would allow 8 here, so the lower counts below can only come from the lobby
    // kind.
    open_form(2);
    EXPECT_TRUE(page.drew_text("PSX-Link — 2 consoles, 4 players"));
    EXPECT_TRUE(page.drew_text("P1/P2 on console A, P3/P4 on console B"));
    EXPECT_TRUE(page.drew_text("(set by lobby type)"));
    EXPECT_TRUE(page.find_unlabelled("##host_max_players")->disabled);
    // Kind 1 joins two consoles of two seats each, which fixes the count at 4 and leaves the combo
    // nothing to choose.
    EXPECT_EQ(m->host_max_players, 4);
    EXPECT_TRUE(page.drew_text("up to 4, on top of the players"));
    ASSERT_TRUE(page.click("Allow Spectators"));
    EXPECT_EQ(spectators, 1);

    // Changed on the host's side while the form is open; the next frames pick it up and bring the
    // count down to 2.
    kind = 0;
    page.step(2);
    EXPECT_TRUE(page.drew_text("(one console seats 2)"));
    EXPECT_EQ(m->host_max_players, 2);

    // A LAN form offers no spectators.
    m->host_form_open = false;
    page.step(2);
    m->netplay_mode = 1;
    // The host still has spectators allowed from the click above, so the checkbox is missing
    // because of the LAN mode alone.
    open_host_lobby_form(m);
    page.step(2);
    EXPECT_FALSE(page.find("Allow Spectators"));
}

}  // namespace
