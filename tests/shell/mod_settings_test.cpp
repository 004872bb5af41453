/*
 * Checks the launcher settings file by sending text and records through load, migrate and save,
 * then reading the result back from disk. Most file tests start from a record made by settings_at;
 * load_launcher_settings fills it from its settings_path, and save_launcher_settings writes it
 * back to whatever settings_path holds at that moment. Judging by the saved text covers reader and
 * writer together. The failure tests rely on state carried in the record: settings_unreadable set
 * by a load decides later saves, and error_text holds the last problem. Helper tests at the end
 * call the validators, list parsers and path functions directly, without a record.
 */
#include "shell/launch.h"
#include "shell/mod_settings.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Two tests compare a save of the defaults with this file byte for byte, so a changed default, a
// new key or another line order in the writer needs the fixture changed too.
fs::path golden_path() { return fs::path(LUMORA_SOURCE_DIR) / "tests/fixtures/mods/default-mods.ini"; }

// Sets nothing but the path and reads nothing from disk; the other fields keep their built-in
// defaults until a load.
LauncherModSettings settings_at(const fs::path& path) {
    LauncherModSettings s;
    s.settings_path = path;
    return s;
}

// Loads `text` as mods.ini into fresh defaults.
LauncherModSettings load_text(const TempDir& dir, const std::string& text) {
    // The name is the same on each call, so a second load in one folder overwrites the first text.
    // The record also keeps this path, and saving it replaces the input unless the caller changes
    // settings_path first.
    fs::path path = dir / "mods.ini";
    write_file(path, text);
    LauncherModSettings s = settings_at(path);
    load_launcher_settings(&s);
    return s;
}

