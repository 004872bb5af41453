// Model accessors for players, ports and input sources.
//
// Sections:
//   1. Players and input sources
//   2. Controller types, deadzones, mouse and motion, skip-launcher
//   3. Multitap and virtual stylus
//   4. Memory cards
//   5. Paks
#include "lumora/model/model_players.h"

#include "lumora/model/console_profiles.h"
#include "lumora/model/file_helpers.h"
#include "lumora/model/memory_card.h"
#include "lumora/model/model_cycles.h"

#include <climits>
#include <cstdio>
#include <cstring>

using namespace model_cycles;

namespace {

// These numbers are what player_input_source holds in the settings, and cycling steps through them
// with modulo 3, so they must stay 0, 1 and 2 without gaps.
enum InputSource { kSourceNone = 0, kSourceKeyboard = 1, kSourceGamepad = 2 };

// Brings an out-of-range player to the nearest valid one, so -1 reads as player 1 and 9 as player
// 8, and the result can index the per-player arrays.
int player_index(int player) { return clamp_value(player, 0, kMaxPlayers - 1); }
// Only players 1 and 2 carry a controller type of their own here.
int typed_player_index(int player) { return player <= 0 ? 0 : 1; }

// Both the profile and its code may be null; either one counts as not being a PlayStation.
bool is_psx(const LauncherModel* m) {
    return m->profile && m->profile->code && std::strcmp(m->profile->code, "psx") == 0;
}

bool profile_has_controller_types(const LauncherModel* m) {
    return m->profile && m->profile->controller_types && m->profile->controller_type_count > 0;
}

// Finds the type by its id, not by its position in the list. Returns null when the profile has no
// list or the id is not in it, which callers use as the test for a valid id.
const ControllerType* profile_controller_type(const LauncherModel* m, int id) {
    if (!profile_has_controller_types(m)) return nullptr;
    for (int i = 0; i < m->profile->controller_type_count; ++i)
        if (m->profile->controller_types[i].id == id) return &m->profile->controller_types[i];
    return nullptr;
}

// Offering and enabling are separate flags. Unless both are set, neither a user's choice nor a
// change of input source touches the stored type.
bool controller_types_choosable(const LauncherModel* m) {
    return m->controller_types_offered && m->controller_types_enabled;
}

// Without a profile list, a keyboard plays digital (2) and a gamepad analog (1).
void follow_input_with_controller_type(LauncherModel* m, int p) {
    if (!controller_types_choosable(m) || profile_has_controller_types(m)) return;
    int source = m->settings.player_input_source[p];
    if (source == kSourceKeyboard) m->settings.player_controller_type[p] = 2;
    else if (source == kSourceGamepad) m->settings.player_controller_type[p] = 1;
}

// Resets the pad in both places it is kept: the model's id and name, and the settings' number and
// identifier. The settings number is 1-based, so 0 there means no pad.
void clear_gamepad(LauncherModel* m, int p) {
    m->pad_id[p] = 0;
    m->settings.player_gamepad_number[p] = 0;
    m->pad_name[p][0] = '\0';
    m->settings.player_gamepad_id[p][0] = '\0';
}

int players_clamped(const LauncherModel* m) { return clamp_value(m->players, 1, kMaxPlayers); }

// Without the multitap a PlayStation has two ports.
int ports_in_use(const LauncherModel* m) {
    int players = players_clamped(m);
    // The conditional covers the whole && chain. Four players on a PlayStation without the
    // multitap give 2, with it 4; the players > 2 test keeps a one-player game at 1 instead of
    // raising it to 2.
    return players > 2 && is_psx(m) && !m->settings.multitap ? 2 : players;
}

bool valid_memcard_slot(int slot) { return slot == 0 || slot == 1; }

bool visible_pak_slot(const LauncherModel* m, int slot) { return slot >= 0 && slot < model_pak_slot_count(m); }

}  // namespace

// ---- 1. Players and input sources ---------------------------------------------------

int model_active_player_count(const LauncherModel* model) { return model ? ports_in_use(model) : 1; }

