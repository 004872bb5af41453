/*
 * Tests the way from launcher settings to a running stagehost process. The first group calls
 * stagehost_arguments directly and compares the argument vector, while the next ones cover the ROM
 * check, the program search and the error dialogs by themselves. The Launch tests then run
 * launch_game as a whole against a release folder and a data folder, and read what the started
 * program recorded: its arguments, working folder and renderer variable. Dialog programs leave a
 * log in the same manner. Both files persist between launches, so a test removes them before a
 * step whose result it wants to tell apart from an earlier one.
 */
#include "lumora/model/checksums.h"
#include "shell/host_config.h"
#include "shell/launch.h"
#include "shell_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace testing_support;
using namespace shell_env;
namespace fs = std::filesystem;

namespace {

const char* const kNoRom = kNoRomText;
// These texts are spelled out in full instead of being shared with the launcher, so a change of
// wording there fails a test here. Only the text for a missing ROM is a shared constant.
const char kCannotOpen[] = "The selected ROM could not be found or opened.\n\nPlease verify that the file exists.";
const char kMismatch[] =
    "The selected ROM does not match the supported USA revision 0 dump (KQZT0).\n\nThe selected ROM has an "
    "unexpected SHA-1.";
const char kTooLarge[] =
    "The selected ROM does not match the supported USA revision 0 dump (KQZT0).\n\nThe selected file is too large "
    "to be that ROM (over 512 MiB).";
// The release folder is named, so the user knows where the runtime belongs.
std::string incomplete_text(const fs::path& release) {
    return "The release is incomplete: stagehost or game.toml is missing in " + release.string() + ".";
}

// The expected vector of the first test is built from these values, for example screen layout 1
// becomes "separate" and the data folder becomes the parent of "savestates". Changing one here
// means changing that list too.
StagehostInputs base_inputs() {
    StagehostInputs in;
    in.executable_folder = "/opt/zelvane";
    in.data_folder = "/srv/data";
    in.rom_path = "/srv/roms/Zelvane.nds";
    in.bios_folder = "/srv/data/bios";
    in.generated_firmware = true;
    in.screen_layout = 1;
    in.fullscreen_mode = 0;
    in.widescreen = true;
    in.supersampling = 1;
    in.antialiasing = 0;
    return in;
}

// The settings path also decides where the firmware state goes: it is put beside mods.ini, under a
// name that depends on the BIOS mode.
LauncherModSettings base_settings() {
    LauncherModSettings s;
    s.settings_path = "/home/u/.config/ZelvaneMerido/mods.ini";
    return s;
}

std::string sha1_of_file(const fs::path& path) {
    std::string data = read_file(path);
    uint8_t digest[20];
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>(data.data()), data.size(), digest);
    hex_digest(digest, text);
    return text;
}

}  // namespace

// ---- Argument vector ---------------------------------------------------------------

TEST(StagehostArguments, DefaultSettingsGiveTheFixedOrder) {
    std::vector<std::string> args = stagehost_arguments(base_inputs(), base_settings());
    // The executable and the BIOS folder are positional and have to stay at places 0 and 1; named
    // options follow. The antialiasing value is 8 although the window asks for 0, because HD
    // rendering is on by default and its own higher value wins. The two binding lists near the end
    // are single comma-joined arguments, unlike the per-action pairs checked below.
    const std::vector<std::string> head = {
        "/opt/zelvane/stagehost", "/srv/data/bios", "--interactive",
        "--rom", "/srv/roms/Zelvane.nds", "--config", "/opt/zelvane/game.toml",
        "--screen-layout", "separate", "--fullscreen", "off",
        "--adaptive-widescreen", "top", "--internal-resolution", "4",
        "--texture-upscale", "2", "--frame-interpolation", "off",
        "--supersampling", "1", "--antialiasing", "8",
        "--relative-mouse-touch", "on", "--relative-mouse-sensitivity", "13",
        "--relative-mouse-invert-y", "off", "--relative-mouse-fire-key", "l",
        "--zvn-kesh-controls", "on", "--zvn-kesh-unified-window-focus", "off",
        "--zvn-virtual-stylus-sensitivity", "20", "--zvn-pad-aim-sensitivity", "100",
        "--startup-mode", "automatic", "--boot", "direct", "--network", "on",
        "--wfc", "on", "--wfc-provider", "wiimmfi",
        "--firmware-state-path", "/home/u/.config/ZelvaneMerido/firmware-generated.bin",
        "--diagnostics", "on", "--diagnostics-dir", "/opt/zelvane/diagnostics",
        "--runtime-settings-path", "/home/u/.config/ZelvaneMerido/mods.ini",
        "--savestate-dir", "/srv/data/savestates", "--player-name", "corvale",
        "--freebios", "--generated-firmware",
        "--keyboard-bindings", "82,81,80,79,29,27,22,4,20,26,40,42",
        "--gamepad-bindings", "12,13,14,15,1,2,3,4,10,11,7,5",
    };
    // Each action adds a switch and a value for the keyboard and again for the gamepad, so four
    // entries: 23 actions make 92. An assertion is used because the loops below index up to that
    // size.
    ASSERT_EQ(args.size(), head.size() + 4 * kControlActionCount);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + long(head.size())), head);

    // 23 keyboard pairs, then 23 gamepad pairs under the keyboard ids, unbound ones as "None".
    size_t at = head.size();
    // The position is kept across both loops, so the gamepad pairs must start exactly where the
    // keyboard pairs end.
    for (int i = 0; i < kControlActionCount; ++i, at += 2) {
        EXPECT_EQ(args[at], std::string("--zvn-bind-") + kControlActions[i].id);
        EXPECT_EQ(args[at + 1], kControlActions[i].default_key);
    }
    for (int i = 0; i < kControlActionCount; ++i, at += 2) {
        EXPECT_EQ(args[at], std::string("--zvn-pad-bind-") + kControlActions[i].id);
        EXPECT_EQ(args[at + 1], kControlActions[i].default_pad);
    }
    // The loops above take their expectations from the same table as the defaults. These literal
    // values also notice a wrong entry in the table itself.
    EXPECT_EQ(value_of(args, "--zvn-bind-move-forward"), "W");
    EXPECT_EQ(value_of(args, "--zvn-pad-bind-jump"), "Pad A");
    EXPECT_EQ(value_of(args, "--zvn-pad-bind-move-forward"), "None");
    EXPECT_FALSE(has(args, "--live-overlay-enable"));
}

