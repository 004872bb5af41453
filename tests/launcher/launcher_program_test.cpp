// The launcher program as a user runs it: a copy of it in a release folder beside the
// stand-in stagehost and an empty game.toml, the fixture ROM as Zelvane.nds in the data
// folder, a home of its own, under the test X server. Its own debug automation drives it.
#include "launcher_program.h"
#include "support/dashboard_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace shell_env;
using launcher_program::frames_drawn;
using launcher_program::LauncherProgram;
using testing_support::ProcessResult;
using testing_support::read_file;

const char* const kBootMarkers[] = {
    "lum:run_window:enter",  "lum:platform_open:begin", "lum:platform_open:window+gl_ready",
    "lum:model+binds_ready", "lum:backend_run:begin",   "lum:imgui_gl_ready",
    "lum:fonts_built",       "lum:textures_loaded",     "lum:first_swap",
    "lum:action_requested",  "lum:input_closed",        "lum:backend_closed",
    "lum:platform_closed",
};

constexpr int kPlayX = dashboard_geometry::kPlay.x, kPlayY = dashboard_geometry::kPlay.y;

TEST_F(LauncherProgram, SmokeFramesCloseWithTheBootMarkersInOrder) {
    ProcessResult r = start({{"QTB_SMOKE_FRAMES", "3"}, {"QTB_BOOT_TIMING", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    size_t at = 0;
    for (const char* marker : kBootMarkers) {
        SCOPED_TRACE(marker);
        size_t found = r.err.find(std::string("ms  ") + marker + "\n", at);
        ASSERT_NE(found, std::string::npos) << r.err;
        at = found;
    }
    // Closing is no launch, and the settings are saved.
    EXPECT_FALSE(fs::exists(record_path()));
    EXPECT_NE(read_file(mods_ini()).find("settings_version=12\n"), std::string::npos);
}

// Left alone, the launcher draws a few frames a second instead of one every 16 ms.
TEST_F(LauncherProgram, AnIdleLauncherDrawsAFewFramesASecond) {
    ProcessResult r = start({{"QTB_BOOT_TIMING", "1"}}, 3);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const int frames = frames_drawn(r.err);
    ASSERT_GE(frames, 0) << r.err;
    // Three seconds at most, start-up included: the quit, the settling frames and one
    // frame per idle wait. Drawing every frame would be about 180.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 4 + 3 * 1000 / 250) << r.err;
}

TEST_F(LauncherProgram, AScriptShootsTheDashboardAndPlayStartsTheGame) {
    const fs::path shot = tmp / "dashboard.png";
    const std::string script = "wait:3;shot:" + shot.string() + ";click:" + std::to_string(kPlayX) + "," +
                               std::to_string(kPlayY) + ";wait:30";
    ProcessResult r = start({{"QTB_SCRIPT", script}, {"QTB_TEST_HIDDEN", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] script: 4 commands\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot.string() + " (1100x880)\n"), std::string::npos) << r.err;

    // The screenshot shows the PLAY button where the script clicked: the NDS accent.
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(w, 1100);
    EXPECT_EQ(h, 880);
    EXPECT_EQ(channels, 3);
    const unsigned char* play = pixels + (size_t(kPlayY - 15) * size_t(w) + size_t(kPlayX - 80)) * 3;
    EXPECT_LT(play[0], 60) << int(play[0]);
    EXPECT_GT(play[1], 140) << int(play[1]);
    EXPECT_GT(play[2], 160) << int(play[2]);
    // Above the footer: the dark backdrop.
    const unsigned char* body = pixels + (size_t(500) * size_t(w) + 550) * 3;
    EXPECT_LT(int(body[0]) + body[1] + body[2], 120);
    stbi_image_free(pixels);

    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record) << r.err;
    EXPECT_EQ(record->cwd, data.string());
    EXPECT_EQ(argv_in_golden_form(*record, tmp.str()), golden_stagehost_argv());
}

TEST_F(LauncherProgram, QuittingWithoutPlaySavesAndStartsNothing) {
    ProcessResult r = start({{"QTB_SCRIPT", "wait:2;quit"}, {"QTB_TEST_HIDDEN", ""}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(record_path()));
    EXPECT_NE(read_file(mods_ini()).find("settings_version=12\n"), std::string::npos);
}

TEST_F(LauncherProgram, WithoutAWindowTheLauncherIsUnavailable) {
    ProcessResult r = start({{"SDL_VIDEO_DRIVER", "dummy"}});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("lumora unavailable\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(mods_ini()));
    EXPECT_FALSE(fs::exists(record_path()));
}

}  // namespace

namespace {

// Pixels in the band under the header, where the dashboard says what is wrong with
// mods.ini, that have the warning colour (theme colour 14) of its frame and text.
int warning_pixels_under_the_header(const fs::path& shot) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        ADD_FAILURE() << "no screenshot at " << shot;
        return 0;
    }
    int found = 0;
    for (int y = 120; y < 200 && y < h; ++y)
        for (int x = 24; x < w - 24; ++x) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (std::abs(p[0] - 245) < 40 && std::abs(p[1] - 178) < 40 && std::abs(p[2] - 60) < 40) ++found;
        }
    stbi_image_free(pixels);
    return found;
}

}  // namespace

// A file where the settings folder goes: the window says so from its first frame, and the
// close that cannot save ends in status 3 with the file left as it was.
TEST_F(LauncherProgram, ASettingsFolderThatIsAFileIsSaidInTheWindow) {
    const fs::path folder = mods_ini().parent_path();
    fs::create_directories(folder.parent_path());
    testing_support::write_file(folder, "not a folder");
    const fs::path blocked = tmp / "blocked.png", clear = tmp / "clear.png";
    ProcessResult r = start({{"QTB_SCRIPT", "wait:3;shot:" + blocked.string() + ";quit"}});
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_NE(r.err.find(folder.string() + " is a file, not a folder."), std::string::npos) << r.err;
    EXPECT_EQ(read_file(folder), "not a folder");
    EXPECT_GT(warning_pixels_under_the_header(blocked), 200);

    fs::remove(folder);
    r = start({{"QTB_SCRIPT", "wait:3;shot:" + clear.string() + ";quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(warning_pixels_under_the_header(clear), 0);
}
