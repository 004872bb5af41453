// Binding capture state and the settings-held codes.
//
// Sections:
//   1. Console-button and shortcut captures
//   2. Map All Bindings
//   3. Storing captured codes
//   4. Hotkey and pad-key captures
//   5. Resets
//   6. Names
#include "lumora/model/binding_capture.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/model_cycles.h"
#include "lumora/model/model_players.h"

#include <cstring>
#include <initializer_list>

using model_cycles::clamp_value;

// Maps a step to the button index captured at it, so step 4 captures button 16 and step 8 button
// 6. Each index from 0 to 23 appears exactly once; a duplicate would ask for one button twice and
// leave another out.
const int map_all_order[kMapAllSteps] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4,
                                         20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

namespace {

enum InputSource { kSourceGamepad = 2 };

// Without a profile the first 12 buttons can be captured. With one, its button count is bounded by
// kMaxBindingButtons, and a count of 0 makes every button invalid.
int capture_button_limit(const LauncherModel* m) {
    if (!m->profile) return 12;
    return clamp_value(m->profile->button_count, 0, kMaxBindingButtons);
}

bool valid_button(const LauncherModel* m, int button) { return button >= 0 && button < capture_button_limit(m); }

// Starts a console-button capture; the caller has checked the button.
void start_button_capture(LauncherModel* m, int button, int slot, bool pad) {
    m->capture_active = true;
    m->capture_button = button;
    m->capture_slot = slot;
    m->capture_accepts_mouse = true;
    m->capture_pad = pad;
    // Clearing the other kinds keeps one capture running at a time. The map-all fields are left
    // alone, because model_advance_map_all starts each step through here and the run must outlive
    // it.
    m->pad_key_capture = false;
    m->shortcut_capture = false;
    m->hotkey_capture = false;
}

// The clamp keeps the result usable as an index into the per-player settings arrays, whatever the
// field holds.
int controller_player(const LauncherModel* m) { return clamp_value(m->controller_player, 0, kMaxPlayers - 1); }

bool controller_player_on_gamepad(const LauncherModel* m) {
    int p = controller_player(m);
    // Both conditions are needed: a player set to gamepad input but with an empty gamepad id
    // counts as not being on a gamepad.
    return m->settings.player_input_source[p] == kSourceGamepad && m->settings.player_gamepad_id[p][0];
}

bool is_psx(const LauncherModel* m) {
    return m->profile && m->profile->code && std::strcmp(m->profile->code, "psx") == 0;
}

// Shortcut codes live in 8 fields; the host names at most that many.
bool valid_shortcut(const LauncherModel* m, int index) {
    return index >= 0 && index < m->shortcut_count && index < 8;
}

}  // namespace

// ---- 1. Console-button and shortcut captures ----------------------------------------

void model_begin_key_capture(LauncherModel* model, int button) {
    if (model && valid_button(model, button)) start_button_capture(model, button, 0, false);
}

void model_begin_binding_capture(LauncherModel* model, int button, int slot) {
    // Any slot other than 1 becomes slot 0.
    if (model && valid_button(model, button)) start_button_capture(model, button, slot == 1 ? 1 : 0, false);
}

void model_begin_pad_capture(LauncherModel* model, int button) {
    if (!model) return;
    // With an invalid button such as -1, a running capture keeps its target and slot and only
    // changes device; this works for a shortcut capture too. With no capture running, nothing
    // happens.
    if (valid_button(model, button)) start_button_capture(model, button, 0, true);
    else if (model->capture_active) model->capture_pad = true;
}

void model_begin_shortcut_capture(LauncherModel* model, int index, int pad) {
    if (!model || !valid_shortcut(model, index)) return;
    // A refusal left from an earlier attempt must not be taken for the outcome of this one.
    model->shortcut_refused = false;
    model->capture_active = true;
    model->shortcut_capture = true;
    model->capture_pad = pad != 0;
    // For a shortcut capture this field holds the shortcut index, not a console button;
    // shortcut_capture tells store_captured_code which of the two it is.
    model->capture_button = index;
    model->capture_slot = 0;
    model->hotkey_capture = false;
    model->pad_key_capture = false;
}

// Stops a console-button or shortcut capture together with a map-all run. Hotkey and pad-key
// captures have their own flags and end functions, so they are not touched here.
void model_end_capture(LauncherModel* model) {
    if (!model) return;
    model->capture_active = false;
    model->shortcut_capture = false;
    model->capture_pad = false;
    model->map_all_active = false;
    model->map_all_pad = false;
    model->map_all_step = 0;
}

// ---- 2. Map All Bindings ------------------------------------------------------------

