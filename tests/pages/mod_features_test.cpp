// The Features tab: the queries on the host table as tables (search, order, the selection
// kept on a visible feature), Disable all against scripted refusals, the credits split and
// the file row rules, and the tab drawn headless for a fake host and for the DS shell's
// own table.
#include "lumora/input/controller_screen.h"
#include "lumora/model/launcher_model.h"
#include "lumora/pages/launcher_window.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/page_views.h"
#include "lumora/window/builtin_browser.h"
#include "lumora/window/theme.h"
#include "model/model_test_support.h"
#include "mods_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::FakeModFeature;
using testing_support::FakeModHost;
using testing_support::PageHarness;
using testing_support::ScopedEnv;
using testing_support::set_text;
using mods_test::bios_checks;
using mods_test::count_bios_check;

// Turns the shown rows, in display order, into the indexes the features have in the host. Order
// and filtering can then be checked with one comparison.
std::vector<int> indexes(const ModFeatureList& list) {
    std::vector<int> out;
    for (size_t i = 0; i < list.shown.size(); ++i) out.push_back(list.row(i).index);
    return out;
}

}  // namespace

TEST(ModFeatureQueries, SearchLooksThroughTheTextsAndTheMaturityWord) {
    MeridoLauncherCModFeature f{};
    set_text(f.name, "Widescreen");
    set_text(f.feature_id, "wide-id");
    set_text(f.group, "Display enhancements");
    set_text(f.author, "corvale");
    set_text(f.description, "Widens the upper screen.");
    set_text(f.title, "ZVN Widescreen");
    set_text(f.package_id, "zvn-widescreen");
    set_text(f.status, "16:9");
    set_text(f.version, "0.1.0");
    struct Case {
        // maturity is the one field of the feature that changes between the cases; found is the
        // expected answer for that pair.
        const char* query;
        int maturity;
        bool found;
    };
    // The cases show that case is ignored, that part of a word is enough and that names of fields
    // do not count. The version is not searched: "0.1.0" finds nothing although the record has it.
    // Maturity 0 adds no word, 1 adds "experimental" and 2 adds "developer", so "exp" is found at
    // 1 and not at 0.
    const Case cases[] = {
        {"", 0, true},          {"WIDE", 0, true},         {"wide-id", 0, true},     {"enhance", 0, true},
        {"CORVALE", 0, true},   {"upper screen", 0, true}, {"zvn wide", 0, true},    {"zvn-widescreen", 0, true},
        {"16:9", 0, true},      {"0.1.0", 0, false},       {"exp", 0, false},        {"exp", 1, true},
        {"Experimental", 1, true}, {"developer", 2, true}, {"developer", 1, false},  {"status", 0, false},
        // Fields are joined with single spaces: words of two fields meet.
        {"16:9 experimental", 1, true}, {"corvale widens", 0, true},
    };
    for (const Case& c : cases) {
        f.maturity = c.maturity;
        EXPECT_EQ(mod_feature_matches(c.query, f), c.found) << '"' << c.query << "\" maturity " << c.maturity;
    }
    // A null query behaves like the empty one and matches.
    EXPECT_TRUE(mod_feature_matches(nullptr, f));
}

TEST(ModFeatureQueries, OrderIsGroupNamePackageFeatureWithStableTies) {
    FakeModHost host;
    host.offer_features();
    // The arguments are package, feature, name and group. The features go in unsorted, and the
    // number behind each is its host index, which the expected list below uses.
    host.add_feature("p2", "a", "Beta", "Display");     // 0
    host.add_feature("p1", "a", "Beta", "Display");     // 1
    host.add_feature("p1", "a", "Alpha", "Display");    // 2
    host.add_feature("p1", "z", "Omega", "");           // 3: the empty group sorts first
    host.add_feature("p1", "b", "Beta", "Display");     // 4
    host.add_feature("p1", "a", "Beta", "Display");     // 5: equal to 1 in every key
    host.add_feature("p0", "a", "Zed", "Controls");     // 6
    int selection = 0;
    const ModFeatureList list = build_mod_feature_list(&host.table, "", &selection);
    // Group comes first: the empty one (3), Controls (6), then Display. There Alpha (2) comes
    // before Beta, and the Betas go by package and then feature: p1/a (1, 5), p1/b (4), p2/a (0).
    // 1 and 5 are equal in every key and keep the order of the host.
    EXPECT_EQ(indexes(list), (std::vector<int>{3, 6, 2, 1, 5, 4, 0}));
    EXPECT_EQ(list.visible, 7);
}

