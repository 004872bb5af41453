// The N64 input.cfg: the reading rules as one table, the file the launcher writes (golden
// defaults, explicit "none" lines that keep an unbind), labels, and the N64 bindings
// behind the model: captured keys and pad inputs, chosen bindings, resets and pad records.
#include "lumora/input/n64_input_cfg.h"

#include "input_test_support.h"
#include "lumora/input/binding_bridge.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/n64_bindings.h"
#include "lumora/input/pad_binds_store.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using input_test::blank_model;
using input_test::fixture;
using input_test::InWorkingFolder;
using input_test::on_pad;

namespace {

// The last eight digits, 14010000, come back in the generated pad name checked further down.
constexpr const char* kGuid = "030000005e0400008e02000014010000";
// The device numbers of the input.cfg calls: 0 owns the "kb." lines and 1 the "pad." lines.
constexpr int kKb = 0, kPad = 1;
// Positions in the N64 input list, also used as the second index of key_label and pad_label. The
// first number past its end is 18, which the tests use as the invalid input.
constexpr int kA = 0, kZ = 2, kStart = 3, kCUp = 10, kStickUp = 14;

class N64InputCfgTest : public InWorkingFolder {
protected:
    // Starts from 99/99, which no test expects, so a call that left its outputs untouched would
    // fail the comparison instead of passing by chance.
    static N64Binding get(int device, int input, int slot) {
        N64Binding b{99, 99};
        n64_input_cfg_get("input.cfg", device, input, slot, &b.kind, &b.code);
        return b;
    }
    // The buffer starts with other text so that a kind for which nothing was written shows up as
    // "stale".
    static std::string label(int kind, int code) {
        char text[32] = "stale";
        n64_binding_label(kind, code, text, sizeof text);
        return text;
    }
    // The N64 profile on input.cfg and input.ini of the working folder.
    std::unique_ptr<LauncherModel> start() {
        auto m = blank_model("n64");
        load_key_bindings(m.get(), nullptr, nullptr);
        return m;
    }
};

// The code counts for unbound slots too: they must read kN64None with -1.
bool same(N64Binding a, N64Binding b) { return a.kind == b.kind && a.code == b.code; }

}  // namespace