// The netplay host's own limit wins while netplay is on, but only when it is above 1. Otherwise
// the model's player count decides. The result is at least 2, since a match needs an opponent: a
// one-player model still gives 2.
int model_match_player_limit(const LauncherModel* model, int lan) {
    if (!model) return 2;
    const MeridoLauncherCNetplayHost* host = model->netplay_host;
    if (model->netplay_on && host && host->match_player_limit) {
        // lan is reduced to a plain yes or no before it reaches the host callback.
        int limit = host->match_player_limit(host->user, lan != 0);
        if (limit > 1) return limit > kMaxPlayers ? kMaxPlayers : limit;
    }
    int players = model->players > kMaxPlayers ? kMaxPlayers : model->players;
    return players > 1 ? players : 2;
}

// Stores the source first and adjusts the controller type last, because
// follow_input_with_controller_type reads the stored source. For none or keyboard the slot, name
// and identifier arguments are ignored and the old pad is cleared.
void model_set_player_input(LauncherModel* model, int player, int source, int gamepad_slot, const char* name,
                            const char* identifier) {
    if (!model) return;
    int p = player_index(player);
    int s = clamp_value(source, kSourceNone, kSourceGamepad);
    model->settings.player_input_source[p] = s;
    if (s == kSourceGamepad) {
        model->pad_id[p] = gamepad_slot;
        // The settings count pads from 1, so slot 0 is stored as 1. A negative slot becomes 0, and
        // the INT_MAX bound keeps the + 1 from overflowing. pad_id keeps the slot exactly as
        // passed.
        model->settings.player_gamepad_number[p] = gamepad_slot >= 0 && gamepad_slot < INT_MAX ? gamepad_slot + 1 : 0;
        // "Gamepad" is a placeholder: model_player_input_label compares against this exact text
        // and then prefers the stored identifier, so the two strings must stay the same.
        copy_text_bounded(model->pad_name[p], sizeof model->pad_name[p], name ? name : "Gamepad");
        copy_text_bounded(model->settings.player_gamepad_id[p], sizeof model->settings.player_gamepad_id[p], identifier);
    } else {
        clear_gamepad(model, p);
    }
    follow_input_with_controller_type(model, p);
}

// Steps none, keyboard, gamepad and back to none. Unlike model_set_player_input it leaves the pad
// fields alone, so returning to the gamepad source shows the same pad label as before.
void model_cycle_player_input(LauncherModel* model, int player) {
    if (!model) return;
    int p = player_index(player);
    int32_t& source = model->settings.player_input_source[p];
    // Clamping comes before the step, so a stray stored value still lands in range: 7 is read as 2
    // and becomes 0, -5 is read as 0 and becomes 1.
    source = (clamp_value(source, kSourceNone, kSourceGamepad) + 1) % 3;
    follow_input_with_controller_type(model, p);
}

// Acts on player 1 only, and does nothing at all when the host offers no mouse, even if with_mouse
// is 0. Choosing the keyboard here also drops player 1's pad.
void model_use_keyboard_input(LauncherModel* model, int with_mouse) {
    if (!model || !model->mouse_offered) return;
    model->settings.player_input_source[0] = kSourceKeyboard;
    clear_gamepad(model, 0);
    follow_input_with_controller_type(model, 0);
    model->settings.mouse_enabled = with_mouse != 0;
}

// For a gamepad the label is the device name if a real one is known, then the identifier from the
// settings, then plain "Gamepad". The name lives in the model, not in the settings block, so the
// identifier is what a restored choice can still show.
const char* model_player_input_label(const LauncherModel* model, int player) {
    if (!model) return "None";
    int p = player_index(player);
    int source = model->settings.player_input_source[p];
    if (source == kSourceKeyboard)
        return p == 0 && model->mouse_offered && model->settings.mouse_enabled ? "Keyboard + Mouse" : "Keyboard";
    // Nothing is clamped here: a value below 0 reads as "None" and one above 2 falls through to
    // the gamepad labels.
    if (source <= kSourceNone) return "None";
    const char* name = model->pad_name[p];
    if (name[0] && std::strcmp(name, "Gamepad") != 0) return name;
    if (model->settings.player_gamepad_id[p][0]) return model->settings.player_gamepad_id[p];
    return "Gamepad";
}

// ---- 2. Controller types, deadzones, mouse and motion, skip-launcher ----------------

void model_set_controller_type(LauncherModel* model, int player, int type) {
    if (!model || !controller_types_choosable(model)) return;
    int p = typed_player_index(player);
    int32_t& stored = model->settings.player_controller_type[p];
    if (profile_has_controller_types(model)) {
        if (profile_controller_type(model, type)) stored = type;
    } else if (model->settings.player_input_source[p] == kSourceKeyboard) {
        if (type == 2) stored = 2;
    } else {
        stored = clamp_value(type, 1, 2);
    }
}

