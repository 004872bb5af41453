/*
 * Exercises model_init, which turns a host configuration, a settings block and an optional default
 * path into a ready LauncherModel, and model_write_back, which hands the settings back at the end.
 * The tests fill the host's plain C tables with values and captureless callbacks, build a model
 * and then read its fields. Much of what is checked is repair: out-of-range settings, features the
 * host does not offer and files that are not there. Content choice depends on small files in the
 * working and program folders, so the order of steps inside those tests matters.
 */
#include "lumora/model/model_init.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/content_identification.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/model_players.h"
#include "model_test_support.h"
#include "shell/enhancements.h"
#include "shell/host_config.h"
#include "shell/shell_main.h"
#include "support/fake_netplay_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace model_test;
using testing_support::FakeNetplayHost;
using Table = MeridoLauncherCNetplayHost;
namespace fs = std::filesystem;

namespace {

// Adds two helpers to the working folder fixture: one prepares the configuration of the DS shell,
// the other builds a model on top of memory that is deliberately not clean.
class ModelInitTest : public WorkingFolderTest {
protected:
    // The DS shell's records, filled as the shell fills them before the window.
    struct DsShell {
        // The model keeps the addresses of the settings and of the mod host, as DsHost checks. A
        // DsShell therefore has to stay in place after it is filled and has to outlive the models
        // made from it.
        LauncherModSettings settings;
        MeridoLauncherCModHost mod_host;
        // Two separate blocks: a test may change the user's block while the defaults keep their
        // original values.
        LauncherUserSettings block, defaults;
        MeridoLauncherCHostConfig config;
    };
    void fill_ds_shell(DsShell& ds) {
        // The paths are set before the settings are handed on, and the configuration comes last
        // because it receives the addresses of everything filled before it.
        ds.settings.settings_path = work_ / "mods.ini";
        ds.settings.default_bios_folder = root_.path() / "bios";
        fill_mod_host_table(&ds.mod_host, &ds.settings);
        fill_settings_block_defaults(&ds.block);
        fill_settings_block_defaults(&ds.defaults);
        fill_ds_host_config(&ds.config, &ds.settings, &ds.mod_host, &ds.defaults, "Console MAC: test");
    }

    // Builds a model on the heap from the three inputs of model_init. Passing no block and passing
    // no default path are both valid calls.
    std::unique_ptr<LauncherModel> init(const MeridoLauncherCHostConfig* host, const LauncherUserSettings* block,
                                        const char* default_path = nullptr) {
        auto m = std::make_unique<LauncherModel>();
        // An int that model_init forgets to set reads as 0x5a5a5a5a instead of a zero that looks
        // right by chance. Overwriting the object like this requires LauncherModel to stay a plain
        // type; a std::string member, for example, would be destroyed by it.
        std::memset(m.get(), 0x5a, sizeof *m);  // whatever was there before
        model_init(m.get(), block, host, default_path);
        return m;
    }
};

}  // namespace

TEST_F(ModelInitTest, WithoutAHost) {
    // Both rounds share one set of expectations: a missing block and a block full of zeros must
    // lead to the same model.
    for (bool with_block : {false, true}) {
        SCOPED_TRACE(with_block ? "zero block" : "no block");
        LauncherUserSettings zero{};
        auto m = init(nullptr, with_block ? &zero : nullptr, "");
        EXPECT_STREQ(m->title, "Unknown Game");
        EXPECT_STREQ(m->region, "");
        EXPECT_EQ(m->console_name, nullptr);
        // No host gives a player count, so the model falls back to two players and, with no
        // console name either, to the snes profile.
        EXPECT_EQ(m->players, 2);
        EXPECT_STREQ(m->profile->code, "snes");
        EXPECT_STREQ(m->media_noun, "ROM");
        EXPECT_EQ(m->assist_shortcut_index, -1);
        EXPECT_FALSE(m->netplay_on || m->setup_jobs_on || m->needs_bios || m->content_selected);
        // No BIOS is needed, and a BIOS that is not needed counts as fine.
        EXPECT_TRUE(m->bios_ok);
        EXPECT_EQ(m->current_disc, -1);
        EXPECT_EQ(m->view, kViewDashboard);
        EXPECT_EQ(m->action, kActionNone);
        EXPECT_FALSE(m->setup_wizard_open);
        EXPECT_EQ(m->setup_wizard_step, 1);
        EXPECT_TRUE(m->toolchain_auto_download);
        EXPECT_TRUE(m->toolchain_ready);
        EXPECT_FLOAT_EQ(m->job_progress, -1.0f);
        EXPECT_EQ(m->settings.rewind_buffer, 50);
        EXPECT_EQ(m->settings.rewind_interval, 15);
        EXPECT_EQ(m->ff_min, 2);
        EXPECT_EQ(m->ff_scale, 1);
        EXPECT_FALSE(m->has_default_settings);
        // The zero in the block does not switch the card off here; the slot is on in both rounds.
        EXPECT_EQ(m->settings.memcard_enabled[0], 1);
        EXPECT_STREQ(m->lobby_port, "7777");
        EXPECT_STREQ(m->advertised_ip, "Detecting...");
        EXPECT_STREQ(m->direct_host_ip, "127.0.0.1");
        EXPECT_EQ(m->selected_lobby, -1);
        EXPECT_EQ(m->input_delay, 6);
        EXPECT_EQ(m->input_prediction, 10);
        EXPECT_TRUE(m->rollback);
        EXPECT_EQ(m->host_max_players, 2);
        EXPECT_STREQ(m->key_label[0][0], "Up");
        EXPECT_STREQ(m->key_label[0][11], "RShift");
        // A button without a key reads "(unbound)" for the second player, while the third row,
        // beyond the two players, stays empty.
        EXPECT_STREQ(m->key_label[1][0], "(unbound)");
        EXPECT_STREQ(m->pad_label[1][11], "(unbound)");
        EXPECT_STREQ(m->pad_label[2][0], "");
        EXPECT_STREQ(m->hotkey_label[0], "");
    }
    model_init(nullptr, nullptr, nullptr, nullptr);  // a null model is left alone
}

