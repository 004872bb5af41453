// The lobby browser's footer over the fake table: the wide row from 708 px and the
// "Actions" menu below, Refresh in both modes, the automatch button's label, gate and
// tooltips, where a press leads, and the buttons that open the netplay modals.
#include "lumora/pages/netplay_footer.h"
#include "lumora/pages/page_views.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::set_text;

// Draws the footer by itself through draw_netplay_footer_actions and reads back three things: the
// recorded items and texts, the flags a press sets in the model, and the calls logged by the fake
// host. footer() sets the mode and the width and steps two frames, so one test can call it again
// to move between the wide row and the menu, or between LAN (mode 1) and online (mode 2). The
// automatch label, gate and tooltip are first checked as plain functions of AutomatchFacts, then
// on the drawn button with facts coming from the host.
class NetplayFooter : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        // Set before build(), which scripts this name as the host's account_name answer while the
        // model starts.
        account_name = "Kit";
        build();
        page.capture_text(true);
        // Scripted after build(), which ends by emptying the call log, so startup calls do not
        // show up in a test's log.
        fake().fill<&Host::set_browse_mode>().fill<&Host::request_lobby_list>().fill<&Host::connect>()
            .answer<&Host::is_connected>(1);
    }
    // The footer alone at the top left of the page, this wide.
    void footer(float width, int mode) {
        m->netplay_mode = mode;
        // width is captured by value because the tests go on stepping frames after footer() has
        // returned and its parameter is gone.
        page.draw_in_window([this, width] { draw_netplay_footer_actions(m, page.theme, 20.0f, 20.0f, width); });
        page.step(2);
    }
};

TEST_F(NetplayFooter, WideFrom708PixelsElseAnActionsMenu) {
    footer(708.0f, 2);
    EXPECT_FALSE(page.find("Actions##np_footer"));
    const RecordedItem* host = page.find("##np_host");
    const RecordedItem* settings = page.find("Network Settings");
    const RecordedItem* refresh = page.find("Refresh");
    const RecordedItem* automatch = page.find("##np_automatch");
    // Checked before the rectangles are read, since find() gives a null pointer for an item that
    // was not drawn.
    ASSERT_TRUE(host && settings && refresh && automatch);
    // The row runs from the left with 10 px gaps: host 20 to 210, settings 220 to 390, refresh 400
    // to 520. Automatch is placed from the other end, at 20 + 708 = 728.
    EXPECT_FLOAT_EQ(host->rect.Min.x, 20.0f);
    EXPECT_FLOAT_EQ(host->rect.GetWidth(), 190.0f);
    EXPECT_FLOAT_EQ(settings->rect.Min.x, 220.0f);
    EXPECT_FLOAT_EQ(settings->rect.GetWidth(), 170.0f);
    EXPECT_FLOAT_EQ(refresh->rect.Min.x, 400.0f);
    EXPECT_FLOAT_EQ(refresh->rect.GetWidth(), 120.0f);
    EXPECT_FLOAT_EQ(automatch->rect.Max.x, 728.0f) << "flush with the right edge";
    EXPECT_FLOAT_EQ(automatch->rect.GetHeight(), 46.0f);

    // One pixel narrower and the row gives way to the menu button, so 708 itself still belongs to
    // the wide layout.
    footer(707.0f, 2);
    EXPECT_FALSE(page.find("##np_host"));
    ASSERT_TRUE(page.click("Actions##np_footer"));
    // The menu's rows are looked for one frame after the press that opens it.
    page.step();
    for (const char* row : {"Host Lobby", "Network Settings", "Refresh"}) EXPECT_TRUE(page.find(row)) << row;
    EXPECT_TRUE(page.drew_text("Automatch"));
    EXPECT_FALSE(page.find("Join Direct"));
    ASSERT_TRUE(page.click("Refresh"));
    page.step();
    EXPECT_FALSE(page.find("Network Settings")) << "a choice closes the menu";

    // Mode 1 puts Join Direct in the menu, which the mode 2 menu above lacks.
    footer(500.0f, 1);
    ASSERT_TRUE(page.click("Actions##np_footer"));
    page.step();
    ASSERT_TRUE(page.click("Join Direct"));
    EXPECT_TRUE(m->join_direct_open);
}

TEST_F(NetplayFooter, RefreshAsksAgainInBothModes) {
    footer(900.0f, 1);
    // Old values are planted so that the press has to change each one: the flag to true, the
    // message to empty and the selection to -1.
    m->selected_lobby = 2;
    m->lobby_list_requested = false;
    set_text(m->lobby_message, "old");
    fake().clear_calls();
    ASSERT_TRUE(page.click("Refresh"));
    // The whole log is compared, so an extra call or the two in the other order would fail.
    // Clearing the log just before the press keeps the earlier frames out of it.
    EXPECT_EQ(fake().calls(), (std::vector<std::string>{"set_browse_mode(1)", "request_lobby_list()"}));
    EXPECT_TRUE(m->lobby_list_requested);
    EXPECT_STREQ(m->lobby_message, "");
    EXPECT_EQ(m->selected_lobby, -1);

    // In mode 2 the list is asked for again without setting the browse mode; other calls may go
    // along with it, as the log is searched and not compared whole.
    footer(900.0f, 2);
    m->selected_lobby = 2;
    fake().clear_calls();
    ASSERT_TRUE(page.click("Refresh"));
    EXPECT_TRUE(fake().called("request_lobby_list"));
    EXPECT_FALSE(fake().called("set_browse_mode"));
    EXPECT_EQ(m->selected_lobby, -1);
}

