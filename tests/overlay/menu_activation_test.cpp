// Stepping and storing values, actions, value texts, the toast and the dim settings.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

using namespace menu_test;
using testing_support::FakeRuntimeHost;

namespace {

// A kind value that matches none of the handled kinds. The tables expect it to step like a range
// and to print as a plain number even when names are set.
constexpr uint32_t kUnknownKind = 9;

// One row holds an item's set-up, the host value before a single input and the value that input
// must send to set_value. A step that ends where it began, as at max, counts as nothing stored.
struct ValueCase {
    const char* name;
    RuntimeMenuItemKind kind;
    int min, max, step;
    // With 0 the entries are counted from the bounds, so min 1 and max 3 give three. A count above
    // 0 overrides the bounds, as with the 10 entries that start at INT_MAX - 1.
    size_t choice_count;
    std::vector<int> values;     // choice_values when not empty
    std::optional<int> start;    // none: get_value fails
    const char* keys;            // one input, upper case = repeat
    std::optional<int> stored;   // none: nothing stored
};

// Range rows clamp after the step, with max applied last: bounds 10 and 5 turn 7 - 1 = 6 into 10
// and then 5. Choice rows wrap an index counted from min: -11 with three entries goes right to
// -10, whose remainder must come out as 2, not as the -1 that C++'s % gives. Left gives -12 and so
// 0. The rows near INT_MIN and INT_MAX would overflow in plain int arithmetic. A value missing
// from choice_values counts as index 0, so 7 in {0, 5, 9} goes right to 5 and left to 9.
const ValueCase kValueCases[] = {
    {"range right clamps to max", RUNTIME_MENU_RANGE, 0, 100, 10, 0, {}, 95, "r", 100},
    {"range left clamps to min", RUNTIME_MENU_RANGE, 0, 100, 10, 0, {}, 5, "l", 0},
    {"range accept steps up", RUNTIME_MENU_RANGE, 0, 100, 10, 0, {}, 40, "a", 50},
    {"range repeat steps", RUNTIME_MENU_RANGE, 0, 100, 10, 0, {}, 40, "L", 30},
    {"range step 0 is 1", RUNTIME_MENU_RANGE, 0, 100, 0, 0, {}, 5, "r", 6},
    {"range negative step is 1", RUNTIME_MENU_RANGE, 0, 100, -3, 0, {}, 5, "l", 4},
    {"range at max stores nothing", RUNTIME_MENU_RANGE, 0, 100, 10, 0, {}, 100, "r", std::nullopt},
    {"range near INT_MAX", RUNTIME_MENU_RANGE, INT_MIN, INT_MAX, 10, 0, {}, INT_MAX - 5, "r", INT_MAX},
    {"range at INT_MAX", RUNTIME_MENU_RANGE, INT_MIN, INT_MAX, 10, 0, {}, INT_MAX, "r", std::nullopt},
    {"range near INT_MIN", RUNTIME_MENU_RANGE, INT_MIN, INT_MAX, 10, 0, {}, INT_MIN + 3, "l", INT_MIN},
    {"range huge step", RUNTIME_MENU_RANGE, INT_MIN, INT_MAX, INT_MAX, 0, {}, INT_MAX - 1, "r", INT_MAX},
    {"range min above max gives max", RUNTIME_MENU_RANGE, 10, 5, 1, 0, {}, 7, "l", 5},
    {"range min above max at max", RUNTIME_MENU_RANGE, 10, 5, 1, 0, {}, 5, "r", std::nullopt},
    {"unknown kind steps as a range", kUnknownKind, 0, 10, 2, 0, {}, 3, "r", 5},
    {"choice right wraps", RUNTIME_MENU_CHOICE, 1, 3, 1, 0, {}, 3, "r", 1},
    {"choice left wraps", RUNTIME_MENU_CHOICE, 1, 3, 1, 0, {}, 1, "l", 3},
    {"choice repeat steps", RUNTIME_MENU_CHOICE, 1, 3, 1, 0, {}, 1, "R", 2},
    {"choice far below lands on an entry", RUNTIME_MENU_CHOICE, 0, 2, 1, 0, {}, -11, "r", 2},
    {"choice far below, left", RUNTIME_MENU_CHOICE, 0, 2, 1, 0, {}, -11, "l", 0},
    {"choice far above", RUNTIME_MENU_CHOICE, 0, 2, 1, 0, {}, 10, "r", 2},
    {"choice over the whole int range", RUNTIME_MENU_CHOICE, INT_MIN, INT_MAX, 1, 0, {}, INT_MAX, "r", INT_MIN},
    {"choice over the whole int range, left", RUNTIME_MENU_CHOICE, INT_MIN, INT_MAX, 1, 0, {}, INT_MIN, "l", INT_MAX},
    {"choice entry beyond int is not stored", RUNTIME_MENU_CHOICE, INT_MAX - 1, 0, 1, 10, {}, INT_MAX, "r", std::nullopt},
    {"choice without entries", RUNTIME_MENU_CHOICE, 5, 3, 1, 0, {}, 4, "r", std::nullopt},
    {"choice values without a match take the first", RUNTIME_MENU_CHOICE, 0, 0, 1, 3, {0, 5, 9}, 7, "r", 5},
    {"choice values without a match, left", RUNTIME_MENU_CHOICE, 0, 0, 1, 3, {0, 5, 9}, 7, "l", 9},
    {"choice values wrap", RUNTIME_MENU_CHOICE, 0, 0, 1, 3, {0, 5, 9}, 9, "r", 0},
    {"choice values left", RUNTIME_MENU_CHOICE, 0, 0, 1, 3, {0, 5, 9}, 0, "l", 9},
    {"choice values counted from the bounds", RUNTIME_MENU_CHOICE, 0, 1, 1, 0, {4, 8}, 8, "r", 4},
    {"toggle right", RUNTIME_MENU_TOGGLE, 0, 1, 1, 0, {}, 0, "r", 1},
    {"toggle left flips too", RUNTIME_MENU_TOGGLE, 0, 1, 1, 0, {}, 0, "l", 1},
    {"toggle accept", RUNTIME_MENU_TOGGLE, 0, 1, 1, 0, {}, 1, "a", 0},
    {"toggle from any non-zero value", RUNTIME_MENU_TOGGLE, 0, 1, 1, 0, {}, 7, "r", 0},
    {"toggle ignores repeats", RUNTIME_MENU_TOGGLE, 0, 1, 1, 0, {}, 0, "R", std::nullopt},
    {"a failing get_value", RUNTIME_MENU_RANGE, 0, 100, 1, 0, {}, std::nullopt, "r", std::nullopt},
};

}  // namespace