TEST(StagehostArguments, WidescreenModes) {
    struct Case {
        bool on;
        const char* mode;
        const char* adaptive;
        std::optional<std::string> width;
    };
    // Only a fixed mode passes a width. With the 192 lines of a DS screen, 4:3 gives 256 and 21:9
    // gives 448, while 16:9 gives 341.3 and is passed as 342. Switching widescreen off beats the
    // mode, and an unknown mode keeps the adaptive switch but adds no width.
    const Case cases[] = {
        {true, "adaptive", "top", std::nullopt},
        {true, "fixed-16-9", "top", "342"},
        {true, "fixed-4-3", "top", "256"},
        {true, "fixed-21-9", "top", "448"},
        {false, "fixed-16-9", "none", std::nullopt},
        {true, "stretched", "top", std::nullopt},  // not a mode of the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StagehostInputs in = base_inputs();
        in.widescreen = c.on;
        LauncherModSettings s = base_settings();
        s.widescreen_mode = c.mode;
        std::vector<std::string> args = stagehost_arguments(in, s);
        EXPECT_EQ(value_of(args, "--adaptive-widescreen"), c.adaptive);
        // An empty optional on the right means the switch must be missing altogether, which is
        // different from being passed with an empty value.
        EXPECT_EQ(value_of(args, "--widescreen-width"), c.width);
        if (c.width) {  // right after the widescreen switch
            auto it = std::find(args.begin(), args.end(), "--adaptive-widescreen");
            // One step from the switch is its value "top", two steps is the next switch.
            EXPECT_EQ(*(it + 2), "--widescreen-width");
        }
    }
}

TEST(StagehostArguments, HdRenderingAndAntialiasing) {
    struct Case {
        bool hd;
        int internal, upscale, hd_aa, window_aa;
        const char *want_internal, *want_upscale, *want_aa;
    };
    // With HD off, the resolution and upscale settings are ignored in favor of 1, and the HD
    // antialiasing value does not count: 8 against a window value of 2 still gives 2. With HD on,
    // the same pair gives 8, and 2 against 4 gives 4, so either side can win.
    const Case cases[] = {
        {false, 6, 4, 8, 2, "1", "1", "2"},  // HD off: native, window antialiasing only
        {true, 6, 4, 8, 2, "6", "4", "8"},   // the larger of the two
        {true, 3, 1, 2, 4, "3", "1", "4"},
        {false, 4, 2, 8, 0, "1", "1", "0"},
    };
    for (const Case& c : cases) {
        StagehostInputs in = base_inputs();
        in.antialiasing = c.window_aa;
        LauncherModSettings s = base_settings();
        s.hd_rendering = c.hd;
        s.internal_resolution = c.internal;
        s.texture_upscale = c.upscale;
        s.hd_antialiasing = c.hd_aa;
        std::vector<std::string> args = stagehost_arguments(in, s);
        EXPECT_EQ(value_of(args, "--internal-resolution"), c.want_internal);
        EXPECT_EQ(value_of(args, "--texture-upscale"), c.want_upscale);
        EXPECT_EQ(value_of(args, "--antialiasing"), c.want_aa);
    }
}

