/*
 * Checks how the launcher model turns player, controller, memory card and pak input into stored
 * settings and the values read back from them. Each test starts from a model made by blank_model
 * for a console code and a player count, calls the model functions, then reads the settings,
 * labels or flags they leave. Where the model would ask its host, a fake callback is installed
 * that logs its arguments in file-level globals and takes some of its answers from others. Those
 * globals outlive a single test, so logs are cleared and answers set before the calls that depend
 * on them.
 */
#include "lumora/model/model_players.h"

#include "accessor_test_support.h"
#include "lumora/model/memory_card.h"
#include "support/test_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using accessor_test::blank_model;
using testing_support::read_file;
using testing_support::TempDir;

namespace {

// Set before a call to choose what the fake host answers; g_limit_calls keeps the lan values it
// was handed, in call order.
int g_limit_answer = 0;
std::vector<int> g_limit_calls;
// Logs lan exactly as it arrives, so a test can see what the model passed on and not just the
// limit it returned.
int fake_match_player_limit(void*, int lan) {
    g_limit_calls.push_back(lan);
    return g_limit_answer;
}

}  // namespace

TEST(ModelPlayers, DsHasOneActivePlayerAndAMatchLimitOfTwo) {
    auto ds = blank_model("nds", 1);
    EXPECT_EQ(model_active_player_count(ds.get()), 1);
    EXPECT_EQ(model_match_player_limit(ds.get(), 0), 2);
    EXPECT_FALSE(model_multitap_supported(ds.get()));
    EXPECT_EQ(model_pak_slot_count(ds.get()), 0);
    EXPECT_EQ(model_binding_button_count(ds.get(), 0), 12);
    // A null model reads like the DS one: one active player, a match limit of 2 and 12 buttons.
    EXPECT_EQ(model_active_player_count(nullptr), 1);
    EXPECT_EQ(model_match_player_limit(nullptr, 1), 2);
    EXPECT_EQ(model_binding_button_count(nullptr, 0), 12);

    // The netplay host decides when it answers more than one player.
    MeridoLauncherCNetplayHost host{};
    // The model holds only a pointer to this local host, so the host has to stay in scope for the
    // calls that follow.
    host.match_player_limit = fake_match_player_limit;
    ds->netplay_host = &host;
    g_limit_answer = 12;
    EXPECT_EQ(model_match_player_limit(ds.get(), 0), 2);  // netplay is off
    ds->netplay_on = true;
    // Cleared here so that the log checked below holds just the three calls made with netplay on.
    g_limit_calls.clear();
    // The host's 12 is capped at 8 players, and the lan argument 5 reaches the host as 1.
    EXPECT_EQ(model_match_player_limit(ds.get(), 5), 8);
    g_limit_answer = 4;
    EXPECT_EQ(model_match_player_limit(ds.get(), 0), 4);
    // An answer of 1 is not more than one player, so the limit falls back to 2. The host was still
    // asked, which is why the log below has a third entry.
    g_limit_answer = 1;
    EXPECT_EQ(model_match_player_limit(ds.get(), 0), 2);
    EXPECT_EQ(g_limit_calls, (std::vector<int>{1, 0, 0}));

    auto snes = blank_model("snes", 2);
    EXPECT_EQ(model_match_player_limit(snes.get(), 0), 2);
    // Without a host the profile's player count decides, and both counts stop at 8: 12 players
    // read as 8.
    auto many = blank_model("n64", 12);
    EXPECT_EQ(model_match_player_limit(many.get(), 0), 8);
    EXPECT_EQ(model_active_player_count(many.get()), 8);
}

