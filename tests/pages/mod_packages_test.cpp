// The Installed packages tab: the package search, the option search and the selection
// kept on a visible package as tables, and the tab drawn headless against the fake mod
// host — rows in both modes, the detail with its links, the switch, versions, Remove and
// the options, the install dialog — and for the DS shell's own table, where it draws
// nothing.
#include "lumora/model/launcher_model.h"
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/mod_packages.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/url_opener.h"
#include "model/model_test_support.h"
#include "mods_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"
#include "support/test_helpers.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FakeModHost;
using testing_support::FakeModPackage;
using testing_support::PageHarness;
using testing_support::ScopedEnv;
using testing_support::set_text;
using mods_test::bios_checks;
using mods_test::count_bios_check;

// Each field holds a word of its own, so a query in the tables below points to the field that
// matched. The braces zero the rest of the record: enabled starts at 0, which the row text test
// relies on for its first expectation.
MeridoLauncherCModPackage searched_package() {
    MeridoLauncherCModPackage p{};
    set_text(p.name, "Better HUD");
    set_text(p.package_id, "zvn-hud");
    set_text(p.author, "Ann Corvale");
    set_text(p.description, "Bigger hearts and rupees.");
    set_text(p.version, "2.0.1");
    set_text(p.license, "MIT");
    set_text(p.status, "Outdated");
    set_text(p.project_page_name, "Homepage");
    return p;
}

// The items a drawer added to the page: not the windows' own (title items of the page and
// of the library's fallback window).
std::vector<std::string> drawn_items(const PageHarness& page) {
    std::vector<std::string> out;
    // rfind with position 0 tests for a prefix, so a label is dropped when it is its window's own
    // name or when the window's name starts with "Debug##". What remains is comparable with an
    // empty list.
    for (const RecordedItem& item : page.items())
        if (item.label != item.window && item.window.rfind("Debug##", 0) != 0) out.push_back(item.label);
    return out;
}

}  // namespace

TEST(ModPackageQueries, SearchLooksThroughNameIdAuthorAndDescription) {
    const MeridoLauncherCModPackage p = searched_package();
    struct Case {
        const char* query;
        bool found;
    };
    // The query is looked for as one piece, without regard to case. The name ends in "HUD" and the
    // id starts with "zvn", so "hud zvn" matches across the joint and "hudzvn" does not. "ann
    // corvale" fails because its two spaces are compared as they stand. Version, license, status
    // and project page name take no part in the search.
    const Case cases[] = {
        {"", true},          {"better", true},    {"HUD", true},       {"zvn-hud", true},   {"corvale", true},
        {"RUPEES", true},    {"2.0.1", false},    {"mit", false},      {"outdated", false}, {"homepage", false},
        // Fields are joined with single spaces: words of two fields meet.
        {"hud zvn", true},   {"corvale bigger", true}, {"hudzvn", false}, {"ann  corvale", false},
    };
    for (const Case& c : cases) EXPECT_EQ(mod_package_matches(c.query, p), c.found) << '"' << c.query << '"';
    // A null query counts as an empty one and matches the package.
    EXPECT_TRUE(mod_package_matches(nullptr, p));
}

TEST(ModPackageQueries, AnOptionIsFoundByItsLabelHelpAndGroupAndThePackagesIdAndAuthor) {
    const MeridoLauncherCModPackage p = searched_package();
    MeridoLauncherCModOption o{};
    set_text(o.label, "Heart size");
    set_text(o.help, "How big the hearts are drawn.");
    set_text(o.group, "Layout");
    set_text(o.option_id, "scale-id");
    set_text(o.value, "large");
    struct Case {
        const char* query;
        bool found;
    };
    // The label, help and group are joined in that order: "drawn. layout" matches because the help
    // ends in "drawn." and the group "Layout" follows after one space. The option's id and value
    // are filled in above to show that neither is searched.
    const Case cases[] = {
        {"", true},           {"heart SIZE", true},  {"drawn", true},     {"layout", true},   {"drawn. layout", true},
        {"zvn-hud", true},    {"corvale", true},
        // The option's texts stand in for the package's name and description.
        {"better", false},    {"rupees", false},     {"scale-id", false}, {"large", false},
    };
    for (const Case& c : cases) EXPECT_EQ(mod_package_option_matches(c.query, p, o), c.found) << '"' << c.query << '"';
    // A help text that fills the field still leaves the package's own fields alone.
    std::memset(o.help, 'h', sizeof o.help - 1);
    o.help[sizeof o.help - 1] = '\0';
    // The package's id is still found behind a help text of full length, so a long help cannot
    // push the package's own fields out of the search.
    EXPECT_TRUE(mod_package_option_matches("zvn-hud", p, o));
    // The group follows the help in the joined option text. With the help filling its field,
    // "Layout" falls behind the cut and the same query that matched in the table above now fails.
    EXPECT_FALSE(mod_package_option_matches("layout", p, o));   // cut off at 511 bytes
}