TEST(StagehostArguments, WindowValuesSwitchesAndNumbers) {
    StagehostInputs in = base_inputs();
    in.screen_layout = 0;
    in.fullscreen_mode = 2;
    // Numbers are passed on as they are, without clamping. The same holds for the sensitivity of
    // 250 and the binding of -1 set below.
    in.supersampling = -3;
    LauncherModSettings s = base_settings();
    // This one setting governs two switches: the relative mouse touch goes off together with the
    // kesh controls.
    s.kesh_controls = false;
    s.mouse_invert_y = true;
    s.cross_window_mouse_capture = true;
    s.frame_interpolation = true;
    s.diagnostics = false;
    s.mouse_sensitivity = 250;
    // Only the first of the twelve keys changes; the expected list keeps the other eleven in their
    // places.
    s.keyboard_bindings[0] = -1;
    std::vector<std::string> args = stagehost_arguments(in, s);
    EXPECT_EQ(value_of(args, "--screen-layout"), "stacked");
    EXPECT_EQ(value_of(args, "--fullscreen"), "exclusive");
    EXPECT_EQ(value_of(args, "--supersampling"), "-3");
    EXPECT_EQ(value_of(args, "--relative-mouse-touch"), "off");
    EXPECT_EQ(value_of(args, "--zvn-kesh-controls"), "off");
    EXPECT_EQ(value_of(args, "--relative-mouse-invert-y"), "on");
    EXPECT_EQ(value_of(args, "--zvn-kesh-unified-window-focus"), "on");
    EXPECT_EQ(value_of(args, "--frame-interpolation"), "blend");
    EXPECT_EQ(value_of(args, "--diagnostics"), "off");
    EXPECT_EQ(value_of(args, "--relative-mouse-sensitivity"), "250");
    EXPECT_EQ(value_of(args, "--keyboard-bindings"), "-1,81,80,79,29,27,22,4,20,26,40,42");

    // Mode 2 was covered above. A number outside the known modes, here 7, falls back to "off",
    // just as layout 5 below falls back to "stacked".
    for (auto [mode, text] : {std::pair{1, "borderless"}, {0, "off"}, {7, "off"}}) {
        in.fullscreen_mode = mode;
        EXPECT_EQ(value_of(stagehost_arguments(in, s), "--fullscreen"), text);
    }
    in.screen_layout = 5;
    EXPECT_EQ(value_of(stagehost_arguments(in, s), "--screen-layout"), "stacked");
}

TEST(StagehostArguments, PlayerNameOnlyWhenTheGameAcceptsIt) {
    // A refused name is dropped together with its switch, not shortened or trimmed. A space inside
    // a name is fine, while an empty name, a leading space, a tab and a text of 17 characters are
    // not.
    for (auto [name, passed] : {std::pair{"", false}, {"corvale", true}, {"Samus 2", true},
                                {"far too long name", false}, {" lead", false}, {"tab\tname", false}}) {
        SCOPED_TRACE(name);
        LauncherModSettings s = base_settings();
        s.player_name = name;
        std::vector<std::string> args = stagehost_arguments(base_inputs(), s);
        EXPECT_EQ(value_of(args, "--player-name"), passed ? std::optional<std::string>(name) : std::nullopt);
    }
}

TEST(StagehostArguments, RetailDumpsLeaveOutTheFreeBiosFlags) {
    StagehostInputs in = base_inputs();
    // This flag alone switches the mode: it removes both free-BIOS options and changes the state
    // file from the generated name to the retail one, so the two kinds of firmware do not write
    // over each other's state.
    in.generated_firmware = false;
    in.bios_folder = "/media/dumps";
    std::vector<std::string> args = stagehost_arguments(in, base_settings());
    EXPECT_EQ(args[1], "/media/dumps");
    EXPECT_FALSE(has(args, "--freebios"));
    EXPECT_FALSE(has(args, "--generated-firmware"));
    EXPECT_EQ(value_of(args, "--firmware-state-path"), "/home/u/.config/ZelvaneMerido/firmware-retail.bin");
}