// The value a saved file holds for `key`, or "<absent>".
std::string saved_value(const std::string& file, const std::string& key) {
    // The first line with the key is returned, whereas the loader lets the last valid one win.
    size_t pos = 0;
    while (pos < file.size()) {
        size_t end = file.find('\n', pos);
        // On a last line without a line feed, end is npos; the length is then far too large and
        // substr cuts it to the rest of the file.
        std::string line = file.substr(pos, end - pos);
        // The match starts at the line's first character and includes the equals sign, so
        // player_name does not match player_name_override=zed. What follows is returned whole,
        // further equals signs included.
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
        // Must come before the step forward: npos + 1 wraps to 0, and the search would start again
        // from the top without end.
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    // Differs from the empty string, which is what a present key with no value gives.
    return "<absent>";
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// save the test goes on and reads whatever is at the path.
std::string save_and_read(LauncherModSettings& s) {
    EXPECT_TRUE(save_launcher_settings(&s)) << s.error_text;
    return read_file(s.settings_path);
}

// The order of a directory listing is unspecified, so callers compare a single name or just the
// count. Subfolders are listed too.
std::vector<std::string> folder_entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// A mods.ini saved by a Windows editor: the same settings, every line ending in CR LF. It
// reads to the same record, so the same stagehost arguments, and the next save writes LF.
TEST(ModSettingsFile, ACrlfFileReadsAsItsLfTwin) {
    TempDir dir;
    LauncherModSettings mine = settings_at(dir / "mine.ini");
    // Differs from the default of 100, so a line dropped because of its CR would show up in the
    // check below.
    mine.volume = 40;
    mine.player_name = "Mira";
    mine.renderer_type = "soft";
    mine.widescreen_mode = "fixed-16-9";
    mine.hd_rendering = false;
    mine.mouse_sensitivity = 45;
    mine.keyboard_bindings[0] = 26;
    mine.action_keys[0] = "Up";
    mine.action_pads[4] = "Pad X";
    mine.rom_path = "/roms/Zelvane.nds";
    mine.bios_path = "/bios";
    const std::string lf = save_and_read(mine);
    std::string crlf;
    // Both branches build a std::string so that the conditional has one type; each line feed
    // becomes two characters and the rest is copied.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Without a real difference between the two texts the comparisons below would prove nothing,
    // so the test stops here.
    ASSERT_NE(crlf, lf);

    LauncherModSettings from_lf = load_text(dir, lf);
    LauncherModSettings from_crlf = load_text(dir, crlf);
    EXPECT_EQ(from_crlf.volume, 40);
    EXPECT_EQ(from_crlf.player_name, "Mira");
    EXPECT_EQ(from_crlf.action_keys[0], "Up");
    // The same inputs serve both calls, so a difference in the arguments can come only from the
    // two settings records.
    StagehostInputs in;
    in.executable_folder = "/opt/zelvane";
    in.data_folder = "/srv/data";
    in.rom_path = "/roms/Zelvane.nds";
    in.bios_folder = "/bios";
    in.widescreen = true;
    EXPECT_EQ(stagehost_arguments(in, from_crlf), stagehost_arguments(in, from_lf));
    // Equality with the LF text shows that no CR survived, neither at a line end nor inside a
    // value.
    EXPECT_EQ(save_and_read(from_crlf), lf);
}

TEST(ModSettingsFile, DefaultsSaveAsTheGoldenFile) {
    TempDir dir;
    LauncherModSettings s = settings_at(dir / "ZelvaneMerido" / "mods.ini");  // the folder is created
    std::string saved = save_and_read(s);
    EXPECT_EQ(saved, read_file(golden_path()));
    // A single entry also proves that the save left no temporary file beside the result.
    EXPECT_EQ(folder_entries(dir / "ZelvaneMerido"), std::vector<std::string>{"mods.ini"});
    EXPECT_EQ(s.error_text, "");
}

TEST(ModSettingsFile, RoundTripKeepsEveryValue) {
    TempDir dir;
    LauncherModSettings s = settings_at(dir / "mods.ini");
    // Several values below sit on the edge of their range, such as internal_resolution 12 (13 is
    // refused), window_scale 6 (7 is refused) and mouse_sensitivity 400 (401 is refused). A loader
    // bound that is one too tight would put the old value back and change the second save.
    s.adaptive_widescreen = false;
    s.widescreen_mode = "fixed-21-9";
    s.hd_rendering = false;
    s.internal_resolution = 12;
    s.texture_upscale = 4;
    s.hd_antialiasing = 2;
    s.frame_interpolation = true;
    s.window_scale = 6;
    for (int i = 0; i < kDsButtonCount; ++i) {
        // Gives 500 down to 489 for the keyboard, within 0 to 511, and 100 up to 111 for the
        // gamepad, which fills the upper of its two accepted ranges. One value out of range would
        // make the loader refuse the whole list.
        s.keyboard_bindings[i] = 500 - i;
        s.gamepad_bindings[i] = 100 + i;
    }
    s.display_layout = 0;
    s.fullscreen = 2;
    s.linear_filter = true;
    s.supersampling = 4;
    s.automatic_quality = false;
    s.antialiasing = 8;
    s.volume = 0;
    s.player_src = 1;
    s.player_gamepad_guid = "030000005e0400008e02000010010000";
    s.mouse_sensitivity = 400;
    s.mouse_invert_y = true;
    s.cross_window_mouse_capture = true;
    s.kesh_controls = false;
    s.mouse_aim = false;
    s.diagnostics = false;
    s.renderer_type = "soft";
    s.virtual_stylus_sensitivity = 10;
    s.pad_aim_sensitivity = 250;
    for (int i = 0; i < kControlActionCount; ++i) {
        // The same key for all actions is kept as it is: neither save nor load looks for
        // duplicates.
        s.action_keys[i] = "Mouse Middle";
        s.action_pads[i] = "Pad Back";
    }
    // The equals sign in the path checks that a line is split at its first one only; spaces and
    // brackets must survive as well.
    s.rom_path = "/games/a=b/Zelvane (USA).nds";
    s.bios_path = "/bios dumps/";
    s.player_name = "Dr. K [2]";
    std::string first = save_and_read(s);

    // Takes over the path alone, so each value checked below must have come from the file.
    LauncherModSettings back = settings_at(s.settings_path);
    load_launcher_settings(&back);
    EXPECT_EQ(back.widescreen_mode, "fixed-21-9");
    EXPECT_EQ(back.keyboard_bindings[0], 500);
    EXPECT_EQ(back.gamepad_bindings[11], 111);
    EXPECT_EQ(back.rom_path, "/games/a=b/Zelvane (USA).nds");
    EXPECT_EQ(back.player_name, "Dr. K [2]");
    EXPECT_FALSE(back.mouse_aim);
    EXPECT_EQ(back.action_pads[22], "Pad Back");
    // A new path makes the second save write a new file. Comparing the full text then covers the
    // fields that have no check of their own above.
    back.settings_path = dir / "again.ini";
    EXPECT_EQ(save_and_read(back), first);
}

TEST(ModSettingsFile, MigratesOlderVersions) {
    // version_line carries its own line feed; empty means a file without a version, which counts
    // as version 0.
    struct Case {
        const char* version_line;
        int mouse, stylus;
        const char* renderer;
        int want_mouse, want_stylus;
        const char* want_renderer;
    };
    // Rows on both sides of a version pin where each step ends. Mouse 30 becomes 13 at version 9
    // but stays at 10; mouse 20 still becomes 13 at 10 and stays at 11. Mouse and stylus 100
    // change at version 1 and stay at 7. Renderer auto becomes compute at 7 and stays at 9. When a
    // step is added, add a row for the last version it changes and one for the first it leaves
    // alone.
    const Case cases[] = {
        {"", 100, 100, "auto", 13, 20, "compute"},  // 100 -> 30 -> 13
        {"", 20, 20, "soft", 13, 20, "soft"},
        {"settings_version=1\n", 100, 100, "auto", 13, 20, "compute"},
        {"settings_version=1\n", 30, 30, "auto", 13, 30, "compute"},
        {"settings_version=7\n", 100, 100, "auto", 100, 100, "compute"},
        {"settings_version=7\n", 30, 50, "soft", 13, 50, "soft"},
        {"settings_version=9\n", 30, 20, "auto", 13, 20, "auto"},
        {"settings_version=9\n", 20, 20, "auto", 13, 20, "auto"},
        {"settings_version=10\n", 30, 20, "auto", 30, 20, "auto"},
        {"settings_version=10\n", 20, 20, "auto", 13, 20, "auto"},
        {"settings_version=11\n", 20, 100, "auto", 20, 100, "auto"},
        {"settings_version=11\n", 30, 30, "auto", 30, 30, "auto"},
        {"settings_version=12\n", 20, 100, "auto", 20, 100, "auto"},
        {"settings_version=-3\n", 100, 20, "auto", 13, 20, "compute"},  // refused: stays version 0
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps one row's file from reaching the next.
        TempDir dir;
        std::string text = std::string(c.version_line) + "mouse_sensitivity=" + std::to_string(c.mouse) +
                           "\nvirtual_stylus_sensitivity=" + std::to_string(c.stylus) +
                           "\nrenderer_type=" + c.renderer + "\n";
        LauncherModSettings s = load_text(dir, text);
        SCOPED_TRACE(text);
        EXPECT_EQ(s.mouse_sensitivity, c.want_mouse);
        EXPECT_EQ(s.virtual_stylus_sensitivity, c.want_stylus);
        EXPECT_EQ(s.renderer_type, c.want_renderer);
    }
}

TEST(ModSettingsFile, MigrationTouchesOnlyKeysThatAppeared) {
    TempDir dir;
    LauncherModSettings s = settings_at(dir / "missing.ini");
    // Set in memory, not read from a file. At version 0 a mouse value of 100 read from a file
    // would end as 13; here it must stay, because its key did not appear.
    s.mouse_sensitivity = 100;
    s.renderer_type = "auto";
    s.kesh_controls = false;
    load_launcher_settings(&s);  // a missing file still migrates what is there
    EXPECT_EQ(s.mouse_sensitivity, 100);
    // The renderer step does not depend on the key having appeared, and kesh_controls=false is
    // carried over to mouse_aim in the same way.
    EXPECT_EQ(s.renderer_type, "compute");
    EXPECT_FALSE(s.mouse_aim);
    // A missing file must not count as unreadable, or the first save on a new installation would
    // be refused.
    EXPECT_FALSE(s.settings_unreadable);
}

TEST(ModSettingsFile, AcceptsOnlyValidValues) {
    struct Case {
        // A std::string and not a char pointer, because some rows hold a NUL and their length must
        // reach past it; those rows need the s suffix.
        std::string file;
        const char* key;
        const char* saved;
    };
    // A refused value leaves the field as it was: the default in one-line rows, the earlier line's
    // value in two-line rows. Numbers may have leading blanks and a plus sign, but no trailing
    // blank or hex, and an empty number reads as 0, so volume= saves 0. Booleans differ by key:
    // linear_filter takes 1 and automatic_quality takes 0, while mouse_invert_y and diagnostics
    // refuse digits. Rows without settings_version also pass through migration, which is why those
    // expecting a particular mouse value or auto state version 12.
    const Case cases[] = {
        {"adaptive_widescreen=false\n", "adaptive_widescreen", "false"},
        {"adaptive_widescreen=no\n", "adaptive_widescreen", "true"},
        {"hd_rendering=TRUE\n", "hd_rendering", "false"},
        {"hd_rendering=true\n", "hd_rendering", "true"},
        {"internal_resolution=5\n", "internal_resolution", "5"},
        {"internal_resolution=13\n", "internal_resolution", "4"},
        {"internal_resolution= +6\n", "internal_resolution", "6"},
        {"internal_resolution=6 \n", "internal_resolution", "4"},
        {"internal_resolution=0x6\n", "internal_resolution", "4"},
        {"texture_upscale=3\n", "texture_upscale", "2"},
        {"texture_upscale=4\n", "texture_upscale", "4"},
        {"hd_antialiasing=2\nhd_antialiasing=08\n", "hd_antialiasing", "2"},
        {"hd_antialiasing=0\n", "hd_antialiasing", "0"},
        {"frame_interpolation=true\nframe_interpolation=yes\n", "frame_interpolation", "true"},
        {"window_scale=7\n", "window_scale", "3"},
        {"window_scale=6\n", "window_scale", "6"},
        {"display_layout=0\n", "display_layout", "0"},
        {"display_layout=2\n", "display_layout", "1"},
        {"fullscreen=2\n", "fullscreen", "2"},
        {"fullscreen=3\n", "fullscreen", "0"},
        {"linear_filter=1\n", "linear_filter", "true"},
        {"linear_filter=true\nlinear_filter=yes\n", "linear_filter", "true"},
        {"automatic_quality=0\n", "automatic_quality", "false"},
        {"automatic_quality=off\n", "automatic_quality", "true"},
        {"supersampling=5\n", "supersampling", "1"},
        {"antialiasing=3\n", "antialiasing", "0"},
        {"antialiasing=08\n", "antialiasing", "8"},
        {"volume=\n", "volume", "0"},
        {"volume=101\n", "volume", "100"},
        {"volume=-1\n", "volume", "100"},
        {"volume=50\r\n", "volume", "50"},  // a CR before the line feed ends the line
        {"volume=50\r\r\n", "volume", "100"},  // only one
        {"volume=50\rvolume=60\n", "volume", "100"},  // a lone CR is part of the value
        {"volume=99999999999999999999\n", "volume", "100"},
        {"volume=5\nvolume=7\n", "volume", "7"},
        {"Volume=5\n", "volume", "100"},
        {"player_src=3\n", "player_src", "2"},
        {"player_src=0\n", "player_src", "0"},
        {"settings_version=12\nmouse_sensitivity=45\n", "mouse_sensitivity", "45"},
        {"settings_version=12\nmouse_sensitivity=9\n", "mouse_sensitivity", "13"},
        {"settings_version=12\nmouse_sensitivity=401\n", "mouse_sensitivity", "13"},
        {"mouse_invert_y=1\n", "mouse_invert_y", "false"},
        {"cross_window_mouse_capture=true\n", "cross_window_mouse_capture", "true"},
        {"kesh_controls=false\n", "mouse_aim", "false"},
        {"mouse_aim=false\nkesh_controls=true\n", "mouse_aim", "true"},
        {"diagnostics=0\n", "diagnostics", "true"},
        {"settings_version=12\nrenderer_type=auto\n", "renderer_type", "auto"},
        {"renderer_type=opengl\n", "renderer_type", "compute"},
        {"renderer_type=Soft\n", "renderer_type", "compute"},
        {"virtual_stylus_sensitivity=400\n", "virtual_stylus_sensitivity", "400"},
        {"pad_aim_sensitivity=10\n", "pad_aim_sensitivity", "10"},
        {"pad_aim_sensitivity=4000\n", "pad_aim_sensitivity", "100"},
        {"widescreen_mode=fixed-16-9\n", "widescreen_mode", "fixed-16-9"},
        {"widescreen_mode=fixed-4-3\nwidescreen_mode=Fixed-16-9\n", "widescreen_mode", "fixed-4-3"},
        {"keyboard_bindings=1,2,3\n", "keyboard_bindings", "82,81,80,79,29,27,22,4,20,26,40,42"},
        {"gamepad_bindings=0,1,2,3,4,5,6,7,8,9,10,27\n", "gamepad_bindings", "12,13,14,15,1,2,3,4,10,11,7,5"},
        {"gamepad_bindings=0,1,2,3,4,5,6,7,8,9,100,111\n", "gamepad_bindings", "0,1,2,3,4,5,6,7,8,9,100,111"},
        {"player_gamepad_guid=any text at all\n", "player_gamepad_guid", "any text at all"},
        {"rom_path=/a=b.nds\n", "rom_path", "/a=b.nds"},
        {"player_name=abc\n", "player_name", "abc"},
        {"player_name= abc\n", "player_name", ""},
        {"player_name=abcdefghijk\n", "player_name", ""},
        {"move-forward=Right Shift\n", "move-forward", "Right Shift"},
        {"pad-jump=whatever the file says\n", "pad-jump", "whatever the file says"},
        {"no equals sign\nplayer_name_override=zed\nunknown=1\n", "player_name", "corvale"},
        // A value holding a NUL is in no accepted set: the field keeps its previous value.
        {"jump=Sp\0ace\n"s, "jump", "Space"},
        {"pad-jump=Pad B\npad-jump=Pad\0 A\n"s, "pad-jump", "Pad B"},
        {"adaptive_widescreen=false\nadaptive_widescreen=false\0\n"s, "adaptive_widescreen", "false"},
        {"hd_rendering=true\0\n"s, "hd_rendering", "true"},
        {"volume=5\0\n"s, "volume", "100"},
        {"rom_path=/a.nds\nrom_path=/b\0.nds\n"s, "rom_path", "/a.nds"},
        {"player_gamepad_guid=\0\n"s, "player_gamepad_guid", ""},
        {"player_name=abc\nplayer_name=ab\0c\n"s, "player_name", "abc"},
        {"widescreen_mode=fixed-4-3\nwidescreen_mode=fixed-16-9\0\n"s, "widescreen_mode", "fixed-4-3"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LauncherModSettings s = load_text(dir, c.file);
        // Saving elsewhere makes sure that the text checked is the writer's output and not the
        // input still lying in mods.ini.
        s.settings_path = dir / "saved.ini";
        const std::string saved = save_and_read(s);
        EXPECT_EQ(saved_value(saved, c.key), c.saved) << c.file;
        // Searches the whole file, since a NUL could also land outside the one value compared
        // above.
        EXPECT_EQ(saved.find('\0'), std::string::npos) << c.file;
    }
}

TEST(ModSettingsFile, LineBreaksAndNulsNeverReachTheFile) {
    TempDir dir;
    LauncherModSettings s = settings_at(dir / "mods.ini");
    // Set in memory because a loaded value cannot contain a line feed. Written as it is, this one
    // would add a line volume=0, and the next load would mute the sound.
    s.rom_path = "/x.nds\nvolume=0";
    s.bios_path = "/bios\r";
    s.player_gamepad_guid = "guid\n";
    s.action_keys[0] = "W\nshoot=Z";
    // The s suffix keeps the characters after the NUL; a plain literal would be cut to Sp and test
    // something else.
    s.action_keys[4] = "Sp\0ace"s;
    s.action_pads[4] = "Pad B\r\n";
    s.action_pads[5] = "\0"s;
    // Capture has to start before the save, which reports each replaced value on stderr.
    testing::internal::CaptureStderr();
    std::string saved = save_and_read(s);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(saved.find('\r'), std::string::npos);
    EXPECT_EQ(saved.find('\0'), std::string::npos);
    EXPECT_EQ(saved_value(saved, "rom_path"), "");
    EXPECT_EQ(saved_value(saved, "bios_path"), "");
    EXPECT_EQ(saved_value(saved, "player_gamepad_guid"), "");
    EXPECT_EQ(saved_value(saved, "move-forward"), "W");
    // The bad value is replaced by the default, not trimmed: "Pad B\r\n" becomes Pad A, the
    // default for jump, and not Pad B.
    EXPECT_EQ(saved_value(saved, "pad-jump"), "Pad A");
    EXPECT_EQ(saved_value(saved, "jump"), "Space");
    EXPECT_EQ(saved_value(saved, "pad-morph-ball"), "Pad B");
    EXPECT_EQ(saved, read_file(golden_path()));  // nothing else changed, no line was added
    for (const char* key :
         {"rom_path", "bios_path", "player_gamepad_guid", "move-forward", "jump", "pad-jump", "pad-morph-ball"})
        EXPECT_NE(err.find(key), std::string::npos) << key;
    // The word volume occurred only inside the bad ROM path, so this shows that the message names
    // the key without repeating the value.
    EXPECT_EQ(err.find("volume"), std::string::npos);
}

TEST(ModSettingsFile, SaveFailuresReportAndKeepTheOldFile) {
    TempDir dir;
    // A plain file where the settings folder would have to be, so that folder cannot be created.
    write_file(dir / "plain-file", "x");
    LauncherModSettings under_file = settings_at(dir / "plain-file" / "mods.ini");
    EXPECT_FALSE(save_launcher_settings(&under_file));
    // The text names the part of the path that is wrong, not the file that cannot be made.
    EXPECT_EQ(under_file.error_text,
              "The launcher settings cannot be saved: " + (dir / "plain-file").string() + " is a file, not a folder.");

    // A folder occupies the settings file's own name. Its subfolder lets the test see later that
    // the failed save removed nothing.
    fs::create_directories(dir / "folder.ini" / "inside");
    LauncherModSettings onto_folder = settings_at(dir / "folder.ini");
    EXPECT_FALSE(save_launcher_settings(&onto_folder));
    // Each text names the file and why it failed.
    const std::string onto_folder_text =
        "The launcher settings cannot be saved: " + (dir / "folder.ini").string() + " is a folder.";
    EXPECT_EQ(onto_folder.error_text, onto_folder_text);
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini" / "inside"));
    // Returns 1 for success and 0 for failure, the reverse of remember_rom_and_bios.
    EXPECT_EQ(commit_launcher_settings(&onto_folder, "/game.nds"), 0);
    EXPECT_EQ(get_settings_error(&onto_folder), onto_folder_text);

    // A later good save clears the error.
    onto_folder.settings_path = dir / "good.ini";
    EXPECT_EQ(commit_launcher_settings(&onto_folder, nullptr), 1);
    // Compares text, because the function returns a C string and EXPECT_EQ with a literal would
    // compare addresses. No error, or no settings at all, gives an empty string and not null.
    EXPECT_STREQ(get_settings_error(&onto_folder), "");
    EXPECT_STREQ(get_settings_error(nullptr), "");
    EXPECT_EQ(commit_launcher_settings(nullptr, "/game.nds"), 0);
    std::vector<std::string> names = folder_entries(dir.path());
    EXPECT_EQ(names.size(), 3u);  // plain-file, folder.ini, good.ini: no temporary file left
}

// The problem found at start is what the window reports until it is gone; a failure the
// problem does not explain stays until a save says otherwise.
TEST(ModSettingsFile, TheProblemIsLookedAtAgainAndGoesWhenItIsGone) {
    TempDir dir;
    write_file(dir / "ZelvaneMerido", "x");
    LauncherModSettings s = settings_at(dir / "ZelvaneMerido" / "mods.ini");
    load_launcher_settings(&s);
    EXPECT_FALSE(s.settings_unreadable);   // no file can stand there: nothing to protect
    // True asks for a look at the disk now; false lets a recent result stand, as the steps below
    // show.
    refresh_settings_problem(&s, true);
    const std::string problem =
        "The launcher settings cannot be saved: " + (dir / "ZelvaneMerido").string() + " is a file, not a folder.";
    EXPECT_EQ(s.error_text, problem);
    EXPECT_EQ(get_settings_error(&s), problem);

    fs::remove(dir / "ZelvaneMerido");
    refresh_settings_problem(&s, false);   // looked at a moment ago
    // The obstacle is already gone, yet the text stays because this call did not look again.
    EXPECT_EQ(s.error_text, problem);
    refresh_settings_problem(&s, true);
    EXPECT_EQ(s.error_text, "");
    EXPECT_TRUE(save_launcher_settings(&s)) << s.error_text;

    // The path is good after the save above, so the refresh finds no problem; it must not take
    // that as a reason to clear a text it did not set.
    s.error_text = "Could not finish launcher mod settings: disk full";
    refresh_settings_problem(&s, true);
    EXPECT_EQ(s.error_text, "Could not finish launcher mod settings: disk full");
}

TEST(ModSettingsFile, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    fs::path path = dir / "mods.ini";
    // A folder fails to read as a file for every user, while removed read permission would not
    // stop root.
    fs::create_directories(path);  // exists, cannot be read as a file
    LauncherModSettings s = settings_at(path);
    s.volume = 55;
    testing::internal::CaptureStderr();
    load_launcher_settings(&s);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path.string()), std::string::npos);
    EXPECT_TRUE(s.settings_unreadable);
    // The failed load left the fields alone; a reset to defaults would give 100.
    EXPECT_EQ(s.volume, 55);

    // Even when the file has become readable in the meantime, its contents were never seen.
    fs::remove(path);
    write_file(path, "volume=10\n");
    // The refusal comes from the flag set by the load, not from the state of the disk now. Writing
    // would replace volume=10, which this record has not seen.
    EXPECT_FALSE(save_launcher_settings(&s));
    EXPECT_NE(s.error_text.find(path.string()), std::string::npos) << s.error_text;
    EXPECT_NE(s.error_text.find("Move it away to start from the defaults."), std::string::npos);
    EXPECT_EQ(read_file(path), "volume=10\n");
    // Here 1 means failure: this call saves too, so the same flag stops it.
    EXPECT_EQ(remember_rom_and_bios(&s, "/x.nds", ""), 1);

    // A file far larger than any settings file is treated the same way.
    write_file(path, std::string(2 << 20, 'x'));
    // A new record is needed because s still carries its flag. The file is 2 << 20, or 2,097,152,
    // bytes long.
    LauncherModSettings big = settings_at(path);
    testing::internal::CaptureStderr();
    load_launcher_settings(&big);
    // The text is not needed, but the call is: it ends the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(big.settings_unreadable);
    EXPECT_FALSE(save_launcher_settings(&big));
    EXPECT_EQ(fs::file_size(path), size_t(2 << 20));
}

TEST(ModSettingsFile, RememberSelectionSaves) {
    TempDir dir;
    LauncherModSettings s = settings_at(dir / "mods.ini");
    s.rom_path = "/old.nds";
    // An empty ROM path counts as nothing chosen: the call succeeds and keeps the old path.
    EXPECT_EQ(remember_rom_and_bios(&s, "", "/bios"), 0);
    EXPECT_EQ(s.rom_path, "/old.nds");
    // A null BIOS folder is taken as empty, so bios_path ends up blank.
    EXPECT_EQ(remember_rom_and_bios(&s, "/new.nds", nullptr), 0);
    EXPECT_EQ(s.bios_path, "");
    // The test makes no save call of its own, so this file must come from remember_rom_and_bios.
    std::string saved = read_file(s.settings_path);
    EXPECT_EQ(saved_value(saved, "rom_path"), "/new.nds");
    EXPECT_EQ(saved_value(saved, "bios_path"), "");
    EXPECT_EQ(remember_rom_and_bios(nullptr, "/new.nds", ""), 1);
}

TEST(ModSettingsHelpers, PlayerNames) {
    // The length is passed separately, so a NUL within it is judged as a character, and "a\0b"
    // with length 3 is refused rather than read as a.
    struct Case {
        const char* name;
        size_t length;
        bool valid;
    };
    // A valid name has 1 to 10 bytes of permitted characters and no space at either end; a space
    // in the middle is fine.
    const Case cases[] = {
        {"a", 1, true},
        {"corvale", 7, true},
        {"abcdefghij", 10, true},
        {"abcdefghijk", 11, false},
        {"", 0, false},
        {" ab", 3, false},
        {"ab ", 3, false},
        {"a b", 3, true},
        {"x-_.,!?'()", 10, true},
        {"[]{}+=@#&*", 10, true},
        {"a:;/b", 5, true},
        {"a\tb", 3, false},
        {"\xC3\xA9t\xC3\xA9", 6, false},
        {"a<b", 3, false},
        {"a\"b", 3, false},
        {"a\\b", 3, false},
        {"a~b", 3, false},
        {"a%b", 3, false},
        {"a\0b", 3, false},
        {nullptr, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_valid_player_name(c.name, c.length), c.valid) << (c.name ? c.name : "(null)");
}

TEST(ModSettingsHelpers, BindingLists) {
    struct Case {
        const char* text;
        bool gamepad;
        bool accepted;
    };
    // A list needs exactly twelve numbers with single commas and no blanks. Keyboard codes run
    // from 0 to 511; gamepad codes are 0 to 26 or 100 to 111, so 27, 99 and 112 mark the gaps. The
    // sign is read as part of the number: -0 is 0 and passes, -1 does not.
    const Case cases[] = {
        {"1,2,3,4,5,6,7,8,9,10,11,12", false, true},
        {"0,0,0,0,0,0,0,0,0,0,0,511", false, true},
        {"0,0,0,0,0,0,0,0,0,0,0,512", false, false},
        {"-0,0,0,0,0,0,0,0,0,0,0,0", false, true},
        {"-1,0,0,0,0,0,0,0,0,0,0,0", false, false},
        {"1,2,3", false, false},
        {"1, 2,3,4,5,6,7,8,9,10,11,12", false, false},
        {"1,2,3,4,5,6,7,8,9,10,11,12,", false, false},
        {",1,2,3,4,5,6,7,8,9,10,11,12", false, false},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13", false, false},
        {"1,,3,4,5,6,7,8,9,10,11,12", false, false},
        {"99999999999,2,3,4,5,6,7,8,9,10,11,12", false, false},
        {"", false, false},
        {"26,100,111,0,0,0,0,0,0,0,0,0", true, true},
        {"27,0,0,0,0,0,0,0,0,0,0,0", true, false},
        {"99,0,0,0,0,0,0,0,0,0,0,0", true, false},
        {"112,0,0,0,0,0,0,0,0,0,0,0", true, false},
        {"300,0,0,0,0,0,0,0,0,0,0,0", true, false},
    };
    for (const Case& c : cases) {
        int values[kDsButtonCount];
        // No row contains 77, so a first value other than 77 means that the list was taken over.
        for (int& v : values) v = 77;
        parse_binding_list(c.text, std::strlen(c.text), c.gamepad, values);
        bool replaced = values[0] != 77;
        EXPECT_EQ(replaced, c.accepted) << c.text;
        if (!replaced) {
            // The row ending in 512 fails only at its twelfth number; a parser that stored values
            // as it read them would leave eleven behind.
            for (int v : values) EXPECT_EQ(v, 77) << c.text;  // all or nothing
        }
    }
    const int list[kDsButtonCount] = {-5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 511};
    // Formatting does no range check: -5 is written although the parser would refuse it.
    EXPECT_EQ(format_binding_list(list), "-5,0,1,2,3,4,5,6,7,8,9,511");
    int out[kDsButtonCount] = {};
    // The twelve numbers with their commas take 26 characters, so xyz lies just past the end and
    // must not be read.
    parse_binding_list("1,2,3,4,5,6,7,8,9,10,11,12xyz", 26, false, out);  // length bounds the text
    EXPECT_EQ(out[11], 12);
}

TEST(ModSettingsHelpers, RenderersFoldersAndFirmwareState) {
    EXPECT_EQ(parse_renderer_kind("auto"), 0);
    EXPECT_EQ(parse_renderer_kind("compute"), 1);
    EXPECT_EQ(parse_renderer_kind("soft"), 2);
    // An unknown or null name falls back to 1, the value for compute. Callers that must tell a bad
    // name from compute need is_valid_renderer_name.
    EXPECT_EQ(parse_renderer_kind("opengl"), 1);
    EXPECT_EQ(parse_renderer_kind(nullptr), 1);
    EXPECT_TRUE(is_valid_renderer_name("soft"));
    EXPECT_FALSE(is_valid_renderer_name("Soft"));
    EXPECT_FALSE(is_valid_renderer_name(nullptr));

    TempDir dir;
    write_file(dir / "bios" / "biosnds7.rom", "x");
    EXPECT_EQ(folder_of_path(nullptr), fs::path());
    EXPECT_EQ(folder_of_path(""), fs::path());
    // An existing folder is returned as it is, while a file gives its parent. A path that does not
    // exist is treated like a file, so gone/x.rom gives gone.
    EXPECT_EQ(folder_of_path((dir / "bios").c_str()), dir / "bios");
    EXPECT_EQ(folder_of_path((dir / "bios" / "biosnds7.rom").c_str()), dir / "bios");
    EXPECT_EQ(folder_of_path((dir / "gone" / "x.rom").c_str()), dir / "gone");

    // The path is only computed, as /c need not exist: the result lies beside mods.ini, and the
    // flag picks the file name, so the two firmware states do not overwrite each other.
    EXPECT_EQ(firmware_state_path("/c/ZelvaneMerido/mods.ini", true), fs::path("/c/ZelvaneMerido/firmware-generated.bin"));
    EXPECT_EQ(firmware_state_path("/c/ZelvaneMerido/mods.ini", false), fs::path("/c/ZelvaneMerido/firmware-retail.bin"));
}
