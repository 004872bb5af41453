// Capture routing: what each key, pad and mouse event does while a binding capture runs,
// with recording capture targets in place of the binding files.
#include "lumora/app/capture_routing.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds hand-built SDL events to the capture router and checks two results: the text lines the
// recording targets append to g_calls, and the flags and settings left in the model. The fixture
// starts every test from a zeroed model with the nds profile; a test then sets up its capture and
// routes events. Bindings go to the targets unless settings_bindings is on, when they land in the
// model's settings. The targets' answers about pads come from g_mask and g_idle, which must be set
// before the event they should affect.
std::vector<std::string> g_calls;
uint32_t g_mask = 0;
int g_idle = 1;

// The lambdas capture nothing and write to the file-scope list, so a call is judged by its text.
// In "pad p1 a6 k1 c1 d0" player 1 binds target 6 to button 1; k2 marks an axis instead, with d as
// its direction, 1 or -1.
CaptureTargets recorders() {
    CaptureTargets t;
    t.set_key_binding = [](LauncherModel*, int p, int b, int c) {
        g_calls.push_back("key p" + std::to_string(p) + " b" + std::to_string(b) + " " + std::to_string(c));
    };
    t.set_key_binding_slot = [](LauncherModel*, int p, int b, int s, int c) {
        g_calls.push_back("slot p" + std::to_string(p) + " b" + std::to_string(b) + " s" + std::to_string(s) + " " +
                          std::to_string(c));
    };
    t.capture_pad_binding = [](LauncherModel*, int p, int a, int k, int c, int d) {
        g_calls.push_back("pad p" + std::to_string(p) + " a" + std::to_string(a) + " k" + std::to_string(k) + " c" +
                          std::to_string(c) + " d" + std::to_string(d));
    };
    t.set_hotkey = [](LauncherModel*, int a, int k, int m) {
        g_calls.push_back("hotkey " + std::to_string(a) + " " + std::to_string(k) + " " + std::to_string(m));
    };
    t.set_nes_camera_key = [](LauncherModel*, int a, int s) {
        g_calls.push_back("camera " + std::to_string(a) + " " + std::to_string(s));
    };
    t.button_mask = [](SDL_JoystickID) { return g_mask; };
    t.pad_idle = [](SDL_JoystickID) { return g_idle; };
    return t;
}

// SDL_Event is a union, so it is zeroed whole before the key members are filled. Both codes
// matter: console bindings store the scancode, hotkeys the keycode.
SDL_Event key(SDL_Keycode keycode, SDL_Scancode scancode, bool repeat = false, SDL_Keymod mod = SDL_KMOD_NONE) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = keycode;
    e.key.scancode = scancode;
    e.key.repeat = repeat;
    e.key.mod = mod;
    e.key.down = true;
    return e;
}

SDL_Event pad_button(SDL_JoystickID pad, int button, bool down = true) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
    e.gbutton.which = pad;
    e.gbutton.button = Uint8(button);
    e.gbutton.down = down;
    return e;
}

SDL_Event pad_axis(SDL_JoystickID pad, int axis, int value) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    e.gaxis.which = pad;
    e.gaxis.axis = Uint8(axis);
    e.gaxis.value = Sint16(value);
    return e;
}

class CaptureRouting : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_mask = 0;
        g_idle = 1;
        m = std::make_unique<LauncherModel>();
        // Zeroing has to come before use_profile, or the profile and player count would be lost.
        // It also leaves settings_bindings off, so bindings go to the targets.
        std::memset(m.get(), 0, sizeof *m);
        use_profile("nds");
    }
    void use_profile(const char* code) {
        m->profile = console_profile_by_code(code);
        m->players = 2;
    }
    void route(const SDL_Event& e) { route_capture_event(m.get(), e, pads, pad_count, targets); }
    // A console-button capture started the way the controller screen starts one.
    void capture_key(int button, int slot = 0) {
        m->capture_active = true;
        m->capture_pad = false;
        m->capture_button = button;
        m->capture_slot = slot;
    }
    void capture_pad(int button) {
        m->capture_active = true;
        m->capture_pad = true;
        m->capture_button = button;
    }

    std::unique_ptr<LauncherModel> m;
    CaptureTargets targets = recorders();
    ConnectedGamepad pads[8] = {};
    int pad_count = 0;
};

