// The first steps of netplay over the fake netplay table: the mode chooser's online card
// in every sign-in situation, the SignIn view's wait and retry, the "Player Name" modal's
// saves, sign-in starts and Cancel, connect_lobby_server's calls, a table of positions 0-5
// only, and netplay switched off.
#include "lumora/model/netplay_host_calls.h"
#include "lumora/netplay/chat_panel.h"
#include "lumora/netplay/netplay_entry.h"
#include "lumora/netplay/netplay_views.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;
using testing_support::FakeNetplayHost;

// Plays the netplay pages frame by frame against a scripted table of host calls. A test builds the
// model, sets what the host slots answer, shows a view, clicks or types, and then checks the
// model, the text drawn or the calls recorded. Sign-in is driven by a plain int that the
// auth_state slot reads afresh, so a test moves to another sign-in state by assigning to it and
// drawing a further frame. Waiting times are counted in frames, 60 to the second. Two
// parameterised suites, for the online card and the name save, run one test per table row.
const char kGuestSubtitle[] =
    "Find players on the lobby server. This server does not offer sign-in, so you will play as a guest.";
const char kSignInSubtitle[] =
    "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
const char kChecking[] = "Checking your saved sign-in…";
const char kStillChecking[] = "Still checking your saved sign-in — you can continue as a guest.";
const char kConnecting[] = "Connecting to lobby server…";
const char kRefused[] = "That name can't be used. Please pick another one.";

// Counts matches that do not overlap, as each search starts behind the last match. part must not
// be empty, or the search would never move on.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The sign-in slots of a server that offers sign-in, with the state read from a variable.
void offer_sign_in(FakeNetplayHost& fake, const int* state) {
    // Only the pointer is kept, so the int has to outlive the fake's use of it. A start_sign_in
    // answer of 0 means the sign-in was started. A script may call this first and then replace
    // single answers.
    fake.answer<&Host::sign_in_available>(1).answer<&Host::start_sign_in>(0).on<&Host::auth_state>(
        [state] { return *state; });
}

class NetplayEntry : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        page.capture_text(true);
    }
    // The mode chooser's cards: "lan" first, then "online".
    RecordedItem card(size_t index) const {
        std::vector<RecordedItem> cards = page.find_all("##card");
        // EXPECT, because ASSERT cannot be used in a function that returns a value. With too few
        // cards the empty item below lets the test run on to its failure report without indexing
        // past the end.
        EXPECT_EQ(cards.size(), 2u);
        return cards.size() > index ? cards[index] : RecordedItem{};
    }
    void click_card(size_t index) { page.click_at(card(index).rect.GetCenter()); }
    // Opens the "Player Name" modal with the name typed into its field.
    void prompt_with(const char* typed) {
        // Opening the prompt fills name_field with the current name, so the typed text has to be
        // copied in afterwards.
        open_player_name_prompt(m);
        copy_text_bounded(m->name_field, sizeof m->name_field, typed);
        page.draw_launcher(m);
        page.step(2);
    }
};

// ---- The online card ---------------------------------------------------------------------

struct CardCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* situation;
    std::function<void(FakeNetplayHost&)> script;
    const char* subtitle;
    const char* status;   // the status line's text, "" for none
    int click_view;
};

// GoogleTest finds this through the type's namespace and prints the situation in place of the raw
// bytes.
void PrintTo(const CardCase& c, std::ostream* out) { *out << c.situation; }

// WithParamInterface adds GetParam() to the existing fixture. TestWithParam would bring in a
// second testing::Test base.
class OnlineCardBySituation : public NetplayEntry, public testing::WithParamInterface<CardCase> {};

