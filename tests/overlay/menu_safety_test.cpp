// Null menus and arguments, and running out of memory at every allocation.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

using namespace menu_test;
using testing_support::FakeRuntimeHost;

// Functions with a result must return zero or null, and those that fill a buffer must still leave
// a valid, empty one. Each output starts with other contents, so clearing it can be seen.
TEST(MenuSafety, EveryOperationIgnoresANullMenu) {
    RuntimeMenuItem it = item("v", "S");
    RuntimeMenuRow row;
    // Makes item non-null and the label non-empty, so the checks below prove that a failed
    // row_info clears the row.
    std::memset(&row, 0x5a, sizeof row);
    char text[RUNTIME_MENU_ROW_TEXT] = "junk";
    char name[16] = "junk";
    int value = 7;

    runtime_menu_destroy(nullptr);
    runtime_menu_open(nullptr);
    runtime_menu_close(nullptr);
    runtime_menu_enter_section(nullptr, 0);
    runtime_menu_reset(nullptr);
    runtime_menu_activate(nullptr, 1, 1, 0);
    runtime_menu_set_dim(nullptr, 0.5f, 0.5f);
    runtime_menu_show_toast(nullptr, "x");
    runtime_menu_set_notice(nullptr, "x", "y");
    EXPECT_EQ(runtime_menu_is_open(nullptr), 0);
    EXPECT_EQ(runtime_menu_open_section(nullptr, "S"), 0);
    EXPECT_EQ(runtime_menu_input(nullptr, RUNTIME_MENU_INPUT_MENU, 1, 0), 0);
    EXPECT_EQ(runtime_menu_has_notice(nullptr), 0);
    EXPECT_EQ(runtime_menu_is_editing(nullptr), 0);
    EXPECT_EQ(runtime_menu_row_count(nullptr), 0u);
    EXPECT_EQ(runtime_menu_cursor(nullptr), 0u);
    EXPECT_EQ(runtime_menu_row_info(nullptr, 0, &row), 0);
    EXPECT_EQ(row.item, nullptr);
    EXPECT_STREQ(row.label, "");
    runtime_menu_value_text(nullptr, &it, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(runtime_menu_level_row_count(nullptr), 0u);
    EXPECT_EQ(runtime_menu_row_item(nullptr, 0, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(runtime_menu_enter_sublevel(nullptr, 0), 0);
    EXPECT_EQ(runtime_menu_leave_sublevel(nullptr), 0);
    // The earlier value_text call left this buffer empty, so it is filled again before the next
    // check.
    std::strcpy(text, "junk");
    runtime_menu_breadcrumb(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "");
    std::strcpy(text, "junk");
    runtime_menu_get_breadcrumb(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(runtime_menu_item_enabled(nullptr, &it), 0);
    EXPECT_EQ(runtime_menu_get_value(nullptr, &it, &value), 0);
    // Unlike the text functions, a failed get_value leaves the caller's variable alone. The return
    // value has to be checked before the variable is used.
    EXPECT_EQ(value, 7);
    std::strcpy(text, "junk");
    runtime_menu_get_text(nullptr, &it, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(runtime_menu_set_text(nullptr, &it, "x"), 0);
    EXPECT_EQ(runtime_menu_section_item_count(nullptr, 0), 0u);
    EXPECT_EQ(runtime_menu_section_item(nullptr, 0, 0), nullptr);
    EXPECT_EQ(runtime_menu_confirm(nullptr, &it, "x"), 0);
    runtime_menu_select_first_row(nullptr);
    runtime_menu_select_row(nullptr, 0);
    runtime_menu_end_edit(nullptr);
    runtime_menu_set_toast(nullptr, "x", 1);
    EXPECT_FALSE(runtime_menu_level_row(nullptr, 0, nullptr));
    EXPECT_EQ(runtime_menu_level_rows(nullptr), 0u);
}

// The refusals come first, each from a copy of a working description with one field changed. After
// them follow a menu without callbacks and calls with null arguments on a working menu.
TEST(MenuSafety, NullAndEmptyArguments) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("v", "S", RUNTIME_MENU_RANGE, 0, 9, 1)};
    host.values["v"] = 4;
    RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
    EXPECT_EQ(runtime_menu_create(nullptr), nullptr);
    RuntimeMenuDesc no_items = desc;
    no_items.items = nullptr;
    EXPECT_EQ(runtime_menu_create(&no_items), nullptr);
    RuntimeMenuDesc no_count = desc;
    no_count.item_count = 0;
    EXPECT_EQ(runtime_menu_create(&no_count), nullptr);

    // Every callback missing: the menu still works, values show as "?".
    RuntimeMenuDesc bare;
    // Clears the callbacks and texts together, so the two fields set next are the only ones filled
    // in.
    std::memset(&bare, 0, sizeof bare);
    bare.items = items.data();
    bare.item_count = items.size();
    MenuPtr quiet(runtime_menu_create(&bare));
    ASSERT_TRUE(quiet);
    // Runs through opening, entering, changing the value, going back and Menu, each of which has
    // to do without the callback it would otherwise call.
    press(quiet.get(), "marlabm");
    runtime_menu_open_section(quiet.get(), "S");
    EXPECT_EQ(rows(quiet.get()), (std::vector<std::string>{"v = ?"}));
    quiet.reset();

    auto menu = make_menu(host, items);
    RuntimeMenu* m = menu.get();
    EXPECT_EQ(runtime_menu_row_info(m, 0, nullptr), 0);
    EXPECT_EQ(runtime_menu_row_info(m, 5, nullptr), 0);
    RuntimeMenuRow row;
    EXPECT_EQ(runtime_menu_row_info(m, 1, &row), 0);  // one section
    runtime_menu_value_text(m, &items[0], nullptr);
    char text[RUNTIME_MENU_ROW_TEXT] = "junk";
    runtime_menu_value_text(m, nullptr, text);
    EXPECT_STREQ(text, "");
    // Fails for want of a place to put the value, although the host has one: the same call with a
    // pointer returns 1 and gives 4.
    EXPECT_EQ(runtime_menu_get_value(m, &items[0], nullptr), 0);
    EXPECT_EQ(runtime_menu_get_value(m, nullptr, nullptr), 0);
    int value = 0;
    EXPECT_EQ(runtime_menu_get_value(m, &items[0], &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(runtime_menu_item_enabled(m, nullptr), 0);
    runtime_menu_get_text(m, &items[0], nullptr, 8);
    runtime_menu_breadcrumb(m, nullptr, 8);
    // Rows of the current level are there from the section list too.
    EXPECT_EQ(runtime_menu_row_item(m, 0, nullptr, 8), &items[0]);
    runtime_menu_enter_section(m, 0);
    EXPECT_EQ(runtime_menu_row_item(m, 1, nullptr, 8), nullptr);
    // A cursor beyond the rows (the host shrank its array) activates nothing.
    runtime_menu_open_section(m, "S");
    // Drops the report of the opening, so the empty log after the activation speaks for that call
    // alone.
    host.take_log();
    // Set directly, since S has a single row and keys could not bring the cursor there.
    m->selected_row = 3;
    runtime_menu_activate(m, 1, 1, 0);
    EXPECT_EQ(host.take_log(), "");
    EXPECT_EQ(host.values["v"], 4);
    // The next move brings a stray cursor back into range, here to row 0.
    press(m, "d");
    EXPECT_EQ(runtime_menu_cursor(m), 0u);
}

namespace {

// Fails allocation number `fail_at` (counted from 1) and tracks what is still held.
struct FailingAllocator {
    // Counts every request, including the one that is made to fail, so the number can be compared
    // with fail_at.
    size_t count = 0;
    size_t fail_at = 0;
    std::set<void*> live;

    // The hooks are plain functions, so the allocator's state comes in through context.
    static void* allocate(void* context, size_t size) {
        auto& self = *static_cast<FailingAllocator*>(context);
        // The count rises before the comparison, so it starts at 1 and a fail_at of 0 never fires.
        // One request fails and later ones succeed again, which exposes a build that carries on
        // after a failure.
        if (++self.count == self.fail_at) return nullptr;
        void* block = std::calloc(1, size);
        if (block) self.live.insert(block);
        return block;
    }
    static void release(void* context, void* block) {
        auto& self = *static_cast<FailingAllocator*>(context);
        // A block that is not in live erases nothing and gives 0. Null is never in the set either,
        // so a release of null is reported too.
        EXPECT_EQ(self.live.erase(block), 1u) << "freed twice or never allocated";
        std::free(block);
    }
};

// Puts the hooks in place for one scope. They hold a pointer to the allocator, so it has to be
// declared before the scope and outlive it.
struct AllocatorScope {
    explicit AllocatorScope(FailingAllocator& a) {
        RuntimeMenuAllocator hooks = {FailingAllocator::allocate, FailingAllocator::release, &a};
        runtime_menu_set_allocator(&hooks);
    }
    // Null brings the default allocator back. Menus built under the hooks have to be destroyed
    // before this, or their blocks would go to a different release function.
    ~AllocatorScope() { runtime_menu_set_allocator(nullptr); }
};

// Fails each allocation in turn until the whole build succeeds; every failure gives null
// and leaves nothing allocated. Returns how many allocations the build needs.
template <typename Build>
size_t fail_each_allocation(Build build) {
    // Round n fails request n. For a build of five allocations, rounds 1 to 5 fail; in round 6 the
    // count ends at 5, nothing failed, and n - 1 gives 5.
    for (size_t n = 1;; ++n) {
        // A new allocator each round starts the count and the set of live blocks afresh.
        FailingAllocator a;
        a.fail_at = n;
        AllocatorScope scope(a);
        RuntimeMenu* menu = build();
        if (n > a.count) {  // nothing failed: the build is complete
            EXPECT_NE(menu, nullptr);
            runtime_menu_destroy(menu);
            EXPECT_TRUE(a.live.empty());
            return n - 1;
        }
        EXPECT_EQ(menu, nullptr) << "allocation " << n;
        EXPECT_TRUE(a.live.empty()) << "allocation " << n << " leaves " << a.live.size() << " blocks";
        // Reached with a menu only if the build hid its failure. It is destroyed while its hooks
        // are still installed.
        if (menu) runtime_menu_destroy(menu);
        // Ends the loop if a build makes more requests every time. The 0 returned also fails the
        // caller's comparison.
        if (n > 1000) {
            ADD_FAILURE() << "no end";
            return 0;
        }
    }
}

}  // namespace

// The exact counts are part of the test, so a new allocation in menu creation has to be added to
// the sums here.
TEST(MenuSafety, RunningOutOfMemoryGivesNullWithoutLeaks) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {
        item("a", "One"), item("b", "Two/Sub"), item("c", nullptr), item("d", "One/x"), item("e", "/bad"),
    };
    // Three names come from five items: "One" is used twice and "/bad" belongs to no section,
    // which leaves One, Two and Settings.
    RuntimeMenuDesc desc = host.desc_for(items.data(), items.size());
    // The menu, the section array and three names.
    EXPECT_EQ(fail_each_allocation([&] { return runtime_menu_create(&desc); }), 5u);

    RuntimeMenuOptions o = host.options();
    // Sets bits 0 to 21, the whole default set.
    o.capabilities = (uint64_t(1) << 22) - 1;
    o.view_modes = 6;
    // The extras bring their three sections on top of the four default ones, which makes the seven
    // names below.
    o.extra_items = items.data();
    o.extra_count = items.size();
    // Items, confirmation texts, two view-mode lists, then the menu with seven sections.
    EXPECT_EQ(fail_each_allocation([&] { return runtime_menu_create_default(&o); }), 4u + 2u + 7u);

    // Without the two confirmed actions and the view modes only the items are extra.
    o.capabilities &= ~((uint64_t(1) << 17) | (uint64_t(1) << 18) | (uint64_t(1) << 2));
    // Dropping the confirmation table and both view mode lists takes the first term from 4 to 1.
    // The seven sections stay, as Display and System still have other items.
    EXPECT_EQ(fail_each_allocation([&] { return runtime_menu_create_default(&o); }), 1u + 2u + 7u);
}