TEST_F(CaptureRouting, EscapeEndsEveryCaptureAndStoresNothing) {
    capture_key(3);
    m->hotkey_capture = true;
    m->pad_key_capture = true;
    route(key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(capture_running(m.get()));
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(CaptureRouting, KeysToTheFilesByTheProfilesSlotCount) {
    capture_key(4);
    m->controller_player = 1;
    route(key(SDLK_A, SDL_SCANCODE_A));
    // controller_player counts from 0 and the targets from 1, hence p2; the last 4 is SDL's
    // scancode for A.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"key p2 b4 4"}));
    EXPECT_FALSE(m->capture_active);

    // Two slots (PlayStation): the capture's slot; Backspace clears it.
    use_profile("psx");
    capture_key(5, 1);
    route(key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    capture_key(5, 1);
    // The click is taken with this flag on. Mouse button 2 becomes code 512 + 2 = 514, above SDL's
    // scancodes, which end below 512.
    m->capture_accepts_mouse = true;
    SDL_Event click;
    SDL_zero(click);
    click.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    click.button.button = 2;
    click.button.down = true;
    route(click);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"key p2 b4 4", "slot p2 b5 s1 0", "slot p2 b5 s1 514"}));
}

TEST_F(CaptureRouting, SettingsHeldBindingsTakeTheCodes) {
    m->settings_bindings = true;
    m->controller_player = 0;
    model_begin_key_capture(m.get(), 2);
    ASSERT_TRUE(m->capture_active);
    // With settings_bindings on, the scancode is written to key_bindings[player][button] and no
    // target is called.
    route(key(SDLK_D, SDL_SCANCODE_D));
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(m->settings.key_bindings[0][2], int(SDL_SCANCODE_D));
    EXPECT_FALSE(m->capture_active);

    // A pad axis at 19,999 is ignored; at 20,000 it is stored as 101 + 2 x axis.
    model_begin_pad_capture(m.get(), 2);
    ASSERT_TRUE(m->capture_pad);
    // 19,999 leaves the capture listening, so the same capture can take the next event; axis 3
    // then gives 101 + 2 x 3 = 107.
    route(pad_axis(7, 3, 19999));
    EXPECT_TRUE(m->capture_active);
    route(pad_axis(7, 3, 20000));
    EXPECT_EQ(m->settings.pad_bindings[0][2], 107);
    EXPECT_FALSE(m->capture_active);
}

TEST_F(CaptureRouting, HotkeysWaitForTheKeyBehindTheModifiers) {
    m->hotkey_capture = true;
    m->hotkey_action = 5;
    // The modifier's press already carries its own bit in mod. Storing it here would end the
    // capture before K, and Ctrl+K could not be bound.
    route(key(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, SDL_KMOD_LCTRL));
    EXPECT_TRUE(m->hotkey_capture);
    EXPECT_TRUE(g_calls.empty());
    route(key(SDLK_K, SDL_SCANCODE_K, false, SDL_KMOD_LCTRL));
    EXPECT_FALSE(m->hotkey_capture);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hotkey 5 " + std::to_string(int(SDLK_K)) + " " +
                                                 std::to_string(int(SDL_KMOD_LCTRL))}));
    // Pad input and mouse clicks leave a hotkey capture alone.
    m->hotkey_capture = true;
    route(pad_button(7, 0));
    EXPECT_TRUE(m->hotkey_capture);
    route(key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(g_calls.back(), "hotkey 5 0 0");
}

TEST_F(CaptureRouting, PadKeyCaptures) {
    m->pad_key_capture = true;
    m->pad_key_button = 3;
    // The repeat flag tells the two apart: a held Backspace is stored as its own scancode, 42, and
    // a fresh press stores 0.
    route(key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true));   // a repeated Backspace is a key
    m->pad_key_capture = true;
    route(key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"camera 3 42", "camera 3 0"}));
    EXPECT_FALSE(m->pad_key_capture);
}