TEST(ModPackageQueries, TheSelectionStaysOnAVisiblePackage) {
    // The selection and the numbers in shown are host indexes, not positions in the filtered list.
    // That is why a selection of 2 can stay valid while the search shows package 0 alone.
    struct Case {
        const char* what;
        int packages;                // "pN" named "Package N"
        std::vector<int> restricted; // every feature of these packages is restricted
        std::vector<int> failing;    // get_package refuses these
        const char* search;
        int selection, repaired;
        std::vector<int> shown;
    };
    // Two rules are told apart here. The search does not move the selection, but a package that is
    // restricted or cannot be fetched loses it to the first visible one. In the fifth case
    // packages 0 and 1 are restricted, so the selection goes from 1 to 2 although the search text
    // hides package 2 from the rows.
    const Case cases[] = {
        {"visible stays", 3, {}, {}, "", 2, 2, {0, 1, 2}},
        {"hidden by the search stays", 3, {}, {}, "Package 0", 2, 2, {0}},
        {"past the end: the first visible", 3, {}, {}, "", 5, 0, {0, 1, 2}},
        {"below zero", 3, {}, {}, "", -1, 0, {0, 1, 2}},
        {"restricted: the first visible in host order", 3, {0, 1}, {}, "Package 1", 1, 2, {}},
        {"not fetched: the first visible", 3, {}, {0, 2}, "", 2, 1, {1}},
        {"nothing visible keeps it", 2, {0, 1}, {}, "", 1, 1, {}},
        {"no packages keeps it", 0, {}, {}, "", 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModHost host;
        host.offer_packages();
        host.offer_features();
        // The flag is set for every case, but it has an effect just where a package has a
        // restricted feature. The packages named in restricted get one feature each, so all their
        // features are restricted and they disappear.
        host.table.restrict_flagged = 1;
        for (int i = 0; i < c.packages; ++i) host.add_package("p" + std::to_string(i), "Package " + std::to_string(i));
        for (int i : c.restricted) host.add_feature("p" + std::to_string(i), "f", "F").record.restricted = 1;
        host.failing_package_fetches.insert(c.failing.begin(), c.failing.end());
        int selection = c.selection;
        // The selection is passed by pointer because building the list also repairs it. An index
        // that no visible package has is replaced, and when there is no visible package at all the
        // old number stays, as 4 does with an empty host.
        const ModPackageList list = build_mod_package_list(&host.table, c.search, &selection);
        EXPECT_EQ(selection, c.repaired);
        std::vector<int> shown;
        // The list's rows are positions among the shown packages; row(i).index leads back to the
        // host's index, which is what the table states.
        for (size_t i = 0; i < list.shown.size(); ++i) shown.push_back(list.row(i).index);
        EXPECT_EQ(shown, c.shown);
        // The visible count ignores the search: with three packages, two of them restricted, it is
        // 3 - 2 - 0 = 1 even though no row is shown. The sum holds because no case names the same
        // package as both restricted and failing.
        EXPECT_EQ(list.visible, c.packages - int(c.restricted.size()) - int(c.failing.size()));
    }
}

TEST(ModPackageQueries, RowTextInBothModes) {
    // The flag asks for the text of a host whose features do the switching. The tag is then left
    // out although enabled is 1 by that time, and the name and version lines stay the same.
    MeridoLauncherCModPackage p = searched_package();
    EXPECT_EQ(mod_package_row_text(p, false), "Better HUD\n2.0.1  [disabled]");
    p.enabled = 1;
    EXPECT_EQ(mod_package_row_text(p, false), "Better HUD\n2.0.1  [enabled]");
    EXPECT_EQ(mod_package_row_text(p, true), "Better HUD\n2.0.1");
}

TEST(ModPackageQueries, RemovalMovesTheSelectionUpAndARefusalKeepsIt) {
    FakeModHost host;
    host.offer_packages();
    for (const char* id : {"a", "b", "c", "d"}) host.add_package(id, id, "1.0");
    // A version unlike the others' shows in the recorded call that the version comes from the
    // package's record.
    set_text(host.packages[3].record.version, "2.1-beta");
    auto model = pages_test::make_ds_model(&host.table);
    struct Case {
        int selection, package, after;
    };
    // The cases build on each other, as each removal shortens the host's list. Removing index 3
    // takes d and leaves a, b, c; index 0 takes a and leaves b, c; index 1 then takes c. The
    // selection goes up by one each time, from 3 to 2 and from 1 to 0, and stays at 0 when it is
    // there already.
    for (const Case& c : {Case{3, 3, 2}, Case{0, 0, 0}, Case{1, 1, 0}}) {
        MeridoLauncherCModPackage p;
        ASSERT_TRUE(fetch_mod_package(&host.table, c.package, &p));
        model->selected_mod_package = c.selection;
        EXPECT_TRUE(remove_mod_package(model.get(), p));
        EXPECT_EQ(model->selected_mod_package, c.after) << "from " << c.selection;
    }
    // The call carries the version in use.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove_package d 2.1-beta", "remove_package a 1.0",
                                                    "remove_package c 1.0"}));

    MeridoLauncherCModPackage last;
    ASSERT_TRUE(fetch_mod_package(&host.table, 0, &last));
    // The selection is set to 1 on purpose, though b at index 0 is the one package left: a refusal
    // that moved the selection up all the same would show as 0.
    model->selected_mod_package = 1;
    host.refuse("remove_package b 1.0", "A save still uses it");
    EXPECT_FALSE(remove_mod_package(model.get(), last));
    EXPECT_EQ(model->selected_mod_package, 1);
    EXPECT_STREQ(model->status_line, "A save still uses it");
    // With the slot empty there is no host call to explain the failure. The last error is cleared
    // as well, so the status line has to fall back on the general text instead of repeating the
    // refusal above.
    host.table.remove_package = nullptr;
    host.last_error.clear();
    EXPECT_FALSE(remove_mod_package(model.get(), last));
    EXPECT_STREQ(model->status_line, "The mod operation failed.");
    EXPECT_EQ(model->selected_mod_package, 1);
}

// ---- The tab drawn

namespace {

// The tab over the fake host with its package slots on (no features, so the switch and
// the options show); drawn text is captured, links are recorded instead of opened and the
// built-in browser answers the install dialog.
class PackagesTab : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable selects the built-in file browser, whose state the test can read and which
        // it can answer through finish_builtin_browser. Its state is shared by the whole process,
        // so it is reset here and again in TearDown.
        env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
        builtin_browser_state() = BuiltinBrowserState{};
        host.offer_packages();
        model = pages_test::make_ds_model(&host.table);
        // A model that needs a BIOS has its status asked for again after a change.
        // count_bios_check counts these requests in a counter shared between tests, hence the
        // reset to 0 before the page draws anything.
        model->needs_bios = true;
        model->bios_status = count_bios_check;
        bios_checks() = 0;
        page.capture_text(true);
        page.draw_in_window([this] { draw_mod_packages(model.get(), page.theme); });
        // The opener records the address and returns true, as if the link had been opened. It
        // captures this fixture, so TearDown has to replace it before the fixture is destroyed.
        set_url_opener([this](const char* url, std::string&) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        set_url_opener({});
        builtin_browser_state() = BuiltinBrowserState{};
    }

