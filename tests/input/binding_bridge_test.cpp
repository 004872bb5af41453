// The binding bridge and the capture targets on the DS and other generic-file consoles:
// the start-up load, the [KeyMap] hotkey labels, set_hotkey, captured keys, the reset of a
// player, and default pad names.
#include "lumora/input/binding_bridge.h"

#include "input_test_support.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/controller_screen.h"
#include "lumora/input/keybinds_file.h"

#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;

namespace {

// The binding table and the remembered file paths are shared state outside the model:
// binding_config_path() and keybinds_get() take no model. Each test therefore begins with a load,
// and a load with null paths goes back to the default file names. Files are reached through the
// base class, whose folder is also the one the bridge's relative paths lead to.
class BindingBridge : public InWorkingFolder {
protected:
    // Starts the way run_window does, with the host's paths; returns standard output.
    std::string load(LauncherModel* model, const char* config = nullptr, const char* keybinds = nullptr) {
        // The start-up message is the only sign of whether the file was loaded or created, so it
        // is returned for comparison. GoogleTest allows one stdout capture at a time, so a test
        // must end its own capture before it calls load.
        testing::internal::CaptureStdout();
        load_key_bindings(model, config, keybinds);
        return testing::internal::GetCapturedStdout();
    }
};

// The index is the hotkey number, as in hotkey_key_name: entry 7 is VolumeUp. An empty entry is a
// hotkey without a default key; it differs from "(unbound)", which appears once the config takes a
// key away.
const char* const kDefaultHotkeyLabels[18] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", "", "", "Keypad +", "Keypad -",
    "F", "R", "", "", "", "F8", "F7", "Ctrl+L", "F9",
};

}  // namespace

TEST_F(BindingBridge, DsStartCreatesTheGenericFileInTheWorkingFolder) {
    auto ds = blank_model("nds");
    // The host's folder exists, so the missing file there later shows that the path was not used,
    // not that it could not be written.
    std::filesystem::create_directories(file("host/dir"));
    EXPECT_EQ(load(ds.get(), nullptr, "host/dir/binds.ini"), "[Keybinds] Wrote keybinds.ini\n");
    EXPECT_EQ(read("keybinds.ini"), fixture("keybinds-default.ini"));
    EXPECT_FALSE(std::filesystem::exists(file("host/dir/keybinds.ini")));
    // Labels are indexed by player and display row, where row 4 is a and row 11 is select. The
    // file itself begins with a.
    EXPECT_STREQ(ds->key_label[0][4], "X");
    EXPECT_STREQ(ds->key_label[1][11], "Right Shift");
    for (int a = 0; a < 18; ++a) EXPECT_STREQ(ds->hotkey_label[a], kDefaultHotkeyLabels[a]) << a;
    EXPECT_EQ(controller_screen_listening, -1);

    // The next start reads the file, edited by the user.
    std::string edited = fixture("keybinds-default.ini");
    // find stops at the first match, so only player 1 changes, and the X checked for player 2
    // proves it. The 11 characters replaced are the padded "a       = X"; the shorter text also
    // shows that the alignment spaces are not needed.
    edited.replace(edited.find("a       = X"), 11, "a = M");
    write("keybinds.ini", edited);
    auto again = blank_model("nds");
    EXPECT_EQ(load(again.get()), "[Keybinds] Loaded keybinds.ini\n");
    EXPECT_STREQ(again->key_label[0][4], "M");
    EXPECT_STREQ(again->key_label[1][4], "X");

    // Without a model or a profile the generic file is still the one.
    EXPECT_EQ(load(nullptr), "[Keybinds] Loaded keybinds.ini\n");
    auto none = blank_model(nullptr);
    EXPECT_EQ(load(none.get()), "[Keybinds] Loaded keybinds.ini\n");
    EXPECT_STREQ(none->key_label[0][4], "M");
}

