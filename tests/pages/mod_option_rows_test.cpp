// Mod option rows: the integer rules as plain functions (parse, clamp, snap on the widest
// range), the choice preview, and rows drawn headless against the fake mod host — what a
// click, typing and leaving a field hand to the host, and what they never do.
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/pages/mod_option_rows.h"
#include "mods_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using testing_support::FakeModHost;
using testing_support::PageHarness;

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// One feature "p/f" whose options are drawn as the Features tab draws them: fetched
// afresh every frame inside the feature's id scopes.
class ModRows : public mods_test::ModPage {
protected:
    void SetUp() override {
        host.add_feature("p", "f", "Feature");
        page.draw_in_window([this] {
            MeridoLauncherCModFeature f;
            if (!fetch_mod_feature(&host.table, 0, &f)) return;
            ImGui::PushID(f.package_id);
            ImGui::PushID(f.feature_id);
            for (int i = 0; i < f.option_count; ++i) {
                MeridoLauncherCModOption option;
                if (fetch_mod_option(&host.table, f.package_id, f.feature_id, i, &option))
                    draw_mod_option_row(model.get(), &f, &option);
            }
            ImGui::PopID();
            ImGui::PopID();
        });
    }

    testing_support::FakeModFeature& feature() { return host.features[0]; }
    MeridoLauncherCModOption& integer(const char* id, const char* value, int64_t min, int64_t max, int64_t step) {
        MeridoLauncherCModOption& o = feature().add_option(id, 2, value);
        o.min_value = min;
        o.max_value = max;
        o.step = step;
        return o;
    }
    // The n-th item with the label, drawn in the last frame.
    void click_nth(const char* label, size_t n = 0) {
        const std::vector<RecordedItem> found = page.find_all(label);
        ASSERT_LT(n, found.size()) << label;
        page.click_at(found[n].rect.GetCenter());
    }
    // A click on the window's empty lower part: the field the user was in is left.
    void leave() {
        page.click_at(ImVec2(900, 850));
        page.step(2);
    }
    std::string value_of(size_t option) { return feature().options.at(option).value; }
};

}  // namespace

TEST(ModIntegerRules, ParseClampAndSnap) {
    // errno is cleared first: an earlier failure does not make a good text fail.
    errno = ERANGE;
    EXPECT_EQ(parse_mod_integer("42", 5), 42);
    EXPECT_EQ(parse_mod_integer("-7", 5), -7);
    EXPECT_EQ(parse_mod_integer("abc", 5), 5);
    EXPECT_EQ(parse_mod_integer("12px", 5), 5);
    EXPECT_EQ(parse_mod_integer("", 5), 0);
    EXPECT_EQ(parse_mod_integer("99999999999999999999", 5), 5);
    EXPECT_EQ(parse_mod_integer("-9223372036854775808", 5), kMin);
    EXPECT_EQ(parse_mod_integer(nullptr, 5), 5);

    EXPECT_EQ(clamp_mod_integer(150, 0, 100), 100);
    EXPECT_EQ(clamp_mod_integer(-1, 0, 100), 0);
    EXPECT_EQ(clamp_mod_integer(50, 10, 0), 10);   // min above max gives min

    struct Case {
        int64_t value, min, max, step, snapped;
    };
    const Case cases[] = {
        {100, 0, 100, 7, 98},
        {97, 0, 100, 7, 91},
        {-3, -10, 10, 4, -6},
        {5, 0, 100, 0, 5},            // a step below 1 reads as 1
        {5, 0, 100, -3, 5},
        {kMax, kMin, kMax, 3, kMax},  // 2^64 - 1 is a multiple of 3
        {0, kMin, kMax, 3, -2},       // the grid starts at min: min + 3k
        {kMin, kMin, kMax, 3, kMin},
        {kMax, kMin, kMax, kMax, kMax - 1},
        {kMax, 0, kMax, 2, kMax - 1},
        {kMin + 1, kMin, -1, 2, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snap_mod_integer(c.value, c.min, c.max, c.step), c.snapped)
            << c.value << " in " << c.min << ".." << c.max << " step " << c.step;

    EXPECT_TRUE(mod_switch_on("true"));
    EXPECT_FALSE(mod_switch_on("TRUE"));
    EXPECT_FALSE(mod_switch_on("1"));
    EXPECT_FALSE(mod_switch_on(nullptr));
}

TEST(ModChoicePreview, LabelThenValueThenTheRawText) {
    FakeModHost host;
    host.offer_features();
    testing_support::FakeModFeature& f = host.add_feature("p", "f", "Feature");
    MeridoLauncherCModOption& option = f.add_option("mode", 1, "wide");
    f.add_choice("mode", "narrow", "Narrow");
    f.add_choice("mode", "wide", "");
    f.add_choice("mode", "wide", "Second wide");
    char preview[128];
    auto preview_of = [&](const char* value) {
        testing_support::set_text(option.value, value);
        mod_choice_preview(&host.table, f.record, option, preview);
        return std::string(preview);
    };
    EXPECT_EQ(preview_of("narrow"), "Narrow");
    EXPECT_EQ(preview_of("wide"), "wide");       // the first match has no label: its value
    EXPECT_EQ(preview_of("ultra"), "ultra");     // no match: the text itself
    host.table.get_feature_option_choice = nullptr;
    EXPECT_EQ(preview_of("narrow"), "narrow");   // no slot: the text itself
}

TEST_F(ModRows, AnIntegerCommitsOnPlusAtOnceAndTypedDigitsOnlyOnLeaving) {
    integer("n", "14", 0, 100, 7);
    page.step(2);
    click_nth("+");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f n=21"}));
    EXPECT_EQ(value_of(0), "21");

    // Typed 100: nothing while typing, 98 (the step grid from 0) on leaving.
    click_nth("##integer");
    page.type("100");
    page.step(3);
    EXPECT_EQ(host.calls.size(), 1u);
    leave();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f n=21", "set_feature_option p/f n=98"}));

    // Enter commits as leaving does, also a value the grid brings back to the host's.
    click_nth("##integer");
    page.type("99");
    page.press(ImGuiKey_Enter);
    page.step(2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f n=21", "set_feature_option p/f n=98",
                                                    "set_feature_option p/f n=98"}));
    click_nth("-");
    EXPECT_EQ(host.calls.back(), "set_feature_option p/f n=91");
}

