// Opening and closing, the cursor, Back, sub-levels and what runtime_menu_input reports.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

using namespace menu_test;
using testing_support::FakeRuntimeHost;
using Strings = std::vector<std::string>;

namespace {

// Five rows r0..r4 in section "S", a second section "T".
std::vector<RuntimeMenuItem> five_rows() {
    // The number in each id equals its row in S, so a cursor position names the item. Menus read
    // this array while they live, so each test keeps the returned vector in a variable that
    // outlives its menu.
    return {item("r0", "S"), item("r1", "S"), item("r2", "S"), item("r3", "S"), item("r4", "S"), item("t", "T")};
}

}  // namespace

// Each case enters S, plays its keys and compares the cursor. Wrapping applies at both ends:
// "uuud" goes 0, 4, 3, 2, 3. With skipping on and r3 and r4 disabled, "u" passes 4 and 3 and lands
// on 2. If no row is enabled the search must end with the cursor where it was.
TEST(MenuNavigation, CursorMovesWrapAndSkipDisabledRows) {
    const struct {
        const char* name;
        // Selects the skip flag at creation. Without it disabled rows are visited like others,
        // both on entry and when moving.
        bool skip;
        std::set<std::string> disabled;
        // Capital letters send the key as a repeat, small ones as a fresh press.
        const char* keys;  // after entering S
        size_t row;
    } cases[] = {
        {"up from row 0 wraps", false, {}, "u", 4},
        {"down from the last row wraps", false, {}, "uuud", 3},
        {"repeats move too", false, {}, "DDD", 3},
        {"down wraps past the end", false, {}, "ddddd", 0},
        {"disabled rows are visited without the flag", false, {"r3", "r4"}, "u", 4},
        {"up skips disabled rows", true, {"r3", "r4"}, "u", 2},
        {"down skips disabled rows", true, {"r1", "r2"}, "d", 3},
        {"first enabled row on entry", true, {"r0", "r1"}, "", 2},
        {"row 0 on entry without the flag", false, {"r0", "r1"}, "", 0},
        {"all disabled: the cursor stays on entry", true, {"r0", "r1", "r2", "r3", "r4"}, "", 0},
        {"all disabled: the cursor does not move", true, {"r0", "r1", "r2", "r3", "r4"}, "udUD", 0},
        {"the only enabled row keeps the cursor", true, {"r0", "r1", "r3", "r4"}, "udd", 2},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        host.disabled = c.disabled;
        auto items = five_rows();
        auto menu = make_menu(host, items, c.skip ? kRuntimeMenuNavSkipDisabled : 0);
        // Entering is kept apart from the case's keys, so an empty key string checks the row that
        // entry itself chooses.
        press(menu.get(), "ma");
        press(menu.get(), c.keys);
        EXPECT_EQ(runtime_menu_cursor(menu.get()), c.row) << c.name;
        EXPECT_TRUE(menu->in_section) << c.name;
    }
}

// In the section list the cursor is the current section. That is why it survives Back and closing,
// unlike in_section, which both of them clear.
TEST(MenuNavigation, SectionListWrapsAndRemembersTheSection) {
    FakeRuntimeHost host;
    auto items = five_rows();
    auto menu = make_menu(host, items);
    press(menu.get(), "m");
    EXPECT_EQ(rows(menu.get()), (Strings{"S >", "T >"}));
    // Up from the first of two sections wraps to the second.
    press(menu.get(), "u");
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 1u);
    press(menu.get(), "Dlr");  // a repeat moves; Left and Right do nothing here
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 0u);
    EXPECT_FALSE(menu->in_section);
    press(menu.get(), "A");  // no entering on a repeat
    EXPECT_FALSE(menu->in_section);
    press(menu.get(), "da");
    EXPECT_TRUE(menu->in_section);
    EXPECT_EQ(rows(menu.get()), (Strings{"t = ?"}));
    press(menu.get(), "b");
    EXPECT_FALSE(menu->in_section);
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 1u);  // still on T
    press(menu.get(), "B");  // no close on a repeat
    EXPECT_TRUE(runtime_menu_is_open(menu.get()));
    press(menu.get(), "b");
    EXPECT_FALSE(runtime_menu_is_open(menu.get()));
    // Entering and leaving a section are not reported to the host. The whole walk so far yields
    // one opening and one closing.
    EXPECT_EQ(host.take_log(), "open 1\nopen 0");
    // Closing keeps the section; opening returns to the list on it.
    press(menu.get(), "m");
    EXPECT_FALSE(menu->in_section);
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 1u);
}

