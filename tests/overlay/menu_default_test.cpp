// The default item set built from capability bits.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace menu_test;
using testing_support::FakeRuntimeHost;
using Strings = std::vector<std::string>;

namespace {

// One row of the expected default set. The position in the table fixes the order of the items,
// while bit names the capability that brings the item in. The two differ: 19 stands after 3 and
// fills two rows, and 21 stands between 12 and 13.
struct Expected {
    unsigned bit;
    const char* id;
    const char* path;
    const char* label;
    const char* help;
    // Kind decides which other fields matter. Rows of kind 2 list entries, rows of kind 3 have
    // zero for min, max and step, and rows of kind 0 run from 0 to 1.
    RuntimeMenuItemKind kind;
    // For a choice the range covers values, counted from 0, so four entries as in FMV filtering
    // give a max of 3. A new entry therefore needs a new max as well.
    int min, max, step;
    Strings entries;
};

// The table every runtime relies on, with window_scale_max 6, resolution_scale_max 4,
// state_slots 5 and all three view modes.
const Expected kTable[] = {
    {0, "display.fullscreen", "Display", "Fullscreen", "Choose windowed or fullscreen output.", 2, 0, 2, 1,
     {"Windowed", "Borderless", "Exclusive"}},
    {1, "display.window_scale", "Display", "Window scale", "Resize the window in native-size steps.", 1, 1, 6, 1, {}},
    {2, "display.view_mode", "Display", "View mode", "Native, fixed widescreen, or live window aspect.", 2, 0, 2, 1,
     {"Native", "16:9 fixed", "Adaptive"}},
    {3, "display.widescreen_hud", "Display", "Edge HUD", "Anchor status groups to widescreen edges.", 0, 0, 1, 1, {}},
    {19, "display.menu_dim", "Display", "Game dimming", "How dark the game gets behind a menu.", 1, 0, 100, 10, {}},
    {19, "display.menu_opacity", "Display", "Menu opacity", "How solid the menus' backgrounds are.", 1, 0, 100, 10, {}},
    {4, "graphics.integer_scale", "Graphics", "Integer scaling", "Snap output to whole native-pixel multiples.", 0, 0, 1, 1, {}},
    {5, "graphics.linear_filter", "Graphics", "Linear filter", "Smooth the final game image.", 0, 0, 1, 1, {}},
    {6, "graphics.texture_filter", "Graphics", "Texture filtering", "Choose nearest or linear sampling.", 2, 0, 1, 1,
     {"Nearest", "Linear"}},
    {16, "graphics.fmv_filter", "Graphics", "FMV filtering", "Choose how full-motion video is scaled up.", 2, 0, 3, 1,
     {"Nearest", "Bilinear", "Sharp", "Bicubic"}},
    {7, "graphics.resolution_scale", "Graphics", "Resolution scale", "Set the internal rendering resolution.", 1, 1, 4, 1, {}},
    {8, "graphics.color_correction", "Graphics", "Color correction", "Use display-aware handheld color correction.", 0, 0, 1, 1, {}},
    {9, "graphics.lcd_ghosting", "Graphics", "LCD ghosting", "Simulate the original LCD response.", 0, 0, 1, 1, {}},
    {10, "audio.enabled", "Audio", "Audio", "Enable or mute game audio output.", 0, 0, 1, 1, {}},
    {11, "audio.volume", "Audio", "Volume", "Set the in-game mixer volume.", 1, 0, 100, 5, {}},
    {12, "system.resume", "System", "Resume game", "Close settings and return to the game.", 3, 0, 0, 0, {}},
    {21, "system.state_slot", "System", "State slot", "The slot Save state and Load state use.", 1, 1, 5, 1, {}},
    {13, "system.save_state", "System", "Save state", "Save the current state.", 3, 0, 0, 0, {}},
    {14, "system.load_state", "System", "Load state", "Load the current state slot.", 3, 0, 0, 0, {}},
    {20, "system.pause_in_menu", "System", "Pause in menu", "Hold the game while a menu is open.", 0, 0, 1, 1, {}},
    {15, "system.reset", "System", "Reset game", "Reset the emulated machine.", 3, 0, 0, 0, {}},
    {17, "system.return_to_launcher", "System", "Return to launcher", "Close the game, open the launcher. Press twice.",
     3, 0, 0, 0, {}},
    {18, "system.quit", "System", "Quit game", "Close the game. Press twice.", 3, 0, 0, 0, {}},
};

// Copies the names into strings so that two lists compare by content and length instead of by
// pointer.
Strings entries_of(const RuntimeMenuItem& it) {
    Strings out;
    // An item without names has a null array. Returning here gives the empty list that the table's
    // {} rows expect, whatever choice_count says.
    if (!it.choice_names) return out;
    for (size_t i = 0; i < it.choice_count; ++i) out.push_back(it.choice_names[i]);
    return out;
}

// Takes the options by value, so the struct passed on is gone when this returns. The menu is used
// long after that and can rely on what the pointers in the options refer to, but not on the struct
// itself. A refused creation comes back as an empty MenuPtr.
MenuPtr make_default(RuntimeMenuOptions o) { return MenuPtr(runtime_menu_create_default(&o)); }

// Reads the item array directly instead of the visible rows, so it covers the items of all
// sections at once, in creation order, without opening or entering anything.
std::vector<std::string> ids(RuntimeMenu* m) {
    std::vector<std::string> out;
    for (size_t i = 0; i < m->desc.item_count; ++i) out.push_back(m->desc.items[i].id);
    return out;
}

}  // namespace