void model_begin_map_all(LauncherModel* model) {
    if (!model || !is_psx(model) || !valid_button(model, map_all_order[0])) return;
    model->map_all_step = 0;
    model->map_all_active = true;
    model->map_all_pad = false;
    start_button_capture(model, map_all_order[0], 0, controller_player_on_gamepad(model));
}

void model_advance_map_all(LauncherModel* model) {
    if (!model || !model->map_all_active) return;
    // The sum is made in 64 bits so that it cannot overflow an int, and the clamp turns a negative
    // step into 1. Step 23 gives 24, which ends the run below.
    int step = clamp_value(int64_t(model->map_all_step) + 1, 1, kMapAllSteps);
    if (step >= kMapAllSteps) {
        model->map_all_active = false;
        model->map_all_pad = false;
        model->capture_active = false;
        model->capture_pad = false;
        model->map_all_step = 0;
        return;
    }
    model->map_all_step = step;
    // The device is looked up again at every step, so a change of the player's input source takes
    // effect from the next button on.
    bool pad = controller_player_on_gamepad(model);
    // Once set, this stays set until the run ends, even if a later step is captured from the
    // keyboard.
    if (pad) model->map_all_pad = true;
    if (valid_button(model, map_all_order[step])) start_button_capture(model, map_all_order[step], 0, pad);
}

// ---- 3. Storing captured codes ------------------------------------------------------

namespace {

// Returns a reference, so callers both read and write the code through it. The index must already
// be within the 8 fields.
int32_t& shortcut_code(LauncherModel* m, int index, bool pad) {
    return (pad ? m->settings.shortcut_pads : m->settings.shortcut_keys)[index];
}

// The host's binding of shortcut i, or -1 when the host does not keep it.
int host_binding(const LauncherModel* m, int index, bool pad) {
    // Both callbacks must be present. store_shortcut_code relies on this: a result of 0 or more
    // means that the store callback can be called without a null check.
    return m->host_shortcut_binding && m->store_host_shortcut_binding
               ? m->host_shortcut_binding(m->user, index, pad ? 1 : 0)
               : -1;
}

void store_shortcut_code(LauncherModel* m, int index, int code, bool pad) {
    if (host_binding(m, index, pad) < 0) {
        shortcut_code(m, index, pad) = code;
        return;
    }
    char reason[sizeof m->shortcut_refusal] = "";
    if (m->store_host_shortcut_binding(m->user, index, pad ? 1 : 0, code, reason, int(sizeof reason))) {
        m->shortcut_refused = false;
        // The binding is read back after an accepted store, so the settings show what the host
        // really holds; the requested code is used only if the host now reports none.
        const int kept = host_binding(m, index, pad);
        shortcut_code(m, index, pad) = kept >= 0 ? kept : code;
        return;
    }
    // On refusal the settings code is left unchanged, and the index, device, code and reason are
    // recorded together.
    m->shortcut_refused = true;
    m->refused_shortcut = index;
    m->refused_pad = pad;
    m->refused_code = code;
    // The host fills this buffer and might not terminate it. It has the same size as
    // shortcut_refusal, so the whole of it can be copied.
    reason[sizeof reason - 1] = '\0';
    std::memcpy(m->shortcut_refusal, reason, sizeof reason);
}

void store_captured_code(LauncherModel* m, int code, bool pad) {
    // Input from the wrong device is dropped: a key pressed during a gamepad capture stores
    // nothing.
    if (!m->capture_active || m->capture_pad != pad) return;
    if (m->shortcut_capture) {
        if (valid_shortcut(m, m->capture_button)) store_shortcut_code(m, m->capture_button, code, pad);
        return;
    }
    // The player is read when the code arrives, not when the capture began, so the code goes to
    // the player selected at that moment.
    int p = controller_player(m);
    int button = m->capture_button;
    // The button is checked again here, against this player's own button count, before it is used
    // as an index.
    if (button < 0 || button >= model_binding_button_count(m, p)) return;
    (pad ? m->settings.pad_bindings : m->settings.key_bindings)[p][button] = code;
}

}  // namespace

void model_store_captured_key(LauncherModel* model, int code) {
    if (model) store_captured_code(model, code, false);
}

void model_store_captured_button(LauncherModel* model, int code) {
    if (model) store_captured_code(model, code, true);
}

void model_refresh_host_shortcuts(LauncherModel* model) {
    if (!model) return;
    for (int i = 0; i < model->shortcut_count && i < 8; ++i) {
        for (bool pad : {false, true}) {
            const int code = host_binding(model, i, pad);
            // A negative result means that the host does not keep this shortcut, so the code in
            // the settings stays.
            if (code >= 0) shortcut_code(model, i, pad) = code;
        }
    }
}

