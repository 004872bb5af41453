// Binding capture state: starting and ending each kind of capture, map-all, storing
// captured codes in the settings block, the pad codes of captured buttons, the resets and
// the name tables.
#include "lumora/model/binding_capture.h"

#include "accessor_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

using accessor_test::blank_model;

namespace {

// A model whose bindings live in the settings block, with two host shortcuts.
std::unique_ptr<LauncherModel> settings_model(const char* code, int players = 2) {
    // Everything not set here stays zero, false or null. The tests build on that: a binding of 0
    // means nothing was stored, and the host callbacks are absent until kept_model sets them.
    auto m = blank_model(code, players);
    // model_reset_player_bindings leaves the bindings alone while this is false, as
    // ResetsFromTheDefaults checks.
    m->settings_bindings = true;
    m->shortcut_count = 2;
    // Button codes for shortcut 1 therefore use the assist form, a bit added to 1000, while
    // shortcut 0 gets the plain button number plus one.
    m->assist_shortcut_index = 1;
    return m;
}

// shortcut_capture is left out because a shortcut capture that starts also sets capture_active.
bool any_capture(const LauncherModel& m) { return m.capture_active || m.hotkey_capture || m.pad_key_capture; }

}  // namespace

// Starting a capture checks the button against the profile's count and clears the flags of the
// other kinds, so one kind runs at a time. A rejected start must leave the state as it was, except
// for the pad switch shown further down.
TEST(BindingCapture, ButtonCapturesStartWithinTheProfilesButtons) {
    auto ds = settings_model("nds");
    // The DS profile has buttons 0 to 11, so 12 is the first one past the end and 11, used below,
    // is the last valid one.
    model_begin_key_capture(ds.get(), 12);
    model_begin_key_capture(ds.get(), -1);
    model_begin_binding_capture(ds.get(), 12, 1);
    model_begin_pad_capture(ds.get(), 12);
    EXPECT_FALSE(any_capture(*ds));

    // Set by hand so that the next start has something to clear. On a blank model the checks for
    // false would pass even if the start cleared nothing.
    ds->hotkey_capture = ds->pad_key_capture = ds->shortcut_capture = true;
    model_begin_key_capture(ds.get(), 11);
    EXPECT_TRUE(ds->capture_active);
    EXPECT_EQ(ds->capture_button, 11);
    EXPECT_EQ(ds->capture_slot, 0);
    EXPECT_TRUE(ds->capture_accepts_mouse);
    EXPECT_FALSE(ds->capture_pad || ds->hotkey_capture || ds->pad_key_capture || ds->shortcut_capture);

    model_begin_binding_capture(ds.get(), 3, 1);
    EXPECT_EQ(ds->capture_slot, 1);
    // Slot 7 is not a valid slot and falls back to 0. The call before left 1 there, so this also
    // shows that the old slot is not kept.
    model_begin_binding_capture(ds.get(), 3, 7);
    EXPECT_EQ(ds->capture_slot, 0);

    // An invalid button switches a running capture to the pad; it starts nothing.
    model_begin_pad_capture(ds.get(), 99);
    EXPECT_TRUE(ds->capture_pad);
    EXPECT_EQ(ds->capture_button, 3);
    model_begin_pad_capture(ds.get(), 5);
    EXPECT_TRUE(ds->capture_active && ds->capture_pad);
    EXPECT_EQ(ds->capture_button, 5);

    model_end_capture(ds.get());
    EXPECT_FALSE(ds->capture_active || ds->capture_pad || ds->shortcut_capture);

    // Without a profile the limit is twelve; the PlayStation has twenty-four.
    auto none = settings_model("nds");
    none->profile = nullptr;
    model_begin_key_capture(none.get(), 12);
    EXPECT_FALSE(none->capture_active);
    auto psx = settings_model("psx");
    // Index 23 is the last of the twenty-four. A limit fixed at twelve would reject it.
    model_begin_key_capture(psx.get(), 23);
    EXPECT_TRUE(psx->capture_active);

    model_begin_key_capture(nullptr, 0);
    model_end_capture(nullptr);
}