TEST_P(OnlineCardBySituation, SubtitleStatusAndWhereAClickLeads) {
    const CardCase& c = GetParam();
    build();
    c.script(fake());
    fake().fill<&Host::pump>();
    show(kViewNetplayMode);
    EXPECT_TRUE(page.drew_text(c.subtitle)) << page.text();
    // Every status the row does not expect has to be absent. An empty status starts with none of
    // the four, so then all of them are checked.
    for (const char* status : {"Signed in as", "Not signed in", "Checking your saved", "Still checking"})
        if (!std::string(c.status).starts_with(status)) {
            EXPECT_FALSE(page.drew_text(status)) << status;
        }
    if (c.status[0]) {
        EXPECT_TRUE(page.drew_text(c.status)) << page.text();
    }
    EXPECT_FALSE(card(1).disabled);
    EXPECT_EQ(fake().count("pump"), 2);

    click_card(1);
    EXPECT_EQ(m->view, c.click_view);
    // Mode 2 is online play; the LAN card sets 1. The click itself does not ask for the lobby
    // list: the flag is still false when the browser opens.
    if (c.click_view == kViewLobbyBrowser) {
        EXPECT_EQ(m->netplay_mode, 2);
        EXPECT_STREQ(m->lobby_message, kConnecting);
        EXPECT_FALSE(m->lobby_list_requested);
    }
}

// Indexed by their own value: 0 signed out, 1 being checked or waited for, 2 signed in, 3 failed.
// They live at file scope because offer_sign_in keeps the address after the script has returned.
const int kStates[] = {0, 1, 2, 3};

INSTANTIATE_TEST_SUITE_P(
    Situations, OnlineCardBySituation,
    testing::Values(
        CardCase{"NoSignInSlots", [](FakeNetplayHost&) {}, kGuestSubtitle, "", kViewLobbyBrowser},
        CardCase{"SignInUnavailable",
                 [](FakeNetplayHost& f) {
                     offer_sign_in(f, &kStates[0]);
                     f.answer<&Host::sign_in_available>(0);
                 },
                 kGuestSubtitle, "", kViewLobbyBrowser},
        CardCase{"NoStartSlot",
                 [](FakeNetplayHost& f) {
                     // The server says that sign-in is available, but with no slot to start it the
                     // card falls back to guest play.
                     offer_sign_in(f, &kStates[0]);
                     f.clear<&Host::start_sign_in>();
                 },
                 kGuestSubtitle, "", kViewLobbyBrowser},
        CardCase{"SignedOut", [](FakeNetplayHost& f) { offer_sign_in(f, &kStates[0]); }, kSignInSubtitle, "",
                 kViewSignIn},
        CardCase{"SignedIn",
                 [](FakeNetplayHost& f) {
                     offer_sign_in(f, &kStates[2]);
                     f.answer_text<&Host::signed_in_name>("Mira");
                 },
                 kSignInSubtitle, "Signed in as Mira", kViewLobbyBrowser},
        CardCase{"FailedWithReason",
                 [](FakeNetplayHost& f) {
                     offer_sign_in(f, &kStates[3]);
                     f.answer_text<&Host::auth_error>("the code expired");
                 },
                 kSignInSubtitle, "Not signed in — the code expired", kViewSignIn},
        CardCase{"FailedWithoutReason", [](FakeNetplayHost& f) { offer_sign_in(f, &kStates[3]); }, kSignInSubtitle,
                 "Not signed in", kViewSignIn}),
    [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.situation); });