// The player's chosen controller type overrides the profile's count when its id is in the
// profile's list. Without a model or profile the answer is 12. The clamp to kMaxBindingButtons
// bounds whatever count the profile gives.
int model_binding_button_count(const LauncherModel* model, int player) {
    if (!model || !model->profile) return 12;
    int count = model->profile->button_count;
    if (const ControllerType* type =
            profile_controller_type(model, model->settings.player_controller_type[typed_player_index(player)]))
        count = type->button_count;
    return clamp_value(count, 0, kMaxBindingButtons);
}

bool model_deadzone_offered(const LauncherModel* model) {
    return model && (!model->settings_bindings || model->deadzone_offered);
}

void model_set_player_deadzone(LauncherModel* model, int player, int deadzone) {
    if (model) model->settings.player_deadzone[player_index(player)] = clamp_value(deadzone, 0, 100);
}

void model_adjust_player_deadzone(LauncherModel* model, int player, int step) {
    if (!model) return;
    int32_t& deadzone = model->settings.player_deadzone[player_index(player)];
    // The sum is made in 64 bits so a huge step cannot overflow before the clamp: 95 plus 10 ends
    // at 100, and 3 minus 10 at 0.
    deadzone = clamp_value(int64_t(deadzone) + step, 0, 100);
}

// Player 1's value drives the cycle and is written to both players, so a differing value for
// player 2 is lost on the first step.
void model_cycle_shared_deadzone(LauncherModel* model) {
    if (!model) return;
    // Integer division rounds down to a multiple of 5 before adding 5: 12 goes to 10 and then 15.
    // A stored 50 or more gives 55, which the next line wraps to 0.
    int deadzone = clamp_value(model->settings.player_deadzone[0], 0, 50) / 5 * 5 + 5;
    if (deadzone > 50) deadzone = 0;
    model->settings.player_deadzone[0] = deadzone;
    model->settings.player_deadzone[1] = deadzone;
}

// Returns a static buffer, so the text holds only until the next call. Values above 50, which the
// per-player setters allow up to 100, are shown as 50%.
const char* model_shared_deadzone_label(const LauncherModel* model) {
    static char label[8];
    std::snprintf(label, sizeof label, "%d%%", model ? clamp_value(model->settings.player_deadzone[0], 0, 50) : 0);
    return label;
}

void model_set_mouse_sensitivity(LauncherModel* model, float sensitivity) {
    if (!model) return;
    // Written so that a NaN lands on the low end.
    model->settings.mouse_sensitivity = !(sensitivity >= 0.01f) ? 0.01f : sensitivity > 0.5f ? 0.5f : sensitivity;
}

void model_toggle_invert_x(LauncherModel* model) {
    if (model) flip(model->settings.mouse_invert_x);
}

void model_toggle_invert_y(LauncherModel* model) {
    if (model) flip(model->settings.mouse_invert_y);
}

// mouse_button is 0 to 2; others are ignored. Every negative console_button is stored as -1, and
// no upper bound is checked here.
void model_set_mouse_button_binding(LauncherModel* model, int mouse_button, int console_button) {
    if (!model || mouse_button < 0 || mouse_button > 2) return;
    model->settings.mouse_button_binding[mouse_button] = console_button < 0 ? -1 : console_button;
}

void model_set_gyro_sensitivity(LauncherModel* model, float sensitivity) {
    if (!model || !model->motion_offered) return;
    // The negated comparison is true for NaN as well, so NaN becomes 0.25 instead of being stored.
    model->settings.motion_sensitivity = !(sensitivity >= 0.25f) ? 0.25f : sensitivity > 4.0f ? 4.0f : sensitivity;
}

// Switching off takes effect at once. Switching on only opens the confirmation, and the setting
// changes when model_confirm_skip_launcher runs; cancelling closes the question and leaves the
// setting as it was.
void model_toggle_skip_launcher(LauncherModel* model) {
    if (!model) return;
    if (model->settings.skip_launcher) model->settings.skip_launcher = 0;
    else model->skip_launcher_confirm_open = true;
}

void model_confirm_skip_launcher(LauncherModel* model) {
    if (!model) return;
    model->settings.skip_launcher = 1;
    model->skip_launcher_confirm_open = false;
}

