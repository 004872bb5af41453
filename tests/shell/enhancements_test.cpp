/*
 * Exercises the launcher's built-in features, which are a view over one LauncherModSettings
 * object: reads go by index and produce display structs, writes go by id strings and end up as
 * changed settings fields. Refused input is expected to return 0 and leave the settings alone. The
 * same functions are then checked as entries of the mod host's callback table. The last test
 * covers a second route to one pair of bindings, where numeric launcher codes are translated to
 * and from the texts kept in action_keys and action_pads. Every test makes its own settings, so
 * their order does not matter.
 */
#include "shell/enhancements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both strings are needed to name a feature: the package of one with the feature of another is
// refused.
struct Ids {
    const char* package;
    const char* feature;
};
// The five constants stand in table order, so kWide is index 0 and kInterp is index 4. This first
// feature also answers to a second spelling of either id, "zvn-adaptive-widescreen" and
// "adaptive-widescreen".
constexpr Ids kWide{"zvn-widescreen", "widescreen"};
constexpr Ids kKesh{"zvn-kesh-controls", "kesh-controls"};
constexpr Ids kHd{"zvn-hd-rendering", "hd-rendering"};
constexpr Ids kDiag{"zvn-diagnostics", "diagnostics"};
constexpr Ids kInterp{"zvn-frame-interpolation", "frame-interpolation"};

// The check is not fatal, so after a failed read the caller gets a zeroed struct instead of stray
// bytes.
MeridoLauncherCModFeature feature_at(LauncherModSettings& s, int index) {
    MeridoLauncherCModFeature f;
    std::memset(&f, 0, sizeof f);
    EXPECT_EQ(get_builtin_feature(&s, index, &f, 0), 1) << index;
    return f;
}

// Hands the 1 or 0 back unchecked, so callers can expect a refusal as well as a success.
int set_option(LauncherModSettings& s, Ids ids, const char* option, const char* value) {
    return set_builtin_feature_option(&s, ids.package, ids.feature, option, value);
}

}  // namespace

TEST(BuiltinFeatures, ListsTheFiveFeatures) {
    LauncherModSettings s;
    EXPECT_EQ(count_builtin_features(&s), 5);
    struct Row {
        Ids ids;
        const char* title;
        const char* name;
        const char* group;
        int options;
        const char* status;
    };
    // The statuses are those of fresh settings. Widescreen shows the label of its current mode,
    // "Dynamic", where the other enabled features start with "Enabled".
    const Row rows[] = {
        {kWide, "ZVN Widescreen", "Widescreen", "Display enhancements", 1, "Dynamic"},
        {kKesh, "ZVN Kesh Controls", "Kesh Controls", "Controls", 52, "Enabled - click top screen to capture"},
        {kHd, "ZVN HD Rendering", "HD Rendering", "Display enhancements", 3, "Enabled"},
        {kDiag, "ZVN Diagnostics", "Diagnostics", "Testing", 0, "Enabled"},
        {kInterp, "ZVN Frame Interpolation", "Frame Interpolation (experimental)", "Display enhancements", 0,
         "Disabled"},
    };
    for (int i = 0; i < 5; ++i) {
        MeridoLauncherCModFeature f = feature_at(s, i);
        EXPECT_STREQ(f.package_id, rows[i].ids.package);
        EXPECT_STREQ(f.feature_id, rows[i].ids.feature);
        EXPECT_STREQ(f.title, rows[i].title);
        EXPECT_STREQ(f.name, rows[i].name);
        EXPECT_STREQ(f.group, rows[i].group);
        EXPECT_STREQ(f.version, "0.1.0");
        EXPECT_EQ(f.option_count, rows[i].options);
        EXPECT_STREQ(f.status, rows[i].status);
        // Frame interpolation, index 4, is the one feature that starts switched off.
        EXPECT_EQ(f.enabled, i == 4 ? 0 : 1);
        EXPECT_EQ(f.capture_hint, i == 1 ? 1 : 0);
        // Compares the first 7 characters, so the author text may continue after them.
        EXPECT_EQ(std::strncmp(f.author, "corvale", 7), 0);
        // Checks that there is a real description without fixing its wording.
        EXPECT_GT(std::strlen(f.description), 40u);
        EXPECT_STREQ(f.credit_name, "");
        EXPECT_STREQ(f.credit_url, "");
        EXPECT_EQ(f.link_count, 0);
        // One sum covers five flags: as long as none is negative, it is 0 only when each of them
        // is 0.
        EXPECT_EQ(f.show_status + f.restricted + f.maturity + f.quick_mod + f.forces_vsync_off, 0);
    }
}