// Each outer level keeps its own row while a deeper one is shown. The rows are chosen so that
// neither 0 nor the inner level's row could pass for the restored one.
TEST(MenuNavigation, BackRestoresTheRowOfEachOuterLevel) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {
        item("s0", "S"), item("s1", "S"), item("a0", "S/A/x"), item("a", "S/A"), item("b", "S/A/B"),
        item("b2", "S/A/B"),
    };
    auto menu = make_menu(host, items);
    press(menu.get(), "ma");
    EXPECT_EQ(rows(menu.get()), (Strings{"s0 = ?", "s1 = ?", "A >"}));
    // Up from row 0 wraps to row 2, the sub-level A. It stands third because its first item
    // follows s0 and s1.
    press(menu.get(), "u");
    ASSERT_EQ(runtime_menu_cursor(menu.get()), 2u);
    press(menu.get(), "a");
    EXPECT_EQ(std::string(menu->level_path), "A");
    EXPECT_EQ(rows(menu.get()), (Strings{"x >", "a = ?", "B >"}));
    // Up lands on B at row 2 of level A. Accepting as a repeat must not enter it, or holding the
    // key would run through several levels.
    press(menu.get(), "uA");  // no sub-level on a repeat
    EXPECT_EQ(menu->depth, 1u);
    press(menu.get(), "a");
    EXPECT_EQ(std::string(menu->level_path), "A/B");
    EXPECT_EQ(menu->depth, 2u);
    EXPECT_EQ(crumb(menu.get()), "S > A > B");
    // Moves the inner cursor to row 1 before going back. Level A must then show row 2, the one it
    // was left on, not the 1 from inside.
    press(menu.get(), "d");
    press(menu.get(), "b");
    EXPECT_EQ(std::string(menu->level_path), "A");
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 2u);
    press(menu.get(), "b");
    EXPECT_EQ(std::string(menu->level_path), "");
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 2u);
    EXPECT_TRUE(menu->in_section);
    press(menu.get(), "b");
    EXPECT_FALSE(menu->in_section);
    // In the section list there is no level left to leave, and 0 says that nothing happened.
    EXPECT_EQ(runtime_menu_leave_sublevel(menu.get()), 0);
}

// Depth and path length are separate limits, and a refusal at either must leave the menu exactly
// as it was.
TEST(MenuNavigation, NestingStopsAtEightLevelsAnd191Characters) {
    // The level path leaves out the section but counts the separators: 100 + 1 + 90 is 191 and
    // fits, 100 + 1 + 91 is 192 and does not. In the first case both long levels open and the
    // further "/x" is refused; in the second only the level of 100 opens.
    const std::string c100(100, 'c'), c90(90, 'n'), c91(91, 'n');
    const std::string fits = "S/" + c100 + "/" + c90 + "/x";   // level path of 191
    const std::string over = "T/" + c100 + "/" + c91 + "/x";   // level path of 192
    const struct {
        const char* name;
        std::string path;
        size_t levels;  // entered before the refusal
    } cases[] = {
        {"nine levels", "S/1/2/3/4/5/6/7/8/9/x", 8},
        {"a path of 191 characters", fits, 2},
        {"a path of 192 characters", over, 1},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        std::vector<RuntimeMenuItem> items = {item("deep", c.path.c_str())};
        auto menu = make_menu(host, items);
        press(menu.get(), "ma");
        for (size_t i = 0; i < c.levels; ++i) press(menu.get(), "a");
        EXPECT_EQ(menu->depth, c.levels) << c.name;
        // Kept as a copy, because comparing level_path with itself afterwards would hide a change.
        const std::string before = menu->level_path;
        EXPECT_EQ(rows(menu.get()).size(), 1u) << c.name;
        ASSERT_EQ(runtime_menu_row_item(menu.get(), 0, nullptr, 0), nullptr) << c.name;  // a sub-level row
        press(menu.get(), "a");
        // The key press above and this direct call must both refuse, so the limit cannot sit in
        // the key handling alone.
        EXPECT_EQ(runtime_menu_enter_sublevel(menu.get(), 0), 0) << c.name;
        EXPECT_EQ(menu->depth, c.levels) << c.name;
        EXPECT_EQ(std::string(menu->level_path), before) << c.name;
        EXPECT_EQ(runtime_menu_cursor(menu.get()), 0u) << c.name;
    }
}

