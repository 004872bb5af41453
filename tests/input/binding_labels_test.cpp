// Binding labels: the label functions as tables, the display-order tables, and the label
// refresh of the generic keybinds.ini.
#include "lumora/input/binding_labels.h"

#include "input_test_support.h"
#include "lumora/input/keybinds_file.h"
#include "lumora/model/file_helpers.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

using input_test::blank_model;
using input_test::InWorkingFolder;

TEST(BindingLabels, KeyLabels) {
    // Codes below 512 are SDL scancodes and 513 to 517 are the mouse buttons 1 to 5, so 512 and
    // 518 test both edges of the mouse range. A scancode that has no name, such as 300, reads as
    // unbound too.
    const struct {
        int code;
        const char* label;
    } cases[] = {
        {0, "(unbound)"},   {27, "X"},          {229, "Right Shift"}, {87, "Keypad +"},
        {513, "Mouse1"},    {517, "Mouse5"},    {512, "(unbound)"},   {518, "(unbound)"},
        {300, "(unbound)"}, {-3, "(unbound)"},  {INT_MIN, "(unbound)"},
    };
    for (const auto& c : cases) {
        char label[kBindingLabelSize] = "stale";
        key_binding_label(c.code, label);
        EXPECT_STREQ(label, c.label) << c.code;
    }
    key_binding_label(27, nullptr);
}

TEST(BindingLabels, GamepadButtonTokens) {
    // Numbers outside 0 to 25 give the word "button" and not an empty text. Button 4 is "select"
    // here, while pad_input_label calls it "back".
    const struct {
        int button;
        const char* name;
    } cases[] = {
        {0, "a"},   {3, "y"},     {4, "select"}, {6, "start"},  {7, "l3"},      {8, "r3"},     {9, "l1"},
        {10, "r1"}, {11, "dpup"}, {14, "dpright"}, {25, "misc6"}, {26, "button"}, {-1, "button"}, {INT_MAX, "button"},
    };
    for (const auto& c : cases) EXPECT_STREQ(gamepad_button_binding_name(c.button), c.name) << c.button;
}

TEST(BindingLabels, ModelHeldPadCodes) {
    // One number holds three forms. From 1 to 99 it is a button plus one; from 100 to 999 it is
    // 100 + 2 * axis, plus one for the positive direction; from 1000 it is 1000 plus a mask of
    // buttons. So 109 is 100 + 2 * 4 + 1, the left trigger's positive side, and 1017 has bits 0
    // and 4, "a + select". An empty mask, zero and negative codes are unbound.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {1, "a"},
        {5, "select"},
        {10, "l1"},
        {99, "button"},
        {100, "leftx-"},
        {101, "leftx+"},
        {109, "lefttrigger+"},
        {110, "righttrigger-"},
        {112, "axis-"},
        {999, "axis+"},
        {1000 + 1 + 16, "a + select"},
        {1000 + (1 << 11) + (1 << 14), "dpup + dpright"},
        {1000 + (1 << 30), "button"},
        {1000, "(unbound)"},
        {0, "(unbound)"},
        {-1, "(unbound)"},
        {INT_MIN, "(unbound)"},
    };
    for (const auto& c : cases) {
        char text[96] = "stale";
        binding_display_name(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.code;
    }
    // A chord of every button fills the 95 characters of its text.
    char text[200];
    // The buffer has 200 bytes, so the stop at 95 characters is the function's own limit and not
    // the caller's.
    binding_display_name(INT_MAX, text, sizeof text);
    EXPECT_EQ(std::string(text).size(), 95u);
    // INT_MAX less 1000 leaves bit 3 and bits 5 to 9 clear, which is why y is missing and r1
    // follows select.
    EXPECT_EQ(std::string(text).rfind("a + b + x + select + r1 + dpup + ", 0), 0u);  // mask 0x7FFFFC17
    // The caller's buffer cuts the text.
    char small[4];
    // Four bytes hold three characters and the terminator.
    binding_display_name(1017, small, sizeof small);
    EXPECT_STREQ(small, "a +");
    binding_display_name(1017, nullptr, 10);
    // With size 0 there is no room even for a terminator.
    binding_display_name(1017, small, 0);
}

TEST(BindingLabels, PadInputLabels) {
    // Kind 1 is a button and kind 2 an axis; other kinds are unbound. Only the sign's direction
    // counts: -5 means minus, while 0 counts as plus. An unknown axis still gets "axis" with its
    // direction, but an unknown button is unbound.
    const struct {
        int kind, code, sign;
        const char* label;
    } cases[] = {
        {1, 0, 0, "a"},          {1, 4, 0, "back"},        {1, 99, 0, "(unbound)"}, {1, -1, 0, "(unbound)"},
        {2, 1, -1, "lefty-"},    {2, 1, 1, "lefty+"},      {2, 1, 0, "lefty+"},     {2, 40, -5, "axis-"},
        {2, -1, 1, "axis+"},     {0, 3, 1, "(unbound)"},   {3, 0, 0, "(unbound)"},
    };
    for (const auto& c : cases) {
        char label[kBindingLabelSize] = "stale";
        pad_input_label(c.kind, c.code, c.sign, label);
        EXPECT_STREQ(label, c.label) << c.kind << "/" << c.code << "/" << c.sign;
    }
    pad_input_label(1, 0, 0, nullptr);
}

