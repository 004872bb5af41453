// The launcher program with netplay on over the lobby stand-in, driven by its own debug
// automation at a fixed window size: the mode chooser's two cards, the online card, the
// SignIn view's "Sign in with Discord", the stand-in signing the player in as "Mira" and
// the lobby browser with that name on the header's name button; and the stand-in's
// automatch offering a match over the mode chooser, accepted there; and a new player on
// the LAN card: named in the "Player Name" modal, browsing the stand-in's two LAN rooms and
// hosting a room of their own. Then the window closes. And the whole walk: from the
// chooser through the hosted LAN room with the stand-in's guest, its "Lobby Settings" and
// PLAY to the stand-in stagehost started with the golden argument vector.
#include "launcher_program.h"
#include "netplay/udp_test_support.h"
#include "support/netplay_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::frames_drawn;
using launcher_program::LauncherProgram;
using namespace netplay_geometry;
using namespace shell_env;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The launcher with netplay on in place of the plain one.
class NetplayLauncherProgram : public LauncherProgram {
protected:
    void SetUp() override {
        LauncherProgram::SetUp();
        if (IsSkipped()) return;
        fs::remove(launcher);
        fs::copy_file(ZVN_NETPLAY_LAUNCHER, launcher);
        fs::permissions(launcher, fs::perms::owner_all);
    }
};

// The columns of a band that hold bright text pixels (with any_colour, pixels of any
// colour clearly lighter than the dark backdrop): the first and the last.
std::pair<int, int> text_columns(const fs::path& shot, Band band, bool any_colour = false) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        ADD_FAILURE() << "no screenshot at " << shot;
        return {-1, -1};
    }
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);
    int first = -1, last = -1;
    for (int x = band.left; x < band.right; ++x)
        for (int y = band.top; y < band.bottom; ++y) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
            const bool ink = any_colour ? std::max({p[0], p[1], p[2]}) > 120 : p[0] > 170 && p[1] > 170 && p[2] > 170;
            if (ink) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    stbi_image_free(pixels);
    return {first, last};
}

// Whether the pixel has the DS accent of an enabled big action button.
bool accent_at(const fs::path& shot, Point p) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    if (!pixels) return false;
    const unsigned char* at = pixels + (size_t(p.y) * size_t(w) + size_t(p.x)) * 3;
    const bool accent = at[0] < 60 && at[1] > 140 && at[2] > 160;
    stbi_image_free(pixels);
    return accent;
}