// A captured code travels by the state the start left behind: controller_player picks the row,
// capture_button the column, and capture_pad whether key_bindings or pad_bindings takes it. A code
// of the wrong kind is dropped. With shortcut_capture set, the code goes to the shortcut tables
// instead.
TEST(BindingCapture, StoringCapturedCodes) {
    auto ds = settings_model("nds");
    // Player index 1 rather than 0, so a store that ignored the selected player would land in the
    // wrong row and be noticed.
    ds->controller_player = 1;
    model_store_captured_key(ds.get(), 44);  // nothing runs
    EXPECT_EQ(ds->settings.key_bindings[1][0], 0);

    model_begin_key_capture(ds.get(), 4);
    model_store_captured_button(ds.get(), 7);  // a key capture takes no pad code
    model_store_captured_key(ds.get(), 27);
    EXPECT_EQ(ds->settings.key_bindings[1][4], 27);
    EXPECT_EQ(ds->settings.pad_bindings[1][4], 0);
    EXPECT_TRUE(ds->capture_active);  // the frame loop ends it

    // Same button as the key capture above, so the checks below show that its key 27 and its pad
    // code 5 are held side by side.
    model_begin_pad_capture(ds.get(), 4);
    model_store_captured_key(ds.get(), 99);  // a pad capture takes no key
    model_store_captured_button(ds.get(), 5);
    EXPECT_EQ(ds->settings.key_bindings[1][4], 27);
    EXPECT_EQ(ds->settings.pad_bindings[1][4], 5);

    // A 3-button pad binds 8 of the profile's 12 buttons: button 10 starts, stores nothing.
    auto genesis = settings_model("genesis");
    model_begin_key_capture(genesis.get(), 10);
    ASSERT_TRUE(genesis->capture_active);
    model_store_captured_key(genesis.get(), 30);
    EXPECT_EQ(genesis->settings.key_bindings[0][10], 0);
    // The controller type changes while the capture is still running, and the same capture now
    // stores. The limit for storing is therefore read when the code arrives, not when the capture
    // starts.
    genesis->settings.player_controller_type[0] = 1;  // 6-button
    model_store_captured_key(genesis.get(), 30);
    EXPECT_EQ(genesis->settings.key_bindings[0][10], 30);

    // Shortcuts.
    model_begin_shortcut_capture(ds.get(), 2, 0);  // past the host's two shortcuts
    EXPECT_FALSE(ds->shortcut_capture);
    ds->hotkey_capture = ds->pad_key_capture = true;
    // The last argument picks the device: 0 captures a key, 1 a pad button.
    model_begin_shortcut_capture(ds.get(), 1, 0);
    EXPECT_TRUE(ds->capture_active && ds->shortcut_capture);
    EXPECT_FALSE(ds->capture_pad || ds->hotkey_capture || ds->pad_key_capture);
    EXPECT_EQ(ds->capture_button, 1);
    model_store_captured_key(ds.get(), 58);
    EXPECT_EQ(ds->settings.shortcut_keys[1], 58);
    // capture_button holds the shortcut's index here, which is also a valid button index. This
    // guards against the code landing in the player's binding for button 1 as well.
    EXPECT_EQ(ds->settings.key_bindings[1][1], 0);
    model_begin_shortcut_capture(ds.get(), 0, 1);
    // Button 2 on shortcut 0, which is not the assist shortcut, gives code 2 + 1 = 3. The offset
    // leaves 0 free to mean no button.
    model_store_captured_button(ds.get(), captured_button_code(ds.get(), 0, 2));
    EXPECT_EQ(ds->settings.shortcut_pads[0], 3);
    model_end_capture(ds.get());
    EXPECT_FALSE(ds->shortcut_capture);

    // A host naming more than eight shortcuts still has eight fields.
    ds->shortcut_count = 12;
    // Index 8 is below the host's count of 12 but past the last field, 7. Checking the count alone
    // would let a later store write outside the array.
    model_begin_shortcut_capture(ds.get(), 8, 0);
    EXPECT_FALSE(ds->capture_active);
    model_store_captured_key(nullptr, 1);
    model_store_captured_button(nullptr, 1);
}