// The DS game's own configuration and settings block, as the shell hands them over.
TEST_F(ModelInitTest, DsHost) {
    DsShell shell;
    fill_ds_shell(shell);
    LauncherModSettings& shell_settings = shell.settings;
    MeridoLauncherCModHost& mod_host = shell.mod_host;
    LauncherUserSettings& block = shell.block;
    const MeridoLauncherCHostConfig& ds = shell.config;
    // The defaults hold renderer 1, so a 2 at the end can only have come from this block.
    block.renderer_index = 2;  // Software
    block.rewind_interval = 30;
    // The ROM is copied into the temporary folder, so the path that gets remembered later lies
    // inside it as well.
    const std::string rom = make_file("data/Zelvane.nds", testing_support::read_file(fixture_path("rom/Zelvane.nds")));

    auto m = init(&ds, &block, rom.c_str());
    EXPECT_STREQ(m->profile->code, "nds");
    EXPECT_STREQ(m->title, "Zelvane");
    EXPECT_STREQ(m->region, "USA");
    EXPECT_EQ(m->players, 1);
    // The lobby size does not drop below two even though the console itself is limited to one
    // player.
    EXPECT_EQ(m->host_max_players, 2);
    EXPECT_FALSE(m->netplay_on);
    EXPECT_FALSE(m->setup_jobs_on);
    EXPECT_FALSE(m->setup_wizard_open);
    // The model points at the shell's own table and settings instead of holding copies.
    EXPECT_EQ(m->mod_host, &mod_host);
    EXPECT_EQ(m->user, &shell_settings);
    EXPECT_TRUE(m->needs_bios && m->renderer_offered && m->supersampling_offered && m->antialiasing_offered);
    EXPECT_TRUE(m->settings_bindings && m->identity_page);
    // mods.ini has no place for a stylus switch or a stick deadzone.
    EXPECT_FALSE(m->virtual_stylus_offered);
    EXPECT_FALSE(model_deadzone_offered(m.get()));
    EXPECT_STREQ(m->identity_note, "Console MAC: test");
    EXPECT_EQ(m->renderer_count, 3);
    EXPECT_EQ(m->screen_layout_count, 2);
    EXPECT_TRUE(m->has_default_settings);
    // This comes from the separate defaults block, not from the 2 the user has chosen.
    EXPECT_EQ(m->default_settings.renderer_index, 1);

    // One shortcut, showing what mods.ini's virtual-stylus pair holds (Tab, None), not the
    // library's defaults for the block's zeros.
    EXPECT_EQ(m->shortcut_count, 1);
    EXPECT_EQ(m->settings.shortcut_keys[0], 43);
    EXPECT_EQ(m->settings.shortcut_pads[0], 0);
    EXPECT_EQ(m->settings.shortcut_pads[1], 0);

    EXPECT_EQ(m->settings.renderer_index, 2);
    EXPECT_STREQ(m->settings.renderer_name, "");
    // The 30 set above is not accepted as an interval and is replaced by 15.
    EXPECT_EQ(m->settings.rewind_interval, 15);
    EXPECT_EQ(m->settings.screen_layout, 1);
    EXPECT_EQ(m->settings.key_bindings[0][4], 29);  // bindings pass untouched

    EXPECT_TRUE(m->content_selected);
    EXPECT_STREQ(m->content_path, rom.c_str());
    EXPECT_TRUE(m->bios_ok);
    EXPECT_STREQ(m->bios_status_text, "Using built-in FreeBIOS + generated firmware (no dumps required).");
    // Only a build that knows the checksum of its ROM can reach the verified verdict. With an
    // empty checksum this check and those on the remembered file are skipped.
    if (*supported_rom_sha1()) {
        EXPECT_EQ(m->content_verdict, kVerdictVerified);
    }
    EXPECT_STREQ(m->key_label[0][4], "X");

    // Back out: the renderer survives, and the verified ROM is remembered.
    LauncherUserSettings out{};
    model_write_back(m.get(), &out);
    EXPECT_EQ(out.renderer_index, 2);
    // The comparison covers every byte of the block, padding included, so the settings have to be
    // copied as a whole and not member by member.
    EXPECT_EQ(std::memcmp(&out, &m->settings, sizeof out), 0);
    if (*supported_rom_sha1()) {
        // The resolved path is written with a line break, once in the working folder and once in
        // the program folder.
        EXPECT_EQ(testing_support::read_file(work_ / "rom.cfg"), real_path(rom) + "\n");
        EXPECT_EQ(testing_support::read_file(exe_ / "rom.cfg"), real_path(rom) + "\n");
    }
    // With the working copy removed, the next call shows that the ROM is remembered even when
    // there is no block to write the settings to.
    fs::remove(work_ / "rom.cfg");
    model_write_back(m.get(), nullptr);
    EXPECT_EQ(fs::exists(work_ / "rom.cfg"), *supported_rom_sha1() != '\0');
    model_write_back(nullptr, &out);
}

// A new user: nothing in the data folder, nothing remembered. The shell offers no ROM;
// the window says that no ROM is loaded.
TEST_F(ModelInitTest, ANewUserWithoutARomSeesNoRomLoaded) {
    DsShell shell;
    fill_ds_shell(shell);
    // The folder exists but is empty, so the search for a default ROM has nothing to offer.
    fs::create_directories(root_.path() / "data");
    const fs::path offered = find_default_rom(root_.path() / "data", "");

    auto m = init(&shell.config, &shell.block, offered.c_str());
    EXPECT_FALSE(m->content_selected);
    EXPECT_STREQ(m->content_path, "");
    EXPECT_STREQ(m->content_display_name, "(none)");
    EXPECT_STREQ(m->content_note, "");
    // The status line has wording of its own and is checked apart from the "(none)" shown as the
    // name.
    char status[64];
    model_rom_status_text(m.get(), status, sizeof status);
    EXPECT_STREQ(status, "No ROM loaded");
}