TEST(StagehostArguments, LiveOverlaySwitches) {
    struct Case {
        const char* name;
        bool script;
        const char* command;
        const char* cache;
        bool enabled;
        std::optional<std::string> want_command;
        std::string want_cache;
    };
    // A script, a command or a cache folder is each enough to enable the feature. A command is
    // passed only when given. Without a cache folder, one below the data folder is used, so an
    // enabled run always names a cache.
    const Case cases[] = {
        {"nothing", false, "", "", false, std::nullopt, ""},
        {"script only", true, "", "", true, std::nullopt, "/srv/data/live-shard-cache"},
        {"cache only", false, "", "/var/cache/shards", true, std::nullopt, "/var/cache/shards"},
        {"command only", false, "python3 build.py", "", true, "python3 build.py", "/srv/data/live-shard-cache"},
        {"both", false, "make shards", "/c", true, "make shards", "/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StagehostInputs in = base_inputs();
        in.live_overlay_script = c.script;
        in.live_overlay_command = c.command;
        in.live_overlay_cache = c.cache;
        std::vector<std::string> args = stagehost_arguments(in, base_settings());
        // The live-overlay options come last.
        const size_t bindings_end = stagehost_arguments(base_inputs(), base_settings()).size();
        if (!c.enabled) {
            EXPECT_EQ(args.size(), bindings_end);
            continue;
        }
        std::vector<std::string> want = {"--live-overlay-enable", "--live-overlay-auto",
                                         "--live-overlay-activation-delay-ms", "90000",
                                         "--live-overlay-auto-delay-ms", "90000",
                                         "--live-overlay-auto-cooldown-ms", "30000"};
        // The command goes between the fixed delays and the cache folder, and the comparison below
        // is sensitive to that order.
        if (c.want_command) {
            want.push_back("--live-overlay-command");
            want.push_back(*c.want_command);
        }
        want.push_back("--live-overlay-cache");
        want.push_back(c.want_cache);
        // Guards the iterator arithmetic in the next statement, which would run past the end of a
        // shorter vector.
        ASSERT_GE(args.size(), bindings_end);
        EXPECT_EQ(std::vector<std::string>(args.begin() + long(bindings_end), args.end()), want);
    }
}

// The child is started in the data folder, not in the launcher's working folder. A relative path
// handed on unchanged would point somewhere else there.
TEST(StagehostArguments, RelativeSettingsAndCachePathsBecomeAbsolute) {
    StagehostInputs in = base_inputs();
    in.live_overlay_cache = "shards";
    LauncherModSettings s = base_settings();
    s.settings_path = "cfg/ZelvaneMerido/mods.ini";
    std::vector<std::string> args = stagehost_arguments(in, s);
    // Relative paths are resolved against the folder the launcher itself runs in, and the firmware
    // path follows the settings path after that step.
    const fs::path here = fs::current_path();
    EXPECT_EQ(value_of(args, "--runtime-settings-path"), (here / "cfg/ZelvaneMerido/mods.ini").string());
    EXPECT_EQ(value_of(args, "--firmware-state-path"), (here / "cfg/ZelvaneMerido/firmware-generated.bin").string());
    EXPECT_EQ(value_of(args, "--live-overlay-cache"), (here / "shards").string());
}

// ---- ROM check ---------------------------------------------------------------------

TEST(RomCheck, ReadsTheWholeFileAgainstTheDigest) {
    TempDir dir;
    const std::string expected = sha1_of_file(fixture_rom());
    write_file(dir / "empty.nds", "");
    write_file(dir / "other.nds", "not the game");
    // An ordinary file used as if it were a folder in "file/x.nds", so that opening fails on a
    // path component and not merely on a missing name.
    write_file(dir / "file", "x");
    fs::create_directories(dir / "folder.nds");
    fs::copy_file(fixture_rom(), dir / "Zelvane.nds");
    make_special_file(dir / "fifo.nds", SpecialFile::Fifo);
    make_special_file(dir / "device.nds", SpecialFile::Device);
    make_special_file(dir / "dangling.nds", SpecialFile::DanglingLink);

    struct Case {
        const char* name;
        std::optional<fs::path> path;
        RomCheck want;
    };
    // Whatever is not an ordinary readable file counts as one that cannot be opened, including a
    // folder, a pipe and a device. An empty file can be opened but is a mismatch.
    const Case cases[] = {
        {"null", std::nullopt, RomCheck::NoPath},
        {"empty text", fs::path(), RomCheck::NoPath},
        {"missing", dir / "missing.nds", RomCheck::CannotOpen},
        {"below a file", dir / "file/x.nds", RomCheck::CannotOpen},
        {"empty file", dir / "empty.nds", RomCheck::Mismatch},
        {"folder", dir / "folder.nds", RomCheck::CannotOpen},
        {"named pipe", dir / "fifo.nds", RomCheck::CannotOpen},
        {"device", dir / "device.nds", RomCheck::CannotOpen},
        {"dangling link", dir / "dangling.nds", RomCheck::CannotOpen},
        {"other bytes", dir / "other.nds", RomCheck::Mismatch},
        {"the dump", dir / "Zelvane.nds", RomCheck::Match},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer and an empty text are separate cases for the callee. The string is kept
        // in a variable so the pointer taken from it stays valid during the call.
        std::string text = c.path ? c.path->string() : std::string();
        EXPECT_EQ(check_rom(c.path ? text.c_str() : nullptr, expected.c_str()), c.want);
    }
    // The comparison is exact: an upper-case digest text is not the same text.
    std::string upper = expected;
    // The cast avoids passing a negative value to toupper, which is undefined. The check needs at
    // least one letter among the digest's hex digits, since digits alone would stay the same in
    // upper case.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(check_rom((dir / "Zelvane.nds").c_str(), upper.c_str()), RomCheck::Mismatch);
}

TEST(RomCheck, FilesAboveTheCapAreRefusedUnread) {
    TempDir dir;
    write_file(dir / "small.nds", "0123456789");
    uint8_t digest[20];
    char text[41];
    sha1(reinterpret_cast<const uint8_t*>("0123456789"), 10, digest);
    hex_digest(digest, text);
    // The cap is inclusive: ten bytes pass a cap of 10 and are refused by a cap of 9, even though
    // the digest is right in both calls.
    EXPECT_EQ(check_rom((dir / "small.nds").c_str(), text, 10), RomCheck::Match);
    EXPECT_EQ(check_rom((dir / "small.nds").c_str(), text, 9), RomCheck::TooLarge);

    // A sparse file one byte above 512 MiB costs nothing to make and must not be read.
    fs::path big = dir / "big.nds";
    write_file(big, "");
    // Extending the empty file only sets its length. One byte above the limit is the smallest size
    // that must be refused, so an off-by-one in the comparison would show.
    fs::resize_file(big, kRomSizeMax + 1);
    EXPECT_EQ(check_rom(big.c_str(), text), RomCheck::TooLarge);
    EXPECT_EQ(check_rom(big.c_str(), ""), RomCheck::TooLarge);  // not "an unexpected SHA-1" without a digest
    // The launcher window refuses by the same limit.
    EXPECT_EQ(kRomSizeMax, kContentReadMax);
}

TEST(RomCheck, WithoutADigestOnlyTheComparisonIsSkipped) {
    TempDir dir;
    write_file(dir / "any.nds", "some bytes");
    write_file(dir / "empty.nds", "");
    ::testing::internal::CaptureStderr();
    // Without a digest, a file with content is accepted as a match, while empty and missing files
    // still fail as before. The captured output covers all three calls, so it shows that the
    // notice was printed but not by which of them.
    EXPECT_EQ(check_rom((dir / "any.nds").c_str(), ""), RomCheck::Match);
    EXPECT_EQ(check_rom((dir / "empty.nds").c_str(), ""), RomCheck::Mismatch);
    EXPECT_EQ(check_rom((dir / "missing.nds").c_str(), ""), RomCheck::CannotOpen);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the ROM was not verified"), std::string::npos) << err;
}

// ---- Child processes ---------------------------------------------------------------

TEST(ProgramSearch, SkipsEmptyRelativeAndUnrunnableElements) {
    TempDir dir;
    fs::path good = dir / "good", plain = dir / "plain", folder = dir / "folder";
    write_file(good / "prog", "#!/bin/sh\n");
    // The execute permission is what sets this file apart from the one in "plain", whose content
    // is identical.
    fs::permissions(good / "prog", fs::perms::owner_all);
    write_file(plain / "prog", "#!/bin/sh\n");
    fs::permissions(plain / "prog", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(folder / "prog");
    const std::string found = (good / "prog").string();
    // This path really leads to the program from the current working folder. An empty result for
    // it therefore proves that the element was skipped, not that nothing was there.
    const std::string relative_good = fs::relative(good).string();
    ASSERT_NE(relative_good.front(), '/');

    struct Case {
        std::string path;
        const char* name;
        std::string want;
    };
    // Unusable elements are passed over and the search goes on, so the good folder is found behind
    // them. An empty element, such as the one before a leading colon, traditionally means the
    // current folder and is skipped for the same reason as a relative one. A name that is empty or
    // contains a slash finds nothing.
    const Case cases[] = {
        {good.string(), "prog", found},
        {good.string() + "/", "prog", found},
        {plain.string() + ":" + good.string(), "prog", found},  // not executable
        {folder.string() + ":" + good.string(), "prog", found},  // a folder of that name
        {":" + good.string(), "prog", found},
        {relative_good, "prog", ""},                         // would search from the working folder
        {".:" + relative_good + "::", "prog", ""},
        {"", "prog", ""},
        {good.string(), "missing", ""},
        {good.string(), "good/prog", ""},                    // names with a folder are not searched
        {good.string(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " / " + c.name);
        EXPECT_EQ(find_program_on_path(c.name, c.path), c.want);
    }
}

class ErrorDialogs : public ShellEnvTest {};

TEST_F(ErrorDialogs, RunAndWaitStartsTheFoundProgramAndWaits) {
    use_dialog_programs({"zenity"});
    // A successful return means that the program was started and has ended, so a status of 7 still
    // gives true.
    env.set("ZVN_TEST_DIALOG_STATUS", "7");  // the exit status is not looked at
    // The argument with a space and the empty one must each arrive as one argument, which would
    // fail if the command went through a shell unquoted.
    const char* args[] = {"one", "two words", ""};
    EXPECT_TRUE(run_and_wait("zenity", args, 3));
    // Waited for: the record is complete when the call returns.
    std::vector<std::vector<std::string>> starts = read_dialog_log(dialog_log());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<std::string>{"zenity", "one", "two words", ""}));
    // False means that no such program was found: first because only zenity was set up, then
    // because the search path is empty.
    EXPECT_FALSE(run_and_wait("kdialog", args, 3));
    env.set("PATH", "");
    EXPECT_FALSE(run_and_wait("zenity", args, 3));
}

TEST_F(ErrorDialogs, FirstProgramThatStartsShowsTheTextAndStandardErrorAlwaysHasIt) {
    const std::string text = "Line one.\n\nLine two.";
    struct Case {
        std::vector<std::string> programs;
        std::vector<std::string> want;  // empty: nothing started
    };
    // Programs are tried in the order zenity, kdialog, xmessage, and each has its own way of
    // taking the text. Dropping the first one from the set moves the choice to the next. With none
    // left, standard error is the only output.
    const Case cases[] = {
        {{"zenity", "kdialog", "xmessage"}, {"zenity", "--error", "--text", text}},
        {{"kdialog", "xmessage"}, {"kdialog", "--error", text}},
        {{"xmessage"}, {"xmessage", text}},
        {{}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programs.size());
        fs::remove(dialog_log());
        // A new folder for each case keeps the programs of an earlier case from being found again.
        env.set("PATH", dialog_folder(tmp / ("set" + std::to_string(n++)), c.programs).string());
        ::testing::internal::CaptureStderr();
        show_error_dialog(text.c_str());
        // The text goes to standard error with one newline added, whether or not a dialog was
        // shown.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), text + "\n");
        std::vector<std::vector<std::string>> starts = read_dialog_log(dialog_log());
        if (c.want.empty()) {
            EXPECT_TRUE(starts.empty());
        } else {
            // Exactly one start: once a program has run, the remaining ones must not show the same
            // message again.
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(starts[0], c.want);
        }
    }
}

// ---- Launch ------------------------------------------------------------------------

class Launch : public ShellEnvTest {
protected:
    void SetUp() override {
        // The base class goes first, because the folders used in the following lines are taken
        // from it.
        ShellEnvTest::SetUp();
        set_up_game();
        rom = data / "Zelvane.nds";
        // The firmware state is placed beside this file, so the path has to be set before a launch
        // for the state file to end up in the test's own folders.
        settings.settings_path = mods_ini();
    }

    // Fixes the window values so that a test varies only the ROM path and the settings. The
    // widescreen flag is a separate parameter of launch_game and is taken from the settings here.
    bool launch(const char* rom_path) {
        return launch_game(release, rom_path, 1, 0, settings.adaptive_widescreen, settings, 1, 0);
    }

    // The valid ROM in the data folder. Tests that expect a failure for another reason use it to
    // get past the ROM check.
    fs::path rom;
    LauncherModSettings settings;
};

TEST_F(Launch, FailuresAreShownWithTheirTextsAndNothingStarts) {
    use_dialog_programs();
    write_file(tmp / "empty.nds", "");
    write_file(tmp / "wrong.nds", "definitely not the game");
    fs::path big = tmp / "big.nds";
    write_file(big, "");
    fs::resize_file(big, kRomSizeMax + 1);

    struct Case {
        const char* name;
        // An absent value becomes a null pointer and an empty one an empty text; both must give
        // the same message.
        std::optional<std::string> rom;
        const char* text;
    };
    const Case cases[] = {
        {"no ROM (null)", std::nullopt, kNoRom},
        {"no ROM (empty)", "", kNoRom},
        {"missing", (tmp / "gone.nds").string(), kCannotOpen},
        {"empty", (tmp / "empty.nds").string(), kMismatch},
        {"wrong SHA-1", (tmp / "wrong.nds").string(), kMismatch},
        {"above 512 MiB", big.string(), kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dialog_log());
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(launch(c.rom ? c.rom->c_str() : nullptr));
        // The message appears twice, on standard error and in one zenity call, and both are
        // compared in full.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.text) + "\n");
        std::vector<std::vector<std::string>> starts = read_dialog_log(dialog_log());
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], (std::vector<std::string>{"zenity", "--error", "--text", c.text}));
    }

    // A missing release file is shown too, naming the folder where it belongs.
    const std::string incomplete = incomplete_text(release);
    for (const char* file : {"game.toml", "stagehost"}) {
        SCOPED_TRACE(file);
        fs::remove(dialog_log());
        // Moved away and not deleted, so it can be put back at the end of the pass. Otherwise the
        // second pass would run with both files missing and could not tell which one was noticed.
        fs::rename(release / file, tmp / file);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(launch(rom.c_str()));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), incomplete + "\n");
        EXPECT_EQ(read_dialog_log(dialog_log()),
                  (std::vector<std::vector<std::string>>{{"zenity", "--error", "--text", incomplete}}));
        fs::rename(tmp / file, release / file);
    }
    // game.toml as a folder is not a release file either.
    fs::remove(release / "game.toml");
    fs::create_directories(release / "game.toml");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(launch(rom.c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), incomplete + "\n");
    // Checked once at the end. Nothing in this test removes the record, so its absence covers
    // every failed launch above.
    EXPECT_FALSE(fs::exists(record_path()));
}