// The first eight rows are lines that must be taken, one of them with a carriage return at its
// end. The rest must be ignored whole: "key:4x" may not be read as 4, and names match by exact
// case.
TEST_F(N64InputCfgTest, ReadingRules) {
    const struct {
        const char* line;
        int device, input, slot;
        N64Binding want;
    } cases[] = {
        {"kb.A.0=key:4", kKb, kA, 0, {kN64Key, 4}},
        {"pad.Z.0=axis+:4", kPad, kZ, 0, {kN64AxisPlus, 4}},
        {"pad.C_UP.0=axis-:5", kPad, kCUp, 0, {kN64AxisMinus, 5}},
        {"pad.START.1=joybtn:7", kPad, kStart, 1, {kN64JoyButton, 7}},
        {"kb.STICK_UP.0=joyaxis+:2", kKb, kStickUp, 0, {kN64JoyAxisPlus, 2}},
        {"kb.STICK_UP.0=joyaxis-:3", kKb, kStickUp, 0, {kN64JoyAxisMinus, 3}},
        {"kb.START.0=none", kKb, kStart, 0, {kN64None, -1}},
        {"kb.A.0=key:4\r", kKb, kA, 0, {kN64Key, 4}},
        // Ignored: the defaults stay.
        {"kb.A.2=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.a.0=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"KB.A.0=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.0= key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.0=axis:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.0=key:", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.0=key:4x", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.x=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"#kb.A.0=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"kb.A.0 key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
        {"joy.A.0=key:4", kKb, kA, 0, {kN64Key, SDL_SCANCODE_X}},
    };
    for (const auto& c : cases) {
        write("input.cfg", std::string(c.line) + "\n");
        // A load starts again from the defaults and does not build on the one before: the row
        // ending in a carriage return sets key 4, and the ignored row after it expects X again.
        n64_input_cfg_load("input.cfg");
        EXPECT_TRUE(same(get(c.device, c.input, c.slot), c.want)) << c.line;
    }
}

TEST_F(N64InputCfgTest, SlotZeroLineClearsTheSecondBindingOnly) {
    write("input.cfg", "kb.Z.0=key:4\npad.START.0=button:7\npad.START.1=button:8\n");
    n64_input_cfg_load("input.cfg");
    // The file has just a slot-0 line for Z, and that line empties slot 1 as well. For START the
    // slot-1 line follows the slot-0 line, so button 8 survives.
    EXPECT_TRUE(same(get(kKb, kZ, 1), {kN64None, -1}));
    EXPECT_TRUE(same(get(kPad, kStart, 1), {kN64Button, 8}));
    // An input with no lines keeps both defaults.
    EXPECT_TRUE(same(get(kPad, kZ, 0), {kN64AxisPlus, 4}));
    // The two defaults are axis 4 and axis 5, the left and right triggers in SDL's numbering.
    EXPECT_TRUE(same(get(kPad, kZ, 1), {kN64AxisPlus, 5}));
    // Out of range reads unbound.
    EXPECT_TRUE(same(get(2, kA, 0), {kN64None, -1}));
    // Valid are devices 0 and 1, inputs 0 to 17 and slots 0 and 1; each of these three reads goes
    // one past the end of one range.
    EXPECT_TRUE(same(get(kKb, 18, 0), {kN64None, -1}));
    EXPECT_TRUE(same(get(kKb, kA, 2), {kN64None, -1}));
}

TEST_F(N64InputCfgTest, MissingFileGivesDefaultsAndTheFirstChangeWritesTheGoldenFile) {
    n64_input_cfg_load("input.cfg");
    // Loading does not create the file, unlike keybinds_load; the first change does.
    EXPECT_FALSE(std::filesystem::exists(file("input.cfg")));
    EXPECT_TRUE(same(get(kKb, kStart, 1), {kN64Key, SDL_SCANCODE_KP_ENTER}));
    n64_input_cfg_reset_device("input.cfg", kKb);
    EXPECT_EQ(read("input.cfg"), fixture("n64-input-default.cfg"));
    // Writing what was read gives the same file back.
    n64_input_cfg_load("input.cfg");
    // The golden file must hold enough to rebuild both devices in full, or this round trip would
    // lose bindings.
    n64_input_cfg_write("input.cfg");
    EXPECT_EQ(read("input.cfg"), fixture("n64-input-default.cfg"));
    // Out of range changes nothing.
    n64_input_cfg_set("input.cfg", kKb, 18, 0, kN64Key, 4);
    // The input 18 above and the device 2 here are each one past the end, and neither call may
    // alter the file.
    n64_input_cfg_reset_device("input.cfg", 2);
    EXPECT_EQ(read("input.cfg"), fixture("n64-input-default.cfg"));
}

TEST_F(N64InputCfgTest, AnUnbindSticksAcrossTheNextLoad) {
    n64_input_cfg_load("input.cfg");
    // Setting a binding also writes the file, so it can be read back without a separate save.
    n64_input_cfg_set("input.cfg", kKb, kA, 0, kN64None, -1);
    n64_input_cfg_set("input.cfg", kPad, kZ, 1, kN64None, -1);
    const std::string text = read("input.cfg");
    // The word "none" has to be in the file, because an input without lines gets its defaults back
    // on the next load and the unbind would be lost.
    EXPECT_NE(text.find("kb.A.0=none\n"), std::string::npos);
    EXPECT_NE(text.find("pad.Z.1=none\n"), std::string::npos);
    EXPECT_EQ(text.find("kb.A.1="), std::string::npos);  // the slot-0 line already clears it
    n64_input_cfg_load("input.cfg");
    EXPECT_TRUE(same(get(kKb, kA, 0), {kN64None, -1}));
    EXPECT_TRUE(same(get(kPad, kZ, 1), {kN64None, -1}));
    EXPECT_TRUE(same(get(kPad, kZ, 0), {kN64AxisPlus, 4}));
    // A kind the file has no word for is written as none.
    n64_input_cfg_set("input.cfg", kPad, kA, 0, 12, 3);
    EXPECT_NE(read("input.cfg").find("pad.A.0=none\n"), std::string::npos);
}

// Names exist for buttons 0 to 14 and axes 0 to 5. A code outside them falls back to a plain word,
// such as "Button" for 15 and "Axis+" for 6, and an unknown kind such as 42 gets the same dash as
// an unbound slot.
TEST_F(N64InputCfgTest, Labels) {
    const struct {
        int kind, code;
        const char* want;
    } cases[] = {
        {kN64Key, SDL_SCANCODE_X, "X"},       {kN64Key, 0, "Key 0"},
        {kN64Button, 0, "A"},                 {kN64Button, 14, "D-Pad Right"},
        {kN64Button, 15, "Button"},           {kN64AxisPlus, 4, "LT"},
        {kN64AxisPlus, 1, "L-Stick Down"},    {kN64AxisPlus, 6, "Axis+"},
        {kN64AxisMinus, 3, "R-Stick Up"},     {kN64AxisMinus, -1, "Axis-"},
        {kN64JoyButton, 3, "Btn 3"},          {kN64JoyAxisPlus, 2, "Axis 2+"},
        {kN64JoyAxisMinus, 2, "Axis 2-"},     {kN64None, -1, "\u2014"},
        {42, 1, "\u2014"},
    };
    for (const auto& c : cases) EXPECT_EQ(label(c.kind, c.code), c.want) << c.kind << ":" << c.code;
    char small[4] = "abc";
    // Four bytes hold three characters and the terminator, so "D-Pad ..." is cut to "D-P".
    n64_binding_label(kN64Button, 11, small, sizeof small);
    EXPECT_STREQ(small, "D-P");
    // A null buffer or a size of 0 must write nothing; the text from the call before is still
    // there afterwards.
    n64_binding_label(kN64Button, 11, nullptr, 8);
    n64_binding_label(kN64Button, 11, small, 0);
    EXPECT_STREQ(small, "D-P");
}

TEST_F(N64InputCfgTest, CapturedKeysAndChosenBindingsBehindTheModel) {
    auto m = start();
    EXPECT_STREQ(m->key_label[0][kA], "X");
    EXPECT_STREQ(m->key_label[5][kStart], "Return");  // the keyboard device serves every player
    // Pad labels behind the model use the store's own words, "lefttrigger+", and not the short
    // "LT" that n64_binding_label gives for the same axis.
    EXPECT_STREQ(m->pad_label[0][kZ], "lefttrigger+");

    // The call names player 3, but there is one keyboard device, so the labels of all players must
    // follow. M is scancode 16, the number seen in the file.
    set_key_binding(m.get(), 3, kA, SDL_SCANCODE_M);
    EXPECT_NE(read("input.cfg").find("kb.A.0=key:16\n"), std::string::npos);
    for (int p = 0; p < kMaxPlayers; ++p) EXPECT_STREQ(m->key_label[p][kA], "M") << p;
    // A cleared key unbinds the slot.
    set_key_binding(m.get(), 1, kA, 0);
    EXPECT_NE(read("input.cfg").find("kb.A.0=none\n"), std::string::npos);
    EXPECT_STREQ(m->key_label[0][kA], "\u2014");
    set_key_binding(m.get(), 1, 18, SDL_SCANCODE_M);  // no such input

    // A key goes to the keyboard device; other kinds follow the player's input source.
    on_pad(m.get(), 2, kGuid);
    // Player 2 is on a pad now, so the button lands in the pad device.
    set_n64_binding(m.get(), 2, kStart, 1, kN64Button, 8);
    EXPECT_TRUE(same(get(kPad, kStart, 1), {kN64Button, 8}));
    // Same player and slot, but a key: it goes to the keyboard device in spite of the player's
    // pad.
    set_n64_binding(m.get(), 2, kStart, 1, kN64Key, SDL_SCANCODE_P);
    EXPECT_TRUE(same(get(kKb, kStart, 1), {kN64Key, SDL_SCANCODE_P}));
    set_n64_binding(m.get(), 1, kStart, 1, kN64JoyButton, 3);  // player 1 is on the keyboard
    EXPECT_TRUE(same(get(kKb, kStart, 1), {kN64JoyButton, 3}));
    // Unbinding is not a key either, so for player 2 it clears the pad device.
    set_n64_binding(m.get(), 2, kStart, 0, kN64None, -1);
    EXPECT_TRUE(same(get(kPad, kStart, 0), {kN64None, -1}));

    auto nds = blank_model("nds");
    // Three calls that must be ignored: a model of another console, player 9 and slot 2. Each
    // tries to bind A to key 5, and A was unbound above, so an unbound A at the end rules out a
    // write to its first slot.
    set_n64_binding(nds.get(), 1, kA, 0, kN64Key, 5);
    set_n64_binding(m.get(), 9, kA, 0, kN64Key, 5);
    set_n64_binding(m.get(), 1, kA, 2, kN64Key, 5);
    EXPECT_TRUE(same(get(kKb, kA, 0), {kN64None, -1}));
}

TEST_F(N64InputCfgTest, CapturedPadInputsGoToTheStoreAndThePadDevice) {
    auto m = start();
    // Without a pad GUID nothing is stored.
    capture_pad_binding(m.get(), 1, kCUp, 2, SDL_GAMEPAD_AXIS_LEFTY, -1);
    EXPECT_FALSE(std::filesystem::exists(file("input.cfg")));

    on_pad(m.get(), 1, kGuid, "Pad One");
    capture_pad_binding(m.get(), 1, kCUp, 2, SDL_GAMEPAD_AXIS_LEFTY, -1);
    // One capture goes to two places: input.cfg gets the pad device's slot 0, here axis 1 in the
    // minus direction, and input.ini gets the same input by name, together with the pad's GUID and
    // display name.
    EXPECT_NE(read("input.cfg").find("pad.C_UP.0=axis-:1\n"), std::string::npos);
    EXPECT_NE(read("input.ini").find("c_up        = lefty-"), std::string::npos);
    EXPECT_NE(read("input.ini").find(std::string(kGuid) + " = Pad One"), std::string::npos);
    EXPECT_STREQ(m->pad_label[0][kCUp], "lefty-");

    capture_pad_binding(m.get(), 1, kA, 1, SDL_GAMEPAD_BUTTON_EAST, 0);
    EXPECT_TRUE(same(get(kPad, kA, 0), {kN64Button, 1}));
    capture_pad_binding(m.get(), 1, kZ, 2, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1);
    // Axis 5 replaces axis 4 in slot 0, which was the default there.
    EXPECT_TRUE(same(get(kPad, kZ, 0), {kN64AxisPlus, 5}));
    capture_pad_binding(m.get(), 1, kA, 0, 0, 0);
    // A cleared capture stays unbound in input.cfg, while the label comes from the store and so
    // can still show a button.
    EXPECT_TRUE(same(get(kPad, kA, 0), {kN64None, -1}));
    EXPECT_STREQ(m->pad_label[0][kA], "a");  // the store falls back to the shared mapping
    capture_pad_binding(m.get(), 1, 18, 1, 0, 0);
}

TEST_F(N64InputCfgTest, PadRecordsBehindTheModel) {
    auto m = start();
    on_pad(m.get(), 1, kGuid, "Gamepad");
    // Two players hold the same GUID on purpose: forgetting the pad for player 1 must release
    // player 3 as well.
    on_pad(m.get(), 3, kGuid, "Same Pad");
    m->settings.player_deadzone[0] = 140;
    n64_save_pad_info(m.get(), 1);
    // The name "Gamepad" is not kept; the pad gets one built from the last eight digits of its
    // GUID.
    EXPECT_STREQ(m->pad_name[0], "Controller \u202614010000");
    // The deadzone of 140 is stored as 100.
    EXPECT_EQ(n64_pad_binds_deadzone(n64_pad_binds_path(), kGuid), 100);

    n64_rename_pad(m.get(), 1, "Desk\tPad");
    // The tab is dropped, as control characters are in the INI editor.
    EXPECT_STREQ(m->pad_name[0], "DeskPad");
    EXPECT_EQ(n64_pad_binds_has_custom_name(n64_pad_binds_path(), kGuid), 1);
    n64_rename_pad(m.get(), 1, "");
    // An empty name is refused and the earlier one stays.
    EXPECT_STREQ(m->pad_name[0], "DeskPad");

    n64_forget_pad(m.get(), 1);
    EXPECT_EQ(n64_pad_binds_pad_count(n64_pad_binds_path()), 0);
    // Forgetting moves both players from source 2, the pad, to source 1 and empties the GUID they
    // had chosen.
    EXPECT_EQ(m->settings.player_input_source[0], 1);
    EXPECT_EQ(m->settings.player_input_source[2], 1);
    EXPECT_STREQ(m->settings.player_gamepad_id[2], "");

    // Other profiles and players out of range are left alone.
    auto psx = blank_model("psx");
    on_pad(psx.get(), 1, kGuid, "Other");
    // The store is empty at this point, so a record written for the wrong profile would show in
    // the count below.
    n64_save_pad_info(psx.get(), 1);
    n64_rename_pad(m.get(), 9, "X");
    EXPECT_EQ(n64_pad_binds_pad_count(n64_pad_binds_path()), 0);
}

TEST_F(N64InputCfgTest, InputCfgAndTheStoreFollowTheKeyBindingsPath) {
    std::filesystem::create_directories(file("n64"));
    auto m = blank_model("n64");
    load_key_bindings(m.get(), nullptr, "n64/custom.cfg");
    // The third argument names the input.cfg itself, while the store keeps its fixed name
    // input.ini and just follows into the same folder.
    EXPECT_STREQ(n64_input_cfg_path(), "n64/custom.cfg");
    EXPECT_STREQ(n64_pad_binds_path(), "n64/input.ini");
    // The store is there right after the load; the bindings file has to wait for the first change.
    EXPECT_TRUE(std::filesystem::exists(file("n64/input.ini")));
    set_key_binding(m.get(), 1, kA, SDL_SCANCODE_M);
    EXPECT_TRUE(std::filesystem::exists(file("n64/custom.cfg")));
    EXPECT_FALSE(std::filesystem::exists(file("input.cfg")));
    // Both paths are kept outside the model and would outlive this test, so loading with null puts
    // the default names back for the tests that follow.
    load_key_bindings(m.get(), nullptr, nullptr);
}
