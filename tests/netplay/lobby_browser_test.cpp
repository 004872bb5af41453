// The lobby browser over the fake table, drawn by the whole launcher window: the first
// frame's steps, the list asked for once a visit, the connection message, hostile lobby
// names drawn cleaned, tags and cells, a row that fails to fetch, selecting and joining,
// the players column by width, blocked and ignored players, and the server chat.
#include "lumora/netplay/lobby_browser.h"
#include "lumora/netplay/network_settings.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::set_text;
using testing_support::write_file;

// A lobby with one of two seats taken. All other fields start at zero, so a plain record has no
// password, tag or spectators, and a test sets only what it is about.
MeridoLauncherCNetplayLobby lobby_record(const std::string& name, const char* country = "") {
    MeridoLauncherCNetplayLobby lobby{};
    set_text(lobby.address, "lan:10.0.0.9:7777");
    set_text(lobby.name, name);
    set_text(lobby.country, country);
    lobby.players = 1;
    lobby.max_players = 2;
    // Below zero means the latency is not known; the row then shows a dash.
    lobby.latency_ms = -1;
    return lobby;
}

MeridoLauncherCNetplayOnlinePlayer player_record(const char* name, const char* id, int self = 0) {
    // Zeroed first, so a plain player is neither in a lobby nor hosting and is listed as browsing.
    MeridoLauncherCNetplayOnlinePlayer p{};
    set_text(p.name, name);
    set_text(p.account_id, id);
    p.is_self = self;
    return p;
}

// Fixture for the browser. The fake host reads lobbies, players, missing and connected at each
// call, so a test changes what the host reports by changing these members and drawing another
// frame.
class LobbyBrowser : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        account_name = "Kit";
        build();
        page.capture_text(true);
        fake().fill<&Host::pump>().fill<&Host::set_browse_mode>().fill<&Host::request_lobby_list>()
            .fill<&Host::connect>().fill<&Host::set_lobby_url>().fill<&Host::prepare_browsing>().fill<&Host::start_browsing>()
            .on<&Host::is_connected>([this] { return connected; })
            .on<&Host::lobby_count>([this] { return int(lobbies.size()); })
            .on<&Host::get_lobby>([this](int i, MeridoLauncherCNetplayLobby* out) {
                // The row numbered missing is still counted by lobby_count but cannot be fetched,
                // which is how a failed read is acted out.
                if (i < 0 || size_t(i) >= lobbies.size() || i == missing) return 0;
                *out = lobbies[size_t(i)];
                return 1;
            });
    }
    // The player slots are set here and not in SetUp, so tests that never call this run against a
    // host without a player list.
    void online_players(std::vector<MeridoLauncherCNetplayOnlinePlayer> list) {
        // The list is moved into the fixture because the slots go on reading it after this
        // function has returned.
        players = std::move(list);
        fake().on<&Host::online_player_count>([this] { return int(players.size()); })
            .on<&Host::get_online_player>([this](int i, MeridoLauncherCNetplayOnlinePlayer* out) {
                if (i < 0 || size_t(i) >= players.size()) return 0;
                *out = players[size_t(i)];
                return 1;
            });
    }
    void visit(int mode, int frames = 2) {
        m->netplay_mode = mode;
        // With the flag cleared, the frames that follow behave like a fresh visit and ask for the
        // list again.
        m->lobby_list_requested = false;
        show(kViewLobbyBrowser, frames);
    }

    std::vector<MeridoLauncherCNetplayLobby> lobbies;
    std::vector<MeridoLauncherCNetplayOnlinePlayer> players;
    // No row is missing while this is -1.
    int missing = -1;
    int connected = 1;
};