    // The first line of each list row, in the order drawn.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const RecordedItem& item : page.items()) {
            // In an ImGui label the text from "###" on is the id and is not displayed. Cutting
            // there leaves what the user sees, line break included, such as "Alpha\n1.0
            // [enabled]".
            const size_t end = item.label.find("###row");
            if (end != std::string::npos) out.push_back(item.label.substr(0, end));
        }
        return out;
    }
    bool checked(const char* label) const {
        // An item missing from the last frame counts as unchecked too, so a false result alone
        // does not tell that the switch was drawn.
        const RecordedItem* item = page.find(label);
        return item && (item->flags & ImGuiItemStatusFlags_Checked);
    }
    // An open list puts the keyboard focus on its selected item.
    bool focused(const char* label) const {
        const RecordedItem* item = page.find(label);
        return item && ImGui::GetCurrentContext()->NavId == item->id;
    }
    // The id of a widget without a label inside the detail pane, under the given scopes.
    ImGuiID detail_id(std::initializer_list<const char*> scopes, const char* label) const {
        // The detail pane is a child window, and ImGui puts the parent's name and an id into a
        // child's name. The full name is therefore taken from an item recorded inside the pane.
        // The scopes must repeat the ids pushed around the widget, outermost first, or the hash
        // differs. The result is 0 when nothing was drawn in the pane.
        for (const RecordedItem& item : page.items())
            if (item.window.find("##mod_detail") != std::string::npos)
                return mods_test::id_in_scopes(item.window.c_str(), scopes, label);
        return 0;
    }
    bool popup_open(const char* title) const {
        // A popup that was opened but not yet begun has no window, so the pointer is tested before
        // its name is read. This is why the tests draw further frames between the click and the
        // question.
        for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
            if (popup.Window && std::string(popup.Window->Name).find(title) != std::string::npos) return true;
        return false;
    }

    ScopedEnv env;
    PageHarness page;
    // This reference is bound to a member of page, so page must stay declared above it. The model
    // is given the address of the host's table and, being declared below both, is destroyed before
    // them.
    FakeModHost& host = page.mod_host;
    std::unique_ptr<LauncherModel> model;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(PackagesTab, RowsTellTheSwitchUnlessFeaturesSwitchPackages) {
    host.add_package("a", "Alpha", "1.0", true);
    FakeModPackage& b = host.add_package("b", "Beta", "2.0", false);
    set_text(b.record.status, "Needs the 1.1 ROM patch");
    b.record.show_status = 1;
    host.add_package("c", "Gamma", "3.0");
    FakeModPackage& d = host.add_package("d", "Delta", "0.9");
    // Delta has a status text but show_status is left unset, in contrast to Beta: the flag decides
    // whether the text is drawn, not the text being there.
    set_text(d.record.status, "not shown");
    d.add_option("tint", 0, "false", "Tint");
    page.step(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha\n1.0  [enabled]", "Beta\n2.0  [disabled]", "Gamma\n3.0  [enabled]",
                                                "Delta\n0.9  [enabled]"}));
    EXPECT_TRUE(page.drew_text("Needs the 1.1 ROM patch"));
    EXPECT_FALSE(page.drew_text("not shown"));
    // The host installs no package files: no install button.
    EXPECT_FALSE(page.find("Install .brindlepak###install_package"));
    host.offer_install();
    page.step(2);
    EXPECT_TRUE(page.find("Install .brindlepak###install_package"));

    // Gamma's only feature is restricted: with the host's flag set it is gone.
    host.offer_features();
    host.add_feature("c", "f", "Gamma feature").record.restricted = 1;
    host.table.restrict_flagged = 1;
    // 3 is Delta's host index. With Gamma hidden Delta is the third row, at position 2, so the
    // detail showing Delta below proves that the selection is not read as a row position.
    model->selected_mod_package = 3;
    page.step(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha\n1.0", "Beta\n2.0", "Delta\n0.9"}));
    // A host with features switches and configures them per feature.
    EXPECT_TRUE(page.drew_text("Delta"));
    EXPECT_FALSE(page.find("Enabled###package_enabled"));
    EXPECT_FALSE(page.find("Tint###switch"));

    // Without every feature slot the packages switch themselves again.
    host.table.set_feature_option = nullptr;
    // One empty feature slot is enough for the host to count as one without features, so the tags,
    // the package switch and the option rows come back. Gamma stays hidden, since its feature is
    // still restricted.
    page.step(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha\n1.0  [enabled]", "Beta\n2.0  [disabled]",
                                                "Delta\n0.9  [enabled]"}));
    EXPECT_TRUE(page.find("Enabled###package_enabled"));
    EXPECT_TRUE(page.find("Tint###switch"));
}

TEST_F(PackagesTab, AnEmptyListAndAHostWithoutPackages) {
    page.step(2);
    EXPECT_TRUE(page.drew_text("No matching packages."));
    EXPECT_TRUE(page.drew_text("Install or select a package to configure it."));
    EXPECT_TRUE(page.find("##mod_search"));
    // Without the slot that reads packages the tab draws nothing at all, not even the search field
    // or the texts for an empty list that were there a moment ago.
    host.table.get_package = nullptr;
    page.step(2);
    EXPECT_EQ(drawn_items(page), std::vector<std::string>{});
    EXPECT_EQ(page.text(), "");
}