TEST_F(Launch, StartsStagehostInTheDataFolderWithTheRenderer) {
    struct Case {
        std::optional<std::string> before;
        const char* renderer_type;
        const char* child_sees;
    };
    // The setting wins over a value already in the environment: "soft" before and "compute" chosen
    // gives "compute" in the child. An unknown name becomes "auto". The launcher's own variable
    // must come back in each of its three starting states: set, unset, and set but empty.
    const Case cases[] = {
        {"soft", "compute", "compute"},
        {std::nullopt, "soft", "soft"},
        {"", "auto", "auto"},
        {std::nullopt, "opengl", "auto"},  // not a renderer name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer_type);
        // A record left by the previous case would otherwise pass for the result of this one.
        fs::remove(record_path());
        if (c.before) env.set("NDS_3D_RENDERER", *c.before);
        else env.unset("NDS_3D_RENDERER");
        settings.renderer_type = c.renderer_type;
        ASSERT_TRUE(launch(rom.c_str()));

        // Put back at once, while the child may still be starting.
        const char* after = std::getenv("NDS_3D_RENDERER");
        // An empty value and an unset variable are told apart, since putting one back as the other
        // would change the environment for later launches.
        if (c.before) {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(std::string(after), *c.before);
        } else {
            EXPECT_EQ(after, nullptr);
        }
        std::optional<StagehostRecord> record = read_stagehost_record(record_path());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->cwd, data.string());
        EXPECT_EQ(record->renderer, c.child_sees);
        // Needed before reading place 4: the executable, the BIOS folder, "--interactive" and
        // "--rom" come first, then the ROM path.
        ASSERT_GE(record->argv.size(), 5u);
        EXPECT_EQ(record->argv[0], (release / "stagehost").string());
        EXPECT_EQ(record->argv[4], rom.string());
    }
}

