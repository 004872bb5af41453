/*
 * Checks the launcher shell from its start-up helpers up to a whole launcher process. The first
 * tests call the helpers directly: the settings block and its exchange with the stored settings,
 * the settings path, the identity note and the default ROM. The next ones run shell_main in this
 * process with scripted_window as the window; it records what it is handed, lets the test change
 * the block and returns the scripted result. The last ones start a separate launcher program and
 * steer it through environment variables. Outcomes are judged by exit status, stderr, the saved
 * mods.ini and the record that a started stagehost leaves behind.
 */
#include "shell/host_config.h"
#include "shell/shell_main.h"
#include "shell_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;
using namespace shell_env;
namespace fs = std::filesystem;

namespace {

const char* const kNoRom = kNoRomText;
// The closing newline is part of the text because it is compared with the whole of stderr. kNoRom
// has none: tests of stderr append one, while the dialog test compares it bare.
const char kBadName[] =
    "The player name must be 1-10 characters: letters, digits, spaces, and common punctuation. Launching with the "
    "default name instead.\n";
// Expected whenever neither the firmware state file nor, in generated mode, the identity file
// yields a usable address.
const char kNoMacNote[] = "Console MAC: from the firmware dump, or created on the first no-dump launch.";

// ---- The scripted window -----------------------------------------------------------

struct WindowScript {
    // 1 closes without launching, 2 reports that there is no window, and the other values tried in
    // ResultCodesAndExitStatuses ask for a launch. With the preset 1, a test that sets nothing
    // still gets its settings saved but starts no stagehost.
    int result = 1;
    std::optional<std::string> rom;  // copied out; nullopt leaves the buffer empty
    // Runs after the snapshots below are taken, so those show what the shell handed over and not
    // what this callback wrote.
    std::function<void(LauncherUserSettings*, const MeridoLauncherCHostConfig*)> during;