// Compares the menu with kTable index by index, so an item that is missing, added or moved fails
// as well as one with wrong fields. Bits 0 to 21 give 23 items, because bit 19 brings two. A new
// default item needs its row here at the right position.
TEST(MenuDefaults, EveryBitGivesItsItemInOrder) {
    FakeRuntimeHost host;
    RuntimeMenuOptions o = host.options();
    o.capabilities = ~uint64_t(0);  // bits above 21 give nothing
    // Mode bits 1 and 2 add the fixed and adaptive entries. Native needs no bit, so 6 already
    // yields all three.
    o.view_modes = 6;
    o.window_scale_max = 6;
    o.resolution_scale_max = 4;
    o.state_slots = 5;
    auto menu = make_default(o);
    ASSERT_TRUE(menu);
    RuntimeMenu* m = menu.get();
    // Must stop the test on a mismatch, since the loop below indexes the menu's items up to the
    // table's size.
    ASSERT_EQ(m->desc.item_count, std::size(kTable));
    EXPECT_EQ(sections(m), (Strings{"Display", "Graphics", "Audio", "System"}));
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const Expected& e = kTable[i];
        const RuntimeMenuItem& it = m->desc.items[i];
        EXPECT_STREQ(it.id, e.id);
        EXPECT_STREQ(it.path, e.path) << e.id;
        EXPECT_STREQ(it.label, e.label) << e.id;
        EXPECT_STREQ(it.help, e.help) << e.id;
        EXPECT_EQ(it.kind, e.kind) << e.id;
        EXPECT_EQ(it.min, e.min) << e.id;
        EXPECT_EQ(it.max, e.max) << e.id;
        EXPECT_EQ(it.step, e.step) << e.id;
        EXPECT_EQ(entries_of(it), e.entries) << e.id;
        // Only the view modes carry their own values; the others count from min.
        EXPECT_EQ(it.choice_values != nullptr, std::strcmp(e.id, "display.view_mode") == 0) << e.id;
        // confirm_texts runs parallel to the items: entry i belongs to item i, and is null when
        // the item acts at once. An item inserted in one array and not the other would shift every
        // later text.
        const char* confirm = m->confirm_texts[i];
        const char* want = e.bit == 17 ? "Press again for the launcher" : e.bit == 18 ? "Press again to quit" : nullptr;
        EXPECT_STREQ(confirm ? confirm : "(none)", want ? want : "(none)") << e.id;
    }
    // Index 2 is the view mode row of kTable. Its values are the mode numbers handed to the host,
    // one for each of the three entries.
    const int* values = m->desc.items[2].choice_values;
    EXPECT_EQ((std::vector<int>{values[0], values[1], values[2]}), (std::vector<int>{0, 1, 2}));
}