TEST(BuiltinFeatures, RefusesIndexesOutsideTheTable) {
    LauncherModSettings s;
    MeridoLauncherCModFeature f;
    std::memset(&f, 0xAB, sizeof f);
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int. Its
    // negation would have a wider type, and the braced list needs all its values to be of one
    // type.
    for (int index : {5, -1, 1000, -2147483647 - 1}) {
        EXPECT_EQ(get_builtin_feature(&s, index, &f, 0), 0) << index;
        // Plain char may be signed, in which case the byte 0xAB reads as -85 and would not equal
        // 171 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(f.feature_id[0]), 0xAB);  // untouched
    }
    EXPECT_EQ(get_builtin_feature(nullptr, 0, &f, 0), 0);
    EXPECT_EQ(get_builtin_feature(&s, 0, nullptr, 0), 0);

    MeridoLauncherCModOption o;
    MeridoLauncherCModChoice c;
    EXPECT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, -1, &o), 0);
    // There are 52 options, so 51 is the last valid index and 52 the first invalid one.
    EXPECT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 52, &o), 0);
    EXPECT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 51, &o), 1);
    // Diagnostics and frame interpolation have no options, so even index 0 is past the end.
    EXPECT_EQ(get_builtin_feature_option(&s, kDiag.package, kDiag.feature, 0, &o), 0);
    EXPECT_EQ(get_builtin_feature_option(&s, kInterp.package, kInterp.feature, 0, &o), 0);
    EXPECT_EQ(get_builtin_feature_option(&s, kKesh.package, kHd.feature, 0, &o), 0);  // ids of two features
    EXPECT_EQ(get_builtin_feature_option(&s, nullptr, kHd.feature, 0, &o), 0);
    EXPECT_EQ(get_builtin_feature_option_choice(&s, kHd.package, kHd.feature, "antialiasing", -1, &c), 0);
    // Four choices, so index 3 is the last one. Its value "8" is what gets stored and "8 samples"
    // is what is shown.
    EXPECT_EQ(get_builtin_feature_option_choice(&s, kHd.package, kHd.feature, "antialiasing", 4, &c), 0);
    EXPECT_EQ(get_builtin_feature_option_choice(&s, kHd.package, kHd.feature, "antialiasing", 3, &c), 1);
    EXPECT_STREQ(c.value, "8");
    EXPECT_STREQ(c.label, "8 samples");
    // These take "true" or "false" and offer no choice list, so asking for their first choice
    // fails.
    for (const char* no_choices : {"invert-y", "cross-window-mouse-capture", "restore-gamepad-defaults"})
        EXPECT_EQ(get_builtin_feature_option_choice(&s, kKesh.package, kKesh.feature, no_choices, 0, &c), 0);
    EXPECT_EQ(set_builtin_feature_enabled(&s, "zvn-unknown", "unknown", 1), 0);
}

