// A user changes two of the game's enhancements in the launcher program, driven by its own
// debug automation at a fixed window size: Mods in the header, Frame Interpolation ticked,
// Widescreen's Mode set to 16:9, a screenshot, PLAY. The stand-in stagehost gets the
// golden argument vector with exactly those two changes, and mods.ini keeps them. The
// screenshot is kept in the build tree (test-screens/mods_view.png).
#include "launcher_program.h"
#include "support/mods_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace mods_geometry;
using namespace shell_env;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The golden vector with one element replaced and one pair added after another element.
std::string golden_with_the_two_changes() {
    std::string golden = golden_stagehost_argv();
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t found = golden.find(from);
        EXPECT_NE(found, std::string::npos) << from;
        if (found != std::string::npos) golden.replace(found, from.size(), to);
    };
    replace("--frame-interpolation\noff\n", "--frame-interpolation\nblend\n");
    replace("--adaptive-widescreen\ntop\n", "--adaptive-widescreen\ntop\n--widescreen-width\n342\n");
    return golden;
}

// Bright pixels in a band: a tick drawn in the theme's accent on a dark box.
int bright_pixels(const fs::path& shot, Band band) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        ADD_FAILURE() << "no screenshot at " << shot;
        return 0;
    }
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);
    int bright = 0;
    for (int y = band.top; y < band.bottom; ++y)
        for (int x = band.left; x < band.right; ++x) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (p[0] + p[1] + p[2] > 400) ++bright;
        }
    stbi_image_free(pixels);
    return bright;
}

}  // namespace

TEST_F(LauncherProgram, AUserTicksFrameInterpolationSetsWidescreenTo16By9AndPlays) {
    const fs::path before = tmp / "mods-before.png", shot = tmp / "mods.png";
    const std::string script = "wait:3;click:" + at(kModsButton) + ";wait:3;shot:" + before.string() +
                               ";click:" + at(kFrameInterpolationBox) + ";wait:3;click:" + at(kWidescreenModeCombo) +
                               ";wait:3;click:" + at(kSixteenNineEntry) + ";wait:3;shot:" + shot.string() +
                               ";click:" + at(kPlay) + ";wait:30";
    ProcessResult r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot.string() + " (1100x880)\n"), std::string::npos) << r.err;

    // Kept in the build tree for a look (test-screens/mods_view.png).
    const fs::path kept = fs::path(LUMORA_BINARY_DIR) / "test-screens";
    fs::create_directories(kept);
    fs::copy_file(shot, kept / "mods_view.png", fs::copy_options::overwrite_existing);

    // The tick appears in Frame Interpolation's checkbox.
    EXPECT_LT(bright_pixels(before, kFrameInterpolationTick), 10);
    EXPECT_GT(bright_pixels(shot, kFrameInterpolationTick), 40);

    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record) << r.err;
    EXPECT_EQ(argv_in_golden_form(*record, tmp.str()), golden_with_the_two_changes());
    const std::string saved = read_file(mods_ini());
    EXPECT_NE(saved.find("\nframe_interpolation=true\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nwidescreen_mode=fixed-16-9\n"), std::string::npos) << saved;
}