namespace {

// A host that keeps shortcut 0 itself and takes only even codes; shortcut 1 stays in the
// settings block.
struct KeptShortcut {
    int key = 43, pad = 0;
    std::vector<int> stored;   // every code offered, accepted or not
};

// Returning -1 tells the model that the host does not keep this shortcut. Zero cannot serve for
// that, since it is a real answer: the pad binding here starts at 0 and must show as 0.
int kept_binding(void* user, int shortcut, int pad) {
    const auto* host = static_cast<const KeptShortcut*>(user);
    if (shortcut != 0) return -1;
    return pad ? host->pad : host->key;
}

// Returns 1 when the code is taken. On 0 the host's value is unchanged, and the text written to
// reason is what the model shows as shortcut_refusal.
int store_kept_binding(void* user, int shortcut, int pad, int code, char* reason, int size) {
    auto* host = static_cast<KeptShortcut*>(user);
    // Recorded before any check, so the test can tell from the length of the list whether the
    // model asked at all, even for a shortcut this host does not keep.
    host->stored.push_back(code);
    if (shortcut != 0) return 0;
    if (code % 2) {
        // The buffer belongs to the caller. snprintf cuts the text to size, terminator included.
        std::snprintf(reason, size_t(size), "%s", "Even codes only.");
        return 0;
    }
    (pad ? host->pad : host->key) = code;
    return 1;
}

std::unique_ptr<LauncherModel> kept_model(KeptShortcut& host) {
    auto m = settings_model("nds");
    // The model keeps a bare pointer to the host, so the host must outlive every model call that
    // can reach the callbacks.
    m->user = &host;
    m->host_shortcut_binding = kept_binding;
    m->store_host_shortcut_binding = store_kept_binding;
    return m;
}

}  // namespace

