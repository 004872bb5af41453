// Capture targets: the console dispatch of captured keys and pad inputs, and hotkeys.
#include "lumora/input/capture_targets.h"

#include "lumora/input/binding_bridge.h"
#include "lumora/input/binding_dispatch.h"
#include "lumora/input/binding_file_io.h"
#include "lumora/input/ini_editor.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/launcher_model.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_keycode.h>

#include <string>

// Sends captured keys and pad inputs to the handlers of the current console, and stores hotkeys.
// The three binding functions take players from 1, look up the console's row on each call and do
// nothing when the row or its handler is absent. set_hotkey does not use that row: it writes the
// KeyMap entry of the config file first and then gives the model the matching label.
void set_key_binding(LauncherModel* model, int player, int button, int code) {
    if (!model || player < 1 || player > kMaxPlayers) return;
    const BindingConsoleRow* row = binding_console_row(model);
    if (row && row->set_key) row->set_key(model, player, button, code);
}

void set_key_binding_slot(LauncherModel* model, int player, int button, int slot, int code) {
    if (!model || player < 1 || player > kMaxPlayers || (slot != 0 && slot != 1)) return;
    const BindingConsoleRow* row = binding_console_row(model);
    if (row && row->set_key_slot) row->set_key_slot(model, player, button, slot, code);
}

void capture_pad_binding(LauncherModel* model, int player, int action, int kind, int code, int sign) {
    if (!model || player < 1 || player > kMaxPlayers) return;
    const BindingConsoleRow* row = binding_console_row(model);
    if (row && row->capture_pad) row->capture_pad(model, player, action, kind, code, sign);
}

void set_hotkey(LauncherModel* model, int action, int keycode, int modifiers) {
    const char* key = hotkey_key_name(action);
    if (!model || !key) return;
    std::string value;
    if (keycode != 0) {
        // SDL names some control keycodes with the control character itself.
        std::string name = remove_control_characters(SDL_GetKeyName(SDL_Keycode(keycode)));
        // Without a key name the modifiers are dropped too, so the hotkey becomes unbound instead
        // of a bare "Ctrl+".
        if (!name.empty()) {
            if (modifiers & SDL_KMOD_CTRL) value += "Ctrl+";
            if (modifiers & SDL_KMOD_ALT) value += "Alt+";
            if (modifiers & SDL_KMOD_SHIFT) value += "Shift+";
            value += name;
            if (value.size() > 63) value.resize(63);
        }
    }
    // A keycode of 0 gets here with an empty value: the file is then given "None" while the label
    // reads "(unbound)".
    const bool unbound = value.empty();
    ini_set_key(binding_config_path(), "KeyMap", key, unbound ? "None" : value.c_str());
    copy_text_bounded(model->hotkey_label[action], sizeof model->hotkey_label[action],
                      unbound ? "(unbound)" : value.c_str());
}