TEST_F(PackagesTab, TheSearchHidesTheSelectedPackageWhileTheDetailKeepsItAndFiltersItsOptions) {
    host.add_package("a", "Alpha");
    FakeModPackage& b = host.add_package("b", "Beta");
    b.add_option("alpine", 0, "false", "Alpine mode");
    // The help is emptied so that no text of this option can hold "alp": its label is "Tint" and
    // its group "Colours". It is the one option the search has to hide.
    b.add_option("tint", 0, "false", "Tint", "Colours").help[0] = '\0';
    // "Ralph's" contains "alp" in the middle of a word, so this option is found through its help,
    // by a match that does not start at a word.
    set_text(b.add_option("hue", 0, "false", "Hue", "Colours").help, "Ralph's palette");
    b.add_option("speed", 0, "false", "Speed", "Alpha tuning");
    set_text(b.add_option("plain", 0, "false", "Plain").help, "Alphabetical");
    model->selected_mod_package = 1;
    page.step(2);
    for (const char* o : {"Alpine mode###switch", "Tint###switch", "Hue###switch", "Speed###switch", "Plain###switch"})
        EXPECT_TRUE(page.find(o)) << o;

    // The text is written straight into the model's search field, which both the list and the
    // selected package's options are filtered by. Beta leaves the rows, yet its detail stays with
    // the options that match.
    copy_text_bounded(model->mod_search, sizeof model->mod_search, "ALP");
    page.step(2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alpha\n1.0  [enabled]"}));
    EXPECT_EQ(model->selected_mod_package, 1);
    EXPECT_TRUE(page.drew_text("Beta"));
    EXPECT_TRUE(page.find("Alpine mode###switch"));
    EXPECT_TRUE(page.find("Hue###switch"));     // its help
    EXPECT_TRUE(page.find("Speed###switch"));   // its group
    EXPECT_TRUE(page.find("Plain###switch"));
    EXPECT_FALSE(page.find("Tint###switch"));
    // Headings as the shown options change group: none before the first group, "General"
    // when the group ends.
    const std::string text = page.text();
    const size_t colours = text.find("Colours"), tuning = text.find("Alpha tuning"), general = text.find("General");
    EXPECT_LT(text.find("Alpine mode"), colours);
    EXPECT_LT(colours, tuning);
    EXPECT_LT(tuning, general);
    // find returns npos, the largest size_t, for a missing text. A missing "Colours" or "Alpha
    // tuning" would fail the comparison in which it is the smaller side, but a missing "General"
    // would pass as the larger one, so it needs a check of its own.
    EXPECT_NE(general, std::string::npos);

    copy_text_bounded(model->mod_search, sizeof model->mod_search, "nothing like it");
    page.step(2);
    EXPECT_TRUE(page.drew_text("No matching packages."));
    EXPECT_TRUE(page.drew_text("Beta"));
}

TEST_F(PackagesTab, TheDetailShowsCreditsWebLinksOnlyAndTheLicense) {
    FakeModPackage& p = host.add_package("hud", "Better HUD", "2.0");
    set_text(p.record.author, "Ann and Cy");
    set_text(p.record.links[0].name, "Ann");
    set_text(p.record.links[0].url, "https://ann.example/");
    set_text(p.record.links[1].name, "Cy");
    // The second link has no web address. Its name is drawn as plain text and no link item exists
    // for it, which the missing "Cy###mod_link" shows below.
    set_text(p.record.links[1].url, "file:///home/cy/.ssh");
    p.record.link_count = 2;
    set_text(p.record.description, "Bigger hearts.");
    // No project page name is set at this point, so the link carries the general label "Project
    // page". Once a name is given further down, that name is drawn in its place.
    set_text(p.record.project_page_url, "https://hud.example/");
    set_text(p.record.license, "MIT");
    page.step(2);
    for (const char* text : {"Better HUD", "2.0", "by: ", "Cy", "Bigger hearts.", "Source: ", "License: MIT"})
        EXPECT_TRUE(page.drew_text(text)) << text;
    EXPECT_FALSE(page.find("Cy###mod_link"));
    ASSERT_TRUE(page.click("Ann###mod_link"));
    ASSERT_TRUE(page.click("Project page###mod_link"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://ann.example/", "https://hud.example/"}));

    // A named project page that is no web address is shown, never opened.
    set_text(host.packages[0].record.project_page_name, "Home");
    set_text(host.packages[0].record.project_page_url, "file:///etc/passwd");
    page.step(2);
    EXPECT_TRUE(page.drew_text("Home"));
    EXPECT_FALSE(page.find("Home###mod_link"));
    // Without an address or a license their lines go.
    host.packages[0].record.project_page_url[0] = '\0';
    host.packages[0].record.license[0] = '\0';
    page.step(2);
    EXPECT_FALSE(page.drew_text("Source: "));
    EXPECT_FALSE(page.drew_text("License:"));
    // Still the two addresses clicked at the start: drawing the file addresses opened nothing.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PackagesTab, TheSwitchAndEachOptionKindReachTheirSlotsAndCheckTheBiosOnce) {
    FakeModPackage& p = host.add_package("hud", "Better HUD");
    // The second argument is the kind of option: 0 is drawn as a switch, 1 as a choice list, 2 as
    // an integer with plus and minus buttons and 3 as a text field. Each kind has its own way to
    // commit, and the steps below take them in turn.
    p.add_option("tint", 0, "false", "Tint");
    p.add_option("mode", 1, "b", "Mode");
    p.add_choice("mode", "a", "Alpha");
    p.add_choice("mode", "b", "Beta");
    p.add_option("title", 3, "Hello", "Title");
    MeridoLauncherCModOption& size = p.add_option("size", 2, "4", "Size");
    size.max_value = 10;
    size.read_only = 1;   // package rows have no read-only state
    page.step(2);
    EXPECT_TRUE(checked("Enabled###package_enabled"));
    EXPECT_TRUE(page.drew_text("Beta"));   // the choice's label as the preview

    ASSERT_TRUE(page.click("Enabled###package_enabled"));
    EXPECT_EQ(bios_checks(), 1);
    ASSERT_TRUE(page.click("Tint###switch"));
    EXPECT_EQ(bios_checks(), 2);
    // The combo has no visible label, so it is found by its id under the package's and the
    // option's scopes. The entries are drawn after the list has opened, hence the frames before
    // one of them is clicked.
    ASSERT_TRUE(page.click_id(detail_id({"hud", "mode"}, "##choice")));
    page.step(2);
    ASSERT_TRUE(page.click("Alpha###choice_item"));
    EXPECT_EQ(bios_checks(), 3);
    // The typing is added to the end of "Hello", and Enter commits it without leaving the field.
    // The one check counted after five typed characters and a space shows that typing by itself
    // sends nothing.
    ASSERT_TRUE(page.click("##text"));
    page.type(" there");
    page.press(ImGuiKey_Enter);
    page.step(2);
    EXPECT_EQ(bios_checks(), 4);
    ASSERT_TRUE(page.click("+"));
    EXPECT_FALSE(page.find("+")->disabled);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_package_enabled hud 0", "set_package_option hud tint=true",
                                                    "set_package_option hud mode=a",
                                                    "set_package_option hud title=Hello there",
                                                    "set_package_option hud size=5"}));
    EXPECT_EQ(bios_checks(), 5);
    page.step(2);
    EXPECT_FALSE(checked("Enabled###package_enabled"));
    EXPECT_TRUE(page.drew_text("[disabled]"));

    // A refusal tells the host's reason; the BIOS is checked again.
    host.refuse("set_package_enabled hud 1", "Needs Kesh Controls");
    ASSERT_TRUE(page.click("Enabled###package_enabled"));
    EXPECT_STREQ(model->status_line, "Needs Kesh Controls");
    // The refused switch counts as a check too, unlike a refused rollback to another version,
    // which leaves the count as it was.
    EXPECT_EQ(bios_checks(), 6);
    page.step(1);
    EXPECT_TRUE(page.drew_text("Needs Kesh Controls"));   // beside the search field
    // A control whose slot the host leaves empty could only fail: the options show
    // read-only, the switch is not offered, and nothing reaches the host.
    host.last_error.clear();
    // Both texts are emptied so that a failure reported by the click on the disabled row would be
    // seen in the status line.
    model->status_line[0] = '\0';
    host.table.set_package_option = nullptr;
    page.step(2);
    ASSERT_TRUE(page.find("Tint###switch"));
    EXPECT_TRUE(page.find("Tint###switch")->disabled);
    page.click("Tint###switch");
    EXPECT_STREQ(model->status_line, "");
    host.table.set_package_enabled = nullptr;
    page.step(2);
    EXPECT_FALSE(page.find("Enabled###package_enabled"));
    EXPECT_EQ(bios_checks(), 6);
    // Five calls that went through and the refused switch make six. The click on the read-only
    // option added none.
    EXPECT_EQ(host.calls.size(), 6u);
}