TEST(MenuActivation, ValuesStepAndStore) {
    for (const ValueCase& c : kValueCases) {
        FakeRuntimeHost host;
        std::vector<RuntimeMenuItem> items = {item("v", "S", c.kind, c.min, c.max, c.step)};
        items[0].choice_count = c.choice_count;
        // The item points into the static table, which outlives the menu, so the list needs no
        // copy.
        if (!c.values.empty()) items[0].choice_values = c.values.data();
        if (c.start) host.values["v"] = *c.start;
        auto menu = make_menu(host, items);
        // The first key opens the menu and the second enters section S, so that the tested key
        // reaches the item. What both of them log is dropped before that key.
        press(menu.get(), "ma");
        host.take_log();
        press(menu.get(), c.keys);
        if (c.stored) {
            EXPECT_EQ(host.take_log(), "set v " + std::to_string(*c.stored) + "\nchanged") << c.name;
            EXPECT_STREQ(menu->toast_text, "Saved") << c.name;
            EXPECT_EQ(menu->toast_frames, kRuntimeMenuStatusFrames) << c.name;
        } else {
            EXPECT_EQ(host.take_log(), "") << c.name;
            EXPECT_EQ(menu->toast_frames, 0u) << c.name;
        }
    }
}

// A store needs an enabled item, a value from get_value and a set_value that succeeds; only then
// come changed and the toast. Each case takes one part away. Of these only changed is optional:
// without it the value is still stored and Saved still shows.
TEST(MenuActivation, MissingFailingAndDisabledCallbacksStoreNothing) {
    const struct {
        const char* name;
        void (*change)(FakeRuntimeHost&, RuntimeMenuDesc&);
        const char* log;
        const char* toast;
    } cases[] = {
        {"set_value fails", [](FakeRuntimeHost& h, RuntimeMenuDesc&) { h.failing.insert("set_value"); }, "set v 6", ""},
        {"no set_value", [](FakeRuntimeHost&, RuntimeMenuDesc& d) { d.set_value = nullptr; }, "", ""},
        {"no get_value", [](FakeRuntimeHost&, RuntimeMenuDesc& d) { d.get_value = nullptr; }, "", ""},
        {"disabled", [](FakeRuntimeHost& h, RuntimeMenuDesc&) { h.disabled.insert("v"); }, "", ""},
        {"no changed callback", [](FakeRuntimeHost&, RuntimeMenuDesc& d) { d.changed = nullptr; }, "set v 6", "Saved"},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        host.values["v"] = 5;
        std::vector<RuntimeMenuItem> items = {item("v", "S", RUNTIME_MENU_RANGE, 0, 10, 1)};
        RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
        // Runs before the menu is created, as the menu takes its callbacks from desc at that
        // point.
        c.change(host, desc);
        MenuPtr menu(runtime_menu_create(&desc));
        runtime_menu_open_section(menu.get(), "S");
        host.take_log();
        press(menu.get(), "r");
        // A failing set_value is still logged, as the host sees the call before it refuses. The
        // missing changed line shows that the menu stopped there.
        EXPECT_EQ(host.take_log(), c.log) << c.name;
        EXPECT_STREQ(menu->toast_text, c.toast) << c.name;
    }
}

