// A new user's controls last: the launcher program, driven by its debug automation, is
// started three times over one home. First a key the game cannot take for the Virtual
// Stylus shortcut (G) is refused with a line in the window and mods.ini keeps Tab. Then the
// shortcut's key and gamepad button, Supersampling and the volume are changed and the
// window is closed. The third start shows them (screenshots at 1280 x 720 stay in the
// build tree, test-screens/controls_*.png), and PLAY hands them to stagehost.
#include "launcher_program.h"
#include "support/controller_geometry.h"
#include "support/dashboard_geometry.h"
#include "support/settings_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace shell_env;
using testing_support::ProcessResult;
using testing_support::read_file;

template <typename P>
std::string click(P p) {
    return "click:" + std::to_string(p.x) + "," + std::to_string(p.y) + ";wait:3;";
}

// Pixels of the warning colour (an orange) under the shortcut table, where the refusal
// is written.
int warning_pixels(const fs::path& shot) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    if (!pixels) {
        ADD_FAILURE() << "no screenshot at " << shot;
        return 0;
    }
    int count = 0;
    for (int y = 626; y < 674 && y < h; ++y)
        for (int x = 40; x < 900 && x < w; ++x) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (p[0] > 180 && p[1] > 110 && p[1] < 210 && p[2] < 110) ++count;
        }
    stbi_image_free(pixels);
    return count;
}

bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST_F(LauncherProgram, ControlsChangedInTheWindowLastAndReachStagehost) {
    const fs::path refused = tmp / "refused.png", changed = tmp / "changed.png";
    const fs::path kept = fs::path(LUMORA_BINARY_DIR) / "test-screens";
    fs::create_directories(kept);

    // 1. G is refused for the shortcut: the window says so, and Tab stays.
    std::string script = "wait:3;view:controller;wait:4;" + click(controller_geometry::kStylusKeyCell) +
                         "key:G;wait:4;shot:" + refused.string() + ";quit";
    ProcessResult r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_GT(warning_pixels(refused), 200);
    std::string saved = read_file(mods_ini());
    EXPECT_TRUE(has_line(saved, "virtual-stylus=Tab")) << saved;
    EXPECT_FALSE(fs::exists(record_path()));

    // 2. F and the right bumper for the shortcut, Supersampling 2x, the volume down a step.
    script = "wait:3;view:controller;wait:4;" + click(controller_geometry::kStylusKeyCell) + "key:F;wait:3;" +
             click(controller_geometry::kStylusPadCell) + "padbutton:10;wait:4;shot:" + changed.string() +
             ";view:settings;wait:4;" + click(settings_geometry::kSupersamplingButton) +
             click(settings_geometry::kVolumeDown) + "quit";
    r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(warning_pixels(changed), 0);
    saved = read_file(mods_ini());
    for (const char* line : {"virtual-stylus=F", "pad-virtual-stylus=Pad RB", "supersampling=2", "volume=95"})
        EXPECT_TRUE(has_line(saved, line)) << line << " not in\n" << saved;
    EXPECT_FALSE(fs::exists(record_path()));

    // 3. Started again: the window has them (screenshots at 1280 x 720), and PLAY starts
    //    stagehost with them.
    const fs::path controller = kept / "controls_controller.png", settings = kept / "controls_settings.png";
    fs::remove(controller);
    fs::remove(settings);
    script = "wait:3;size:1280x720;wait:4;view:controller;wait:4;shot:" + controller.string() +
             ";view:settings;wait:4;shot:" + settings.string() + ";view:dashboard;size:1100x880;wait:6;" +
             click(dashboard_geometry::kPlay) + "wait:30";
    r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + controller.string() + " (1280x720)\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + settings.string() + " (1280x720)\n"), std::string::npos) << r.err;
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record) << r.err;
    EXPECT_EQ(value_of(record->argv, "--zvn-bind-virtual-stylus"), "F");
    EXPECT_EQ(value_of(record->argv, "--zvn-pad-bind-virtual-stylus"), "Pad RB");
    EXPECT_EQ(value_of(record->argv, "--supersampling"), "2");
    EXPECT_EQ(value_of(record->argv, "--runtime-settings-path"), mods_ini().string());
    saved = read_file(mods_ini());
    EXPECT_TRUE(has_line(saved, "volume=95")) << saved;
    EXPECT_TRUE(has_line(saved, "virtual-stylus=F")) << saved;
}
