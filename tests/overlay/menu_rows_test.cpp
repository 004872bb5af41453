// Sections, rows of a level, breadcrumbs and the flat section view.
#include "overlay/menu_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace menu_test;
using testing_support::FakeRuntimeHost;
using Strings = std::vector<std::string>;

// A missing or empty path puts the item under "Settings". A leading, doubled or trailing slash
// makes an empty component and keeps the item out of every section, so "Audio//Bad" and "Audio/"
// create no Audio section.
TEST(MenuRows, PathsFormSectionsAndLevels) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {
        item("plain", nullptr),      item("empty", ""),       item("display", "Display"),
        item("advanced", "Display/Advanced"), item("hidden", "/Hidden"), item("bad", "Audio//Bad"),
        item("trailing", "Audio/"),
    };
    auto menu = make_menu(host, items);
    ASSERT_TRUE(menu);
    EXPECT_EQ(sections(menu.get()), (Strings{"Settings", "Display"}));
    EXPECT_FALSE(runtime_menu_is_open(menu.get()));
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 0u);
    // Rows can be read while the menu is closed, and at first they are the section list.
    EXPECT_EQ(rows(menu.get()), (Strings{"Settings >", "Display >"}));

    runtime_menu_enter_section(menu.get(), 0);
    EXPECT_EQ(rows(menu.get()), (Strings{"plain = ?", "empty = ?"}));
    runtime_menu_enter_section(menu.get(), 1);
    EXPECT_EQ(rows(menu.get()), (Strings{"display = ?", "Advanced >"}));
    EXPECT_EQ(crumb(menu.get()), "Display");
    // Sub-levels are entered by row index. Row 1 is "Advanced >", behind the item that stands
    // directly in Display.
    ASSERT_TRUE(runtime_menu_enter_sublevel(menu.get(), 1));
    EXPECT_EQ(rows(menu.get()), (Strings{"advanced = ?"}));
    EXPECT_EQ(crumb(menu.get()), "Display > Advanced");

    // The flat view takes the path as written: items without one are in no section.
    EXPECT_EQ(runtime_menu_section_item_count(menu.get(), 0), 0u);
    // Just the item whose whole path is "Display" counts here. The one in "Display/Advanced" is
    // left out, although the level view reaches it through a row.
    EXPECT_EQ(runtime_menu_section_item_count(menu.get(), 1), 1u);
    // The result points into the caller's own array, so it is valid as long as that array is.
    EXPECT_EQ(runtime_menu_section_item(menu.get(), 1, 0), &items[2]);
    EXPECT_EQ(runtime_menu_section_item(menu.get(), 1, 1), nullptr);
    EXPECT_EQ(runtime_menu_section_item_count(menu.get(), 2), 0u);
    EXPECT_EQ(runtime_menu_section_item(menu.get(), 2, 0), nullptr);

    // Rows follow the item array; the section list stays as created.
    items[2].path = "Display/Advanced";
    runtime_menu_reset(menu.get());
    runtime_menu_enter_section(menu.get(), 1);
    EXPECT_EQ(rows(menu.get()), (Strings{"Advanced >"}));
    items[2].path = "Elsewhere";
    // Rows are worked out anew from the items, but the section list was made at creation. An item
    // moved to an unknown section is therefore not listed anywhere until a new menu is created.
    EXPECT_EQ(sections(menu.get()), (Strings{"Settings", "Display"}));
}