TEST(BuiltinFeatures, OptionsShowSettingsAndChoices) {
    LauncherModSettings s;
    // Settings changed directly must show up as the option's value, while default_value stays at
    // 13.
    s.mouse_sensitivity = 45;
    s.action_keys[0] = "Right Shift";
    MeridoLauncherCModOption o;
    ASSERT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 0, &o), 1);
    EXPECT_STREQ(o.option_id, "aim-sensitivity");
    EXPECT_STREQ(o.value, "45");
    EXPECT_STREQ(o.default_value, "13");
    // Kind 1 goes with an option that has a choice list; the true/false option below has kind 0.
    EXPECT_EQ(o.kind, 1);
    EXPECT_EQ(o.choice_count, 12);

    // Keyboard actions start at option 5 and gamepad actions at option 28, both in action order.
    // So 5 + 0 shows action_keys[0], and 28 + 4 below is pad-jump, which is action_pads[4].
    ASSERT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 5, &o), 1);
    EXPECT_STREQ(o.option_id, "move-forward");
    EXPECT_STREQ(o.label, "Move forward");
    EXPECT_STREQ(o.group, "Movement");
    EXPECT_STREQ(o.value, "Right Shift");
    EXPECT_STREQ(o.default_value, "W");
    EXPECT_EQ(o.choice_count, 29);

    ASSERT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 28 + 4, &o), 1);
    EXPECT_STREQ(o.option_id, "pad-jump");
    EXPECT_STREQ(o.group, "Gamepad");
    EXPECT_STREQ(o.value, "Pad A");
    EXPECT_EQ(o.choice_count, 17);

    ASSERT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature, 1, &o), 1);
    EXPECT_STREQ(o.option_id, "invert-y");
    EXPECT_EQ(o.kind, 0);
    EXPECT_STREQ(o.value, "false");

    ASSERT_EQ(get_builtin_feature_option(&s, kHd.package, kHd.feature, 2, &o), 1);
    EXPECT_STREQ(o.option_id, "antialiasing");
    EXPECT_STREQ(o.label, "Anti-aliasing (SSAA)");
    EXPECT_STREQ(o.group, "");
    EXPECT_STREQ(o.value, "8");

    // A stored mode the table does not know is shown as "adaptive" instead of being passed
    // through.
    s.widescreen_mode = "stale";
    ASSERT_EQ(get_builtin_feature_option(&s, kWide.package, kWide.feature, 0, &o), 1);
    EXPECT_STREQ(o.value, "adaptive");
    EXPECT_EQ(o.choice_count, 6);

    MeridoLauncherCModChoice c;
    struct ChoiceCase {
        Ids ids;
        const char* option;
        int index;
        const char* value;
        const char* label;
    };
    // Value and label often differ, and just the value can be stored: "1" is shown as "Off",
    // "Return" as "Enter", and the percentage "400" as "4.00x".
    const ChoiceCase choices[] = {
        {kWide, "widescreen-mode", 4, "fixed-21-9", "21:9"},
        {kHd, "internal-resolution", 6, "12", "12x (4K widescreen, experimental)"},
        {kHd, "texture-upscale", 0, "1", "Off"},
        {kKesh, "pad-aim-sensitivity", 11, "400", "4.00x"},
        {kKesh, "move-forward", 0, "None", "Unbound"},
        {kKesh, "menu", 27, "Return", "Enter"},
        {kKesh, "pad-menu", 16, "Pad Back", "Back / Select"},
    };
    for (const ChoiceCase& k : choices) {
        // Fatal on failure, since c would otherwise still hold the choice from the round before.
        ASSERT_EQ(get_builtin_feature_option_choice(&s, k.ids.package, k.ids.feature, k.option, k.index, &c), 1)
            << k.option;
        EXPECT_STREQ(c.value, k.value);
        EXPECT_STREQ(c.label, k.label);
    }
}