TEST(ModFeatureQueries, TheSelectionStaysOnAVisibleFeature) {
    struct Case {
        const char* what;
        int features;            // "p/fN" named "Feature N", all in one group
        std::vector<int> hidden;
        const char* search;
        // selection goes in, and repaired is the host index expected back through the same
        // pointer.
        int selection, repaired;
    };
    // The index is first brought into range: 7 of 3 features becomes 2. If that feature is not
    // hidden it stays, even when the search filters it out. Otherwise the first shown row takes
    // over, and when the search shows none, the first feature that is not hidden: with 0 and 1
    // hidden that is 2. When all are hidden the index is kept, and with no features it becomes 0.
    const Case cases[] = {
        {"past the end", 3, {}, "", 7, 2},
        {"the last one hidden, past the end", 3, {2}, "", 7, 0},
        {"visible stays", 3, {}, "", 1, 1},
        {"selected gone", 4, {1}, "", 1, 0},
        {"gone, the first of the sorted list", 4, {0, 1}, "Feature 3", 1, 3},
        {"gone, the search hides all", 4, {0, 1}, "nothing like it", 1, 2},
        {"visible but filtered out stays", 4, {}, "Feature 3", 1, 1},
        {"below zero", 2, {}, "", -1, 0},
        {"every feature hidden keeps it", 2, {0, 1}, "", 1, 1},
        {"no features", 0, {}, "", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModHost host;
        host.offer_features();
        // Hiding takes two marks here: this switch on the table and restricted on the feature's
        // own record.
        host.table.restrict_flagged = 1;
        for (int i = 0; i < c.features; ++i)
            host.add_feature("p", "f" + std::to_string(i), "Feature " + std::to_string(i), "G");
        for (int i : c.hidden) host.features[size_t(i)].record.restricted = 1;
        int selection = c.selection;
        // The list itself is not needed. What is tested is the index that the function writes back
        // through the pointer.
        build_mod_feature_list(&host.table, c.search, &selection);
        EXPECT_EQ(selection, c.repaired);
    }
}

// ---- Disable all

namespace {

class DisableAll : public ::testing::Test {
protected:
    void SetUp() override {
        host.offer_features();
        // Five features of package p, all switched on and in one empty group, so a test can tell
        // by id how far a run came.
        for (const char* id : {"a", "b", "c", "d", "e"}) host.add_feature("p", id, id, "", true);
        model = pages_test::make_ds_model(&host.table);
        // The counter does not belong to the fixture, so it is set to zero for each test; counts
        // from an earlier one would otherwise add up.
        bios_checks() = 0;
    }
    // Reads the switches from the host's own records and not from anything the model keeps, so it
    // shows what a run really left behind.
    std::vector<int> enabled() {
        std::vector<int> out;
        for (const FakeModFeature& f : host.features) out.push_back(f.record.enabled);
        return out;
    }

    FakeModHost host;
    std::unique_ptr<LauncherModel> model;
};

}  // namespace

TEST_F(DisableAll, ARefusalSwitchesTheOthersBackLastFirst) {
    // A refusal is keyed by the text of the call as it appears in calls, here switching p/c off;
    // the second argument is the reason the host gives.
    host.refuse("set_feature_enabled p/c 0", "locked");
    disable_all_mod_features(model.get());
    // a and b go off, c refuses, then b and a are switched on again in reverse order. d and e are
    // not reached, and the refused call is on record too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_enabled p/a 0", "set_feature_enabled p/b 0",
                                                    "set_feature_enabled p/c 0", "set_feature_enabled p/b 1",
                                                    "set_feature_enabled p/a 1"}));
    EXPECT_STREQ(model->status_line, "locked");
    EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 1, 1}));

    // A refusal without a reason gives the failure text.
    host.calls.clear();
    host.refusals.clear();
    host.refuse("set_feature_enabled p/b 0", "");
    disable_all_mod_features(model.get());
    // Three calls: a off, b refused, a on again.
    EXPECT_EQ(host.calls.size(), 3u);
    EXPECT_STREQ(model->status_line, "The mod operation failed.");
}

TEST_F(DisableAll, AFailedFetchSwitchesNothing) {
    // Index 3 is the fourth of five. That no call was made, not even for the first three, shows
    // that all features are fetched before the first one is switched.
    host.failing_fetches = {3};
    host.last_error = "index 3 is gone";
    disable_all_mod_features(model.get());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_STREQ(model->status_line, "index 3 is gone");
}