TEST_F(BindingBridge, ConsolesWithFilesOfTheirOwnDoNotTouchTheGenericFile) {
    // The NES comes before genesis, gb and gbc, so the header check at the end also covers what
    // those three do after the NES file is written.
    for (const char* id : {"n64", "nes", "genesis", "gb", "gbc"}) {
        auto m = blank_model(id);
        EXPECT_EQ(load(m.get()), "") << id;
        EXPECT_STREQ(m->hotkey_label[0], "Alt+Return") << id;
        set_key_binding(m.get(), 1, 0, SDL_SCANCODE_M);
        reset_player_bindings(m.get(), 1);
    }
    // The NES runtime's own file has the generic file's name; no generic text went there.
    EXPECT_EQ(read("keybinds.ini").rfind("# NES Controller Keybinds\n", 0), 0u);
}

TEST_F(BindingBridge, KeyMapLabels) {
    write("config.ini", fixture("config-keymap.ini"));
    auto ds = blank_model("nds");
    load(ds.get());
    // A label keeps 31 characters and its terminator. "Shift+Ctrl+" takes 11 of them, leaving 20
    // for the key name, which ends at "AVeryLongKeyNameThat". The named string must outlive the
    // table below, which holds its c_str().
    const std::string long_value = std::string("Shift+Ctrl+AVeryLongKeyNameThatDoesNotFitInTheLabel").substr(0, 31);
    const char* expected[18] = {
        "Alt+Return", "(unbound)", "Shift+P", "(unbound)", "Ctrl+T", "Alt+Keypad +", "", "(unbound)", "Keypad -",
        long_value.c_str(), "F3", "", "", "Ctrl+S", "F2", "F7", "Ctrl+L", "F9",
    };
    for (int a = 0; a < 18; ++a) EXPECT_STREQ(ds->hotkey_label[a], expected[a]) << hotkey_key_name(a);

    // The host's config path is the file read; a config that cannot be read leaves the defaults.
    std::filesystem::create_directory(file("runtime"));
    // After the move no config.ini is left in the working folder, so the "(unbound)" label can
    // only come from the host's path.
    std::filesystem::rename(file("config.ini"), file("runtime/settings.cfg"));
    auto hosted = blank_model("nds");
    load(hosted.get(), "runtime/settings.cfg");
    EXPECT_STREQ(hosted->hotkey_label[1], "(unbound)");
    // A folder under the config's name stands for a path that exists but cannot be read as a file.
    std::filesystem::create_directory(file("config.ini"));
    auto unreadable = blank_model("nds");
    load(unreadable.get());
    for (int a = 0; a < 18; ++a) EXPECT_STREQ(unreadable->hotkey_label[a], kDefaultHotkeyLabels[a]) << a;

    EXPECT_STREQ(hotkey_key_name(7), "VolumeUp");
    // Valid hotkeys run from 0 to 17. Out of range, the key name is null but the default key is an
    // empty string, so callers of the first must check for null.
    EXPECT_EQ(hotkey_key_name(18), nullptr);
    EXPECT_EQ(hotkey_key_name(-1), nullptr);
    EXPECT_STREQ(hotkey_default_key(0), "Alt+Return");
    EXPECT_STREQ(hotkey_default_key(-1), "");
}