// A level's rows come from one pass over the items in array order. In Display, a1 brings Advanced,
// top is an item, a2 adds nothing new, deep brings Other and a3 falls under Advanced again, so
// three rows remain.
TEST(MenuRows, EachSubLevelIsListedOnceWhereItsFirstItemStands) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {
        item("a1", "Display/Advanced"), item("top", "Display"), item("a2", "Display/Advanced"),
        item("deep", "Display/Other/Deep"), item("a3", "Display/Advanced/More"),
        item("case", "display"), item("near", "Displayed/Advanced"),
    };
    auto menu = make_menu(host, items);
    ASSERT_TRUE(menu);
    // Names compare by their bytes; a longer name is another section.
    EXPECT_EQ(sections(menu.get()), (Strings{"Display", "display", "Displayed"}));
    runtime_menu_enter_section(menu.get(), 0);
    EXPECT_EQ(rows(menu.get()), (Strings{"Advanced >", "top = ?", "Other >"}));
    // Filled beforehand, so a call that leaves the buffer alone is told apart from one that
    // empties it.
    char name[16] = "junk";
    EXPECT_EQ(runtime_menu_row_item(menu.get(), 0, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "Advanced");
    // The size counts the terminator: 4 leaves room for three characters.
    EXPECT_EQ(runtime_menu_row_item(menu.get(), 0, name, 4), nullptr);
    EXPECT_STREQ(name, "Adv");
    EXPECT_EQ(runtime_menu_row_item(menu.get(), 1, name, sizeof name), &items[1]);
    EXPECT_STREQ(name, "");
    // Null comes back both for a sub-level row and for an index past the end. An empty name is
    // what marks the second case.
    EXPECT_EQ(runtime_menu_row_item(menu.get(), 3, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "");
    ASSERT_TRUE(runtime_menu_enter_sublevel(menu.get(), 0));
    EXPECT_EQ(rows(menu.get()), (Strings{"a1 = ?", "a2 = ?", "More >"}));
    EXPECT_FALSE(runtime_menu_enter_sublevel(menu.get(), 0));  // an item row
}

// Components must be compared over their full length, both for the section and for the levels
// below it. A comparison through a shorter buffer would merge the two sections.
TEST(MenuRows, LongSectionNamesAndDeepPathsMatchWholeComponents) {
    // Two sections alike in their first 299 characters, each with a deep path.
    const std::string base(299, 's');
    const std::string one = base + "1", two = base + "2";
    const std::string one_deep = one + "/Deep/Level", two_deep = two + "/Deep/Level";
    // "Deep" is the beginning of "Deeper", so a match that stops at the shorter name would put
    // one.other into the wrong level.
    const std::string one_level = one + "/Deep", one_other = one + "/Deeper";
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {
        item("one", one.c_str()),          item("two", two.c_str()),
        item("one.deep", one_deep.c_str()), item("two.deep", two_deep.c_str()),
        item("one.level", one_level.c_str()), item("one.other", one_other.c_str()),
    };
    auto menu = make_menu(host, items);
    ASSERT_TRUE(menu);
    // Checked before sections is indexed, and it already fails if the two long names were taken
    // for one.
    ASSERT_EQ(menu->section_count, 2u);
    EXPECT_EQ(std::string(menu->sections[0]), one);

    runtime_menu_enter_section(menu.get(), 1);
    EXPECT_EQ(rows(menu.get()), (Strings{"two = ?", "Deep >"}));
    runtime_menu_enter_section(menu.get(), 0);
    EXPECT_EQ(rows(menu.get()), (Strings{"one = ?", "Deep >", "Deeper >"}));
    ASSERT_TRUE(runtime_menu_enter_sublevel(menu.get(), 1));
    // "Level" comes first because one.deep stands before one.level in the array. Sub-levels are
    // not sorted apart from items.
    EXPECT_EQ(rows(menu.get()), (Strings{"Level >", "one.level = ?"}));
    ASSERT_TRUE(runtime_menu_enter_sublevel(menu.get(), 0));
    EXPECT_EQ(rows(menu.get()), (Strings{"one.deep = ?"}));

    // The breadcrumb carries the whole name and path when the buffer holds them.
    char text[512];
    runtime_menu_get_breadcrumb(menu.get(), text, sizeof text);
    // The text has 315 characters, 300 for the section and 15 for " > Deep > Level", which the
    // buffer of 512 holds.
    EXPECT_EQ(std::string(text), one + " > Deep > Level");
    // Section rows cut the name at the label's size.
    runtime_menu_reset(menu.get());
    RuntimeMenuRow row;
    ASSERT_TRUE(runtime_menu_row_info(menu.get(), 0, &row));
    EXPECT_EQ(std::string(row.label), base.substr(0, RUNTIME_MENU_ROW_TEXT - 1));
}

// A further piece is added only while the text is shorter than size - 4; names are cut there, a
// separator goes in whole. At 11 the 7 characters of "Display" are not below 7, so it ends. At 12
// they are below 8 and " > " follows, making 10. At 15, 10 is below 11 and one letter fits. At 22
// the full 18 characters do.
TEST(MenuRows, BreadcrumbFitsTheBuffer) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("x", "Display/Advanced")};
    auto menu = make_menu(host, items);
    runtime_menu_enter_section(menu.get(), 0);
    ASSERT_TRUE(runtime_menu_enter_sublevel(menu.get(), 0));
    const struct {
        size_t size;
        const char* text;
    } cases[] = {
        {1, ""}, {4, ""}, {5, "D"}, {11, "Display"}, {12, "Display > "}, {14, "Display > "}, {15, "Display > A"},
        {22, "Display > Advanced"}, {256, "Display > Advanced"},
    };
    for (const auto& c : cases) {
        char out[300];
        // A missing terminator would leave '#' characters behind the text and fail the comparison.
        // The second fill keeps the first function's result from passing for the second's.
        std::memset(out, '#', sizeof out);
        runtime_menu_breadcrumb(menu.get(), out, c.size);
        EXPECT_STREQ(out, c.text) << "size " << c.size;
        std::memset(out, '#', sizeof out);
        runtime_menu_get_breadcrumb(menu.get(), out, c.size);
        EXPECT_STREQ(out, c.text) << "size " << c.size;
    }
    // Size 0 leaves no room even for the terminator, so nothing may be written.
    char untouched = '#';
    runtime_menu_breadcrumb(menu.get(), &untouched, 0);
    EXPECT_EQ(untouched, '#');
}

// Items that all have malformed paths still give a menu, unlike an empty item array. Every
// function then has to cope with a section count of zero.
TEST(MenuRows, AMenuWithoutSectionsHasNoRows) {
    FakeRuntimeHost host;
    std::vector<RuntimeMenuItem> items = {item("hidden", "/Hidden"), item("bad", "A//B")};
    auto menu = make_menu(host, items);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->section_count, 0u);
    runtime_menu_open(menu.get());
    // Moving and wrapping work on the number of rows, which is 0 here, so the cursor has to stay
    // at 0.
    press(menu.get(), "ddaurl");
    EXPECT_EQ(runtime_menu_row_count(menu.get()), 0u);
    EXPECT_EQ(runtime_menu_level_row_count(menu.get()), 0u);
    EXPECT_EQ(runtime_menu_cursor(menu.get()), 0u);
    // An empty name must not match, although one of the items has an empty first component.
    EXPECT_EQ(runtime_menu_open_section(menu.get(), ""), 0);
    // Both breadcrumbs give the empty text for a section out of range.
    char a[32] = "x", b[32] = "x";
    runtime_menu_breadcrumb(menu.get(), a, sizeof a);
    runtime_menu_get_breadcrumb(menu.get(), b, sizeof b);
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(b, "");
    // Neither the keys nor the failed open_section changed the open state.
    EXPECT_EQ(host.take_log(), "open 1");
}
