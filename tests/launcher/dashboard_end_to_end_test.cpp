// A new user's first run of the launcher program, driven by its own debug automation at a
// fixed window size: no ROM in the data folder, the built-in file browser forced. The
// game panel's file button opens the browser, the ROM's path is typed and confirmed, the
// panel shows the tick and "ROM verified", a player name goes into the identity section,
// and PLAY starts the stand-in stagehost with that ROM and that name.
#include "launcher_program.h"
#include "support/dashboard_geometry.h"

#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace dashboard_geometry;
using namespace shell_env;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Pixels of the verdict line close to a colour (0-255 per channel).
struct VerdictColours {
    int success = 0;   // theme colour 13, the tick and "ROM verified"
    int warning = 0;   // theme colour 14, the cross and "No ROM loaded"
};

VerdictColours verdict_colours(const fs::path& shot) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    VerdictColours found;
    if (!pixels) {
        ADD_FAILURE() << "no screenshot at " << shot;
        return found;
    }
    EXPECT_EQ(w, kWindowWidth);
    EXPECT_EQ(h, kWindowHeight);
    auto near = [](const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    for (int y = kVerdictLine.top; y < kVerdictLine.bottom; ++y)
        for (int x = kVerdictLine.left; x < kVerdictLine.right; ++x) {
            const unsigned char* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 3;
            if (near(p, 70, 227, 155)) ++found.success;
            if (near(p, 245, 178, 60)) ++found.warning;
        }
    stbi_image_free(pixels);
    return found;
}

}  // namespace

TEST_F(LauncherProgram, ANewUserPicksTheRomInTheBuiltInBrowserAndPlays) {
    fs::remove(data / "Zelvane.nds");   // nothing in the data folder
    const fs::path rom = tmp / "my roms/Zelvane (USA).nds";
    fs::create_directories(rom.parent_path());
    fs::copy_file(fixture_rom(), rom);
    const fs::path before = tmp / "no-rom.png", after = tmp / "verified.png";

    std::string script = "wait:3;shot:" + before.string() + ";click:" + at(kGameFileButton) + ";wait:5;text:" +
                         rom.string() + ";wait:2;click:" + at(kBrowserAccept) + ";wait:5;click:" + at(kIdentityField) +
                         ";wait:2;key:End";
    for (int i = 0; i < 7; ++i) script += ";key:Backspace";   // "corvale"
    // Each key takes two frames to reach the field: time for all of them before the shot.
    script += ";text:Mira;wait:20;shot:" + after.string() + ";click:" + at(kPlay) + ";wait:30";
    ProcessResult r = start({{"QTB_SCRIPT", script}, {"LUMORA_BUILTIN_FILE_PICKER", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + after.string() + " (1100x880)\n"), std::string::npos) << r.err;

    // First the cross and "No ROM loaded", then the tick and "ROM verified".
    const VerdictColours first = verdict_colours(before), last = verdict_colours(after);
    EXPECT_GT(first.warning, 40);
    EXPECT_EQ(first.success, 0);
    EXPECT_GT(last.success, 40);
    EXPECT_EQ(last.warning, 0);

    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record) << r.err;
    EXPECT_EQ(value_of(record->argv, "--rom"), rom.string());
    EXPECT_EQ(value_of(record->argv, "--player-name"), "Mira") << r.err;
    const std::string saved = read_file(mods_ini());
    EXPECT_NE(saved.find("\nplayer_name=Mira\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nrom_path=" + rom.string() + "\n"), std::string::npos) << saved;
}