// The multitap switches an eight-player game between 2 and 8 active players, so turning it off
// also has to repair a selection that points past the remaining players.
TEST(ModelPlayers, PlayStationMultitap) {
    auto psx = blank_model("psx", 8);
    EXPECT_TRUE(model_multitap_supported(psx.get()));
    EXPECT_FALSE(model_multitap_enabled(psx.get()));
    EXPECT_EQ(model_active_player_count(psx.get()), 2);
    model_toggle_multitap(psx.get());
    EXPECT_TRUE(model_multitap_enabled(psx.get()));
    EXPECT_EQ(model_active_player_count(psx.get()), 8);
    // Player indexes start at 0, so 5 is valid among eight players but not among two. Turning the
    // multitap off pulls the selection back to 1, the last index left.
    psx->controller_player = 5;
    model_toggle_multitap(psx.get());
    EXPECT_EQ(model_active_player_count(psx.get()), 2);
    EXPECT_EQ(psx->controller_player, 1);

    // With two players the multitap has nothing to add, so the toggle leaves the setting at 0.
    auto pair = blank_model("psx", 2);
    model_toggle_multitap(pair.get());
    EXPECT_EQ(pair->settings.multitap, 0);
    auto snes = blank_model("snes", 2);
    EXPECT_FALSE(model_multitap_supported(snes.get()));

    // The analog hack is off only for a fixed digital controller.
    EXPECT_TRUE(model_multitap_analog_supported(psx.get()));
    // Type 2 is the digital controller. While controller types are not enabled the player cannot
    // leave it, so the toggle is refused and the setting stays 0.
    psx->default_controller_type = 2;
    EXPECT_FALSE(model_multitap_analog_supported(psx.get()));
    model_toggle_multitap_analog(psx.get());
    EXPECT_EQ(psx->settings.multitap_analog, 0);
    // Once types are enabled the default of 2 is no longer fixed, and the same toggle now takes
    // effect although the default has not changed.
    psx->controller_types_enabled = true;
    model_toggle_multitap_analog(psx.get());
    EXPECT_TRUE(model_multitap_analog_enabled(psx.get()));
}

TEST(ModelPlayers, InputSourcesAndTheirLabels) {
    auto m = blank_model("psx", 8);
    // Slot 0 is kept as pad_id 0 but stored as gamepad number 1, because 0 in the settings means
    // no number. The null name becomes the generic "Gamepad", and the label then prefers the id as
    // the more telling text.
    model_set_player_input(m.get(), 1, 2, 0, nullptr, "030000005e040000");
    EXPECT_EQ(m->settings.player_input_source[1], 2);
    EXPECT_EQ(m->pad_id[1], 0);
    EXPECT_EQ(m->settings.player_gamepad_number[1], 1);
    EXPECT_STREQ(m->pad_name[1], "Gamepad");
    EXPECT_STREQ(model_player_input_label(m.get(), 1), "030000005e040000");

    // One input assignment and the label it must give. A real name wins over the id, the generic
    // name is the last resort for a gamepad, and keyboard or none ignore both strings.
    struct Row { int player; int source; const char* name; const char* id; const char* label; };
    const Row rows[] = {
        {0, 2, "Pro Controller", "abc", "Pro Controller"},
        {0, 2, "", "", "Gamepad"},
        {0, 2, "Gamepad", "", "Gamepad"},
        {0, 1, "ignored", "ignored", "Keyboard"},
        {0, 0, "ignored", "ignored", "None"},
        {0, -4, "x", "y", "None"},   // clamped to none
        {0, 9, "Pad", "", "Pad"},    // clamped to gamepad
        {12, 1, nullptr, nullptr, "Keyboard"},
    };
    // The rows run on one model, so each assignment has to replace what the row before it left for
    // that player.
    for (const Row& row : rows) {
        model_set_player_input(m.get(), row.player, row.source, 3, row.name, row.id);
        EXPECT_STREQ(model_player_input_label(m.get(), row.player), row.label) << row.label;
    }
    // Player index 12 is clamped to 7. The loop passed slot 3, yet a keyboard source stores number
    // 0 and an empty id, so no gamepad stays tied to that player.
    EXPECT_EQ(m->settings.player_input_source[7], 1);  // player 12 went to player 8
    EXPECT_EQ(m->settings.player_gamepad_number[7], 0);
    EXPECT_STREQ(m->settings.player_gamepad_id[7], "");

    // Long names are cut to their fields; a slot without a number stores none.
    std::string long_name(100, 'n');
    // The stored number is the slot plus one, which INT_MAX cannot take without overflowing, so it
    // is stored as 0. The 100-character string is cut to 63 characters as a name and to 39 as an
    // id.
    model_set_player_input(m.get(), 2, 2, INT_MAX, long_name.c_str(), long_name.c_str());
    EXPECT_EQ(std::strlen(m->pad_name[2]), 63u);
    EXPECT_EQ(std::strlen(m->settings.player_gamepad_id[2]), 39u);
    EXPECT_EQ(m->settings.player_gamepad_number[2], 0);

    // Cycling keeps the gamepad fields.
    model_set_player_input(m.get(), 3, 2, 1, "Pad", "id");
    // The cycle runs none, keyboard, gamepad and back to none, so gamepad (2) steps to 0 and then
    // to 1.
    model_cycle_player_input(m.get(), 3);
    EXPECT_EQ(m->settings.player_input_source[3], 0);
    EXPECT_STREQ(m->pad_name[3], "Pad");
    model_cycle_player_input(m.get(), 3);
    EXPECT_EQ(m->settings.player_input_source[3], 1);
    // An out-of-range source is clamped before the step: -7 counts as 0 and moves on to 1.
    m->settings.player_input_source[3] = -7;
    model_cycle_player_input(m.get(), 3);
    EXPECT_EQ(m->settings.player_input_source[3], 1);

    // Keyboard and mouse for player 1 only when the host offers the mouse.
    model_set_player_input(m.get(), 0, 2, 0, "Pad", "id");
    // Asking for the mouse while it is not offered changes nothing at all; the player does not
    // even fall back to plain keyboard.
    model_use_keyboard_input(m.get(), 1);
    EXPECT_EQ(m->settings.player_input_source[0], 2);
    m->mouse_offered = true;
    model_use_keyboard_input(m.get(), 1);
    EXPECT_EQ(m->settings.player_input_source[0], 1);
    EXPECT_STREQ(m->pad_name[0], "");
    EXPECT_STREQ(model_player_input_label(m.get(), 0), "Keyboard + Mouse");
    // The mouse belongs to player index 0, so another keyboard player keeps the plain label while
    // it is in use.
    m->settings.player_input_source[1] = 1;
    EXPECT_STREQ(model_player_input_label(m.get(), 1), "Keyboard");
    model_use_keyboard_input(m.get(), 0);
    EXPECT_STREQ(model_player_input_label(m.get(), 0), "Keyboard");
    EXPECT_STREQ(model_player_input_label(nullptr, 0), "None");
}

