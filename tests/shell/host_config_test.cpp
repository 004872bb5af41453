/*
 * Checks how the launcher's host record is filled for the DS game and how a console id is matched.
 * fill_ds_host_config takes a record, mod settings, a mod host table, default settings and an
 * identity note, and the tests read back texts, counts, flags, callbacks and borrowed pointers.
 * The record is deliberately dirtied before the first fill, so a field the function forgets shows
 * up. Filling also reaches state outside the record: the bios_status callback learns its default
 * folder that way, so the test that sets one clears it again at the end.
 */
#include "lumora/model/checksums.h"
#include "shell/bios_check.h"
#include "shell/enhancements.h"
#include "shell/host_config.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace testing_support;
namespace fs = std::filesystem;

TEST(DsHostConfig, FillsTheDsValues) {
    LauncherModSettings settings;
    MeridoLauncherCModHost table;
    fill_mod_host_table(&table, &settings);
    // Only the address of this record is compared later, so zero bytes are enough as its content.
    LauncherUserSettings defaults;
    std::memset(&defaults, 0, sizeof defaults);
    MeridoLauncherCHostConfig config;
    std::memset(&config, 0xEE, sizeof config);  // every field not set must come out zero
    fill_ds_host_config(&config, &settings, &table, &defaults, "Console MAC: 00:09:BF:12:34:56 (firmware profile)");

    EXPECT_STREQ(config.title, "Zelvane");
    EXPECT_STREQ(config.region, "USA");
    EXPECT_STREQ(config.console_name, "NINTENDO DS");
    EXPECT_STREQ(config.console_id, "nds");
    EXPECT_STREQ(config.media_noun, "ROM");
    EXPECT_EQ(config.player_count, 1);
    EXPECT_EQ(config.needs_bios, 1);
    EXPECT_EQ(config.settings_bindings, 1);
    EXPECT_EQ(config.identity_page, 1);
    EXPECT_STREQ(config.identity_note, "Console MAC: 00:09:BF:12:34:56 (firmware profile)");
    EXPECT_EQ(config.renderer_count, 3);
    EXPECT_STREQ(config.renderer_names[0], "Auto");
    EXPECT_STREQ(config.renderer_names[1], "OpenGL");
    EXPECT_STREQ(config.renderer_names[2], "Software");
    EXPECT_EQ(config.screen_layout_count, 2);
    EXPECT_STREQ(config.screen_layouts[0], "Stacked window");
    EXPECT_STREQ(config.screen_layouts[1], "Separate windows");
    // One shortcut, kept by the shell as mods.ini's virtual-stylus pair; the tap, a stylus
    // switch and a stick deadzone have no place there and are not offered.
    EXPECT_EQ(config.host_shortcut_count, 1);
    EXPECT_STREQ(config.host_shortcuts[0], "Virtual Stylus");
    EXPECT_EQ(config.host_shortcut_binding, &get_host_shortcut_binding);
    EXPECT_EQ(config.store_host_shortcut_binding, &store_host_shortcut_binding);
    EXPECT_EQ(config.virtual_stylus_choice, 0);
    EXPECT_EQ(config.deadzone_choice, 0);
    EXPECT_EQ(config.shortcut_default_keys[0], 43);
    EXPECT_EQ(config.shortcut_default_keys[1], 0);
    EXPECT_EQ(config.shortcut_default_pads[0], 109);
    EXPECT_EQ(config.shortcut_default_pads[1], 1);
    EXPECT_EQ(config.shortcut_default_pads[7], 0);
    EXPECT_EQ(config.bios_status, &describe_bios_folder);
    EXPECT_EQ(config.remember_selection, &remember_rom_and_bios);
    EXPECT_EQ(config.user, &settings);
    EXPECT_EQ(config.mod_host, &table);
    EXPECT_EQ(config.default_settings, &defaults);

    // The flags the DS game offers; every other byte of the record is zero.
    MeridoLauncherCHostConfig expected;
    // A byte copy takes the padding along, which plain assignment need not do. The fields checked
    // above are then cleared in the copy, so what the loop inspects is the rest of the record as
    // the fill left it.
    std::memcpy(&expected, &config, sizeof config);
    // The four flags are compared as one sum: each set to 1 gives 4, and one left at 0 gives 3.
    EXPECT_EQ(config.renderer_choice + config.supersampling_choice + config.antialiasing_choice +
                  config.automatic_quality_choice,
              4);
    expected.title = expected.region = expected.console_name = expected.console_id = expected.media_noun = nullptr;
    expected.identity_note = nullptr;
    expected.player_count = expected.needs_bios = expected.settings_bindings = expected.identity_page = 0;
    expected.renderer_choice = expected.supersampling_choice = expected.antialiasing_choice = 0;
    expected.automatic_quality_choice = 0;
    expected.host_shortcut_binding = nullptr;
    expected.store_host_shortcut_binding = nullptr;
    expected.renderer_names = expected.screen_layouts = expected.host_shortcuts = expected.accepted_sha1 = nullptr;
    expected.renderer_count = expected.screen_layout_count = expected.host_shortcut_count = 0;
    expected.accepted_sha1_count = 0;
    expected.shortcut_default_keys = expected.shortcut_default_pads = nullptr;
    expected.bios_status = nullptr;
    expected.remember_selection = nullptr;
    expected.user = nullptr;
    expected.mod_host = nullptr;
    expected.default_settings = nullptr;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&expected);
    // Stops at the first byte that is not zero; the printed offset leads to the field. A field
    // newly given a value by the fill therefore has to be checked and cleared above, or this loop
    // fails.
    for (size_t i = 0; i < sizeof expected; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(DsHostConfig, AcceptsTheFixtureRomDigest) {
    MeridoLauncherCHostConfig config;
    // Settings, table, defaults and note may all be null; the digest list is filled without them.
    fill_ds_host_config(&config, nullptr, nullptr, nullptr, nullptr);
    if (!*supported_rom_sha1()) {
        EXPECT_EQ(config.accepted_sha1_count, 0u);  // nothing verifies, PLAY stays allowed
        GTEST_SKIP() << "built without a ROM digest";
    }
    std::string rom = read_file(fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/rom/Zelvane.nds");
    ASSERT_FALSE(rom.empty());
    uint8_t digest[20];
    // Twenty digest bytes give 40 hex digits, plus one place for the terminating zero.
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>(rom.data()), rom.size(), digest);
    hex_digest(digest, text);
    ASSERT_EQ(config.accepted_sha1_count, 1u);
    EXPECT_STREQ(config.accepted_sha1[0], text);
    EXPECT_STREQ(supported_rom_sha1(), text);
}

TEST(DsHostConfig, TellsTheBiosStatusItsDefaultFolder) {
    TempDir dir;
    fs::path folder = dir / "bios";
    // Each dump gets its listed name and size but filler content, and that is enough for a status
    // of 1 below.
    for (const BiosDump& dump : kBiosDumps) write_file(folder / dump.file_name, std::string(dump.size, 'x'));
    LauncherModSettings settings;
    settings.default_bios_folder = folder;
    MeridoLauncherCHostConfig config;
    fill_ds_host_config(&config, &settings, nullptr, nullptr, nullptr);
    MeridoLauncherCBiosStatus status;
    // The callback receives no settings, only a chosen path. With that path empty it has to fall
    // back on the folder remembered during the fill, and the text must say so.
    ASSERT_EQ(config.bios_status("", &status), 1);
    EXPECT_NE(std::strstr(status.text, "default BIOS folder"), nullptr) << status.text;
    // The remembered folder outlives this test, so it is cleared before another test can see a
    // path into this temporary folder.
    set_default_bios_folder({});
}

TEST(DsHostConfig, ConsoleId) {
    struct Case {
        const char* text;
        int result;
    };
    // ASCII case is ignored, but the length must agree: a trailing space, a missing letter and an
    // extra one are all refused. The next to last text starts with a Greek capital letter that
    // looks like N. Its literal is split because the d after it would otherwise be read as part of
    // the hex escape.
    const Case cases[] = {{"nds", 1}, {"NDS", 1}, {"nDs", 1}, {"nds ", 0}, {"nd", 0},
                          {"", 0},    {"ndsi", 0}, {"\xCE\x9D" "ds", 0}, {nullptr, 0}};
    // A null text must not be streamed as a C string, hence the replacement in the failure
    // message.
    for (const Case& c : cases) EXPECT_EQ(matches_console_id(c.text), c.result) << (c.text ? c.text : "(null)");
}
