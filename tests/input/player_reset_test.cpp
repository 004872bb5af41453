// reset_player_bindings on every console with a format of its own: the player's defaults
// come back in the console's files and labels, and a player the console does not reset
// leaves every file byte-identical.
#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/n64_bindings.h"
#include "lumora/input/n64_input_cfg.h"
#include "lumora/input/pad_binds_store.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

using input_test::blank_model;
using input_test::InWorkingFolder;

namespace {

constexpr const char* kGuid = "030000005e0400008e02000014010000";

class PlayerReset : public InWorkingFolder {
protected:
    // Every file of the working folder with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            all[entry.path().filename().string()] = testing_support::read_file(entry.path());
        return all;
    }
};

}  // namespace

TEST_F(PlayerReset, EachConsoleRestoresItsOwnPlayers) {
    const struct {
        const char* id;
        int player;     // reset and expected back at its default
        int button;     // the key changed before the reset
        const char* default_label;
        std::vector<int> ignored;  // players whose reset changes nothing
    } cases[] = {
        {"nes", 2, 4, "K", {0, 5, 9}},
        {"genesis", 2, 6, ",", {0, 3, 9}},
        {"gb", 1, 4, "Z", {0, 2, 9}},
        {"gbc", 1, 4, "Z", {2}},
        {"snes", 2, 4, "X", {0, 3, 9}},
    };
    for (const auto& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove_all(entry);
        keybinds_reset_player(1);
        keybinds_reset_player(2);
        auto m = blank_model(c.id);
        load_key_bindings(m.get(), nullptr, nullptr);
        set_key_binding(m.get(), c.player, c.button, SDL_SCANCODE_F5);
        capture_pad_binding(m.get(), c.player, c.button, 1, SDL_GAMEPAD_BUTTON_GUIDE, 0);
        ASSERT_STREQ(m->key_label[c.player - 1][c.button], "F5") << c.id;
        const auto changed = files();
        for (int ignored : c.ignored) reset_player_bindings(m.get(), ignored);
        EXPECT_EQ(files(), changed) << c.id;
        EXPECT_STREQ(m->key_label[c.player - 1][c.button], "F5") << c.id;

        reset_player_bindings(m.get(), c.player);
        EXPECT_STREQ(m->key_label[c.player - 1][c.button], c.default_label) << c.id;
        auto fresh = blank_model(c.id);
        load_key_bindings(fresh.get(), nullptr, nullptr);
        EXPECT_STREQ(fresh->key_label[c.player - 1][c.button], c.default_label) << c.id;
        // The pad binding captured with the key is back at its default too.
        if (std::string(c.id) == "genesis") {
            EXPECT_STREQ(fresh->pad_label[1][6], "x");
        } else if (std::string(c.id) == "snes") {
            EXPECT_STREQ(fresh->pad_label[1][4], "B");
        }
    }
}

TEST_F(PlayerReset, N64ResetsThePadOfAGamepadPlayerElseTheKeyboard) {
    auto m = blank_model("n64");
    load_key_bindings(m.get(), nullptr, nullptr);
    m->settings.player_input_source[1] = 2;
    std::snprintf(m->settings.player_gamepad_id[1], 40, "%s", kGuid);
    set_key_binding(m.get(), 1, 0, SDL_SCANCODE_F5);
    capture_pad_binding(m.get(), 2, 0, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    EXPECT_STREQ(m->pad_label[1][0], "y");

    // Player 2 plays on the pad: the pad's layout and the gamepad device come back, the
    // keyboard stays.
    reset_player_bindings(m.get(), 2);
    EXPECT_STREQ(m->pad_label[1][0], "a");
    EXPECT_NE(read("input.cfg").find("pad.A.0=button:0\n"), std::string::npos);
    EXPECT_NE(read("input.cfg").find("kb.A.0=key:62\n"), std::string::npos);
    EXPECT_STREQ(m->key_label[0][0], "F5");

    // Player 1 is on the keyboard: the keyboard device comes back.
    capture_pad_binding(m.get(), 2, 0, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    reset_player_bindings(m.get(), 1);
    EXPECT_STREQ(m->key_label[3][0], "X");
    EXPECT_NE(read("input.cfg").find("pad.A.0=button:3\n"), std::string::npos);
    EXPECT_STREQ(m->pad_label[1][0], "y");

    // A pad GUID without the gamepad source counts as the keyboard.
    m->settings.player_input_source[1] = 1;
    set_key_binding(m.get(), 1, 0, SDL_SCANCODE_F5);
    reset_player_bindings(m.get(), 2);
    EXPECT_STREQ(m->key_label[0][0], "X");
    EXPECT_STREQ(m->pad_label[1][0], "y");
    const std::string text = read("input.cfg");
    reset_player_bindings(m.get(), 9);
    reset_player_bindings(m.get(), 0);
    reset_player_bindings(nullptr, 1);
    EXPECT_EQ(read("input.cfg"), text);
}