    // Adds up over the runs of one test, whereas the values below are overwritten by the latest
    // call.
    int calls = 0;
    std::string title, executable_folder, default_rom, identity_note;
    size_t out_size = 0;
    LauncherUserSettings block{};
    LauncherUserSettings defaults{};
    bool defaults_apart = false;  // the defaults copy is not the block itself
};

// scripted_window is a free function with no parameter for test state, so it reaches its script
// through this pointer. The MainRoad fixture sets it for the length of a test; outside that it is
// null, and the window dereferences it without a check.
WindowScript* g_script = nullptr;

// Plays the user's part in four steps: record the arguments, copy the blocks, run the callback,
// hand back the ROM path. Pointers are checked before use, so a missing argument shows up as a
// failed expectation in the test and not as a crash here.
int scripted_window(const char* title, LauncherUserSettings* settings, const MeridoLauncherCHostConfig* host,
                    const char* executable_folder, const char* default_content_path, char* out_path,
                    size_t out_path_size) {
    WindowScript& s = *g_script;
    ++s.calls;
    // Building a std::string from a null pointer is undefined, so null is recorded as a text that
    // no expected value equals.
    s.title = title ? title : "<null>";
    s.executable_folder = executable_folder ? executable_folder : "<null>";
    s.default_rom = default_content_path ? default_content_path : "<null>";
    s.identity_note = host && host->identity_note ? host->identity_note : "<null>";
    s.out_size = out_path_size;
    // A byte copy taken before the callback runs. Moving it below the callback would make tests of
    // the incoming settings see the test's own edits.
    if (settings) std::memcpy(&s.block, settings, sizeof *settings);
    if (host && host->default_settings) {
        std::memcpy(&s.defaults, host->default_settings, sizeof s.defaults);
        s.defaults_apart = host->default_settings != settings;
    }
    // The callback gets the shell's own block, not the copy, so its writes are what the shell
    // reads back once the window returns.
    if (s.during) s.during(settings, host);
    // The size check also protects the subtraction below: a size of 0 would wrap round to a huge
    // length.
    if (s.rom && out_path && out_path_size) {
        // strncpy adds no terminator when the source fills the length, so the last byte is set by
        // hand. With the 1024-byte buffer of the main road, up to 1023 characters of the path
        // survive.
        std::strncpy(out_path, s.rom->c_str(), out_path_size - 1);
        out_path[out_path_size - 1] = '\0';
    }
    return s.result;
}

// The value a saved mods.ini holds for `key`, or "<absent>".
std::string ini_value(const fs::path& file, const std::string& key) {
    std::string text = read_file(file);
    size_t pos = 0;
    while (pos < text.size()) {
        // On a last line without a newline, end is npos and end - pos is huge; substr cuts that to
        // the rest of the text, so the line is still compared before the loop stops.
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        // The equals sign is part of the comparison, so a key that merely begins with the same
        // letters does not match. For "volume" and the line "volume=55", 7 characters are compared
        // and "55" is returned. The first matching line wins, and an empty value gives "", which
        // differs from "<absent>".
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return "<absent>";
}

// Builds a firmware image of filler bytes with the address at offset 54. Six bytes then fill
// offsets 54 to 59, so 60 is the smallest size that holds a full address; bytes that would fall
// past the end are dropped, so a short size cannot write outside the string.
std::string firmware_with_mac(size_t size, std::initializer_list<uint8_t> mac) {
    std::string bytes(size, '\x5a');
    size_t at = 54;
    for (uint8_t b : mac)
        if (at < size) bytes[at++] = char(b);
    return bytes;
}

}  // namespace

// ---- Pieces of the start-up --------------------------------------------------------

TEST(SettingsBlockDefaults, DsValuesAndZeroEverywhereElse) {
    LauncherUserSettings block;
    // Every byte starts out nonzero, so anything the function forgets to set shows up as 0xEE,
    // either in a field check or in the sweep at the end.
    std::memset(&block, 0xEE, sizeof block);
    fill_settings_block_defaults(&block);
    EXPECT_EQ(block.video_mode, 2);
    EXPECT_EQ(block.window_scale, 3);
    EXPECT_EQ(block.widescreen_fixed, 1);
    EXPECT_EQ(block.reserved_7, 1);
    EXPECT_EQ(block.reserved_8, 1);
    EXPECT_EQ(block.sample_rate, 32768);
    EXPECT_EQ(block.volume, 100);
    EXPECT_EQ(block.player_input_source[0], 2);
    EXPECT_EQ(block.renderer_index, 1);
    EXPECT_EQ(block.supersampling, 1);
    EXPECT_EQ(block.screen_layout, 1);
    EXPECT_EQ(block.automatic_quality, 1);
    // The order is that of the keyboard_bindings list in mods.ini:
    // WindowChoicesAreSavedAndReachStagehost replaces the first entry with 30 and finds 81, 80, 79
    // and the rest after it.
    const int keys[12] = {82, 81, 80, 79, 29, 27, 22, 4, 20, 26, 40, 42};
    const int pads[12] = {12, 13, 14, 15, 1, 2, 3, 4, 10, 11, 7, 5};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(block.key_bindings[0][i], keys[i]);
        EXPECT_EQ(block.pad_bindings[0][i], pads[i]);
    }
    // The fields with a nonzero default have been checked above and are cleared here, which leaves
    // a block that must be zero throughout. A new nonzero default therefore needs both a check
    // above and a reset here, or the sweep fails.
    block.video_mode = block.window_scale = block.widescreen_fixed = block.reserved_7 = block.reserved_8 = 0;
    block.sample_rate = block.volume = block.player_input_source[0] = block.renderer_index = 0;
    block.supersampling = block.screen_layout = block.automatic_quality = 0;
    for (int i = 0; i < 12; ++i) block.key_bindings[0][i] = block.pad_bindings[0][i] = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&block);
    // Going over raw bytes also covers fields that no line here names, and any padding. ASSERT
    // stops at the first bad byte, so one wrong field does not print a failure for each byte after
    // it.
    for (size_t i = 0; i < sizeof block; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(SettingsExchange, ValuesGoInAndComeBackOut) {
    LauncherModSettings s;
    s.renderer_type = "soft";
    s.linear_filter = true;
    s.automatic_quality = false;
    s.volume = 40;
    s.display_layout = 0;
    // 39 of the 60 characters must arrive with a terminator behind them: a long text is cut, not
    // rejected, and must not spill into the next field.
    s.player_gamepad_guid = std::string(60, 'g');  // longer than the block's field
    s.bios_path = "/dumps";
    s.player_name = "Ridley";
    // The last of the twelve slots, so a copy loop that stops one short is noticed.
    s.keyboard_bindings[11] = 99;
    LauncherUserSettings block;
    // The defaults go in first and the stored settings are laid over them, the order in which the
    // main road fills the block as well.
    fill_settings_block_defaults(&block);
    copy_settings_to_block(s, &block);
    EXPECT_EQ(block.renderer_index, 2);
    EXPECT_EQ(block.linear_filter, 1);
    EXPECT_EQ(block.automatic_quality, 0);
    EXPECT_EQ(block.volume, 40);
    EXPECT_EQ(block.screen_layout, 0);
    EXPECT_EQ(std::string(block.player_gamepad_id[0]), std::string(39, 'g'));
    EXPECT_STREQ(block.bios_path, "/dumps");
    EXPECT_STREQ(block.player_name, "Ridley");
    EXPECT_EQ(block.key_bindings[0][11], 99);

    // Back out: flags normalised, renderer indexes named, unknown ones read as compute.
    for (auto [index, name] : {std::pair{0, "auto"}, {1, "compute"}, {2, "soft"}, {3, "compute"}, {-1, "compute"}}) {
        block.renderer_index = index;
        // A flag that is neither 0 nor 1 must still read as true; the main road test expects the
        // same 5 to be saved as "true".
        block.linear_filter = 5;
        // A new object for each index keeps the result of one round from passing for the result of
        // the next.
        LauncherModSettings out;
        out.rom_path = "/kept.nds";
        copy_settings_from_block(block, "", &out);
        EXPECT_EQ(out.renderer_type, name);
        EXPECT_TRUE(out.linear_filter);
        EXPECT_EQ(out.rom_path, "/kept.nds");  // an empty result buffer keeps the stored path
    }
    // A text field without its terminator is read up to the field's end only.
    std::memset(block.bios_path, 'b', sizeof block.bios_path);
    LauncherModSettings out;
    copy_settings_from_block(block, "/new.nds", &out);
    // The length matters as much as the letters: a read that looked for a terminator would run on
    // into whatever follows bios_path in the block.
    EXPECT_EQ(out.bios_path, std::string(sizeof block.bios_path, 'b'));
    EXPECT_EQ(out.rom_path, "/new.nds");
}

TEST(SettingsExchange, PlayerNameTheGameRefusesIsReportedAndCleared) {
    struct Case {
        const char* typed;
        const char* stored;
        bool reported;
    };
    // "eleven char" is 11 characters, one over the limit, and the last name is short enough but
    // holds a control character. An empty name is no error: it is kept and nothing is printed.
    const Case cases[] = {
        {"Samus", "Samus", false},
        {"", "", false},
        {"eleven char", "", true},
        {"bad\x01name", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LauncherUserSettings block;
        fill_settings_block_defaults(&block);
        std::strcpy(block.player_name, c.typed);
        LauncherModSettings out;
        ::testing::internal::CaptureStderr();
        // The null path stands for a window that handed back no ROM; the copy has to accept it as
        // well as an empty string.
        copy_settings_from_block(block, nullptr, &out);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.reported ? kBadName : "");
        EXPECT_EQ(out.player_name, c.stored);
    }
}

class StartUp : public ShellEnvTest {};

TEST_F(StartUp, SettingsPathRules) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path want;
    };
    const Case cases[] = {
        {"/x", "/h", "/x/ZelvaneMerido/mods.ini"},
        {"", "/h", "/h/.config/ZelvaneMerido/mods.ini"},  // empty falls through
        {std::nullopt, "/h", "/h/.config/ZelvaneMerido/mods.ini"},
        // A relative value is invalid under the base directory rules: as if unset.
        {"rel", "/h", "/h/.config/ZelvaneMerido/mods.ini"},
        {"./rel", "/h", "/h/.config/ZelvaneMerido/mods.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.string());
        // Each round sets or unsets both variables, so no value is left over from the case before
        // it.
        if (c.xdg) env.set("XDG_CONFIG_HOME", *c.xdg);
        else env.unset("XDG_CONFIG_HOME");
        if (c.home) env.set("HOME", *c.home);
        else env.unset("HOME");
        EXPECT_EQ(launcher_settings_path(), c.want);
    }
    // Neither variable (or only a relative XDG_CONFIG_HOME): the home folder of the user
    // database.
    const std::string user_home = home_from_user_database();
    // An empty home here would send the lookup on to the temporary folder, and the expected paths
    // below would then be wrong for a reason that has nothing to do with the rule under test.
    ASSERT_FALSE(user_home.empty());
    // The rounds are both variables empty, both unset, and an empty HOME with a relative
    // XDG_CONFIG_HOME. The cast gives the null entry the same type as the texts, without which the
    // list has no single element type.
    for (const char* value : {"", static_cast<const char*>(nullptr), "relcfg"}) {
        SCOPED_TRACE(value ? value : "unset");
        if (value) env.set("HOME", "").set("XDG_CONFIG_HOME", value);
        else env.unset("HOME").unset("XDG_CONFIG_HOME");
        // Filled beforehand to show that a successful lookup clears an old reason and does not
        // merely leave the string alone.
        std::string why = "old";
        EXPECT_EQ(launcher_settings_path(&why), fs::path(user_home) / ".config/ZelvaneMerido/mods.ini");
        EXPECT_EQ(why, "");
    }
}