TEST(ModelPlayers, ControllerTypes) {
    // Without a profile list: keyboard digital (2), gamepad analog (1), both flags needed.
    auto m = blank_model("psx", 8);
    model_set_player_input(m.get(), 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(m->settings.player_controller_type[0], 0);
    // The call above left the type at 0 because neither flag was set. With both set, the same
    // keyboard assignment also writes type 2.
    m->controller_types_offered = true;
    m->controller_types_enabled = true;
    model_set_player_input(m.get(), 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(m->settings.player_controller_type[0], 2);
    model_set_controller_type(m.get(), 0, 1);  // a keyboard player takes only 2
    EXPECT_EQ(m->settings.player_controller_type[0], 2);
    model_cycle_player_input(m.get(), 0);      // to gamepad
    EXPECT_EQ(m->settings.player_controller_type[0], 1);
    // A gamepad player may hold type 1 or 2, and other values are clamped into that range: 7
    // becomes 2 and -1 becomes 1.
    model_set_controller_type(m.get(), 0, 7);
    EXPECT_EQ(m->settings.player_controller_type[0], 2);
    model_set_controller_type(m.get(), 0, -1);
    EXPECT_EQ(m->settings.player_controller_type[0], 1);
    model_set_player_input(m.get(), 1, 2, 0, nullptr, nullptr);
    // The write for index 5 lands in index 1, and entry 5 itself stays 0.
    model_set_controller_type(m.get(), 5, 2);  // players beyond 2 share player 2's type
    EXPECT_EQ(m->settings.player_controller_type[1], 2);
    EXPECT_EQ(m->settings.player_controller_type[5], 0);
    EXPECT_EQ(model_binding_button_count(m.get(), 0), 24);

    // With a profile list only its ids are taken, and the type decides the buttons.
    auto g = blank_model("genesis", 2);
    g->controller_types_offered = g->controller_types_enabled = true;
    // Starts from type 1 so that the change to 0 below is visible.
    g->settings.player_controller_type[0] = 1;
    model_set_controller_type(g.get(), 0, 0);
    EXPECT_EQ(g->settings.player_controller_type[0], 0);
    EXPECT_EQ(model_binding_button_count(g.get(), 0), 8);
    model_set_controller_type(g.get(), 0, 2);  // not a listed id
    EXPECT_EQ(g->settings.player_controller_type[0], 0);
    model_set_controller_type(g.get(), 1, 1);
    EXPECT_EQ(model_binding_button_count(g.get(), 1), 12);
    // Index 6 reads the type of index 1, which is 1 and gives 12 buttons. Its own entry was never
    // set, and type 0 would have given 8.
    EXPECT_EQ(model_binding_button_count(g.get(), 6), 12);
    g->settings.player_controller_type[0] = 9;  // unknown type: the profile's count
    EXPECT_EQ(model_binding_button_count(g.get(), 0), 12);
    // Without a list, choosing the keyboard would force type 2. Here even the unknown 9 has to
    // survive the change of source.
    model_set_player_input(g.get(), 0, 1, 0, nullptr, nullptr);  // no follow-up with a list
    EXPECT_EQ(g->settings.player_controller_type[0], 9);
}

TEST(ModelPlayers, DeadzonesMouseAndMotion) {
    auto m = blank_model("psx", 2);
    struct Row { int from; int to; };
    // The step goes to the next multiple of 5 and wraps to 0 from 50 upwards: 37 gives 40, 48
    // gives 50, 50 and 80 give 0. A negative value counts as 0 and so gives 5.
    for (Row row : {Row{0, 5}, Row{48, 50}, Row{50, 0}, Row{37, 40}, Row{80, 0}, Row{-9, 5}}) {
        m->settings.player_deadzone[0] = row.from;
        model_cycle_shared_deadzone(m.get());
        EXPECT_EQ(m->settings.player_deadzone[0], row.to) << row.from;
        // Only player 0's value was set, but the result is written to the other player too, which
        // keeps the shared deadzone the same for both.
        EXPECT_EQ(m->settings.player_deadzone[1], row.to) << row.from;
    }
    // The label clamps what it shows to the cycle's top of 50.
    m->settings.player_deadzone[0] = 80;
    EXPECT_STREQ(model_shared_deadzone_label(m.get()), "50%");
    m->settings.player_deadzone[0] = 15;
    EXPECT_STREQ(model_shared_deadzone_label(m.get()), "15%");

    // The row shows for bindings kept in the runtime's files, and for a settings-held host
    // only when it keeps the deadzone.
    struct OfferRow { bool settings_bindings, kept, offered; };
    for (OfferRow row : {OfferRow{false, false, true}, OfferRow{true, false, false}, OfferRow{true, true, true}}) {
        m->settings_bindings = row.settings_bindings;
        m->deadzone_offered = row.kept;
        EXPECT_EQ(model_deadzone_offered(m.get()), row.offered) << row.settings_bindings << row.kept;
    }
    EXPECT_FALSE(model_deadzone_offered(nullptr));

    // The per-player setter allows 0 to 100, wider than the shared cycle's 50. Index 9 is clamped
    // to 7 and 130 to 100.
    model_set_player_deadzone(m.get(), 9, 130);
    EXPECT_EQ(m->settings.player_deadzone[7], 100);
    model_adjust_player_deadzone(m.get(), 7, -30);
    EXPECT_EQ(m->settings.player_deadzone[7], 70);
    // Even the most extreme step has to end at the lower bound: from 70 it gives 0.
    model_adjust_player_deadzone(m.get(), 7, INT_MIN);
    EXPECT_EQ(m->settings.player_deadzone[7], 0);

    struct FloatRow { float in; float out; };
    // The range is 0.01 to 0.5. NaN compares false with every number, so an ordinary clamp could
    // let it through; it has to end at the lower bound.
    for (FloatRow row : {FloatRow{0.001f, 0.01f}, FloatRow{0.2f, 0.2f}, FloatRow{3.0f, 0.5f}, FloatRow{NAN, 0.01f}}) {
        model_set_mouse_sensitivity(m.get(), row.in);
        EXPECT_FLOAT_EQ(m->settings.mouse_sensitivity, row.out) << row.in;
    }
    model_set_gyro_sensitivity(m.get(), 2.0f);
    EXPECT_FLOAT_EQ(m->settings.motion_sensitivity, 0.0f);  // motion not offered
    m->motion_offered = true;
    // Once motion is offered, values are held between 0.25 and 4. Before that, the setter left the
    // stored value at 0.
    for (FloatRow row : {FloatRow{0.1f, 0.25f}, FloatRow{2.0f, 2.0f}, FloatRow{9.0f, 4.0f}}) {
        model_set_gyro_sensitivity(m.get(), row.in);
        EXPECT_FLOAT_EQ(m->settings.motion_sensitivity, row.out) << row.in;
    }
    // Bindings below -1 are stored as -1. A button index outside 0 to 2 is ignored rather than
    // clamped, so entry 0 is still 0 after the call with -1.
    model_set_mouse_button_binding(m.get(), 1, -5);
    EXPECT_EQ(m->settings.mouse_button_binding[1], -1);
    model_set_mouse_button_binding(m.get(), 2, 6);
    EXPECT_EQ(m->settings.mouse_button_binding[2], 6);
    model_set_mouse_button_binding(m.get(), 3, 6);  // only three mouse buttons
    model_set_mouse_button_binding(m.get(), -1, 6);
    EXPECT_EQ(m->settings.mouse_button_binding[0], 0);
    model_toggle_invert_y(m.get());
    EXPECT_EQ(m->settings.mouse_invert_y, 1);

    // Turning the skip on takes two steps: the toggle only opens the confirmation, and the confirm
    // call writes the setting and closes it. Turning it off again needs no confirmation.
    model_toggle_skip_launcher(m.get());
    EXPECT_TRUE(m->skip_launcher_confirm_open);
    EXPECT_EQ(m->settings.skip_launcher, 0);
    model_confirm_skip_launcher(m.get());
    EXPECT_EQ(m->settings.skip_launcher, 1);
    EXPECT_FALSE(m->skip_launcher_confirm_open);
    model_toggle_skip_launcher(m.get());
    EXPECT_EQ(m->settings.skip_launcher, 0);
    EXPECT_FALSE(m->skip_launcher_confirm_open);
}

TEST(ModelPlayers, VirtualStylusIsATriState) {
    auto m = blank_model("nds", 1);
    EXPECT_FALSE(model_virtual_stylus_enabled(m.get()));
    // A stored 0 means the player has not chosen, so off needs its own value. The first toggle
    // from an offered 0 writes -1, the next one 1, and the toggle does not return to 0. While the
    // stylus is not offered, the toggle writes nothing.
    model_toggle_virtual_stylus(m.get());
    EXPECT_EQ(m->settings.virtual_stylus, 0);  // not offered
    m->virtual_stylus_offered = true;
    EXPECT_TRUE(model_virtual_stylus_supported(m.get()));
    EXPECT_TRUE(model_virtual_stylus_enabled(m.get()));  // untouched 0 counts as on
    model_toggle_virtual_stylus(m.get());
    EXPECT_EQ(m->settings.virtual_stylus, -1);
    EXPECT_FALSE(model_virtual_stylus_enabled(m.get()));
    model_toggle_virtual_stylus(m.get());
    EXPECT_EQ(m->settings.virtual_stylus, 1);
    EXPECT_TRUE(model_virtual_stylus_enabled(m.get()));
}

namespace {

// Paths the fake card hook was asked about, in order; g_memcard_status is the status it puts in
// its answer.
std::vector<std::string> g_memcard_asked;
int g_memcard_status = 1;
// Fills the answer before deciding its return value, so a path containing "silent" comes back as
// unanswered with data already in the buffer. The caller has to go by the return value and not by
// the contents.
int fake_memcard_hook(const char* path, void* out) {
    g_memcard_asked.push_back(path);
    auto* answer = static_cast<MemcardAnswer*>(out);
    for (uint8_t b : answer->blocks) EXPECT_EQ(b, 0);  // handed over zeroed
    answer->status = g_memcard_status;
    answer->blocks[0] = 1;
    answer->blocks[3] = 7;
    answer->blocks[14] = 1;
    return std::strstr(path, "silent") ? 0 : 1;
}

bool g_probe_says = false;
bool fake_probe(const LauncherModel*, int) { return g_probe_says; }

}  // namespace

TEST(ModelMemoryCards, StatesFromTheHostTheProbeOrTheDefaults) {
    auto m = blank_model("psx", 2);
    // With neither a hook nor a probe, the two slots have fixed default words, 37 and 9. Slots
    // outside 0 and 1, or a null model, read 0.
    EXPECT_EQ(model_memcard_slot_state(m.get(), 0), 37);
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 9);
    EXPECT_EQ(model_memcard_slot_state(m.get(), 2), 0);
    EXPECT_EQ(model_memcard_slot_state(m.get(), -1), 0);
    EXPECT_EQ(model_memcard_slot_state(nullptr, 0), 0);

    // A profile probe that says yes gives the stored word.
    ConsoleProfile probing = *m->profile;
    // The probe is set on a local copy, which leaves the profile the model pointed to unchanged.
    // The copy must outlive the uses of m->profile below.
    probing.memcard_probe = fake_probe;
    m->profile = &probing;
    m->memcard_state[1] = 0x1234;
    g_probe_says = true;
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 0x1234);
    // When the probe says no, the stored 0x1234 is passed over and the slot's default of 9
    // returns.
    g_probe_says = false;
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 9);

    // Once a hook is installed, the defaults no longer apply: a slot without an answer reads 0,
    // not 9.
    m->memcard_hook = fake_memcard_hook;
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 0);  // a hook that was not asked
    g_memcard_asked.clear();
    model_set_memcard_path(m.get(), 1, "cards/one.mcr");
    EXPECT_EQ(g_memcard_asked, (std::vector<std::string>{"cards/one.mcr"}));
    // Each block that is not zero sets the bit of its index. Blocks 0, 3 and 14 give 1 + 8 + 16384
    // = 16393, and the 7 in block 3 still sets a single bit.
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), (1u << 0) | (1u << 3) | (1u << 14));
    EXPECT_TRUE(m->memcard_valid[1]);
    EXPECT_TRUE(m->memcard_answered[1]);

    // Answered and valid are separate: status 0 means the host replied but the card is not valid.
    g_memcard_status = 0;
    model_set_memcard_path(m.get(), 1, "cards/two.mcr");
    EXPECT_FALSE(m->memcard_valid[1]);
    EXPECT_TRUE(m->memcard_answered[1]);
    g_memcard_status = 1;
    model_set_memcard_path(m.get(), 1, "cards/silent.mcr");  // the host did not answer
    EXPECT_FALSE(m->memcard_answered[1]);
    // The fake did fill blocks for this path, but an unanswered slot must still read 0.
    EXPECT_EQ(model_memcard_slot_state(m.get(), 1), 0);
    g_memcard_asked.clear();
    // Neither an empty path nor a slot past the second one may reach the host.
    model_set_memcard_path(m.get(), 1, "");
    EXPECT_TRUE(g_memcard_asked.empty());
    model_set_memcard_path(m.get(), 2, "x");
    EXPECT_TRUE(g_memcard_asked.empty());

    // A path that came with the settings is asked about on request.
    std::strcpy(m->settings.memcard_path[0], "cards/saved.mcr");
    model_refresh_memcard_answer(m.get(), 0);
    EXPECT_EQ(g_memcard_asked, (std::vector<std::string>{"cards/saved.mcr"}));
    EXPECT_TRUE(m->memcard_answered[0]);

    model_toggle_memcard_slot(m.get(), 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 1);
    model_toggle_memcard_slot(m.get(), 0);
    EXPECT_EQ(m->settings.memcard_enabled[0], 0);
    model_toggle_memcard_slot(m.get(), 5);
}

