// The controller screens' rules without drawing: fast-forward speeds, the motion sensor,
// the 3D camera section's gate, the input source lists, the player tabs and panel layout,
// the netplay seat, pad pictures and the shortcut helpers.
#include "lumora/input/controller_screen.h"
#include "lumora/input/input_source.h"
#include "lumora/input/player_panel.h"
#include "lumora/input/shortcut_helpers.h"
#include "controller_test_support.h"
#include "support/fake_netplay_host.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using controller_test::ControllerTest;
using controller_test::model_on;
using controller_test::on_pad;
using controller_test::pad;
using testing_support::FakeNetplayHost;

TEST(FastForward, SpeedsInTenthsStayInsideTheSlider) {
    LauncherModel m{};
    // With a scale of 10, stored speeds are tenths: 25 reads as 2.5, and the limits 10 and 50 as
    // 1.0 and 5.0.
    m.ff_scale = 10;
    m.ff_min = 10;
    m.ff_max = 50;
    m.settings.fast_forward_speed = 25;
    const FastForwardRange range = fast_forward_range(&m);
    EXPECT_FLOAT_EQ(range.value, 2.5f);
    EXPECT_FLOAT_EQ(range.lo, 1.0f);
    EXPECT_FLOAT_EQ(range.hi, 5.0f);
    // A typed speed is multiplied by the scale, rounded and then held to the limits. 9.9 becomes
    // 99 and stops at 50, 0.2 becomes 2 and rises to 10, and 3.04 becomes 30.4 and rounds to 30.
    // The halves 22.5 and 27.5 both go up, to 23 and 28; rounding to even would give 22 for the
    // first.
    struct Case {
        double typed;
        int stored;
    } cases[] = {{9.9, 50}, {0.2, 10}, {2.25, 23}, {2.75, 28}, {3.04, 30}, {1.0, 10}};
    for (const Case& c : cases) EXPECT_EQ(fast_forward_speed_for(&m, c.typed), c.stored) << c.typed;
    // Input that is not a finite number leaves the stored 25 as it was. Infinity is therefore not
    // treated as a very high speed, which would have given 50.
    EXPECT_EQ(fast_forward_speed_for(&m, std::nan("")), 25);
    EXPECT_EQ(fast_forward_speed_for(&m, std::numeric_limits<double>::infinity()), 25);
    // A preset is a whole multiple, so 3 becomes 3 x 10 = 30 in stored units.
    EXPECT_EQ(fast_forward_preset(&m, 3), 30);
    EXPECT_EQ(fast_forward_preset(&m, 5), 50);
    m.ff_max = 40;   // a preset above the highest speed stops there
    EXPECT_EQ(fast_forward_preset(&m, 5), 40);
    // The lower limit holds for presets as well: 2x would be 20, below the new minimum of 35.
    m.ff_min = 35;
    EXPECT_EQ(fast_forward_preset(&m, 2), 35);
    // A deadzone of up to 50 keeps the shorter slider; from 51 the range widens to 100, so that
    // the current value still lies on it.
    EXPECT_EQ(deadzone_slider_max(50), 50);
    EXPECT_EQ(deadzone_slider_max(51), 100);
}