TEST_F(NetplayEntry, ASavedSignInHoldsTheOnlineCardForFiveSeconds) {
    int state = 1;
    build();
    offer_sign_in(fake(), &state);
    // One frame only, which starts the five seconds. This frame, 3 for the click and 295 more make
    // 299, so the last is 298 frames after the first, or 4.97 s. Three more make it 301 frames, or
    // 5.02 s.
    show(kViewNetplayMode, 1);
    EXPECT_TRUE(card(1).disabled);
    EXPECT_FALSE(card(0).disabled);
    EXPECT_EQ(occurrences(page.text(), kChecking), 2u) << "the card and the status line: " << page.text();

    click_card(1);   // three frames: nothing happens while it is held back
    EXPECT_EQ(m->view, kViewNetplayMode);
    page.step(295);   // 298 frames after the first: not yet 5 s
    EXPECT_TRUE(card(1).disabled);
    page.step(3);
    EXPECT_FALSE(card(1).disabled);
    EXPECT_TRUE(page.drew_text(kSignInSubtitle));
    EXPECT_TRUE(page.drew_text(kStillChecking));
    // The check is still running, but it no longer holds the player back, and the click goes on to
    // the SignIn view.
    click_card(1);
    EXPECT_EQ(m->view, kViewSignIn);

    // A frame without the saved sign-in under test starts the 5 s afresh next time.
    state = 0;
    show(kViewNetplayMode, 1);
    EXPECT_FALSE(card(1).disabled);
    state = 1;
    // If the first start time were kept, the card would be free at once, as five seconds have
    // already passed since then.
    page.step(1);
    EXPECT_TRUE(card(1).disabled);
}

TEST_F(NetplayEntry, TheLanCardLeadsToTheBrowserWithoutAMessage) {
    build();
    copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "old");
    m->lobby_list_requested = true;
    show(kViewNetplayMode);
    EXPECT_TRUE(page.drew_text("LAN / Direct IP"));
    click_card(0);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_EQ(m->netplay_mode, 1);
    EXPECT_STREQ(m->lobby_message, "");
}

TEST_F(NetplayEntry, TheDisplayChooserAppearsWithTwoDisplays) {
    build();
    show(kViewNetplayMode);
    // The combo reports no label: its id in the body, where the cards are.
    const ImGuiID combo = page.id_in_window(card(0).window.c_str(), "Your display##netplay_view");
    EXPECT_EQ(page.find_id(combo), nullptr);

    build(true);
    show(kViewNetplayMode);
    ASSERT_TRUE(page.click_id(combo));
    page.step(2);
    ASSERT_TRUE(page.click("Large"));
    EXPECT_EQ(m->settings.netplay_display, 1);
}

// ---- The SignIn view -----------------------------------------------------------------------

TEST_F(NetplayEntry, TheSignInViewWaitsTenSecondsBeforeOfferingARetry) {
    int state = 0;
    build();
    offer_sign_in(fake(), &state);
    // Takes the place of the fixed answer, so that a start also moves the state to waiting.
    fake().on<&Host::start_sign_in>([&] {
        state = 1;
        return 0;
    });
    show(kViewSignIn);
    ASSERT_TRUE(page.click("Sign in with Discord"));
    EXPECT_EQ(fake().count("start_sign_in"), 1);
    page.step(1);
    EXPECT_TRUE(page.drew_text("Waiting for Discord…"));
    // 595 frames are about 9.9 s, and the ten that follow pass the ten-second mark.
    page.step(595);   // not yet 10 s after the first waiting frame
    EXPECT_EQ(page.find("Retry Discord Sign In"), nullptr);
    page.step(10);
    EXPECT_TRUE(page.drew_text("Still waiting. If the browser never opened"));
    ASSERT_TRUE(page.click("Retry Discord Sign In"));
    EXPECT_EQ(fake().count("start_sign_in"), 2);
    page.step(1);
    EXPECT_EQ(page.find("Retry Discord Sign In"), nullptr) << "the wait starts again";
    // 603 frames are 10.05 s, counted from the retry and not from the first start.
    page.step(603);
    EXPECT_NE(page.find("Retry Discord Sign In"), nullptr);

    state = 2;
    page.step(1);
    // No click is needed here: the view leaves by itself once the state is 2, with the same mode
    // and message as the online card.
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_EQ(m->netplay_mode, 2);
    EXPECT_STREQ(m->lobby_message, kConnecting);
}