TEST_F(LobbyBrowser, TheFirstFrameReadsTheFileOnceAndBrowsingBegins) {
    // The file has to be there before the first frame, since that frame is the only one to read
    // it.
    write_file("saves/netplay/network settings", "lobby_url=wss://saved\n");
    visit(1, 3);
    EXPECT_EQ(fake().count("set_lobby_url"), 1);
    EXPECT_EQ(fake().count("prepare_browsing"), 1);
    EXPECT_EQ(fake().count("start_browsing"), 1);
    const std::vector<std::string>& calls = fake().calls();
    // The recorded text includes the argument, so this also checks that the LAN mode, 1, was
    // passed on.
    const auto prepare = std::find(calls.begin(), calls.end(), "prepare_browsing(1)");
    const auto start = std::find(calls.begin(), calls.end(), "start_browsing(1)");
    // Iterators into one vector compare by position, so this says that prepare_browsing came
    // first.
    EXPECT_LT(prepare, start);
    EXPECT_STREQ(m->lobby_url, "wss://saved");

    // A later visit does not read it again.
    show(kViewNetplayMode);
    // visit clears the list request, yet the file is not read again: the two are remembered
    // separately.
    visit(1);
    EXPECT_EQ(fake().count("prepare_browsing"), 1);
    EXPECT_EQ(fake().count("set_lobby_url"), 1);
}

TEST_F(LobbyBrowser, EachVisitAsksForTheListOnce) {
    // A message left from an earlier screen must be gone once the visit has begun.
    set_text(m->lobby_message, "old");
    visit(1, 4);
    EXPECT_EQ(fake().count("request_lobby_list"), 1);
    EXPECT_STREQ(m->lobby_message, "");
    EXPECT_EQ(fake().count("set_browse_mode(1)"), 4 + 1) << "every frame, and once before the LAN request";
    EXPECT_EQ(fake().count("set_browse_mode(2)"), 0) << "the LAN list only";
    EXPECT_EQ(m->selected_lobby, -1);

    // Cleared so that the counts below belong to the online visit alone.
    fake().clear_calls();
    visit(2, 3);
    EXPECT_EQ(fake().count("request_lobby_list"), 1) << "connect_lobby_server asks";
    EXPECT_EQ(fake().count("connect"), 0) << "already connected";
    const std::vector<std::string>& calls = fake().calls();
    // Here the mode is set once for each of the three frames, without the extra call the LAN visit
    // makes.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "set_browse_mode(2)"), 3);
}

TEST_F(LobbyBrowser, AMissingNameOpensThePlayerNameOnce) {
    m->settings.netplay_name[0] = '\0';
    visit(1);
    EXPECT_TRUE(m->name_prompt_open);
    EXPECT_TRUE(m->name_prompt_shown);
    // Closed by hand as if the player had dismissed it. name_prompt_shown stays set, and that
    // keeps the next frames from opening it again although the name is still empty.
    m->name_prompt_open = false;
    page.step(2);
    EXPECT_FALSE(m->name_prompt_open) << "only once";
}

// The browser watches the connection each frame and swaps its own "Connecting" message for the
// outcome. Messages from elsewhere must survive that check.
TEST_F(LobbyBrowser, AServerThatStopsTryingIsUnreachableInTheSameFrame) {
    connected = 0;
    fake().answer<&Host::is_connecting>(0);
    m->netplay_mode = 2;
    // Marked as already requested, so the frame does not start a new connection attempt and set
    // the message anew.
    m->lobby_list_requested = true;
    set_text(m->lobby_message, "Connecting to lobby server…");
    m->view = kViewLobbyBrowser;
    // Drawn directly instead of through visit, which would clear the flag just set and run two
    // frames where this test needs to look after one.
    page.draw_launcher(m);
    page.step(1);
    EXPECT_STREQ(m->lobby_message, "Could not reach lobby server.");
    EXPECT_TRUE(page.drew_text("Could not reach lobby server."));

    // Still trying: the message stays; connected: it goes.
    set_text(m->lobby_message, "Connecting to lobby server…");
    fake().answer<&Host::is_connecting>(1);
    // With the host still trying, neither outcome is known yet, so nothing may change.
    page.step();
    EXPECT_STREQ(m->lobby_message, "Connecting to lobby server…");
    connected = 1;
    page.step();
    EXPECT_STREQ(m->lobby_message, "");
    // Other messages are left alone.
    connected = 0;
    // The same lost connection as at the start, but the text is not the browser's own connecting
    // message, so it has to stay.
    fake().answer<&Host::is_connecting>(0);
    set_text(m->lobby_message, "Report sent to the moderation queue.");
    page.step();
    EXPECT_STREQ(m->lobby_message, "Report sent to the moderation queue.");
}