TEST(MotionSensor, FindsPlayerOnesPadAndClampsItsReading) {
    LauncherModel m{};
    m.settings.motion_sensitivity = 2.0f;
    // The other pad comes first and has the far stronger reading, so taking the first pad, or the
    // wrong one, would show in the numbers.
    const ConnectedGamepad pads[] = {pad(3, "Other", "g-other", true, 9.0f), pad(7, "Mine", "g-mine", true, 0.5f)};
    GyroReading r = gyro_reading(&m, pads, 2);   // player 1 on the keyboard
    EXPECT_EQ(r.pad, nullptr);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.fraction, 0.0f);

    on_pad(&m, 1, "g-mine", "Mine", 7);
    r = gyro_reading(&m, pads, 2);
    // The result points into the caller's array instead of holding a copy, so the array must
    // outlive the reading.
    ASSERT_EQ(r.pad, &pads[1]);
    EXPECT_TRUE(r.valid);
    EXPECT_FLOAT_EQ(r.output, -128.0f);   // -0.5 x 128 x 2
    // The fraction is the output divided by its limit of 1536, which puts it between -1 and 1.
    EXPECT_FLOAT_EQ(r.fraction, -128.0f / 1536.0f);
    // The count decides, not the array: with 0 the pads are not looked at although the pointer is
    // good.
    EXPECT_EQ(gyro_reading(&m, pads, 0).pad, nullptr);   // nothing connected

    // By GUID alone while the pad has no id; clamped at 1536 either way.
    m.pad_id[0] = 0;
    std::snprintf(m.settings.player_gamepad_id[0], 40, "g-other");
    r = gyro_reading(&m, pads, 2);
    ASSERT_EQ(r.pad, &pads[0]);
    // Unclamped this would be -9 x 128 x 2 = -2304, beyond the limit, so it stops at -1536 and the
    // fraction at -1.
    EXPECT_FLOAT_EQ(r.output, -1536.0f);
    EXPECT_FLOAT_EQ(r.fraction, -1.0f);
    // The same limit on the other side: 50 x 128 x 2 = 12800 is cut to 1536, a fraction of 1.
    ConnectedGamepad backwards = pad(4, "B", "g-b", true, -50.0f);
    std::snprintf(m.settings.player_gamepad_id[0], 40, "g-b");
    EXPECT_FLOAT_EQ(gyro_reading(&m, &backwards, 1).fraction, 1.0f);
    // A pad without a reading.
    backwards.gyro_valid = 0;
    // The pad is still found, but its reading must not be used: sensor and fraction are 0 even
    // though the pad still carries the -50 from above.
    r = gyro_reading(&m, &backwards, 1);
    EXPECT_EQ(r.pad, &backwards);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.sensor, 0.0f);
    EXPECT_EQ(r.fraction, 0.0f);
}

// A mod host whose features are listed by their (enabled, camera) flags.
struct CameraFeatures {
    std::vector<std::pair<bool, bool>> features;
    MeridoLauncherCModHost table{};
    // The table keeps the address of this object in user, so do not copy or move a CameraFeatures:
    // the new object's table would still lead to the old one's features.
    CameraFeatures() {
        table.user = this;
        // The C table takes plain function pointers, so these lambdas capture nothing and reach
        // the vector through user.
        table.feature_count = [](void* u) { return int(static_cast<CameraFeatures*>(u)->features.size()); };
        // Returns 1 to say the record was filled. An index outside the list makes at() throw
        // instead of reading past the end.
        table.get_feature = [](void* u, int i, MeridoLauncherCModFeature* out, int) {
            const auto& f = static_cast<CameraFeatures*>(u)->features.at(size_t(i));
            out->enabled = f.first;
            out->capture_hint = f.second;
            return 1;
        };
    }
};

TEST(CameraSection, NeedsAStoreForItsKeysAndAnEnabledCameraFeature) {
    CameraFeatures host;
    // One camera feature that is off and one enabled feature without the camera flag. Both flags
    // occur, but not on the same feature, which must not be enough.
    host.features = {{false, true}, {true, false}};
    LauncherModel m{};
    m.profile = console_profile_by_code("nes");
    m.mod_host = &host.table;
    EXPECT_FALSE(camera_section_shown(&m));   // the camera feature is off
    host.features.push_back({true, true});
    EXPECT_TRUE(camera_section_shown(&m));
    // Index 1 is player 2, for whom the section stays hidden even with an enabled camera feature.
    m.controller_player = 1;
    EXPECT_FALSE(camera_section_shown(&m));
    m.controller_player = 0;
    // The DS sets the hint for its own controls, but holds no camera keys anywhere.
    m.profile = console_profile_by_code("nds");
    m.settings_bindings = true;
    EXPECT_FALSE(camera_section_shown(&m));
    m.profile = console_profile_by_code("nes");
    EXPECT_FALSE(camera_section_shown(&m));   // NES keys in the settings: no file holds them
    // Back to the state in which the section showed, so that only the null callback on the next
    // line can hide it.
    m.settings_bindings = false;
    host.table.get_feature = nullptr;
    EXPECT_FALSE(camera_section_shown(&m));
    m.mod_host = nullptr;
    EXPECT_FALSE(camera_section_shown(&m));
}

