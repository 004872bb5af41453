// Mod option rows drawn headless against the fake mod host: what a click, typing and
// leaving a field hand to the host, and what they never do.
#include "lumora/model/mod_records.h"
#include "lumora/pages/mod_features.h"
#include "lumora/window/mod_option_rows.h"
#include "mods_test_support.h"
#include "pages_test_support.h"
#include "support/page_harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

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
