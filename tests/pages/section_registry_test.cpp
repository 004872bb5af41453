// The section registry against the section lists of every console profile, and the
// availability tests of its rows.
#include "lumora/model/console_profiles.h"
#include "lumora/pages/section_drawers.h"
#include "lumora/pages/section_registry.h"
#include "pages_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ids_of(const char* const* list) {
    std::vector<std::string> ids;
    // The lists end with a null pointer. A null list gives an empty vector, so a profile without
    // one can be compared like the others.
    for (; list && *list; ++list) ids.push_back(*list);
    return ids;
}

// A model for the profile on which every row's test passes.
std::unique_ptr<LauncherModel> model_offering_everything(const ConsoleProfile& profile) {
    auto m = pages_test::make_ds_model();
    // The model stores the address, so the profile must outlive it. The caller passes entries of
    // console_profiles.
    m->profile = &profile;
    m->identity_page = true;
    m->has_save_path = true;
    m->solar_offered = true;
    m->needs_bios = true;
    m->virtual_stylus_offered = true;
    // The pak row needs all three of these: its own section, at least one slot and a pak value of
    // 1 in a port.
    m->separate_pak_section = true;
    m->pak_slot_count = 1;
    m->settings.pak_enabled[0] = 1;
    return m;
}

}  // namespace

TEST(SectionRegistry, TheTwelveRowsInOrder) {
    // The tested field says whether the row must carry an availability function. Rows without one
    // are offered at all times.
    struct Row {
        const char* id;
        uint32_t view, column;
        bool tested;
    };
    const Row expected[] = {
        {"game", 0, 0, false},     {"controller", 0, 1, false}, {"identity", 0, 1, true},
        {"save", 0, 2, true},      {"tpak", 0, 1, true},        {"video", 1, 0, false},
        {"audio", 1, 1, false},    {"input", 1, 1, true},       {"system", 1, 1, true},
        {"solar", 1, 1, true},     {"hotkeys", 1, 2, false},    {"controller_config", 2, 2, false},
    };
    const LauncherSection* table = launcher_section_table();
    size_t i = 0;
    // The table ends at the row whose id is null, so the loop needs no count from the registry.
    for (; table[i].id; ++i) {
        // A longer registry would run past the expected rows, so this has to stop the test. A
        // shorter one is caught by the count after the loop.
        ASSERT_LT(i, std::size(expected));
        SCOPED_TRACE(expected[i].id);
        EXPECT_STREQ(table[i].id, expected[i].id);
        EXPECT_EQ(table[i].view, expected[i].view);
        EXPECT_EQ(table[i].column, expected[i].column);
        EXPECT_EQ(table[i].available != nullptr, expected[i].tested);
        EXPECT_NE(table[i].draw, nullptr);
        // Comparing addresses also shows that ids are unique: with a repeated id the lookup could
        // match only one of the two rows.
        EXPECT_EQ(find_launcher_section(expected[i].id), &table[i]);
    }
    EXPECT_EQ(i, std::size(expected));
    // The closing row has no drawer either.
    EXPECT_EQ(table[i].draw, nullptr);
    EXPECT_EQ(find_launcher_section(nullptr), nullptr);
    // Ids are matched with regard to case, so "Game" is not "game".
    EXPECT_EQ(find_launcher_section("Game"), nullptr);
    EXPECT_STREQ(ui_backend_name(), "Dear ImGui");
    EXPECT_EQ(find_launcher_section("game")->draw, draw_game_section);
    EXPECT_EQ(find_launcher_section("identity")->draw, draw_identity_section);
}

// Each profile's lists give their own rows and nothing else, on each of its three views.
TEST(SectionRegistry, FindSectionAgainstEveryProfileList) {
    std::set<std::string> every_id;
    // The ids come from the registry itself, so a new row is tried against each profile without a
    // change here.
    for (const LauncherSection* row = launcher_section_table(); row->id; ++row) every_id.insert(row->id);
    for (const ConsoleProfile& profile : console_profiles) {
        SCOPED_TRACE(profile.code);
        // The flags are switched on so that the list, and not a missing offer, decides whether a
        // row is found.
        auto m = model_offering_everything(profile);
        for (const char* const* list : {profile.dashboard_sections, profile.settings_sections, profile.controller_sections}) {
            const std::vector<std::string> listed = ids_of(list);
            for (const std::string& id : every_id) {
                SCOPED_TRACE(id);
                const LauncherSection* found = find_section(list, id.c_str(), m.get());
                const bool in_list = std::find(listed.begin(), listed.end(), id) != listed.end();
                // This checks both directions: a listed section must be found, and one that is not
                // listed must stay hidden even though the registry knows it.
                EXPECT_EQ(found != nullptr, in_list);
                if (found) {
                    EXPECT_EQ(found, find_launcher_section(id.c_str()));
                }
            }
        }
    }
    // The registry's own lists per profile, as the consoles are built.
    const auto* nds = console_profile_by_code("nds");
    // Comparing vectors checks the order as well as the contents, so a reordered list fails too.
    EXPECT_EQ(ids_of(nds->dashboard_sections), (std::vector<std::string>{"game", "controller", "identity"}));
    EXPECT_EQ(ids_of(nds->settings_sections), (std::vector<std::string>{"video", "audio", "input"}));
    EXPECT_EQ(ids_of(console_profile_by_code("psx")->settings_sections),
              (std::vector<std::string>{"video", "audio", "input", "system", "hotkeys"}));
    EXPECT_EQ(ids_of(console_profile_by_code("n64")->dashboard_sections),
              (std::vector<std::string>{"game", "controller", "tpak"}));
}