TEST_F(DisableAll, SuccessSkipsRestrictedAndOffFeaturesAndChecksTheBiosOnce) {
    host.table.restrict_flagged = 1;
    host.features[1].record.restricted = 1;
    host.features[3].record.enabled = 0;
    // The BIOS check runs for a model that needs one. The callback only counts, so the test can
    // see how often it was asked.
    model->needs_bios = true;
    model->bios_status = count_bios_check;
    disable_all_mod_features(model.get());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_enabled p/a 0", "set_feature_enabled p/c 0",
                                                    "set_feature_enabled p/e 0"}));
    // b is restricted and keeps its 1 without being asked. d was off before the run, so it shows 0
    // although no call was made for it.
    EXPECT_EQ(enabled(), (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_STREQ(model->status_line, "All mod features disabled. Changes apply on PLAY.");
    // One check for the whole run, not one for each of the three features switched.
    EXPECT_EQ(bios_checks(), 1);

    // Nothing to switch is a success too; a host without the slots is left alone.
    host.features.clear();
    disable_all_mod_features(model.get());
    EXPECT_EQ(bios_checks(), 2);
    // The line is emptied first, so that any text written by the next call would show.
    model->status_line[0] = '\0';
    host.table.set_feature_enabled = nullptr;
    disable_all_mod_features(model.get());
    EXPECT_STREQ(model->status_line, "");
}

// ---- Credits and file rows

TEST(ModCredits, NamesBecomeLinksWhereTheyComeFirst) {
    MeridoLauncherCModLink links[8]{};
    // Fills one entry of the shared array. Later steps overwrite entries on purpose, so the order
    // of the steps in this test matters.
    auto link = [&](int i, const char* name, const char* url) {
        set_text(links[i].name, name);
        set_text(links[i].url, url);
    };
    // Writes the pieces as one string: plain text in square brackets, a link in angle brackets
    // with the index of its entry. A negative link index marks plain text.
    auto split = [&](const char* author, int count) {
        std::string out;
        for (const ModCreditPiece& p : split_mod_credits(author, links, count))
            out += p.link < 0 ? "[" + p.text + "]" : "<" + p.text + "#" + std::to_string(p.link) + ">";
        return out;
    };
    link(0, "Bob", "https://b.example");
    link(1, "Ann", "https://a.example");
    // Ann comes first because her name stands first in the text, although her entry is the second
    // one. The words between the names stay a plain piece.
    EXPECT_EQ(split("Ann and Bob", 2), "<Ann#1>[ and ]<Bob#0>");
    // An entry is not used up by its first match; each place where the name stands becomes a link.
    EXPECT_EQ(split("Bob, Bob", 2), "<Bob#0>[, ]<Bob#0>");
    EXPECT_EQ(split("nobody here", 2), "[nobody here]");
    EXPECT_EQ(split("", 2), "");
    // Equal positions: the lower entry wins.
    link(2, "Annabel", "https://c.example");
    // Ann (1) and Annabel (2) both match at position 0. The lower index wins even though its name
    // is shorter, and "abel" is left as plain text.
    EXPECT_EQ(split("Annabel", 3), "<Ann#1>[abel]");
    // The two entries trade places, so now the longer name has the lower index and takes the whole
    // word.
    link(1, "Annabel", "https://c.example");
    link(2, "Ann", "https://a.example");
    EXPECT_EQ(split("Annabel", 3), "<Annabel#1>");
    // Entries without a name or an address are no links.
    link(3, "", "https://d.example");
    link(4, "Cy", "");
    // Entry 4 carries the name but has no address, so the text stays plain.
    EXPECT_EQ(split("Cy", 5), "[Cy]");
    // At most eight entries are read, none below zero.
    for (int i = 0; i < 8; ++i) link(i, ("n" + std::to_string(i)).c_str(), "https://x.example");
    // The array holds eight entries, so a count of 9 must be cut to 8 before it is used as a
    // bound. Entry 7, the last one, is still found.
    EXPECT_EQ(split("n7", 9), "<n7#7>");
    EXPECT_EQ(split("n0", -1), "[n0]");
    // A null array with a count of 3 is read as no links, which leaves the author as one plain
    // piece.
    EXPECT_EQ(split_mod_credits("n0", nullptr, 3).size(), 1u);
}

TEST(ModFileRows, StateColourAndButtonLabel) {
    const LauncherTheme theme = select_launcher_theme("nds");
    // This green is not taken from the theme, so the test states its numbers itself; cases marked
    // -1 are compared with it.
    const ImVec4 green(0.25f, 0.8f, 0.35f, 1.0f);
    struct Case {
        bool required, ok;
        const char* status;
        const char* path;
        const char* filter;
        const char* kind;
        int colour;   // theme colour, or -1 for the texture pack green
        const char* button;
    };
    // A file that is fine gets 10, or the green when it is a texture pack. One that is not fine
    // gets 14, softened to 12 when the status says nothing is installed yet or when it is optional
    // and no path is chosen. The button says Change once there is a path and Select before that,
    // but the texture pack label stays the same either way.
    const Case cases[] = {
        {true, true, "Verified", "/f/a.bin", "", "", 10, "Change file"},
        {true, true, "", "/hd", "HD texture pack", "folder", -1, "Select Texture Pack Folder"},
        {true, false, "", "", "HD texture pack", "directory", 14, "Select Texture Pack Folder"},
        {true, false, "Not installed yet", "", "", "", 12, "Select file"},
        {true, false, "No texture pack installed", "", "", "folder", 12, "Select folder"},
        {false, false, "", "", "", "", 12, "Select file"},           // optional, nothing chosen
        {false, false, "Wrong size", "/f/b.bin", "", "", 14, "Change file"},
        {true, false, "", "", "", "", 14, "Select file"},
        {true, false, "Bad", "/d", "", "directory", 14, "Change folder"},
        {true, false, "", "/d", "", "Folder", 14, "Change file"},    // kinds are exact
    };
    for (const Case& c : cases) {
        MeridoLauncherCModResource r{};
        r.required = c.required;
        r.ok = c.ok;
        set_text(r.status, c.status);
        set_text(r.path, c.path);
        set_text(r.filter_description, c.filter);
        set_text(r.kind, c.kind);
        SCOPED_TRACE(testing::Message() << c.status << " " << c.path << " " << c.kind);
        const ImVec4 colour = mod_resource_state_colour(r, theme);
        const ImVec4 expected = c.colour < 0 ? green : theme_colour(theme, c.colour);
        // Red, green and blue are compared; the alpha value is left out.
        EXPECT_EQ(colour.x, expected.x);
        EXPECT_EQ(colour.y, expected.y);
        EXPECT_EQ(colour.z, expected.z);
        EXPECT_STREQ(mod_resource_button_label(r), c.button);
    }
    EXPECT_STREQ(mod_path_last_component("/a/b/c.bin"), "c.bin");
    // Backslashes separate as well as slashes, so paths in Windows form work on any platform. A
    // path that ends in a separator gives an empty string, as the last check shows.
    EXPECT_STREQ(mod_path_last_component("C:\\packs\\hd"), "hd");
    EXPECT_STREQ(mod_path_last_component("plain"), "plain");
    EXPECT_STREQ(mod_path_last_component("/trailing/"), "");
}

// ---- The tab drawn

namespace {

// The names of the feature rows in the order the list draws them.
std::vector<std::string> row_names(const PageHarness& page) {
    // Rows that are folded away or clipped are not among the recorded items, so they are missing
    // here too.
    std::vector<std::string> names;
    for (const RecordedItem& item : page.items()) {
        const size_t end = item.label.find("###row");
        // A row label holds the name, a line break and the package line, followed by the "###row"
        // id. Cutting at the line break leaves the name.
        if (end != std::string::npos) names.push_back(item.label.substr(0, item.label.find('\n')));
    }
    return names;
}

class FeaturesTab : public mods_test::ModPage {
protected:
    void SetUp() override {
        // The lambda runs for each frame and fetches the model pointer anew, so changes made
        // between two steps show in the next one.
        page.draw_in_window([this] { draw_mod_features(model.get(), page.theme); });
    }
};

}  // namespace

TEST_F(FeaturesTab, WhatAnEmptyOrFilteredListSays) {
    page.step(2);
    EXPECT_TRUE(page.drew_text("No mod features installed."));
    EXPECT_TRUE(page.drew_text("Install or select a feature to configure it."));
    host.add_feature("p", "a", "Aim assist", "Controls");
    // The text is put straight into the model's search buffer, which is what the tab filters by;
    // no typing is needed.
    copy_text_bounded(model->mod_search, sizeof model->mod_search, "zzz");
    page.step(2);
    EXPECT_TRUE(page.drew_text("No matching features."));
    // The selection is still the visible feature: its detail shows.
    EXPECT_TRUE(page.drew_text("From p"));
    // Without one of the five mandatory slots the tab draws nothing.
    host.table.set_feature_option = nullptr;
    page.step(2);
    EXPECT_FALSE(page.find("##mod_search"));
}

TEST_F(FeaturesTab, ASearchHoldsEveryGroupOpenAndClearingItGivesTheChoiceBack) {
    host.add_feature("p", "a", "Aim assist", "Controls");
    host.add_feature("p", "b", "Big HUD", "Display");
    page.step(2);
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Aim assist", "Big HUD"}));
    ASSERT_TRUE(page.click("Controls###group"));   // the user folds a group
    page.step(2);
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Big HUD"}));

    // Big HUD has no "a" in its name; its group Display does, and the group is searched too. Both
    // features therefore match, and the folded group has to show its row again.
    copy_text_bounded(model->mod_search, sizeof model->mod_search, "a");
    page.step(2);
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Aim assist", "Big HUD"}));
    // During a search the group headers carry another id, "###group_searched". ImGui keeps the
    // open state by id, so a click here cannot touch the choice stored under "###group".
    ASSERT_TRUE(page.click("Controls###group_searched"));   // it cannot be folded now
    page.step(2);
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Aim assist", "Big HUD"}));

    model->mod_search[0] = '\0';
    page.step(2);
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Big HUD"}));
}

TEST_F(FeaturesTab, TheDetailPaneShowsOriginCreditsFilesValidationAndOptions) {
    host.offer_resources();
    host.offer_validations();
    // The reference leads into the host's own record, so the lines below change what the tab reads
    // on its next frame.
    FakeModFeature& f = host.add_feature("pk", "hud", "Big HUD", "Display", true);
    set_text(f.record.title, "HUD Pack");
    set_text(f.record.version, "2.0");
    set_text(f.record.author, "Ann");
    set_text(f.record.description, "Makes the HUD bigger.");
    set_text(f.record.status, "Needs a texture file");
    f.record.show_status = 1;
    f.record.maturity = 1;
    f.add_option("scale", 1, "2", "Scale", "Size");
    f.add_choice("scale", "2", "Double");
    f.add_option("tint", 0, "false", "Tint");
    f.add_resource("tex", "HUD textures", true);
    // The braces clear the record first, so fields that are not set below are empty text or zero.
    MeridoLauncherCModValidation v{};
    v.severity = 2;
    set_text(v.message, "The texture file is older than the package.");
    set_text(v.resource, "hud.tex");
    set_text(v.involved_package, "other");
    set_text(v.involved_feature, "skin");
    f.validations.push_back(v);
    page.step(2);

    // Several of these are put together from fields: the origin line joins title and version, and
    // the last validation line joins package and feature with a slash. In the test of the empty
    // list above, the feature has no title and the origin is its package id.
    for (const char* text : {"From HUD Pack 2.0", "by: ", "Ann", "EXPERIMENTAL", "Works, but has not been validated",
                             "Makes the HUD bigger.", "Files", "HUD textures", "Not selected", "Needs a texture file",
                             "Validation", "The texture file is older than the package.", "Resource: hud.tex",
                             "Also involved: other / skin", "Size", "Scale", "Configuration"})
        EXPECT_TRUE(page.drew_text(text)) << text;
    EXPECT_TRUE(page.find("Select file###pick"));
    EXPECT_TRUE(page.find("Tint###switch"));
    // The row: the warning mark and the badge beside the two-line selectable.
    EXPECT_TRUE(page.drew_text("!"));
    EXPECT_TRUE(page.drew_text("EXP"));
    // The second line of the label puts two spaces between title and version. The text has to
    // match exactly, since it is part of the item's label.
    EXPECT_TRUE(page.find("Big HUD\nHUD Pack  2.0###row"));
    // Quick Mods is not offered: no checkbox.
    EXPECT_FALSE(page.find("Show in Quick Mods"));
    // The checkbox appears after both steps: the host has the slots, and the model says that Quick
    // Mods are offered.
    host.offer_quick_mods();
    model->quick_mods_offered = true;
    page.step(2);
    ASSERT_TRUE(page.click("Show in Quick Mods"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_quick_mod pk/hud 1"}));
    // The first click switched the mark on, so the second one asks for 0, and that is the call to
    // refuse.
    host.refuse("set_quick_mod pk/hud 0", "Quick Mods are full");
    ASSERT_TRUE(page.click("Show in Quick Mods"));
    EXPECT_STREQ(model->status_line, "Quick Mods are full");
    // The status line is set during the click. It takes one more frame until the tab draws it.
    page.step(1);
    EXPECT_TRUE(page.drew_text("Quick Mods are full"));   // repeated under the toolbar
}

// While the feature is on: the review text, and the button to player 1's controller
// screen where that screen has the keys (a runtime's file holds them); while it is off:
// only how to get there.
TEST_F(FeaturesTab, TheCameraBlockOffersReviewWhileOnAndSaysHowWhileOff) {
    FakeModFeature& f = host.add_feature("p", "cam", "Free camera", "", true);
    f.record.capture_hint = 1;
    model->profile = console_profile_by_code("nes");
    for (bool in_settings : {false, true}) {
        SCOPED_TRACE(in_settings ? "bindings in the settings" : "bindings in the runtime's file");
        model->settings_bindings = in_settings;
        // The first pass ends in the controller view with the feature off, so the view and the
        // switch are both put back before the checks.
        model->view = kViewMods;
        host.features[0].record.enabled = 1;
        page.step(2);
        EXPECT_TRUE(page.drew_text("3D camera controls"));
        EXPECT_TRUE(page.drew_text("This mod adds live camera input."));
        EXPECT_FALSE(page.drew_text("on the Controller page"));
        if (in_settings) {
            EXPECT_FALSE(page.find("Review Camera Bindings"));   // no screen would show them
        } else {
            // Set to the second player so that the 0 expected below proves the button chose player
            // 1 itself.
            model->controller_player = 1;
            ASSERT_TRUE(page.click("Review Camera Bindings"));
            EXPECT_EQ(model->view, kViewController);
            EXPECT_EQ(model->controller_player, 0);
            EXPECT_TRUE(camera_section_shown(model.get()));
        }

        // The same tab with the feature off: the button and the note on live input are gone, and
        // the sentence that says how to get there takes their place.
        host.features[0].record.enabled = 0;
        page.step(2);
        EXPECT_FALSE(page.find("Review Camera Bindings"));
        EXPECT_FALSE(page.drew_text("This mod adds live camera input."));
        EXPECT_TRUE(page.drew_text("Enable this feature to expose its camera bindings on the Controller page."));
    }
}

// ---- The list kept between frames

// What makes the tab read the host's records again (counted by the fetches of a feature
// that is never selected, which only the list reads), and what only searches the kept ones
// again; in both cases the rows then show what the host holds.
TEST(FeaturesTabReads, TheRecordsAreReadAgainOnlyWhenWhatTheListComesFromChanges) {
    struct Case {
        const char* what;
        // drawn is passed by reference, so a case can take the tab off the screen for a frame and
        // bring it back.
        std::function<void(PageHarness&, LauncherModel&, bool& drawn)> change;
        int frames;   // drawn after the change
        // read tells whether the host's records must have been fetched again by then; rows is what
        // the list shows after the last of the frames.
        bool read;
        std::vector<std::string> rows;
    };
    // Sorted by group and then name: Aim assist and Dim in Controls, Big HUD and Camera in
    // Display.
    const std::vector<std::string> unchanged = {"Aim assist", "Dim", "Big HUD", "Camera"};
    // The two renames of Dim differ only in frames: after 30 the old name still stands, after 61
    // the list has been read again. A rename of the selected feature shows within 2 frames,
    // without that wait. The search for "am" leaves Camera and needs no new read, as it works on
    // the kept records.
    const Case cases[] = {
        {"nothing changed", [](PageHarness&, LauncherModel&, bool&) {}, 3, false, unchanged},
        {"a search typed",
         [](PageHarness& page, LauncherModel&, bool&) {
             // The box has to be clicked first so that the typed letters go to it. A failed
             // assertion in here ends this lambda, not the test.
             ASSERT_TRUE(page.click("##mod_search"));
             page.type("am");
         },
         1, false, {"Camera"}},
        {"a feature switched by its checkbox",
         [](PageHarness& page, LauncherModel&, bool&) { ASSERT_TRUE(page.click("##enabled")); }, 1, true, unchanged},
        {"Disable all", [](PageHarness& page, LauncherModel&, bool&) { ASSERT_TRUE(page.click("Disable all")); }, 1,
         true, unchanged},
        {"an option changed in the detail",
         [](PageHarness& page, LauncherModel&, bool&) { ASSERT_TRUE(page.click("Smooth###switch")); }, 1, true,
         unchanged},
        {"a package file installed",
         [](PageHarness& page, LauncherModel& model, bool&) {
             page.mod_host.offer_install();
             // Calls the function for a picked package directly with a path, so no file dialog is
             // involved.
             on_feature_package_picked(&model, &page.mod_host.table, "/packs/new.zpak");
         },
         1, true, unchanged},
        {"a feature added by the host",
         [](PageHarness& page, LauncherModel&, bool&) { page.mod_host.add_feature("r", "e", "Echo", "Display"); }, 1,
         true, {"Aim assist", "Dim", "Big HUD", "Camera", "Echo"}},
        {"the host hides restricted features",
         [](PageHarness& page, LauncherModel&, bool&) {
             // Dim is hidden by its own mark together with the switch on the table; both change
             // between two frames, as a host might do it.
             page.mod_host.features[3].record.restricted = 1;
             page.mod_host.table.restrict_flagged = 1;
         },
         1, true, {"Aim assist", "Big HUD", "Camera"}},
        {"another feature renamed by the host, within a second",
         [](PageHarness& page, LauncherModel&, bool&) { set_text(page.mod_host.features[3].record.name, "Ace"); }, 30,
         false, unchanged},
        {"another feature renamed by the host, a second later",
         [](PageHarness& page, LauncherModel&, bool&) { set_text(page.mod_host.features[3].record.name, "Ace"); }, 61,
         true, {"Ace", "Aim assist", "Big HUD", "Camera"}},
        {"the selected feature renamed by the host",
         [](PageHarness& page, LauncherModel&, bool&) { set_text(page.mod_host.features[0].record.name, "Zoom"); }, 2,
         true, {"Dim", "Zoom", "Big HUD", "Camera"}},
        {"the tab away for a frame",
         [](PageHarness& page, LauncherModel&, bool& drawn) {
             // One step passes without the tab being drawn. When it returns, the records must be
             // fetched again although none of them changed.
             drawn = false;
             page.step();
             drawn = true;
         },
         1, true, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageHarness page;
        FakeModHost& host = page.mod_host;
        host.offer_features();
        // Aim assist has host index 0 and is the selected feature. Its option gives the detail
        // pane the Smooth switch that one of the cases clicks.
        host.add_feature("p", "a", "Aim assist", "Controls", true).add_option("smooth", 0, "false", "Smooth");
        host.add_feature("p", "b", "Big HUD", "Display");
        host.add_feature("q", "c", "Camera", "Display");
        host.add_feature("q", "d", "Dim", "Controls");   // never selected
        auto model = pages_test::make_ds_model(&host.table);
        bool drawn = true;
        page.draw_in_window([&] {
            if (drawn) draw_mod_features(model.get(), page.theme);
        });
        // Three frames before the change, and the assertion below allows one fetch for them: the
        // list is kept and not read for each frame.
        page.step(3);
        const int reads = host.feature_fetches[3];
        ASSERT_EQ(reads, 1);
        c.change(page, *model, drawn);
        page.step(c.frames);
        // Only whether there was a further fetch is compared, not how many, so a case may cause
        // more than one.
        EXPECT_EQ(host.feature_fetches[3] > reads, c.read);
        EXPECT_EQ(row_names(page), c.rows);
    }
}

// A long list draws only the rows in view and what keyboard navigation reaches: moving
// down past the bottom edge scrolls to the row and selects it there, and with the list
// scrolled back to the top the selected row is still what the next move starts from.
TEST(FeaturesTabClipped, NavigationScrollsToTheSelectedRowPastTheClipEdge) {
    PageHarness page;
    // Without this flag ImGui does not move between items with the arrow keys. It is set on the
    // live context, so the harness is created before it.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    FakeModHost& host = page.mod_host;
    host.offer_features();
    constexpr int kFeatures = 120;
    auto name = [](int i) {
        char text[16];
        // The numbers are padded to three digits so that sorting by name gives the host order.
        // Unpadded, "Feature 100" would come before "Feature 20", and row 40 would not be the
        // fortieth step down.
        std::snprintf(text, sizeof text, "Feature %03d", i);
        return std::string(text);
    };
    for (int i = 0; i < kFeatures; ++i) host.add_feature("p", "f" + std::to_string(i), name(i), "Tools");
    auto model = pages_test::make_ds_model(&host.table);
    page.draw_in_window([&] { draw_mod_features(model.get(), page.theme); });
    page.step(3);
    const size_t drawn = row_names(page).size();
    EXPECT_GT(drawn, 5u);
    // Far fewer than the 120 features: rows outside the view must not be drawn. The lower bound
    // catches a list that shows almost nothing.
    EXPECT_LT(drawn, 30u);
    const RecordedItem* first = page.find("Feature 000\np###row");
    ASSERT_NE(first, nullptr);
    // The recorder keeps the name of the window each item was drawn in. That leads to the
    // scrolling list itself, whose scroll position and clip rectangle are needed below.
    ImGuiWindow* list = ImGui::FindWindowByName(first->window.c_str());
    ASSERT_NE(list, nullptr);
    // Looks the row up anew on each call, because the recorded items change with the frames. Null
    // means the row was not drawn.
    auto row = [&](int i) { return page.find(name(i) + "\np###row"); };
    auto in_view = [&](int i) {
        const RecordedItem* item = row(i);
        // The whole row must lie inside the clip rectangle; one that is cut at the edge does not
        // count as in view.
        return item && list->InnerClipRect.Contains(item->rect);
    };
    // The click selects row 0 and gives the arrow keys a place to start from.
    ASSERT_TRUE(page.click("Feature 000\np###row"));
    EXPECT_EQ(model->selected_mod_feature, 0);

    constexpr int kTarget = 40;
    // One press for each row: 40 moves down from row 0 reach row 40, far below the first screen,
    // so the list has to scroll along.
    for (int i = 0; i < kTarget; ++i) page.press(ImGuiKey_DownArrow);
    page.press(ImGuiKey_RightArrow);   // from the row's checkbox to its selectable
    // Space activates the item that has the focus. On the checkbox it would switch the feature,
    // which the check for an empty call list at the end would reveal.
    page.press(ImGuiKey_Space);
    page.step(2);
    EXPECT_EQ(model->selected_mod_feature, kTarget);
    EXPECT_GT(list->Scroll.y, 0.0f);
    EXPECT_TRUE(in_view(kTarget));
    EXPECT_EQ(row(0), nullptr);   // scrolled out and not drawn
    EXPECT_LT(row_names(page).size(), 30u);

    // The scroll position is taken over when the window is next begun, so the frames after it are
    // needed before it can be checked.
    ImGui::SetScrollY(list, 0.0f);
    page.step(2);
    EXPECT_EQ(list->Scroll.y, 0.0f);
    EXPECT_TRUE(in_view(0));
    ASSERT_NE(row(kTarget), nullptr);   // out of view, still drawn
    EXPECT_FALSE(in_view(kTarget));
    // Row 60 is drawn neither as part of the view nor for the keyboard, so keeping row 40 does not
    // pull in the rows further down.
    EXPECT_EQ(row(kTarget + 20), nullptr);
    // One press must lead from 40 to 41. Had row 40 been skipped while out of view, the keyboard
    // would have lost its starting point.
    page.press(ImGuiKey_DownArrow);
    page.press(ImGuiKey_RightArrow);
    page.press(ImGuiKey_Space);
    page.step(2);
    EXPECT_EQ(model->selected_mod_feature, kTarget + 1);
    EXPECT_TRUE(host.calls.empty());   // no checkbox was switched on the way
    EXPECT_TRUE(in_view(kTarget + 1));
}

// ---- The DS shell's table

namespace {

class DsFeatures : public model_test::WorkingFolderTest {};

}  // namespace

TEST_F(DsFeatures, TheFiveEnhancementsInTheirGroups) {
    ScopedEnv env;
    // Set before the shell model is created, so that it holds for whatever the model sets up.
    env.set("LUMORA_BUILTIN_FILE_PICKER", "1");
    pages_test::DsShellModel ds(root_.path(), "");
    LauncherModel* m = ds.model.get();
    // The launcher is drawn here and not the tab alone, so the model has to be in the Mods view
    // for the features to show.
    m->view = kViewMods;
    PageHarness page;
    page.capture_text(true);
    page.draw_launcher(m);
    page.step(3);

    EXPECT_TRUE(page.find("Controls###group"));
    EXPECT_TRUE(page.find("Display enhancements###group"));
    EXPECT_TRUE(page.find("Testing###group"));
    // The groups come in the order Controls, Display enhancements, Testing, with the names sorted
    // inside each. This is not the host order: Widescreen has index 0 there and is the fourth row
    // here.
    EXPECT_EQ(row_names(page), (std::vector<std::string>{"Kesh Controls", "Frame Interpolation (experimental)",
                                                         "HD Rendering", "Widescreen", "Diagnostics"}));
    EXPECT_TRUE(page.find("Widescreen\nZVN Widescreen  0.1.0###row"));
    // Widescreen (host index 0) is selected: its mode row shows the label of its mode.
    EXPECT_TRUE(page.drew_text("Aspect ratio"));
    EXPECT_TRUE(page.drew_text("Dynamic"));

    // Kesh Controls (on by default) adds camera input; its keys live in its own options
    // below, so there is no button to a controller screen that has none.
    ASSERT_TRUE(page.click("Kesh Controls\nZVN Kesh Controls  0.1.0###row"));
    page.step(2);
    // The selection is a host index and not a row number: Kesh Controls is the top row but has
    // index 1.
    EXPECT_EQ(m->selected_mod_feature, 1);
    EXPECT_TRUE(page.drew_text("3D camera controls"));
    EXPECT_TRUE(page.drew_text("This mod adds live camera input."));
    EXPECT_FALSE(page.find("Review Camera Bindings"));
    EXPECT_FALSE(page.drew_text("Enable this feature to expose its camera bindings on the Controller page."));
    EXPECT_TRUE(page.drew_text("Mouse aim"));

    // The table has no install slot: no install button, which could only fail.
    EXPECT_FALSE(page.find("Install .corvpak###install_package"));
    EXPECT_TRUE(page.find("Disable all"));
}
