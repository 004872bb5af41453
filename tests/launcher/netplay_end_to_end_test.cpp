// The launcher program with netplay on over the lobby stand-in, driven by its own debug
// automation at a fixed window size: the mode chooser's two cards, the online card, the
// SignIn view's "Sign in with Discord", the stand-in signing the player in as "Mira" and
// the lobby browser with that name on the header's name button; and the stand-in's
// automatch offering a match over the mode chooser, accepted there. Then the window closes.
#include "launcher_program.h"
#include "support/netplay_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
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

// The columns of a band that hold bright text pixels: the first and the last.
std::pair<int, int> text_columns(const fs::path& shot, Band band) {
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
            if (p[0] > 170 && p[1] > 170 && p[2] > 170) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    stbi_image_free(pixels);
    return {first, last};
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
