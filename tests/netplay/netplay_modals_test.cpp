// The launcher window's netplay modals over the fake table: "Network Settings" (Enter on
// an empty URL, Save with and without the host's slots, Cancel), "Ignored & Blocked" (its
// rows, an unnamed entry, Remove) and the join dialogs' buttons.
#include "lumora/netplay/moderation.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::read_file;
using testing_support::set_text;

// Opens the netplay dialogs by setting their flags in the model and then works them through the
// page, reading the flags, the drawn texts, the fake host's log and the files written. SetUp draws
// the launcher once, so afterwards a flag and a few steps are enough to show a dialog. A dialog
// that closes clears its own flag, which is how the tests tell closing from staying open. Slots
// are scripted per test, because what Save does without them is itself one of the cases.
class NetplayModals : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        account_name = "Kit";
        build();
        page.capture_text(true);
        m->view = kViewNetplayMode;   // a view whose body asks little of the host
        page.draw_launcher(m);
    }
};

TEST_F(NetplayModals, NetworkSettingsSavesOnlyAUrl) {
    fake().fill<&Host::set_lobby_url>().fill<&Host::connect>().fill<&Host::request_lobby_list>()
        .answer_text<&Host::server_name>("wss://host.default");
    m->network_settings_open = true;
    // An empty URL disables Save, and Enter in the field must hold to the same rule: no host call,
    // no file, and the dialog still open.
    m->lobby_url[0] = '\0';
    page.step(2);
    ASSERT_TRUE(page.find("Save"));
    EXPECT_TRUE(page.find("Save")->disabled);
    ASSERT_TRUE(page.click("##lobby_server_url"));
    page.press(ImGuiKey_Enter);
    page.step();
    EXPECT_TRUE(m->network_settings_open) << "Enter on an empty URL neither saves nor closes";
    EXPECT_FALSE(fake().called("set_lobby_url"));
    EXPECT_FALSE(std::filesystem::exists("saves/netplay/network settings"));

    // Enter ended the editing, so the field is clicked again before typing.
    ASSERT_TRUE(page.click("##lobby_server_url"));
    page.type("wss://mine");
    page.press(ImGuiKey_Enter);
    page.step();
    EXPECT_FALSE(m->network_settings_open);
    EXPECT_TRUE(fake().called("set_lobby_url"));
    // Counted from the end, since earlier frames may have logged calls too: the URL is handed over
    // and two more calls follow it.
    EXPECT_EQ(fake().calls()[fake().calls().size() - 3], "set_lobby_url(\"wss://mine\")");
    EXPECT_TRUE(fake().called("connect")) << "connect_lobby_server";
    // rfind with position 0 looks at the start of the text alone, so 0 means that the file begins
    // with this line.
    EXPECT_EQ(read_file("saves/netplay/network settings").rfind("lobby_url=wss://mine\n", 0), 0u);
    page.step();
    EXPECT_FALSE(page.find("##lobby_server_url")) << "closed";

    // Cancel puts the host's URL back.
    m->network_settings_open = true;
    page.step(2);
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->network_settings_open);
    EXPECT_STREQ(m->lobby_url, "wss://host.default");
}

TEST_F(NetplayModals, SaveWithoutTheHostsSlotsStillWritesAndCloses) {
    // Apart from the startup answers nothing is scripted here, so the slots Save would call are
    // absent; the file is still written and the dialog still closes.
    set_text(m->lobby_url, "wss://mine");
    m->network_settings_open = true;
    page.step(2);
    ASSERT_TRUE(page.click("Save"));
    EXPECT_FALSE(m->network_settings_open);
    EXPECT_EQ(read_file("saves/netplay/network settings").rfind("lobby_url=wss://mine\n", 0), 0u);
    EXPECT_TRUE(m->lobby_list_requested) << "connect_lobby_server ran";

    // Netplay off: the same, with nothing asked of the host.
    fake().clear_calls();
    m->netplay_on = false;
    set_text(m->lobby_url, "wss://other");
    m->network_settings_open = true;
    page.step(2);
    ASSERT_TRUE(page.click("Save"));
    EXPECT_FALSE(m->network_settings_open);
    EXPECT_EQ(read_file("saves/netplay/network settings").rfind("lobby_url=wss://other\n", 0), 0u);
    // The log was emptied before the dialog opened, so this covers drawing it as well as saving.
    EXPECT_TRUE(fake().calls().empty());
}