// Sets each option to a recognisable value and looks for it in the menu's description. With bit 0
// alone the menu has one item, which also shows what is left out when no item needs the side
// tables.
TEST(MenuDefaults, OptionsArePassedOn) {
    FakeRuntimeHost host;
    RuntimeMenuOptions o = host.options();
    o.title = "Zelvane";
    o.subtitle = "DS";
    o.console_id = "nds";
    o.select_label = "A";
    o.back_label = "B";
    o.layout_flags = 1;
    o.nav_flags = 1;
    o.capabilities = 1;
    // The address is that of the options, not of an item array, so reading any of the claimed 99
    // items would be invalid. The description must point at the menu's own default_items instead.
    o.items = reinterpret_cast<const RuntimeMenuItem*>(&o);  // ignored
    o.item_count = 99;
    auto menu = make_default(o);
    ASSERT_TRUE(menu);
    const RuntimeMenuDesc& d = menu->desc;
    EXPECT_STREQ(d.title, "Zelvane");
    EXPECT_STREQ(d.subtitle, "DS");
    EXPECT_STREQ(d.console_id, "nds");
    EXPECT_STREQ(d.select_label, "A");
    EXPECT_STREQ(d.back_label, "B");
    EXPECT_EQ(d.layout_flags, 1u);
    EXPECT_EQ(d.nav_flags, 1u);
    EXPECT_EQ(d.user, &host);
    EXPECT_EQ(d.items, menu->default_items);
    EXPECT_EQ(d.item_count, 1u);
    EXPECT_EQ(d.get_value, o.get_value);
    EXPECT_EQ(d.set_text, o.set_text);
    // With neither bit 17 nor bit 18 there is no table at all, rather than a table of nulls. Code
    // that looks up a text has to test the table before it indexes it. The same goes for the view
    // mode lists without bit 2.
    EXPECT_EQ(menu->confirm_texts, nullptr);
    EXPECT_EQ(menu->view_mode_names, nullptr);
    // Shows that the callbacks arrived together with their user pointer: the report reaches this
    // very host.
    runtime_menu_open(menu.get());
    EXPECT_EQ(host.take_log(), "open 1");
}