// For a shortcut the host keeps, the settings block is only a copy for showing: refresh pulls the
// host's value into it, and a store goes to the host first and reaches the block only if accepted.
TEST(BindingCapture, AShortcutTheHostKeepsShowsAndStoresThere) {
    KeptShortcut host;
    auto m = kept_model(host);
    // Stale values that differ from the host's 43 and 0, so the refresh has to overwrite both. For
    // shortcut 1 the host answers -1, and its 58 stays.
    m->settings.shortcut_keys[0] = 99;
    m->settings.shortcut_pads[0] = 99;
    m->settings.shortcut_keys[1] = 58;
    model_refresh_host_shortcuts(m.get());
    EXPECT_EQ(m->settings.shortcut_keys[0], 43);
    EXPECT_EQ(m->settings.shortcut_pads[0], 0);
    EXPECT_EQ(m->settings.shortcut_keys[1], 58);   // not the host's

    // Accepted: the host holds it and the block shows it.
    model_begin_shortcut_capture(m.get(), 0, 0);
    model_store_captured_key(m.get(), 26);
    EXPECT_EQ(host.key, 26);
    EXPECT_EQ(m->settings.shortcut_keys[0], 26);
    EXPECT_FALSE(m->shortcut_refused);
    model_begin_shortcut_capture(m.get(), 0, 1);
    model_store_captured_button(m.get(), 0);   // Backspace clears
    EXPECT_EQ(host.pad, 0);

    // Refused: both keep the old binding; the model says what and why until the next capture.
    model_begin_shortcut_capture(m.get(), 0, 0);
    model_store_captured_key(m.get(), 9);
    EXPECT_EQ(host.key, 26);
    EXPECT_EQ(m->settings.shortcut_keys[0], 26);
    ASSERT_TRUE(m->shortcut_refused);
    EXPECT_EQ(m->refused_shortcut, 0);
    EXPECT_FALSE(m->refused_pad);
    EXPECT_EQ(m->refused_code, 9);
    EXPECT_STREQ(m->shortcut_refusal, "Even codes only.");
    model_begin_shortcut_capture(m.get(), 0, 1);
    EXPECT_FALSE(m->shortcut_refused);
    // 111 is odd and refused like 9 above, but during a pad capture, so refused_pad must be set
    // this time.
    model_store_captured_button(m.get(), 111);
    EXPECT_TRUE(m->shortcut_refused && m->refused_pad);
    model_begin_shortcut_capture(m.get(), 0, 0);
    model_store_captured_key(m.get(), 4);
    EXPECT_FALSE(m->shortcut_refused);

    // A shortcut the host does not keep goes to the block, without asking the host.
    const size_t asked = host.stored.size();
    model_begin_shortcut_capture(m.get(), 1, 0);
    model_store_captured_key(m.get(), 7);
    EXPECT_EQ(m->settings.shortcut_keys[1], 7);
    EXPECT_EQ(host.stored.size(), asked);

    // A change made elsewhere (the Mods view) shows at the next refresh.
    host.key = 40;
    model_refresh_host_shortcuts(m.get());
    EXPECT_EQ(m->settings.shortcut_keys[0], 40);

    // Resetting the shortcuts resets what the host keeps, or the refresh would undo it.
    m->default_shortcut_keys[0] = 44;
    m->default_shortcut_pads[0] = 110;
    // 45 is odd and the host would refuse it. It is stored all the same because shortcut 1 lives
    // in the block, while the defaults for shortcut 0, 44 and 110, are even and pass the host's
    // check.
    m->default_shortcut_keys[1] = 45;
    model_reset_shortcuts(m.get());
    EXPECT_EQ(host.key, 44);
    EXPECT_EQ(host.pad, 110);
    EXPECT_EQ(m->settings.shortcut_keys[0], 44);
    EXPECT_EQ(m->settings.shortcut_keys[1], 45);

    // Only with both slots is a shortcut the host's.
    m->store_host_shortcut_binding = nullptr;
    // The host would refuse 9, yet it is stored. With the store callback gone the block takes the
    // code, and the host's 44 is neither changed nor consulted.
    model_begin_shortcut_capture(m.get(), 0, 0);
    model_store_captured_key(m.get(), 9);
    EXPECT_EQ(m->settings.shortcut_keys[0], 9);
    EXPECT_EQ(host.key, 44);
    model_refresh_host_shortcuts(nullptr);
}