void model_cancel_skip_launcher(LauncherModel* model) {
    if (model) model->skip_launcher_confirm_open = false;
}

// ---- 3. Multitap and virtual stylus -------------------------------------------------

bool model_multitap_supported(const LauncherModel* model) { return model && model->players > 2 && is_psx(model); }

bool model_multitap_enabled(const LauncherModel* model) {
    return model_multitap_supported(model) && model->settings.multitap;
}

// After the switch, the player shown on the controller screen must still have a port. With four
// players and controller_player at 3, turning the multitap off makes the limit 2 and moves the
// selection to 1.
void model_toggle_multitap(LauncherModel* model) {
    if (!model_multitap_supported(model)) return;
    flip(model->settings.multitap);
    int limit = model->settings.multitap ? players_clamped(model) : 2;
    if (model->controller_player >= limit) model->controller_player = limit - 1;
    if (model->controller_player < 0) model->controller_player = 0;
}

// Ruled out only when the controller type is fixed and that fixed default is digital (2). If the
// player may change the type, or the default is another one, the option stays available.
bool model_multitap_analog_supported(const LauncherModel* model) {
    return model_multitap_supported(model) &&
           !(!model->controller_types_enabled && model->default_controller_type == 2);
}

// The stored switch counts only while the option is supported; it is kept, not cleared, when
// support is absent.
bool model_multitap_analog_enabled(const LauncherModel* model) {
    return model_multitap_analog_supported(model) && model->settings.multitap_analog;
}

void model_toggle_multitap_analog(LauncherModel* model) {
    if (model_multitap_analog_supported(model)) flip(model->settings.multitap_analog);
}

bool model_virtual_stylus_supported(const LauncherModel* model) { return model && model->virtual_stylus_offered; }

// The stylus is on unless switched off (-1): an untouched 0 counts as on.
bool model_virtual_stylus_enabled(const LauncherModel* model) {
    return model_virtual_stylus_supported(model) && model->settings.virtual_stylus >= 0;
}

void model_toggle_virtual_stylus(LauncherModel* model) {
    if (!model_virtual_stylus_supported(model)) return;
    // Writes 1 or -1, never 0, so the first toggle of an untouched setting turns the stylus off.
    model->settings.virtual_stylus = model->settings.virtual_stylus < 0 ? 1 : -1;
}

// ---- 4. Memory cards ----------------------------------------------------------------

void model_refresh_memcard_answer(LauncherModel* model, int slot) {
    if (!model || !valid_memcard_slot(slot)) return;
    const char* path = model->settings.memcard_path[slot];
    if (!model->memcard_hook || !path[0]) return;
    MemcardAnswer answer;
    // The hook may fill only part of the record, so unwritten blocks must read as not in use.
    std::memset(&answer, 0, sizeof answer);
    if (!model->memcard_hook(path, &answer)) return;
    uint16_t state = 0;
    // Packs the 15 block flags into one mask: blocks 0 and 3 in use give 1 + 8 = 9. Any non-zero
    // byte counts as in use.
    for (int i = 0; i < 15; ++i)
        if (answer.blocks[i]) state = uint16_t(state | (1u << i));
    model->memcard_state[slot] = state;
    model->memcard_valid[slot] = answer.status != 0;
    // Set even when status is 0: answered says the hook replied, while memcard_valid says whether
    // the reply describes a valid card.
    model->memcard_answered[slot] = true;
}

// Everything known about the previous card is dropped before the host is asked, so a failed or
// absent answer cannot leave the old card's blocks showing for the new path.
void model_set_memcard_path(LauncherModel* model, int slot, const char* path) {
    if (!model || !valid_memcard_slot(slot)) return;
    copy_text_bounded(model->settings.memcard_path[slot], sizeof model->settings.memcard_path[slot], path);
    model->memcard_state[slot] = 0;
    model->memcard_created[slot] = false;
    model->memcard_valid[slot] = false;
    model->memcard_answered[slot] = false;
    model_refresh_memcard_answer(model, slot);
}

bool model_create_memcard(LauncherModel* model, int slot, const char* path) {
    if (!model || !valid_memcard_slot(slot) || !path || !*path) return false;
    // A card made where the settings could not point to would be lost.
    if (std::strlen(path) >= sizeof model->settings.memcard_path[slot]) return false;
    if (write_blank_memcard(path) != 0) return false;
    model_set_memcard_path(model, slot, path);
    // Must follow model_set_memcard_path, which resets this flag.
    model->memcard_created[slot] = true;
    return true;
}

