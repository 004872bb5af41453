// The records fetched from the mod host table and the rules on them: which features and
// packages show, every fetched text terminated inside its field, the resource patterns.
#include "lumora/model/mod_records.h"
#include "support/fake_mod_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using testing_support::FakeModFeature;
using testing_support::FakeModHost;
using testing_support::FakeModPackage;

// Builds a record that is zero apart from the two switches the visibility rules read.
MeridoLauncherCModFeature record(bool restricted, bool enabled) {
    MeridoLauncherCModFeature f{};
    f.restricted = restricted;
    f.enabled = enabled;
    return f;
}

}  // namespace

// An unrestricted feature shows under every host state. A restricted one is hidden and counted as
// restricted when the host's flag is set; with the flag clear, or with no host, it shows only
// while enabled and is not counted.
TEST(ModFeatureQueries, VisibilityOfRestrictedFeatures) {
    MeridoLauncherCModHost flagged{}, clear{};
    flagged.restrict_flagged = 1;
    struct Case {
        const MeridoLauncherCModHost* host;
        bool restricted, enabled;
        int visible, counted_restricted;
    };
    const Case cases[] = {
        {&clear, false, false, 1, 0},   {&clear, false, true, 1, 0},    {&flagged, false, false, 1, 0},
        {&flagged, false, true, 1, 0},  {&clear, true, false, 0, 0},    {&clear, true, true, 1, 0},
        {&flagged, true, false, 0, 1},  {&flagged, true, true, 0, 1},   {nullptr, true, true, 1, 0},
        {nullptr, true, false, 0, 0},   {nullptr, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        const MeridoLauncherCModFeature f = record(c.restricted, c.enabled);
        SCOPED_TRACE(testing::Message() << (c.host == &flagged ? "flagged" : c.host ? "clear" : "no host") << " restricted "
                                        << c.restricted << " enabled " << c.enabled);
        EXPECT_EQ(mod_feature_visible(c.host, &f), c.visible);
        EXPECT_EQ(mod_feature_restricted(c.host, &f), c.counted_restricted);
    }
    // A missing feature is neither visible nor restricted, whatever the host says.
    EXPECT_EQ(mod_feature_visible(&clear, nullptr), 0);
    EXPECT_EQ(mod_feature_restricted(&flagged, nullptr), 0);
}

TEST(ModFeatureQueries, APackageHidesOnlyWhenAllItsFeaturesAreRestricted) {
    FakeModHost host;
    host.offer_features();
    host.add_feature("locked", "a", "A").record.restricted = 1;
    // The last argument switches the feature on. This makes "b" the one restricted feature that
    // shows while the flag is clear.
    host.add_feature("locked", "b", "B", "", true).record.restricted = 1;
    host.add_feature("mixed", "c", "C").record.restricted = 1;
    host.add_feature("mixed", "d", "D");
    host.add_feature("open", "e", "E");
    const MeridoLauncherCModHost* table = &host.table;

    // The flag clear: every package shows, restricted features only while switched on.
    for (const char* package : {"locked", "mixed", "open", "absent"}) EXPECT_EQ(mod_package_visible(table, package), 1);
    // The three are "b", which is restricted but on, and the open features "d" and "e".
    EXPECT_EQ(count_visible_mod_features(table), 3);

    host.table.restrict_flagged = 1;
    EXPECT_EQ(mod_package_visible(table, "locked"), 0);
    // One open feature, "d", is enough to keep the whole package on show.
    EXPECT_EQ(mod_package_visible(table, "mixed"), 1);
    EXPECT_EQ(mod_package_visible(table, "absent"), 1);   // a package without features shows
    EXPECT_EQ(mod_package_visible(table, nullptr), 1);
    // With the flag set, being switched on no longer helps "b", so "d" and "e" remain.
    EXPECT_EQ(count_visible_mod_features(table), 2);
    // A feature the host cannot fetch counts for nothing.
    host.failing_fetches = {3};
    // Index 3 is "d", counted in the order the features were added, which leaves only "e".
    EXPECT_EQ(count_visible_mod_features(table), 1);
    host.table.get_feature = nullptr;
    // Without a getter no feature can be found to be restricted, so the package shows again, while
    // the count of visible features drops to zero. The two questions answer a lack of data in
    // opposite ways.
    EXPECT_EQ(mod_package_visible(table, "locked"), 1);
    EXPECT_EQ(count_visible_mod_features(table), 0);
    EXPECT_EQ(count_visible_mod_features(nullptr), 0);
}

// The one pass over the features hides exactly the packages the question per package
// rejects, and asks for each feature once.
TEST(ModFeatureQueries, TheHiddenPackagesInOnePassAreThoseThatHideOneByOne) {
    struct Feature {
        const char* package;
        bool restricted, enabled, fetch_fails;
    };
    // The field hidden lists the packages expected in the set. A package whose features all failed
    // to load is not among them, just like one without features.
    struct Case {
        const char* what;
        bool flagged;
        std::vector<Feature> features;
        std::vector<std::string> hidden;
    };
    const Case cases[] = {
        {"the flag clear", false, {{"a", true, false, false}}, {}},
        {"only restricted ones", true, {{"a", true, false, false}, {"a", true, true, false}}, {"a"}},
        {"one open feature", true, {{"a", true, false, false}, {"a", false, false, false}}, {}},
        {"the open one comes first", true, {{"a", false, false, false}, {"a", true, false, false}}, {}},
        {"packages apart",
         true,
         {{"a", true, false, false}, {"b", false, false, false}, {"c", true, false, false}, {"b", true, false, false}},
         {"a", "c"}},
        {"the open one cannot be fetched", true, {{"a", true, false, false}, {"a", false, false, true}}, {"a"}},
        {"nothing fetched", true, {{"a", true, false, true}}, {}},
        {"no features", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModHost host;
        host.offer_features();
        host.table.restrict_flagged = c.flagged;
        for (const Feature& f : c.features) {
            // The name is made from the list size before the call, giving "f0", "f1" and so on, so
            // features of one package stay distinct.
            FakeModFeature& added = host.add_feature(f.package, "f" + std::to_string(host.features.size()), "F", "",
                                                     f.enabled);
            added.record.restricted = f.restricted;
            // The feature has already been added here, so its index is the size minus one.
            if (f.fetch_fails) host.failing_fetches.insert(int(host.features.size()) - 1);
        }
        const std::unordered_set<std::string> hidden = hidden_mod_packages(&host.table);
        EXPECT_EQ(std::set<std::string>(hidden.begin(), hidden.end()),
                  std::set<std::string>(c.hidden.begin(), c.hidden.end()));
        // This has to come before the questions per package below, which go through the same
        // getter and would raise the counts. A failed fetch counts as one too, and with the flag
        // clear no feature is asked for at all.
        for (int i = 0; i < int(c.features.size()); ++i) EXPECT_EQ(host.feature_fetches[i], c.flagged ? 1 : 0);
        for (const char* package : {"a", "b", "c", "absent"})
            EXPECT_EQ(mod_package_visible(&host.table, package), hidden.count(package) ? 0 : 1) << package;
    }
    EXPECT_TRUE(hidden_mod_packages(nullptr).empty());
}

// Each text is filled to its last byte on the host's side, so a copy without its own terminator
// would run on into the next field. One text of every record type goes through its fetch function.
TEST(ModFeatureQueries, EveryFetchedTextEndsInsideItsField) {
    FakeModHost host;
    host.offer_features();
    host.offer_resources();
    host.offer_validations();
    FakeModFeature& f = host.add_feature("p", "f", "");
    std::memset(f.record.name, 'N', sizeof f.record.name);
    // A late entry of the array, so terminating only the first link would not be enough.
    std::memset(f.record.links[7].url, 'U', sizeof f.record.links[7].url);
    std::memset(f.record.status, 'S', sizeof f.record.status);
    f.record.enabled = 1;   // the field after status: no terminator anywhere near
    MeridoLauncherCModOption& o = f.add_option("o", 1, "");
    std::memset(o.value, 'V', sizeof o.value);
    f.add_choice("o", "", "");
    // Choices are stored under the key of the option they belong to, here "o".
    std::memset(f.choices["o"][0].label, 'L', sizeof f.choices["o"][0].label);
    MeridoLauncherCModResource& r = f.add_resource("r", "File", true);
    std::memset(r.kind, 'K', sizeof r.kind);
    f.validations.emplace_back();
    std::memset(f.validations[0].involved_feature, 'I', sizeof f.validations[0].involved_feature);

    MeridoLauncherCModFeature feature;
    ASSERT_TRUE(fetch_mod_feature(&host.table, 0, &feature));
    // Exactly one byte less than the field: the terminator replaces the last character and nothing
    // more is cut off.
    EXPECT_EQ(std::strlen(feature.name), sizeof feature.name - 1);
    EXPECT_EQ(std::strlen(feature.links[7].url), sizeof feature.links[7].url - 1);
    EXPECT_EQ(std::strlen(feature.status), sizeof feature.status - 1);
    MeridoLauncherCModOption option;
    ASSERT_TRUE(fetch_mod_option(&host.table, "p", "f", 0, &option));
    EXPECT_EQ(std::strlen(option.value), sizeof option.value - 1);
    MeridoLauncherCModChoice choice;
    ASSERT_TRUE(fetch_mod_choice(&host.table, "p", "f", "o", 0, &choice));
    EXPECT_EQ(std::strlen(choice.label), sizeof choice.label - 1);
    MeridoLauncherCModResource resource;
    ASSERT_TRUE(fetch_mod_resource(&host.table, "p", "f", 0, &resource));
    EXPECT_EQ(std::strlen(resource.kind), sizeof resource.kind - 1);
    MeridoLauncherCModValidation validation;
    ASSERT_TRUE(fetch_mod_validation(&host.table, "p", "f", 0, &validation));
    EXPECT_EQ(std::strlen(validation.involved_feature), sizeof validation.involved_feature - 1);

    // Refusals and missing slots are failures, with a zeroed record.
    host.failing_fetches = {0};
    EXPECT_FALSE(fetch_mod_feature(&host.table, 0, &feature));
    // The record still held the long name from the first fetch, so an empty text shows that a
    // failed fetch clears it.
    EXPECT_STREQ(feature.name, "");
    // Only option 0 exists, so index 1 is one past the end.
    EXPECT_FALSE(fetch_mod_option(&host.table, "p", "f", 1, &option));
    host.table.get_resource = nullptr;
    EXPECT_FALSE(fetch_mod_resource(&host.table, "p", "f", 0, &resource));
    EXPECT_FALSE(fetch_mod_feature(nullptr, 0, &feature));
}

// The same rule for the records of packages. Their options and choices are fetched by package name
// alone, through functions separate from those for features.
TEST(ModPackageQueries, EveryFetchedTextEndsInsideItsField) {
    FakeModHost host;
    host.offer_packages();
    host.offer_versions();
    FakeModPackage& p = host.add_package("p", "");
    std::memset(p.record.name, 'N', sizeof p.record.name);
    std::memset(p.record.links[7].url, 'U', sizeof p.record.links[7].url);
    std::memset(p.record.project_page_url, 'W', sizeof p.record.project_page_url);
    std::memset(p.record.status, 'S', sizeof p.record.status);
    p.record.enabled = 1;   // the field after status: no terminator anywhere near
    p.add_version("");
    // Filled after the version was added with an empty text, because the array has to be
    // overwritten as a whole to lose its terminator.
    std::memset(p.versions[0].version, 'V', sizeof p.versions[0].version);
    p.versions[0].current = 1;
    MeridoLauncherCModOption& o = p.add_option("o", 1, "");
    std::memset(o.value, 'X', sizeof o.value);
    p.add_choice("o", "", "");
    std::memset(p.choices["o"][0].value, 'C', sizeof p.choices["o"][0].value);

    MeridoLauncherCModPackage package;
    ASSERT_TRUE(fetch_mod_package(&host.table, 0, &package));
    EXPECT_EQ(std::strlen(package.name), sizeof package.name - 1);
    EXPECT_EQ(std::strlen(package.links[7].url), sizeof package.links[7].url - 1);
    EXPECT_EQ(std::strlen(package.project_page_url), sizeof package.project_page_url - 1);
    EXPECT_EQ(std::strlen(package.status), sizeof package.status - 1);
    MeridoLauncherCModVersion version;
    ASSERT_TRUE(fetch_mod_version(&host.table, "p", 0, &version));
    EXPECT_EQ(std::strlen(version.version), sizeof version.version - 1);
    MeridoLauncherCModOption option;
    ASSERT_TRUE(fetch_mod_package_option(&host.table, "p", 0, &option));
    EXPECT_EQ(std::strlen(option.value), sizeof option.value - 1);
    MeridoLauncherCModChoice choice;
    ASSERT_TRUE(fetch_mod_package_choice(&host.table, "p", "o", 0, &choice));
    EXPECT_EQ(std::strlen(choice.value), sizeof choice.value - 1);

    // Refusals and missing slots are failures, with a zeroed record.
    host.failing_package_fetches = {0};
    EXPECT_FALSE(fetch_mod_package(&host.table, 0, &package));
    // As with features, the name from the earlier successful fetch must be gone.
    EXPECT_STREQ(package.name, "");
    EXPECT_FALSE(fetch_mod_version(&host.table, "p", 1, &version));
    // Package options have a slot of their own in the host table; clearing it makes a fetch fail
    // that succeeded above with the same arguments.
    host.table.get_package_option = nullptr;
    EXPECT_FALSE(fetch_mod_package_option(&host.table, "p", 0, &option));
    EXPECT_FALSE(fetch_mod_package(nullptr, 0, &package));
}

TEST(ModResourcePatterns, EmptyPiecesAreDroppedAndNothingIsTrimmed) {
    // Splitting at the commas gives "", "*.a", "", "*.b" and "", and the three empty pieces fall
    // away.
    EXPECT_EQ(split_resource_patterns(",*.a,,*.b,"), (std::vector<std::string>{"*.a", "*.b"}));
    // The blank after the comma stays part of the second pattern, so " *.rom" and "*.rom" are
    // different patterns to whoever uses the list.
    EXPECT_EQ(split_resource_patterns("*.bin, *.rom"), (std::vector<std::string>{"*.bin", " *.rom"}));
    EXPECT_TRUE(split_resource_patterns(",,,").empty());
    EXPECT_TRUE(split_resource_patterns("").empty());
    EXPECT_TRUE(split_resource_patterns(nullptr).empty());
}