TEST(SectionRegistry, NullListsIdsAndRows) {
    auto m = pages_test::make_ds_model();
    const char* const* list = m->profile->dashboard_sections;
    EXPECT_EQ(find_section(nullptr, "game", m.get()), nullptr);
    EXPECT_EQ(find_section(list, nullptr, m.get()), nullptr);
    EXPECT_EQ(find_section(list, "tpak", m.get()), nullptr);   // registered, not in the DS list
    // The reverse of the case above: "cheats" is in the list but has no registry row. A section
    // must be in both to be found, and an unknown entry must not hide its neighbours.
    const char* const unknown[] = {"game", "cheats", nullptr};
    EXPECT_EQ(find_section(unknown, "cheats", m.get()), nullptr);
    EXPECT_NE(find_section(unknown, "game", m.get()), nullptr);
    EXPECT_FALSE(launcher_section_available(nullptr, m.get()));
    // The game row has no availability function, so nothing reads the model and null is accepted.
    EXPECT_TRUE(launcher_section_available(find_launcher_section("game"), nullptr));
}

TEST(SectionRegistry, AvailabilityTests) {
    auto m = pages_test::make_ds_model();
    m->identity_page = false;
    // The list names the section both times. Only the model's flag makes it vanish and come back.
    EXPECT_EQ(find_section(m->profile->dashboard_sections, "identity", m.get()), nullptr);
    m->identity_page = true;
    EXPECT_NE(find_section(m->profile->dashboard_sections, "identity", m.get()), nullptr);

    // Saves: memory-card consoles always; battery consoles with a host save path.
    struct SaveCase {
        const char* code;
        bool save_path;
        bool available;
    };
    // The psx needs no save path, the gba depends on one, and the smsgg is refused even with one,
    // so a path alone is not enough.
    for (const SaveCase& c : {SaveCase{"psx", false, true}, SaveCase{"gba", false, false}, SaveCase{"gba", true, true},
                              SaveCase{"smsgg", true, false}}) {
        SCOPED_TRACE(std::string(c.code) + (c.save_path ? " with a save path" : ""));
        m->profile = console_profile_by_code(c.code);
        m->has_save_path = c.save_path;
        EXPECT_EQ(save_section_available(m.get()), c.available);
    }
    // A model without a profile must be answered with false before the profile is read.
    m->profile = nullptr;
    EXPECT_FALSE(save_section_available(m.get()));
    // The null profile has to be replaced, because the input check below is meant for the DS.
    m->profile = console_profile_by_code("nds");

    EXPECT_FALSE(solar_section_available(m.get()));
    m->solar_offered = true;
    EXPECT_TRUE(solar_section_available(m.get()));

    // Input: the DS offers its virtual stylus.
    EXPECT_FALSE(input_section_available(m.get()));
    m->virtual_stylus_offered = true;
    EXPECT_TRUE(input_section_available(m.get()));

    // The pak section needs its own section and a port with a Transfer Pak in it.
    m->profile = console_profile_by_code("n64");
    // Two ports are set up so that the pak can sit in the second one, which shows that the test
    // looks beyond port 0.
    m->pak_slot_count = 2;
    m->players = 2;
    EXPECT_FALSE(tpak_section_available(m.get()));
    m->separate_pak_section = true;
    // Having its own section is not enough while both ports are empty.
    EXPECT_FALSE(tpak_section_available(m.get()));
    m->settings.pak_enabled[1] = 1;
    EXPECT_TRUE(tpak_section_available(m.get()));
    // A negative value must count as no Transfer Pak, so testing for nonzero would be wrong.
    m->settings.pak_enabled[1] = -1;
    EXPECT_FALSE(tpak_section_available(m.get()));

    // These are the six functions behind the rows marked as tested, and each must accept a null
    // model.
    for (auto test : {identity_section_available, save_section_available, system_section_available,
                      input_section_available, solar_section_available, tpak_section_available})
        EXPECT_FALSE(test(nullptr));
}