TEST_F(LobbyBrowser, HostileNamesAreDrawnCleanedOnOneLine) {
    // Four kinds of trouble: control characters with format codes, a name far too long, broken
    // UTF-8 and no name at all. Names come from other players, so drawing must treat them as plain
    // text.
    lobbies = {lobby_record("Kit\n%n%s\x1b[2J room", "se"), lobby_record(std::string(200, 'x')),
               lobby_record("bad \xC3( utf \xE2\x82"), lobby_record("")};
    visit(1);
    // The line break and the escape character are dropped, while the printable characters after
    // them stay. "%n%s" appears as written, which shows the name is never used as a format string.
    EXPECT_TRUE(page.drew_text("Kit%n%s[2J room")) << page.text();
    EXPECT_FALSE(page.drew_text("Kit\n"));
    // A name is cut to 95 bytes: 95 in a row are found, 96 are not.
    EXPECT_TRUE(page.drew_text(std::string(95, 'x')));
    EXPECT_FALSE(page.drew_text(std::string(96, 'x')));
    // Each broken sequence becomes one replacement character: the lead byte before the bracket,
    // and the unfinished sequence at the end.
    EXPECT_TRUE(page.drew_text("bad \xEF\xBF\xBD( utf \xEF\xBF\xBD"));
    EXPECT_TRUE(page.drew_text("Unnamed lobby"));
    EXPECT_EQ(page.find_all("##lobby_row").size(), 4u);
    // Each row keeps its 32 px whatever its name holds.
    const std::vector<RecordedItem> rows = page.find_all("##lobby_row");
    // Compared with the row above, so a name that wrapped or held a line break would show up as a
    // larger step.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_FLOAT_EQ(rows[i].rect.Min.y - rows[i - 1].rect.Min.y, 32.0f);
}

TEST_F(LobbyBrowser, RowTexts) {
    MeridoLauncherCNetplayLobby lobby = lobby_record("Den");
    struct Case {
        int kind, password;
        const char* title;
    };
    // The four combinations of tag and lock. When both apply, the kind comes before the lock.
    for (const Case& c : {Case{1, 1, "Den  [PSX-Link] [locked]"}, Case{1, 0, "Den  [PSX-Link]"},
                          Case{0, 1, "Den  [locked]"}, Case{0, 0, "Den"}}) {
        lobby.kind = c.kind;
        lobby.password_required = c.password;
        EXPECT_EQ(lobby_row_texts(lobby).title, c.title);
    }
    // The tag counts in the 95 bytes, and the cut never splits a character.
    lobby = lobby_record(std::string(92, 'n') + "\xC3\xA9\xC3\xA9");
    lobby.password_required = 1;
    // 92 letters and two characters of two bytes make 96 bytes. The first of the two ends at 94
    // and fits, the second would end at 96, so it is dropped whole and no room is left for the
    // lock tag.
    EXPECT_EQ(lobby_row_texts(lobby).title, std::string(92, 'n') + "\xC3\xA9");

    lobby = lobby_record("Den");
    lobby.players = 3;
    lobby.max_players = 4;
    LobbyRowTexts t = lobby_row_texts(lobby);
    EXPECT_EQ(t.players, "3/4");
    EXPECT_EQ(t.spectators, "No");
    // Colour 12 goes with values that are absent, unknown or only estimated; -1 goes with a
    // measured or real one.
    EXPECT_EQ(t.spectators_colour, 12);
    EXPECT_EQ(t.latency, "—");
    EXPECT_EQ(t.latency_colour, 12);
    lobby.spectators_allowed = 1;
    // Places decide as well as permission: with none to offer, the cell reads the same as when
    // spectators are not allowed.
    lobby.max_spectators = 0;
    EXPECT_EQ(lobby_row_texts(lobby).spectators, "No") << "allowed with no places";
    lobby.max_spectators = 4;
    lobby.spectators = 1;
    lobby.latency_ms = 48;
    t = lobby_row_texts(lobby);
    EXPECT_EQ(t.spectators, "1/4");
    EXPECT_EQ(t.spectators_colour, -1);
    EXPECT_EQ(t.latency, "48 ms");
    EXPECT_EQ(t.latency_colour, -1);
    // An estimate keeps its number but gets a "~" in front and the colour of an unknown value.
    lobby.latency_estimated = 1;
    t = lobby_row_texts(lobby);
    EXPECT_EQ(t.latency, "~48 ms");
    EXPECT_EQ(t.latency_colour, 12);
}