// Without HOME and without a home in the user database, the settings (and the firmware
// state beside them) go into a folder of the user's own in the shared temporary folder,
// never through whatever someone planted under its name.
TEST_F(StartUp, TheLastFallbackIsAPrivateFolderAndNothingPlantedIsUsed) {
    // The path function takes the variables, the user's home, the temporary folder and the user id
    // as arguments, so this test can play out the last fallback in its own folder without touching
    // the real shared one.
    const fs::path temp = tmp / "shared";
    fs::create_directories(temp);
    const unsigned uid = unsigned(::getuid());
    const fs::path folder = temp / ("ZelvaneMerido-" + std::to_string(uid));
    std::string why;
    EXPECT_EQ(launcher_settings_path_from("", "", "/home/mira", temp, uid, &why), "/home/mira/.config/ZelvaneMerido/mods.ini");
    EXPECT_EQ(launcher_settings_path_from("relcfg", "", "/home/mira", temp, uid, &why),
              "/home/mira/.config/ZelvaneMerido/mods.ini");
    // As long as a home is known, the fallback folder must not even be created.
    EXPECT_FALSE(fs::exists(folder));

    // Made with mode 0700, and used again.
    EXPECT_EQ(launcher_settings_path_from("", "", "", temp, uid, &why), folder / "mods.ini");
    EXPECT_EQ(why, "");
    struct stat st{};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits along with set-id and sticky, so
    // nothing beyond owner access may be set.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ::chmod(folder.c_str(), 0755);
    // A folder of the user's own that was opened up to 0755 is not refused but tightened back to
    // 0700 before use.
    EXPECT_EQ(launcher_settings_path_from("", "", "", temp, uid, &why), folder / "mods.ini");
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(firmware_state_path(folder / "mods.ini", true), folder / "firmware-generated.bin");

    // A link planted under the name: refused, and nothing is written where it points.
    fs::remove_all(folder);
    const fs::path trap = tmp / "trap";
    fs::create_directories(trap);
    // The target is a real, empty folder, so a check that followed the link would accept it and
    // the settings would land there. The emptiness check further down shows that they did not.
    fs::create_directory_symlink(trap, folder);
    EXPECT_EQ(launcher_settings_path_from("", "", "", temp, uid, &why), fs::path());
    EXPECT_EQ(why, folder.string() + " is a symbolic link, not a folder of this user's");
    LauncherModSettings settings;
    // The empty path and its reason travel together in the settings object. Loading copes with the
    // empty path, and the save then fails with that reason inside its message.
    settings.settings_path = launcher_settings_path_from("", "", "", temp, uid, &settings.settings_path_error);
    load_launcher_settings(&settings);
    EXPECT_FALSE(save_launcher_settings(&settings));
    EXPECT_EQ(settings.error_text, "The launcher settings cannot be saved: " + why + ".");
    EXPECT_TRUE(fs::is_empty(trap));
    // Without a settings folder there is no firmware state path either. A bare file name would
    // have pointed into the working folder.
    EXPECT_EQ(firmware_state_path(settings.settings_path, true), fs::path());

    // Another user's folder, or a file under the name: refused too.
    fs::remove(folder);
    fs::create_directory(folder);
    // Only root can give a folder away, so this part runs under root alone and is passed over for
    // an ordinary user.
    if (::geteuid() == 0 && ::chown(folder.c_str(), 65534, 65534) == 0) {
        EXPECT_EQ(launcher_settings_path_from("", "", "", temp, uid, &why), fs::path());
        EXPECT_EQ(why, folder.string() + " belongs to another user");
    }
    fs::remove(folder);
    write_file(folder, "");
    EXPECT_EQ(launcher_settings_path_from("", "", "", temp, uid, &why), fs::path());
    EXPECT_EQ(why, folder.string() + " is not a folder");
}

