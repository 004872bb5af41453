// Mod option rows: the integer rules as plain functions (parse, clamp, snap on the widest
// range) and the choice preview.
#include "lumora/window/mod_option_rows.h"
#include "support/fake_mod_host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using testing_support::FakeModHost;

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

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