// An action runs on Accept and only on the first press, not while the key is held. Left and Right,
// which step the other kinds, must not start one by accident.
TEST(MenuActivation, ActionsRunOnAFreshAccept) {
    const struct {
        const char* name;
        const char* keys;
        bool disabled, failing, missing;
        const char* log;
        const char* toast;
    } cases[] = {
        {"accept runs it", "a", false, false, false, "action go", "Done"},
        {"left and right do not", "lr", false, false, false, "", ""},
        {"a repeat does not", "A", false, false, false, "", ""},
        {"a failing action shows nothing", "a", false, true, false, "action go", ""},
        {"without the callback", "a", false, false, true, "", ""},
        {"a disabled action", "a", true, false, false, "", ""},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        if (c.disabled) host.disabled.insert("go");
        if (c.failing) host.failing.insert("run_action");
        std::vector<RuntimeMenuItem> items = {item("go", "S", RUNTIME_MENU_ACTION, 0, 0, 0)};
        RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
        if (c.missing) desc.run_action = nullptr;
        MenuPtr menu(runtime_menu_create(&desc));
        runtime_menu_open_section(menu.get(), "S");
        host.take_log();
        press(menu.get(), c.keys);
        EXPECT_EQ(host.take_log(), c.log) << c.name;
        EXPECT_STREQ(menu->toast_text, c.toast) << c.name;
        // An empty text goes with 0 frames, so a failed or refused action must not start a blank
        // toast.
        EXPECT_EQ(menu->toast_frames, c.toast[0] ? kRuntimeMenuStatusFrames : 0u) << c.name;
    }
}

// The Done toast follows run_action, so the menu has to look again after the callback whether it
// is still open. Otherwise Done would wait in the closed menu and show at the next opening.
TEST(MenuActivation, AnActionThatClosesTheMenuLeavesNoToast) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("resume", "S", RUNTIME_MENU_ACTION, 0, 0, 0)};
    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    host.on_action = [m](const RuntimeMenuItem*) { runtime_menu_close(m); };
    runtime_menu_open_section(m, "S");
    press(m, "a");
    // The open 0 line comes after the action line because the close happens within the action. The
    // opening was not dropped here, so open 1 leads the log.
    EXPECT_EQ(host.take_log(), "open 1\naction resume\nopen 0");
    EXPECT_FALSE(runtime_menu_is_open(m));
    press(m, "m");
    EXPECT_EQ(m->toast_frames, 0u);
    EXPECT_STREQ(m->toast_text, "");
}

// A choice's text is looked up in the names by index: value minus min, or the position in
// choice_values. An index below 0, or at the count or beyond, prints ?, so 12 - 10 = 2 fails with
// a count of 2 while 11 gives Mid. INT_MAX - INT_MIN is 4294967295, which would wrap to -1 in 32
// bits. Without names the number itself is printed.
TEST(MenuActivation, ValueTexts) {
    const char* const names[] = {"Low", "Mid", "High"};
    const int values[] = {0, 5, 9};
    const struct {
        const char* name;
        RuntimeMenuItemKind kind;
        int min, max;
        bool with_names;
        size_t count;
        bool with_values;
        std::optional<int> value;
        const char* text;
    } cases[] = {
        {"action", RUNTIME_MENU_ACTION, 0, 0, false, 0, false, std::nullopt, ">"},
        {"toggle on", RUNTIME_MENU_TOGGLE, 0, 1, false, 0, false, 2, "On"},
        {"toggle off", RUNTIME_MENU_TOGGLE, 0, 1, false, 0, false, 0, "Off"},
        {"no value", RUNTIME_MENU_TOGGLE, 0, 1, false, 0, false, std::nullopt, "?"},
        {"range", RUNTIME_MENU_RANGE, 0, 9, false, 0, false, -42, "-42"},
        {"unknown kind", kUnknownKind, 0, 9, true, 0, false, 1, "1"},
        {"choice without names", RUNTIME_MENU_CHOICE, 0, 2, false, 0, false, 7, "7"},
        {"choice by bounds", RUNTIME_MENU_CHOICE, 10, 12, true, 0, false, 12, "High"},
        {"choice below min", RUNTIME_MENU_CHOICE, 10, 12, true, 0, false, 9, "?"},
        {"choice past the count", RUNTIME_MENU_CHOICE, 10, 20, true, 2, false, 12, "?"},
        {"choice within the count", RUNTIME_MENU_CHOICE, 10, 20, true, 2, false, 11, "Mid"},
        {"choice without entries", RUNTIME_MENU_CHOICE, 3, 1, true, 0, false, 3, "?"},
        {"choice values", RUNTIME_MENU_CHOICE, 0, 0, true, 3, true, 9, "High"},
        {"choice values without a match", RUNTIME_MENU_CHOICE, 0, 0, true, 3, true, 7, "?"},
        {"choice index past the count in 64 bits", RUNTIME_MENU_CHOICE, INT_MIN, INT_MAX, true, 3, false, INT_MAX, "?"},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        if (c.value) host.values["v"] = *c.value;
        std::vector<RuntimeMenuItem> items = {item("v", "S", c.kind, c.min, c.max, 1)};
        items[0].choice_count = c.count;
        if (c.with_names) items[0].choice_names = names;
        if (c.with_values) items[0].choice_values = values;
        auto menu = make_menu(host, items);
        // The call takes no length, so the buffer must have the full RUNTIME_MENU_ROW_TEXT bytes.
        char out[RUNTIME_MENU_ROW_TEXT];
        runtime_menu_value_text(menu.get(), &items[0], out);
        EXPECT_STREQ(out, c.text) << c.name;
    }
}

