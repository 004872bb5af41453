// Routing input to a running binding capture.
//
//   1. Capture facts    which capture runs, its route, player, target and slot
//   2. Keyboard         key-down events
//   3. Pads and mouse   shortcut chords, the pad rules, mouse buttons for key slots
//   4. Per frame        map-all release, the PlayStation d-pad
#include "lumora/app/capture_routing.h"

#include "lumora/input/binding_labels.h"
#include "lumora/input/capture_targets.h"
#include "lumora/input/nes_bindings.h"
#include "lumora/model/binding_capture.h"
#include "lumora/model/console_profiles.h"
#include "lumora/model/launcher_model.h"
#include "lumora/window/gamepads.h"

#include <bit>
#include <cstring>

// ---- 1. Capture facts ------------------------------------------------------------------

namespace {

// A missing profile or code matches no console, so callers need no null check of their own.
bool profile_is(const LauncherModel* m, const char* code) {
    return m->profile && m->profile->code && std::strcmp(m->profile->code, code) == 0;
}

// Bindings held in the settings block take the captured codes, except on the PlayStation.
bool settings_route(const LauncherModel* m) { return m->settings_bindings && !profile_is(m, "psx"); }

// Clamps to a valid zero-based index for the per-player arrays: -1 becomes 0, and kMaxPlayers
// becomes kMaxPlayers - 1. The capture targets count players from one, so callers add 1 for them.
int player_of(const LauncherModel* m) {
    return m->controller_player < 0 ? 0 : m->controller_player >= kMaxPlayers ? kMaxPlayers - 1 : m->controller_player;
}

// Without a profile the count is 0, which store_key treats like a console with a single slot and
// which rules out mouse buttons.
int slot_count(const LauncherModel* m) { return m->profile ? m->profile->binding_slot_count : 0; }

// These two split an active binding capture by device. Both are false for hotkey and pad-key
// captures, which have flags of their own.
bool key_capture(const LauncherModel* m) { return m->capture_active && !m->capture_pad; }
bool pad_capture(const LauncherModel* m) { return m->capture_active && m->capture_pad; }

// During map-all a finished binding leads to the next step instead of ending the capture. It is
// called after storing, since the store still needs the current step's button and slot.
void finish_capture(LauncherModel* m) {
    if (m->map_all_active) model_advance_map_all(m);
    else model_end_capture(m);
}

// A key (or mouse code) into the capture's target.
void store_key(LauncherModel* m, int code, const CaptureTargets& t) {
    const int player = player_of(m) + 1;
    // A shortcut capture goes to the settings block even on the PlayStation, where settings_route
    // is false. Otherwise the slot count picks between the plain and the slotted target. Code 0
    // clears the binding.
    if (settings_route(m) || (m->settings_bindings && m->shortcut_capture)) model_store_captured_key(m, code);
    else if (slot_count(m) <= 1) t.set_key_binding(m, player, m->capture_button, code);
    else t.set_key_binding_slot(m, player, m->capture_button, m->capture_slot, code);
    finish_capture(m);
}

}  // namespace

// The table is built on first use and lives until the program ends, so the reference may be kept.
// Its entries have to follow the field order of CaptureTargets.
const CaptureTargets& binding_capture_targets() {
    static const CaptureTargets targets = {set_key_binding, set_key_binding_slot, capture_pad_binding, set_hotkey,
                                           set_nes_camera_key, gamepad_button_mask, gamepad_is_idle};
    return targets;
}

bool capture_running(const LauncherModel* m) {
    return m && (m->capture_active || m->hotkey_capture || m->pad_key_capture);
}

// A pad_id already assigned wins. The GUID is tried only if the player's input source is 2 and a
// GUID is stored; the first match in list order is taken, so of two pads with the same GUID the
// earlier one is expected.
SDL_JoystickID capture_expected_pad(const LauncherModel* m, const ConnectedGamepad* pads, int count) {
    if (!m) return 0;
    const int p = player_of(m);
    if (m->pad_id[p] != 0) return SDL_JoystickID(m->pad_id[p]);
    const char* guid = m->settings.player_gamepad_id[p];
    if (m->settings.player_input_source[p] != 2 || !guid[0]) return 0;
    for (int i = 0; i < count; ++i)
        if (std::strncmp(pads[i].guid, guid, sizeof pads[i].guid) == 0) return SDL_JoystickID(pads[i].id);
    return 0;
}

// ---- 2. Keyboard -----------------------------------------------------------------------

