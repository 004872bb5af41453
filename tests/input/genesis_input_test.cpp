// The Genesis settings.ini bindings: the reading rules as one table, the rewrite of one
// player's section (lines replaced in place, missing ones inserted in order, a missing
// section appended, every other line kept whole, however long), and the Genesis bindings
// behind the model.
#include "lumora/input/genesis_input.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/capture_targets.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;

namespace {

// Button numbers follow the order of the names in default_lines, with X, Y and Z at 8 to 10 and
// Mode last.
constexpr int kUp = 0, kA = 4, kB = 5, kC = 6, kStart = 7, kMode = 11;

class GenesisInputTest : public InWorkingFolder {
protected:
    // Starts from 9, 9, 9, values no case expects, so a getter that leaves an output unset is
    // noticed. In the result kind 0 is unbound, 1 a button and 2 an axis; sign is -1 or 1 for an
    // axis and 0 otherwise.
    static GenesisPadBinding pad(int player, int button) {
        GenesisPadBinding b{9, 9, 9};
        genesis_pad_get("settings.ini", player, button, &b.kind, &b.code, &b.sign);
        return b;
    }
};

bool same(GenesisPadBinding a, GenesisPadBinding b) { return a.kind == b.kind && a.code == b.code && a.sign == b.sign; }

// The 24 lines of a player at the defaults, from button `from` on (0 key.Up ... 23 pad.Mode).
std::string default_lines(int player, int from = 0) {
    static const char* names[12] = {"Up", "Down", "Left", "Right", "A", "B", "C", "Start", "X", "Y", "Z", "Mode"};
    // Only the first two players have default keys. Later players get 0 for every key but share
    // the same pad buttons.
    static const int keys[2][12] = {{82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42},
                                    {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56}};
    static const int pads[12] = {11, 12, 13, 14, 1, 0, 2, 6, 3, 9, 10, 4};
    std::string text;
    for (int i = from; i < 24; ++i) {
        if (i < 12) text += "key." + std::string(names[i]) + " = " + std::to_string(player < 2 ? keys[player][i] : 0) + "\n";
        else text += "pad." + std::string(names[i - 12]) + " = button:" + std::to_string(pads[i - 12]) + "\n";
    }
    return text;
}

}  // namespace