int captured_button_code(const LauncherModel* model, int shortcut_index, int pad_button) {
    if (pad_button < 0) return 0;
    // A negative assist index means there is no assist shortcut, so a shortcut_index of -1 does
    // not match it by accident.
    bool assist = model && model->assist_shortcut_index >= 0 && shortcut_index == model->assist_shortcut_index;
    // The assist shortcut stores a chord mask; bit 31 would not fit the int that holds it.
    if (assist) return pad_button < 31 ? 1000 + (1 << pad_button) : 0;
    // Adding 1 keeps 0 free for "no code". Button 5 gives 6 here, but 1000 + 32 = 1032 for the
    // assist shortcut.
    return pad_button < 32 ? pad_button + 1 : 0;
}

// ---- 4. Hotkey and pad-key captures -------------------------------------------------

void model_begin_hotkey_capture(LauncherModel* model, int action) {
    // An invalid action returns before anything is cleared, so a capture already running goes on.
    if (!model || action < 0 || action >= kHotkeyActionCount) return;
    // This ends a console-button, shortcut or map-all capture but not a pad-key capture, which is
    // why that flag is cleared separately.
    model_end_capture(model);
    model->pad_key_capture = false;
    model->hotkey_capture = true;
    model->hotkey_action = action;
}

void model_end_hotkey_capture(LauncherModel* model) {
    if (model) model->hotkey_capture = false;
}

void model_begin_pad_key_capture(LauncherModel* model, int pad_button) {
    if (!model || pad_button < 0 || pad_button >= kPadKeyActionCount) return;
    model_end_capture(model);
    // model_end_capture leaves the hotkey flag alone, so it is cleared here to keep the captures
    // exclusive.
    model->hotkey_capture = false;
    model->pad_key_capture = true;
    model->pad_key_button = pad_button;
}

void model_end_pad_key_capture(LauncherModel* model) {
    if (model) model->pad_key_capture = false;
}

// ---- 5. Resets ----------------------------------------------------------------------

void model_reset_player_bindings(LauncherModel* model, int player) {
    // Nothing is reset unless the bindings are held in the settings and default settings were
    // supplied to copy from.
    if (!model || !model->settings_bindings || !model->has_default_settings) return;
    int p = clamp_value(player, 0, kMaxPlayers - 1);
    std::memcpy(model->settings.key_bindings[p], model->default_settings.key_bindings[p],
                sizeof model->settings.key_bindings[p]);
    std::memcpy(model->settings.pad_bindings[p], model->default_settings.pad_bindings[p],
                sizeof model->settings.pad_bindings[p]);
}

void model_reset_shortcuts(LauncherModel* model) {
    if (!model) return;
    // The defaults go into the settings first, because the loop below takes the codes it sends to
    // the host from there.
    std::memcpy(model->settings.shortcut_keys, model->default_shortcut_keys, sizeof model->settings.shortcut_keys);
    std::memcpy(model->settings.shortcut_pads, model->default_shortcut_pads, sizeof model->settings.shortcut_pads);
    // What the host keeps is reset there, or the next refresh would bring the old codes back.
    for (int i = 0; i < model->shortcut_count && i < 8; ++i)
        for (bool pad : {false, true})
            if (host_binding(model, i, pad) >= 0) store_shortcut_code(model, i, shortcut_code(model, i, pad), pad);
    // Where the host refused a default, this puts the code it still holds back into the settings.
    model_refresh_host_shortcuts(model);
}

// ---- 6. Names -----------------------------------------------------------------------

const char* pad_button_name(int button) {
    static constexpr const char* kNames[kPadKeyActionCount] = {"Up", "Down", "Left", "Right", "A", "B",
                                                               "X",  "Y",    "L",    "R",     "Start", "Select"};
    return button >= 0 && button < kPadKeyActionCount ? kNames[button] : "?";
}

const char* hotkey_action_name(int action) {
    // The position in the table is the action number. A name left out would be a null pointer that
    // the range check does not catch, so the table must grow with kHotkeyActionCount.
    static constexpr const char* kNames[kHotkeyActionCount] = {
        "Fullscreen",      "Reset",           "Pause",           "Pause (dimmed)",   "Fast-forward",
        "Window bigger",   "Window smaller",  "Volume up",       "Volume down",      "FPS readout",
        "Toggle renderer", "Solar level up",  "Solar level down", "Resume live solar", "Rewind",
        "Save states menu", "Open launcher",  "Fast-forward toggle",
    };
    return action >= 0 && action < kHotkeyActionCount ? kNames[action] : "?";
}
