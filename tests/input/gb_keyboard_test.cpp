// The Game Boy runtime_prefs.ini keyboard bindings: the reading rules as one table, the
// duplicate removal at load, unique keys on set, the write that replaces or appends only
// the "keyboard." lines, and the Game Boy bindings behind the model.
#include "lumora/input/gb_keyboard.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/capture_targets.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::InWorkingFolder;

namespace {

constexpr int kUp = 0, kDown = 1, kA = 4, kB = 5, kStart = 6, kSelect = 7;
constexpr const char* kPath = "runtime_prefs.ini";

class GbKeyboardTest : public InWorkingFolder {
protected:
    static int key(int button, int slot) { return gb_keyboard_get(kPath, button, slot); }
};

// The sixteen lines the launcher writes for the defaults.
std::string default_lines() {
    return "keyboard.up.0=key:82\nkeyboard.up.1=key:26\nkeyboard.down.0=key:81\nkeyboard.down.1=key:22\n"
           "keyboard.left.0=key:80\nkeyboard.left.1=key:4\nkeyboard.right.0=key:79\nkeyboard.right.1=key:7\n"
           "keyboard.a.0=key:29\nkeyboard.a.1=key:13\nkeyboard.b.0=key:27\nkeyboard.b.1=key:14\n"
           "keyboard.start.0=key:40\nkeyboard.start.1=none\nkeyboard.select.0=key:42\nkeyboard.select.1=key:229\n";
}

}  // namespace

TEST_F(GbKeyboardTest, ReadingRules) {
    const struct {
        const char* text;
        int button, slot, want;
    } cases[] = {
        {"keyboard.a.0=key:16\n", kA, 0, 16},
        {"  keyboard.a.0 \t=  key:16 \r\n", kA, 0, 16},
        {"[anywhere]\nkeyboard.start.1=key:44\n", kStart, 1, 44},
        {"keyboard.b.1=none\n", kB, 1, 0},
        // Ignored: the default stays.
        {"keyboard.a.0=Up\n", kA, 0, 29},
        {"keyboard.a.0=key:\n", kA, 0, 29},
        {"keyboard.a.0=key:600\n", kA, 0, 29},
        {"keyboard.A.0=key:16\n", kA, 0, 29},
        {"keyboard.a.2=key:16\n", kA, 0, 29},
        {"#keyboard.a.0=key:16\n;keyboard.a.0=key:16\nkeyboard.a.0 key:16\n", kA, 0, 29},
        {"x.keyboard.a.0=key:16\n", kA, 0, 29},
    };
    for (const auto& c : cases) {
        write(kPath, c.text);
        gb_keyboard_load(kPath);
        EXPECT_EQ(key(c.button, c.slot), c.want) << c.text;
    }
    EXPECT_EQ(key(8, 0), 0);
    EXPECT_EQ(key(0, 2), 0);
    EXPECT_EQ(gb_keyboard_get_primary(kPath, kSelect), SDL_SCANCODE_BACKSPACE);
}

TEST_F(GbKeyboardTest, DuplicatesKeepOneHolderAtLoad) {
    const struct {
        const char* text;
        int keeper_button, keeper_slot, loser_button, loser_slot;
    } cases[] = {
        // A changed binding wins over one still at its default.
        {"keyboard.a.0=key:82\n", kA, 0, kUp, 0},
        // Both changed: slot 0 before slot 1.
        {"keyboard.down.1=key:16\nkeyboard.select.0=key:16\n", kSelect, 0, kDown, 1},
        // Both changed, both slot 0: the lower button.
        {"keyboard.start.0=key:16\nkeyboard.b.0=key:16\n", kB, 0, kStart, 0},
    };
    for (const auto& c : cases) {
        write(kPath, c.text);
        gb_keyboard_load(kPath);
        EXPECT_NE(key(c.keeper_button, c.keeper_slot), 0) << c.text;
        EXPECT_EQ(key(c.loser_button, c.loser_slot), 0) << c.text;
    }
}

TEST_F(GbKeyboardTest, WritingReplacesOrAppendsOnlyItsLines) {
    gb_keyboard_load(kPath);
    gb_keyboard_reset(kPath);
    EXPECT_EQ(read(kPath), default_lines());

    write(kPath, "# prefs\r\n[audio]\r\nvolume=80\r\n  keyboard.b.1 = key:14\r\nlast");
    gb_keyboard_load(kPath);
    // A key moves: b's slot 1 takes what a's slot 0 held.
    gb_keyboard_set(kPath, kB, 1, SDL_SCANCODE_Z);
    EXPECT_EQ(key(kA, 0), 0);
    std::string lines = default_lines();
    lines.replace(lines.find("keyboard.a.0=key:29"), 19, "keyboard.a.0=none");
    lines.erase(lines.find("keyboard.b.1=key:14\n"), 20);
    EXPECT_EQ(read(kPath), "# prefs\n[audio]\nvolume=80\nkeyboard.b.1=key:29\nlast\n" + lines);
    // Codes from 512 up and indexes out of range are refused; unbinding writes "none".
    const std::string written = read(kPath);
    gb_keyboard_set(kPath, kA, 0, 513);
    gb_keyboard_set(kPath, 8, 0, 4);
    gb_keyboard_set(kPath, kA, 2, 4);
    EXPECT_EQ(read(kPath), written);
    gb_keyboard_set_primary(kPath, kSelect, 0);
    EXPECT_NE(read(kPath).find("keyboard.select.0=none\n"), std::string::npos);
    // Without a path only the table changes.
    gb_keyboard_set(nullptr, kUp, 0, SDL_SCANCODE_Q);
    EXPECT_EQ(key(kUp, 0), SDL_SCANCODE_Q);
    EXPECT_EQ(read(kPath).find("keyboard.up.0=key:20"), std::string::npos);
}

TEST_F(GbKeyboardTest, ModelBridge) {
    for (const char* id : {"gb", "gbc"}) {
        std::filesystem::remove(file(kPath));
        auto m = blank_model(id);
        load_key_bindings(m.get(), nullptr, nullptr);
        EXPECT_STREQ(m->key_label[0][kSelect], "Backspace") << id;
        EXPECT_STREQ(m->alt_key_label[0][kUp], "W") << id;
        EXPECT_FALSE(std::filesystem::exists(file(kPath)));

        set_key_binding(m.get(), 1, kA, SDL_SCANCODE_W);  // slot 0, taken from up's slot 1
        EXPECT_STREQ(m->key_label[0][kA], "W");
        EXPECT_STREQ(m->alt_key_label[0][kUp], "(unbound)");
        set_key_binding_slot(m.get(), 1, kStart, 1, SDL_SCANCODE_SPACE);
        EXPECT_STREQ(m->alt_key_label[0][kStart], "Space");
        const std::string text = read(kPath);
        EXPECT_NE(text.find("keyboard.a.0=key:26\n"), std::string::npos);
        EXPECT_NE(text.find("keyboard.up.1=none\n"), std::string::npos);
        // Player 2, mouse buttons and buttons past select are not taken.
        set_key_binding_slot(m.get(), 2, kA, 0, SDL_SCANCODE_P);
        set_key_binding_slot(m.get(), 1, kA, 0, 513);
        set_key_binding(m.get(), 1, 8, SDL_SCANCODE_P);
        EXPECT_EQ(read(kPath), text);
        EXPECT_STREQ(m->key_label[0][kA], "W");
    }
}