class SourceLists : public ControllerTest {
protected:
    // Gives the function room for the full limit, then shrinks the list to the count it returned,
    // so a test sees only the entries that were written.
    std::vector<PadEntry> entries(const LauncherModel* m, int player, const std::vector<ConnectedGamepad>& pads) {
        std::vector<PadEntry> out(kPadEntryLimit);
        out.resize(size_t(input_source_entries(m, player, pads.data(), int(pads.size()), out.data(), kPadEntryLimit)));
        return out;
    }
    // Joins each label with " @" and the pad's id when the pad is connected, so that one string
    // comparison covers name, order, connection and id.
    static std::vector<std::string> labels(const std::vector<PadEntry>& list) {
        std::vector<std::string> out;
        for (const PadEntry& e : list) {
            char label[96];
            pad_entry_label(e, label, sizeof label);
            out.push_back(label + std::string(e.connected ? " @" + std::to_string(e.id) : ""));
        }
        return out;
    }
};

TEST_F(SourceLists, PlayStationMergesRememberedCurrentAndConnectedPads) {
    // Three remembered pads: one with a stored name not marked as custom, one with a custom name,
    // and one with the bare name "Gamepad".
    make_file("work/input.ini",
              "[gamepads]\ng-stored = Stored Pad\ng-named = My Own Name\ng-plain = Gamepad\n"
              "[mapping.g-stored]\nname_custom = 0\n[mapping.g-named]\nname_custom = 1\n[mapping.g-plain]\n"
              "name_custom = 0\n");
    auto m = model_on("psx");
    on_pad(m.get(), 1, "g-current", "Current Pad");
    const std::vector<ConnectedGamepad> pads = {pad(4, "Device Name", "g-stored"), pad(5, "Device Two", "g-named"),
                                                pad(6, "Gamepad", "g-new"), pad(9, "No Guid", "")};
    // Remembered pads come first in file order, then the player's current pad, then connected pads
    // not listed yet. A connected pad's device name replaces the stored name unless that is
    // custom, so g-stored shows "Device Name" and g-named keeps "My Own Name". "Gamepad" is shown
    // as "Controller", and the pad without a GUID is left out.
    EXPECT_EQ(labels(entries(m.get(), 0, pads)),
              (std::vector<std::string>{"Device Name @4", "My Own Name @5", "Controller (disconnected)",
                                        "Current Pad (disconnected)", "Controller @6"}));
    // Player 2 does not see player 1's pad as its own, and finds it taken.
    EXPECT_EQ(labels(entries(m.get(), 1, pads)).size(), 4u);
    // Taken means held by another player: the same GUID is taken for player 2 but not for player
    // 1, its holder. An empty GUID is not taken.
    EXPECT_TRUE(pad_entry_taken(m.get(), 1, "g-current"));
    EXPECT_FALSE(pad_entry_taken(m.get(), 0, "g-current"));
    EXPECT_FALSE(pad_entry_taken(m.get(), 1, ""));
    // A player past the active ones takes nothing.
    on_pad(m.get(), 3, "g-stored");
    EXPECT_FALSE(pad_entry_taken(m.get(), 0, "g-stored"));
}