TEST_F(NetplayFooter, AutomatchLabelGateAndTooltip) {
    struct Case {
        const char* name;
        // Filled in order: the build supports automatch, the server offers it, the state (0 idle,
        // 1 queued, 2 offer waiting, 3 offer accepted), the seconds queued, and how many others
        // wait.
        AutomatchFacts facts;
        bool enabled;
        const char* tooltip;
    };
    const Case cases[] = {
        {"no support", {false, false, 0, 0, 0}, false, "This build has no automatch support yet"},
        {"not offered", {true, false, 0, 0, 0}, false, "This lobby server does not offer automatch"},
        {"offer waiting", {true, true, 2, 0, 0}, false, "Answer the match offer to continue"},
        {"offer accepted", {true, true, 3, 0, 0}, false, "Answer the match offer to continue"},
        {"idle", {true, true, 0, 0, 0}, true, "Queue for a match against anyone else waiting"},
        {"queued with others", {true, true, 1, 5, 2}, true, "Others are waiting in this queue - click to leave"},
        {"queued alone", {true, true, 1, 5, 0}, true, "Nobody else is waiting yet - click to leave"},
    };
    // Queued cases stay enabled because a press then leaves the queue; states 2 and 3 disable the
    // button until the offer is dealt with.
    for (const Case& c : cases) {
        EXPECT_EQ(automatch_enabled(c.facts), c.enabled) << c.name;
        EXPECT_STREQ(automatch_tooltip(c.facts), c.tooltip) << c.name;
    }
    // The label is drawn with the glyph font: compare with the idle one's lightning glyph.
    const std::string idle = automatch_label({true, true, 0, 0, 0});
    // Everything before the first space is the glyph, so the expected labels need not spell out
    // its bytes.
    const std::string glyph = idle.substr(0, idle.find(' '));
    EXPECT_EQ(idle, glyph + " Automatch");
    // Minutes are not padded and seconds take two digits: 65 s is 1:05, 3599 s is 59:59, and a
    // queue just joined shows 0:00.
    EXPECT_EQ(automatch_label({true, true, 1, 65, 0}), glyph + " Queued 1:05");
    EXPECT_EQ(automatch_label({true, true, 1, 3599, 0}), glyph + " Queued 59:59");
    EXPECT_EQ(automatch_label({true, true, 1, 0, 0}), glyph + " Queued 0:00");

    // Drawn: the facts come from the host, the tooltip shows while hovered, enabled or not.
    int state = 1;
    // The handler reads state by reference, so changing the variable below changes what the next
    // frame sees.
    fake().answer<&Host::automatch_available>(1).on<&Host::automatch_state>([&] { return state; })
        .answer<&Host::queued_seconds>(65).answer<&Host::queue_waiting_count>(3);
    footer(900.0f, 2);
    EXPECT_TRUE(page.drew_text("3 waiting"));
    page.move_mouse(page.find("##np_automatch")->rect.GetCenter());
    page.step();
    EXPECT_TRUE(page.drew_text("Others are waiting in this queue - click to leave"));
    state = 2;
    page.step(2);
    EXPECT_TRUE(page.find("##np_automatch")->disabled);
    EXPECT_TRUE(page.drew_text("Answer the match offer to continue"));
    EXPECT_FALSE(page.drew_text("waiting"));
}

TEST_F(NetplayFooter, AutomatchLeavesJoinsOrPicks) {
    // Both variables are read by the handlers on each call, so the test moves the host along by
    // assigning to them.
    int state = 0, queues = 1;
    fake().answer<&Host::automatch_available>(1).on<&Host::automatch_state>([&] { return state; })
        .on<&Host::queue_count>([&] { return queues; }).answer<&Host::join_queue>(0).fill<&Host::leave_queue>();
    footer(900.0f, 2);
    ASSERT_TRUE(page.click("##np_automatch"));
    EXPECT_EQ(fake().count("join_queue"), 1) << "one queue is joined at once";
    EXPECT_FALSE(m->automatch_picker_open);

    queues = 2;
    ASSERT_TRUE(page.click("##np_automatch"));
    EXPECT_TRUE(m->automatch_picker_open) << "two open the picker";
    // The count still stands at one from the first press, so opening the picker joined nothing.
    EXPECT_EQ(fake().count("join_queue"), 1);

    // The picker is closed by hand and queues stays at 2, so the last check shows that being
    // queued decides the press before the number of queues does.
    m->automatch_picker_open = false;
    state = 1;
    // Draws the button for the new state before it is pressed.
    page.step();
    ASSERT_TRUE(page.click("##np_automatch"));
    EXPECT_EQ(fake().count("leave_queue"), 1);
    EXPECT_FALSE(m->automatch_picker_open);
}

TEST_F(NetplayFooter, TheButtonsOpenTheirDialogs) {
    fake().answer_text<&Host::server_name>("wss://host.default");
    // Text left in the field is replaced when the dialog opens: the URL shown is the one the host
    // reports.
    set_text(m->lobby_url, "typed before");
    footer(900.0f, 1);
    ASSERT_TRUE(page.click("Network Settings"));
    EXPECT_TRUE(m->network_settings_open);
    EXPECT_STREQ(m->lobby_url, "wss://host.default");

    ASSERT_TRUE(page.click("Join Direct"));
    EXPECT_TRUE(m->join_direct_open);
    EXPECT_FALSE(page.find("##np_automatch")) << "no automatch for LAN rooms";

    // The same form serves both modes; host_lan is set here because the footer was drawn in mode
    // 1.
    ASSERT_TRUE(page.click("##np_host"));
    EXPECT_TRUE(m->host_form_open);
    EXPECT_TRUE(m->host_lan);
}

}  // namespace