// Every case starts from a zeroed host and block, changes a few fields, builds a model and checks
// only what those fields affect. Cases do not depend on each other, so they can be added or
// reordered freely.
TEST_F(ModelInitTest, ClampsAndRepairs) {
    // Nine entries, one more than the model takes. The arrays are static so that lambdas without
    // captures can use them.
    static const char* const kShortcuts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    static const char* const kDisplays[20] = {"d"};
    static const char* const kAspects[] = {"4:3", "16:9", "32:9"};
    static const char* const kFilters[] = {"Nearest", "Soft", "Sharp"};
    // The values have gaps and do not start at zero, so a value cannot be mistaken for its index.
    static const int kFilterValues[] = {3, 7, 9};
    static const int kKeys[8] = {11, 12};
    static const int kPads[8] = {21, 22};
    // The third entry has an empty path. The list is expected to end there, although two usable
    // entries follow.
    static const MeridoLauncherCDiscEntry kDiscs[] = {
        {1, nullptr, "a.cue"}, {2, nullptr, "b.cue"}, {3, nullptr, ""}, {4, nullptr, "d.cue"}, {5, nullptr, "e.cue"}};
    FakeNetplayHost netplay;
    using HostChange = std::function<void(MeridoLauncherCHostConfig&)>;
    using BlockChange = std::function<void(LauncherUserSettings&)>;
    // An empty host or block function leaves that input at its zeroed start; check receives the
    // finished model.
    struct Case {
        const char* name;
        HostChange host;
        BlockChange block;
        std::function<void(const LauncherModel&)> check;
    };
    const Case cases[] = {
        {"player count 0", [](auto& h) { h.player_count = 0; }, nullptr,
         [](auto& m) { EXPECT_EQ(m.players, 2); }},
        {"player count 12", [](auto& h) { h.player_count = 12; }, nullptr,
         [](auto& m) { EXPECT_EQ(m.players, 8); EXPECT_STREQ(m.profile->code, "psx"); }},
        {"player count -3", [](auto& h) { h.player_count = -3; }, nullptr, [](auto& m) { EXPECT_EQ(m.players, 1); }},
        {"DS limit, count 0", [](auto& h) { h.console_name = "NINTENDO DS"; }, nullptr,
         [](auto& m) { EXPECT_EQ(m.players, 1); EXPECT_EQ(m.host_max_players, 2); }},
        {"DS limit, count 12",
         [](auto& h) {
             // The console name is matched without regard to case, and the DS limit of one player
             // overrides the count of 12.
             h.console_name = "nintendo ds";
             h.player_count = 12;
         },
         nullptr, [](auto& m) { EXPECT_EQ(m.players, 1); EXPECT_STREQ(m.profile->code, "nds"); }},
        {"a longer name falls back by flags", [](auto& h) { h.console_name = "NINTENDO DS LITE"; }, nullptr,
         [](auto& m) { EXPECT_STREQ(m.profile->code, "psx"); }},
        {"a longer name without flags",
         [](auto& h) {
             // The name has to match in full. "NINTENDO DS LITE" is unknown, so the BIOS flag
             // decides: psx when it is set, snes when it is cleared as here.
             h.console_name = "NINTENDO DS LITE";
             h.needs_bios = 0;
         },
         nullptr, [](auto& m) { EXPECT_STREQ(m.profile->code, "snes"); }},
        {"rewind 30 and 75", nullptr,
         [](auto& s) {
             // Neither value is accepted: the interval goes back to 15 and the buffer to 50.
             s.rewind_interval = 30;
             s.rewind_buffer = 75;
         },
         [](auto& m) { EXPECT_EQ(m.settings.rewind_interval, 15); EXPECT_EQ(m.settings.rewind_buffer, 50); }},
        {"rewind 7 and 150", nullptr,
         [](auto& s) {
             // The two fields are repaired separately: 7 becomes 15 while the buffer of 150 is
             // kept.
             s.rewind_interval = 7;
             s.rewind_buffer = 150;
         },
         [](auto& m) { EXPECT_EQ(m.settings.rewind_interval, 15); EXPECT_EQ(m.settings.rewind_buffer, 150); }},
        {"window 1024 offered", [](auto& h) { h.window_size_choice = 1; }, [](auto& s) { s.window_width = 1024; },
         [](auto& m) { EXPECT_EQ(m.settings.window_width, 960); }},
        {"window 1024 not offered", nullptr, [](auto& s) { s.window_width = 1024; },
         [](auto& m) { EXPECT_EQ(m.settings.window_width, 1024); }},
        {"mouse defaults", [](auto& h) { h.keyboard_input_choice = 1; }, [](auto& s) { s.mouse_sensitivity = 0; },
         [](auto& m) {
             // A sensitivity of zero stands for mouse settings that were never filled in, so the
             // whole group receives defaults, the enabled switch included. In the next case 3.0 is
             // merely clamped to 0.5 and the mouse stays off.
             const LauncherUserSettings& s = m.settings;
             EXPECT_EQ(s.mouse_enabled, 1);
             EXPECT_FLOAT_EQ(s.mouse_sensitivity, 0.06f);
             EXPECT_EQ(s.mouse_invert_x, 0);
             EXPECT_EQ(s.mouse_invert_y, 1);
             EXPECT_EQ(s.mouse_button_binding[0], 0);
             EXPECT_EQ(s.mouse_button_binding[1], 2);
             // The third button starts without a binding, marked by -1, because 0 is already a
             // valid binding for the first.
             EXPECT_EQ(s.mouse_button_binding[2], -1);
             EXPECT_EQ(s.player_input_source[0], 1);
         }},
        {"mouse sensitivity clamped", [](auto& h) { h.keyboard_input_choice = 1; },
         [](auto& s) { s.mouse_sensitivity = 3.0f; },
         [](auto& m) { EXPECT_FLOAT_EQ(m.settings.mouse_sensitivity, 0.5f); EXPECT_EQ(m.settings.mouse_enabled, 0); }},
        {"motion", [](auto& h) { h.gyro_choice = 1; }, [](auto& s) { s.motion_sensitivity = -1; },
         [](auto& m) { EXPECT_FLOAT_EQ(m.settings.motion_sensitivity, 1.0f); }},
        {"deadzone 37", [](auto& h) { h.deadzone_step = 1; }, [](auto& s) { s.player_deadzone[0] = 37; },
         [](auto& m) { EXPECT_EQ(m.settings.player_deadzone[0], 35); EXPECT_EQ(m.settings.player_deadzone[1], 35); }},
        {"deadzone 80", [](auto& h) { h.deadzone_step = 1; }, [](auto& s) { s.player_deadzone[0] = 80; },
         [](auto& m) { EXPECT_EQ(m.settings.player_deadzone[0], 50); EXPECT_EQ(m.settings.player_deadzone[1], 50); }},
        {"disc list with a gap",
         [](auto& h) {
             // Of the five entries two remain, since the third has no path. Disc number 7 is
             // beyond them and becomes the last one, index 1.
             h.disc_set = kDiscs;
             h.disc_count = 5;
         },
         [](auto& s) { s.disc_number = 7; },
         [](auto& m) { EXPECT_EQ(m.disc_count, 2); EXPECT_EQ(m.current_disc, 1); }},
        {"shortcuts: count 9, assist 3 of 9",
         [](auto& h) {
             // Nine shortcuts are cut to eight. The host counts its assist shortcut from 1, so 3
             // becomes index 2.
             h.host_shortcuts = kShortcuts;
             h.host_shortcut_count = 9;
             h.assist_shortcut = 3;
         },
         nullptr, [](auto& m) { EXPECT_EQ(m.shortcut_count, 8); EXPECT_EQ(m.assist_shortcut_index, 2); }},
        {"assist 3 of 2",
         [](auto& h) {
             // Shortcut 3 does not exist among two, so the index is -1, the same value as without
             // a host.
             h.host_shortcuts = kShortcuts;
             h.host_shortcut_count = 2;
             h.assist_shortcut = 3;
         },
         nullptr, [](auto& m) { EXPECT_EQ(m.assist_shortcut_index, -1); }},
        {"shortcut defaults need both tables",
         [](auto& h) {
             // Only the key table is given. Without the one for pads it is ignored as well, so the
             // first key stays 0 instead of becoming 11.
             h.host_shortcuts = kShortcuts;
             h.host_shortcut_count = 2;
             h.shortcut_default_keys = kKeys;
         },
         [](auto& s) { s.shortcut_pads[1] = 5; },
         [](auto& m) {
             EXPECT_EQ(m.settings.shortcut_keys[0], 0);
             EXPECT_EQ(m.default_shortcut_pads[1], 5);  // the block's own codes become the defaults
         }},
        {"shortcut defaults fill zeros",
         [](auto& h) {
             // Defaults fill only what is zero and within the count: key 0 becomes 11, pad 0 keeps
             // its 5, and key 1 stays 0 although the table holds 12 for it.
             h.host_shortcuts = kShortcuts;
             h.host_shortcut_count = 1;
             h.shortcut_default_keys = kKeys;
             h.shortcut_default_pads = kPads;
         },
         [](auto& s) { s.shortcut_pads[0] = 5; },
         [](auto& m) {
             EXPECT_EQ(m.settings.shortcut_keys[0], 11);
             EXPECT_EQ(m.settings.shortcut_pads[0], 5);
             EXPECT_EQ(m.settings.shortcut_keys[1], 0);  // beyond the count
         }},
        {"shortcuts the host keeps show its codes, not the defaults",
         [](auto& h) {
             h.host_shortcuts = kShortcuts;
             h.host_shortcut_count = 2;
             h.shortcut_default_keys = kKeys;
             h.shortcut_default_pads = kPads;
             // The answers have three meanings here: 26 is a code, 0 is a deliberate "unbound" and
             // -1 says that the host has nothing for this shortcut. Only -1 lets the default
             // through.
             h.host_shortcut_binding = [](void*, int shortcut, int pad) { return shortcut == 0 ? (pad ? 0 : 26) : -1; };
             h.store_host_shortcut_binding = [](void*, int, int, int, char*, int) { return 1; };
         },
         nullptr,
         [](auto& m) {
             EXPECT_EQ(m.settings.shortcut_keys[0], 26);
             EXPECT_EQ(m.settings.shortcut_pads[0], 0);   // unbound, not the default
             // The host answered -1 for the second shortcut, so it shows 12 from the default
             // table.
             EXPECT_EQ(m.settings.shortcut_keys[1], kKeys[1]);
         }},
        {"a settings-held host that keeps the deadzone", [](auto& h) { h.settings_bindings = h.deadzone_choice = 1; },
         nullptr, [](auto& m) { EXPECT_TRUE(model_deadzone_offered(&m)); }},
        {"fast-forward",
         [](auto& h) {
             // The minimum of -1 becomes 2, the maximum of 1 is then raised to that minimum, and
             // the scale of 1001 is rejected in favour of 1. The speed of 0 ends up at 2, the only
             // value left in the range.
             h.fast_forward_min = -1;
             h.fast_forward_max = 1;
             h.fast_forward_scale = 1001;
         },
         [](auto& s) { s.fast_forward_speed = 0; },
         [](auto& m) {
             EXPECT_EQ(m.ff_min, 2);
             EXPECT_EQ(m.ff_max, 2);
             EXPECT_EQ(m.ff_scale, 1);
             EXPECT_EQ(m.settings.fast_forward_speed, 2);
         }},
        {"fast-forward speed clamped",
         [](auto& h) {
             // A consistent range is taken as it is, and the stored values adapt to it: speed 90
             // comes down to 40, and mode 5 to 1.
             h.fast_forward_min = 10;
             h.fast_forward_max = 40;
             h.fast_forward_scale = 10;
         },
         [](auto& s) {
             s.fast_forward_speed = 90;
             s.fast_forward_mode = 5;
         },
         [](auto& m) {
             EXPECT_EQ(m.ff_scale, 10);
             EXPECT_EQ(m.settings.fast_forward_speed, 40);
             EXPECT_EQ(m.settings.fast_forward_mode, 1);
         }},
        {"netplay displays without netplay",
         [](auto& h) {
             // The names still reach the model, but the count of zero keeps them out of use, and
             // the stored choice of 3 goes back to 0.
             h.netplay_displays = kDisplays;
             h.netplay_display_count = 20;
         },
         [](auto& s) { s.netplay_display = 3; },
         [](auto& m) {
             EXPECT_EQ(m.netplay_layout_count, 0);
             EXPECT_EQ(m.netplay_layout_names, kDisplays);
             EXPECT_EQ(m.settings.netplay_display, 0);
         }},
        {"netplay displays with netplay",
         [&](auto& h) {
             // The count is cut from 20 to 16, which makes 15 the highest choice that survives.
             h.netplay_displays = kDisplays;
             h.netplay_display_count = 20;
             h.netplay_enabled = 1;
             h.netplay_host = netplay.table();
         },
         [](auto& s) { s.netplay_display = 15; },
         [](auto& m) { EXPECT_EQ(m.netplay_layout_count, 16); EXPECT_EQ(m.settings.netplay_display, 15); }},
        {"memory-card switches", nullptr,
         [](auto& s) {
             // The switches end up as 0 or 1: a negative value is off, a larger positive one is
             // on.
             s.memcard_enabled[0] = -1;
             s.memcard_enabled[1] = 5;
         },
         [](auto& m) { EXPECT_EQ(m.settings.memcard_enabled[0], 0); EXPECT_EQ(m.settings.memcard_enabled[1], 1); }},
        {"patch without patching", nullptr,
         [](auto& s) {
             // When the host does not offer patching, the switch, both paths and both checksums
             // are cleared together, so no part of an earlier patch remains in the settings.
             s.patch_enabled = 1;
             std::strcpy(s.patch_path, "/p.ips");
             std::strcpy(s.patch_source_path, "/rom.nds");
             std::strcpy(s.patch_result_sha1, "abc");
             std::strcpy(s.patch_result_crc32, "0000abcd");
         },
         [](auto& m) {
             const LauncherUserSettings& s = m.settings;
             EXPECT_EQ(s.patch_enabled, 0);
             EXPECT_STREQ(s.patch_path, "");
             EXPECT_STREQ(s.patch_source_path, "");
             EXPECT_STREQ(s.patch_result_sha1, "");
             EXPECT_STREQ(s.patch_result_crc32, "");
         }},
        {"patching, no patch file",
         [](auto& h) {
             // Patching is offered, but no patch file is named. The switch goes off, while the
             // source path is kept, unlike in the case before.
             h.rom_patching = 1;
             h.patch_cache_folder = "/cache";
             h.expected_patched_sha1 = "0123";
         },
         [](auto& s) {
             s.patch_enabled = 1;
             std::strcpy(s.patch_source_path, "/rom.nds");
         },
         [](auto& m) {
             EXPECT_EQ(m.settings.patch_enabled, 0);
             EXPECT_STREQ(m.settings.patch_source_path, "/rom.nds");
             EXPECT_STREQ(m.patch_cache_folder, "/cache");
             EXPECT_STREQ(m.expected_patched_sha1, "0123");
             EXPECT_TRUE(m.patching_offered);
         }},
        {"display flags offered",
         [](auto& h) {
             // With every choice offered, each stored value has to land in its own range.
             h.supersampling_choice = h.vsync_choice = h.fmv_filter_choice = h.frame_interpolation_choice = 1;
             h.texture_filter_choice = h.scaling_filter_choice = h.frame_blending_choice = h.run_ahead_choice = 1;
             h.adaptive_aspect_choice = 1;
         },
         [](auto& s) {
             // Zero is no valid mode for vsync and the FMV filter, which become 1 and 4.
             // Supersampling and run-ahead come down from 9 to 4, and the target of 100 is
             // replaced by 0 instead of the nearest accepted value.
             s.supersampling = 9;
             s.vsync_mode = 0;
             s.fmv_filter = 0;
             s.presentation_target = 100;
             s.texture_filter = 4;
             s.linear_filter = 3;
             s.sharp_fractional = 1;
             s.frame_blending = 2;
             s.run_ahead = 9;
             s.adaptive_aspect = 4;
         },
         [](auto& m) {
             const LauncherUserSettings& s = m.settings;
             EXPECT_EQ(s.supersampling, 4);
             EXPECT_EQ(s.vsync_mode, 1);
             EXPECT_EQ(s.fmv_filter, 4);
             EXPECT_EQ(s.presentation_target, 0);
             EXPECT_EQ(s.texture_filter, 1);
             EXPECT_EQ(s.linear_filter, 1);
             EXPECT_EQ(s.sharp_fractional, 0);
             EXPECT_EQ(s.frame_blending, 1);
             EXPECT_EQ(s.run_ahead, 4);
             EXPECT_EQ(s.adaptive_aspect, 1);
         }},
        {"display flags not offered", nullptr,
         [](auto& s) {
             // Much the same values without the offers: they are left alone, so a host that does
             // not show a setting gets its number back unchanged. The adaptive aspect is the
             // exception and is switched off.
             s.supersampling = 0;
             s.vsync_mode = 0;
             s.fmv_filter = 0;
             s.presentation_target = 100;
             s.adaptive_aspect = 4;
             s.run_ahead = 9;
         },
         [](auto& m) {
             const LauncherUserSettings& s = m.settings;
             EXPECT_EQ(s.vsync_mode, 0);
             EXPECT_EQ(s.fmv_filter, 0);
             EXPECT_EQ(s.presentation_target, 100);
             EXPECT_EQ(s.adaptive_aspect, 0);
             EXPECT_EQ(s.run_ahead, 9);
         }},
        {"texture filter list",
         [](auto& h) {
             // The stored 8 is not among 3, 7 and 9. It falls back to the first value in the list,
             // not to a neighbour.
             h.texture_filter_choice = 1;
             h.texture_filter_names = kFilters;
             h.texture_filter_values = kFilterValues;
             h.texture_filter_count = 3;
         },
         [](auto& s) { s.texture_filter = 8; },
         [](auto& m) { EXPECT_EQ(m.texture_filter_count, 3); EXPECT_EQ(m.settings.texture_filter, 3); }},
        {"texture filter names without values",
         [](auto& h) {
             // Names are of no use without values, so the whole list is dropped: the count is 0
             // and the pointer is null.
             h.texture_filter_names = kFilters;
             h.texture_filter_count = 3;
         },
         nullptr, [](auto& m) { EXPECT_EQ(m.texture_filter_count, 0); EXPECT_EQ(m.texture_filter_names, nullptr); }},
        {"aspect list", [](auto& h) {
             // With a list, 5 is cut to the last index, 2. The cases with bits instead let bit n
             // allow mode n: mask 6 turns 7 into 2, mask 2 turns it into 1, and mask 4 lacks bit
             // 1, so mode 1 becomes 0.
             h.aspect_names = kAspects;
             h.aspect_count = 3;
         },
         [](auto& s) { s.aspect_ratio = 5; }, [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 2); }},
        {"aspect bits: 21:9 not allowed", [](auto& h) { h.aspect_mode_mask = 2; }, [](auto& s) { s.aspect_ratio = 7; },
         [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 1); }},
        {"aspect bits: 21:9 allowed", [](auto& h) { h.aspect_mode_mask = 6; }, [](auto& s) { s.aspect_ratio = 7; },
         [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 2); }},
        {"aspect bits: negative", [](auto& h) { h.aspect_mode_mask = 4; }, [](auto& s) { s.aspect_ratio = -2; },
         [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 0); }},
        {"aspect bits: 16:9 not allowed", [](auto& h) { h.aspect_mode_mask = 4; }, [](auto& s) { s.aspect_ratio = 1; },
         [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 0); }},
        {"no aspect list or bits", nullptr, [](auto& s) { s.aspect_ratio = 7; },
         [](auto& m) { EXPECT_EQ(m.settings.aspect_ratio, 7); }},
        {"screen layout without a list", nullptr, [](auto& s) { s.screen_layout = 1; },
         [](auto& m) { EXPECT_EQ(m.settings.screen_layout, 0); }},
        {"screen model, PlayStation", [](auto& h) { h.screen_model_choice = 1; }, [](auto& s) { s.screen_model = 9; },
         [](auto& m) { EXPECT_EQ(m.settings.screen_model, 3); }},
        {"pak slots", [](auto& h) { h.pak_slot_count = 9; }, nullptr, [](auto& m) { EXPECT_EQ(m.pak_slot_count, 4); }},
        {"controller types, fixed",
         [](auto& h) {
             // The player may not choose here, so the host's type counts for everyone. The 7 is
             // out of range and becomes 2.
             h.controller_type_choice = 1;
             h.fixed_controller_type = 7;
         },
         nullptr,
         [](auto& m) {
             for (int p = 0; p < kMaxPlayers; ++p) EXPECT_EQ(m.settings.player_controller_type[p], 2);
         }},
        {"controller types, choosable",
         [](auto& h) {
             // Where players may choose, an unset type becomes 1, but 2 for a player on the
             // keyboard. A stored 2 is kept.
             h.controller_type_choice = 1;
             h.controller_type_choosable = 1;
         },
         [](auto& s) {
             s.player_input_source[1] = 1;
             s.player_controller_type[2] = 2;
         },
         [](auto& m) {
             EXPECT_EQ(m.settings.player_controller_type[0], 1);
             EXPECT_EQ(m.settings.player_controller_type[1], 2);  // keyboard plays digital
             EXPECT_EQ(m.settings.player_controller_type[2], 2);
         }},
        {"controller types of the profile",
         [](auto& h) {
             // The valid types depend on the console's profile. Here 1 is kept, and the unknown 5
             // becomes 0, not 1 as an unset type does in the case above.
             h.console_name = "SEGA GENESIS";
             h.controller_type_choice = 1;
             h.controller_type_choosable = 1;
         },
         [](auto& s) {
             s.player_controller_type[0] = 1;
             s.player_controller_type[1] = 5;
         },
         [](auto& m) {
             EXPECT_EQ(m.settings.player_controller_type[0], 1);
             EXPECT_EQ(m.settings.player_controller_type[1], 0);
         }},
        {"cell count 0", [](auto& h) { h.console_name = "SEGA GENESIS"; }, [](auto& s) { s.cell_count = 0; },
         [](auto& m) { EXPECT_EQ(m.settings.cell_count, 8); }},
        {"cell count 40", [](auto& h) { h.console_name = "SEGA GENESIS"; }, [](auto& s) { s.cell_count = 40; },
         [](auto& m) { EXPECT_EQ(m.settings.cell_count, 16); }},
        {"no cell count", nullptr, [](auto& s) { s.cell_count = 40; },
         [](auto& m) { EXPECT_EQ(m.settings.cell_count, 40); }},
        {"netplay match cleared", nullptr, [](auto& s) { s.netplay_match.kind = 1; },
         [](auto& m) { EXPECT_EQ(m.settings.netplay_match.kind, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh inputs for every case, so nothing set by one reaches the next.
        MeridoLauncherCHostConfig host{};
        host.needs_bios = 1;  // the PlayStation fallback, unless a case names its console
        // This runs after the BIOS flag is set, so a case can clear the flag again.
        if (c.host) c.host(host);
        LauncherUserSettings block{};
        if (c.block) c.block(block);
        auto m = init(&host, &block);
        c.check(*m);
    }
}

// Checks which file becomes the content: a readable default path first, then the remembered files
// in a fixed order. The cases share one set of folders, and each builds on what the one before
// left there, so their order must not change.
TEST_F(ModelInitTest, ContentSelectionOrder) {
    const std::string rom = fixture_path("rom/Zelvane.nds");
    const std::string other = make_file("roms/other.nds", "other rom");
    const std::string named = make_file("roms/named.nds", "named rom");
    const std::string disc = make_file("roms/disc.cue", "FILE disc.bin");
    // A folder with the extension of a ROM, to show that an existing name is not enough.
    fs::create_directories(root_.path() / "folder.nds");
    // Writes a remembered file in the form the model reads: one path followed by a line break.
    auto remember = [&](const fs::path& folder, const char* name, const std::string& path) {
        testing_support::write_file(folder / name, path + "\n");
    };
    MeridoLauncherCHostConfig host{};
    host.remembered_name = "game.cfg";
    struct Case {
        // The function arrange changes the files on disk just before the model is built, so it
        // describes a step from the previous case and not a complete state.
        const char* name;
        std::function<void()> arrange;
        std::string default_path;
        std::string selected;  // "" for no selection
    };
    // The first case leaves game.cfg behind, which loses to the default there but wins over
    // rom.cfg in the second. The third removes it, and rom.cfg takes over.
    const Case cases[] = {
        {"a readable default wins", [&] { remember(work_, "game.cfg", named); }, rom, rom},
        {"the host's file first", [&] { remember(work_, "rom.cfg", other); }, path_of("gone.nds"), named},
        {"then rom.cfg", [&] { fs::remove(work_ / "game.cfg"); }, path_of("gone.nds"), other},
        {"then disc.cfg",
         [&] {
             // Both files in the working folder are gone now. The remembered disc lies in the
             // program folder, which shows that this folder is searched too.
             fs::remove(work_ / "rom.cfg");
             remember(exe_, "disc.cfg", disc);
         },
         "", disc},
        {"a remembered file that is gone is skipped",
         [&] {
             // The first file names a ROM that no longer exists, so the search moves on to
             // rom.cfg. That one also comes before disc.cfg, which is still there.
             remember(work_, "game.cfg", path_of("gone.nds"));
             remember(work_, "rom.cfg", other);
         },
         "", other},
        {"a folder as the default is never taken", [] {}, path_of("folder.nds"), other},
        {"nothing remembered, a default that is not there: nothing",
         [&] {
             // Clears everything that was remembered, so the remaining cases depend on the default
             // path alone.
             fs::remove(work_ / "rom.cfg");
             fs::remove(work_ / "game.cfg");
             fs::remove(exe_ / "disc.cfg");
         },
         path_of("gone.nds"), ""},
        {"nothing remembered, a folder: nothing", [] {}, path_of("folder.nds"), ""},
        {"nothing at all", [] {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto m = init(&host, nullptr, c.default_path.c_str());
        EXPECT_STREQ(m->content_path, c.selected.c_str());
        EXPECT_EQ(m->content_selected, !c.selected.empty());
        EXPECT_FALSE(m->content_locked);
    }
    // A default that is not there shows as no ROM at all, not as an unreadable one.
    auto m = init(&host, nullptr, path_of("gone.nds").c_str());
    EXPECT_EQ(m->content_verdict, kVerdictNone);
    EXPECT_STREQ(m->content_display_name, "(none)");
    char status[64];
    model_rom_status_text(m.get(), status, sizeof status);
    EXPECT_STREQ(status, "No ROM loaded");
    // A remembered file that is there but unreadable is still the user's choice, and says so.
    const std::string empty = make_file("roms/empty.nds", "");
    remember(work_, "rom.cfg", empty);
    m = init(&host, nullptr, path_of("gone.nds").c_str());
    EXPECT_STREQ(m->content_path, empty.c_str());
    EXPECT_EQ(m->content_verdict, kVerdictUnreadable);
    fs::remove(work_ / "rom.cfg");

    // A locked content: the default path and no remembered file, then the lock.
    remember(work_, "rom.cfg", other);
    host.content_locked = 1;
    host.locked_content_name = "Locked";
    m = init(&host, nullptr, path_of("gone.nds").c_str());
    // Unlike before, the missing default stays in place as the path, because nothing else may
    // replace it.
    EXPECT_STREQ(m->content_path, path_of("gone.nds").c_str());
    EXPECT_TRUE(m->content_locked);
    EXPECT_STREQ(m->locked_content_name, "Locked");
    model_select_content(m.get(), other.c_str());  // the lock holds afterwards
    EXPECT_STREQ(m->content_path, path_of("gone.nds").c_str());
}

TEST_F(ModelInitTest, NetplayThroughTheHostTable) {
    FakeNetplayHost netplay;
    std::vector<std::pair<int, int>> view_calls;
    // The view hook is a plain function pointer and cannot capture the local vector, so it reaches
    // it through this static pointer. The pointer is set again on every run, since the vector is
    // new each time.
    static std::vector<std::pair<int, int>>* s_view_calls;
    s_view_calls = &view_calls;
    // Most answers are chosen to need a repair: a name of 80 characters, a limit of 12 players and
    // an input delay of 1.
    netplay.answer_text<&Table::account_name>(std::string(80, 'k'))
        .answer_text<&Table::server_name>("wss://lobby.example")
        .answer<&Table::match_player_limit>(12)
        .answer<&Table::set_max_players>(0)
        .answer<&Table::in_lobby>(1)
        .answer<&Table::rollback_enabled>(0)
        .answer<&Table::input_delay>(1);
    MeridoLauncherCHostConfig host{};
    host.netplay_host = netplay.table();
    host.netplay_view_hook = [](int entering, int view) { s_view_calls->push_back({entering, view}); };
    host.netplay_start_text = "192.168.1.20:7777";
    // Asks for the lobby at start. It has no effect until netplay itself is enabled further down.
    host.netplay_open_at_start = 1;

    // Switched off: the table travels, but nothing of it is called.
    auto m = init(&host, nullptr);
    EXPECT_FALSE(m->netplay_on);
    EXPECT_EQ(m->netplay_host, netplay.table());
    EXPECT_TRUE(netplay.calls().empty());
    EXPECT_EQ(m->view, kViewDashboard);
    EXPECT_STREQ(m->lobby_url, "");
    EXPECT_TRUE(view_calls.empty());

    host.netplay_enabled = 1;
    m = init(&host, nullptr);
    EXPECT_TRUE(m->netplay_on);
    // The account name is cut to 63 characters, and the lobby name below is built from this
    // shortened form.
    EXPECT_EQ(std::string(m->settings.netplay_name), std::string(63, 'k'));
    EXPECT_STREQ(m->name_field, m->settings.netplay_name);
    EXPECT_STREQ(m->lobby_url, "wss://lobby.example");
    EXPECT_EQ(std::string(m->lobby_name), std::string(63, 'k') + "'s Lobby");
    // The host's limit of 12 is reduced to the model's maximum of 8.
    EXPECT_EQ(m->host_max_players, 8);
    EXPECT_EQ(m->view, kViewLobbyBrowser);
    EXPECT_TRUE(m->netplay_active);
    EXPECT_TRUE(m->lobby_list_requested);
    // The hook is told once that the lobby browser is being entered; repeated calls would show up
    // here.
    ASSERT_EQ(view_calls.size(), 1u);
    EXPECT_EQ(view_calls[0], std::make_pair(1, int(kViewLobbyBrowser)));
    EXPECT_TRUE(m->lan_room);
    EXPECT_STREQ(m->room_address, "192.168.1.20:7777");
    EXPECT_FALSE(m->rollback);
    EXPECT_EQ(m->input_delay, 6);  // below 2 reads as 6
    // The order is part of the check. The player limit is asked for before the corrected 8 is sent
    // back, and the questions about rollback and input delay follow the answer that a lobby is
    // open.
    const std::vector<std::string> calls = {"account_name()", "server_name()",    "match_player_limit(0)",
                                            "set_max_players(8)", "in_lobby()", "rollback_enabled()",
                                            "input_delay()"};
    EXPECT_EQ(netplay.calls(), calls);

    // A stored name is kept; outside a room the room fields stay empty.
    netplay.clear_calls();
    netplay.answer<&Table::in_lobby>(0).answer<&Table::set_max_players>(1).answer<&Table::match_player_limit>(1);
    LauncherUserSettings block{};
    std::strcpy(block.netplay_name, "Ada");
    host.console_name = "NINTENDO 64";
    host.player_count = 3;
    m = init(&host, &block);
    EXPECT_STREQ(m->settings.netplay_name, "Ada");
    EXPECT_STREQ(m->lobby_name, "Ada's Lobby");
    // The block already holds a name, so the host is not asked for one.
    EXPECT_FALSE(netplay.called("account_name"));
    EXPECT_EQ(m->host_max_players, 3);  // the host's limit of 1 does not count
    EXPECT_TRUE(m->rollback);
    EXPECT_FALSE(m->lan_room);
    // The start text is still set in the configuration, but it is used as the room address only
    // while a lobby is open.
    EXPECT_STREQ(m->room_address, "");
    EXPECT_EQ(m->input_delay, 6);
    EXPECT_FALSE(netplay.called("rollback_enabled"));
}

TEST_F(ModelInitTest, WizardAndToolchainAtStart) {
    // The callbacks cannot capture locals, so they share these statics: one decides whether the
    // toolchain is there, the other counts how often the notice is fetched.
    static int present = 0;
    static int notices = 0;
    MeridoLauncherCHostConfig host{};
    host.toolchain_offered = 1;
    host.toolchain_present = [] { return present; };
    host.startup_notice = []() -> const char* {
        ++notices;
        return "Install the build tools to generate the game.";
    };
    // Never called for its result here; what matters is whether the pointer reaches the model.
    host.prepare_content = [](const char*, char*, int, char*, int) { return 0; };

    // Without setup jobs the whole block stays out, and the toolchain counts as ready.
    auto m = init(&host, nullptr);
    EXPECT_FALSE(m->setup_wizard_open);
    EXPECT_FALSE(m->toolchain_offered);
    EXPECT_EQ(m->toolchain_present, nullptr);
    EXPECT_EQ(m->prepare_content, nullptr);
    // A toolchain that is not offered must not hold anything up, so it counts as ready even though
    // the callback would answer 0.
    EXPECT_TRUE(m->toolchain_ready);
    EXPECT_EQ(notices, 0);

    host.setup_jobs = 1;
    m = init(&host, nullptr);  // no content: the wizard opens at its toolchain page
    EXPECT_TRUE(m->setup_wizard_open);
    // Step 0 is the toolchain page. Once the toolchain is present, the wizard starts at step 1
    // instead.
    EXPECT_EQ(m->setup_wizard_step, 0);
    EXPECT_FALSE(m->toolchain_ready);
    EXPECT_STREQ(m->job_message, "Install the build tools to generate the game.");
    EXPECT_EQ(notices, 1);

    present = 1;
    m = init(&host, nullptr);
    EXPECT_TRUE(m->toolchain_ready);
    EXPECT_EQ(m->setup_wizard_step, 1);
    EXPECT_STREQ(m->job_message, "");
    // The count has not moved: with the toolchain present the notice is not even fetched.
    EXPECT_EQ(notices, 1);

    // With a readable ROM the wizard stays closed unless the host asks for it.
    const std::string rom = make_file("game.sfc", std::string(2048, 'r'));
    m = init(&host, nullptr, rom.c_str());
    EXPECT_FALSE(m->setup_wizard_open);
    // The host's request opens the wizard although a ROM has been found.
    host.setup_wizard_at_start = 1;
    m = init(&host, nullptr, rom.c_str());
    EXPECT_TRUE(m->setup_wizard_open);

    // An empty file has no size: the wizard opens.
    host.setup_wizard_at_start = 0;
    const std::string empty = make_file("empty.sfc", "");
    m = init(&host, nullptr, empty.c_str());
    EXPECT_TRUE(m->setup_wizard_open);

    // A needed BIOS that is not usable opens it too; one waiting to be prepared does not.
    host.needs_bios = 1;
    // Answers for every path, but reports a BIOS waiting to be prepared only for "/bios/retail".
    // The empty path of the first model therefore leaves the BIOS unusable.
    host.bios_status = [](const char* path, MeridoLauncherCBiosStatus* out) {
        out->needs_prepare = std::strcmp(path, "/bios/retail") == 0;
        return 1;
    };
    LauncherUserSettings block{};
    m = init(&host, &block, rom.c_str());
    EXPECT_TRUE(m->setup_wizard_open);
    std::strcpy(block.bios_path, "/bios/retail");
    m = init(&host, &block, rom.c_str());
    EXPECT_TRUE(m->bios_needs_prepare);
    EXPECT_FALSE(m->setup_wizard_open);
}

TEST_F(ModelInitTest, MemoryCardsAndPaks) {
    static std::vector<std::string> asked;
    // A static vector keeps its contents when the test is repeated in the same process, so it is
    // emptied first.
    asked.clear();
    MeridoLauncherCHostConfig host{};
    host.console_name = "PLAYSTATION";
    // The answer arrives as an untyped pointer, so the cast has to name the same type that the
    // caller allocated.
    host.memcard_hook = [](const char* path, void* answer) {
        asked.push_back(path);
        auto* a = static_cast<MemcardAnswer*>(answer);
        a->status = 1;
        a->blocks[0] = a->blocks[2] = 1;
        return 1;
    };
    LauncherUserSettings block{};
    // Only the second slot has a path. The hook must be called once, and the first slot stays
    // without an answer.
    std::strcpy(block.memcard_path[1], "/cards/slot2.mcd");
    auto m = init(&host, &block);
    EXPECT_EQ(asked, std::vector<std::string>{"/cards/slot2.mcd"});
    EXPECT_FALSE(m->memcard_answered[0]);
    EXPECT_TRUE(m->memcard_answered[1]);
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 5);

    static int pak_calls = 0;
    MeridoLauncherCHostConfig n64{};
    n64.console_name = "NINTENDO 64";
    n64.player_count = 4;
    n64.pak_slot_count = 2;
    n64.pak_info = [](const char*, const char*, void*, int) {
        ++pak_calls;
        return 1;
    };
    LauncherUserSettings paks{};
    // Every entry is filled, so the number of calls is limited by the slots in use and not by
    // empty paths.
    for (auto& file : paks.pak_file) std::strcpy(file, "/paks/pokemon.gb");
    m = init(&n64, &paks);
    EXPECT_EQ(pak_calls, model_pak_slot_count(m.get()));
    // Without this, the comparison above would also pass if there were no slots and no calls.
    EXPECT_GE(pak_calls, 2);
}

TEST_F(ModelInitTest, LabelsFollowTheProfilesButtons) {
    MeridoLauncherCHostConfig host{};
    host.console_name = "PLAYSTATION";
    auto m = init(&host, nullptr);
    const int buttons = m->profile->button_count;
    // Index 12 is read below and has to be a real button of this profile for its label to say
    // "(unbound)".
    ASSERT_GT(buttons, 12);
    EXPECT_STREQ(m->key_label[0][9], "C");
    EXPECT_STREQ(m->key_label[0][12], "(unbound)");
    EXPECT_STREQ(m->key_label[1][buttons - 1], "(unbound)");
    EXPECT_STREQ(m->pad_label[0][buttons - 1], "(unbound)");
    // Labels beyond the profile's buttons are empty. The condition avoids reading past the row
    // when the profile uses all of it.
    if (buttons < kMaxBindingButtons) {
        EXPECT_STREQ(m->key_label[0][buttons], "");
    }
    // An alternative key that is not set shows nothing, unlike a main key, which reads
    // "(unbound)".
    EXPECT_STREQ(m->alt_key_label[0][0], "");
}