TEST_F(SourceLists, OtherProfilesListConnectedPadsOnceEachUpToThirtyTwo) {
    auto m = model_on("snes");
    EXPECT_TRUE(entries(m.get(), 0, {}).empty());
    // The twin shares g1 with the first pad and is dropped. A generic or empty name becomes
    // "Controller", while "##x %s" has to come through literally, neither cut as an ImGui id nor
    // read as a format.
    std::vector<ConnectedGamepad> pads = {pad(1, "Gamepad", "g1"), pad(2, "", "g2"), pad(3, "Twin", "g1"),
                                          pad(4, "Pad ##x %s", "g4")};
    EXPECT_EQ(labels(entries(m.get(), 0, pads)), (std::vector<std::string>{"Controller @1", "Controller @2",
                                                                            "Pad ##x %s @4"}));
    pads.clear();
    // Forty different GUIDs, so nothing is dropped as a duplicate and only the limit can shorten
    // the list. The first 32 are kept, ending at guid-31.
    for (int i = 0; i < 40; ++i) pads.push_back(pad(i + 1, "P", ("guid-" + std::to_string(i)).c_str()));
    const std::vector<PadEntry> many = entries(m.get(), 0, pads);
    ASSERT_EQ(many.size(), 32u);
    EXPECT_STREQ(many.back().guid, "guid-31");
    PadEntry cut{};
    cut.connected = false;
    // 63 letters, a space and the 14 characters of "(disconnected)" make 78.
    std::snprintf(cut.name, sizeof cut.name, "%s", std::string(63, 'n').c_str());
    char label[96];
    pad_entry_label(cut, label, sizeof label);
    EXPECT_EQ(std::string(label).size(), 63u + 1u + 14u);   // whole, as it fits in 95
}

TEST(PlayerTabs, WidthsLayoutAndTheSelectedTab) {
    // Eight tabs have seven gaps of 4 between them, 28 in all, which leaves 71.5 for each tab. Two
    // tabs would get 298 by the same sum, so the next line checks the cap of 120.
    EXPECT_FLOAT_EQ(player_tab_width(600.0f, 8), (600.0f - 28.0f) / 8.0f);
    EXPECT_FLOAT_EQ(player_tab_width(600.0f, 2), 120.0f);
    // Players count from 0, so with two players index 2 is past the end and the selection falls
    // back to the first tab.
    EXPECT_EQ(player_tab_for(2, 2), 0);
    EXPECT_EQ(player_tab_for(1, 2), 1);
    // The two panels go side by side only if each gets 300: (616 - 16) / 2 is exactly that. One
    // less gives 299.5, so they are stacked and the panel takes the full width.
    const PlayerPanelLayout beside = player_panel_layout(616.0f, 16.0f, true);
    EXPECT_TRUE(beside.pak_beside);
    EXPECT_FLOAT_EQ(beside.panel_width, 300.0f);
    const PlayerPanelLayout under = player_panel_layout(615.0f, 16.0f, true);
    EXPECT_FALSE(under.pak_beside);
    EXPECT_FLOAT_EQ(under.panel_width, 615.0f);
    EXPECT_FLOAT_EQ(player_panel_layout(1000.0f, 16.0f, false).panel_width, 1000.0f);
}

TEST(PlayerPanelRules, PadPicturesAndControllerTypes) {
    LauncherModel m{};
    // Without a profile the plain pad picture is the fallback.
    EXPECT_EQ(player_pad_picture(&m, 0), PadPicture::Pad);
    m.profile = console_profile_by_code("nds");
    EXPECT_EQ(player_pad_picture(&m, 0), PadPicture::Pad);
    m.profile = console_profile_by_code("psx");
    m.settings.player_input_source[0] = 1;
    EXPECT_EQ(player_pad_picture(&m, 0), PadPicture::Digital);   // a keyboard has no sticks
    m.settings.player_input_source[0] = 2;
    m.settings.player_controller_type[0] = 1;
    EXPECT_EQ(player_pad_picture(&m, 0), PadPicture::Analog);
    // Player 1 has type 1 and player 2 type 2, so the digital picture for player 6 can only come
    // from player 2's entry.
    m.settings.player_controller_type[1] = 2;
    m.settings.player_input_source[5] = 2;
    EXPECT_EQ(player_pad_picture(&m, 5), PadPicture::Digital);   // player 6 shares player 2's type

    PanelControllerType types[8];
    bool built_in = false;
    // built_in tells where the list comes from as well as its length: both profiles offer two
    // types, but the flag is true for PlayStation and false for Genesis.
    ASSERT_EQ(player_controller_types(&m, types, &built_in), 2);
    EXPECT_TRUE(built_in);
    EXPECT_STREQ(types[1].name, "D-Pad");
    m.profile = console_profile_by_code("genesis");
    ASSERT_EQ(player_controller_types(&m, types, &built_in), 2);
    EXPECT_FALSE(built_in);
    EXPECT_EQ(types[0].id, 0);
    EXPECT_STREQ(types[1].name, "6-Button");
    // Both flags are needed, and then only the first two players get the choice: index 1 shows it,
    // index 2 does not. Clearing the enabled flag hides it for player 1 too.
    m.controller_types_offered = m.controller_types_enabled = true;
    EXPECT_TRUE(player_controller_types_shown(&m, 1));
    EXPECT_FALSE(player_controller_types_shown(&m, 2));
    m.controller_types_enabled = false;
    EXPECT_FALSE(player_controller_types_shown(&m, 0));
}