// Three sources are tried in order: the state file of the current BIOS mode, then the identity
// file if the mode is generated, then the note without an address. A firmware shorter than 60
// bytes or one whose address is multicast counts as having none, and an identity file needs at
// least 6 bytes.
TEST_F(StartUp, IdentityNoteCases) {
    const fs::path ini = tmp / "cfg/mods.ini";
    const fs::path bios = tmp / "bios";
    struct Case {
        const char* name;
        bool generated;
        std::optional<std::string> firmware;  // the state file the flag names
        std::optional<std::string> other_firmware;  // the state file of the other mode
        // The content of generated-identity.bin in the BIOS folder. The cases write it as a
        // literal, which ends at the first zero byte, so these addresses hold no zeros; firmware
        // contents come from firmware_with_mac, which can take them.
        std::optional<std::string> identity;
        std::string want;
    };
    // The address has to be printed with two upper-case digits per byte, so 0x09 becomes 09 and
    // 0xbf becomes BF.
    const std::string good = firmware_with_mac(64, {0x00, 0x09, 0xbf, 0x12, 0x34, 0xab});
    const Case cases[] = {
        {"retail firmware", false, good, std::nullopt, std::nullopt, "Console MAC: 00:09:BF:12:34:AB (firmware profile)"},
        {"generated firmware", true, good, std::nullopt, "\x02\x02\x02\x02\x02\x02",
         "Console MAC: 00:09:BF:12:34:AB (generated identity)"},
        {"exactly 60 bytes", false, firmware_with_mac(60, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}), std::nullopt,
         std::nullopt, "Console MAC: 10:20:30:40:50:60 (firmware profile)"},
        {"59 bytes: identity file", true, firmware_with_mac(59, {0, 1, 2, 3, 4}), std::nullopt,
         "\x03\xaa\xbb\xcc\xdd\xee\xff", "Console MAC: 03:AA:BB:CC:DD:EE (generated identity)"},
        {"multicast, no identity", true, firmware_with_mac(64, {0x01, 2, 3, 4, 5, 6}), std::nullopt, std::nullopt,
         kNoMacNote},
        {"short identity", true, std::nullopt, std::nullopt, "\x01\x02\x03\x04\x05", kNoMacNote},
        {"retail ignores the identity file", false, std::nullopt, good, "\x02\x02\x02\x02\x02\x02", kNoMacNote},
        {"nothing", true, std::nullopt, std::nullopt, std::nullopt, kNoMacNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied for each case, since a state or identity file left from an
        // earlier one could supply an address where none is expected.
        fs::remove_all(tmp / "cfg");
        fs::remove_all(bios);
        fs::create_directories(tmp / "cfg");
        fs::create_directories(bios);
        // The file name depends on the mode flag, so the path is asked of firmware_state_path
        // instead of being spelled out. Negating the flag below gives the file that the current
        // mode must leave unread.
        if (c.firmware) write_file(firmware_state_path(ini, c.generated), *c.firmware);
        if (c.other_firmware) write_file(firmware_state_path(ini, !c.generated), *c.other_firmware);
        if (c.identity) write_file(bios / "generated-identity.bin", *c.identity);
        EXPECT_EQ(console_identity_note(ini, bios, c.generated), c.want);
    }
}

TEST_F(StartUp, DefaultRomChoice) {
    int n = 0;
    // Makes a new numbered folder on every call, so no candidate from an earlier step can be found
    // in a later one.
    auto folder_with = [&](const std::vector<std::string>& files) {
        fs::path dir = tmp / ("data" + std::to_string(n++));
        fs::create_directories(dir);
        for (const std::string& f : files) write_file(dir / f, "rom");
        return dir;
    };

    // The known name wins wherever the listing puts it, even with another candidate beside it.
    fs::path d = folder_with({"other.nds", "Zelvane.nds"});
    EXPECT_EQ(find_default_rom(d, ""), d / "Zelvane.nds");

    // An extension counts when it is wholly lower or wholly upper case. Of these four names only
    // game.NDS qualifies; x.Nds and z.sRl are passed over.
    d = folder_with({"x.Nds", "y.txt", "game.NDS", "z.sRl"});
    EXPECT_EQ(find_default_rom(d, ""), d / "game.NDS");

    // The last name adds a further rule: only the final extension is looked at, so w.nds.bak is a
    // .bak file.
    d = folder_with({"x.Nds", "y.nDS", "z.sRl", "w.nds.bak"});
    EXPECT_EQ(find_default_rom(d, ""), fs::path());  // nothing to offer

    d = folder_with({"b.srl"});
    fs::create_directories(d / "Zelvane.nds");  // a folder is not a ROM
    fs::create_directories(d / "dir.nds");
    EXPECT_EQ(find_default_rom(d, ""), d / "b.srl");

    d = folder_with({"rom.bin"});
    fs::create_symlink(d / "missing.bin", d / "dead.nds");
    EXPECT_EQ(find_default_rom(d, ""), fs::path());
    // A link is followed to see whether a regular file stands behind it, but its own name supplies
    // the extension, as rom.bin would not qualify. The path returned is the link's and not the
    // target's.
    fs::create_symlink(d / "rom.bin", d / "link.SRL");
    EXPECT_EQ(find_default_rom(d, ""), d / "link.SRL");

    // Two candidates: whichever the listing gives first.
    d = folder_with({"a.nds", "b.SRL"});
    // The order of a directory listing is unspecified, so the test reads it with the same kind of
    // iterator and does not assume that a.nds comes first.
    fs::path first;
    for (auto& e : fs::directory_iterator(d)) {
        first = e.path();
        break;
    }
    EXPECT_EQ(find_default_rom(d, ""), first);

    // A stored path replaces the candidate only when it names a regular file.
    d = folder_with({"Zelvane.nds"});
    write_file(tmp / "picked.nds", "rom");
    EXPECT_EQ(find_default_rom(d, (tmp / "picked.nds").string()), tmp / "picked.nds");
    EXPECT_EQ(find_default_rom(d, (tmp / "gone.nds").string()), d / "Zelvane.nds");
    EXPECT_EQ(find_default_rom(d, tmp.str()), d / "Zelvane.nds");

    // A missing data folder gives an empty path and no exception.
    EXPECT_EQ(find_default_rom(tmp / "no-such-folder", ""), fs::path());

    // Only a regular file is offered: a named pipe or a device would block the first read.
    for (SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(special_file_name(kind));
        d = folder_with({});
        make_special_file(d / "Zelvane.nds", kind);
        // The special file stands in all three places a ROM can come from: the known name, another
        // candidate and the stored path. None may be offered, yet they must not keep the regular
        // good.srl, added afterwards, from being found.
        make_special_file(d / "other.nds", kind);
        make_special_file(tmp / (std::string("stored-") + special_file_name(kind)), kind);
        EXPECT_EQ(find_default_rom(d, (tmp / (std::string("stored-") + special_file_name(kind))).string()),
                  fs::path());
        write_file(d / "good.srl", "rom");
        EXPECT_EQ(find_default_rom(d, ""), d / "good.srl");
    }
}

// ---- The main road with a scripted window ------------------------------------------

class MainRoad : public ShellEnvTest {
protected:
    // The base set-up comes first because the game files are laid out with what it prepares.
    // GoogleTest builds a new fixture for each test, so the script starts from its presets every
    // time.
    void SetUp() override {
        ShellEnvTest::SetUp();
        set_up_game();
        g_script = &script;
    }
    // The script is a member and dies with the fixture, so the global pointer is cleared before it
    // can dangle.
    void TearDown() override { g_script = nullptr; }