// Combines capability bits with the caller's own items. Default items come first and extras
// follow, and a menu that would have no items is refused with null.
TEST(MenuDefaults, BitSetsAndExtraItems) {
    // The first extra opens section "Mine" although it lies one level deeper. The second has no
    // path and so falls under "Settings".
    const RuntimeMenuItem extras[] = {item("own.a", "Mine/Sub"), item("own.b", nullptr)};
    const struct {
        const char* name;
        // Bits above 21 are dropped one by one, not treated as an error: bit 40 with bit 0 still
        // gives Fullscreen, while bits 22 and 63 alone give no menu.
        uint64_t caps;
        // Extras count only when both the number and the pointer are set. The sum with the default
        // items can wrap: 1 + SIZE_MAX and 2 + (SIZE_MAX - 1) are both 0. Such a count must be
        // refused before any extra is read, as the array holds just two.
        size_t extra_count;
        const RuntimeMenuItem* extra_items;
        Strings ids;  // none: no menu
        Strings sections;
    } cases[] = {
        {"only bit 19", 1u << 19, 0, nullptr, {"display.menu_dim", "display.menu_opacity"}, {"Display"}},
        {"only extra items", 0, 2, extras, {"own.a", "own.b"}, {"Mine", "Settings"}},
        {"defaults and extras", (1u << 18) | 1u, 1, extras, {"display.fullscreen", "system.quit", "own.a"},
         {"Display", "System", "Mine"}},
        {"a bit above 21 and bit 0", (uint64_t(1) << 40) | 1u, 0, nullptr, {"display.fullscreen"}, {"Display"}},
        {"no bits", 0, 0, extras, {}, {}},
        {"only bits above 21", uint64_t(1) << 22 | uint64_t(1) << 63, 0, nullptr, {}, {}},
        {"a count without extra items", 0, 5, nullptr, {}, {}},
        {"a capacity that wraps", 1u, SIZE_MAX, extras, {}, {}},
        {"a capacity that wraps with bit 19", 1u << 19, SIZE_MAX - 1, extras, {}, {}},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        RuntimeMenuOptions o = host.options();
        o.capabilities = c.caps;
        o.extra_items = c.extra_items;
        o.extra_count = c.extra_count;
        auto menu = make_default(o);
        // An empty id list marks the cases that expect a refusal. They have to leave here, because
        // the checks below read through the menu.
        if (c.ids.empty()) {
            EXPECT_EQ(menu, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(menu) << c.name;
        EXPECT_EQ(ids(menu.get()), c.ids) << c.name;
        EXPECT_EQ(sections(menu.get()), c.sections) << c.name;
    }
    EXPECT_EQ(runtime_menu_create_default(nullptr), nullptr);
}

// A bound of zero or less is replaced by a default: 8 for both scales, 10 for the slots. Positive
// bounds are kept as given, so 12 and 99 are not cut down to those defaults.
TEST(MenuDefaults, UpperBoundsFallBack) {
    const struct {
        int window, resolution, slots;
        int want_window, want_resolution, want_slots;
    } cases[] = {
        {0, 0, -3, 8, 8, 10},
        {-1, 1, 0, 8, 1, 10},
        {3, 12, 99, 3, 12, 99},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        RuntimeMenuOptions o = host.options();
        // These three bits produce items 0, 1 and 2 in the order window scale, resolution scale,
        // state slot, which the indexes below depend on.
        o.capabilities = (1u << 1) | (1u << 7) | (1u << 21);
        o.window_scale_max = c.window;
        o.resolution_scale_max = c.resolution;
        o.state_slots = c.slots;
        auto menu = make_default(o);
        ASSERT_TRUE(menu);
        // The range starts at 1, so an unreplaced bound of 0 or -1 would leave max below min.
        EXPECT_EQ(menu->desc.items[0].min, 1);
        EXPECT_EQ(menu->desc.items[0].max, c.want_window);
        EXPECT_EQ(menu->desc.items[1].max, c.want_resolution);
        EXPECT_EQ(menu->desc.items[2].max, c.want_slots);
    }
}

// Checks that names and values stay paired when modes are left out. Mode mask 4 gives two entries,
// Native and Adaptive, with the values 0 and 2, so an entry's position is not its value.
TEST(MenuDefaults, ViewModeEntries) {
    const struct {
        uint32_t modes;
        // A null label selects the built-in name, and any other label replaces it.
        const char *native, *fixed, *adaptive;
        Strings entries;
        std::vector<int> values;
    } cases[] = {
        {0, nullptr, nullptr, nullptr, {"Native"}, {0}},
        {2, nullptr, nullptr, nullptr, {"Native", "16:9 fixed"}, {0, 1}},
        {4, nullptr, nullptr, nullptr, {"Native", "Adaptive"}, {0, 2}},
        {7, "Original", "Wide", "Window", {"Original", "Wide", "Window"}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        FakeRuntimeHost host;
        RuntimeMenuOptions o = host.options();
        o.capabilities = 1u << 2;
        o.view_modes = c.modes;
        o.native_label = c.native;
        o.fixed_label = c.fixed;
        o.adaptive_label = c.adaptive;
        auto menu = make_default(o);
        ASSERT_TRUE(menu);
        const RuntimeMenuItem& it = menu->desc.items[0];
        EXPECT_EQ(entries_of(it), c.entries) << c.modes;
        // The value list has choice_count elements, the same length as the name list, so one index
        // serves both.
        EXPECT_EQ(std::vector<int>(it.choice_values, it.choice_values + it.choice_count), c.values) << c.modes;
        // max is the highest mode value, not the last entry's position. It stays 2 even when
        // Native is the sole entry, so it must not be used to count or index the entries.
        EXPECT_EQ(it.max, 2);
    }
    // Native and Adaptive only: Right goes 0 -> 2 -> 0, and the rows name the entry.
    FakeRuntimeHost host;
    host.values["display.view_mode"] = 0;
    RuntimeMenuOptions o = host.options();
    o.capabilities = 1u << 2;
    o.view_modes = 4;
    auto menu = make_default(o);
    runtime_menu_open_section(menu.get(), "Display");
    // The host's 0 is entry 0. Right moves to entry 1, whose value is 2, and writes that. Stepping
    // the value itself by 1 would store mode 1, which this menu does not offer.
    press(menu.get(), "r");
    EXPECT_EQ(host.values["display.view_mode"], 2);
    EXPECT_EQ(rows(menu.get()), (Strings{"View mode = Adaptive"}));
    // From the last entry Right wraps to the first, so the value goes from 2 back to 0.
    press(menu.get(), "r");
    EXPECT_EQ(host.values["display.view_mode"], 0);
    EXPECT_EQ(rows(menu.get()), (Strings{"View mode = Native"}));
}