TEST(NetplaySeat, FromTheMatchElseTheMemberOfThePlayersName) {
    LauncherModel m{};
    EXPECT_EQ(player_panel_seat(&m), 1);   // no host
    FakeNetplayHost host;
    m.netplay_host = host.table();
    m.netplay_on = true;
    EXPECT_EQ(player_panel_seat(&m), 1);   // a host that says nothing

    // A return of 1 means the match record is filled. Its slot counts from 0 and the panel's seat
    // from 1, so slot 2 becomes seat 3.
    host.on<&MeridoLauncherCNetplayHost::take_match>([](MeridoLauncherCNetplayMatch* out) {
        out->kind = 1;
        out->local_slot = 2;
        return 1;
    });
    EXPECT_EQ(player_panel_seat(&m), 3);

    struct Member {
        const char* name;
        int seat;
    };
    // Static so that the lambda below can use it without a capture.
    static const Member kMembers[] = {{"Ada", 4}, {"Mira", -1}, {"Mira", 0}};
    // With no match to report, the seat has to be found by searching the member list for the
    // player's name.
    host.on<&MeridoLauncherCNetplayHost::take_match>([](MeridoLauncherCNetplayMatch*) { return 0; })
        .answer<&MeridoLauncherCNetplayHost::member_count>(3)
        .on<&MeridoLauncherCNetplayHost::get_member>([](int i, MeridoLauncherCNetplayMember* out) {
            std::snprintf(out->name, sizeof out->name, "%s", kMembers[i].name);
            out->seat = kMembers[i].seat;
            return i == 0 ? 0 : 1;   // the first record is not filled: skipped
        });
    EXPECT_EQ(player_panel_seat(&m), 1);   // no name to look for
    host.answer_text<&MeridoLauncherCNetplayHost::account_name>("Mira");
    // The first Mira, at index 1, wins: her seat of -1 is replaced by her position, giving 1 + 1 =
    // 2. The second Mira has seat 0 and would have given 1.
    EXPECT_EQ(player_panel_seat(&m), 2);   // a member without a seat counts by position
    // The name in the settings goes before the account name; if Mira were still searched for, the
    // answer would stay 2. Ada's seat 4 would give 5, so the 1 shows that her record was passed
    // over.
    std::snprintf(m.settings.netplay_name, sizeof m.settings.netplay_name, "Ada");
    EXPECT_EQ(player_panel_seat(&m), 1);   // Ada's record was not filled
    m.netplay_on = false;
    EXPECT_EQ(player_panel_seat(&m), 1);
}