    int run() { return shell_main(scripted_window, release); }
    // Collects everything the run prints to stderr. Comparing that text exactly therefore also
    // shows that nothing else was printed.
    int run_capturing(std::string* err) {
        ::testing::internal::CaptureStderr();
        int status = run();
        *err = ::testing::internal::GetCapturedStderr();
        return status;
    }

    WindowScript script;
};

TEST_F(MainRoad, TheWindowGetsTheDsGameAndTheSavedSettings) {
    write_file(mods_ini(),
               "settings_version=12\nvolume=40\nrenderer_type=soft\ndisplay_layout=0\nlinear_filter=true\n"
               "player_name=Ridley\nplayer_gamepad_guid=0300abcd\nkeyboard_bindings=1,2,3,4,5,6,7,8,9,10,11,12\n");
    // An ASSERT that fails in here leaves only the callback; the window then returns as usual and
    // the test goes on to its later checks, already marked as failed.
    script.during = [](LauncherUserSettings*, const MeridoLauncherCHostConfig* host) {
        ASSERT_NE(host, nullptr);
        EXPECT_STREQ(host->console_id, "nds");
        EXPECT_STREQ(host->title, "Zelvane");
        ASSERT_NE(host->mod_host, nullptr);
        // Callbacks from either table are given the same state, which lets a ROM remembered
        // through one be seen by a commit through the other.
        EXPECT_EQ(host->user, host->mod_host->user);
        EXPECT_EQ(host->mod_host->commit, &commit_launcher_settings);
    };
    // The script keeps its preset result of 1, so the run ends cleanly and no stagehost is needed
    // to look at what the window received.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.calls, 1);
    EXPECT_EQ(script.title, "Zelvane - Launcher");
    EXPECT_EQ(script.executable_folder, release.string());
    EXPECT_EQ(script.default_rom, (data / "Zelvane.nds").string());
    EXPECT_EQ(script.out_size, 1024u);
    EXPECT_EQ(script.identity_note, kNoMacNote);

    EXPECT_EQ(script.block.volume, 40);
    EXPECT_EQ(script.block.renderer_index, 2);
    EXPECT_EQ(script.block.screen_layout, 0);
    EXPECT_EQ(script.block.linear_filter, 1);
    EXPECT_STREQ(script.block.player_name, "Ridley");
    EXPECT_STREQ(script.block.player_gamepad_id[0], "0300abcd");
    EXPECT_EQ(script.block.key_bindings[0][0], 1);
    EXPECT_EQ(script.block.key_bindings[0][11], 12);
    // The defaults copy was taken before mods.ini was applied.
    EXPECT_TRUE(script.defaults_apart);
    EXPECT_EQ(script.defaults.volume, 100);
    EXPECT_EQ(script.defaults.renderer_index, 1);
    EXPECT_EQ(script.defaults.screen_layout, 1);
    EXPECT_EQ(script.defaults.player_name[0], '\0');
}

TEST_F(MainRoad, ResultCodesAndExitStatuses) {
    struct Case {
        int result;
        bool rom_chosen;
        int status;
        bool launched;
        bool saved;
        std::string err;
    };
    // Only result 2 skips the save. A launch without a ROM ends with status 3, but its settings
    // are already on disk, because saving comes before the ROM check.
    const Case cases[] = {
        {2, true, 2, false, false, "lumora unavailable\n"},
        {1, true, 0, false, true, ""},
        {0, true, 0, true, true, ""},
        {3, true, 0, true, true, ""},
        {4, true, 0, true, true, ""},
        {7, true, 0, true, true, ""},  // any other value launches too
        {0, false, 3, false, true, std::string(kNoRom) + "\n"},
        {4, false, 3, false, true, std::string(kNoRom) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + (c.rom_chosen ? " with ROM" : " without ROM"));
        // Both files are used as evidence by their mere presence, so what the previous case left
        // has to go first.
        fs::remove(record_path());
        fs::remove(mods_ini());
        script.result = c.result;
        script.rom = c.rom_chosen ? std::optional<std::string>((data / "Zelvane.nds").string()) : std::nullopt;
        std::string err;
        EXPECT_EQ(run_capturing(&err), c.status);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(fs::exists(mods_ini()), c.saved);
        if (c.launched) {
            std::optional<StagehostRecord> record = read_stagehost_record(record_path());
            ASSERT_TRUE(record);
            // stagehost runs in the data folder, not in the folder the launcher was started from.
            EXPECT_EQ(record->cwd, data.string());
        } else {
            EXPECT_FALSE(fs::exists(record_path()));
        }
    }
}