TEST_F(CaptureRouting, HeldKeysDoNotFillMapAllSteps) {
    use_profile("psx");
    model_begin_map_all(m.get());
    ASSERT_TRUE(m->map_all_active);
    const int first = m->capture_button;
    route(key(SDLK_W, SDL_SCANCODE_W));
    const int second = m->capture_button;
    EXPECT_NE(second, first);
    // The first W moved Map All on while the key was still down. A repeat taken as a new press
    // would give W to the next button too.
    route(key(SDLK_W, SDL_SCANCODE_W, true));
    EXPECT_EQ(m->capture_button, second);
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(CaptureRouting, HostShortcutChordsInTheSettings) {
    m->settings_bindings = true;
    m->shortcut_count = 2;
    model_begin_shortcut_capture(m.get(), 0, 1);
    ASSERT_TRUE(m->capture_active && m->capture_pad && m->shortcut_capture);
    // Back alone waits for another button.
    route(pad_button(7, SDL_GAMEPAD_BUTTON_BACK));
    EXPECT_TRUE(m->capture_active);
    // South held, then back: the chord 1000 + mask 17.
    g_mask = 1u << SDL_GAMEPAD_BUTTON_SOUTH;
    // South is button 0 and Back is button 4, so the mask is 1 + 16 = 17. The Back bit comes from
    // the event itself, as g_mask holds South alone.
    route(pad_button(7, SDL_GAMEPAD_BUTTON_BACK));
    EXPECT_FALSE(m->capture_active);
    EXPECT_EQ(m->settings.shortcut_pads[0], 1017);
}

TEST_F(CaptureRouting, StrictPadsAndTheExpectedPad) {
    use_profile("n64");
    capture_pad(6);
    route(pad_button(7, 1));   // no pad known for the player: n64 ignores pads
    EXPECT_TRUE(g_calls.empty());
    // The player's saved GUID names the pad among the connected ones.
    m->settings.player_input_source[0] = 2;
    std::strcpy(m->settings.player_gamepad_id[0], "guid-b");
    pads[0].id = 7;
    std::strcpy(pads[0].guid, "guid-a");
    pads[1].id = 9;
    std::strcpy(pads[1].guid, "guid-b");
    pad_count = 2;
    // Pad 7 is connected but carries another GUID, so the match has to give 9, and the press from
    // 7 must leave the capture listening.
    EXPECT_EQ(capture_expected_pad(m.get(), pads, pad_count), 9u);
    route(pad_button(7, 1));
    EXPECT_TRUE(g_calls.empty());
    route(pad_button(9, 1, false));   // button-up is ignored
    route(pad_button(9, 1));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pad p1 a6 k1 c1 d0"}));
}

TEST_F(CaptureRouting, PlayStationTargetsAndMapAllRelease) {
    use_profile("psx");
    m->pad_id[0] = 5;
    capture_pad(1);   // Down accepts only its own d-pad button
    route(pad_button(5, SDL_GAMEPAD_BUTTON_DPAD_UP));
    route(pad_button(5, SDL_GAMEPAD_BUTTON_SOUTH));
    EXPECT_TRUE(g_calls.empty());
    route(pad_button(5, SDL_GAMEPAD_BUTTON_DPAD_DOWN));
    EXPECT_EQ(g_calls.back(), "pad p1 a1 k1 c12 d0");

    capture_pad(6);   // other targets ignore the d-pad and the sticks
    route(pad_button(5, SDL_GAMEPAD_BUTTON_DPAD_LEFT));
    route(pad_axis(5, 1, 30000));
    // Axis 1 belongs to a stick and axis 5 is the right trigger, so the last event is the one
    // recorded. Had an earlier one been taken, the capture would have ended and the trigger would
    // be missing.
    route(pad_axis(5, 5, 30000));
    EXPECT_EQ(g_calls.back(), "pad p1 a6 k2 c5 d1");
    capture_pad(17);   // stick targets take the sticks
    route(pad_axis(5, 0, -30000));
    EXPECT_EQ(g_calls.back(), "pad p1 a17 k2 c0 d-1");

    // Map All waits for the pad to come to rest before the next step listens.
    capture_pad(6);
    m->map_all_pad = true;
    g_idle = 0;
    // This press comes while the pad is not at rest, so map_all_pad stays set and the capture goes
    // on. The release clears it once the pad is idle, but binds nothing itself.
    route(pad_button(5, SDL_GAMEPAD_BUTTON_SOUTH));
    EXPECT_TRUE(m->map_all_pad);
    g_idle = 1;
    route(pad_button(5, SDL_GAMEPAD_BUTTON_SOUTH, false));
    EXPECT_FALSE(m->map_all_pad);
    EXPECT_TRUE(m->capture_active);

    // A d-pad held at the start of a capture of Up-Right is taken by the frame poll.
    capture_pad(3);
    // A button held since before the capture sends no new event, so the poll reads the mask
    // instead; D-pad Right is button 14, hence c14. An empty pad list is enough, as pad_id[0]
    // already names the pad.
    g_mask = 1u << SDL_GAMEPAD_BUTTON_DPAD_RIGHT;
    poll_capture_pads(m.get(), pads, 0, targets);
    EXPECT_EQ(g_calls.back(), "pad p1 a3 k1 c14 d0");
    EXPECT_FALSE(m->capture_active);
}

}  // namespace