TEST_F(NetplayEntry, TheSignInViewShowsWhyItFailedAndGoesBack) {
    int state = 3;
    build();
    offer_sign_in(fake(), &state);
    fake().answer_text<&Host::auth_error>("access denied");
    show(kViewSignIn);
    EXPECT_TRUE(page.drew_text("access denied"));
    EXPECT_NE(page.find("Sign in with Discord"), nullptr);
    ASSERT_TRUE(page.click("Back"));
    EXPECT_EQ(m->view, kViewNetplayMode);
}

// ---- The "Player Name" modal ------------------------------------------------------------------

struct SaveCase {
    const char* situation;
    std::function<void(FakeNetplayHost&)> script;
    // Lobby name before the save. For a guest it follows the new nickname only while it is empty
    // or still the default made from the old one.
    const char* lobby_name_before;
    bool closed;
    const char* nickname;     // after the save
    const char* lobby_name;   // after the save
    // Compared whole, so an extra call, a missing one or another order fails the row.
    std::vector<std::string> calls;   // the name calls, in order
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.situation; }

class PlayerNameSaves : public NetplayEntry, public testing::WithParamInterface<SaveCase> {};

TEST_P(PlayerNameSaves, NicknameLobbyNameAndTheHost) {
    const SaveCase& c = GetParam();
    build();
    c.script(fake());
    copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, "Ana");
    copy_text_bounded(m->lobby_name, sizeof m->lobby_name, c.lobby_name_before);
    show(kViewNetplayMode);
    prompt_with("Mira");
    // Calls made while the views were drawn must not count towards the save.
    fake().clear_calls();
    ASSERT_TRUE(page.click("Save"));
    page.step(1);

    EXPECT_EQ(m->name_prompt_open, !c.closed);
    EXPECT_STREQ(m->name_error, c.closed ? "" : kRefused);
    EXPECT_STREQ(m->settings.netplay_name, c.nickname);
    EXPECT_STREQ(m->lobby_name, c.lobby_name);
    std::vector<std::string> name_calls;
    // Keeps the calls that test a name or pass one on. signed_in_name only reads the name and is
    // left out.
    for (const std::string& call : fake().calls())
        if (call.find("name") != std::string::npos && call.find("signed_in_name") == std::string::npos)
            name_calls.push_back(call);
    EXPECT_EQ(name_calls, c.calls);
    if (!c.closed) {
        EXPECT_TRUE(page.drew_text(kRefused)) << "shown under the field";
    }
}

const int kSignedIn = 2;

void signed_in(FakeNetplayHost& f) {
    offer_sign_in(f, &kSignedIn);
    f.answer_text<&Host::signed_in_name>("Ana");
    f.fill<&Host::set_player_name>().fill<&Host::is_name_refused>();
}
void guest(FakeNetplayHost& f) { f.fill<&Host::set_player_name>().fill<&Host::is_name_refused>(); }

// A save asks is_name_refused first, then the account if one is signed in, and calls
// set_player_name last, so a refusal at either step stops the rest. For a guest, Ana's Lobby
// becomes Mira's Lobby while the typed Friday Night stays. When signed in, the stored nickname and
// the lobby name keep Ana even after a successful save.
INSTANTIATE_TEST_SUITE_P(
    Saves, PlayerNameSaves,
    testing::Values(
        SaveCase{"GuestWithTheDefaultLobbyName", guest, "Ana's Lobby", true, "Mira", "Mira's Lobby",
                 {"is_name_refused(\"Mira\")", "set_player_name(\"Mira\")"}},
        SaveCase{"GuestWithoutALobbyName", guest, "", true, "Mira", "Mira's Lobby",
                 {"is_name_refused(\"Mira\")", "set_player_name(\"Mira\")"}},
        SaveCase{"GuestWithATypedLobbyName", guest, "Friday Night", true, "Mira", "Friday Night",
                 {"is_name_refused(\"Mira\")", "set_player_name(\"Mira\")"}},
        SaveCase{"RefusedByTheServer",
                 [](FakeNetplayHost& f) {
                     guest(f);
                     f.answer<&Host::is_name_refused>(1);
                 },
                 "Ana's Lobby", false, "Ana", "Ana's Lobby", {"is_name_refused(\"Mira\")"}},
        SaveCase{"SignedInAndTheAccountRefuses",
                 [](FakeNetplayHost& f) {
                     signed_in(f);
                     f.answer<&Host::set_account_display_name>(1);
                 },
                 "Ana's Lobby", false, "Ana", "Ana's Lobby",
                 {"is_name_refused(\"Mira\")", "set_account_display_name(\"Mira\")"}},
        SaveCase{"SignedInAndTheAccountTakesIt",
                 [](FakeNetplayHost& f) {
                     signed_in(f);
                     f.answer<&Host::set_account_display_name>(0);
                 },
                 "Ana's Lobby", true, "Ana", "Ana's Lobby",
                 {"is_name_refused(\"Mira\")", "set_account_display_name(\"Mira\")", "set_player_name(\"Mira\")"}},
        SaveCase{"SignedInWithoutTheAccountSlot", signed_in, "Ana's Lobby", true, "Ana", "Ana's Lobby",
                 {"is_name_refused(\"Mira\")", "set_player_name(\"Mira\")"}}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.situation); });