TEST(ModelMemoryCards, CreationNeverOverwritesAndOnlyThenTakesThePath) {
    TempDir dir;
    auto m = blank_model("psx", 2);
    std::string fresh = (dir / "fresh.mcr").string();
    // Asserted rather than expected, because the checks below rely on the file existing.
    ASSERT_TRUE(model_create_memcard(m.get(), 0, fresh.c_str()));
    EXPECT_STREQ(m->settings.memcard_path[0], fresh.c_str());
    EXPECT_TRUE(m->memcard_created[0]);
    // A slot without a created card would read its default of 37 here; the created flag makes it
    // read as empty instead.
    EXPECT_EQ(model_memcard_slot_state(m.get(), 0), 0);  // a blank card
    EXPECT_EQ(read_file(fresh).size(), kMemcardImageSize);

    // An existing file stays as it was, and so does the slot.
    std::string existing = (dir / "existing.mcr").string();
    testing_support::write_file(existing, "my saves");
    EXPECT_FALSE(model_create_memcard(m.get(), 1, existing.c_str()));
    EXPECT_EQ(read_file(existing), "my saves");
    EXPECT_STREQ(m->settings.memcard_path[1], "");
    EXPECT_FALSE(m->memcard_created[1]);
    // A second attempt on the same path fails because the file now exists, but the slot keeps the
    // card and the flag from the first one.
    EXPECT_FALSE(model_create_memcard(m.get(), 0, fresh.c_str()));
    EXPECT_TRUE(m->memcard_created[0]);

    // A path the settings cannot hold is refused before anything is written.
    std::string deep = dir.str() + "/" + std::string(600, 'd');
    EXPECT_FALSE(model_create_memcard(m.get(), 1, deep.c_str()));
    // A slot out of range is refused before the file is made, so a failed call leaves no stray
    // image behind.
    EXPECT_FALSE(model_create_memcard(m.get(), 2, (dir / "other.mcr").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.mcr"));
    EXPECT_FALSE(model_create_memcard(m.get(), 1, ""));

    // With a hook, the new card is asked about.
    m->memcard_hook = fake_memcard_hook;
    g_memcard_asked.clear();
    std::string hooked = (dir / "hooked.mcr").string();
    ASSERT_TRUE(model_create_memcard(m.get(), 1, hooked.c_str()));
    EXPECT_EQ(g_memcard_asked, (std::vector<std::string>{hooked}));
    EXPECT_TRUE(m->memcard_created[1]);
    EXPECT_TRUE(m->memcard_answered[1]);
}

namespace {

// One call to the fake pak callback. save_given is kept apart because a std::string cannot tell a
// null save path from an empty one.
struct PakCall {
    std::string file;
    bool save_given;
    std::string save;
};
std::vector<PakCall> g_pak_calls;
// Writes a title into the caller's buffer even when it returns 0 for a file containing "bad", so a
// test can check that the model drops what an unanswered call left behind.
int fake_pak_info(const char* file, const char* save, void* out, int flag) {
    EXPECT_EQ(flag, 0);
    g_pak_calls.push_back({file, save != nullptr, save ? save : ""});
    std::snprintf(static_cast<char*>(out), kPakAnswerSize, "title of %s", file);
    return std::strstr(file, "bad") ? 0 : 1;
}

}  // namespace

TEST(ModelPaks, VisibleSlotsFollowPlayersHostAndProfile) {
    // The visible count is the smallest limit that applies: the players, the host's count where it
    // limits, and two ports on a psx without the multitap. Eight players with four host slots and
    // the multitap on therefore give 4.
    struct Row { const char* code; int players; int host_slots; bool multitap; int visible; };
    const Row rows[] = {
        {"n64", 4, 0, false, 4},    // paks follow the players
        {"n64", 2, 0, false, 2},
        {"snes", 2, 1, false, 1},   // the host's count limits
        {"snes", 2, 4, false, 2},
        {"psx", 8, 4, false, 2},    // two ports without the multitap
        {"psx", 8, 4, true, 4},
        {"nds", 1, 0, false, 0},
        {"psx", 0, 4, false, 1},    // players read 1-8
    };
    for (const Row& row : rows) {
        auto m = blank_model(row.code, row.players);
        m->pak_slot_count = row.host_slots;
        m->settings.multitap = row.multitap;
        EXPECT_EQ(model_pak_slot_count(m.get()), row.visible) << row.code << " " << row.players;
    }
    EXPECT_EQ(model_pak_slot_count(nullptr), 0);
}

TEST(ModelPaks, ToggleTableAndHostAnswers) {
    // The switch is read by its sign: above 0 is on, below 0 is off, and 0 follows whether a file
    // is set. The toggle writes -1 or 1, so after it the choice is explicit and no longer depends
    // on the file.
    struct Row { int sw; bool file; bool enabled_before; int after; };
    const Row rows[] = {
        {1, false, true, -1}, {5, true, true, -1}, {-1, true, false, 1},
        {-3, false, false, 1}, {0, true, true, -1}, {0, false, false, 1},
    };
    for (const Row& row : rows) {
        auto m = blank_model("n64", 4);
        // Slot 2 is visible here because the model has four players; on a two-player model the
        // toggle would be ignored.
        m->settings.pak_enabled[2] = row.sw;
        if (row.file) std::strcpy(m->settings.pak_file[2], "pokemon.gb");
        EXPECT_EQ(model_pak_enabled(m.get(), 2), row.enabled_before) << row.sw << row.file;
        model_toggle_pak(m.get(), 2);
        EXPECT_EQ(m->settings.pak_enabled[2], row.after) << row.sw << row.file;
        EXPECT_NE(model_pak_enabled(m.get(), 2), row.enabled_before);
    }

    auto m = blank_model("n64", 2);
    m->pak_info = fake_pak_info;
    g_pak_calls.clear();
    // Choosing a file does two things besides storing it: it switches the slot on and asks the
    // host about the cartridge.
    model_set_pak_file(m.get(), 1, "carts/red.gb");
    EXPECT_EQ(m->settings.pak_enabled[1], 1);
    ASSERT_EQ(g_pak_calls.size(), 1u);
    EXPECT_FALSE(g_pak_calls[0].save_given);  // an empty save path goes as null
    EXPECT_TRUE(m->pak_info_valid[1]);
    EXPECT_STREQ(reinterpret_cast<const char*>(m->pak_info_answer[1]), "title of carts/red.gb");
    // Changing the save path asks again, since the host's answer is made from both paths.
    model_set_pak_save_file(m.get(), 1, "saves/red.sav");
    EXPECT_TRUE(g_pak_calls.back().save_given);
    EXPECT_EQ(g_pak_calls.back().save, "saves/red.sav");

    model_set_pak_file(m.get(), 1, "carts/bad.gb");  // the host did not answer
    EXPECT_FALSE(m->pak_info_valid[1]);
    // The fake had already written a title here, so a zero first byte shows that the model cleared
    // the buffer.
    EXPECT_EQ(m->pak_info_answer[1][0], 0);

    // Clearing puts the switch back to 0, not -1, so the slot returns to following its file, and
    // the earlier host answer stops being valid.
    model_clear_pak(m.get(), 1);
    EXPECT_STREQ(m->settings.pak_file[1], "");
    EXPECT_STREQ(m->settings.pak_save_file[1], "");
    EXPECT_EQ(m->settings.pak_enabled[1], 0);
    EXPECT_FALSE(m->pak_info_valid[1]);

    // Slots beyond the visible ones are left alone.
    size_t calls = g_pak_calls.size();
    model_set_pak_file(m.get(), 2, "carts/blue.gb");
    model_set_pak_file(m.get(), -1, "carts/blue.gb");
    model_toggle_pak(m.get(), 3);
    EXPECT_STREQ(m->settings.pak_file[2], "");
    EXPECT_EQ(m->settings.pak_enabled[3], 0);
    EXPECT_FALSE(model_pak_enabled(m.get(), 2));
    EXPECT_FALSE(model_pak_enabled(m.get(), -1));
    EXPECT_EQ(g_pak_calls.size(), calls);
}