// Each row sets one option on fresh settings. Most refusals sit next to an accepted value, so
// together they mark where the limit lies.
TEST(BuiltinFeatures, StoresOnlyAcceptedOptionValues) {
    struct Case {
        // The last four rows mix the two spellings of the widescreen ids. Any mix of them works
        // for widescreen, but "zvn-adaptive-widescreen" does not open a feature of another
        // package.
        Ids ids;
        const char* option;
        const char* value;
        int accepted;
    };
    // Texts must match exactly, including case. A number must fill the whole string: " 4", "4x"
    // and "20x" are refused, and "99999999999" is too large for a 32-bit int. Sensitivities run
    // from 10 to 400 with both ends included. Keyboard actions refuse pad names and pad actions
    // refuse key names.
    const Case cases[] = {
        {kWide, "widescreen-mode", "fixed-16-9", 1},
        {kWide, "widescreen-mode", "Fixed-16-9", 0},
        {kWide, "widescreen-mode", "", 0},
        {kHd, "internal-resolution", "5", 0},
        {kHd, "internal-resolution", "12", 1},
        {kHd, "internal-resolution", " 4", 0},
        {kHd, "internal-resolution", "4x", 0},
        {kHd, "internal-resolution", "", 0},
        {kHd, "texture-upscale", "4", 1},
        {kHd, "texture-upscale", "3", 0},
        {kHd, "antialiasing", "2", 1},
        {kHd, "antialiasing", "1", 0},
        {kKesh, "aim-sensitivity", "45", 1},
        {kKesh, "aim-sensitivity", "10", 1},
        {kKesh, "aim-sensitivity", "400", 1},
        {kKesh, "aim-sensitivity", "9", 0},
        {kKesh, "aim-sensitivity", "401", 0},
        {kKesh, "aim-sensitivity", "20x", 0},
        {kKesh, "aim-sensitivity", "-20", 0},
        {kKesh, "aim-sensitivity", "99999999999", 0},
        {kKesh, "virtual-stylus-sensitivity", "150", 1},
        {kKesh, "pad-aim-sensitivity", "300", 1},
        {kKesh, "invert-y", "true", 1},
        {kKesh, "invert-y", "1", 0},
        {kKesh, "cross-window-mouse-capture", "false", 1},
        {kKesh, "cross-window-mouse-capture", "TRUE", 0},
        {kKesh, "restore-gamepad-defaults", "false", 1},
        {kKesh, "restore-gamepad-defaults", "yes", 0},
        {kKesh, "move-forward", "Right Shift", 1},
        {kKesh, "move-forward", "Pad A", 0},
        {kKesh, "move-forward", "Z", 0},
        {kKesh, "move-forward", "Return", 1},
        {kKesh, "move-forward", "Enter", 0},  // a label, not a value
        {kKesh, "pad-jump", "Pad Back", 1},
        {kKesh, "pad-jump", "Space", 0},
        {kKesh, "jump", "Pad B", 0},
        {kKesh, "unknown-option", "true", 0},
        {kDiag, "anything", "true", 0},
        {kHd, "aim-sensitivity", "45", 0},  // an option of another feature
        {{"zvn-adaptive-widescreen", "widescreen"}, "widescreen-mode", "fixed-2-1", 1},
        {{"zvn-widescreen", "adaptive-widescreen"}, "widescreen-mode", "fixed-5-3", 1},
        {{"zvn-adaptive-widescreen", "adaptive-widescreen"}, "widescreen-mode", "fixed-4-3", 1},
        {{"zvn-adaptive-widescreen", "kesh-controls"}, "aim-sensitivity", "45", 0},
    };
    for (const Case& c : cases) {
        // s is changed and before keeps the defaults, so no row can profit from a value an earlier
        // row stored.
        LauncherModSettings s;
        LauncherModSettings before;
        EXPECT_EQ(set_option(s, c.ids, c.option, c.value), c.accepted) << c.option << " = '" << c.value << "'";
        if (!c.accepted) {
            // Refused values change nothing.
            EXPECT_EQ(s.widescreen_mode, before.widescreen_mode);
            EXPECT_EQ(s.internal_resolution, before.internal_resolution);
            EXPECT_EQ(s.mouse_sensitivity, before.mouse_sensitivity);
            // Index 0 is move-forward and index 4 is jump, the targets of refused rows such as
            // "Pad A" for move-forward and "Space" for pad-jump.
            EXPECT_EQ(s.action_keys[0], before.action_keys[0]);
            EXPECT_EQ(s.action_pads[4], before.action_pads[4]);
        }
    }
    LauncherModSettings s;
    // One null at a time, with the other arguments valid, so each pointer check is tested alone.
    EXPECT_EQ(set_builtin_feature_option(nullptr, kHd.package, kHd.feature, "texture-upscale", "4"), 0);
    EXPECT_EQ(set_builtin_feature_option(&s, kHd.package, kHd.feature, "texture-upscale", nullptr), 0);
    EXPECT_EQ(set_builtin_feature_option(&s, kHd.package, kHd.feature, nullptr, "4"), 0);
}