TEST_F(NetplayEntry, EnterInTheNameFieldSaves) {
    build();
    fake().fill<&Host::set_player_name>();
    show(kViewNetplayMode);
    prompt_with("");
    EXPECT_NE(page.find("Save"), nullptr);
    EXPECT_TRUE(page.find("Save")->disabled) << "nothing to save";
    ASSERT_TRUE(page.click("##player_name"));
    page.type("Mira");
    page.press(ImGuiKey_Enter);
    EXPECT_FALSE(m->name_prompt_open);
    EXPECT_STREQ(m->settings.netplay_name, "Mira");
    EXPECT_TRUE(fake().called("set_player_name"));
    page.step(2);
    EXPECT_EQ(page.find("##player_name"), nullptr) << "the modal is gone";
}

TEST_F(NetplayEntry, TheModalFollowsTheSignInState) {
    int state = 2;
    build();
    offer_sign_in(fake(), &state);
    fake().answer_text<&Host::signed_in_name>("Mira").answer_text<&Host::signed_in_handle>("mira").fill<&Host::sign_out>();
    show(kViewNetplayMode);
    prompt_with("Mira");
    for (const char* part : {"Signed in as", "Mira", "@mira"}) EXPECT_TRUE(page.drew_text(part)) << part;
    EXPECT_TRUE(page.drew_text("Display name (other players see this)"));
    copy_text_bounded(m->name_error, sizeof m->name_error, "old error");
    // The fake only records sign_out. The state stays 2 until the test changes it below.
    ASSERT_TRUE(page.click("Sign out"));
    EXPECT_TRUE(fake().called("sign_out"));
    EXPECT_STREQ(m->name_error, "");

    state = 1;
    page.step(1);
    EXPECT_TRUE(page.drew_text("Waiting for Discord…"));
    EXPECT_TRUE(page.drew_text("Player name"));
    state = 0;
    page.step(1);
    EXPECT_TRUE(page.drew_text("Optional — you can play as a guest."));
    EXPECT_NE(page.find("Sign in with Discord"), nullptr);

    // A server without sign-in: the field alone.
    fake().answer<&Host::sign_in_available>(0);
    page.step(1);
    EXPECT_EQ(page.find("Sign in with Discord"), nullptr);
    EXPECT_TRUE(page.drew_text("Player name"));
}