TEST(BindingLabels, SnesPadTokens) {
    const std::string long_token(40, 't');
    // Known tokens match in any letter case, and lb and rb share the labels of l1 and r1. An
    // unknown token such as LT is shown as it is, cut to 31 characters.
    const struct {
        const char* token;
        std::string label;
    } cases[] = {
        {"lb", "L1"},      {"RB", "R1"},          {"r1", "R1"},        {"l2", "L2"},    {"r3", "R3"},
        {"BACK", "Back"},  {"guide", "Guide"},    {"start", "Start"},  {"dpadup", "D-Pad Up"},
        {"DpadDown", "D-Pad Down"}, {"dpadleft", "D-Pad Left"}, {"DPADRIGHT", "D-Pad Right"},
        {"X", "X"},        {"LT", "LT"},          {"", ""},            {nullptr, ""},
        {long_token.c_str(), std::string(31, 't')},
    };
    for (const auto& c : cases) {
        char label[kBindingLabelSize] = "stale";
        snes_pad_token_label(c.token, label);
        EXPECT_EQ(label, c.label) << (c.token ? c.token : "(null)");
    }
}

TEST(BindingLabels, DisplayOrderTables) {
    auto nds = blank_model("nds");
    auto gba = blank_model("gba");
    auto none = blank_model(nullptr);
    // The rows are compared by name, so the test states the display order without repeating the
    // file's row numbers. The GBA has no x and y, which moves l from row 8 to row 6. A model
    // without a profile uses the DS order.
    const char* nds_rows[] = {"up", "down", "left", "right", "a", "b", "x", "y", "l", "r", "start", "select"};
    const char* gba_rows[] = {"up", "down", "left", "right", "a", "b", "l", "r", "start", "select"};
    EXPECT_EQ(generic_keybinds_row_count(nds.get()), 12);
    EXPECT_EQ(generic_keybinds_row_count(gba.get()), 10);
    EXPECT_EQ(generic_keybinds_row_count(none.get()), 12);
    for (int k = 0; k < 12; ++k) {
        EXPECT_STREQ(keybinds_row_name(generic_keybinds_row(nds.get(), k)), nds_rows[k]);
        EXPECT_STREQ(keybinds_row_name(generic_keybinds_row(none.get(), k)), nds_rows[k]);
    }
    for (int k = 0; k < 10; ++k) EXPECT_STREQ(keybinds_row_name(generic_keybinds_row(gba.get(), k)), gba_rows[k]);
    EXPECT_EQ(generic_keybinds_row(nds.get(), 12), -1);
    EXPECT_EQ(generic_keybinds_row(gba.get(), 10), -1);
    EXPECT_EQ(generic_keybinds_row(nds.get(), -1), -1);

    // Display rows 4 to 9 map to positions 6 to 11, and the last two rows go back to 5 and 4, in
    // reverse order.
    const int positions[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(snes_gamepad_map_position(k), positions[k]);
    EXPECT_EQ(snes_gamepad_map_position(12), -1);
    EXPECT_EQ(snes_gamepad_map_position(-1), -1);
}

namespace {

class LabelRefresh : public InWorkingFolder {};

// Puts a marker in every label, so that a label the refresh leaves alone can be told from one it
// writes. label is a reference to the array, so sizeof gives the field's size and not a pointer's.
void fill_labels(LauncherModel& m, const char* text) {
    for (auto& player : m.key_label)
        for (auto& label : player) copy_text_bounded(label, sizeof label, text);
}

}  // namespace

TEST_F(LabelRefresh, GenericRowsOfPlayersOneAndTwo) {
    auto nds = blank_model("nds");
    fill_labels(*nds, "stale");
    // This changes the shared table only; the label follows at the refresh. Select is row 7 in
    // file order but row 11 on display.
    keybinds_set(2, 7, 0);  // player 2's select (display row 11)
    refresh_all_binding_labels(nds.get());
    EXPECT_STREQ(nds->key_label[0][4], "X");  // A is generic row a
    EXPECT_STREQ(nds->key_label[0][0], "Up");
    EXPECT_STREQ(nds->key_label[0][10], "Return");
    EXPECT_STREQ(nds->key_label[1][11], "(unbound)");
    // The DS has rows 0 to 11. Later rows are neither filled nor cleared, and neither are the
    // labels of players 3 and up.
    EXPECT_STREQ(nds->key_label[0][12], "stale");
    for (int p = 2; p < kMaxPlayers; ++p) EXPECT_STREQ(nds->key_label[p][0], "stale");

    auto gba = blank_model("gba");
    fill_labels(*gba, "stale");
    // Players are counted from 1 in the call and from 0 in the label array, so only key_label[0]
    // may change.
    refresh_binding_labels(gba.get(), 1);
    EXPECT_STREQ(gba->key_label[0][6], "C");  // L is generic row l
    EXPECT_STREQ(gba->key_label[0][9], "Right Shift");
    // The GBA stops after ten rows, and the two rows that only the DS uses keep their old text.
    EXPECT_STREQ(gba->key_label[0][10], "stale");
    EXPECT_STREQ(gba->key_label[0][11], "stale");
    EXPECT_STREQ(gba->key_label[1][0], "stale");

    // Consoles with formats of their own are not served by the generic file: the N64's
    // A shows input.cfg's default key, not the generic row up.
    auto n64 = blank_model("n64");
    fill_labels(*n64, "stale");
    refresh_all_binding_labels(n64.get());
    EXPECT_STREQ(n64->key_label[0][0], "X");
    // A null model and the players 0 and 9 are refused; the calls only have to return.
    refresh_binding_labels(nullptr, 1);
    refresh_binding_labels(nds.get(), 0);
    refresh_binding_labels(nds.get(), 9);
}