// The result of runtime_menu_input tells the host who owns the input: 1 means the menu took it, 0
// leaves it to the game.
TEST(MenuNavigation, WhatTheGameSees) {
    FakeRuntimeHost host;
    auto items = five_rows();
    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    // Closed: only a fresh Menu press is taken.
    const struct {
        // None of these may open the menu, which lets all rows share one closed menu and one empty
        // log.
        int code, pressed, repeat;
    } closed[] = {{0, 1, 1}, {0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {6, 1, 0}, {7, 1, 0}, {-1, 1, 0}};
    for (const auto& c : closed) {
        EXPECT_EQ(runtime_menu_input(m, c.code, c.pressed, c.repeat), 0) << c.code;
        EXPECT_FALSE(runtime_menu_is_open(m));
    }
    EXPECT_EQ(host.take_log(), "");
    EXPECT_EQ(runtime_menu_input(m, RUNTIME_MENU_INPUT_MENU, 1, 0), 1);
    EXPECT_TRUE(runtime_menu_is_open(m));
    // Enters S first, so the checks in the loop would notice an input that leaves the section or
    // moves the cursor.
    press(m, "a");
    // Open: every input is taken; releases and unknown codes change nothing.
    const struct {
        int code, pressed, repeat;
    } open[] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}, {7, 1, 0}, {99, 1, 1}, {-1, 1, 0}, {0, 1, 1}};
    for (const auto& c : open) {
        // Releases and unknown codes are taken too, although they do nothing. Otherwise the game
        // would receive half of a key press made in the menu.
        EXPECT_EQ(runtime_menu_input(m, c.code, c.pressed, c.repeat), 1) << c.code;
        EXPECT_TRUE(runtime_menu_is_open(m));
        EXPECT_TRUE(m->in_section);
        EXPECT_EQ(runtime_menu_cursor(m), 0u);
    }
    EXPECT_EQ(host.take_log(), "open 1");
    // A fresh Menu press closes from inside a section at once, without passing through the list.
    // It returns 1 although the menu is closed afterwards.
    EXPECT_EQ(runtime_menu_input(m, RUNTIME_MENU_INPUT_MENU, 1, 0), 1);
    EXPECT_FALSE(runtime_menu_is_open(m));
    EXPECT_FALSE(m->in_section);
    EXPECT_EQ(host.take_log(), "open 0");
}

// The host hears of changes, not of calls: a second open or close in a row is silent. The steps
// share one menu, and take_log empties the log between them, so their order matters.
TEST(MenuNavigation, OpenChangedOncePerChange) {
    FakeRuntimeHost host;
    auto items = five_rows();
    {
        auto menu = make_menu(host, items);
        RuntimeMenu* m = menu.get();
        runtime_menu_open(m);
        runtime_menu_open(m);
        // Changing section in an open menu adds no report. On the closed menu further down the
        // same call opens it and reports once.
        EXPECT_EQ(runtime_menu_open_section(m, "T"), 1);
        EXPECT_EQ(runtime_menu_open_section(m, "t"), 0);  // names compare exactly
        EXPECT_EQ(runtime_menu_open_section(m, nullptr), 0);
        press(m, "u");
        runtime_menu_close(m);
        runtime_menu_close(m);
        EXPECT_EQ(host.take_log(), "open 1\nopen 0");
        EXPECT_EQ(runtime_menu_open_section(m, "S"), 1);
        EXPECT_TRUE(runtime_menu_is_open(m));
        EXPECT_TRUE(m->in_section);
        EXPECT_EQ(host.take_log(), "open 1");
        // Entering a section does not open a closed menu; a reset stays open.
        runtime_menu_reset(m);
        EXPECT_TRUE(runtime_menu_is_open(m));
        EXPECT_FALSE(m->in_section);
        press(m, "m");
        // Changes current_section while the menu stays closed, and the out-of-range call after it
        // must leave that section at 1.
        runtime_menu_enter_section(m, 1);
        EXPECT_FALSE(runtime_menu_is_open(m));
        runtime_menu_enter_section(m, 2);  // out of range: ignored
        EXPECT_EQ(m->current_section, 1u);
        EXPECT_EQ(host.take_log(), "open 0");
        // Reopened as the last step, so the menu is open when the scope ends and its destruction
        // has a close to report.
        runtime_menu_open(m);
    }
    // Destroying an open menu reports the close; a closed one reports nothing.
    EXPECT_EQ(host.take_log(), "open 1\nopen 0");
    { auto menu = make_menu(host, items); }
    EXPECT_EQ(host.take_log(), "");
}

// The menu must be in a consistent state before it reports an opening, because the callback may
// close it again before the report returns.
TEST(MenuNavigation, CallbacksMayUseTheMenu) {
    // Declared before the menu, so it is destroyed after it. Destroying an open menu still calls
    // the host.
    FakeRuntimeHost host;
    auto items = five_rows();
    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    // A host that refuses to show the menu closes it from inside the report.
    host.on_open_changed = [m](int open) {
        // The close made here reports again with 0, and that inner call passes the condition by
        // without touching the menu.
        if (open) runtime_menu_close(m);
    };
    // The press still counts as taken, even though the menu is closed again by the time the call
    // returns.
    EXPECT_EQ(runtime_menu_input(m, RUNTIME_MENU_INPUT_MENU, 1, 0), 1);
    EXPECT_FALSE(runtime_menu_is_open(m));
    EXPECT_EQ(host.take_log(), "open 1\nopen 0");
    // With the hook in place the next opening would be closed at once as well.
    host.on_open_changed = nullptr;
    EXPECT_EQ(runtime_menu_open_section(m, "S"), 1);
    EXPECT_TRUE(runtime_menu_is_open(m));
}