TEST_F(PackagesTab, AnEditLeftOpenGoesToItsOwnPackageNeverToTheNextOne) {
    // Both packages have a text option with the same id. The two fields are told apart by the
    // package they belong to, and a mix-up would send Alpha's text to Beta.
    host.add_package("a", "Alpha").add_option("name", 3, "alpha", "Name");
    host.add_package("b", "Beta").add_option("name", 3, "beta", "Name");
    page.step(2);
    // Picking another package leaves the field first: the text goes to its own package.
    ASSERT_TRUE(page.click("##text"));
    page.type("X");
    page.step(2);
    // The click takes the focus from the text field before the selection changes. The commit
    // therefore has to name the package the field was drawn for, which the call for a with
    // "alphaX" confirms.
    ASSERT_TRUE(page.click("Beta\n1.0  [enabled]###row"));
    page.step(2);
    EXPECT_EQ(model->selected_mod_package, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_package_option a name=alphaX"}));

    // The host takes the package away while the user types: the selection moves to Alpha,
    // whose field shows its own text and gets nothing of the typing.
    ASSERT_TRUE(page.click("##text"));
    page.type("Y");
    page.step(2);
    // Beta is erased at index 1 while its field is still being edited. The selection is repaired
    // to 0 in the next frames, and the unfinished "betaY" is dropped: leaving the field afterwards
    // adds no call.
    host.packages.erase(host.packages.begin() + 1);
    page.step(2);
    EXPECT_EQ(model->selected_mod_package, 0);
    page.click_at(ImVec2(900, 850));
    page.step(2);
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_STREQ(host.packages[0].options[0].value, "alphaX");
}

TEST_F(PackagesTab, ThePickerRollsBackToAnotherInstalledVersion) {
    host.offer_versions();
    FakeModPackage& p = host.add_package("hud", "Better HUD");
    p.add_version("1.0", true);
    page.step(2);
    // With a single installed version there is nothing to go back to, so the picker is left out.
    // It appears as soon as the second version is added below.
    EXPECT_FALSE(page.find_id(detail_id({"hud"}, "##mod_version")));

    host.packages[0].add_version("2.0-rc1");
    page.step(2);
    const ImGuiID combo = detail_id({"hud"}, "##mod_version");
    ASSERT_TRUE(page.find_id(combo));
    // Hovering is enough for the hint: the mouse rests on the combo for two frames and the
    // tooltip's text is then among the drawn text.
    page.move_mouse(page.find_id(combo)->rect.GetCenter());
    page.step(2);
    EXPECT_TRUE(page.drew_text("Select an installed version (rollback)"));
    ASSERT_TRUE(page.click_id(combo));
    page.step(2);
    EXPECT_TRUE(focused("1.0###version"));
    EXPECT_FALSE(focused("2.0-rc1###version"));
    ASSERT_TRUE(page.click("2.0-rc1###version"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"select_version hud 2.0-rc1"}));
    page.step(2);
    EXPECT_TRUE(page.drew_text("Better HUD\n2.0-rc1"));

    host.refuse("select_version hud 1.0", "1.0 needs a newer launcher");
    ASSERT_TRUE(page.click_id(combo));
    page.step(2);
    // The focus follows the version in use. It was on 1.0 when the list first opened and is on
    // 2.0-rc1 after the rollback.
    EXPECT_TRUE(focused("2.0-rc1###version"));
    ASSERT_TRUE(page.click("1.0###version"));
    EXPECT_STREQ(model->status_line, "1.0 needs a newer launcher");
    EXPECT_EQ(bios_checks(), 1);   // only the rollback that happened

    // Without the rollback slot there is no picker.
    host.table.select_version = nullptr;
    page.step(2);
    EXPECT_FALSE(page.find_id(combo));
}