TEST(BuiltinFeatures, OptionSideEffects) {
    LauncherModSettings s;
    // SSAA works by sampling a larger image, so at resolution 1 there is nothing to sample from
    // and the default of 8 samples drops to 0.
    ASSERT_EQ(set_option(s, kHd, "internal-resolution", "1"), 1);
    EXPECT_EQ(s.hd_antialiasing, 0);
    // The link also works the other way: asking for 4 samples at resolution 1 raises the
    // resolution to 2.
    ASSERT_EQ(set_option(s, kHd, "antialiasing", "4"), 1);
    EXPECT_EQ(s.internal_resolution, 2);
    EXPECT_EQ(s.hd_antialiasing, 4);
    // Samples go to 0 and then the resolution back to 1, so that the final "0" is set while the
    // resolution is 1 and would show an unwanted raise to 2.
    ASSERT_EQ(set_option(s, kHd, "antialiasing", "0"), 1);
    ASSERT_EQ(set_option(s, kHd, "internal-resolution", "1"), 1);
    ASSERT_EQ(set_option(s, kHd, "antialiasing", "0"), 1);
    EXPECT_EQ(s.internal_resolution, 1);  // no samples asked for: the resolution stays

    ASSERT_EQ(set_option(s, kKesh, "aim-sensitivity", "45"), 1);
    EXPECT_EQ(s.mouse_sensitivity, 45);
    // These changes give the restore something to undo, along with a keyboard binding and a mouse
    // sensitivity that it must leave alone.
    ASSERT_EQ(set_option(s, kKesh, "pad-aim-sensitivity", "300"), 1);
    ASSERT_EQ(set_option(s, kKesh, "pad-jump", "Pad Back"), 1);
    ASSERT_EQ(set_option(s, kKesh, "pad-move-forward", "Pad Up"), 1);
    ASSERT_EQ(set_option(s, kKesh, "move-forward", "Mouse Middle"), 1);
    EXPECT_EQ(s.action_pads[4], "Pad Back");
    // This option acts like a button: storing "true" resets the pad sensitivity and the pad
    // bindings.
    ASSERT_EQ(set_option(s, kKesh, "restore-gamepad-defaults", "true"), 1);
    EXPECT_EQ(s.pad_aim_sensitivity, 100);
    EXPECT_EQ(s.action_pads[4], "Pad A");
    // Restoring means going back to defaults, not clearing: jump returns to "Pad A", while
    // move-forward has "None" as its default.
    EXPECT_EQ(s.action_pads[0], "None");
    EXPECT_EQ(s.action_keys[0], "Mouse Middle");  // keyboard bindings are not gamepad defaults
    EXPECT_EQ(s.mouse_sensitivity, 45);
}

TEST(BuiltinFeatures, SwitchingFeatures) {
    LauncherModSettings s;
    s.widescreen_mode = "fixed-21-9";
    // While the feature is on, its status is the label of the stored mode; once it is off,
    // "Disabled" wins whatever the mode is.
    EXPECT_STREQ(feature_at(s, 0).status, "21:9");
    ASSERT_EQ(set_builtin_feature_enabled(&s, kWide.package, kWide.feature, 0), 1);
    EXPECT_FALSE(s.adaptive_widescreen);
    EXPECT_STREQ(feature_at(s, 0).status, "Disabled");
    s.widescreen_mode = "stale";
    EXPECT_STREQ(feature_at(s, 0).status, "Disabled");
    ASSERT_EQ(set_builtin_feature_enabled(&s, kWide.package, kWide.feature, 0), 1);
    EXPECT_EQ(s.widescreen_mode, "stale");  // switching off keeps the mode
    // Switching on repairs the mode that switching off had kept: "stale" becomes "adaptive". Any
    // nonzero number means on, here 7, and the second spelling of the ids is accepted here too.
    ASSERT_EQ(set_builtin_feature_enabled(&s, "zvn-adaptive-widescreen", "adaptive-widescreen", 7), 1);
    EXPECT_TRUE(s.adaptive_widescreen);
    EXPECT_EQ(s.widescreen_mode, "adaptive");
    EXPECT_STREQ(feature_at(s, 0).status, "Dynamic");

    ASSERT_EQ(set_builtin_feature_enabled(&s, kKesh.package, kKesh.feature, 0), 1);
    EXPECT_FALSE(s.kesh_controls);
    // mouse_aim follows the Kesh switch in both directions, although it is a setting of its own.
    EXPECT_FALSE(s.mouse_aim);
    EXPECT_STREQ(feature_at(s, 1).status, "Disabled");
    ASSERT_EQ(set_builtin_feature_enabled(&s, kKesh.package, kKesh.feature, 1), 1);
    EXPECT_TRUE(s.mouse_aim);

    ASSERT_EQ(set_builtin_feature_enabled(&s, kHd.package, kHd.feature, 0), 1);
    ASSERT_EQ(set_builtin_feature_enabled(&s, kDiag.package, kDiag.feature, 0), 1);
    ASSERT_EQ(set_builtin_feature_enabled(&s, kInterp.package, kInterp.feature, 1), 1);
    EXPECT_FALSE(s.hd_rendering);
    EXPECT_FALSE(s.diagnostics);
    EXPECT_TRUE(s.frame_interpolation);
    // Reads back through the feature list, so the flags and the displayed state are shown to
    // agree.
    EXPECT_EQ(feature_at(s, 2).enabled, 0);
    EXPECT_STREQ(feature_at(s, 4).status, "Enabled");
    EXPECT_EQ(set_builtin_feature_enabled(nullptr, kHd.package, kHd.feature, 1), 0);
    EXPECT_EQ(set_builtin_feature_enabled(&s, kHd.package, kDiag.feature, 1), 0);
}

