// The netplay host's error codes over the fake table: every code of the table with where
// its message goes, codes the table does not know (hostile ones too), the cooldown's
// matchmaking text, the relay hint, and the start refusals' own lookup.
#include "lumora/netplay/lobby_errors.h"
#include "netplay_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using netplay_test::Host;
using netplay_test::NetplayModel;

// Which of the model's three message fields a code writes to. The test over the code table checks
// a different set of side effects for each value.
enum class Target { Lobby, Name, LobbyName };

// One code the host may report and the full message expected for it. The text is kept uncut: a
// Lobby row is trimmed to the size of lobby_message only when compared, while the two name rows
// are compared whole and so must fit their fields.
struct ErrorCase {
    const char* code;
    Target target;
    const char* text;
};

// The last row stands for a code without words of its own: "xyz" comes back as "Lobby error: xyz".
// The codes whose text depends on a second slot, cooldown and relay_unavailable, are tested
// separately below.
const ErrorCase kCodes[] = {
    {"name_rejected", Target::Name, "That name can't be used. Please pick another one."},
    {"lobby_name_rejected", Target::LobbyName, "That lobby name can't be used. Please rename the lobby."},
    {"password_invalid", Target::Lobby, "That password can't be used. Use a shorter one without control characters."},
    {"need_players", Target::Lobby, "Need two players before starting."},
    {"missing_endpoints", Target::Lobby, "Peer connection info missing — have guests rejoin, then retry Play."},
    {"ice_not_connected", Target::Lobby,
     "Couldn't start: not every player has a connection to the host yet. Wait for each seat to show connected, "
     "remove anyone stuck, and press Play again. Spectators can't join a match carried by the host."},
    {"host_relay_unproven", Target::Lobby,
     "Couldn't start through the host: a guest hasn't proven it can reach you. Wait for every seat to show "
     "connected, then press Play again."},
    {"host_relay_spectators", Target::Lobby,
     "A match carried by the host can't include spectators. Remove them and press Play again."},
    {"host_slot_fixed", Target::Lobby, "Host stays in seat 1. Rearrange guests among the other seats."},
    {"not_host", Target::Lobby, "Only the host can start the match."},
    {"not_all_ready", Target::Lobby,
     "Lobby server is outdated (ready gate). Retry Play, or redeploy merido-net-server main."},
    {"connect_timeout_ice", Target::Lobby,
     "Online connection timed out. Allow the game through your firewall, then rejoin and retry."},
    {"connect_timeout_lan", Target::Lobby,
     "LAN connection timed out. Check the address, firewall, and that both players are still in the lobby."},
    {"peer_disconnected", Target::Lobby, "The other player stopped responding. Rejoin to retry."},
    {"transport_unavailable", Target::Lobby,
     "Online transport could not start. This build must include ICE/NAT traversal."},
    {"netplay_start_failed", Target::Lobby, "Netplay could not start. Check the log and retry."},
    {"disc_mismatch", Target::Lobby,
     "Disc dump does not match the host (TOC / tracks). Mount the same supported .cue dump."},
    {"version_mismatch", Target::Lobby, "Game version does not match the lobby."},
    {"game_mismatch", Target::Lobby, "This lobby is for a different game."},
    {"peer_needs_mods", Target::Lobby,
     "Cannot start yet: a player is missing mods this lobby uses. Open Mods to see who, or turn the mod off."},
    {"peer_not_ready", Target::Lobby, "Cannot start yet: a player has not selected their copy of the game."},
    {"local_not_ready", Target::Lobby, "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files", Target::Lobby,
     "Cannot start yet: a player has not selected the files this lobby's mods need (a ROM of another game)."},
    {"need_mods", Target::Lobby,
     "This lobby needs mods you do not have. Open Mods to see which, install them, then join again."},
    {"mod_offer_too_large", Target::Lobby,
     "Too many mods installed to announce to the lobby. Remove some and try again."},
    {"xyz", Target::Lobby, "Lobby error: xyz"},
};

// Expected when relay_hint answers 1, and from relay_start_refusal_message when its flag is true.
const char kRelayNoConnection[] =
    "Couldn't start through the host. A guest has no connection to you yet. Wait for each seat to show connected "
    "and remove any spectators.";
// Expected when relay_hint answers 0 or its slot is absent, and from relay_start_refusal_message
// when its flag is false.
const char kRelayUnreachable[] =
    "Couldn't start through the host. A guest can't reach your port, or no public endpoint was found. Check port "
    "forwarding/UPnP and remove any spectators.";

// What a field of 'size' bytes keeps of a text.
std::string cut(const std::string& text, size_t size) { return text.substr(0, size - 1); }

