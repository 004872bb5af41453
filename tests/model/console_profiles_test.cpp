/*
 * Checks the table of console profiles and the ways to find an entry in it: by code, by console
 * name, and by host flags when the name is unknown. One group of tests covers the lookups, one
 * pins the DS entry field by field, and the last walks the whole table for rules that each entry
 * must keep. Together they catch an edit that makes the profile table and the name table disagree.
 */
#include "lumora/model/console_profiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The lists end with a null pointer. A null list gives an empty result, so a profile without one
// fails a comparison and does not crash the test.
std::vector<std::string> section_list(const char* const* list) {
    std::vector<std::string> out;
    for (; list && *list; ++list) out.push_back(*list);
    return out;
}

// Takes a plain function pointer, so a lambda passed here can't capture anything.
int count_profiles(bool (*test)(const ConsoleProfile&)) {
    int n = 0;
    for (const ConsoleProfile& p : console_profiles) n += test(p) ? 1 : 0;
    return n;
}

}  // namespace

// Several names may lead to one profile, as the two "nes" rows show. A trailing space, an empty
// name and null all find nothing.
TEST(ConsoleProfileLookup, NameTableMatchesWholeNamesIgnoringCase) {
    struct Case { const char* name; const char* code; int limit; };
    const Case cases[] = {
        {"Game Boy", "gb", 1},
        {"GAME BOY COLOR", "gbc", 1},
        {"game boy advance", "gba", 1},
        {"nintendo ds", "nds", 1},
        {"PlayStation", "psx", 8},
        {"Genesis", "genesis", 4},
        {"Famicom Disk System", "nes", 4},
        {"NINTENDO", "nes", 4},
        {"master system", "smsgg", 2},
        {"NINTENDO DS LITE", nullptr, 0},   // only whole names match
        {"GAME BOY ", nullptr, 0},
        {"", nullptr, 0},
        {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        const ConsoleProfileName* entry = find_console_profile_name(c.name);
        // A null code marks a row that must not match; the continue keeps the checks below from
        // using a null entry.
        if (!c.code) {
            EXPECT_EQ(entry, nullptr) << (c.name ? c.name : "(null)");
            continue;
        }
        // Must be fatal, because the next lines read through the pointer.
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_STREQ(entry->profile->code, c.code) << c.name;
        EXPECT_EQ(entry->player_limit, c.limit) << c.name;
    }
}

TEST(ConsoleProfileLookup, UnknownConsoleFallsBackByHostFlags) {
    // No case expects -1, so a lookup that fails to set the limit shows up.
    int32_t limit = -1;
    EXPECT_STREQ(choose_console_profile(nullptr, &limit)->code, "snes");
    EXPECT_EQ(limit, 2);

    // Each row picks one int field of the host configuration through a member pointer, so the loop
    // can set that flag alone in a zeroed host.
    struct Case { int MeridoLauncherCHostConfig::*flag; const char* code; int limit; };
    const Case cases[] = {
        {&MeridoLauncherCHostConfig::controller_type_choice, "psx", 8},
        {&MeridoLauncherCHostConfig::window_size_choice, "psx", 8},
        {&MeridoLauncherCHostConfig::renderer_choice, "psx", 8},
        {&MeridoLauncherCHostConfig::needs_bios, "psx", 8},
        {&MeridoLauncherCHostConfig::supersampling_choice, "psx", 8},
        {&MeridoLauncherCHostConfig::antialiasing_choice, "snes", 2},
    };
    // Any one of the first five flags is enough for "psx" with 8 players. Antialiasing is not such
    // a sign and gives "snes" with 2, the same as no host at all.
    for (const Case& c : cases) {
        MeridoLauncherCHostConfig host{};
        // Only whole names match, so this one is unknown and leaves the decision to the flags.
        host.console_name = "NINTENDO DS LITE";
        host.*c.flag = 1;
        EXPECT_STREQ(choose_console_profile(&host, &limit)->code, c.code);
        EXPECT_EQ(limit, c.limit);
    }

    MeridoLauncherCHostConfig ds{};
    ds.console_name = "Nintendo DS";
    // This flag alone would give "psx" and 8. The known name wins, so the result is "nds" and 1.
    ds.needs_bios = 1;
    EXPECT_STREQ(choose_console_profile(&ds, &limit)->code, "nds");
    EXPECT_EQ(limit, 1);
}

TEST(ConsoleProfiles, DsProfile) {
    const ConsoleProfile* nds = console_profile_by_code("nds");
    ASSERT_NE(nds, nullptr);
    EXPECT_STREQ(nds->display_name, "NINTENDO DS");
    EXPECT_STREQ(nds->media_noun, "ROM");
    EXPECT_EQ(section_list(nds->dashboard_sections), (std::vector<std::string>{"game", "controller", "identity"}));
    EXPECT_EQ(section_list(nds->settings_sections), (std::vector<std::string>{"video", "audio", "input"}));
    EXPECT_EQ(section_list(nds->controller_sections), (std::vector<std::string>{"controller_config"}));
    EXPECT_EQ(nds->hotkey_mask, 0u);
    // Fatal, since the two subscripts below rely on this count.
    ASSERT_EQ(nds->file_pattern_count, 2);
    EXPECT_STREQ(nds->file_patterns[0], "*.nds");
    EXPECT_STREQ(nds->file_patterns[1], "*.srl");
    EXPECT_STREQ(nds->file_filter_text, "Nintendo DS ROM (.nds .srl)");
    // No list of its own: the four built-in screen model names apply.
    EXPECT_EQ(nds->screen_models, nullptr);
    EXPECT_EQ(nds->screen_model_count, 0);
    const char* const buttons[] = {"Up", "Down", "Left", "Right", "A", "B", "X", "Y", "L", "R", "Start", "Select"};
    ASSERT_EQ(nds->button_count, 12);
    // Compares by position, so reordering the buttons fails even if all the names are still there.
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(nds->buttons[i].name, buttons[i]);
    EXPECT_STREQ(nds->pad_picture, "pad_nds.tga");
    EXPECT_STREQ(nds->brand_picture, "brand_nds.tga");
    EXPECT_EQ(nds->max_players, 1);
    EXPECT_EQ(nds->save_kind, 1);
    EXPECT_EQ(nds->binding_slot_count, 0);
    EXPECT_TRUE(nds->hide_sample_rate);
    EXPECT_FALSE(nds->disc_based);
}

// A new profile has to pass all of this, so these are the rules to check before adding or changing
// an entry.
TEST(ConsoleProfiles, TableInvariants) {
    std::set<std::string> codes;
    for (const ConsoleProfile& p : console_profiles) {
        SCOPED_TRACE(p.code);
        // The insert reports false for a code already seen, so a duplicate fails at the second
        // entry.
        EXPECT_TRUE(codes.insert(p.code).second);
        ASSERT_GT(p.button_count, 0);
        ASSERT_LE(p.button_count, 24);
        // A button's index equals its place in the array, so it can serve directly as a subscript.
        for (int i = 0; i < p.button_count; ++i) EXPECT_EQ(p.buttons[i].index, i);
        // A controller type may have fewer buttons than its console but not more.
        for (int i = 0; i < p.controller_type_count; ++i) EXPECT_LE(p.controller_types[i].button_count, p.button_count);
        EXPECT_FALSE(section_list(p.dashboard_sections).empty());
        EXPECT_FALSE(section_list(p.settings_sections).empty());
        EXPECT_EQ(p.memcard_probe, nullptr);
        EXPECT_EQ(p.identify_disc, nullptr);
        // The count and the pointer must agree: no count without a list, and no list with a count
        // of 0.
        EXPECT_EQ(p.file_pattern_count > 0, p.file_patterns != nullptr);
        // A layout must have exactly one cell per button: 12 buttons fit 3 by 4 but not 5 by 3.
        // Without a layout both sides are 0 and the check passes.
        EXPECT_EQ(p.binding_layout ? p.binding_layout_columns * p.binding_layout_rows : 0,
                  p.binding_layout ? p.button_count : 0);
        // Compares addresses, so the lookup must return the table's own entry and not a copy.
        EXPECT_EQ(console_profile_by_code(p.code), &p);
    }
    EXPECT_EQ(codes.size(), size_t(kConsoleProfileCount));
    for (const ConsoleProfileName& entry : console_profile_names) {
        SCOPED_TRACE(entry.name);
        // The limit is written in both tables, so a change to max_players must be repeated for
        // each name of that profile.
        EXPECT_EQ(entry.player_limit, entry.profile->max_players);
    }

    // The console-specific rules belong to exactly one profile each.
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return p.button_count == 24; }), 1);
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return p.analog_pad_picture != nullptr; }), 1);
    // Compares the text, because equal string literals need not share an address.
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return std::strcmp(p.media_noun, "Disc") == 0; }), 1);
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return p.disc_based != 0; }), 1);
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return p.paks_follow_players != 0; }), 1);
    EXPECT_EQ(count_profiles([](const ConsoleProfile& p) { return p.has_cell_count != 0; }), 1);
    // The counts above say how many profiles have a trait; these lookups say which one, such as
    // "psx" for the 24 buttons and the disc.
    const ConsoleProfile* psx = console_profile_by_code("psx");
    EXPECT_EQ(psx->button_count, 24);
    EXPECT_TRUE(psx->disc_based);
    EXPECT_EQ(psx->save_kind, 2);
    EXPECT_TRUE(console_profile_by_code("n64")->paks_follow_players);
    EXPECT_TRUE(console_profile_by_code("genesis")->has_cell_count);
    EXPECT_EQ(console_profile_by_code("genesis")->controller_type_count, 2);
    EXPECT_EQ(console_profile_by_code("gb")->screen_model_count, 7);
    // Index 6 is the seventh name, so this list needs at least seven entries.
    EXPECT_STREQ(console_profile_by_code("gbc")->screen_models[6], "Super Game Boy (No Border)");
    EXPECT_EQ(console_profile_by_code("gba")->screen_model_count, 5);
    // By the rule in the loop above, a null list also means a pattern count of 0.
    EXPECT_EQ(console_profile_by_code("smsgg")->file_patterns, nullptr);
    // EXPECT_STREQ tells null from an empty string, so this field must be "" and not null.
    EXPECT_STREQ(console_profile_by_code("n64")->brand_picture, "");
    EXPECT_EQ(console_profile_by_code("snes")->hotkey_mask, 0xC7FFu);
    // An unknown code gives null, with no fallback like the one in choose_console_profile, so
    // callers have to check.
    EXPECT_EQ(console_profile_by_code("nosuch"), nullptr);
}