namespace {

// The checks run in a fixed order: Escape, Backspace, pad-key, hotkey, then key binding. Because
// the first two come early, an Escape press cannot be bound here, and in a key binding capture
// Backspace clears instead of being bound.
void route_key_down(LauncherModel* m, const SDL_KeyboardEvent& key, const CaptureTargets& t) {
    const int player = player_of(m) + 1;
    if (key.key == SDLK_ESCAPE) {
        // The controller screen never sees this key: Auto Map learns of it from the model.
        if (m->capture_active && !m->shortcut_capture) m->capture_cancelled = true;
        // All three kinds are ended without asking which one runs. The cancelled mark above is set
        // first, while capture_active still tells whether a binding capture was under way.
        model_end_capture(m);
        model_end_hotkey_capture(m);
        model_end_pad_key_capture(m);
        return;
    }
    if (key.key == SDLK_BACKSPACE) {
        if (m->pad_key_capture && !key.repeat) {
            t.set_nes_camera_key(m, m->pad_key_button, 0);
            model_end_pad_key_capture(m);
            return;
        }
        if (m->hotkey_capture) {
            // Key and modifiers of zero stand for no hotkey.
            t.set_hotkey(m, m->hotkey_action, 0, 0);
            model_end_hotkey_capture(m);
            return;
        }
        // A pad capture is cleared from the keyboard too: code 0 on the settings route, kind 0 for
        // the binding files, where kind 1 is a button and kind 2 an axis.
        if (pad_capture(m)) {
            if (settings_route(m) || m->shortcut_capture) model_store_captured_button(m, 0);
            else t.capture_pad_binding(m, player, m->capture_button, 0, 0, 0);
            finish_capture(m);
            return;
        }
        if (key_capture(m)) {
            store_key(m, 0, t);
            return;
        }
    }
    if (m->pad_key_capture) {
        // Pad keys and key bindings keep the scancode, the key's physical place; hotkeys below
        // keep the keycode with its modifiers.
        t.set_nes_camera_key(m, m->pad_key_button, int(key.scancode));
        model_end_pad_key_capture(m);
        return;
    }
    if (m->hotkey_capture) {
        // Modifiers alone do not end a hotkey capture: they belong to the key that follows.
        if (key.scancode >= SDL_SCANCODE_LCTRL && key.scancode <= SDL_SCANCODE_RGUI) return;
        t.set_hotkey(m, m->hotkey_action, int(key.key), int(key.mod));
        model_end_hotkey_capture(m);
        return;
    }
    if (!key_capture(m)) return;   // a pad capture ignores keys
    // Map-all moves on after each key, so the repeats of one held key would otherwise fill the
    // following steps.
    if (m->map_all_active && key.repeat) return;
    store_key(m, int(key.scancode), t);
}

// ---- 3. Pads and mouse -----------------------------------------------------------------

constexpr int kAxisThreshold = 19999;

// Gives each axis two neighbouring codes, the even one for negative and the odd one for positive:
// axis 1 becomes 102 or 103. Callers drop values near rest first, so a value of 0 does not get
// here.
int axis_code(int axis, int value) { return 100 + 2 * axis + (value > 0 ? 1 : 0); }

// A host shortcut held in the settings block takes a button chord or one axis direction.
void route_shortcut_pad(LauncherModel* m, const SDL_Event& e, const CaptureTargets& t) {
    if (e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
        const int button = e.gbutton.button;
        // The mask holds the buttons already down; the new one is added in case it is not included
        // yet. Buttons from 32 up have no bit in it.
        uint32_t mask = t.button_mask(e.gbutton.which);
        if (button < 32) mask |= 1u << button;
        // Two or more buttons form a chord, stored as its mask plus 1000, well above the axis
        // codes. Button 0 pressed while button 4 is held gives mask 17 and code 1017.
        if (std::popcount(mask) >= 2) {
            model_store_captured_button(m, int(mask) + 1000);
        } else {
            // Back alone is what cancels on a pad; the capture waits for another button.
            if (std::strcmp(gamepad_button_binding_name(button), "select") == 0) return;
            model_store_captured_button(m, captured_button_code(m, m->capture_button, button));
        }
        model_end_capture(m);
    } else if (e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION) {
        const int value = e.gaxis.value;
        // Deflections up to 19999 either way are ignored, so a stick resting slightly off centre
        // does not bind itself; 20000 is the first that counts.
        if (value >= -kAxisThreshold && value <= kAxisThreshold) return;
        model_store_captured_button(m, axis_code(e.gaxis.axis, value));
        model_end_capture(m);
    }
}

// Returns 0, which SDL does not use for a real pad, for events that are not from a gamepad.
SDL_JoystickID event_pad(const SDL_Event& e) {
    switch (e.type) {
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP: return e.gbutton.which;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: return e.gaxis.which;
    default: return 0;
    }
}

// Filters in order: event type, then the pad it came from, then the map-all wait for release. Only
// what passes them is read as a button or an axis, and finish_capture follows each stored input.
void route_pad(LauncherModel* m, const SDL_Event& e, const ConnectedGamepad* pads, int count,
               const CaptureTargets& t) {
    const bool button_down = e.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    const bool button_up = e.type == SDL_EVENT_GAMEPAD_BUTTON_UP;
    const bool axis = e.type == SDL_EVENT_GAMEPAD_AXIS_MOTION;
    if (!button_down && !button_up && !axis) return;
    const SDL_JoystickID expected = capture_expected_pad(m, pads, count);
    const bool psx = profile_is(m, "psx");
    // These two consoles bind to one particular pad, so without an expected pad there is nothing
    // to listen to. Other profiles then accept any pad.
    if (!expected && (psx || profile_is(m, "n64"))) return;
    const SDL_JoystickID pad = event_pad(e);
    if (expected && pad != expected) return;
    // The event that finds the pad at rest only lifts the wait; it is not bound itself.
    if (m->map_all_pad) {
        // The previous step's input is still held: wait for the pad to come to rest.
        if (t.pad_idle(pad)) m->map_all_pad = false;
        return;
    }
    // Releases were let through this far because they can end the wait above; they never bind.
    if (button_up) return;
    const int player = player_of(m) + 1;
    const int target = m->capture_button;
    if (button_down) {
        const int button = e.gbutton.button;
        if (psx) {
            const bool dpad = button >= SDL_GAMEPAD_BUTTON_DPAD_UP && button <= SDL_GAMEPAD_BUTTON_DPAD_RIGHT;
            // Targets 0 to 3 are the d-pad directions and accept only their own button: target 2
            // takes SDL_GAMEPAD_BUTTON_DPAD_LEFT and nothing else. Other targets refuse the whole
            // d-pad.
            if (target >= 0 && target <= 3 ? button != SDL_GAMEPAD_BUTTON_DPAD_UP + target : dpad) return;
        }
        // Adding 1 keeps 0 free as the code for a cleared binding, so button 0 is stored as 1.
        if (settings_route(m)) model_store_captured_button(m, button + 1);
        else t.capture_pad_binding(m, player, target, 1, button, 0);
        finish_capture(m);
        return;
    }
    const int a = e.gaxis.axis, value = e.gaxis.value;
    if (value >= -kAxisThreshold && value <= kAxisThreshold) return;
    if (psx) {
        const bool stick = a >= 0 && a <= 3;
        // On the PlayStation the stick axes 0 to 3 serve only targets 16 to 23. Axes 4 and 5, the
        // triggers, pass for whatever target, and other axes are refused.
        if (stick ? !(target >= 16 && target <= 23) : !(a == 4 || a == 5)) return;
    }
    // The direction is part of the binding: axis 0 pushed to -25000 is stored as 100, or goes to
    // the binding files as axis 0 with sign -1.
    if (settings_route(m)) model_store_captured_button(m, axis_code(a, value));
    else t.capture_pad_binding(m, player, target, 2, a, value > 0 ? 1 : -1);
    finish_capture(m);
}

}  // namespace