// Runs one code at a time through consume_lobby_error: the fake's last_error hands out the code
// member, and consume() sets that member, puts the model into a known state and makes the call.
class LobbyErrors : public NetplayModel {
protected:
    void SetUp() override {
        NetplayModel::SetUp();
        build();
        // The lambda returns a pointer into the fixture's own string, so the pointer holds until
        // code is next assigned. Calling clear_error does not empty that string; the tests look
        // only at whether the call was made.
        fake().on<&Host::last_error>([this] { return code.c_str(); }).fill<&Host::clear_error>();
    }
    // The model as a player in the lobby browser has it, then the code consumed.
    void consume(const std::string& with_code) {
        code = with_code;
        // A known player name lets a test tell a code that erases it, such as name_rejected, from
        // one that leaves it alone.
        copy_text_bounded(m->settings.netplay_name, sizeof m->settings.netplay_name, "Mira");
        copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "before");
        // The table test runs row after row on the same model. Without this reset, a text or flag
        // left by an earlier row could pass for one written by the current row.
        m->name_error[0] = m->lobby_name_error[0] = '\0';
        m->name_prompt_open = m->name_prompt_shown = m->host_form_open = false;
        // Calls of earlier rounds are dropped just before the call under test, so a clear_error
        // count of 1 afterwards belongs to this round alone.
        fake().clear_calls();
        consume_lobby_error(m, fake().table());
    }

    std::string code;
};

TEST_F(LobbyErrors, EveryCodeWritesItsMessageWhereItBelongsAndIsCleared) {
    for (const ErrorCase& c : kCodes) {
        SCOPED_TRACE(c.code);
        consume(c.code);
        EXPECT_EQ(fake().count("clear_error"), 1);
        switch (c.target) {
        case Target::Name:
            EXPECT_STREQ(m->name_error, c.text);
            // The rejected name is erased from the settings as well as reported, and the prompt
            // for a new one is raised. The lobby message stays untouched, so the error appears in
            // one place only.
            EXPECT_STREQ(m->settings.netplay_name, "");
            EXPECT_TRUE(m->name_prompt_open);
            EXPECT_TRUE(m->name_prompt_shown);
            EXPECT_STREQ(m->lobby_message, "before");
            break;
        case Target::LobbyName:
            EXPECT_STREQ(m->lobby_name_error, c.text);
            EXPECT_TRUE(m->host_form_open);
            // A rejected lobby name says nothing about the player's own name, which has to
            // survive.
            EXPECT_STREQ(m->settings.netplay_name, "Mira");
            EXPECT_STREQ(m->lobby_message, "before");
            break;
        case Target::Lobby:
            // Messages longer than the field lose their end, so the expected text is cut to the
            // field size less one byte for the closing zero.
            EXPECT_EQ(std::string(m->lobby_message), cut(c.text, sizeof m->lobby_message));
            EXPECT_STREQ(m->name_error, "");
            EXPECT_FALSE(m->name_prompt_open);
            EXPECT_FALSE(m->host_form_open);
            break;
        }
    }
}

// Consuming the code only sets flags in the model; drawing the browser afterwards has to turn them
// into the modal. The view itself must not change, because the modal lies over the browser.
TEST_F(LobbyErrors, NameRejectedOpensThePlayerNameModalOverTheLobbyBrowser) {
    consume("name_rejected");
    show(kViewLobbyBrowser);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_TRUE(page.find("##player_name")) << "the modal shows its name field";
}