TEST_F(BindingBridge, SetHotkeyWritesTheConfigFile) {
    write("config.ini", "# runtime settings\n[Video]\nScale = 2\n\n[KeyMap]\nPause = Shift+P\n\n[Audio]\nRate = 48000\n");
    auto ds = blank_model("nds");
    load(ds.get());
    // Left and right modifiers share one name, and the names come in the fixed order Ctrl, Alt,
    // Shift, whatever side was held.
    set_hotkey(ds.get(), 2, SDLK_P, SDL_KMOD_LCTRL | SDL_KMOD_RSHIFT);
    set_hotkey(ds.get(), 0, SDLK_RETURN, SDL_KMOD_RALT);
    set_hotkey(ds.get(), 7, SDLK_KP_PLUS, SDL_KMOD_CTRL | SDL_KMOD_ALT | SDL_KMOD_SHIFT);
    // Keycode 0 unbinds: the file gets "None" and the label "(unbound)", and the held Ctrl is
    // dropped.
    set_hotkey(ds.get(), 14, 0, SDL_KMOD_CTRL);
    // Written as it is, that name would break the line in two, so the hotkey is stored as None.
    set_hotkey(ds.get(), 15, 10, 0);  // SDL names this keycode with a line feed
    set_hotkey(ds.get(), 18, SDLK_Q, 0);
    set_hotkey(ds.get(), -1, SDLK_Q, 0);
    // Pause is replaced where it stood. The new keys follow in the order of the calls, inside
    // [KeyMap] and ahead of its closing blank line, so [Audio] stays intact. Fullscreen is written
    // even though Alt+Return is its default.
    EXPECT_EQ(read("config.ini"),
              "# runtime settings\n[Video]\nScale = 2\n\n[KeyMap]\nPause = Ctrl+Shift+P\nFullscreen = Alt+Return\n"
              "VolumeUp = Ctrl+Alt+Shift+Keypad +\nRewind = None\nSaveStateMenu = None\n\n[Audio]\nRate = 48000\n");
    EXPECT_STREQ(ds->hotkey_label[2], "Ctrl+Shift+P");
    EXPECT_STREQ(ds->hotkey_label[0], "Alt+Return");
    EXPECT_STREQ(ds->hotkey_label[7], "Ctrl+Alt+Shift+Keypad +");
    EXPECT_STREQ(ds->hotkey_label[14], "(unbound)");
    EXPECT_STREQ(ds->hotkey_label[15], "(unbound)");

    // The labels read back from the file agree.
    auto again = blank_model("nds");
    load(again.get());
    for (int a = 0; a < 18; ++a) EXPECT_STREQ(again->hotkey_label[a], ds->hotkey_label[a]) << a;
    set_hotkey(nullptr, 0, SDLK_Q, 0);
}

TEST_F(BindingBridge, RememberedPathsAreCopies) {
    std::filesystem::create_directory(file("runtime"));
    std::string config = "runtime/config.ini";
    auto ds = blank_model("nds");
    load(ds.get(), config.c_str());
    // Both paths have 18 characters, so the new text fits the buffer of the old one. A bridge that
    // kept the caller's pointer would now report the wrong path.
    config.assign("elsewhere/gone.ini");
    EXPECT_STREQ(binding_config_path(), "runtime/config.ini");
    set_hotkey(ds.get(), 1, SDLK_F2, 0);
    EXPECT_EQ(read("runtime/config.ini"), "[KeyMap]\nReset = F2\n");

    std::string keybinds = "pads/input.cfg";
    // A null config path in a later load replaces the remembered one with config.ini; it does not
    // keep the earlier path.
    load(ds.get(), nullptr, keybinds.c_str());
    keybinds.assign("x");
    // The argument is the fallback name, returned only when no host path is remembered.
    EXPECT_STREQ(binding_keybinds_path("keybinds.ini"), "pads/input.cfg");
    EXPECT_STREQ(binding_config_path(), "config.ini");
    // Empty paths count as absent, just like null ones.
    load(ds.get(), "", "");
    EXPECT_STREQ(binding_keybinds_path("input.cfg"), "input.cfg");
}

