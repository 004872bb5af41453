// The SNES runtime config.ini: the console-name test, the runtime keys read into the
// settings block (one table of cases, the host's feature flags) and written back only when
// changed, [GamepadMap] lists and captures, [Controller.<guid>] profiles, the per-frame
// pad assignment (which keeps the file's text instead of reading it every frame), and the
// SNES labels.
#include "lumora/input/snes_runtime_config.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/snes_bindings.h"

#include <SDL3/SDL_gamepad.h>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;
using input_test::on_pad;
using input_test::pad;

namespace {

// Two different pads. Each GUID becomes part of a section header, [Controller.<guid>], and is the
// key by which a pad is recognised again.
constexpr const char* kGuidA = "030000005e0400008e02000014010000";
constexpr const char* kGuidB = "050000004c050000cc09000000810000";
// The list order is not the order of the console buttons that captures and pad_label use. Console
// button 4 is list position 6 (B), button 8 is position 10 (Lb) and button 10 is position 5
// (Start).
constexpr const char* kDefaultList = "DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb";

// With offers_all false the runtime keys behind these flags must be neither read nor written.
// config_path stays null, which makes config.ini in the working folder the file.
MeridoLauncherCHostConfig snes_host(bool offers_all) {
    MeridoLauncherCHostConfig host{};
    host.console_name = "SUPER NINTENDO";
    const int on = offers_all ? 1 : 0;
    host.shader_choice = host.frame_blending_choice = host.vsync_choice = host.renderer_choice = on;
    host.msu1_choice = host.run_ahead_choice = host.rewind_choice = on;
    return host;
}

// The values are mostly different from zero and from what the test files hold, so a field that was
// left alone can be told from one that was cleared or read. Fields not set here are zero.
LauncherUserSettings host_filled() {
    LauncherUserSettings s{};
    s.window_scale = 3;
    s.sample_rate = 32040;
    s.volume = 100;
    s.vsync_mode = 1;
    s.rewind_buffer = 50;
    s.rewind_interval = 15;
    s.player_input_source[0] = 1;
    std::snprintf(s.renderer_name, sizeof s.renderer_name, "opengl");
    return s;
}

class SnesConfigTest : public InWorkingFolder {
protected:
    // The load fills the model's labels from the config.ini present at that moment; a test that
    // needs certain text behind them writes the file first or loads again.
    std::unique_ptr<LauncherModel> start() {
        auto m = blank_model("snes");
        load_key_bindings(m.get(), nullptr, nullptr);
        return m;
    }
    // Joins the twelve tokens of one player, index 0 or 1, with ", ". An empty token leaves
    // nothing between its commas, so it stays visible as a gap in the expected lists.
    static std::string map_list(int index) {
        char slots[kSnesMapSlots][kSnesTokenSize];
        snes_gamepad_map_read(index, slots);
        std::string list;
        for (int i = 0; i < kSnesMapSlots; ++i) list += (i ? ", " : "") + std::string(slots[i]);
        return list;
    }
    // The buffer starts as "stale", so an expected "" also proves that a read which finds nothing
    // clears the caller's buffer.
    static std::string profile(const char* guid, const char* key) {
        char value[128] = "stale";
        snes_controller_profile_read(guid, key, value, sizeof value);
        return value;
    }
    // Replacing a file through a rename gives it another inode even when the bytes are the same,
    // which a comparison of the text would miss. 0 means there is no such file.
    ino_t inode(const std::string& name) const {
        struct stat st {};
        return ::stat(file(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

}  // namespace

TEST_F(SnesConfigTest, ConsoleName) {
    // The whole name must match apart from case: a longer name that begins the same way fails, and
    // so does one with two spaces.
    const struct {
        const char* name;
        int want;
    } cases[] = {{"SUPER NINTENDO", 1}, {"Super Nintendo", 1}, {"SUPER NINTENDO ENTERTAINMENT", 0},
                 {"SUPER  NINTENDO", 0}, {"", 0},              {nullptr, 0}};
    for (const auto& c : cases) {
        MeridoLauncherCHostConfig host{};
        host.console_name = c.name;
        EXPECT_EQ(is_super_nintendo_name(&host), c.want) << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(is_super_nintendo_name(nullptr), 0);
    EXPECT_EQ(name_equals_ignore_case("keymap", "KeyMap"), 1);
    EXPECT_EQ(name_equals_ignore_case("KeyMap", nullptr), 0);

    // Another console reads and writes nothing.
    write("config.ini", "[Graphics]\nWindowScale = 5\n");
    MeridoLauncherCHostConfig ds{};
    ds.console_name = "NINTENDO DS";
    // The file offers 5 for a scale of 3, and the volume is then changed against before, so both
    // the read and the write would have something to do if the console name were not checked.
    LauncherUserSettings s = host_filled(), before = s;
    read_snes_runtime_config(&s, &ds);
    EXPECT_EQ(s.window_scale, 3);
    s.volume = 10;
    write_snes_runtime_config(&s, &before, &ds);
    read_snes_runtime_config(nullptr, &ds);
    write_snes_runtime_config(nullptr, &before, &ds);
    EXPECT_EQ(read("config.ini"), "[Graphics]\nWindowScale = 5\n");
}

TEST_F(SnesConfigTest, ReadingTheRuntimeKeys) {
    write("config.ini", fixture("snes-config.ini"));
    const MeridoLauncherCHostConfig host = snes_host(true);
    LauncherUserSettings s = host_filled();
    read_snes_runtime_config(&s, &host);
    EXPECT_EQ(s.window_scale, 4);
    EXPECT_EQ(s.fullscreen_mode, 1);
    EXPECT_EQ(s.linear_filter, 1);
    // The '#' has no space before it and stays part of the path, whereas "WindowScale = 2 # two"
    // in ReadingCases reads as 2.
    EXPECT_STREQ(s.shader_path, "shaders/crt#2.glslp");
    EXPECT_EQ(s.frame_blending, 1);
    EXPECT_EQ(s.vsync_mode, 3);
    EXPECT_STREQ(s.renderer_name, "vulkan");
    EXPECT_EQ(s.sample_rate, 48000);
    EXPECT_EQ(s.volume, 80);
    EXPECT_EQ(s.msu1_music, 1);
    EXPECT_STREQ(s.msu1_folder, "/music/msu");
    EXPECT_EQ(s.skip_launcher, 0);
    EXPECT_EQ(s.run_ahead, 2);
    EXPECT_EQ(s.rewind, 1);
    EXPECT_EQ(s.rewind_buffer, 300);
    EXPECT_EQ(s.rewind_interval, 4);
    // Source 2 is a gamepad and 1 the keyboard.
    EXPECT_EQ(s.player_input_source[0], 2);
    EXPECT_EQ(s.player_input_source[1], 1);
    EXPECT_STREQ(s.player_gamepad_id[0], kGuidA);
    EXPECT_STREQ(s.player_gamepad_id[1], "");
    EXPECT_EQ(s.player_deadzone[0], 25);
    EXPECT_EQ(s.player_deadzone[1], 0);  // 101 is out of range
    // No field takes IgnoreAspectRatio, OutputMethod, DisplayAspect or EnableAudio.
    EXPECT_EQ(s.aspect_ratio, 0);

    // Without the host's offers the gated keys stay as the host filled them.
    const MeridoLauncherCHostConfig plain = snes_host(false);
    // The host's vsync 1, opengl and rewind buffer 50 all differ from the file's 3, vulkan and
    // 300, so a gated key that was read by mistake shows. The window scale is not gated and is
    // still taken.
    LauncherUserSettings p = host_filled();
    read_snes_runtime_config(&p, &plain);
    EXPECT_EQ(p.window_scale, 4);
    EXPECT_STREQ(p.shader_path, "");
    EXPECT_EQ(p.vsync_mode, 1);
    EXPECT_STREQ(p.renderer_name, "opengl");
    EXPECT_EQ(p.msu1_music, 0);
    EXPECT_EQ(p.run_ahead, 0);
    EXPECT_EQ(p.rewind, 0);
    EXPECT_EQ(p.rewind_buffer, 50);
    EXPECT_EQ(p.frame_blending, 0);
}

TEST_F(SnesConfigTest, ReadingCases) {
    const MeridoLauncherCHostConfig host = snes_host(true);
    // The line has 15 characters and 2040 blanks, 2055 before its line feed. The value itself is
    // valid, so only the length can make the reader pass over it.
    const std::string too_long = "[Graphics]\nWindowScale = 2" + std::string(2040, ' ') + "\n";
    const struct {
        // Section and key names ignore case and surrounding blanks, a header without its closing
        // bracket opens no section, and of two lines for one key the later counts: 2 and then 5
        // gives 5.
        std::string text;
        // The expected results. A line that was not accepted leaves the host's scale 3 and vsync
        // 1, as the out-of-range 9 does. "false" and "0" both give vsync 2.
        int scale, vsync;
        // Null stands for 63 times 'r', the longest name that fits the field with its terminator.
        // One character more is not cut but refused, and "opengl" stays; an empty value does clear
        // the name.
        const char* renderer;
    } cases[] = {
        {"[graphics]\nwindowscale = 6\n", 6, 1, "opengl"},
        {"  [ Graphics ]  \n\tWindowScale\t=\t5\t\n", 5, 1, "opengl"},
        {"[Graphics]\nWindowScale = 9\nVSync = false\n", 3, 2, "opengl"},
        {"[Graphics]\nWindowScale = 3x\nVSync = 0\n", 3, 2, "opengl"},
        {"[Graphics]\nWindowScale = +2\nVSync = TRUE\n", 2, 1, "opengl"},
        {"[Graphics]\nWindowScale = 2 # two\nVSync = maybe\n", 2, 1, "opengl"},
        {"[Graphics]\n# WindowScale = 2\n; WindowScale = 2\nWindowScale 2\n", 3, 1, "opengl"},
        {"WindowScale = 2\n[Sound]\nWindowScale = 2\n", 3, 1, "opengl"},
        {"[Graphics\nWindowScale = 2\n", 3, 1, "opengl"},
        {"[Graphics]\nWindowScale = 2\nWindowScale = 5\n", 5, 1, "opengl"},
        {"[Graphics]\nRenderer = " + std::string(63, 'r') + "\n", 3, 1, nullptr},
        {"[Graphics]\nRenderer = " + std::string(64, 'r') + "\n", 3, 1, "opengl"},
        {"[Graphics]\nRenderer =\n", 3, 1, ""},
        {too_long, 3, 1, "opengl"},
        // The last line without a line feed is taken whatever its length.
        {too_long.substr(0, too_long.size() - 1), 2, 1, "opengl"},
        {"[Graphics]\r\nWindowScale = 2\r\n", 2, 1, "opengl"},
    };
    for (const auto& c : cases) {
        write("config.ini", c.text);
        // Fresh settings for each case, or a value read in one would pass for the host's in the
        // next.
        LauncherUserSettings s = host_filled();
        read_snes_runtime_config(&s, &host);
        EXPECT_EQ(s.window_scale, c.scale) << c.text.substr(0, 60);
        EXPECT_EQ(s.vsync_mode, c.vsync) << c.text.substr(0, 60);
        EXPECT_EQ(std::string(s.renderer_name), c.renderer ? c.renderer : std::string(63, 'r')) << c.text.substr(0, 60);
    }
    // The host's config path is the file; a missing one leaves everything.
    std::filesystem::create_directories(file("snes"));
    write("snes/runtime.ini", "[Sound]\nVolume = 7\n");
    MeridoLauncherCHostConfig hosted = host;
    hosted.config_path = "snes/runtime.ini";
    LauncherUserSettings s = host_filled();
    read_snes_runtime_config(&s, &hosted);
    EXPECT_EQ(s.volume, 7);
    // The settings are kept from the read before, so the 7 shows that a missing file restores no
    // defaults.
    hosted.config_path = "snes/missing.ini";
    read_snes_runtime_config(&s, &hosted);
    EXPECT_EQ(s.volume, 7);
}

TEST_F(SnesConfigTest, WritingOnlyChangedKeys) {
    const MeridoLauncherCHostConfig host = snes_host(true);
    write("config.ini", fixture("snes-config.ini"));
    LauncherUserSettings before = host_filled();
    // The state read from the file is the baseline. The write compares the settings with it field
    // by field and touches the keys that differ, so equal settings must not touch the file at all.
    read_snes_runtime_config(&before, &host);
    const ino_t original = inode("config.ini");
    LauncherUserSettings now = before;
    write_snes_runtime_config(&now, &before, &host);
    EXPECT_EQ(read("config.ini"), fixture("snes-config.ini"));
    EXPECT_EQ(inode("config.ini"), original);  // not even rewritten

    now.vsync_mode = 2;
    now.window_scale = 9;                  // out of range: not written
    now.sample_rate = 44100;
    now.player_input_source[1] = 2;
    std::snprintf(now.renderer_name, sizeof now.renderer_name, "soft\nware");  // a line break: not written
    std::snprintf(now.shader_path, sizeof now.shader_path, "%s", "none.glslp");
    write_snes_runtime_config(&now, &before, &host);
    std::string want = fixture("snes-config.ini");
    // A changed value takes the comment behind it along, as AudioFreq shows. The one change of
    // player 2's source alters SourceP2 and also adds EnableGamepad2. Each text to replace must
    // occur in the fixture, because replace throws when find gives npos.
    for (auto [from, to] : {std::pair{"VSync = adaptive", "VSync = 0"}, {"Shader = shaders/crt#2.glslp", "Shader = none.glslp"},
                            {"AudioFreq = 48000 ; the output rate", "AudioFreq = 44100"},
                            {"SourceP2 = 1", "SourceP2 = 2"},
                            {"DeadzoneP2 = 101\n", "DeadzoneP2 = 101\nEnableGamepad2 = true\n"}})
        want.replace(want.find(from), std::strlen(from), to);
    EXPECT_EQ(read("config.ini"), want);

    // VSync 3 is written as adaptive; a keyboard player switches its gamepad off; without
    // the offers the gated keys are not written.
    before = now;
    now.vsync_mode = 3;
    now.player_input_source[1] = 1;
    now.rewind_buffer = 200;
    const MeridoLauncherCHostConfig plain = snes_host(false);
    // EnableGamepad2 is not gated and is written even here. VSync and Depth keep the values of the
    // earlier write and of the fixture.
    write_snes_runtime_config(&now, &before, &plain);
    EXPECT_NE(read("config.ini").find("VSync = 0\n"), std::string::npos);
    EXPECT_NE(read("config.ini").find("EnableGamepad2 = false\n"), std::string::npos);
    EXPECT_NE(read("config.ini").find("Depth = 300\n"), std::string::npos);
    // The same two settings blocks again, this time with the offers: before was not altered by the
    // first write, so the gated changes are still pending and now go out.
    write_snes_runtime_config(&now, &before, &host);
    EXPECT_NE(read("config.ini").find("VSync = adaptive\n"), std::string::npos);
    EXPECT_NE(read("config.ini").find("Depth = 200\n"), std::string::npos);

    // A missing file is created with the changed keys only.
    std::filesystem::remove(file("config.ini"));
    LauncherUserSettings fresh = host_filled(), changed = fresh;
    changed.player_input_source[0] = 2;
    write_snes_runtime_config(&changed, &fresh, &host);
    // One changed field gives two keys in two sections. The other host values, such as the volume
    // of 100, equal the baseline and do not appear.
    EXPECT_EQ(read("config.ini"), "[Controller]\nSourceP1 = 2\n\n[GamepadMap]\nEnableGamepad1 = true\n");
}

TEST_F(SnesConfigTest, GamepadMapListsAndCaptures) {
    auto m = start();
    EXPECT_EQ(map_list(0), kDefaultList);
    write("config.ini", "[gamepadmap]\n  controls = B, A  # mine\nControls = X\n");
    // The first of the two lines counts here, unlike for the runtime keys, where the last does.
    // Its two tokens fill positions 0 and 1, and the positions it does not reach keep their
    // defaults.
    EXPECT_EQ(map_list(0), "B, A, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Lb, Rb");
    EXPECT_EQ(map_list(1), kDefaultList);
    write("config.ini", "[GamepadMap]\nControlsP2 = ,Guide,,,,,,,,,,,Extra\n");
    // A position that is present but empty stays empty rather than taking its default, and
    // "Extra", beyond the twelfth position, is dropped.
    EXPECT_EQ(map_list(1), ", Guide, , , , , , , , , , ");

    write("config.ini", "[KeyMap]\nReset = Ctrl+R\n");
    // A right shoulder captured for L (console button 8) goes to position 10.
    capture_pad_binding(m.get(), 1, 8, 1, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, 0);
    EXPECT_STREQ(m->pad_label[0][8], "R1");
    // A capture writes the complete list, with defaults for the positions not captured, and leaves
    // [KeyMap] as it was. Rb now stands at positions 10 and 11: a token already in use elsewhere
    // is not removed there.
    EXPECT_EQ(read("config.ini"), "[KeyMap]\nReset = Ctrl+R\n\n[GamepadMap]\nControls = DpadUp, DpadDown, DpadLeft, "
                                  "DpadRight, Back, Start, B, A, Y, X, Rb, Rb\n");
    // The left trigger pushed gives L2; a stick or a trigger pulled back does nothing.
    capture_pad_binding(m.get(), 2, 4, 2, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 1);
    EXPECT_STREQ(m->pad_label[1][4], "L2");
    const std::string text = read("config.ini");
    // None of these five may change the file: a stick axis, a trigger in the negative direction, a
    // button without a token, player 3, and console button 12, one past the last.
    capture_pad_binding(m.get(), 2, 4, 2, SDL_GAMEPAD_AXIS_LEFTX, 1);
    capture_pad_binding(m.get(), 2, 4, 2, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -1);
    capture_pad_binding(m.get(), 2, 4, 1, SDL_GAMEPAD_BUTTON_MISC1, 0);
    capture_pad_binding(m.get(), 3, 4, 1, 0, 0);
    capture_pad_binding(m.get(), 1, 12, 1, 0, 0);
    EXPECT_EQ(read("config.ini"), text);
    EXPECT_EQ(map_list(1), "DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, L2, A, Y, X, Lb, Rb");
    // Clearing empties the token; the label of an empty token is "(unbound)".
    capture_pad_binding(m.get(), 2, 4, 0, 0, 0);
    EXPECT_STREQ(m->pad_label[1][4], "(unbound)");
    // Loading again takes the label from the file, so the emptied token has to be stored as empty
    // and must not turn back into the default B.
    load_key_bindings(m.get(), nullptr, nullptr);
    EXPECT_STREQ(m->pad_label[1][4], "(unbound)");
    EXPECT_STREQ(m->pad_label[1][10], "Start");
    EXPECT_STREQ(m->pad_label[0][0], "D-Pad Up");
    // The other profiles leave the map alone.
    auto nds = blank_model("nds");
    // The player is an index from 0 here, while the capture calls count players from 1.
    snes_set_gamepad_map_button(nds.get(), 0, 0, 1, 0, 0);
    EXPECT_EQ(map_list(0), "DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, B, A, Y, X, Rb, Rb");
    snes_gamepad_map_reset(0);
    EXPECT_EQ(map_list(0), kDefaultList);
}

TEST_F(SnesConfigTest, ControllerProfiles) {
    auto m = start();
    on_pad(m.get(), 1, kGuidA);
    std::snprintf(m->pad_name[0], 64, "Desk Pad");
    m->settings.player_deadzone[0] = 130;
    EXPECT_EQ(snes_has_controller_profile(m.get(), 1), 0);
    // The profile is saved from the player's current map, so the capture comes first. South is the
    // token A and console button 4 is position 6, which gives the "Start, A, A" in the text. The
    // deadzone of 130 is limited to 100 on the way.
    capture_pad_binding(m.get(), 1, 4, 1, SDL_GAMEPAD_BUTTON_SOUTH, 0);
    snes_save_controller_profile(m.get(), 1);
    const std::string section = std::string("[Controller.") + kGuidA + "]\n";
    EXPECT_NE(read("config.ini").find(section + "Controls = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, A, A, "
                                                "Y, X, Lb, Rb\nDeadzone = 100\nName = Desk Pad\n"),
              std::string::npos);
    EXPECT_EQ(snes_has_controller_profile(m.get(), 1), 1);

    // The line break is dropped from the name; kept, it would split the value over two lines of
    // the file.
    snes_rename_controller(m.get(), 1, "Couch\nPad");
    EXPECT_STREQ(m->pad_name[0], "CouchPad");
    EXPECT_EQ(profile(kGuidA, "name"), "CouchPad");
    EXPECT_EQ(profile(kGuidA, "NameCustom"), "1");
    // An empty name changes nothing: CouchPad is still the name when the profile is applied to
    // player 2 below.
    snes_rename_controller(m.get(), 1, "");

    // Applying the saved profile on player 2's copy of the pad.
    on_pad(m.get(), 2, kGuidA);
    // The profile belongs to the GUID, not to the player, so what player 1 saved reaches player
    // 2's deadzone, name, map and labels.
    snes_apply_controller_profile(m.get(), 2);
    EXPECT_EQ(m->settings.player_deadzone[1], 100);
    EXPECT_STREQ(m->pad_name[1], "CouchPad");
    EXPECT_EQ(map_list(1), "DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, A, A, Y, X, Lb, Rb");
    EXPECT_STREQ(m->pad_label[1][4], "A");

    snes_forget_controller(m.get(), 1);
    // Forgetting empties the values but keeps the section and its keys. Empty values do not count
    // as a profile, and neither does the remaining NameCustom = 0.
    EXPECT_NE(read("config.ini").find(section + "Controls = \nDeadzone = \nName = \nNameCustom = 0\n"),
              std::string::npos);
    EXPECT_EQ(snes_has_controller_profile(m.get(), 1), 0);
    EXPECT_EQ(profile(kGuidA, "Controls"), "");
    // The deadzone of a pad without one is 10.
    snes_apply_controller_profile(m.get(), 2);
    EXPECT_EQ(m->settings.player_deadzone[1], 10);

    // A section is read whole-key, ignoring case, with ';' comments and '#' kept in values.
    write("config.ini", std::string("[controller.") + kGuidA + "]\n; Name = no\nNameX = no\n name = Pad # one \n");
    EXPECT_EQ(profile(kGuidA, "Name"), "Pad # one");
    EXPECT_EQ(profile(kGuidB, "Name"), "");
    EXPECT_EQ(profile("", "Name"), "");
    // Room for three characters and the terminator: "Pad # one" is cut to "Pad", and the result
    // still says found.
    char tiny[4];
    EXPECT_EQ(snes_controller_profile_read(kGuidA, "Name", tiny, sizeof tiny), 1);
    EXPECT_STREQ(tiny, "Pad");
    // Found means a non-empty text: a damaged value that begins with a NUL byte is none.
    write("config.ini", std::string("[Controller.") + kGuidA + "]\nName = " + std::string(1, '\0') + "Pad\n");
    char value[64] = "old";
    EXPECT_EQ(snes_controller_profile_read(kGuidA, "Name", value, sizeof value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(snes_has_controller_profile(m.get(), 1), 0);
    // A GUID that could never find its own header again is refused.
    on_pad(m.get(), 1, "ab]cd");
    // The ']' inside this GUID would close the header early. Save and rename both have to refuse
    // it, or each would leave a section behind that no later read finds.
    const std::string text = read("config.ini");
    snes_save_controller_profile(m.get(), 1);
    snes_rename_controller(m.get(), 1, "X");
    EXPECT_EQ(read("config.ini"), text);
}

TEST_F(SnesConfigTest, PadAssignmentEachFrame) {
    write("config.ini", std::string("[Controller.") + kGuidB + "]\nName = Saved B\nDeadzone = 40\n" +
                            "Controls = A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Lb, Rb\n");
    auto m = start();
    on_pad(m.get(), 1);
    on_pad(m.get(), 2);
    const ConnectedGamepad only[] = {pad(7, "Pad A", kGuidA)};
    // Both players are set to a gamepad but hold none. Player 1 is served first, and with a single
    // pad connected player 2 goes without.
    snes_assign_connected_pads(m.get(), only, 1);
    EXPECT_STREQ(m->settings.player_gamepad_id[0], kGuidA);
    EXPECT_STREQ(m->settings.player_gamepad_id[1], "");  // never the pad player 1 holds
    EXPECT_STREQ(m->pad_name[0], "Pad A");
    EXPECT_EQ(m->pad_id[0], 7);

    const ConnectedGamepad both[] = {pad(7, "Pad A", kGuidA), pad(9, "Gamepad", kGuidB)};
    // Player 2 now gets the second pad, and its saved profile comes with it: the stored name
    // replaces "Gamepad", and the deadzone, the map and the labels follow the file.
    snes_assign_connected_pads(m.get(), both, 2);
    EXPECT_STREQ(m->settings.player_gamepad_id[1], kGuidB);
    EXPECT_STREQ(m->pad_name[1], "Saved B");
    EXPECT_EQ(m->settings.player_deadzone[1], 40);
    EXPECT_EQ(map_list(1), "A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Lb, Rb");
    EXPECT_STREQ(m->pad_label[1][0], "A");

    // Reconnected under new ids, both pads follow; the saved name stays.
    const ConnectedGamepad again[] = {pad(12, "Pad A", kGuidA), pad(13, "Gamepad", kGuidB)};
    // The ids 7 and 9 have become 12 and 13. The players find their pads again by GUID, so the ids
    // are updated and the assignment stays.
    snes_assign_connected_pads(m.get(), again, 2);
    EXPECT_EQ(m->pad_id[0], 12);
    EXPECT_EQ(m->pad_id[1], 13);
    EXPECT_STREQ(m->pad_name[1], "Saved B");

    // Other profiles are left alone.
    auto psx = blank_model("psx");
    on_pad(psx.get(), 1);
    snes_assign_connected_pads(psx.get(), both, 2);
    EXPECT_STREQ(psx->settings.player_gamepad_id[0], "");
    snes_assign_connected_pads(nullptr, both, 2);
}

TEST_F(SnesConfigTest, PadAssignmentKeepsTheFileTextBetweenFrames) {
    write("config.ini", std::string("[Controller.") + kGuidA + "]\nName = First\n");
    auto m = start();
    on_pad(m.get(), 1, kGuidA);
    const ConnectedGamepad pads[] = {pad(3, "Pad A", kGuidA)};
    // This first call may open the file, so it has to come before the watch starts.
    snes_assign_connected_pads(m.get(), pads, 1);
    EXPECT_STREQ(m->pad_name[0], "First");

    // Without IN_NONBLOCK the read after the loop would wait for an event that is not supposed to
    // come.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch is on the folder and reports opens of the files in it. Asking for a file's size or
    // time with stat raises no such event, so a check for changes in each frame is still allowed.
    ASSERT_GE(inotify_add_watch(watch, dir_.str().c_str(), IN_OPEN), 0);
    for (int frame = 0; frame < 200; ++frame) snes_assign_connected_pads(m.get(), pads, 1);
    char events[4096];
    // With no event waiting, read gives -1; a positive count means that something was opened
    // during the 200 frames.
    EXPECT_LT(::read(watch, events, sizeof events), 1) << "the config file was opened during the frames";

    // A change by the runtime is seen at the next frame; so is the launcher's own write.
    write("config.ini", std::string("[Controller.") + kGuidA + "]\nName = Second name\n");
    // The new text differs from the old in length as well, so noticing it does not hang on the
    // file time alone.
    snes_assign_connected_pads(m.get(), pads, 1);
    EXPECT_STREQ(m->pad_name[0], "Second name");
    snes_rename_controller(m.get(), 1, "Third");
    // The rename has already put "Third" into the model. Overwriting it makes the next check
    // depend on the assignment taking the name from the newly written file, not from the text it
    // kept.
    std::snprintf(m->pad_name[0], 64, "stale");
    snes_assign_connected_pads(m.get(), pads, 1);
    EXPECT_STREQ(m->pad_name[0], "Third");
    ::close(watch);
}