// The text comes from the matchmaking_message slot. An empty answer and a missing slot both fall
// back to the same default words. In the hostile text the newline and the escape byte are dropped,
// not replaced by a space, which is why "Back\nin" turns into "Backin".
TEST_F(LobbyErrors, CooldownShowsTheMatchmakingTextOrTheDefault) {
    struct Case {
        const char* situation;
        bool slot;
        const char* text;
        const char* message;
    } cases[] = {
        {"with a text", true, "Back in 30 s", "Matchmaking: Back in 30 s"},
        {"with an empty text", true, "", "Matchmaking: Cooldown For Declining"},
        {"without the slot", false, "", "Matchmaking: Cooldown For Declining"},
        {"with a hostile text", true, "Back\nin\x1b 30 s", "Matchmaking: Backin 30 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each case either answers or clears the slot, so no case sees the answer of the one
        // before it.
        if (c.slot) fake().answer_text<&Host::matchmaking_message>(c.text);
        else fake().clear<&Host::matchmaking_message>();
        consume("cooldown");
        EXPECT_STREQ(m->lobby_message, c.message);
        EXPECT_EQ(fake().count("clear_error"), 1);
    }
}

TEST_F(LobbyErrors, RelayUnavailableFollowsTheRelayHint) {
    fake().answer<&Host::relay_hint>(1);
    consume("relay_unavailable");
    EXPECT_EQ(std::string(m->lobby_message), cut(kRelayNoConnection, sizeof m->lobby_message));
    fake().answer<&Host::relay_hint>(0);
    consume("relay_unavailable");
    EXPECT_EQ(std::string(m->lobby_message), cut(kRelayUnreachable, sizeof m->lobby_message));
    // A host without the relay_hint slot is treated like one that answers 0.
    fake().clear<&Host::relay_hint>();
    consume("relay_unavailable");
    EXPECT_EQ(std::string(m->lobby_message), cut(kRelayUnreachable, sizeof m->lobby_message));
    // Three codes were consumed, yet the count is 1, because consume() clears the recorded calls
    // each time.
    EXPECT_EQ(fake().count("clear_error"), 1);
    // Other codes do not ask for the hint.
    fake().answer<&Host::relay_hint>(1);
    // The hint slot is filled again first, so the missing call is due to the code and not to an
    // absent slot.
    consume("not_host");
    EXPECT_FALSE(fake().called("relay_hint"));
}

TEST_F(LobbyErrors, AHostileCodeIsShownCleanedAndCutBetweenCharacters) {
    consume("bad\ncode\x1b[2J\xff!");
    // The newline and the escape byte vanish, while "[2J" stays as ordinary printable text. The
    // lone 0xFF byte is not valid UTF-8 and becomes U+FFFD, which takes three bytes.
    EXPECT_STREQ(m->lobby_message, "Lobby error: badcode[2J\xEF\xBF\xBD!");
    std::string long_code;
    for (int i = 0; i < 100; ++i) long_code += "é";   // two bytes each
    consume(long_code);
    const std::string shown = m->lobby_message;
    // The prefix is 13 bytes, so the whole message is 159. The 146 bytes taken from the code are
    // an even number, which means that the last two-byte character was kept whole.
    EXPECT_EQ(shown.size(), std::string("Lobby error: ").size() + 146);   // 73 whole characters
    EXPECT_EQ(shown.substr(13), long_code.substr(0, 146));
    // A code is never used as a format.
    consume("%s%n%s");
    EXPECT_STREQ(m->lobby_message, "Lobby error: %s%n%s");
}

TEST_F(LobbyErrors, NothingWithoutACodeASlotOrTheModelsTable) {
    // An empty code means that no error is pending: nothing is written and clear_error is not
    // called.
    consume("");
    EXPECT_STREQ(m->lobby_message, "before");
    EXPECT_FALSE(fake().called("clear_error"));

    // last_error now returns null whatever consume() stores, and null has to count as no error.
    fake().on<&Host::last_error>([] { return static_cast<const char*>(nullptr); });
    consume("ignored");
    EXPECT_STREQ(m->lobby_message, "before");
    EXPECT_FALSE(fake().called("clear_error"));

    fake().on<&Host::last_error>([this] { return code.c_str(); });
    // A second host with a perfectly good error of its own. Its table is not the one the model
    // holds, so the function must leave before it asks that host anything, and the call list stays
    // empty.
    testing_support::FakeNetplayHost other;
    other.answer_text<&Host::last_error>("not_host").fill<&Host::clear_error>();
    copy_text_bounded(m->lobby_message, sizeof m->lobby_message, "before");
    consume_lobby_error(m, other.table());
    consume_lobby_error(nullptr, fake().table());
    consume_lobby_error(m, nullptr);
    EXPECT_STREQ(m->lobby_message, "before");
    EXPECT_TRUE(other.calls().empty());

    // clear_error is optional: without it the message is still shown. Without last_error there is
    // no code to read, so nothing happens.
    fake().clear<&Host::clear_error>();
    consume("not_host");
    EXPECT_STREQ(m->lobby_message, "Only the host can start the match.");

    fake().clear<&Host::last_error>();
    consume("not_host");
    EXPECT_STREQ(m->lobby_message, "before");
}

// The lookup returns null for a code that is not a relay start refusal, so a caller can tell the
// two apart. Its flag picks between two texts for relay_unavailable and makes no difference to the
// other three codes.
TEST(RelayStartRefusal, TheFourRefusalsHaveTextsAndNothingElseDoes) {
    for (const char* code : {"ice_not_connected", "host_relay_unproven", "host_relay_spectators"}) {
        const char* with = relay_start_refusal_message(code, true);
        ASSERT_TRUE(with) << code;
        EXPECT_STREQ(with, relay_start_refusal_message(code, false)) << code;
        EXPECT_TRUE(std::string(with).starts_with("Couldn't start") || std::string(with).starts_with("A match"));
    }
    EXPECT_STREQ(relay_start_refusal_message("relay_unavailable", true), kRelayNoConnection);
    EXPECT_STREQ(relay_start_refusal_message("relay_unavailable", false), kRelayUnreachable);
    // "relay_unavailable2" shows that the whole code must match, not just its beginning.
    for (const char* code : {"not_host", "cooldown", "xyz", "", "relay_unavailable2"})
        EXPECT_EQ(relay_start_refusal_message(code, true), nullptr) << code;
    EXPECT_EQ(relay_start_refusal_message(nullptr, false), nullptr);
}

}  // namespace