void model_toggle_memcard_slot(LauncherModel* model, int slot) {
    if (model && valid_memcard_slot(slot)) flip(model->settings.memcard_enabled[slot]);
}

// Sources are tried in order: the host's answer, then 0 for a card just created here or when a
// hook exists but has not answered, then the profile's probe. Fixed masks, one per slot, are used
// when none of these applies.
uint16_t model_memcard_slot_state(const LauncherModel* model, int slot) {
    if (!model || !valid_memcard_slot(slot)) return 0;
    if (model->memcard_answered[slot]) return model->memcard_state[slot];
    if (model->memcard_created[slot] || model->memcard_hook) return 0;
    if (model->profile && model->profile->memcard_probe && model->profile->memcard_probe(model, slot))
        return model->memcard_state[slot];
    return slot == 0 ? 37 : 9;
}

// ---- 5. Paks ------------------------------------------------------------------------

int model_pak_slot_count(const LauncherModel* model) {
    if (!model) return 0;
    int slots = ports_in_use(model);
    if (!model->profile || !model->profile->paks_follow_players)
        slots = slots < model->pak_slot_count ? slots : model->pak_slot_count;
    return clamp_value(slots, 0, kPakSlots);
}

// The old answer is wiped first, so every early return leaves the slot marked as having none. The
// range test uses kPakSlots, not the visible count, so slots hidden at the moment can be refreshed
// too.
void model_refresh_pak_info(LauncherModel* model, int slot) {
    if (!model || slot < 0 || slot >= kPakSlots) return;
    std::memset(model->pak_info_answer[slot], 0, sizeof model->pak_info_answer[slot]);
    model->pak_info_valid[slot] = false;
    const char* file = model->settings.pak_file[slot];
    if (!model->pak_info || !file[0]) return;
    const char* save = model->settings.pak_save_file[slot][0] ? model->settings.pak_save_file[slot] : nullptr;
    // The host writes into a local buffer, so a call that fails halfway leaves nothing in the
    // model.
    uint8_t answer[kPakAnswerSize] = {};
    if (!model->pak_info(file, save, answer, 0)) return;
    std::memcpy(model->pak_info_answer[slot], answer, sizeof answer);
    model->pak_info_valid[slot] = true;
}

// The slot test also covers a null model, whose slot count is 0. Setting a file turns the pak on
// even if it was switched off; an empty path leaves the switch alone. The refresh comes last
// because it reads the stored path.
void model_set_pak_file(LauncherModel* model, int slot, const char* path) {
    if (!visible_pak_slot(model, slot)) return;
    copy_text_bounded(model->settings.pak_file[slot], sizeof model->settings.pak_file[slot], path);
    if (model->settings.pak_file[slot][0]) model->settings.pak_enabled[slot] = 1;
    model_refresh_pak_info(model, slot);
}

void model_set_pak_save_file(LauncherModel* model, int slot, const char* path) {
    if (!visible_pak_slot(model, slot)) return;
    copy_text_bounded(model->settings.pak_save_file[slot], sizeof model->settings.pak_save_file[slot], path);
    model_refresh_pak_info(model, slot);
}

// The switch returns to 0, which with no file means off, and the refresh then finds no file and
// only wipes the cached answer.
void model_clear_pak(LauncherModel* model, int slot) {
    if (!visible_pak_slot(model, slot)) return;
    model->settings.pak_file[slot][0] = '\0';
    model->settings.pak_save_file[slot][0] = '\0';
    model->settings.pak_enabled[slot] = 0;
    model_refresh_pak_info(model, slot);
}

// The switch: positive on, negative off, 0 follows whether a pak file is set.
bool model_pak_enabled(const LauncherModel* model, int slot) {
    if (!visible_pak_slot(model, slot)) return false;
    int on = model->settings.pak_enabled[slot];
    return on > 0 || (on == 0 && model->settings.pak_file[slot][0]);
}

void model_toggle_pak(LauncherModel* model, int slot) {
    if (!visible_pak_slot(model, slot)) return;
    // Starts from the effective state, so an untouched 0 with a file set counts as on and becomes
    // -1. The result is always an explicit choice that no longer follows the file.
    model->settings.pak_enabled[slot] = model_pak_enabled(model, slot) ? -1 : 1;
}