void route_capture_event(LauncherModel* m, const SDL_Event& e, const ConnectedGamepad* pads, int count,
                         const CaptureTargets& t) {
    if (!capture_running(m)) return;
    if (e.type == SDL_EVENT_KEY_DOWN) {
        route_key_down(m, e.key, t);
        return;
    }
    if (m->pad_key_capture || !m->capture_active) return;   // hotkey and pad-key captures take keys only
    if (key_capture(m)) {
        const int button = e.button.button;
        // Mouse buttons need a console with at least two slots and a capture that accepts them.
        // They are stored as 512 plus the button, above SDL's scancodes, so the left button
        // becomes 513.
        if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN && slot_count(m) >= 2 && m->capture_accepts_mouse && button >= 1 &&
            button <= 5) {
            t.set_key_binding_slot(m, player_of(m) + 1, m->capture_button, m->capture_slot, 512 + button);
            finish_capture(m);
        }
        return;
    }
    // A shortcut capture whose bindings are not in the settings block goes through the ordinary
    // pad rules.
    if (m->shortcut_capture && m->settings_bindings) route_shortcut_pad(m, e, t);
    else route_pad(m, e, pads, count, t);
}

// ---- 4. Per frame ----------------------------------------------------------------------

void poll_capture_pads(LauncherModel* m, const ConnectedGamepad* pads, int count, const CaptureTargets& t) {
    if (!m || !pad_capture(m)) return;
    const SDL_JoystickID pad = capture_expected_pad(m, pads, count);
    if (!pad) return;
    // Checked per frame as well as per event, so the wait ends even if the pad sends nothing more
    // after coming to rest.
    if (m->map_all_pad) {
        if (t.pad_idle(pad)) m->map_all_pad = false;
        return;
    }
    const int target = m->capture_button;
    if (!profile_is(m, "psx") || target < 0 || target > 3) return;
    const int button = SDL_GAMEPAD_BUTTON_DPAD_UP + target;
    // A direction that was already down sends no new press event, so the held state is read
    // instead. For target 1 that is button 12, bit 4096 of the mask.
    if (t.button_mask(pad) & (1u << button)) {
        t.capture_pad_binding(m, player_of(m) + 1, target, 1, button, 0);
        finish_capture(m);
    }
}
