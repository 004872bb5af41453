// A new user rebinds a button of the DS controls in the launcher program, driven by its
// debug automation at a fixed window size: "Configure" on the dashboard, the keyboard as
// the input source (the DS starts on the gamepad, whose cells take no keys), the A
// button's key, then K. The key reaches mods.ini with the keyboard as the source; the
// generic keybinds.ini is never written. The screenshots of the dashboard and of the
// screen stay in the build tree (test-screens/controller_*.png).
#include "launcher_program.h"
#include "support/controller_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace controller_geometry;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string fixture(const char* name) { return read_file(fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/input" / name); }

}  // namespace

TEST_F(LauncherProgram, ANewUserBindsKToTheDsAButton) {
    // Kept in the build tree for a look.
    const fs::path shots = fs::path(LUMORA_BINARY_DIR) / "test-screens";
    fs::create_directories(shots);
    const fs::path shot = shots / "controller_screen.png";
    const fs::path dashboard = shots / "controller_dashboard.png";
    fs::remove(shot);
    fs::remove(dashboard);
    const std::string script = "wait:3;shot:" + dashboard.string() + ";click:" + at(kConfigure) + ";wait:4;click:" + at(kSourceCombo) +
                               ";wait:3;click:" + at(kKeyboardItem) + ";wait:4;click:" + at(kACell) +
                               ";wait:3;key:K;wait:4;shot:" + shot.string() + ";quit";
    ProcessResult r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + dashboard.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot.string() + " (1100x880)\n"), std::string::npos) << r.err;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << shot;
    stbi_image_free(pixels);
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);

    const std::string saved = read_file(mods_ini());
    EXPECT_NE(saved.find("\nkeyboard_bindings=82,81,80,79,14,27,22,4,20,26,40,42\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nplayer_src=1\n"), std::string::npos) << saved;
    EXPECT_EQ(read_file(tmp / "keybinds.ini"), fixture("keybinds-default.ini"));
}
