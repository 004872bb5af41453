// The binding tables' rules without drawing: which table a player gets, its columns and
// cells, Auto Map's walk, the PlayStation duplicate keys and the saved notices.
#include "lumora/input/binding_table_rules.h"
#include "lumora/model/console_profiles.h"
#include "controller_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using controller_test::ControllerTest;
using controller_test::model_on;
using controller_test::on_pad;

const ConsoleProfile* profile(const char* code) { return console_profile_by_code(code); }

std::string name_of(const ConsoleProfile* p, int button) { return binding_button_name(p, button); }

// The names of the first table row.
std::vector<std::string> first_row(const ConsoleProfile* p, int count, int columns) {
    std::vector<std::string> names;
    for (int n = 0; n < columns; ++n) names.push_back(name_of(p, binding_cell_button(p, count, columns, n)));
    return names;
}

// Every name is ten pixels wide per letter.
float ten_per_letter(const char* name) { return 10.0f * float(std::strlen(name)); }

TEST(BindingTableShape, EachProfileGetsItsTable) {
    struct Case {
        const char* code;
        bool settings_bindings;
        int source;             // player 1's
        const char* guid;
        BindingTableKind kind;
        int slots;
        bool keyboard_title, gamepad_cells;
        int count;
    } cases[] = {
        {"nds", true, 2, "g1", BindingTableKind::Generic, 1, false, true, 12},
        {"nds", true, 1, "", BindingTableKind::Generic, 1, false, false, 12},
        {"snes", false, 2, "g1", BindingTableKind::Generic, 1, false, true, 12},
        {"n64", false, 1, "", BindingTableKind::Generic, 1, false, false, 18},
        {"nes", false, 2, "g1", BindingTableKind::Generic, 1, true, false, 8},
        {"gb", false, 1, "", BindingTableKind::Generic, 2, true, false, 8},
        {"gb", true, 1, "", BindingTableKind::Generic, 1, false, false, 8},
        {"psx", false, 2, "g1", BindingTableKind::PsxPad, 0, false, false, 0},
        {"psx", false, 2, "", BindingTableKind::PsxKeys, 0, false, false, 0},
        {"psx", true, 1, "", BindingTableKind::PsxKeys, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        LauncherModel m{};
        m.profile = profile(c.code);
        m.settings_bindings = c.settings_bindings;
        m.settings.player_input_source[0] = c.source;
        std::snprintf(m.settings.player_gamepad_id[0], 40, "%s", c.guid);
        SCOPED_TRACE(std::string(c.code) + (c.settings_bindings ? " settings" : " files") + " source " +
                     std::to_string(c.source));
        EXPECT_EQ(binding_table_kind(&m, 0), c.kind);
        if (c.kind != BindingTableKind::Generic) continue;
        const GenericTableShape shape = generic_table_shape(&m, 0);
        EXPECT_EQ(shape.model_held, c.settings_bindings);
        EXPECT_EQ(shape.slots, c.slots);
        EXPECT_EQ(shape.keyboard_title, c.keyboard_title);
        EXPECT_EQ(shape.gamepad_cells, c.gamepad_cells);
        EXPECT_EQ(shape.count, c.count);
    }
}

TEST(BindingTableCells, ColumnsFollowTheWidthOrTheLayout) {
    const ConsoleProfile* nds = profile("nds");
    const float label = binding_label_width(nds, 12, 70.0f, ten_per_letter);
    EXPECT_FLOAT_EQ(label, 80.0f);   // "Select" is 60 wide, and 20
    const float cell = binding_cell_width(label, 1);
    EXPECT_FLOAT_EQ(cell, 80.0f + 160.0f + 16.0f);
    EXPECT_FLOAT_EQ(binding_cell_width(label, 2), 80.0f + 118.0f + 6.0f + 118.0f + 16.0f);
    EXPECT_FLOAT_EQ(binding_label_width(nds, 0, 70.0f, ten_per_letter), 70.0f);
    EXPECT_FLOAT_EQ(binding_label_width(profile("psx"), 24, 90.0f, ten_per_letter), 150.0f);   // "R-Stick Right"

    // A window narrower than one cell still has one column; a wide one at most four.
    EXPECT_EQ(binding_table_columns(nds, 12, 100.0f, cell), 1);
    EXPECT_EQ(binding_table_columns(nds, 12, 2.0f * cell + 1.0f, cell), 2);
    EXPECT_EQ(binding_table_columns(nds, 12, 4000.0f, cell), 4);
    EXPECT_EQ(first_row(nds, 12, 3), (std::vector<std::string>{"Up", "Down", "Left"}));

    // The layouts, whatever the width: the SNES's 3 x 4 reads Up, A, L across.
    EXPECT_EQ(binding_table_columns(profile("snes"), 12, 100.0f, cell), 3);
    EXPECT_EQ(first_row(profile("snes"), 12, 3), (std::vector<std::string>{"Up", "A", "L"}));
    EXPECT_EQ(name_of(profile("snes"), binding_cell_button(profile("snes"), 12, 3, 11)), "Select");
    EXPECT_EQ(binding_table_columns(profile("n64"), 18, 4000.0f, cell), 3);
    EXPECT_EQ(first_row(profile("n64"), 18, 3), (std::vector<std::string>{"D-Pad Up", "Z", "C-Up"}));

    // A layout whose size is not the button count is not used.
    ConsoleProfile odd = *profile("snes");
    odd.binding_layout_rows = 3;
    EXPECT_FALSE(binding_layout_used(&odd, 12));
    EXPECT_EQ(binding_table_columns(&odd, 12, 2.0f * cell, cell), 2);
    EXPECT_EQ(first_row(&odd, 12, 2), (std::vector<std::string>{"Up", "Down"}));
    EXPECT_FALSE(binding_layout_used(profile("snes"), 8));

    EXPECT_EQ(name_of(nds, 12), "?");
    EXPECT_EQ(name_of(nullptr, 0), "?");
}

class AutoMapWalk : public ControllerTest {};

TEST_F(AutoMapWalk, StartsOneCaptureAFrameAndEndsAfterTheLast) {
    AutoMapState s;
    const ConsoleProfile* snes = profile("snes");
    EXPECT_EQ(auto_map_advance(s, 0, snes, 12, false, false, true), -1);   // idle: nothing
    auto_map_start(s, 0);
    std::vector<int> started;
    for (int frame = 0; frame < 40 && auto_map_running(s, 0); ++frame) {
        const bool capturing = frame % 3 == 1;   // a capture runs in some frames
        const int b = auto_map_advance(s, 0, snes, 12, false, capturing, true);
        if (b >= 0) started.push_back(b);
        EXPECT_FALSE(capturing && b >= 0);
    }
    // The layout's stored order: its columns one after the other.
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_FALSE(auto_map_running(s, 0));
    EXPECT_EQ(s.player, -1);

    auto_map_start(s, 0);
    std::vector<int> n64;
    for (int frame = 0; frame < 30 && auto_map_running(s, 0); ++frame)
        if (int b = auto_map_advance(s, 0, profile("n64"), 18, false, false, true); b >= 0) n64.push_back(b);
    EXPECT_EQ(n64, (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9}));
}

