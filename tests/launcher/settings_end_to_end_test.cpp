// The DS Settings view in the launcher program, driven by its own debug automation at a
// fixed window size: the header's Settings button, the software renderer picked from the
// Renderer combo, the volume lowered twice, a screenshot, and the choices in mods.ini
// after the window closes.
#include "launcher_program.h"
#include "support/settings_geometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace settings_geometry;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string click(Point p) { return "click:" + std::to_string(p.x) + "," + std::to_string(p.y) + ";wait:3;"; }

}  // namespace

TEST_F(LauncherProgram, SettingsPickTheSoftwareRendererAndLowerTheVolume) {
    const fs::path shot = tmp / "settings.png";
    const std::string script = "wait:3;" + click(kSettingsButton) + click(kRendererCombo) + click(kSoftwareEntry) +
                               click(kVolumeDown) + click(kVolumeDown) + "shot:" + shot.string() + ";quit";
    ProcessResult r = start({{"QTB_SCRIPT", script}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot.string() + " (1100x880)\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(record_path()));   // quitting starts nothing

    const std::string saved = read_file(mods_ini());
    EXPECT_NE(saved.find("\nrenderer_type=soft\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nvolume=90\n"), std::string::npos) << saved;
}