TEST_F(NetplayEntry, StartingTheSignInFromTheModal) {
    struct Case {
        int answer;
        const char* reason;
        const char* error;
    };
    build();
    // Stays 0 throughout, so the start button is still there in each round.
    const int signed_out = 0;
    offer_sign_in(fake(), &signed_out);
    show(kViewNetplayMode);
    prompt_with("Ana");
    // A start that answers 1 shows the host's reason, or a fixed text when the reason is empty. A
    // start that answers 0 shows nothing, even though a reason is set.
    for (const Case& c : {Case{1, "no browser here", "no browser here"}, Case{1, "", "Could not start the sign-in."},
                          Case{0, "ignored", ""}}) {
        fake().answer<&Host::start_sign_in>(c.answer).answer_text<&Host::auth_error>(c.reason);
        // Set anew each round, so the empty result of the last round proves that a successful
        // start clears it.
        copy_text_bounded(m->name_error, sizeof m->name_error, "old error");
        ASSERT_TRUE(page.click("Sign in with Discord"));
        page.step(1);
        EXPECT_STREQ(m->name_error, c.error) << c.answer << " " << c.reason;
        if (c.error[0]) {
            EXPECT_TRUE(page.drew_text(c.error)) << "under the field";
        }
    }
}

TEST_F(NetplayEntry, CancelWithoutANameGoesBackToTheDashboard) {
    build();
    show(kViewNetplayMode);
    // Cancel puts this back to false when there is no saved name. With one, as in the second half,
    // the flag, the view and the nickname stay, and the field returns to the saved name.
    m->name_prompt_shown = true;
    prompt_with("typed");
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_FALSE(m->name_prompt_open);
    EXPECT_FALSE(m->name_prompt_shown);
    EXPECT_STREQ(m->name_field, "");
    EXPECT_EQ(m->view, kViewDashboard);

    copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, "Ana");
    show(kViewNetplayMode);
    m->name_prompt_shown = true;
    prompt_with("typed");
    ASSERT_TRUE(page.click("Cancel"));
    EXPECT_STREQ(m->name_field, "Ana");
    EXPECT_TRUE(m->name_prompt_shown);
    EXPECT_EQ(m->view, kViewNetplayMode);
    EXPECT_STREQ(m->settings.netplay_name, "Ana");
}

TEST_F(NetplayEntry, TheNamePlayersGoBy) {
    int state = 2;
    build();
    copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, "Ana");
    EXPECT_STREQ(current_player_name(m), "Ana") << "no sign-in slots";
    offer_sign_in(fake(), &state);
    fake().answer_text<&Host::signed_in_name>("Mira");
    // The account's name wins only in state 2 and when it is not empty. Below, an empty one and
    // then state 3 both lead back to the nickname Ana.
    EXPECT_STREQ(current_player_name(m), "Mira");
    fake().answer_text<&Host::signed_in_name>("");
    EXPECT_STREQ(current_player_name(m), "Ana");
    fake().answer_text<&Host::signed_in_name>("Mira");
    state = 3;
    EXPECT_STREQ(current_player_name(m), "Ana");

    state = 2;
    show(kViewNetplayMode);
    // Dear ImGui makes the id from the part starting at ###, so the button stays the same one when
    // the name in front changes.
    EXPECT_NE(page.find("Mira###player_name"), nullptr) << "the header's name button";
    ASSERT_TRUE(page.click("Mira###player_name"));
    EXPECT_TRUE(m->name_prompt_open);
    EXPECT_STREQ(m->name_field, "Mira");
}

// ---- Connecting and the calling rules -------------------------------------------------------------