// "connected" only while the player's pad is among the connected ones.
TEST(PlayerInputStatus, ConnectedOnlyWhileThePlayersPadIsAttached) {
    using S = PlayerInputStatus;
    const ConnectedGamepad mine = pad(4, "Mine", "g-mine"), other = pad(9, "Other", "g-other");
    // A chosen GUID settles the question and the slot is ignored: g-mine counts as attached under
    // any id, and a different pad in its old slot does not. The slot matters only when no GUID is
    // stored, and with neither, any attached pad will do.
    struct Case {
        const char* what;
        int source;
        const char* guid;
        int slot;
        std::vector<ConnectedGamepad> pads;
        S status;
    } cases[] = {
        {"no input", 0, "", 0, {mine}, S::NotAssigned},
        {"the keyboard", 1, "", 0, {}, S::Connected},
        {"a gamepad player, nothing attached", 2, "", 0, {}, S::NoPad},
        {"a gamepad player, no pad chosen: any pad", 2, "", 0, {other}, S::Connected},
        {"the chosen pad attached", 2, "g-mine", 4, {other, mine}, S::Connected},
        {"only another pad attached", 2, "g-mine", 4, {other}, S::NoPad},
        {"the chosen pad back under a new slot", 2, "g-mine", 2, {mine}, S::Connected},
        {"a pad of another GUID in the chosen slot", 2, "g-mine", 9, {other}, S::NoPad},
        {"no GUID: the pad of the chosen slot", 2, "", 9, {mine, other}, S::Connected},
        {"no GUID: the chosen slot is gone", 2, "", 9, {mine}, S::NoPad},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so no source, GUID or slot carries over from the one
        // before.
        LauncherModel m{};
        m.settings.player_input_source[0] = c.source;
        std::snprintf(m.settings.player_gamepad_id[0], 40, "%s", c.guid);
        m.pad_id[0] = c.slot;
        EXPECT_EQ(player_input_status(&m, 0, c.pads.data(), int(c.pads.size())), c.status) << c.what;
    }
    // A null model is answered as a player without input, and a null list with a count of 0 is
    // accepted.
    EXPECT_EQ(player_input_status(nullptr, 0, nullptr, 0), S::NotAssigned);
}

class ShortcutHelpers : public ControllerTest {};

TEST_F(ShortcutHelpers, PlayStationPadColumnTextsAndHint) {
    LauncherModel m{};
    EXPECT_TRUE(psx_player1_pad_present(&m));   // no profile
    m.profile = console_profile_by_code("nds");
    EXPECT_TRUE(psx_player1_pad_present(&m));
    m.profile = console_profile_by_code("psx");
    EXPECT_FALSE(psx_player1_pad_present(&m));   // player 1 on no pad
    on_pad(&m, 1, "g1", "Pad", 3);
    EXPECT_FALSE(psx_player1_pad_present(&m));   // not connected
    // The slot id 3 is enough here although the GUID differs, unlike in player_input_status, where
    // a stored GUID has to match.
    controller_test::connect({pad(3, "Pad", "other")});
    EXPECT_TRUE(psx_player1_pad_present(&m));
    // Without an id only the GUID is left to go by, and "other" is not g1. Connecting a pad with
    // g1 under the unrelated id 8 then makes it present again.
    m.pad_id[0] = 0;
    EXPECT_FALSE(psx_player1_pad_present(&m));
    controller_test::connect({pad(8, "Pad", "g1")});
    EXPECT_TRUE(psx_player1_pad_present(&m));

    // The calls below do not pass a size, so the buffer has to be declared with this constant.
    char text[kShortcutPadTextSize];
    // A single button gets the prefix whichever button it is, even Select itself, hence the
    // doubled name.
    psx_binding_display_name(&m, 5, text);
    EXPECT_STREQ(text, "select + select");
    // 1003 is the chord base plus bits 0 and 1. A chord fires without Select held, so it must not
    // get the prefix.
    psx_binding_display_name(&m, 1000 + 3, text);
    EXPECT_EQ(std::string(text).find("select +"), std::string::npos) << text;
    // On other profiles single buttons work on their own, so code 10 is shown by its bare name.
    m.profile = console_profile_by_code("nds");
    psx_binding_display_name(&m, 10, text);
    EXPECT_STREQ(text, "l1");
}

}  // namespace