TEST_F(AutoMapWalk, WaitsForAPadAtRestPausesForOtherPlayersAndEndsOnEscape) {
    AutoMapState s;
    const ConsoleProfile* nds = profile("nds");
    auto_map_start(s, 1);
    EXPECT_EQ(auto_map_advance(s, 1, nds, 12, false, false, true), 0);
    // The pad is still held: nothing starts, Auto Map waits.
    EXPECT_EQ(auto_map_advance(s, 1, nds, 12, false, false, false), -1);
    EXPECT_TRUE(auto_map_running(s, 1));
    EXPECT_EQ(auto_map_prompt_button(s, nds, 12), 0);
    // Another player's screen does not move it.
    EXPECT_EQ(auto_map_advance(s, 0, nds, 12, false, false, true), -1);
    EXPECT_EQ(s.step, 1);
    EXPECT_EQ(auto_map_advance(s, 1, nds, 12, false, false, true), 1);
    EXPECT_EQ(auto_map_prompt_button(s, nds, 12), 1);
    EXPECT_EQ(auto_map_advance(s, 1, nds, 12, true, true, true), -1);
    EXPECT_FALSE(auto_map_running(s, 1));
    EXPECT_EQ(s.step, -1);
    // Before the first button, the prompt names the first.
    auto_map_start(s, 0);
    EXPECT_EQ(auto_map_prompt_button(s, profile("snes"), 12), 0);
    EXPECT_EQ(auto_map_prompt_button(s, nds, 0), 0);
    // Nothing to map ends it at once.
    EXPECT_EQ(auto_map_advance(s, 0, nds, 0, false, false, true), -1);
    EXPECT_FALSE(auto_map_running(s, 0));
}