TEST(BindingCapture, CapturedButtonCodes) {
    auto m = settings_model("nds");  // shortcut 1 is the assist shortcut
    // A plain shortcut gives button + 1 for buttons 0 to 31. The assist shortcut gives 1000 + (1
    // << button), so button 3 becomes 1000 + 8 = 1008. Its range stops at 30, because bit 31 does
    // not fit a positive int. Anything outside gives 0, and the extreme values check that the
    // range test comes before any arithmetic.
    const struct {
        int shortcut, button, code;
    } cases[] = {
        {0, 3, 4},          {-1, 0, 1},          {0, 31, 32},    {0, 32, 0},       {0, -1, 0},
        {1, 3, 1008},       {1, 0, 1001},        {1, 30, 1000 + (1 << 30)},        {1, 31, 0},
        {1, 32, 0},         {1, -1, 0},          {1, INT_MIN, 0}, {0, INT_MAX, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captured_button_code(m.get(), c.shortcut, c.button), c.code) << c.shortcut << "/" << c.button;
    // With no assist shortcut its index is -1, the same as the shortcut number passed next. The
    // two must not be taken for a match, so button 3 gives the plain 4 and not 1008.
    m->assist_shortcut_index = -1;
    EXPECT_EQ(captured_button_code(m.get(), -1, 3), 4);
    EXPECT_EQ(captured_button_code(nullptr, 1, 3), 4);
}

TEST(BindingCapture, MapAllStepsThroughTheOrder) {
    auto ds = settings_model("nds");
    model_begin_map_all(ds.get());
    EXPECT_FALSE(ds->map_all_active || ds->capture_active);

    auto psx = settings_model("psx", 8);
    // This player's row also decides the device, so the input source and gamepad identifier
    // further down are set at index 2.
    psx->controller_player = 2;
    model_begin_map_all(psx.get());
    EXPECT_TRUE(psx->map_all_active && psx->capture_active);
    EXPECT_FALSE(psx->capture_pad || psx->map_all_pad);
    std::vector<int> buttons{psx->capture_button};
    // The start already captured the first button, so 23 advances bring the list to all 24.
    for (int step = 1; step < 24; ++step) {
        model_advance_map_all(psx.get());
        ASSERT_TRUE(psx->map_all_active);
        EXPECT_EQ(psx->map_all_step, step);
        EXPECT_FALSE(psx->capture_pad);
        buttons.push_back(psx->capture_button);
    }
    // map_all_step is a position in this order, not a button number: step 4 captures button 16.
    // The list holds each index from 0 to 23 once.
    EXPECT_EQ(buttons, (std::vector<int>{0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14,
                                         15, 12, 13}));
    model_advance_map_all(psx.get());  // past step 23
    EXPECT_FALSE(psx->map_all_active || psx->capture_active || psx->capture_pad || psx->map_all_pad);
    EXPECT_EQ(psx->map_all_step, 0);
    model_advance_map_all(psx.get());  // not running: nothing
    EXPECT_FALSE(psx->capture_active);

    // A gamepad player with an identifier maps on the pad; later steps wait for its release.
    psx->settings.player_input_source[2] = 2;
    model_begin_map_all(psx.get());
    EXPECT_FALSE(psx->capture_pad);  // no identifier yet: a key capture
    std::strcpy(psx->settings.player_gamepad_id[2], "03000000de280000ff11000001000000");
    // Started again while the earlier run is still active. It goes back to the first step, which
    // is why one advance below lands on button 1.
    model_begin_map_all(psx.get());
    EXPECT_TRUE(psx->capture_pad);
    EXPECT_FALSE(psx->map_all_pad);
    model_advance_map_all(psx.get());
    EXPECT_TRUE(psx->capture_pad && psx->map_all_pad);
    EXPECT_EQ(psx->capture_button, 1);
    // Ending the capture ends the whole map-all run, not just the current step.
    model_end_capture(psx.get());
    EXPECT_FALSE(psx->map_all_active || psx->map_all_pad);

    model_begin_map_all(nullptr);
    model_advance_map_all(nullptr);
}

TEST(BindingCapture, HotkeyAndPadKeyCapturesEndTheOthers) {
    auto ds = settings_model("nds");
    model_begin_key_capture(ds.get(), 2);
    // Actions run from 0 to 17. Both calls are rejected, and a rejected start must not end the key
    // capture already running.
    model_begin_hotkey_capture(ds.get(), 18);
    model_begin_hotkey_capture(ds.get(), -1);
    EXPECT_TRUE(ds->capture_active);
    EXPECT_FALSE(ds->hotkey_capture);

    ds->pad_key_capture = true;
    model_begin_hotkey_capture(ds.get(), 17);
    EXPECT_TRUE(ds->hotkey_capture);
    EXPECT_EQ(ds->hotkey_action, 17);
    EXPECT_FALSE(ds->capture_active || ds->pad_key_capture);

    model_begin_pad_key_capture(ds.get(), 12);
    model_begin_pad_key_capture(ds.get(), -1);
    EXPECT_FALSE(ds->pad_key_capture);
    model_begin_pad_capture(ds.get(), 3);
    // Set by hand beside the running pad capture, so the next start has both other kinds to end.
    ds->hotkey_capture = true;
    model_begin_pad_key_capture(ds.get(), 11);
    EXPECT_TRUE(ds->pad_key_capture);
    EXPECT_EQ(ds->pad_key_button, 11);
    EXPECT_FALSE(ds->capture_active || ds->capture_pad || ds->hotkey_capture);

    model_end_pad_key_capture(ds.get());
    EXPECT_FALSE(ds->pad_key_capture);
    model_begin_hotkey_capture(ds.get(), 0);
    model_end_hotkey_capture(ds.get());
    EXPECT_FALSE(any_capture(*ds));
    model_end_hotkey_capture(nullptr);
    model_end_pad_key_capture(nullptr);
}

TEST(BindingCapture, ResetsFromTheDefaults) {
    auto m = settings_model("psx", 8);
    for (int p = 0; p < 8; ++p)
        for (int b = 0; b < 24; ++b) {
            m->settings.key_bindings[p][b] = 1;
            m->settings.pad_bindings[p][b] = 2;
            // Each default carries its table and player: 103 can only come from player 3's keys,
            // 203 from that player's pad. A copy from the wrong row or table shows in the value.
            m->default_settings.key_bindings[p][b] = 100 + p;
            m->default_settings.pad_bindings[p][b] = 200 + p;
        }
    model_reset_player_bindings(m.get(), 3);  // no default settings given
    EXPECT_EQ(m->settings.key_bindings[3][0], 1);
    m->has_default_settings = true;
    model_reset_player_bindings(m.get(), 3);
    model_reset_player_bindings(m.get(), 42);  // clamped to 7
    EXPECT_EQ(m->settings.key_bindings[3][23], 103);
    EXPECT_EQ(m->settings.pad_bindings[3][0], 203);
    EXPECT_EQ(m->settings.key_bindings[7][5], 107);
    EXPECT_EQ(m->settings.key_bindings[2][5], 1);
    // The defaults are still present, so only this switch keeps player 2's bindings at 1.
    m->settings_bindings = false;
    model_reset_player_bindings(m.get(), 2);
    EXPECT_EQ(m->settings.key_bindings[2][5], 1);

    for (int i = 0; i < 8; ++i) {
        m->default_shortcut_keys[i] = 10 + i;
        m->default_shortcut_pads[i] = 20 + i;
        // A value no default uses, so a field the reset skipped would stand out.
        m->settings.shortcut_keys[i] = m->settings.shortcut_pads[i] = -5;
    }
    // The model names two shortcuts, yet field 7 gets its default of 17 too: the reset covers all
    // eight fields, whatever shortcut_count says.
    model_reset_shortcuts(m.get());
    EXPECT_EQ(m->settings.shortcut_keys[7], 17);
    EXPECT_EQ(m->settings.shortcut_pads[0], 20);
    model_reset_player_bindings(nullptr, 0);
    model_reset_shortcuts(nullptr);
}

TEST(BindingCapture, NameTables) {
    const char* pads[] = {"Up", "Down", "Left", "Right", "A", "B", "X", "Y", "L", "R", "Start", "Select"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(pad_button_name(i), pads[i]);
    const char* hotkeys[] = {"Fullscreen",      "Reset",          "Pause",            "Pause (dimmed)",
                             "Fast-forward",    "Window bigger",  "Window smaller",   "Volume up",
                             "Volume down",     "FPS readout",    "Toggle renderer",  "Solar level up",
                             "Solar level down", "Resume live solar", "Rewind",       "Save states menu",
                             "Open launcher",   "Fast-forward toggle"};
    for (int i = 0; i < 18; ++i) EXPECT_STREQ(hotkey_action_name(i), hotkeys[i]);
    // Negative numbers need their own check, since a test against the table's length alone would
    // let them through to an index before the first name.
    for (int bad : {-1, INT_MIN}) {
        EXPECT_STREQ(pad_button_name(bad), "?");
        EXPECT_STREQ(hotkey_action_name(bad), "?");
    }
    EXPECT_STREQ(pad_button_name(12), "?");
    EXPECT_STREQ(hotkey_action_name(18), "?");
}