TEST_F(BindingBridge, CapturedKeysOnGenericConsoles) {
    auto ds = blank_model("nds");
    load(ds.get());
    testing::internal::CaptureStdout();
    set_key_binding(ds.get(), 1, 0, SDL_SCANCODE_W);  // Up
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n");
    // Display row 0 is Up, but the file lists it ninth, after select. The rows ahead of it must
    // still hold their defaults, which would show a key written to the wrong row.
    EXPECT_NE(read("keybinds.ini").find("[player1]\na       = X\nb       = Z\nx       = S\ny       = A\n"
                                        "l       = C\nr       = V\nstart   = Return\nselect  = Right Shift\n"
                                        "up      = W\n"),
              std::string::npos);
    // keybinds_get counts in file order (a, b, x, y, l, r, start, select, up and so on), so Up is
    // 8 here and 0 in the labels.
    EXPECT_EQ(keybinds_get(1, 8), SDL_SCANCODE_W);
    EXPECT_STREQ(ds->key_label[0][0], "W");

    testing::internal::CaptureStdout();
    set_key_binding(ds.get(), 2, 11, 0);  // Select cleared
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(keybinds_get(2, 7), 0);
    EXPECT_STREQ(ds->key_label[1][11], "(unbound)");

    // Out of range: nothing is written.
    const std::string before = read("keybinds.ini");
    // One capture spans all the refused calls: no output means no write message, and the file
    // comparison confirms it.
    testing::internal::CaptureStdout();
    set_key_binding(ds.get(), 3, 0, SDL_SCANCODE_Q);
    set_key_binding(ds.get(), 0, 0, SDL_SCANCODE_Q);
    set_key_binding(ds.get(), 1, 12, SDL_SCANCODE_Q);
    set_key_binding(ds.get(), 1, -1, SDL_SCANCODE_Q);
    set_key_binding(nullptr, 1, 0, SDL_SCANCODE_Q);
    // The DS keeps one key per button and no pad bindings in files.
    set_key_binding_slot(ds.get(), 1, 0, 1, SDL_SCANCODE_Q);
    capture_pad_binding(ds.get(), 1, 0, 1, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read("keybinds.ini"), before);
    EXPECT_STREQ(ds->key_label[0][0], "W");

    auto gba = blank_model("gba");
    testing::internal::CaptureStdout();
    set_key_binding(gba.get(), 1, 6, SDL_SCANCODE_K);   // L
    // On the DS row 10 is Start, generic row 6. That row must still hold Return below, so the GBA
    // call did not fall through to the DS order.
    set_key_binding(gba.get(), 1, 10, SDL_SCANCODE_K);  // past its ten buttons
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(keybinds_get(1, 4), SDL_SCANCODE_K);
    EXPECT_EQ(keybinds_get(1, 6), SDL_SCANCODE_RETURN);
    EXPECT_STREQ(gba->key_label[0][6], "K");
    EXPECT_STREQ(gba->key_label[0][10], "");
}

TEST_F(BindingBridge, ResetOfOnePlayer) {
    auto ds = blank_model("nds");
    load(ds.get());
    testing::internal::CaptureStdout();
    set_key_binding(ds.get(), 1, 4, SDL_SCANCODE_M);
    set_key_binding(ds.get(), 2, 4, SDL_SCANCODE_N);
    reset_player_bindings(ds.get(), 1);
    // Each set and the reset write the file at once, which gives three messages.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote keybinds.ini\n[Keybinds] Wrote keybinds.ini\n"
                                                      "[Keybinds] Wrote keybinds.ini\n");
    EXPECT_STREQ(ds->key_label[0][4], "X");
    // Player 2's changed key must survive player 1's reset, both in the label and in the rewritten
    // file.
    EXPECT_STREQ(ds->key_label[1][4], "N");
    std::string text = read("keybinds.ini");
    EXPECT_NE(text.find("[player1]\na       = X\n"), std::string::npos);
    EXPECT_NE(text.find("[player2]\na       = N\n"), std::string::npos);

    testing::internal::CaptureStdout();
    reset_player_bindings(ds.get(), 3);
    reset_player_bindings(ds.get(), 0);
    reset_player_bindings(nullptr, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DefaultPadName, FromTheGuid) {
    const struct {
        const char* guid;
        const char* name;
    } cases[] = {
        {"03000000de280000ff11000001000000", "Controller \u202601000000"},
        {"12345678", "Controller \u202612345678"},
        {"abc", "Controller abc"},
        {"", "Controller"},
        {nullptr, "Controller"},
    };
    for (const auto& c : cases) {
        // The old text makes a call that writes nothing fail, also in the cases for an empty or
        // null GUID.
        char name[64] = "stale";
        default_pad_name(c.guid, name);
        EXPECT_STREQ(name, c.name);
    }
    default_pad_name("abc", nullptr);
}