TEST_F(NetplayModals, IgnoredAndBlockedListsAndRemoves) {
    m->moderation_list_open = true;
    page.step(2);
    EXPECT_TRUE(page.drew_text("Nobody is ignored or blocked."));
    EXPECT_TRUE(page.drew_text("Right-click a player's name to add one."));

    // Entries are kept by account id and the name is just a label, which is why an empty name can
    // be stored and is drawn as (unknown).
    moderation_set("acc-1", "Loud", kModerationIgnored);
    moderation_set("acc-2", "", kModerationBlocked);
    moderation_set("acc-3", "Troll", kModerationBlocked);
    page.step(3);   // the dialog fits itself to its new rows
    EXPECT_TRUE(page.drew_text("Names are only labels"));
    // The bars separate neighbouring texts, so the match ties a name to the state in its own row.
    EXPECT_TRUE(page.drew_text("| Loud | Ignored |")) << page.text();
    EXPECT_TRUE(page.drew_text("| (unknown) | Blocked |"));
    EXPECT_TRUE(page.drew_text("| Troll | Blocked |"));
    EXPECT_EQ(page.find_all("Remove").size(), 3u);

    // Remove acts on its own row and ends the walk for that frame.
    const std::vector<RecordedItem> removes = page.find_all("Remove");
    // The buttons share a label and follow the order of the entries, so index 0 belongs to acc-1.
    // One click must take away that entry alone, leaving two.
    page.click_at(removes[0].rect.GetCenter());
    EXPECT_EQ(moderation_state("acc-1"), kModerationNone);
    EXPECT_EQ(moderation_count(), 2);
    page.step();
    EXPECT_EQ(page.find_all("Remove").size(), 2u);
    // The file is already up to date here, before Close is pressed.
    EXPECT_NE(read_file(moderation_folder() / "moderation.ini").find("acc-3 = Troll"), std::string::npos);

    ASSERT_TRUE(page.click("Close"));
    EXPECT_FALSE(m->moderation_list_open);
}

TEST_F(NetplayModals, JoinDirectEnablesJoinForAUsablePort) {
    fake().fill<&Host::join_lobby>();
    m->join_direct_open = true;
    // 0 and 65536 lie just outside the usable range of 1 to 65535, 7a7 is not a number, and an
    // empty field is no port either.
    for (const char* port : {"0", "65536", "7a7", ""}) {
        set_text(m->direct_port, port);
        page.step(2);
        ASSERT_TRUE(page.find("Join")) << port;
        EXPECT_TRUE(page.find("Join")->disabled) << port;
    }
    set_text(m->direct_port, "65535");
    page.step();
    EXPECT_FALSE(page.find("Join")->disabled);

    // The port field lets only digits through.
    const struct {
        // Other characters are dropped one by one and the digits close up: 7e3 becomes 73. The
        // last literal is written in two parts because a hex escape would otherwise take the digit
        // 1 as part of itself.
        const char* typed;
        const char* kept;
    } typed[] = {{"77.7", "777"}, {"+7-7*7/7", "7777"}, {"7e3", "73"}, {"\xD9\xA7" "1", "1"}};
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        // Emptied and drawn once before the click, so the field does not start from the previous
        // case's text.
        m->direct_port[0] = '\0';
        page.step();
        ASSERT_TRUE(page.click("Port"));
        page.type(c.typed);
        page.press(ImGuiKey_Enter);
        page.step();
        EXPECT_STREQ(m->direct_port, c.kept);
    }
    EXPECT_TRUE(page.drew_text("Online lobbies are joined from the server list instead."));
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->join_direct_open);
    // join_lobby is scripted and still not called, so Enter in the port field does not join even
    // when the port is usable.
    EXPECT_FALSE(fake().called("join_lobby"));
}

TEST_F(NetplayModals, JoinLobbyShowsItsMessageAndStaysOpen) {
    fake().fill<&Host::get_lobby>().fill<&Host::join_lobby>();
    m->join_password_open = true;
    m->selected_lobby = -1;   // Refresh cleared it
    page.step(2);
    ASSERT_TRUE(page.click("Join"));
    page.step();
    EXPECT_TRUE(m->join_password_open);
    EXPECT_TRUE(page.drew_text("Selected lobby is no longer available."));
    // Both slots are scripted, so their absence from the log means that the missing selection was
    // noticed before the host was asked.
    EXPECT_FALSE(fake().called("get_lobby"));
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->join_password_open);
}

}  // namespace