TEST(BuiltinFeatures, ModHostTableHasOnlyTheShellSlots) {
    LauncherModSettings s;
    s.error_text = "disk full";
    MeridoLauncherCModHost table;
    // Filled with 0xFF so that a slot the function did not touch would be a non-null pointer. The
    // null checks below therefore prove that it clears the table.
    std::memset(&table, 0xFF, sizeof table);
    fill_mod_host_table(&table, &s);
    // The settings pointer travels as user, and the callbacks get it back as their first argument;
    // last_error uses it to reach error_text.
    EXPECT_EQ(table.user, &s);
    EXPECT_EQ(table.commit, &commit_launcher_settings);
    EXPECT_STREQ(table.last_error(table.user), "disk full");
    EXPECT_EQ(table.feature_count(table.user), 5);
    EXPECT_EQ(table.get_feature, &get_builtin_feature);
    EXPECT_EQ(table.get_feature_option, &get_builtin_feature_option);
    EXPECT_EQ(table.get_feature_option_choice, &get_builtin_feature_option_choice);
    EXPECT_EQ(table.set_feature_enabled, &set_builtin_feature_enabled);
    EXPECT_EQ(table.set_feature_option, &set_builtin_feature_option);
    EXPECT_STREQ(table.package_extension, ".corvpak");
    EXPECT_STREQ(table.package_description, "Nintendo DS mod package");
    // Slots the shell does not provide are null, so a caller has to test such a slot before
    // calling it.
    EXPECT_EQ(table.package_count, nullptr);
    EXPECT_EQ(table.install_package, nullptr);
    EXPECT_EQ(table.validation_count, nullptr);
    EXPECT_EQ(table.apply_lobby_mods, nullptr);
    EXPECT_EQ(table.get_load_error, nullptr);
    EXPECT_EQ(table.restrict_flagged, 0u);
    EXPECT_EQ(table.background_commit, 0u);
    EXPECT_EQ(table.prepare, nullptr);
    EXPECT_EQ(table.preparation_token, nullptr);
    EXPECT_EQ(table.set_quick_mod, nullptr);
}

