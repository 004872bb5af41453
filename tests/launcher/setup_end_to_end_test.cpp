// The launcher program of a host with a setup-job block (the setup launcher stand-in),
// driven by its own debug automation at a fixed window size with the built-in browser
// forced: the first-run wizard opens at start, its disc step's button opens the browser
// inside the wizard, the ROM's path is typed and confirmed, "Setup progress" shows the
// host's job (which holds until that screenshot exists), and the wizard confirms the
// prepared ROM by itself.
#include "launcher_program.h"
#include "support/setup_geometry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using namespace setup_geometry;
using namespace shell_env;
using testing_support::ProcessResult;
using testing_support::read_file;

std::string at(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The setup launcher in place of the plain one.
class SetupLauncherProgram : public LauncherProgram {
protected:
    void SetUp() override {
        LauncherProgram::SetUp();
        if (IsSkipped()) return;
        fs::remove(launcher);
        fs::copy_file(ZVN_SETUP_LAUNCHER, launcher);
        fs::permissions(launcher, fs::perms::owner_all);
    }
};

size_t count_of(const std::string& text, const std::string& part, size_t from = 0) {
    size_t n = 0;
    for (size_t at = text.find(part, from); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

TEST_F(SetupLauncherProgram, TheWizardPreparesTheTypedRomAndConfirmsItself) {
    const fs::path wizard = tmp / "setup-wizard.png", progress = tmp / "setup-progress.png";
    const fs::path rom = tmp / "my roms/Zelvane (USA).nds";
    fs::create_directories(rom.parent_path());
    fs::copy_file(fixture_rom(), rom);

    const std::string script = "wait:3;shot:" + wizard.string() + ";click:" + at(kDiscStepButtonCentre) +
                               ";wait:5;text:" + rom.string() + ";wait:2;click:" + at(kBrowserAccept) +
                               ";wait:5;shot:" + progress.string() + ";wait:30";
    ProcessResult r = start({{"QTB_SCRIPT", script},
                             {"LUMORA_BUILTIN_FILE_PICKER", "1"},
                             {"ZVN_TEST_SETUP_GATE", progress.string()}});
    // The script's end quits the window: no launch.
    ASSERT_EQ(r.exit_code, 1) << r.err;
    const std::string progress_shot = "[dbg] shot -> " + progress.string() + " (1100x880)\n";
    EXPECT_NE(r.err.find("[dbg] shot -> " + wizard.string() + " (1100x880)\n"), std::string::npos) << r.err;
    const size_t shot_at = r.err.find(progress_shot);
    ASSERT_NE(shot_at, std::string::npos) << r.err;

    // The job's start remembered the picked ROM; after the job, the wizard's own
    // confirmation remembered the prepared one.
    const std::string remembered = "[setup_launcher] selection remembered: " + rom.string() + "\n";
    EXPECT_EQ(count_of(r.err, remembered), 2u) << r.err;
    EXPECT_EQ(count_of(r.err, remembered, shot_at), 1u) << r.err;
    EXPECT_NE(read_file(mods_ini()).find("\nrom_path=" + rom.string() + "\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(record_path())) << "no game was started";

    // Kept in the build tree for a look.
    const fs::path kept = fs::path(LUMORA_BINARY_DIR) / "test-screens";
    fs::create_directories(kept);
    for (const fs::path& shot : {wizard, progress})
        fs::copy_file(shot, kept / shot.filename(), fs::copy_options::overwrite_existing);
}
