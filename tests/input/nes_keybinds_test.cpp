// The NES keybinds file: the golden new file, the reading rules as one table, camera keys
// brought up to date, edits in place (a change touches one line, no change leaves the file
// byte-identical), resets, and the NES bindings behind the model with the Zapper options
// and the model's light-gun toggles.
#include "lumora/input/nes_keybinds.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_labels.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/light_gun_toggles.h"
#include "lumora/input/nes_bindings.h"
#include "lumora/model/binding_capture.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;

namespace {

// Checks the NES key, camera and Zapper settings from two sides: the nes_ functions, which take a
// file name, and the launcher model, whose calls reach the same file. A typical test puts text on
// disk, has it loaded, then compares getters, labels or the file's text with what is expected. The
// load after an outside write matters, since the getters are asked only once the new text has been
// read in. With settings_bindings set, the model must leave the disk alone, and the last test
// moves the file to another path.
constexpr int kUp = 0, kA = 4, kStart = 6, kSelect = 7;

class NesKeybindsTest : public InWorkingFolder {
protected:
    // Loading with null paths uses keybinds.ini in the current folder and creates it when missing.
    // The flags are set first because the load already acts on them.
    std::unique_ptr<LauncherModel> start(bool settings_bindings = false) {
        auto m = blank_model("nes");
        m->settings_bindings = settings_bindings;
        m->zapper_offered = true;
        load_key_bindings(m.get(), nullptr, nullptr);
        return m;
    }
    // Swaps the first match only, so a pattern that occurs more than once must carry enough
    // context to hit the right place. A missing pattern fails the test and returns the text
    // unchanged.
    static std::string replaced(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
};

}  // namespace

TEST_F(NesKeybindsTest, FirstStartCreatesTheGoldenFile) {
    auto m = start();
    EXPECT_EQ(read("keybinds.ini"), fixture("nes-keybinds-default.ini"));
    EXPECT_STREQ(m->key_label[0][kA], "Z");
    EXPECT_STREQ(m->key_label[1][kStart], "\\");
    EXPECT_STREQ(m->key_label[2][kUp], "(unbound)");
    EXPECT_STREQ(m->camera_key_label[0], "Keypad 8");
    EXPECT_TRUE(m->zapper_mouse);
    EXPECT_TRUE(m->zapper_crosshair);
    // Reading the golden file gives the defaults back and writes nothing.
    const auto before = std::filesystem::last_write_time(file("keybinds.ini"));
    nes_keybinds_load("keybinds.ini");
    EXPECT_EQ(nes_keybinds_get("keybinds.ini", 1, kSelect), SDL_SCANCODE_RSHIFT);
    // Equal text could also come from a rewrite with the same bytes; the unchanged time stamp is
    // what shows that no write took place.
    EXPECT_EQ(std::filesystem::last_write_time(file("keybinds.ini")), before);
}

// An unknown key name and a skipped line differ: "a = NoSuchKey" unbinds the button and gives 0,
// while a line under "[Player1]" is passed over, so player one's A keeps its default Z.
TEST_F(NesKeybindsTest, ReadingRules) {
    const struct {
        const char* text;
        int player, button, want;
    } cases[] = {
        {"[player1]\na = M\n", 0, kA, SDL_SCANCODE_M},
        {"[player1]\n  A   =   m  \r\n", 0, kA, SDL_SCANCODE_M},
        {"[player3]\nstart = Return\n", 2, kStart, SDL_SCANCODE_RETURN},
        {"[player2]\nselect = lshift\n", 1, kSelect, SDL_SCANCODE_LSHIFT},
        {"[player2]\nselect = lalt\n", 1, kSelect, 0},
        {"[player1]\na = None\n", 0, kA, 0},
        {"[player1]\na =\n", 0, kA, 0},
        {"[player1]\na = NoSuchKey\n", 0, kA, 0},
        // Ignored lines and sections: the default stays.
        {"[Player1]\na = M\n", 0, kA, SDL_SCANCODE_Z},
        {"[ player1 ]\na = M\n", 0, kA, SDL_SCANCODE_Z},
        {"[player5]\na = M\n", 0, kA, SDL_SCANCODE_Z},
        {"a = M\n", 0, kA, SDL_SCANCODE_Z},
        {"[player1]\n# a = M\n; a = M\nturbo = M\na M\n", 0, kA, SDL_SCANCODE_Z},
        {"[player1]\n[gamepad1]\na = M\n", 0, kA, SDL_SCANCODE_Z},
    };
    // Each row replaces the whole file and loads it again, so no row inherits a binding from the
    // one before.
    for (const auto& c : cases) {
        write("keybinds.ini", c.text);
        nes_keybinds_load("keybinds.ini");
        EXPECT_EQ(nes_keybinds_get("keybinds.ini", c.player, c.button), c.want) << c.text;
    }
    const struct {
        const char* value;
        int want;
    } flags[] = {{"true", 1}, {"TRUE", 1}, {"Yes", 1}, {"1", 1}, {"on", 0}, {"false", 0}, {"2", 0}, {"", 0}};
    for (const auto& f : flags) {
        write("keybinds.ini", std::string("[zapper]\nmouse = ") + f.value + "\n");
        nes_keybinds_load("keybinds.ini");
        // Starting at -1, a value no flag can have, exposes a getter that leaves its outputs
        // unset. The file has no crosshair line, so that flag must come back as its default 1.
        int mouse = -1, crosshair = -1;
        nes_zapper_get("keybinds.ini", &mouse, &crosshair);
        EXPECT_EQ(mouse, f.want) << f.value;
        EXPECT_EQ(crosshair, 1) << f.value;
    }
    EXPECT_EQ(nes_key_from_name("ESC"), SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(nes_key_from_name("enter"), SDL_SCANCODE_RETURN);
    EXPECT_EQ(nes_key_from_name(nullptr), 0);
    // Players run 0 to 3, buttons 0 to 7 and camera keys 0 to 11. One past each end answers 0, the
    // same as unbound.
    EXPECT_EQ(nes_keybinds_get("keybinds.ini", 4, 0), 0);
    EXPECT_EQ(nes_keybinds_get("keybinds.ini", 0, 8), 0);
    EXPECT_EQ(nes_camera_key_get("keybinds.ini", 12), 0);
}

// An empty value still counts as present: "reset = " stays unbound rather than getting a default,
// and zoom_in keeps Q.
TEST_F(NesKeybindsTest, MissingCameraKeysAreAddedAtLoad) {
    write("keybinds.ini", "# mine\n[player1]\na = M\n\n[camera]\nzoom_in = Q\nreset = \n\n[other]\nx = 1\n");
    nes_keybinds_load("keybinds.ini");
    const std::string text = read("keybinds.ini");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the added lines must follow the section's existing ones.
    EXPECT_EQ(text.rfind("# mine\n[player1]\na = M\n\n[camera]\nzoom_in = Q\nreset = \nlook_up = Keypad 8\n", 0), 0u)
        << text;
    // The new lines end before the blank line, so the gap ahead of [other] survives.
    EXPECT_NE(text.find("toggle = Keypad 0\n\n[other]\nx = 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("zoom_in = Keypad +"), std::string::npos);
    EXPECT_EQ(nes_camera_key_get("keybinds.ini", 6), SDL_SCANCODE_Q);
    EXPECT_EQ(nes_camera_key_get("keybinds.ini", 10), 0);

    write("keybinds.ini", "[player1]\na = M\n");
    nes_keybinds_load("keybinds.ini");
    EXPECT_NE(read("keybinds.ini").find("\n\n[camera]\nlook_up = Keypad 8\n"), std::string::npos);
}

TEST_F(NesKeybindsTest, EditsInPlace) {
    const std::string golden = fixture("nes-keybinds-default.ini");
    nes_keybinds_load("keybinds.ini");
    // Setting what the file already holds leaves it byte-identical.
    nes_keybinds_set("keybinds.ini", 0, kA, SDL_SCANCODE_Z);
    nes_zapper_set("keybinds.ini", 1, 1);
    nes_camera_key_set("keybinds.ini", 0, SDL_SCANCODE_KP_8);
    nes_keybinds_reset_player("keybinds.ini", 1);
    nes_camera_keys_reset("keybinds.ini");
    EXPECT_EQ(read("keybinds.ini"), golden);

    // A change touches only its own line; the [gamepadN] sections stay.
    nes_keybinds_set("keybinds.ini", 1, kSelect, SDL_SCANCODE_TAB);
    // Any nonzero flag means true, so 7 leaves the crosshair line as it was and only the mouse
    // line changes.
    nes_zapper_set("keybinds.ini", 0, 7);
    nes_camera_key_set("keybinds.ini", 11, 0);
    // The pattern starts at the [player2] heading to pin the edit to that section.
    std::string want = replaced(golden, "[player2]\na = K\nb = L\nselect = Right Shift\n", "[player2]\na = K\nb = L\nselect = Tab\n");
    want = replaced(want, "mouse = true", "mouse = false");
    want = replaced(want, "toggle = Keypad 0", "toggle = None");
    EXPECT_EQ(read("keybinds.ini"), want);
    nes_camera_key_set("keybinds.ini", 12, SDL_SCANCODE_M);
    nes_keybinds_set("keybinds.ini", 4, kA, SDL_SCANCODE_M);
    EXPECT_EQ(read("keybinds.ini"), want);

    // Player 3 is written with its eight unbound keys; the section is new.
    nes_keybinds_reset_player("keybinds.ini", 2);
    // These lines follow the button index order, from up at 0 through a at 4 to select at 7.
    EXPECT_NE(read("keybinds.ini").find("\n[player3]\nup = None\ndown = None\nleft = None\nright = None\na = None\n"
                                        "b = None\nstart = None\nselect = None\n"),
              std::string::npos);
}

TEST_F(NesKeybindsTest, ModelBridge) {
    auto m = start();
    // This call counts players from 1, while key_label and nes_keybinds_set count from 0, so
    // player 1 shows up in row 0.
    set_key_binding(m.get(), 1, kA, SDL_SCANCODE_M);
    EXPECT_STREQ(m->key_label[0][kA], "M");
    EXPECT_NE(read("keybinds.ini").find("[player1]\na = M\n"), std::string::npos);
    set_key_binding(m.get(), 5, kA, SDL_SCANCODE_M);  // the file holds four players
    EXPECT_STREQ(m->key_label[4][kA], "(unbound)");
    // Button 8 is one past the last; the call only has to return without harm.
    set_key_binding(m.get(), 1, 8, SDL_SCANCODE_M);

    set_nes_camera_key(m.get(), 3, SDL_SCANCODE_H);
    EXPECT_STREQ(m->camera_key_label[3], "H");
    EXPECT_NE(read("keybinds.ini").find("look_right = H\n"), std::string::npos);
    reset_nes_camera_keys(m.get());
    EXPECT_STREQ(m->camera_key_label[3], "Keypad 6");

    // The model's toggles write both flags to [zapper].
    model_toggle_zapper_mouse(m.get());
    EXPECT_FALSE(m->zapper_mouse);
    EXPECT_NE(read("keybinds.ini").find("mouse = false\n"), std::string::npos);
    model_toggle_zapper_crosshair(m.get());
    // Matching both flags with the comment line between them shows that the second toggle kept the
    // first one's result and the comment.
    EXPECT_NE(read("keybinds.ini").find("mouse = false\n# Show a crosshair at the aim point (and hide the OS "
                                        "cursor).\ncrosshair = false\n"),
              std::string::npos);
    auto again = start();
    EXPECT_FALSE(again->zapper_mouse);
    EXPECT_FALSE(again->zapper_crosshair);
    // Without the host's Zapper offer the toggles do nothing.
    again->zapper_offered = false;
    // The flag is false here, so a toggle that still worked would turn it true.
    model_toggle_zapper_mouse(again.get());
    EXPECT_FALSE(again->zapper_mouse);
}

TEST_F(NesKeybindsTest, HostKeptBindingsTouchNoFile) {
    auto m = blank_model("nes");
    m->settings_bindings = true;
    m->zapper_offered = true;
    // Host settings have three states: -1 is off, 1 is on and 0 means not chosen, which reads as
    // on for the crosshair. Toggling writes 1 or -1, so the crosshair goes from 0 straight to -1.
    m->settings.zapper_mouse = -1;
    m->settings.zapper_crosshair = 0;
    // The marker text must outlive the load, proving that key labels are not refreshed when the
    // host keeps the bindings.
    std::snprintf(m->key_label[0][0], 32, "stale");
    load_key_bindings(m.get(), nullptr, nullptr);
    EXPECT_FALSE(m->zapper_mouse);
    EXPECT_TRUE(m->zapper_crosshair);
    EXPECT_STREQ(m->key_label[0][0], "stale");
    EXPECT_FALSE(std::filesystem::exists(file("keybinds.ini")));

    model_toggle_zapper_mouse(m.get());
    EXPECT_EQ(m->settings.zapper_mouse, 1);
    model_toggle_zapper_mouse(m.get());
    EXPECT_EQ(m->settings.zapper_mouse, -1);
    model_toggle_zapper_crosshair(m.get());
    EXPECT_EQ(m->settings.zapper_crosshair, -1);
    set_nes_camera_key(m.get(), 0, SDL_SCANCODE_H);
    reset_nes_camera_keys(m.get());
    refresh_nes_camera_labels(m.get());
    EXPECT_FALSE(std::filesystem::exists(file("keybinds.ini")));
}

TEST_F(NesKeybindsTest, ZapperOptionsFollowTheKeyBindingsPath) {
    std::filesystem::create_directories(file("nes"));
    auto m = blank_model("nes");
    load_key_bindings(m.get(), nullptr, "nes/binds.ini");
    EXPECT_TRUE(std::filesystem::exists(file("nes/binds.ini")));
    // No path or model is passed, so the write must go to the path given at the last load.
    set_nes_zapper_options(0, 1);
    EXPECT_NE(read("nes/binds.ini").find("mouse = false\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file("keybinds.ini")));
    // That path outlives the model, so loading with null puts the default back for whatever test
    // runs next.
    load_key_bindings(m.get(), nullptr, nullptr);
}