// The launcher's "Virtual Stylus" shortcut is the virtual-stylus pair of mods.ini: every text
// the Mods view offers for it reads as a code of its own and that code stores the same text
// back; codes outside those texts are refused with what the action takes, and nothing changes.
TEST(HostShortcut, TheVirtualStylusPairReadsAndStoresAsLauncherCodes) {
    for (int pad : {0, 1}) {
        SCOPED_TRACE(pad ? "pad" : "key");
        LauncherModSettings s;
        const char* option = pad ? "pad-virtual-stylus" : "virtual-stylus";
        // Unbound reads as 0. 43 is the SDL scancode of Tab, the default key.
        EXPECT_EQ(get_host_shortcut_binding(&s, 0, pad), pad ? 0 : 43);   // None, Tab
        std::vector<int> codes;
        MeridoLauncherCModChoice choice;
        // The loop runs until the choice index is refused, so it needs no count of its own. The
        // size check after it catches a list that ends too early.
        for (int i = 0; get_builtin_feature_option_choice(&s, kKesh.package, kKesh.feature, option, i, &choice); ++i) {
            ASSERT_EQ(set_option(s, kKesh, option, choice.value), 1) << choice.value;
            const int code = get_host_shortcut_binding(&s, 0, pad);
            // Compares with the codes of all earlier choices. Two texts sharing a code could not
            // both be stored back correctly.
            EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << choice.value << " reads as " << code;
            codes.push_back(code);
            // Clears the binding first; otherwise a store that did nothing would still find the
            // right text in place.
            set_option(s, kKesh, option, "None");
            // The reason buffer is optional: null with size 0 is accepted.
            ASSERT_EQ(store_host_shortcut_binding(&s, 0, pad, code, nullptr, 0), 1) << choice.value;
            MeridoLauncherCModOption shown;
            // The virtual stylus is action 21 in both groups, which gives option 28 + 21 = 49 for
            // the pad and 5 + 21 = 26 for the key.
            ASSERT_EQ(get_builtin_feature_option(&s, kKesh.package, kKesh.feature,
                                                 pad ? 28 + 21 : 5 + 21, &shown), 1);
            EXPECT_STREQ(shown.value, choice.value);
        }
        EXPECT_EQ(codes.size(), pad ? 17u : 29u);
    }

    // The code spaces of the settings block: SDL scancodes, 512 + a mouse button, a pad
    // button + 1, 100 + 2 x axis + 1 for a trigger.
    LauncherModSettings s;
    struct Anchor { int pad; const char* text; int code; };
    // Worked through: Mouse 5 is 512 + 5 = 517, and Pad Back is SDL button 4, so 5. The triggers
    // are SDL axes 4 and 5, giving 100 + 2 x 4 + 1 = 109 for LT and 100 + 2 x 5 + 1 = 111 for RT.
    for (Anchor a : {Anchor{0, "Tab", 43}, Anchor{0, "F", 9}, Anchor{0, "Left Ctrl", 224}, Anchor{0, "Return", 40},
                     Anchor{0, "Mouse Left", 513}, Anchor{0, "Mouse 5", 517}, Anchor{1, "Pad A", 1},
                     Anchor{1, "Pad Back", 5}, Anchor{1, "Pad Up", 12}, Anchor{1, "Pad LT", 109},
                     Anchor{1, "Pad RT", 111}}) {
        ASSERT_EQ(set_option(s, kKesh, a.pad ? "pad-virtual-stylus" : "virtual-stylus", a.text), 1);
        EXPECT_EQ(get_host_shortcut_binding(&s, 0, a.pad), a.code) << a.text;
    }

    struct Refused { int pad; int code; const char* takes; };
    // Most of these codes are well formed but not on offer: scancodes 10 and 41 are G and Escape,
    // 518 would be a sixth mouse button, and pad code 6 is SDL's guide button. Pad code 100 lies
    // just below 101, the lowest value the trigger formula can give.
    for (Refused r : {Refused{0, 10, "Tab, Space"}, Refused{0, 41, "Tab, Space"}, Refused{0, 518, "Tab, Space"},
                      Refused{1, 1003, "Start or Back"}, Refused{1, 100, "Start or Back"},
                      Refused{1, 6, "Start or Back"}}) {
        LauncherModSettings before;
        char reason[192] = "";
        EXPECT_EQ(store_host_shortcut_binding(&before, 0, r.pad, r.code, reason, int(sizeof reason)), 0) << r.code;
        // Looks for a fragment of the reason, so the rest of the sentence may change. The key and
        // pad messages name different inputs.
        EXPECT_NE(std::strstr(reason, r.takes), nullptr) << reason;
        // Both slots are checked whichever one was addressed, so a code written to the wrong
        // device would show as well.
        EXPECT_EQ(before.action_keys[21], "Tab");
        EXPECT_EQ(before.action_pads[21], "None");
    }

    // A text mods.ini holds that the game does not know binds nothing; only shortcut 0 is
    // the host's.
    s.action_keys[21] = "Z";
    // "Z" was put straight into the settings, past the checks on option values. It reads as 0, the
    // same as "None".
    EXPECT_EQ(get_host_shortcut_binding(&s, 0, 0), 0);
    // -1 means there is no such shortcut or no settings, which keeps it apart from 0 for a
    // shortcut that exists but is unbound.
    EXPECT_EQ(get_host_shortcut_binding(&s, 1, 0), -1);
    EXPECT_EQ(store_host_shortcut_binding(&s, 1, 0, 43, nullptr, 0), 0);
    EXPECT_EQ(get_host_shortcut_binding(nullptr, 0, 0), -1);
    EXPECT_EQ(store_host_shortcut_binding(nullptr, 0, 0, 43, nullptr, 0), 0);
}