TEST_F(Launch, BiosModeFollowsTheDumpsOrTheChosenFolder) {
    // Two of the three dumps in the default folder: FreeBIOS, and the folder exists after.
    fs::create_directories(data / "bios");
    fs::copy_file(fixture_bios() / "biosnds9.rom", data / "bios/biosnds9.rom");
    fs::copy_file(fixture_bios() / "biosnds7.rom", data / "bios/biosnds7.rom");
    ASSERT_TRUE(launch(rom.c_str()));
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv[1], (data / "bios").string());
    EXPECT_TRUE(has(record->argv, "--freebios"));
    EXPECT_TRUE(has(record->argv, "--generated-firmware"));

    // All three names present, but not the dumps: judged as a chosen folder is, so FreeBIOS.
    for (const auto& [name, sizes] : std::vector<std::pair<const char*, std::vector<size_t>>>{
             {"a short firmware", {4096, 16384, 5}}, {"100, 100 and 1,000 bytes", {100, 100, 1000}}}) {
        SCOPED_TRACE(name);
        write_file(data / "bios/biosnds9.rom", std::string(sizes[0], '9'));
        write_file(data / "bios/biosnds7.rom", std::string(sizes[1], '7'));
        write_file(data / "bios/firmware.bin", std::string(sizes[2], 'f'));
        fs::remove(record_path());
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(launch(rom.c_str()));
        // The user hears why the dumps are not used.
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Only the fixed beginning of the message is compared, as the reason after it depends on
        // the files.
        EXPECT_NE(said.find("[launcher] Using built-in FreeBIOS + generated firmware: "), std::string::npos) << said;
        record = read_stagehost_record(record_path());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->argv[1], (data / "bios").string());
        EXPECT_TRUE(has(record->argv, "--freebios"));
        EXPECT_TRUE(has(record->argv, "--generated-firmware"));
        EXPECT_EQ(value_of(record->argv, "--firmware-state-path"),
                  (mods_ini().parent_path() / "firmware-generated.bin").string());
    }

    // The dumps themselves: retail.
    for (const char* name : {"biosnds9.rom", "biosnds7.rom", "firmware.bin"})
        fs::copy_file(fixture_bios() / name, data / "bios" / name, fs::copy_options::overwrite_existing);
    fs::remove(record_path());
    ASSERT_TRUE(launch(rom.c_str()));
    record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_FALSE(has(record->argv, "--freebios"));
    EXPECT_EQ(value_of(record->argv, "--firmware-state-path"), (mods_ini().parent_path() / "firmware-retail.bin").string());

    // A chosen file in a folder without dumps is still retail mode, in its folder.
    write_file(tmp / "elsewhere/readme.txt", "");
    // Choosing a path settles the mode: the folder holds no dumps, yet the free-BIOS options are
    // left out. The path names a file, so its parent folder is what gets passed on.
    settings.bios_path = (tmp / "elsewhere/readme.txt").string();
    fs::remove(record_path());
    ASSERT_TRUE(launch(rom.c_str()));
    record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv[1], (tmp / "elsewhere").string());
    EXPECT_FALSE(has(record->argv, "--freebios"));
}