TEST_F(GenesisInputTest, ReadingRules) {
    // A value that cannot be read unbinds the button (key 0, pad kind 0), whereas a line that is
    // not recognised leaves the default. An axis without a sign counts as positive. Names are
    // case-sensitive, and lines count only inside a closed [input.p1] to [input.p4] header.
    const struct {
        const char* text;
        int player, button, key;
        GenesisPadBinding pad;
    } cases[] = {
        {"[input.p1]\nkey.A = 16\npad.A = button:3\n", 0, kA, 16, {1, 3, 0}},
        {"[input.p4]\n  key.Mode\t=\t9  \r\npad.Mode = axis:2:-\n", 3, kMode, 9, {2, 2, -1}},
        {"[input.p2]\npad.C = axis:5\n", 1, kC, 54, {2, 5, 1}},
        {"[input.p2]\npad.C = axis:5:+\n", 1, kC, 54, {2, 5, 1}},
        {"[input.p1]\nkey.A = x\npad.A = bogus\n", 0, kA, 0, {0, 0, 0}},
        {"[input.p1]\npad.A = none\n", 0, kA, 29, {0, 0, 0}},
        // A later line wins.
        {"[input.p1]\nkey.Up = 4\nkey.Up = 5\n", 0, kUp, 5, {1, 11, 0}},
        // Ignored: the defaults stay.
        {"[input.p5]\nkey.A = 16\n", 0, kA, 29, {1, 1, 0}},
        {"[input.p1]\nkey.a = 16\npad.a = button:3\n", 0, kA, 29, {1, 1, 0}},
        {"[input.p1\nkey.A = 16\n", 0, kA, 29, {1, 1, 0}},
        {"key.A = 16\n", 0, kA, 29, {1, 1, 0}},
        {"[input.p1]\n# key.A = 16\n; key.A = 16\nkey.A 16\n", 0, kA, 29, {1, 1, 0}},
        {"[input.p1]\n[video]\nkey.A = 16\n", 0, kA, 29, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        write("settings.ini", c.text);
        // Each load starts again from the defaults: the first case sets player 0's A to 16, and
        // later cases expect 29 for it.
        genesis_input_load("settings.ini");
        EXPECT_EQ(genesis_key_get("settings.ini", c.player, c.button), c.key) << c.text;
        EXPECT_TRUE(same(pad(c.player, c.button), c.pad)) << c.text;
    }
    // Players run from 0 to 3 and buttons from 0 to 11; past either end the getters answer zero.
    EXPECT_EQ(genesis_key_get("settings.ini", 4, 0), 0);
    EXPECT_TRUE(same(pad(0, 12), {0, 0, 0}));
    // A missing file gives the defaults and is not created.
    std::filesystem::remove(file("settings.ini"));
    genesis_input_load("settings.ini");
    EXPECT_EQ(genesis_key_get("settings.ini", 1, kStart), SDL_SCANCODE_RSHIFT);
    // The third player has no default keys, yet the pad of the fourth is bound below, because the
    // pad defaults go to every player.
    EXPECT_EQ(genesis_key_get("settings.ini", 2, kStart), 0);
    EXPECT_TRUE(same(pad(3, kB), {1, SDL_GAMEPAD_BUTTON_SOUTH, 0}));
    EXPECT_FALSE(std::filesystem::exists(file("settings.ini")));
}

TEST_F(GenesisInputTest, RewritingASectionKeepsEverythingElse) {
    write("settings.ini", fixture("genesis-settings.ini"));
    genesis_input_load("settings.ini");
    genesis_input_write_player("settings.ini", 0);
    const std::string kept_head = "; Genesis runtime settings\n[video]\nscale = 3\nfilter=linear   ; smooth\n\n";
    // Lines already present keep their place, and turbo.A, which is not a binding line, stays
    // between them. The missing lines follow in default order, ahead of the blank line that closes
    // the section. A and X both hold key 4, so unlike the Game Boy bindings duplicates are
    // allowed.
    const std::string section =
        "[input.p1]\n# the launcher owns key. and pad. lines\nkey.A = 4\nkey.Up = 26\nturbo.A = 1\n"
        "pad.B = axis:2:-\npad.C = axis:2:+\n"
        "key.Down = 81\nkey.Left = 80\nkey.Right = 79\nkey.B = 27\nkey.C = 6\nkey.Start = 40\nkey.X = 4\n"
        "key.Y = 22\nkey.Z = 7\nkey.Mode = 42\npad.Up = button:11\npad.Down = button:12\npad.Left = button:13\n"
        "pad.Right = button:14\npad.A = button:1\npad.Start = button:6\npad.X = button:3\npad.Y = button:9\n"
        "pad.Z = button:10\npad.Mode = button:4\n\n";
    // Player 2's section keeps its single line: only the player asked for is filled in.
    const std::string kept_tail = "[input.p2]\nkey.Mode = 0\n\n[audio]\nrate = 48000\n";
    EXPECT_EQ(read("settings.ini"), kept_head + section + kept_tail);
    // Writing again changes nothing.
    genesis_input_write_player("settings.ini", 0);
    EXPECT_EQ(read("settings.ini"), kept_head + section + kept_tail);
}

TEST_F(GenesisInputTest, MissingSectionIsAppended) {
    const struct {
        const char* before;
        const char* separator;
    } cases[] = {{"[video]\nscale = 3\n", "\n"}, {"[video]\nscale = 3\n\n", ""}, {"", ""}};
    // A blank line goes before the new section, unless the file is empty or already ends with one.
    for (const auto& c : cases) {
        write("settings.ini", c.before);
        genesis_input_load("settings.ini");
        // Setting one key writes all 24 lines of that player. Index 2 is the third player, hence
        // [input.p3].
        genesis_key_set("settings.ini", 2, kA, SDL_SCANCODE_Q);
        std::string want = std::string(c.before) + c.separator + "[input.p3]\n" + default_lines(2);
        // This player's keys are all 0 by default, so only the A line differs; 20 is the scancode
        // of Q.
        want.replace(want.find("key.A = 0"), 9, "key.A = 20");
        EXPECT_EQ(read("settings.ini"), want) << c.before;
    }
}

TEST_F(GenesisInputTest, LinesAreMatchedByTheirWholeKeyAndKeptWhole) {
    // Longer than any line buffer of the runtime; it must come through unsplit.
    const std::string long_line = "comment = " + std::string(3000, 'x') + "key.A = 1";
    write("settings.ini", "[input.p1]\r\nkey.UpX = 1\r\nkey.Up = 4\r\nkey.Up = 5\r\n" + long_line + "\r\n");
    genesis_input_load("settings.ini");
    EXPECT_EQ(genesis_key_get("settings.ini", 0, kUp), 5);  // the later line decides
    // Only the direction of the sign is kept: -5 is written as "-" and reads back as -1.
    genesis_pad_set("settings.ini", 0, kA, 2, 3, -5);
    const std::string text = read("settings.ini");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // The carriage returns go, key.UpX is not mistaken for key.Up, and both key.Up lines get the
    // value in force, 5. The first missing line, key.Down, comes after the long line.
    EXPECT_EQ(text.rfind("[input.p1]\nkey.UpX = 1\nkey.Up = 5\nkey.Up = 5\n" + long_line + "\nkey.Down = 81\n", 0), 0u)
        << text.substr(0, 200);
    EXPECT_NE(text.find("\npad.A = axis:3:-\n"), std::string::npos);
    // Loading again makes the next check read the file and not the table that was just set.
    genesis_input_load("settings.ini");
    EXPECT_TRUE(same(pad(0, kA), {2, 3, -1}));
    // Out of range writes nothing.
    genesis_key_set("settings.ini", 4, kA, 1);
    genesis_pad_set("settings.ini", 0, 12, 1, 1, 0);
    genesis_reset_player("settings.ini", -1);
    EXPECT_EQ(read("settings.ini"), text);
}

TEST_F(GenesisInputTest, ModelBridge) {
    write("settings.ini", "[input.p2]\nkey.B = 4\npad.B = axis:1:-\n");
    // The bridge counts players from 1, while the labels and the genesis_ functions count from 0:
    // player 2 in a call is index 1 in a label.
    auto m = blank_model("genesis");
    load_key_bindings(m.get(), nullptr, nullptr);
    EXPECT_STREQ(m->key_label[1][kB], "A");
    EXPECT_STREQ(m->pad_label[1][kB], "lefty-");
    EXPECT_STREQ(m->pad_label[0][kB], "a");
    // Scancode 0, the third player's default, is shown as unbound.
    EXPECT_STREQ(m->key_label[2][kA], "(unbound)");

    set_key_binding(m.get(), 2, kStart, SDL_SCANCODE_P);
    EXPECT_STREQ(m->key_label[1][kStart], "P");
    capture_pad_binding(m.get(), 2, kC, 1, SDL_GAMEPAD_BUTTON_NORTH, 0);
    EXPECT_STREQ(m->pad_label[1][kC], "y");
    // Kind 0 clears the binding.
    capture_pad_binding(m.get(), 1, kC, 0, 0, 0);
    EXPECT_STREQ(m->pad_label[0][kC], "(unbound)");
    const std::string text = read("settings.ini");
    EXPECT_NE(text.find("key.Start = 19\n"), std::string::npos);
    EXPECT_NE(text.find("pad.C = button:3\n"), std::string::npos);
    // The file began with player 2's section only, so this one was added by the capture for player
    // 1.
    EXPECT_NE(text.find("[input.p1]\n"), std::string::npos);
    // Players 3 and up, and buttons past Mode, are not captured.
    set_key_binding(m.get(), 3, kA, SDL_SCANCODE_P);
    capture_pad_binding(m.get(), 3, kA, 1, 0, 0);
    set_key_binding(m.get(), 1, 12, SDL_SCANCODE_P);
    EXPECT_EQ(read("settings.ini"), text);

    std::filesystem::create_directories(file("md"));
    load_key_bindings(m.get(), nullptr, "md/settings.ini");
    // The bridge remembers the host's path from the load, so the key goes to md/settings.ini.
    set_key_binding(m.get(), 1, kA, SDL_SCANCODE_P);
    EXPECT_TRUE(std::filesystem::exists(file("md/settings.ini")));
    // Goes back to the default paths, which are kept outside the model and would otherwise carry
    // over to later tests in the same process.
    load_key_bindings(m.get(), nullptr, nullptr);
}
