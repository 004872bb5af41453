// What a user can leave where the launcher expects a file: a named pipe, a folder, a
// device or a link to nothing, as the ROM, the file rom.cfg names, mods.ini or keybinds.ini.
// The launcher must open its window at once (reading a pipe would wait for a writer for
// ever, a device would never end) and rewrite none of them.
#include "launcher_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using launcher_program::LauncherProgram;
using testing_support::kSpecialFiles;
using testing_support::ProcessResult;
using testing_support::read_file;
using testing_support::SpecialFile;
using testing_support::special_file_name;

enum class Place { Rom, RomCfgTarget, ModsIni, KeybindsIni };
constexpr Place kPlaces[] = {Place::Rom, Place::RomCfgTarget, Place::ModsIni, Place::KeybindsIni};

const char* place_name(Place place) {
    switch (place) {
    case Place::Rom: return "rom";
    case Place::RomCfgTarget: return "rom_cfg_target";
    case Place::ModsIni: return "mods_ini";
    case Place::KeybindsIni: return "keybinds_ini";
    }
    return "?";
}

class SpecialFiles : public LauncherProgram, public ::testing::WithParamInterface<std::tuple<Place, SpecialFile>> {};

TEST_P(SpecialFiles, TheWindowOpensAtOnceAndNothingIsRewritten) {
    const auto [place, kind] = GetParam();
    const bool dangling = kind == SpecialFile::DanglingLink;
    fs::path special;
    switch (place) {
    case Place::Rom:
        special = data / "Zelvane.nds";
        fs::remove(special);
        break;
    case Place::RomCfgTarget:
        fs::remove(data / "Zelvane.nds");
        special = tmp / "picked.nds";
        testing_support::write_file(tmp / "rom.cfg", special.string() + "\n");
        break;
    case Place::ModsIni: special = mods_ini(); break;
    case Place::KeybindsIni: special = tmp / "keybinds.ini"; break;
    }
    make_special_file(special, kind);

    const auto began = std::chrono::steady_clock::now();
    ProcessResult r = start({{"QTB_SMOKE_FRAMES", "3"}});
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 30.0);
    EXPECT_TRUE(is_special_file(special, kind)) << special;

    if (place == Place::ModsIni && !dangling) {
        // Settings it could not read are never overwritten: the close says so and ends in 3.
        EXPECT_EQ(r.exit_code, 3) << r.err;
        EXPECT_NE(r.err.find(special.string()), std::string::npos) << r.err;
        return;
    }
    EXPECT_EQ(r.exit_code, 0) << r.err;
    if (place == Place::ModsIni) {
        // Saved where the link points; the link stays.
        EXPECT_NE(read_file(special.string() + ".nowhere").find("settings_version=12\n"), std::string::npos);
    } else {
        EXPECT_NE(read_file(mods_ini()).find("settings_version=12\n"), std::string::npos);
        EXPECT_NE(read_file(mods_ini()).find("\nrom_path=\n"), std::string::npos);
    }
    if (place == Place::RomCfgTarget) {
        EXPECT_EQ(read_file(tmp / "rom.cfg"), special.string() + "\n");
    }
    if (place == Place::KeybindsIni && dangling) {
        // The defaults are written where the link points.
        EXPECT_NE(read_file(special.string() + ".nowhere").find("[player1]"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SpecialFiles,
                         ::testing::Combine(::testing::ValuesIn(kPlaces), ::testing::ValuesIn(kSpecialFiles)),
                         [](const ::testing::TestParamInfo<std::tuple<Place, SpecialFile>>& info) {
                             return std::string(place_name(std::get<0>(info.param))) + "_" +
                                    special_file_name(std::get<1>(info.param));
                         });

}  // namespace