TEST_F(Launch, CreatesTheDefaultBiosFolderForGeneratedFirmware) {
    // This removes the ROM of the fixture as well, which is why another copy is made outside the
    // data folder and launched from there.
    fs::remove_all(data);
    fs::create_directories(tmp / "roms");
    fs::copy_file(fixture_rom(), tmp / "roms/Zelvane.nds");
    ASSERT_TRUE(launch((tmp / "roms/Zelvane.nds").c_str()));
    // Creating this folder also brings back the data folder above it, which the child needs as its
    // working folder.
    EXPECT_TRUE(fs::is_directory(data / "bios"));
    ASSERT_TRUE(read_stagehost_record(record_path()));
}

TEST_F(Launch, SpawnFailuresAreReportedAndTheRendererPutBack) {
    // A known value set beforehand lets both failures below show that the variable is restored
    // even when no child was started.
    env.set("NDS_3D_RENDERER", "soft");
    use_dialog_programs();
    const std::string runtime = (release / "stagehost").string();

    // A stagehost that cannot be executed.
    fs::remove(release / "stagehost");
    write_file(release / "stagehost", "not a program");
    // The file exists, so the check for a complete release passes, but it has no execute
    // permission and the start itself fails.
    fs::permissions(release / "stagehost", fs::perms::owner_read | fs::perms::owner_write);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(launch(rom.c_str()));
    const std::string denied =
        "The game runtime " + runtime + " could not be started: posix_spawn failed: Permission denied";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), denied + "\n");
    EXPECT_EQ(read_dialog_log(dialog_log()),
              (std::vector<std::vector<std::string>>{{"zenity", "--error", "--text", denied}}));
    EXPECT_STREQ(std::getenv("NDS_3D_RENDERER"), "soft");

    // A data folder that does not exist (retail BIOS, so nothing creates it).
    fs::remove(release / "stagehost");
    // A working runtime is put back, so the missing data folder is the only thing left that can
    // fail.
    fs::create_symlink(ZVN_STAGEHOST_RECORDER, release / "stagehost");
    env.set("ZVN_MERIDO_DATA_DIR", (tmp / "no-such-data").string());
    // A chosen path selects retail mode. With the default BIOS folder in use, the launcher would
    // create it together with the data folder, and the launch would succeed.
    settings.bios_path = data.string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(launch(rom.c_str()));
    // The reported error comes from the missing working folder, although the message names the
    // runtime, which does exist here.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The game runtime " + runtime + " could not be started: posix_spawn failed: No such file or directory\n");
    EXPECT_STREQ(std::getenv("NDS_3D_RENDERER"), "soft");
    EXPECT_FALSE(fs::exists(record_path()));
}

TEST_F(Launch, LiveOverlayOptionsFromTheEnvironmentAndTheToolchainScript) {
    // The cache folder from the environment is enough to enable the feature; no command is passed
    // since none was set.
    env.set("NDS_LIVE_OVERLAY_CACHE", (tmp / "cache").string());
    ASSERT_TRUE(launch(rom.c_str()));
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_TRUE(has(record->argv, "--live-overlay-enable"));
    EXPECT_FALSE(has(record->argv, "--live-overlay-command"));
    EXPECT_EQ(value_of(record->argv, "--live-overlay-cache"), (tmp / "cache").string());
    EXPECT_FALSE(fs::exists(tmp / "cache"));  // not created by the launcher

    // Cleared so that the script is the only reason left for enabling the feature, and so that the
    // cache falls back to its place in the data folder.
    env.unset("NDS_LIVE_OVERLAY_CACHE");
    // An empty file will do, because the launcher goes by the presence of the script and not by
    // its content.
    write_file(release / "overlay_toolchain/compile_live_shards.py", "");
    fs::remove(record_path());
    ASSERT_TRUE(launch(rom.c_str()));
    record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(value_of(record->argv, "--live-overlay-cache"), (data / "live-shard-cache").string());
}