TEST_F(LobbyBrowser, ARowThatCannotBeFetchedIsLeftOut) {
    lobbies = {lobby_record("first"), lobby_record("gone"), lobby_record("third")};
    // The count still says three, so the browser has to skip the hole instead of drawing an empty
    // row or stopping there.
    missing = 1;
    visit(1);
    EXPECT_EQ(page.find_all("##lobby_row").size(), 2u);
    EXPECT_TRUE(page.drew_text("first"));
    EXPECT_FALSE(page.drew_text("gone"));
    EXPECT_TRUE(page.drew_text("third"));
    // The hint is for an empty list and must not appear because one row failed.
    EXPECT_FALSE(page.drew_text("No lobbies yet - host one."));

    lobbies.clear();
    page.step();
    EXPECT_TRUE(page.drew_text("No lobbies yet - host one."));
}

TEST_F(LobbyBrowser, AClickSelectsADoubleClickOrJoinJoins) {
    lobbies = {lobby_record("first"), lobby_record("second")};
    lobbies[1].password_required = 1;   // joining it opens "Join Lobby", no port needed
    visit(1);
    // The message takes up a line, so the rows' places are read only after the frame that draws
    // it.
    set_text(m->lobby_message, "old");   // drawn under the heading: the rows move down
    page.step();
    std::vector<RecordedItem> rows = page.find_all("##lobby_row");
    ASSERT_EQ(rows.size(), 2u);
    page.click_at(rows[1].rect.GetCenter());
    EXPECT_EQ(m->selected_lobby, 1);
    // Selecting a row clears the message, which moves the rows up again.
    EXPECT_STREQ(m->lobby_message, "");
    EXPECT_FALSE(m->join_password_open);

    // A double click on a row joins it.
    page.step(30);
    // The frames passed just before keep the earlier click from counting as half of this double
    // click. The rows are looked up again because they moved when the message went.
    rows = page.find_all("##lobby_row");
    page.click_at(rows[1].rect.GetCenter());
    page.click_at(rows[1].rect.GetCenter());
    EXPECT_TRUE(m->join_password_open);

    // The row's Join button selects and joins in one.
    m->join_password_open = false;
    // Lets the closed dialog disappear first, so that it does not take the click meant for the
    // button.
    page.step(2);
    // The other row is selected, so the change to 1 can only come from the button.
    m->selected_lobby = 0;
    std::vector<RecordedItem> joins = page.find_all("Join");
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_FLOAT_EQ(joins[1].rect.GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(joins[1].rect.GetHeight(), 24.0f);
    EXPECT_NEAR(joins[1].rect.GetCenter().y, rows[1].rect.GetCenter().y, 0.5f);
    page.click_at(joins[1].rect.GetCenter());
    EXPECT_EQ(m->selected_lobby, 1);
    EXPECT_TRUE(m->join_password_open);
}

// A row's texts are made when its lobby's bytes change, not every frame.
TEST_F(LobbyBrowser, RowsAreMadeWhenTheListChanges) {
    // Six rows; the first frames of the visit make all their texts, and the cases below count only
    // what is made after that.
    for (int i = 0; i < 6; ++i) lobbies.push_back(lobby_record("room " + std::to_string(i)));
    visit(1, 3);
    // One change to the list: made is how many row texts it should cost, shown must be on the page
    // afterwards, and not_shown must be gone unless it is null.
    struct Case {
        const char* what;
        std::function<void()> change;
        int made;
        const char* shown;
        const char* not_shown;
    };
    // The cases build on each other. Texts are kept by row position, so removing the last lobby
    // costs nothing, but removing the first moves the five others up and all five are made again.
    // When row 0 of those five then fails to fetch, the four behind it move up and are made again.
    const Case cases[] = {
        {"nothing changed", [] {}, 0, "room 5", nullptr},
        {"a lobby's players changed", [&] { lobbies[3].players = 2; }, 1, "2/2", nullptr},
        {"a lobby renamed", [&] { set_text(lobbies[1].name, "renamed"); }, 1, "renamed", "room 1"},
        {"a lobby added at the end", [&] { lobbies.push_back(lobby_record("room 6")); }, 1, "room 6", nullptr},
        {"the last lobby gone", [&] { lobbies.pop_back(); }, 0, "room 5", "room 6"},
        {"the first lobby gone", [&] { lobbies.erase(lobbies.begin()); }, 5, "room 5", "room 0"},
        {"a lobby fails to fetch", [&] { missing = 0; }, 4, "room 5", "renamed"},
        {"nothing changed again", [] {}, 0, "room 5", "renamed"},
    };
    for (const Case& c : cases) {
        // The counter only runs on, so each case compares it with its value just before the
        // change.
        const int before = lobby_rows_prepared();
        c.change();
        // Three frames, so a row made again in every frame would show up as three times the
        // expected count.
        page.step(3);
        EXPECT_EQ(lobby_rows_prepared() - before, c.made) << c.what;
        EXPECT_EQ(page.find_all("##lobby_row").size(), lobbies.size() - (missing >= 0 ? 1u : 0u)) << c.what;
        EXPECT_TRUE(page.drew_text(c.shown)) << c.what;
        if (c.not_shown) {
            EXPECT_FALSE(page.drew_text(c.not_shown)) << c.what;
        }
    }
}

// Of a long list only the rows in view are drawn; moving the selection with the keyboard
// past the bottom scrolls to it, the row it reaches is drawn, and clicking it selects it.
TEST_F(LobbyBrowser, ALongListDrawsTheRowsInViewAndScrollsToTheFocus) {
    page.capture_text(false);
    // Arrow keys move the focus only when ImGui's keyboard navigation is switched on.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (int i = 0; i < 400; ++i) lobbies.push_back(lobby_record("room " + std::to_string(i)));
    visit(1, 3);
    std::vector<RecordedItem> rows = page.find_all("##lobby_row");
    ASSERT_GT(rows.size(), 3u);
    // Far fewer than the 400 in the list, so rows out of view are not drawn.
    EXPECT_LT(rows.size(), 60u);
    // The list's own window gives its scroll range. That range must match 401 lines of 32 px,
    // 12832 in all, so the rows that are not drawn still have to take up their room.
    ImGuiWindow* list = ImGui::FindWindowByName(rows.front().window.c_str());
    ASSERT_NE(list, nullptr);
    // The full list's height: the heading row and the 400 rows.
    EXPECT_NEAR(list->ScrollMax.y + list->InnerRect.GetHeight(), 401 * 32.0f, 40.0f);

    // The click puts the focus on the first row, where the arrow keys start from.
    page.click_at(rows.front().rect.GetCenter());
    EXPECT_EQ(m->selected_lobby, 0);
    // Ten more presses than there are rows drawn, so the focus surely passes the bottom edge.
    const int presses = int(rows.size()) + 10;
    for (int i = 0; i < presses; ++i) page.press(ImGuiKey_DownArrow);
    page.step(3);
    EXPECT_GT(list->Scroll.y, 100.0f);
    const ImGuiID focus = ImGui::GetFocusID();
    // Read again after scrolling; the rows recorded before are no longer the ones in view.
    const std::vector<RecordedItem> drawn_rows = page.find_all("##lobby_row");
    const RecordedItem* focused = nullptr;
    for (const RecordedItem& item : drawn_rows)
        if (item.id == focus) focused = &item;
    ASSERT_NE(focused, nullptr) << "the focused row is drawn";
    // The focused row must be wholly inside the visible part, give or take a pixel for rounding.
    EXPECT_GE(focused->rect.Min.y, list->InnerRect.Min.y - 1.0f);
    EXPECT_LE(focused->rect.Max.y, list->InnerRect.Max.y + 1.0f);
    // Space activates the focused item, so the row is selected without the mouse.
    page.press(ImGuiKey_Space);
    page.step(1);
    // Starting from row 0, each press moves one row down; up to two presses may go without moving
    // the focus.
    EXPECT_GE(m->selected_lobby, presses - 2);
    EXPECT_LE(m->selected_lobby, presses);
}

// Between full reads a long list reads only the rows it draws and its two ends: a change in
// view shows the next frame, one out of view is read within a second or as soon as it is
// scrolled into view.
TEST_F(LobbyBrowser, ALongListReadsTheRowsItDrawsAndTheRestEverySecond) {
    page.capture_text(false);
    for (int i = 0; i < 400; ++i) lobbies.push_back(lobby_record("room " + std::to_string(i)));
    int reads = 0;
    // Takes the place of the fixture's slot so that every fetch is counted, including those that
    // fail.
    fake().on<&Host::get_lobby>([this, &reads](int i, MeridoLauncherCNetplayLobby* out) {
        ++reads;
        if (i < 0 || size_t(i) >= lobbies.size()) return 0;
        *out = lobbies[size_t(i)];
        return 1;
    });
    visit(1, 3);
    const size_t drawn = page.find_all("##lobby_row").size();
    ASSERT_LT(drawn, 60u);
    ImGuiWindow* list = ImGui::FindWindowByName(page.find_all("##lobby_row").front().window.c_str());
    ASSERT_NE(list, nullptr);

    // One change, the frames to wait, the texts it should cost, and whether the whole list must
    // have been read in that time.
    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;
        int made;
        bool every_row_read;
    };
    // Row 300 is renamed out of view: 20 frames later nothing is made, and 45 frames more bring
    // the full read and its one new text. Row 350 is noticed early because scrolling brings it
    // into view. An added lobby changes the count, which sets off a full read in the very next
    // frame.
    const Case cases[] = {
        {"nothing changed", [] {}, 1, 0, false},
        {"a row in view renamed", [&] { set_text(lobbies[2].name, "in view"); }, 1, 1, false},
        {"a row out of view renamed, within a second", [&] { set_text(lobbies[300].name, "away"); }, 20, 0, false},
        {"and a second later", [] {}, 45, 1, true},
        {"a row out of view renamed and scrolled to",
         [&] {
             // ImGui applies a scroll request when the window is next begun, so this case gets two
             // frames.
             set_text(lobbies[350].name, "scrolled to");
             ImGui::SetScrollY(list, 350 * 32.0f);
         },
         2, 1, false},
        {"a lobby added", [&] { lobbies.push_back(lobby_record("room 400")); }, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.step(1);   // past any full read due now
        const int before = lobby_rows_prepared();
        // Set to zero after the extra frame, so a full read falling into that one is not counted.
        reads = 0;
        c.change();
        page.step(c.frames);
        EXPECT_EQ(lobby_rows_prepared() - before, c.made);
        // A full read touches every lobby at least once. Otherwise each frame may fetch a drawn
        // row twice, with four reads to spare for the ends: 20 drawn rows allow 44 a frame.
        if (c.every_row_read)
            EXPECT_GE(reads, int(lobbies.size()));
        else
            EXPECT_LE(reads, c.frames * int(2 * drawn + 4));
    }
}

TEST_F(LobbyBrowser, ThePlayersColumnNeeds880Pixels) {
    online_players({player_record("Rook", "acc-rook")});
    m->netplay_mode = 2;
    // The layout is asked directly with widths on both sides of the limit. At 880 the lobby list
    // gets 560, which leaves 320 for the players and the gap between.
    LobbyBrowserLayout layout = lobby_browser_layout(m, 879.0f, 600.0f, 4.0f);
    EXPECT_FALSE(layout.players_column);
    EXPECT_FLOAT_EQ(layout.lobby_width, 879.0f);
    layout = lobby_browser_layout(m, 880.0f, 600.0f, 4.0f);
    EXPECT_TRUE(layout.players_column);
    EXPECT_FLOAT_EQ(layout.lobby_width, 560.0f);
    // Even 1200 pixels do not bring the column back in LAN mode, so the width is not the only
    // condition.
    m->netplay_mode = 1;
    EXPECT_FALSE(lobby_browser_layout(m, 1200.0f, 600.0f, 4.0f).players_column) << "none for LAN rooms";

    visit(2);
    EXPECT_TRUE(page.drew_text("PLAYERS ONLINE"));
    EXPECT_TRUE(page.drew_text("Rook"));
    // The window is exactly 880 wide, but the layout is given what remains inside its padding.
    page.set_display_size(ImVec2(880.0f, 880.0f));
    page.step(2);
    EXPECT_FALSE(page.drew_text("PLAYERS ONLINE")) << "the window's padding leaves less than 880";
}

TEST_F(LobbyBrowser, BlockedPlayersAreHiddenAndIgnoredOnesMarked) {
    // The marks are tied to the account id and not to the name, so the second player below with
    // the same id puts the rule to the test.
    moderation_set("acc-troll", "Troll", kModerationBlocked);
    moderation_set("acc-loud", "Loud", kModerationIgnored);
    auto self = player_record("Kit", "acc-troll", 1);   // this machine is never hidden
    auto where = player_record("Host\n%s", "acc-host");
    where.in_lobby = 1;
    where.hosting = 1;
    set_text(where.lobby, "Den");
    // Five players: one blocked, one ignored, this machine itself, one whose name needs cleaning
    // and one with no name, who is listed as "Player".
    online_players({player_record("Troll", "acc-troll"), player_record("Loud", "acc-loud"), self, where,
                    player_record("", "acc-anon")});
    visit(2);
    EXPECT_FALSE(page.drew_text("Troll"));
    EXPECT_TRUE(page.drew_text("| Loud (ignored) | Browsing |")) << page.text();
    EXPECT_TRUE(page.drew_text("| Kit (you) | Browsing |"));
    EXPECT_TRUE(page.drew_text("| Host%s | Hosting |"));
    EXPECT_TRUE(page.drew_text("| Player | Browsing |"));
    // Five less the blocked one and this machine's own entry, which has no menu.
    EXPECT_EQ(page.find_all("##online_name").size(), 3u) << "the others' names carry the player menu";

    // Hosting is looked at before merely being in a lobby; with both flags off the player counts
    // as browsing.
    EXPECT_EQ(std::string(online_player_where(where).text), "Hosting");
    where.hosting = 0;
    EXPECT_EQ(online_player_where(where).colour, 11);
    where.in_lobby = 0;
    EXPECT_EQ(std::string(online_player_where(where).text), "Browsing");

    // The slots read this same list, so the next frame finds it empty.
    players.clear();
    page.step();
    EXPECT_TRUE(page.drew_text("Nobody else is online for this game."));
}

TEST_F(LobbyBrowser, TheServerChatShowsWhileConnected) {
    // The chat needs its host slots as well as a connection, so they are added before the visit.
    fake().answer<&Host::server_chat_send>(0).answer<&Host::server_chat_count>(0).fill<&Host::server_chat_get>();
    visit(2);
    EXPECT_TRUE(page.drew_text("SERVER CHAT"));
    EXPECT_TRUE(page.drew_text("Everyone online for this game sees this"));
    LobbyBrowserLayout layout = lobby_browser_layout(m, 1000.0f, 600.0f, 4.0f);
    EXPECT_TRUE(layout.server_chat);
    // The chat takes 230 off the height, then a gap and 2 more. At spacing 4 the gap is 10 and 358
    // remain; at spacing 8 it is 16 and 352 remain. A height of 430 would leave only 188, and the
    // layout answers -1 instead.
    EXPECT_FLOAT_EQ(layout.region_height, 600.0f - 230.0f - 10.0f - 2.0f);
    EXPECT_FLOAT_EQ(lobby_browser_layout(m, 1000.0f, 600.0f, 8.0f).region_height, 600.0f - 230.0f - 16.0f - 2.0f);
    EXPECT_FLOAT_EQ(lobby_browser_layout(m, 1000.0f, 430.0f, 4.0f).region_height, -1.0f) << "fits its contents";

    connected = 0;
    page.step(2);
    EXPECT_FALSE(page.drew_text("SERVER CHAT"));
    // Connected again before the mode changes, so the missing chat below is due to LAN mode and
    // not to the connection.
    connected = 1;
    m->netplay_mode = 1;
    page.step(2);
    EXPECT_FALSE(page.drew_text("SERVER CHAT")) << "none for LAN rooms";
}

TEST_F(LobbyBrowser, NothingWithoutNetplay) {
    m->netplay_on = false;
    m->view = kViewLobbyBrowser;
    // Drawn directly with netplay off. The view may be shown, but it must not make a single host
    // call or load the settings file.
    page.draw_launcher(m);
    page.step(2);
    EXPECT_TRUE(fake().calls().empty());
    EXPECT_FALSE(network_settings_loaded());
}

}  // namespace