class PsxDuplicates : public ControllerTest {};

TEST_F(PsxDuplicates, OneKeyTwiceIsMarkedAndNamesTheOtherButtons) {
    auto m = model_on("psx");
    auto key = [&](int b, int slot, const char* label) {
        std::snprintf(slot ? m->alt_key_label[0][b] : m->key_label[0][b], 32, "%s", label);
    };
    for (int b = 0; b < 24; ++b) {
        key(b, 0, ("K" + std::to_string(b)).c_str());
        key(b, 1, b % 2 ? "(unbound)" : "");
    }
    char list[160];
    // Unbound slots are never a duplicate, however many there are.
    EXPECT_FALSE(psx_label_repeated(m.get(), 0, "(unbound)"));
    EXPECT_FALSE(psx_label_repeated(m.get(), 0, ""));
    psx_also_bound_to(m.get(), 0, 1, 1, list, sizeof list);
    EXPECT_STREQ(list, "");
    EXPECT_FALSE(psx_label_repeated(m.get(), 0, "K3"));

    // Cross (6) and Triangle (4) share a key: both are marked, each names the other.
    key(4, 1, "K6");
    EXPECT_TRUE(psx_label_repeated(m.get(), 0, "K6"));
    psx_also_bound_to(m.get(), 0, 6, 0, list, sizeof list);
    EXPECT_STREQ(list, "Triangle");
    psx_also_bound_to(m.get(), 0, 4, 1, list, sizeof list);
    EXPECT_STREQ(list, "Cross");
    // Both slots of one button: the button itself is named; a third holder follows in
    // button order.
    key(6, 1, "K6");
    psx_also_bound_to(m.get(), 0, 6, 0, list, sizeof list);
    EXPECT_STREQ(list, "Triangle, Cross");
    // Another player's labels do not count.
    EXPECT_FALSE(psx_label_repeated(m.get(), 1, "K6"));
}

TEST_F(PsxDuplicates, TheListIsCutAt159Characters) {
    auto m = model_on("psx");
    for (int b = 0; b < 24; ++b) std::snprintf(m->key_label[0][b], 32, "Space");
    char list[200];
    psx_also_bound_to(m.get(), 0, 0, 0, list, sizeof list);
    const std::string text = list;
    EXPECT_EQ(text.size(), 159u);
    EXPECT_EQ(text.rfind("Down, Left, Right, Triangle", 0), 0u) << text;
    // The name that does not fit is cut where the limit falls, and nothing follows it.
    std::string whole;
    for (int b = 1; b < 24; ++b) whole += (whole.empty() ? "" : ", ") + std::string(binding_button_name(m->profile, b));
    EXPECT_EQ(text, whole.substr(0, 159));
}

TEST(SavedNotices, SayWhetherTheFileWasWrittenForTwoAndAHalfSeconds) {
    SavedNotice notice;
    int colour = 0;
    EXPECT_EQ(saved_notice_text(notice, 0.0, &colour), nullptr);
    note_saved(notice, true, 10.0);
    EXPECT_STREQ(saved_notice_text(notice, 12.4, &colour), "Input Profile Saved!");
    EXPECT_EQ(colour, 10);
    EXPECT_EQ(saved_notice_text(notice, 12.5, &colour), nullptr);
    note_saved(notice, false, 20.0);
    EXPECT_STREQ(saved_notice_text(notice, 21.0, &colour), "Could not save the input profile.");
    EXPECT_EQ(colour, 14);
}

}  // namespace