// Kept in the build tree for a look.
void keep_screenshots(std::initializer_list<fs::path> shots) {
    const fs::path kept = fs::path(LUMORA_BINARY_DIR) / "test-screens";
    fs::create_directories(kept);
    for (const fs::path& shot : shots)
        fs::copy_file(shot, kept / shot.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

TEST_F(NetplayLauncherProgram, APlayerSignsInWithDiscordAndReachesTheLobbyBrowser) {
    const fs::path chooser = tmp / "netplay-chooser.png", browser = tmp / "netplay-signed-in.png";
    const fs::path lobby_log = tmp / "lobby.log";
    const std::string script = "view:netplay_mode;wait:3;shot:" + chooser.string() + ";click:" + at(kOnlineCard) +
                               ";wait:5;click:" + at(kSignInButton) + ";wait:45;shot:" + browser.string() + ";quit";
    ProcessResult r = start({{"QTB_SCRIPT", script}, {"ZVN_TEST_LOBBY_LOG", lobby_log.string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + chooser.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + browser.string() + " (1100x880)\n"), std::string::npos) << r.err;

    const std::string calls = read_file(lobby_log);
    const size_t started = calls.find("start_sign_in()");
    ASSERT_NE(started, std::string::npos) << calls;
    EXPECT_NE(calls.find("auth_state() = 2", started), std::string::npos);
    EXPECT_NE(calls.find("signed_in_name() = \"Mira\"", started), std::string::npos);

    // "Mira" on the name button: a short word centred on it, not "Set player name".
    const auto [first, last] = text_columns(browser, kNameButton);
    ASSERT_GE(first, 0) << "no text on the name button";
    const int centre = (kNameButton.left + kNameButton.right) / 2;
    EXPECT_LT(last - first, 50);
    EXPECT_NEAR((first + last) / 2, centre, 4);

    keep_screenshots({chooser, browser});

    EXPECT_FALSE(fs::exists(record_path())) << "no game was started";
    EXPECT_NE(read_file(mods_ini()).find("settings_version=12\n"), std::string::npos);
}

// A host that offers netplay does not keep the dashboard drawing: the window asks it
// whether a room or an offer began at its idle waits, and never pumps it there.
TEST_F(NetplayLauncherProgram, AnIdleDashboardDrawsAFewFramesASecond) {
    const fs::path lobby_log = tmp / "lobby.log";
    ProcessResult r = start({{"QTB_BOOT_TIMING", "1"}, {"ZVN_TEST_LOBBY_LOG", lobby_log.string()}}, 3);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const int frames = frames_drawn(r.err);
    ASSERT_GE(frames, 0) << r.err;
    // Three seconds at most, start-up included: the quit, the settling frames and one
    // frame per idle wait. Drawing every frame would be about 180.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 4 + 3 * 1000 / 250) << r.err;
    const std::string calls = read_file(lobby_log);
    EXPECT_NE(calls.find("in_lobby() = 0"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("pump()"), std::string::npos) << calls;
}

TEST_F(NetplayLauncherProgram, AMatchFoundOverTheModeChooserIsAccepted) {
    const fs::path offer = tmp / "netplay-match-found.png", waiting = tmp / "netplay-match-waiting.png";
    const fs::path lobby_log = tmp / "lobby.log";
    const std::string script = "view:netplay_mode;wait:30;shot:" + offer.string() + ";click:" + at(kMatchAccept) +
                               ";wait:5;shot:" + waiting.string() + ";quit";
    ProcessResult r = start(
        {{"QTB_SCRIPT", script}, {"ZVN_TEST_LOBBY_LOG", lobby_log.string()}, {"ZVN_TEST_LOBBY_OFFER", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + offer.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + waiting.string() + " (1100x880)\n"), std::string::npos) << r.err;

    const std::string calls = read_file(lobby_log);
    const size_t offered = calls.find("get_match_offer(buffer) = 1");
    ASSERT_NE(offered, std::string::npos) << calls;
    const size_t accepted = calls.find("answer_match_offer(1)", offered);
    ASSERT_NE(accepted, std::string::npos) << calls;
    EXPECT_NE(calls.find("automatch_state() = 3", accepted), std::string::npos);
    EXPECT_EQ(calls.find("answer_match_offer(0)"), std::string::npos);

    // The offer's text stands left of centre where "Accept" is, and is gone once waiting.
    const Band answers = {kMatchAccept.x - 70, kMatchAccept.y - 17, kMatchAccept.x + 70, kMatchAccept.y + 17};
    EXPECT_GE(text_columns(offer, answers).first, 0) << "\"Accept\" is drawn";
    EXPECT_LT(text_columns(waiting, answers).first, 0) << "no answer buttons while waiting";
    keep_screenshots({offer, waiting});
    EXPECT_FALSE(fs::exists(record_path())) << "no game was started";
}

// Creating a LAN room binds the default game port 7777: the test holds the udp_ports lock.
class NetplayLauncherOnFixedPorts : public NetplayLauncherProgram {};

TEST_F(NetplayLauncherOnFixedPorts, ANewPlayerNamesThemselfAndHostsALanLobby) {
    if (!netplay_test::HeldUdpPort(7777).held()) GTEST_SKIP() << "port 7777 is held by another program";
    const fs::path browser = tmp / "netplay-lan-browser.png", form = tmp / "netplay-host-form.png";
    const fs::path room = tmp / "netplay-lan-room.png";
    const fs::path lobby_log = tmp / "lobby.log";
    const std::string script = "view:netplay_mode;wait:3;click:" + at(kLanCard) + ";wait:5;click:" + at(kNameField) +
                               ";text:Kit;key:Return;wait:5;shot:" + browser.string() + ";click:" + at(kHostLobby) +
                               ";wait:5;shot:" + form.string() + ";click:" + at(kCreateLobby) + ";wait:5;shot:" + room.string() + ";quit";
    ProcessResult r = start({{"QTB_SCRIPT", script}, {"ZVN_TEST_LOBBY_LOG", lobby_log.string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + browser.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + room.string() + " (1100x880)\n"), std::string::npos) << r.err;

    const std::string calls = read_file(lobby_log);
    EXPECT_NE(calls.find("set_player_name(\"Kit\")"), std::string::npos) << calls;
    EXPECT_NE(calls.find("get_lobby(1, buffer) = 1"), std::string::npos);
    const size_t created = calls.find("create_lobby(\"Kit's Lobby\", \"192.168.1.5:7777\", \"\", settings, 1, 2) = 0");
    ASSERT_NE(created, std::string::npos) << calls;
    EXPECT_NE(calls.find("in_lobby() = 1", created), std::string::npos);
    EXPECT_EQ(read_file(tmp / "saves/netplay/network settings"),
              "lobby_url=lobby.standin\npreferred_ip=192.168.1.5\npreferred_port=7777\n");

    // The browser lists both rooms, one row each: text in the lobby column of both rows.
    for (int row = 0; row < 2; ++row) {
        const Band name = {kLobbyNames.left, kLobbyNames.top + row * 32, kLobbyNames.right,
                           kLobbyNames.top + row * 32 + 32};
        EXPECT_GE(text_columns(browser, name).first, 0) << "row " << row;
    }
    // The room's header: its label at the header's right, where the browser had buttons.
    const auto [first, last] = text_columns(room, kRoomHeaderLabel, true);
    EXPECT_GE(first, 0) << "the lobby room's header label";
    EXPECT_GE(last, kRoomHeaderLabel.right - 4) << "right-aligned";
    keep_screenshots({browser, form, room});
    EXPECT_FALSE(fs::exists(record_path())) << "no game was started";
}

TEST_F(NetplayLauncherOnFixedPorts, TheWholeWalkFromTheChooserToAMatch) {
    if (!netplay_test::HeldUdpPort(7777).held()) GTEST_SKIP() << "port 7777 is held by another program";
    const fs::path room = tmp / "netplay-room.png", settings = tmp / "netplay-room-settings.png";
    const fs::path lobby_log = tmp / "lobby.log";
    const std::string script = "view:netplay_mode;wait:3;click:" + at(kLanCard) + ";wait:5;click:" + at(kNameField) +
                               ";text:Kit;key:Return;wait:5;click:" + at(kHostLobby) + ";wait:5;click:" +
                               at(kCreateLobby) + ";wait:5;shot:" + room.string() + ";click:" + at(kRoomSettings) +
                               ";wait:5;shot:" + settings.string() + ";click:" + at(kLobbySettingsClose) +
                               ";wait:3;click:" + at(kLobbyPlay) + ";wait:30";
    ProcessResult r = start({{"QTB_SCRIPT", script}, {"ZVN_TEST_LOBBY_LOG", lobby_log.string()}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + room.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + settings.string() + " (1100x880)\n"), std::string::npos) << r.err;

    // PLAY decides the timing from Rook's 40 ms with rollback on, then starts and takes the match.
    const std::string calls = read_file(lobby_log);
    size_t at_call = calls.find("create_lobby(\"Kit's Lobby\"");
    ASSERT_NE(at_call, std::string::npos) << calls;
    for (const char* call : {"set_rollback_enabled(1)", "set_input_delay(4)", "set_input_prediction(8)",
                             "set_mods_ready(1)", "start_match(settings) = 0", "take_match(buffer) = 1",
                             "match_launch_done()"}) {
        at_call = calls.find(call, at_call);
        ASSERT_NE(at_call, std::string::npos) << call << " in order in:\n" << calls;
    }

    // The room: both seats named, the guest's line in the chat and the toolbar along the footer.
    for (int seat = 0; seat < 2; ++seat) {
        const Band name = {kRoomSeatNames.left, kRoomSeatNames.top + seat * kRoomSeatStep, kRoomSeatNames.right,
                           kRoomSeatNames.bottom + seat * kRoomSeatStep};
        EXPECT_GE(text_columns(room, name).first, 0) << "seat " << seat;
    }
    EXPECT_GE(text_columns(room, kRoomChatFirstLine).first, 0) << "the chat line";
    const Band toolbar = {24, kRoomSettings.y - 10, kLobbyPlay.x - 105, kRoomSettings.y + 10};
    const auto [left, right] = text_columns(room, toolbar);
    EXPECT_LT(left, 24 + 150) << "\"Leave Lobby\"";
    EXPECT_GT(right, kRoomSettings.x) << "\"Mods\"";
    EXPECT_TRUE(accent_at(room, {kLobbyPlay.x - 80, kLobbyPlay.y - 15})) << "an enabled PLAY";
    keep_screenshots({room, settings});

    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record) << r.err;
    EXPECT_EQ(argv_in_golden_form(*record, tmp.str()), golden_stagehost_argv());
}
