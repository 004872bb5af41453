// Binding labels.
//
// Sections:
//   1. Key labels
//   2. Gamepad tokens and model-held pad codes
//   3. Display-order tables
//   4. Label refresh
#include "lumora/input/binding_labels.h"

#include "lumora/input/binding_dispatch.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <cstdio>
#include <cstring>
#include <string>

// ---- 1. Key labels ------------------------------------------------------------------

void key_binding_label(int code, char out[kBindingLabelSize]) {
    if (!out) return;
    const char* text = "(unbound)";
    char mouse[8];
    // Mouse buttons sit above the scancodes: 513 - 512 gives "Mouse1" and 517 gives "Mouse5". The
    // buffer takes the six characters and the NUL.
    if (code >= 513 && code <= 517) {
        std::snprintf(mouse, sizeof mouse, "Mouse%d", code - 512);
        text = mouse;
    } else if (code != 0) {
        // SDL returns an empty string for a scancode without a name, so the text is replaced only
        // by a non-empty one.
        const char* name = SDL_GetScancodeName(SDL_Scancode(code));
        if (name && *name) text = name;
    }
    copy_text_bounded(out, kBindingLabelSize, text);
}

// ---- 2. Gamepad tokens and model-held pad codes -------------------------------------

const char* gamepad_button_binding_name(int button) {
    if (button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT) return "button";
    const char* name = SDL_GetGamepadStringForButton(SDL_GamepadButton(button));
    if (!name) return "button";
    // SDL's word is on the left and the replacement on the right; a token not listed here is
    // returned as SDL gives it.
    static constexpr const char* kWords[][2] = {
        {"back", "select"}, {"leftstick", "l3"}, {"rightstick", "r3"},
        {"leftshoulder", "l1"}, {"rightshoulder", "r1"},
    };
    for (const auto& word : kWords)
        if (std::strcmp(name, word[0]) == 0) return word[1];
    return name;
}

namespace {

const char* axis_name(int axis) {
    const char* name = axis >= 0 && axis < SDL_GAMEPAD_AXIS_COUNT ? SDL_GetGamepadStringForAxis(SDL_GamepadAxis(axis))
                                                                  : nullptr;
    return name ? name : "axis";
}

}  // namespace

void binding_display_name(int code, char* out, size_t size) {
    if (!out || size == 0) return;
    char text[96] = "(unbound)";
    // Buttons are stored plus one so that 0 can mean unbound: code 1 is button 0, "a".
    if (code >= 1 && code <= 99) {
        copy_text_bounded(text, sizeof text, gamepad_button_binding_name(code - 1));
    } else if (code >= 100 && code <= 999) {
        // Each axis takes two codes, the even one negative and the odd one positive. Code 103
        // gives (103 - 100) / 2 = 1 and is odd, so it reads "lefty+".
        std::snprintf(text, sizeof text, "%s%c", axis_name((code - 100) / 2), code % 2 ? '+' : '-');
    } else if (code >= 1000) {
        uint32_t mask = uint32_t(code - 1000);
        // Code 1000 is an empty chord and keeps "(unbound)"; otherwise the text is emptied so that
        // names can be appended. Code 1003 has mask 3, bits 0 and 1, and reads "a + b".
        if (mask) text[0] = '\0';
        for (int i = 0; i < 32; ++i) {
            if (!(mask & (uint32_t(1) << i))) continue;
            // The separator goes in only once a name is there, so the text doesn't begin with " +
            // ".
            if (text[0]) append_format(text, sizeof text, " + ");
            append_format(text, sizeof text, "%s", gamepad_button_binding_name(i));
        }
    }
    std::snprintf(out, size, "%s", text);
}

void pad_input_label(int kind, int code, int sign, char out[kBindingLabelSize]) {
    if (!out) return;
    char text[kBindingLabelSize] = "(unbound)";
    if (kind == 1) {
        // SDL's own token is used here, without the replacement words of
        // gamepad_button_binding_name: the left shoulder reads "leftshoulder", not "l1".
        const char* name = code >= 0 && code < SDL_GAMEPAD_BUTTON_COUNT
                               ? SDL_GetGamepadStringForButton(SDL_GamepadButton(code))
                               : nullptr;
        if (name) copy_text_bounded(text, sizeof text, name);
    } else if (kind == 2) {
        // A sign of 0 counts as positive.
        std::snprintf(text, sizeof text, "%s%c", axis_name(code), sign < 0 ? '-' : '+');
    }
    copy_text_bounded(out, kBindingLabelSize, text);
}

void snes_pad_token_label(const char* token, char out[kBindingLabelSize]) {
    if (!out) return;
    if (!token) token = "";
    static constexpr const char* kTokens[][2] = {
        {"L1", "L1"}, {"Lb", "L1"}, {"R1", "R1"}, {"Rb", "R1"},
        {"L2", "L2"}, {"R2", "R2"}, {"L3", "L3"}, {"R3", "R3"},
        {"Back", "Back"}, {"Guide", "Guide"}, {"Start", "Start"},
        {"DpadUp", "D-Pad Up"}, {"DpadDown", "D-Pad Down"},
        {"DpadLeft", "D-Pad Left"}, {"DpadRight", "D-Pad Right"},
    };
    // "Lb" and "L1" both show as "L1", whatever their case. A token not in the table falls through
    // and is shown as written.
    for (const auto& t : kTokens) {
        if (equals_ignore_case(token, t[0])) {
            copy_text_bounded(out, kBindingLabelSize, t[1]);
            return;
        }
    }
    copy_text_bounded(out, kBindingLabelSize, token);
}

// ---- 3. Display-order tables --------------------------------------------------------

namespace {

// Generic rows: a 0, b 1, x 2, y 3, l 4, r 5, start 6, select 7, up 8, down 9, left 10, right 11.
constexpr int kGenericRows12[] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// Rows 2 and 3, x and y, are left out, so the later buttons move up: button 6 is row 4 (l) here,
// but row 2 (x) in the table of twelve.
constexpr int kGenericRowsGba[] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};
// Indexed by console button, giving the map position. Buttons 4 to 9 move to 6 to 11, and the last
// two cross over: button 10 is position 5 and button 11 is position 4.
constexpr int kSnesGamepadMapPositions[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

bool is_gba(const LauncherModel* model) { return std::strcmp(binding_profile_id(model), "gba") == 0; }

}  // namespace

int generic_keybinds_row_count(const LauncherModel* model) { return is_gba(model) ? 10 : 12; }

int generic_keybinds_row(const LauncherModel* model, int button) {
    // The limit follows the profile, so buttons 10 and 11 give -1 for "gba" instead of reading
    // past its shorter table.
    if (button < 0 || button >= generic_keybinds_row_count(model)) return -1;
    return is_gba(model) ? kGenericRowsGba[button] : kGenericRows12[button];
}

int snes_gamepad_map_position(int button) { return button >= 0 && button < 12 ? kSnesGamepadMapPositions[button] : -1; }

// ---- 4. Label refresh ---------------------------------------------------------------

void refresh_binding_labels(LauncherModel* model, int player) {
    if (!model || player < 1 || player > kMaxPlayers) return;
    const BindingConsoleRow* row = binding_console_row(model);
    // A row without refresh_labels leaves the player's labels as they are.
    if (row && row->refresh_labels) row->refresh_labels(model, player);
}

void refresh_all_binding_labels(LauncherModel* model) {
    // Players count from 1, so the last one, kMaxPlayers, is included. A null model is turned away
    // in each call.
    for (int p = 1; p <= kMaxPlayers; ++p) refresh_binding_labels(model, p);
}