TEST_F(MainRoad, SettingsThatCannotBeSavedEndWithStatusThree) {
    // Loading finds no file; by the time the window closes a file stands where the
    // settings folder would go.
    const fs::path folder = mods_ini().parent_path();
    // Writing the file from the callback places it between loading and saving. Put there earlier,
    // it would already be in the way when the settings are loaded.
    script.during = [&](LauncherUserSettings*, const MeridoLauncherCHostConfig*) { write_file(folder, "blocker"); };
    script.result = 0;
    script.rom = (data / "Zelvane.nds").string();
    std::string err;
    EXPECT_EQ(run_capturing(&err), 3);
    EXPECT_EQ(err, "The launcher settings cannot be saved: " + folder.string() + " is a file, not a folder.\n");
    EXPECT_EQ(err.back(), '\n');
    EXPECT_FALSE(fs::exists(record_path()));

    // A mods.ini that exists but cannot be read is never overwritten.
    script.during = nullptr;
    fs::remove(folder);
    // A folder under the file's own name cannot be read as a file even by root, which permission
    // bits would not ensure. Result and ROM still ask for a launch, so the absent record shows
    // that a failed save stops it.
    fs::create_directories(mods_ini());
    EXPECT_EQ(run_capturing(&err), 3);
    EXPECT_NE(err.find("could not be read at start-up (it is a folder)"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(mods_ini()));
    EXPECT_FALSE(fs::exists(record_path()));
}

// Status 3 comes after the window closed: every one of them is shown in a dialog, naming
// the file or folder and the reason, not only printed where a user never looks.
TEST_F(MainRoad, EveryStatusThreeIsShownInADialog) {
    use_dialog_programs();
    script.result = 0;
    script.rom = (data / "Zelvane.nds").string();
    // Reads the log and deletes it, so each call sees only the dialogs since the last one. The
    // message is the fourth entry of a start; no dialog, more than one, or another number of
    // entries gives a text that matches no expected message.
    auto shown = [&]() {
        std::vector<std::vector<std::string>> starts = read_dialog_log(dialog_log());
        fs::remove(dialog_log());
        return starts.size() == 1 && starts[0].size() == 4 ? starts[0][3] : std::string("(no single dialog)");
    };

    // mods.ini cannot be replaced: it is read-only.
    write_file(mods_ini(), "settings_version=12\n");
    // Takes away all write permission, the owner's included, while the file can still be read at
    // start.
    fs::permissions(mods_ini(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string err;
    EXPECT_EQ(run_capturing(&err), 3);
    const std::string read_only = "The launcher settings cannot be saved: " + mods_ini().string() + " is read-only.";
    EXPECT_EQ(shown(), read_only);
    // Found at start (and said in the window), then again when the close cannot save.
    EXPECT_EQ(err, "[launcher] " + read_only + "\n" + read_only + "\n");
    EXPECT_EQ(read_file(mods_ini()), "settings_version=12\n");
    // Without this the next run would again end with status 3 over the settings, and the
    // incomplete release would never be reached.
    fs::remove(mods_ini());

    // No stagehost beside the launcher, as a fresh build leaves it.
    fs::remove(release / "stagehost");
    EXPECT_EQ(run_capturing(&err), 3);
    EXPECT_EQ(shown(), "The release is incomplete: stagehost or game.toml is missing in " + release.string() + ".");
    EXPECT_FALSE(fs::exists(record_path()));

    // No ROM handed back, and a stagehost that cannot run.
    script.rom = std::nullopt;
    // stagehost is still missing at this point, yet the message is about the ROM, so the ROM is
    // checked before the release is.
    EXPECT_EQ(run_capturing(&err), 3);
    EXPECT_EQ(shown(), kNoRom);
    script.rom = (data / "Zelvane.nds").string();
    // The file is back but has no execute permission. It passes the check for a complete release,
    // and the failure comes only from the attempt to start it.
    write_file(release / "stagehost", "not a program");
    EXPECT_EQ(run_capturing(&err), 3);
    EXPECT_EQ(shown(), "The game runtime " + (release / "stagehost").string() +
                           " could not be started: posix_spawn failed: Permission denied");
}

TEST_F(MainRoad, WindowChoicesAreSavedAndReachStagehost) {
    // A true copy of the fixture ROM outside the data folder: its content still passes the launch
    // check, while its path differs from the ROM the shell would have offered by itself.
    write_file(tmp / "roms/Zelvane.nds", read_file(fixture_rom()));
    script.result = 0;
    script.rom = (tmp / "roms/Zelvane.nds").string();
    script.during = [](LauncherUserSettings* block, const MeridoLauncherCHostConfig*) {
        block->volume = 55;
        block->renderer_index = 2;
        block->linear_filter = 5;
        block->screen_layout = 0;
        block->fullscreen_mode = 2;
        block->supersampling = 3;
        block->antialiasing = 2;
        block->key_bindings[0][0] = 30;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ini_value(mods_ini(), "volume"), "55");
    EXPECT_EQ(ini_value(mods_ini(), "renderer_type"), "soft");
    EXPECT_EQ(ini_value(mods_ini(), "linear_filter"), "true");
    EXPECT_EQ(ini_value(mods_ini(), "display_layout"), "0");
    EXPECT_EQ(ini_value(mods_ini(), "fullscreen"), "2");
    EXPECT_EQ(ini_value(mods_ini(), "rom_path"), (tmp / "roms/Zelvane.nds").string());
    // Only the first slot was changed in the window; the other eleven are the defaults, written
    // out in full.
    EXPECT_EQ(ini_value(mods_ini(), "keyboard_bindings"), "30,81,80,79,29,27,22,4,20,26,40,42");

    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->renderer, "soft");
    EXPECT_EQ(value_of(record->argv, "--rom"), (tmp / "roms/Zelvane.nds").string());
    // The saved file and the command line use different forms: layout 0 is saved as "0" but passed
    // as "stacked", and fullscreen 2 is saved as "2" but passed as "exclusive".
    EXPECT_EQ(value_of(record->argv, "--screen-layout"), "stacked");
    EXPECT_EQ(value_of(record->argv, "--fullscreen"), "exclusive");
    EXPECT_EQ(value_of(record->argv, "--supersampling"), "3");
    EXPECT_EQ(value_of(record->argv, "--keyboard-bindings"), "30,81,80,79,29,27,22,4,20,26,40,42");
    EXPECT_EQ(value_of(record->argv, "--runtime-settings-path"), mods_ini().string());
}

TEST_F(MainRoad, InvalidPlayerNameIsReportedAndTheGameStartsWithoutIt) {
    script.result = 0;
    script.rom = (data / "Zelvane.nds").string();
    script.during = [](LauncherUserSettings* block, const MeridoLauncherCHostConfig*) {
        std::strcpy(block->player_name, "far too long for it");
    };
    std::string err;
    EXPECT_EQ(run_capturing(&err), 0);
    EXPECT_EQ(err, kBadName);
    EXPECT_EQ(ini_value(mods_ini(), "player_name"), "");
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    // A cleared name is left off the command line altogether and not passed as an empty argument,
    // although mods.ini keeps the key with an empty value.
    EXPECT_FALSE(has(record->argv, "--player-name"));
}

TEST_F(MainRoad, HostCallbacksWorkDuringTheWindow) {
    write_file(tmp / "picked.nds", "rom");
    const std::string picked = (tmp / "picked.nds").string();
    const std::string ini = mods_ini().string();
    script.during = [&](LauncherUserSettings*, const MeridoLauncherCHostConfig* host) {
        ASSERT_NE(host, nullptr);
        // The two callbacks report success differently: commit returns 1, remember_selection
        // returns 0.
        EXPECT_EQ(host->mod_host->commit(host->mod_host->user, picked.c_str()), 1);
        EXPECT_TRUE(fs::exists(ini));  // the commit before PLAY saves at once
        EXPECT_EQ(host->remember_selection(host->user, picked.c_str(), ""), 0);
        EXPECT_EQ(ini_value(ini, "rom_path"), picked);
        MeridoLauncherCBiosStatus status;
        EXPECT_EQ(host->bios_status("", &status), 1);
        EXPECT_EQ(status.ok, 1);
    };
    EXPECT_EQ(run(), 0);
    // Closed without PLAY and an empty result buffer: the remembered ROM stays.
    EXPECT_EQ(ini_value(mods_ini(), "rom_path"), picked);
    EXPECT_FALSE(fs::exists(record_path()));
}

TEST_F(MainRoad, BiosModeDecidesTheIdentityNote) {
    const fs::path config = mods_ini().parent_path();
    // Both state files exist with different addresses, so the note reveals which mode the shell
    // picked.
    const std::string retail_fw = firmware_with_mac(64, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    const std::string generated_fw = firmware_with_mac(64, {0x00, 0xaa, 0xbb, 0xcc, 0xdd, 0xee});
    write_file(config / "firmware-retail.bin", retail_fw);
    write_file(config / "firmware-generated.bin", generated_fw);

    // Two of the three dumps in the default folder: generated.
    fs::create_directories(data / "bios");
    // With one dump missing the set does not count as complete, and the mode stays generated.
    for (const char* name : {"biosnds9.rom", "biosnds7.rom"}) fs::copy_file(fixture_bios() / name, data / "bios" / name);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.identity_note, "Console MAC: 00:AA:BB:CC:DD:EE (generated identity)");

    // All three: retail.
    fs::copy_file(fixture_bios() / "firmware.bin", data / "bios/firmware.bin");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.identity_note, "Console MAC: 00:11:22:33:44:55 (firmware profile)");

    // A chosen BIOS file, whatever its folder holds: retail.
    fs::remove(data / "bios/firmware.bin");
    // The file is no real dump and stands alone in its folder. Naming it in the settings is enough
    // for retail mode, without the full set that the default folder needs.
    write_file(tmp / "dumps/biosnds9.rom", "x");
    std::string text = read_file(mods_ini());
    // The runs above have saved mods.ini on closing, so the BIOS path is added to that text and
    // the rest of it is kept.
    write_file(mods_ini(), text + "bios_path=" + (tmp / "dumps/biosnds9.rom").string() + "\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.identity_note, "Console MAC: 00:11:22:33:44:55 (firmware profile)");
    EXPECT_STREQ(script.block.bios_path, (tmp / "dumps/biosnds9.rom").c_str());
}

// ---- The headless launcher program -------------------------------------------------

class HeadlessLauncher : public ShellEnvTest {
protected:
    // The program looks for its release files beside itself, so it is copied into the test's
    // release folder and made executable there.
    void SetUp() override {
        ShellEnvTest::SetUp();
        set_up_game();
        launcher = release / "headless_launcher";
        fs::copy_file(ZVN_HEADLESS_LAUNCHER, launcher);
        fs::permissions(launcher, fs::perms::owner_all);
    }

    // Without arguments the launcher is started by its full path. The working folder defaults to
    // the test's own, so files written relative to it, such as rom.cfg, land there; the 60-second
    // limit replaces any the caller set.
    ProcessResult start(std::vector<std::string> argv = {}, ProcessOptions options = {}) {
        if (argv.empty()) argv = {launcher.string()};
        if (options.cwd.empty()) options.cwd = tmp.str();
        options.timeout_seconds = 60;
        return run_process(argv, options);
    }

    fs::path launcher;
};

// The window's road through the launcher model (model_init, the selection of the found ROM,
// the PLAY gate, the mod host's commit, model_write_back) hands stagehost the golden vector.
TEST_F(HeadlessLauncher, ArgumentVectorEqualsTheGoldenFile) {
    const fs::path report = tmp / "window-report.txt";
    ProcessOptions options;
    options.env = {{"ZVN_TEST_WINDOW_REPORT", report.string()}};
    ProcessResult r = start({}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // A build without the ROM digest cannot confirm the dump: the verdict is then 2 instead of 1,
    // PLAY stays allowed, and no verified ROM is remembered.
    const bool digests = *supported_rom_sha1() != '\0';
    EXPECT_EQ(read_file(report), "selected=" + (data / "Zelvane.nds").string() + "\nverdict=" +
                                     (digests ? "1" : "2") + "\ncan_play=1\ncommit=1\n");
    // model_write_back remembered the verified ROM in the working folder.
    if (digests) {
        // The remembered path is stored with its links resolved, so the expected one goes through
        // canonical too.
        EXPECT_EQ(read_file(tmp / "rom.cfg"), fs::canonical(data / "Zelvane.nds").string() + "\n");
    }
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->cwd, data.string());
    EXPECT_EQ(record->renderer, "compute");

    // Paths below the test's folder cannot stand in a fixed file, so the folder is handed to the
    // conversion before the vector is compared.
    EXPECT_EQ(argv_in_golden_form(*record, tmp.str()), golden_stagehost_argv());
    EXPECT_TRUE(fs::is_directory(data / "bios"));
    EXPECT_EQ(ini_value(mods_ini(), "settings_version"), "12");
}

TEST_F(HeadlessLauncher, ExitStatuses) {
    write_file(tmp / "wrong.nds", "not the game");
    struct Case {
        const char* name;
        std::map<std::string, std::optional<std::string>> env;
        int status;
        bool saved;
        std::string err;
    };
    // "closed" and "launch" share status 0 and a saved mods.ini, so only the record tells them
    // apart. "wrong ROM" asks for a launch with result 3 and is stopped by the check that follows
    // the save.
    const Case cases[] = {
        {"launch", {}, 0, true, ""},
        {"closed", {{"ZVN_TEST_WINDOW_RESULT", "1"}}, 0, true, ""},
        {"no window", {{"ZVN_TEST_WINDOW_RESULT", "2"}}, 2, false, "lumora unavailable\n"},
        {"no ROM", {{"ZVN_TEST_WINDOW_ROM", ""}}, 3, true, std::string(kNoRom) + "\n"},
        {"wrong ROM", {{"ZVN_TEST_WINDOW_ROM", (tmp / "wrong.nds").string()}, {"ZVN_TEST_WINDOW_RESULT", "3"}}, 3,
         true,
         "The selected ROM does not match the supported USA revision 0 dump (KQZT0).\n\nThe selected ROM has an "
         "unexpected SHA-1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(record_path());
        fs::remove(mods_ini());
        ProcessOptions options;
        options.env = c.env;
        ProcessResult r = start({}, options);
        EXPECT_EQ(r.exit_code, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(mods_ini()), c.saved);
        // The launch case alone has no extra environment, which is how it is told from "closed"
        // here.
        if (c.status == 0 && c.env.empty()) {
            EXPECT_TRUE(read_stagehost_record(record_path()));
        } else {
            EXPECT_FALSE(fs::exists(record_path()));
        }
    }
}

// PLAY's gate sees the ROM picked in the window; the script launches anyway, and the
// shell's own check refuses the ROM.
TEST_F(HeadlessLauncher, ThePlayGateJudgesThePickedRom) {
    // Without the digest the gate has nothing to judge the file by, so the verdict of 4 expected
    // below cannot come up.
    if (!*supported_rom_sha1()) GTEST_SKIP() << "built without the ROM digest";
    write_file(tmp / "wrong.nds", "not the game");
    const fs::path report = tmp / "window-report.txt";
    ProcessOptions options;
    options.env = {{"ZVN_TEST_WINDOW_REPORT", report.string()}, {"ZVN_TEST_WINDOW_ROM", (tmp / "wrong.nds").string()}};
    ProcessResult r = start({}, options);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(read_file(report), "selected=" + (tmp / "wrong.nds").string() + "\nverdict=4\ncan_play=0\ncommit=1\n");
    // The refused path is saved all the same, because commit and save come before the shell's own
    // check of the ROM.
    EXPECT_EQ(ini_value(mods_ini(), "rom_path"), (tmp / "wrong.nds").string());
    EXPECT_FALSE(fs::exists(tmp / "rom.cfg"));  // only a verified ROM is remembered
    EXPECT_FALSE(fs::exists(record_path()));
}

TEST_F(HeadlessLauncher, FindsItsOwnFolderThroughPathAndLinks) {
    // Started by name through PATH, from another folder.
    fs::create_directories(tmp / "elsewhere");
    // With a bare name on the command line and a working folder without release files, argv[0]
    // gives no hint of the folder; the launcher still has to find the release folder.
    env.set("PATH", release.string());
    ProcessOptions options;
    options.cwd = (tmp / "elsewhere").string();
    ProcessResult r = start({"headless_launcher"}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv[0], (release / "stagehost").string());

    // Started through a symbolic link in a folder without the release files.
    fs::create_directories(tmp / "links");
    // The link has another name and another folder than the program, so the release files are
    // found only if the link is followed to its target.
    fs::create_symlink(launcher, tmp / "links/zelvane");
    // The record of the first start would satisfy the checks of the second one.
    fs::remove(record_path());
    options.cwd = (tmp / "links").string();
    r = start({(tmp / "links/zelvane").string()}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->argv[0], (release / "stagehost").string());
    EXPECT_EQ(value_of(record->argv, "--config"), (release / "game.toml").string());
}

TEST_F(HeadlessLauncher, RelativePathsReachStagehostAbsolute) {
    const fs::path work = tmp / "work";
    write_file(work / "roms/Zelvane.nds", read_file(fixture_rom()));
    write_file(mods_ini(), "settings_version=12\nbios_path=dumps/biosnds9.rom\n");
    // A relative XDG_CONFIG_HOME is ignored: mods.ini is the one under HOME.
    const std::string decoy = "settings_version=12\nbios_path=decoy/biosnds9.rom\n";
    write_file(work / "cfg/ZelvaneMerido/mods.ini", decoy);
    ProcessOptions options;
    options.cwd = work.string();
    // stagehost is started in the data folder, so a relative path passed on unchanged would point
    // elsewhere: roms/Zelvane.nds would be looked for under work/data. Each value has to be made
    // absolute against the launcher's own working folder first.
    options.env = {{"ZVN_MERIDO_DATA_DIR", "data"},
                   {"XDG_CONFIG_HOME", "cfg"},
                   {"ZVN_TEST_WINDOW_ROM", "roms/Zelvane.nds"},
                   {"NDS_LIVE_OVERLAY_CACHE", "cache"}};
    fs::create_directories(work / "data");  // retail BIOS mode creates no folder
    ProcessResult r = start({}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::optional<StagehostRecord> record = read_stagehost_record(record_path());
    ASSERT_TRUE(record);
    const std::vector<std::string>& a = record->argv;
    EXPECT_EQ(record->cwd, (work / "data").string());
    // The setting names a file, dumps/biosnds9.rom, but stagehost is given the folder that holds
    // it. The folder was never created, so making the path absolute does not depend on its
    // existence.
    EXPECT_EQ(a[1], (work / "dumps").string());
    EXPECT_EQ(value_of(a, "--rom"), (work / "roms/Zelvane.nds").string());
    EXPECT_EQ(value_of(a, "--firmware-state-path"), (mods_ini().parent_path() / "firmware-retail.bin").string());
    EXPECT_EQ(value_of(a, "--runtime-settings-path"), mods_ini().string());
    // The file under the relative folder must be neither read nor written; the BIOS path above
    // shows the first, its unchanged text the second.
    EXPECT_EQ(read_file(work / "cfg/ZelvaneMerido/mods.ini"), decoy);
    EXPECT_EQ(value_of(a, "--savestate-dir"), (work / "data/savestates").string());
    EXPECT_EQ(value_of(a, "--live-overlay-cache"), (work / "cache").string());
    // Diagnostics go beside the launcher, unlike the savestates, which go below the data folder.
    EXPECT_EQ(value_of(a, "--diagnostics-dir"), (release / "diagnostics").string());
}

TEST_F(HeadlessLauncher, NeverStartsADialogProgramFromTheWorkingFolder) {
    const fs::path work = dialog_folder(tmp / "work", {"zenity", "kdialog", "xmessage"});
    fs::create_directories(work / "rel");
    dialog_folder(work / "rel/bin", {"zenity"});
    ProcessOptions options;
    options.cwd = work.string();
    // The empty entries at both ends of PATH and the dot all mean the working folder, and rel/bin
    // is relative to it; each leads to a planted dialog program. The missing ROM forces a status
    // 3, which would normally open a dialog, so the absent log shows that all these entries were
    // passed over while the message still reached stderr.
    options.env = {{"PATH", ":.:rel/bin:"}, {"ZVN_TEST_WINDOW_ROM", ""}};
    ProcessResult r = start({}, options);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, std::string(kNoRom) + "\n");
    EXPECT_FALSE(fs::exists(dialog_log()));
}