TEST_F(NetplayEntry, ConnectLobbyServerCalls) {
    struct Case {
        const char* situation;
        int connected, connecting;
        bool connect_slot;
        const char* nickname;
        std::vector<std::string> calls;
        const char* message;
    };
    // Each row lists the full sequence. The name goes out before a connection is opened and is
    // skipped when empty, connect is called only when neither connected nor connecting, and the
    // list is requested in every row. The old message survives only when already connected.
    const Case cases[] = {
        {"not connected", 0, 0, true, "Ana",
         {"set_player_name(\"Ana\")", "is_connected()", "is_connecting()", "connect()", "request_lobby_list()"},
         kConnecting},
        {"connected", 1, 0, true, "Ana",
         {"set_player_name(\"Ana\")", "is_connected()", "is_connecting()", "request_lobby_list()"}, "old"},
        {"connecting", 0, 1, true, "", {"is_connected()", "is_connecting()", "request_lobby_list()"}, kConnecting},
        {"no connect slot", 0, 0, false, "Ana",
         {"set_player_name(\"Ana\")", "is_connected()", "is_connecting()", "request_lobby_list()"}, kConnecting},
    };
    build();
    for (const Case& c : cases) {
        fake().fill<&Host::set_player_name>().fill<&Host::request_lobby_list>();
        fake().answer<&Host::is_connected>(c.connected).answer<&Host::is_connecting>(c.connecting);
        // One table serves all rows, so the slot has to be set or cleared each time.
        if (c.connect_slot) fake().fill<&Host::connect>();
        else fake().clear<&Host::connect>();
        fake().clear_calls();
        copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, c.nickname);
        copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "old");
        m->lobby_list_requested = false;
        connect_lobby_server(m);
        EXPECT_EQ(fake().calls(), c.calls) << c.situation;
        EXPECT_STREQ(m->lobby_message, c.message) << c.situation;
        EXPECT_TRUE(m->lobby_list_requested) << c.situation;
    }
}

TEST_F(NetplayEntry, ATableOfPositionsZeroToFiveGivesGuestPlayOnly) {
    build();
    fake().clear<&Host::account_name>().clear<&Host::match_player_limit>().clear<&Host::set_max_players>();
    fake().fill_positions(1, 5);
    show(kViewNetplayMode);
    EXPECT_TRUE(page.drew_text(kGuestSubtitle));
    open_player_name_prompt(m);
    page.step(2);
    EXPECT_EQ(page.find("Sign in with Discord"), nullptr);
    EXPECT_TRUE(page.drew_text("Player name"));
    // A modal keeps clicks from what lies behind it, so it is closed before the card is clicked.
    m->name_prompt_open = false;
    connect_lobby_server(m);
    EXPECT_TRUE(fake().called("connect"));
    click_card(1);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    // The calls are not cleared during the test, so this covers the mode chooser, the modal,
    // connecting and the click. The bracket in each prefix marks the end of the slot's name.
    for (const std::string& call : fake().calls())
        EXPECT_TRUE(call.starts_with("pump(") || call.starts_with("is_connected(") || call.starts_with("connect(") ||
                    call.starts_with("server_name("))
            << call;
}

TEST_F(NetplayEntry, NetplayOffCallsNoSlot) {
    // Set before build(), since the model's netplay_on is checked right after it.
    netplay_enabled = 0;
    build();
    ASSERT_FALSE(m->netplay_on);
    // All slots are filled, so a stray call would be recorded. An empty slot could hide it.
    fake().fill_all();
    show(kViewSignIn);
    ASSERT_TRUE(page.click("Sign in with Discord"));
    show(kViewNetplayMode);
    click_card(1);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    prompt_with("Mira");
    ASSERT_TRUE(page.click("Save"));
    EXPECT_STREQ(m->settings.netplay_name, "Mira");
    connect_lobby_server(m);
    EXPECT_STREQ(current_player_name(m), "Mira");
    const MeridoLauncherCNetplayChat chat = netplay_lobby_chat(m);
    // chat is captured by reference and drawn by the steps below, so it has to live as long as the
    // page draws it.
    page.draw_in_window([&] {
        draw_chat_panel(m, page.theme, &chat, "chat", "CHAT", "No messages.", "Say something", "Not sent.",
                        m->lobby_chat_input, &m->lobby_chat_seen, &m->lobby_chat_refocus);
    });
    page.step(2);
    ASSERT_TRUE(page.click("Send"));
    // Covers the whole test, since nothing was cleared: sign-in, card, save, connecting, name and
    // chat.
    EXPECT_EQ(fake().calls(), std::vector<std::string>{});
}

}  // namespace