TEST_F(PackagesTab, RemoveAsksFirstAndCancelSendsNothing) {
    for (const char* id : {"a", "b", "c", "d"}) host.add_package(id, std::string("Pack ") + id).record.removable = 1;
    set_text(host.packages[3].record.version, "2.1-beta");
    // b, at index 1, is the package without Remove. Removing d at index 3 does not shift it, so
    // the last step can still select it by the same number.
    host.packages[1].record.removable = 0;
    model->selected_mod_package = 3;
    page.step(2);
    ASSERT_TRUE(page.click("Remove"));
    page.step(2);
    EXPECT_TRUE(popup_open("Remove mod package?"));
    EXPECT_TRUE(page.drew_text("Remove Pack d 2.1-beta from this installation?"));
    ASSERT_TRUE(page.click("Cancel"));
    page.step(2);
    EXPECT_FALSE(popup_open("Remove mod package?"));
    EXPECT_TRUE(host.calls.empty());

    ASSERT_TRUE(page.click("Remove"));
    page.step(2);
    // The button in the dialog shows the same word as the one in the detail. The id after "###"
    // tells them apart, so this click answers the question instead of asking it again.
    ASSERT_TRUE(page.click("Remove###remove_confirmed"));
    page.step(2);
    EXPECT_FALSE(popup_open("Remove mod package?"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove_package d 2.1-beta"}));
    // The removed package was last, at index 3. Moving up by one gives 2, which is Pack c, so the
    // detail has a package to show straight away.
    EXPECT_EQ(model->selected_mod_package, 2);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(page.drew_text("Pack c"));

    // A refusal keeps the selection and shows the host's text.
    host.refuse("remove_package c 1.0", "A save still uses it");
    ASSERT_TRUE(page.click("Remove"));
    page.step(2);
    ASSERT_TRUE(page.click("Remove###remove_confirmed"));
    page.step(2);
    EXPECT_FALSE(popup_open("Remove mod package?"));
    EXPECT_EQ(model->selected_mod_package, 2);
    EXPECT_STREQ(model->status_line, "A save still uses it");

    // A package the host keeps has no Remove.
    model->selected_mod_package = 1;
    page.step(2);
    EXPECT_FALSE(page.find("Remove"));
}

TEST_F(PackagesTab, InstallAsksForAPackageFileAndReportsTheHostsAnswer) {
    // This is a reference to the shared browser state, so the expectations after each click read
    // what that click has set up.
    const BuiltinBrowserState& browser = builtin_browser_state();
    // No install slot: no button to end in the failure text.
    page.step(2);
    EXPECT_FALSE(page.find("Install .brindlepak###install_package"));
    host.offer_install();
    page.step(2);
    ASSERT_TRUE(page.click("Install .brindlepak###install_package"));
    ASSERT_TRUE(browser.open);
    EXPECT_STREQ(browser.title, "Install Mod Package");
    EXPECT_EQ(browser.patterns, (std::vector<std::string>{"*.brindlepak"}));
    EXPECT_EQ(browser.description, "Brindle mod package (.brindlepak)");
    // A null path stands for a cancelled dialog. It closes this one before the next install is
    // asked for, and at the end of the test it shows that a cancel makes no call.
    finish_builtin_browser(nullptr);

    // The host's own extension goes into both the button's label and the file pattern, and its
    // description into the dialog. The button's id changes along with the extension.
    host.table.package_extension = ".zpak";
    host.table.package_description = "Zelvane pack";
    page.step(2);
    ASSERT_TRUE(page.click("Install .zpak###install_package"));
    EXPECT_EQ(browser.patterns, (std::vector<std::string>{"*.zpak"}));
    EXPECT_EQ(browser.description, "Zelvane pack");
    finish_builtin_browser("/packs/hud.zpak");
    EXPECT_STREQ(model->status_line, "Package installed. Changes apply when you press PLAY.");

    struct Case {
        const char* error;
        const char* status;
    };
    // The host's reason is shown when there is one; an empty reason gives the general failure
    // text. Refused calls are recorded as well, which is why the bad file appears twice in the
    // final list.
    for (const Case& c : {Case{"Not a package: no manifest", "Not a package: no manifest"},
                          Case{"", "The mod operation failed."}}) {
        host.refuse("install_package /packs/bad.zpak", c.error);
        // The last error is set here too, so the empty text of the second round replaces the first
        // round's reason and nothing of it is left to be shown.
        host.last_error = c.error;
        ASSERT_TRUE(page.click("Install .zpak###install_package"));
        finish_builtin_browser("/packs/bad.zpak");
        EXPECT_STREQ(model->status_line, c.status);
    }
    // A cancel sends nothing.
    const size_t calls = host.calls.size();
    model->status_line[0] = '\0';
    ASSERT_TRUE(page.click("Install .zpak###install_package"));
    finish_builtin_browser(nullptr);
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_STREQ(model->status_line, "");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"install_package /packs/hud.zpak", "install_package /packs/bad.zpak",
                                                    "install_package /packs/bad.zpak"}));
}