TEST(MenuActivation, DimAndOpacityStayWithinRange) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("v", "S")};
    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    EXPECT_FLOAT_EQ(m->dim, 0.5882353f);
    EXPECT_FLOAT_EQ(m->opacity, 1.0f);
    // The order of these rows matters, since one menu goes through them all. The third expects dim
    // 0 from the second row's clamped -1, and the fourth expects opacity 0.75 from the third.
    const struct {
        float dim, opacity, want_dim, want_opacity;
    } cases[] = {
        {0.25f, 0.5f, 0.25f, 0.5f},
        {-1.0f, 2.0f, 0.0f, 1.0f},
        {NAN, 0.75f, 0.0f, 0.75f},       // NaN keeps the stored dim
        {0.5f, NAN, 0.5f, 0.75f},
        {INFINITY, -INFINITY, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        runtime_menu_set_dim(m, c.dim, c.opacity);
        EXPECT_FLOAT_EQ(m->dim, c.want_dim);
        EXPECT_FLOAT_EQ(m->opacity, c.want_opacity);
    }
}

TEST(MenuActivation, ToastAndNotice) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("v", "S")};
    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    // Seeded with a non-zero value so that the check below proves a new toast resets it.
    m->toast_fraction = 0.5f;
    runtime_menu_show_toast(m, "Slot 3 saved");
    EXPECT_STREQ(m->toast_text, "Slot 3 saved");
    EXPECT_EQ(m->toast_frames, 180u);
    EXPECT_EQ(m->toast_fraction, 0.0f);
    runtime_menu_show_toast(m, "");
    EXPECT_EQ(m->toast_frames, 0u);
    // 47 characters remain, which makes 48 bytes with the terminator.
    runtime_menu_show_toast(m, std::string(100, 't').c_str());
    EXPECT_EQ(std::string(m->toast_text), std::string(47, 't'));
    runtime_menu_show_toast(m, nullptr);
    EXPECT_EQ(m->toast_frames, 0u);

    EXPECT_FALSE(runtime_menu_has_notice(m));
    runtime_menu_set_notice(m, nullptr, "Controller 2 disconnected");
    EXPECT_TRUE(runtime_menu_has_notice(m));
    // Each call replaces both texts, so the null text here also clears the one set before.
    runtime_menu_set_notice(m, "Paused", nullptr);
    EXPECT_TRUE(runtime_menu_has_notice(m));
    EXPECT_STREQ(m->notice_text, "");
    // Opening, closing and a reset leave the notice alone; two empty texts remove it.
    press(m, "mam");
    runtime_menu_reset(m);
    EXPECT_TRUE(runtime_menu_has_notice(m));
    // Both are cut to fit: with their terminators the title takes 96 bytes and the text 320.
    runtime_menu_set_notice(m, std::string(200, 'T').c_str(), std::string(400, 'x').c_str());
    EXPECT_EQ(std::string(m->notice_title).size(), 95u);
    EXPECT_EQ(std::string(m->notice_text).size(), 319u);
    runtime_menu_set_notice(m, "", nullptr);
    EXPECT_FALSE(runtime_menu_has_notice(m));
}