TEST_F(ModRows, IntegerValuesTheHostCannotMeanStartFromTheRange) {
    struct Case {
        const char* value;
        int64_t min, max, step;
        const char* button;
        const char* sent;
    };
    const Case cases[] = {
        {"abc", 5, 100, 1, "+", "6"},            // unparsable: shown as min
        {"", -10, 10, 1, "+", "1"},              // empty: 0
        {"", 5, 100, 1, "+", "6"},               // empty: 0, clamped to 5
        {"50", 10, 0, 1, "+", "10"},             // min above max: min
        {"0", kMin, kMax, 3, "+", "1"},          // 3 snapped onto min + 3k
        {"9223372036854775807", kMin, kMax, 3, "-", "9223372036854775804"},
        {"-9223372036854775808", kMin, kMax, 3, "-", "-9223372036854775808"},   // the lowest, sent again
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        integer(("n" + std::to_string(i)).c_str(), c.value, c.min, c.max, c.step);
    }
    page.step(2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        host.calls.clear();
        click_nth(cases[i].button, i);
        const std::string call = "set_feature_option p/f n" + std::to_string(i) + "=";
        if (cases[i].sent)
            EXPECT_EQ(host.calls, (std::vector<std::string>{call + cases[i].sent}));
        else
            EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(ModRows, SwitchesCompareExactlyAndReadOnlyRowsNeverSend) {
    feature().add_option("a", 0, "TRUE");
    feature().add_option("b", 0, "true");
    MeridoLauncherCModOption& locked = feature().add_option("c", 0, "false");
    locked.read_only = 1;
    integer("d", "5", 0, 10, 1).read_only = 1;
    page.step(2);
    click_nth("a###switch");   // shown off: the click turns it on
    click_nth("b###switch");
    click_nth("c###switch");
    click_nth("+");
    page.step(2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f a=true", "set_feature_option p/f b=false"}));
    EXPECT_TRUE(page.find("c###switch")->disabled);
    EXPECT_TRUE(page.find("+")->disabled);
}

TEST_F(ModRows, AChoiceListSendsThePickedValue) {
    feature().add_option("mode", 1, "b", "Mode");
    feature().add_choice("mode", "a", "Alpha");
    feature().add_choice("mode", "b", "Beta");
    page.step(2);
    ASSERT_TRUE(page.click_id(mods_test::id_in_scopes("page", {"p", "f", "mode"}, "##choice")));
    page.step(2);
    ASSERT_TRUE(page.find("Alpha###choice_item"));
    click_nth("Alpha###choice_item");
    page.step(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f mode=a"}));
    EXPECT_EQ(value_of(0), "a");
}

TEST_F(ModRows, EachTextRowKeepsItsOwnTypingInBothOrders) {
    feature().add_option("a", 3, "alpha");
    feature().add_option("b", 3, "beta");
    page.step(2);
    // Down the page: into the first row, then into the second.
    click_nth("##text", 0);
    page.type("1");
    page.step(2);
    click_nth("##text", 1);
    page.type("2");
    page.step(2);
    leave();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f a=alpha1", "set_feature_option p/f b=beta2"}));

    // Up the page: the second row is drawn after the one the user goes to.
    host.calls.clear();
    click_nth("##text", 1);
    page.type("3");
    page.step(2);
    click_nth("##text", 0);
    page.type("4");
    page.step(2);
    leave();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"set_feature_option p/f b=beta23", "set_feature_option p/f a=alpha14"}));

    // Tab moves on at the end of a frame, so the first row hands its text over in the next
    // one; the second row's text is selected on arrival and the typing replaces it.
    host.calls.clear();
    click_nth("##text", 0);
    page.type("5");
    page.step(2);
    page.press(ImGuiKey_Tab);
    page.type("6");
    page.step(2);
    leave();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"set_feature_option p/f a=alpha145", "set_feature_option p/f b=6"}));
}

TEST_F(ModRows, ATextLeftAsItStartedSendsNothing) {
    feature().add_option("a", 3, "alpha");
    page.step(2);
    click_nth("##text");
    page.type("x");
    page.step(2);
    page.press(ImGuiKey_Backspace);
    leave();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ModRows, ARefusalShowsTheHostsTextAndItsValueAgain) {
    integer("n", "14", 0, 100, 7);
    host.refuse("set_feature_option p/f n=21", "Too much for this ROM");
    page.step(2);
    click_nth("+");
    EXPECT_STREQ(model->status_line, "Too much for this ROM");
    EXPECT_EQ(value_of(0), "14");
    // The row took the host's value back: "+" asks for the same value again.
    page.step(2);
    click_nth("+");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"set_feature_option p/f n=21", "set_feature_option p/f n=21"}));
}