// ---- The list kept between frames

// What makes the tab read the host's records again (counted by the fetches of two packages
// that are never selected, which only the list reads), and what only searches the kept
// ones again; in both cases the rows then show what the host holds.
TEST(PackagesTabReads, TheRecordsAreReadAgainOnlyWhenWhatTheListComesFromChanges) {
    struct Case {
        const char* what;
        std::function<void(PageHarness&, LauncherModel&, bool& drawn)> change;
        // The two cases about a package switched off by the host differ in this number alone. At
        // 60 frames a second, 30 frames stay within one second and the rows still show the old
        // state; 61 frames go just past it and the records are read again.
        int frames;   // drawn after the change
        bool read;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> unchanged = {"Alpha\n1.0  [enabled]", "Beta\n1.0  [enabled]",
                                                "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]"};
    const Case cases[] = {
        {"nothing changed", [](PageHarness&, LauncherModel&, bool&) {}, 3, false, unchanged},
        {"a search typed",
         [](PageHarness& page, LauncherModel&, bool&) {
             // Typing into the search filters the records already held: "ta" leaves Beta and
             // Delta, and no package is fetched for it.
             ASSERT_TRUE(page.click("##mod_search"));
             page.type("ta");
         },
         1, false, {"Beta\n1.0  [enabled]", "Delta\n1.0  [enabled]"}},
        {"the package switched in the detail",
         [](PageHarness& page, LauncherModel&, bool&) { ASSERT_TRUE(page.click("Enabled###package_enabled")); }, 1,
         true, {"Alpha\n1.0  [disabled]", "Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]"}},
        {"an installed version picked",
         [](PageHarness& page, LauncherModel& model, bool&) {
             // The version is picked through the model's function rather than the combo, so the
             // new read follows from the change itself and not from a click in the tab.
             MeridoLauncherCModVersion version{};
             set_text(version.version, "2.0");
             select_mod_package_version(&model, page.mod_host.packages[0].record, version);
         },
         1, true, {"Alpha\n2.0  [enabled]", "Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]"}},
        {"the selected package removed",
         [](PageHarness& page, LauncherModel&, bool&) {
             ASSERT_TRUE(page.click("Remove"));
             page.step(2);
             ASSERT_TRUE(page.click("Remove###remove_confirmed"));
         },
         1, true, {"Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]"}},
        {"a package file installed",
         [](PageHarness& page, LauncherModel& model, bool&) {
             page.mod_host.offer_install();
             // The fake host's list stays the same after this install, so the rows do too. What
             // the case checks is that a finished install makes the tab read the records again.
             on_mod_package_picked(&model, &page.mod_host.table, "/packs/new.zpak");
         },
         1, true, unchanged},
        {"a package added by the host",
         [](PageHarness& page, LauncherModel&, bool&) { page.mod_host.add_package("e", "Epsilon"); }, 1, true,
         {"Alpha\n1.0  [enabled]", "Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]",
          "Epsilon\n1.0  [enabled]"}},
        {"a package hidden by its restricted feature",
         [](PageHarness& page, LauncherModel&, bool&) {
             // Offering features has two effects at once: Gamma is hidden by its restricted
             // feature, and the remaining rows lose their tags because features now do the
             // switching.
             page.mod_host.offer_features();
             page.mod_host.add_feature("g", "f", "Gamma feature").record.restricted = 1;
             page.mod_host.table.restrict_flagged = 1;
         },
         1, true, {"Alpha\n1.0", "Beta\n1.0", "Delta\n1.0"}},
        {"another package switched off by the host, within a second",
         [](PageHarness& page, LauncherModel&, bool&) { page.mod_host.packages[3].record.enabled = 0; }, 30, false,
         unchanged},
        {"another package switched off by the host, a second later",
         [](PageHarness& page, LauncherModel&, bool&) { page.mod_host.packages[3].record.enabled = 0; }, 61, true,
         {"Alpha\n1.0  [enabled]", "Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [disabled]"}},
        {"the selected package renamed by the host",
         [](PageHarness& page, LauncherModel&, bool&) { set_text(page.mod_host.packages[0].record.name, "Aleph"); }, 2,
         true, {"Aleph\n1.0  [enabled]", "Beta\n1.0  [enabled]", "Gamma\n1.0  [enabled]", "Delta\n1.0  [enabled]"}},
        {"the tab away for a frame",
         [](PageHarness& page, LauncherModel&, bool& drawn) {
             // The page goes on for one frame without the tab being drawn. When it is drawn again
             // the records are read afresh, even though nothing in the host has changed.
             drawn = false;
             page.step();
             drawn = true;
         },
         1, true, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new page, host and model, so the fetch counts start from nothing and no
        // change carries over.
        PageHarness page;
        FakeModHost& host = page.mod_host;
        host.offer_packages();
        host.offer_versions();
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
            // The id is the lower case first letter of the name, so the four packages are a, b, g
            // and d. The case with the restricted feature names Gamma by "g".
            FakeModPackage& p = host.add_package(std::string(1, char(std::tolower(name[0]))), name);
            p.record.removable = 1;
        }
        host.packages[0].add_version("1.0", true);
        host.packages[0].add_version("2.0");
        auto model = pages_test::make_ds_model(&host.table);
        bool drawn = true;
        page.draw_in_window([&] {
            if (drawn) draw_mod_packages(model.get(), page.theme);
        });
        page.step(3);
        auto reads = [&host] { return host.package_fetches[1] + host.package_fetches[2]; };
        // Three frames have been drawn, yet Beta and Gamma were fetched once each: the list was
        // kept from the first frame on. Anything above 2 afterwards means a new read.
        ASSERT_EQ(reads(), 2);
        c.change(page, *model, drawn);
        page.step(c.frames);
        EXPECT_EQ(reads() > 2, c.read);
        std::vector<std::string> rows;
        for (const RecordedItem& item : page.items()) {
            const size_t end = item.label.find("###row");
            if (end != std::string::npos) rows.push_back(item.label.substr(0, end));
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// A long list draws only the rows in view and what keyboard navigation reaches: moving
// down past the bottom edge scrolls to the row and selects it there, and with the list
// scrolled back to the top the selected row is still what the next move starts from.
TEST(PackagesTabClipped, NavigationScrollsToTheSelectedRowPastTheClipEdge) {
    PageHarness page;
    // Without this flag ImGui does not move the focus with the arrow keys, and the presses below
    // would do nothing.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    FakeModHost& host = page.mod_host;
    host.offer_packages();
    constexpr int kPackages = 120;
    auto label = [](int i) {
        char text[48];
        // The three digits give every name the same length. "Package 007" has 11 characters, which
        // is the part cut out below as the package's name.
        std::snprintf(text, sizeof text, "Package %03d\n1.0  [enabled]###row", i);
        return std::string(text);
    };
    for (int i = 0; i < kPackages; ++i) host.add_package("p" + std::to_string(i), label(i).substr(0, 11));
    auto model = pages_test::make_ds_model(&host.table);
    page.draw_in_window([&] { draw_mod_packages(model.get(), page.theme); });
    page.step(3);
    auto rows = [&page] {
        size_t n = 0;
        for (const RecordedItem& item : page.items()) n += item.label.find("###row") != std::string::npos;
        return n;
    };
    // The bounds are loose on purpose: more than a handful of rows must be drawn, but far fewer
    // than the 120 packages, whatever the exact row height is.
    EXPECT_GT(rows(), 5u);
    EXPECT_LT(rows(), 30u);
    const RecordedItem* first = page.find(label(0));
    ASSERT_NE(first, nullptr);
    // The list scrolls in a child window of its own. Its name is taken from the first row, and the
    // window is needed for its scroll position and clip rectangle.
    ImGuiWindow* list = ImGui::FindWindowByName(first->window.c_str());
    ASSERT_NE(list, nullptr);
    auto row = [&](int i) { return page.find(label(i)); };
    auto in_view = [&](int i) {
        const RecordedItem* item = row(i);
        // The whole row has to lie inside the clip rectangle; a row cut by the edge does not count
        // as in view.
        return item && list->InnerClipRect.Contains(item->rect);
    };
    ASSERT_TRUE(page.click(label(0)));
    EXPECT_EQ(model->selected_mod_package, 0);

    constexpr int kTarget = 40;
    // The arrows move the keyboard focus, one row per press from row 0 to row 40. Each next row
    // has to be drawn for the focus to reach it, so clipping must leave in the neighbours of the
    // focused row. Space then selects row 40.
    for (int i = 0; i < kTarget; ++i) page.press(ImGuiKey_DownArrow);
    page.press(ImGuiKey_Space);
    page.step(2);
    EXPECT_EQ(model->selected_mod_package, kTarget);
    EXPECT_GT(list->Scroll.y, 0.0f);
    EXPECT_TRUE(in_view(kTarget));
    EXPECT_EQ(row(0), nullptr);   // scrolled out and not drawn
    EXPECT_LT(rows(), 30u);

    // The list is scrolled back without the keyboard, which puts the focused row out of view. It
    // must still be drawn, as ImGui needs the item to start the next move from. Row 60, neither in
    // view nor near the focus, is left out.
    ImGui::SetScrollY(list, 0.0f);
    page.step(2);
    EXPECT_EQ(list->Scroll.y, 0.0f);
    EXPECT_TRUE(in_view(0));
    ASSERT_NE(row(kTarget), nullptr);   // out of view, still drawn
    EXPECT_FALSE(in_view(kTarget));
    EXPECT_EQ(row(kTarget + 20), nullptr);
    page.press(ImGuiKey_DownArrow);
    page.press(ImGuiKey_Space);
    page.step(2);
    // The move went on from row 40 to 41 and not from the rows visible at the top, and the list
    // scrolled down again to show it.
    EXPECT_EQ(model->selected_mod_package, kTarget + 1);
    EXPECT_TRUE(in_view(kTarget + 1));
}

// ---- The DS shell's table

namespace {

class DsPackages : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(DsPackages, TheInstalledPackagesTabDrawsNothing) {
    // This model comes with the DS shell's own table instead of the fake host's, so the test shows
    // what a real table without packages leads to.
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    PageHarness page;
    page.capture_text(true);
    page.draw_in_window([&] { draw_mod_packages(m, page.theme); });
    page.step(2);
    EXPECT_EQ(drawn_items(page), std::vector<std::string>{});
    EXPECT_EQ(page.text(), "");

    // Through the Mods view: a host that lists no packages gets no tab for them and no
    // switch between tabs; the Features tab offers no install.
    m->view = kViewMods;
    // The second tab is chosen on purpose although this host has none. Drawing the view has to set
    // it back to 0, or the Mods view would stay on a tab that draws nothing.
    m->mods_tab = 1;
    page.draw_launcher(m);
    page.step(2);
    EXPECT_FALSE(page.find("Installed packages"));
    EXPECT_FALSE(page.find("Features"));
    EXPECT_EQ(m->mods_tab, 0);
    // The search field and "Disable all" show that the Features tab was drawn in its place, so the
    // missing items above are not just the result of an empty view.
    EXPECT_TRUE(page.find("##mod_search"));
    EXPECT_TRUE(page.find("Disable all"));
    EXPECT_FALSE(page.find("Install .corvpak###install_package"));
    EXPECT_FALSE(page.drew_text("No matching packages."));
}
