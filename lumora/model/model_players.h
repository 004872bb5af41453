// Model accessors for who plays and with what: active players, input sources with their
// gamepads, controller types, deadzones, mouse and motion, the PlayStation multitap, the
// virtual stylus, memory-card slots and per-player cartridge paks.
//
// Players are 0-based (0-7) and clamped; memory-card slots are 0-1 and pak slots 0-3,
// anything else is ignored. A null model makes a setter do nothing.
#pragma once
#include "lumora/model/launcher_model.h"

#include <cstdint>

// What a host's memcard_hook fills in about one card file (zeroed by the caller).
struct MemcardAnswer {
    int32_t status;        // non-zero: the answer is valid
    int32_t reserved;
    uint8_t blocks[15];    // non-zero: block i in use; becomes bit i of the slot's state
    uint8_t spare;
};
static_assert(sizeof(MemcardAnswer) == 24);

// What a host's pak_info fills in about a Transfer Pak's cartridge (zeroed by the caller;
// texts NUL-terminated).
struct PakInfoAnswer {
    char title[64];              // the cartridge's title
    char save_description[48];   // what its battery save holds; "" without one
    char save_id[32];
    int32_t colour;              // 1 red, 2 blue, 3 yellow, 4 green; other values: none
    int32_t reserved;
};
static_assert(sizeof(PakInfoAnswer) == kPakAnswerSize);

// ---- Players and input
int model_active_player_count(const LauncherModel* model);
int model_match_player_limit(const LauncherModel* model, int lan);
// source: 0 none, 1 keyboard, 2 gamepad (with its slot, display name and identifier).
void model_set_player_input(LauncherModel* model, int player, int source, int gamepad_slot, const char* name,
                            const char* identifier);
void model_cycle_player_input(LauncherModel* model, int player);
void model_use_keyboard_input(LauncherModel* model, int with_mouse);
const char* model_player_input_label(const LauncherModel* model, int player);
void model_set_controller_type(LauncherModel* model, int player, int type);
int model_binding_button_count(const LauncherModel* model, int player);
// The controller screen's Deadzone row: bindings kept in the runtime's files keep the
// deadzone there; a host that holds them in the settings block must keep it too.
bool model_deadzone_offered(const LauncherModel* model);
void model_set_player_deadzone(LauncherModel* model, int player, int deadzone);
void model_adjust_player_deadzone(LauncherModel* model, int player, int step);
// Players 1 and 2 share one deadzone in steps of 5 up to 50.
void model_cycle_shared_deadzone(LauncherModel* model);
const char* model_shared_deadzone_label(const LauncherModel* model);
void model_set_mouse_sensitivity(LauncherModel* model, float sensitivity);
void model_toggle_invert_x(LauncherModel* model);
void model_toggle_invert_y(LauncherModel* model);
void model_set_mouse_button_binding(LauncherModel* model, int mouse_button, int console_button);
void model_set_gyro_sensitivity(LauncherModel* model, float sensitivity);
void model_toggle_skip_launcher(LauncherModel* model);
void model_confirm_skip_launcher(LauncherModel* model);
void model_cancel_skip_launcher(LauncherModel* model);

// ---- Multitap and virtual stylus
bool model_multitap_supported(const LauncherModel* model);
bool model_multitap_enabled(const LauncherModel* model);
void model_toggle_multitap(LauncherModel* model);
bool model_multitap_analog_supported(const LauncherModel* model);
bool model_multitap_analog_enabled(const LauncherModel* model);
void model_toggle_multitap_analog(LauncherModel* model);
bool model_virtual_stylus_supported(const LauncherModel* model);
bool model_virtual_stylus_enabled(const LauncherModel* model);
void model_toggle_virtual_stylus(LauncherModel* model);

// ---- Memory cards
void model_set_memcard_path(LauncherModel* model, int slot, const char* path);
// Asks the host's memcard_hook about the slot's stored card (when there is one) and keeps
// the answer; model_init runs it for every slot.
void model_refresh_memcard_answer(LauncherModel* model, int slot);
// Writes a blank card at the path (never over an existing file) and only then takes it.
bool model_create_memcard(LauncherModel* model, int slot, const char* path);
void model_toggle_memcard_slot(LauncherModel* model, int slot);
// Bit i set: block i of the slot's card is in use.
uint16_t model_memcard_slot_state(const LauncherModel* model, int slot);

// ---- Paks
int model_pak_slot_count(const LauncherModel* model);
void model_refresh_pak_info(LauncherModel* model, int slot);
void model_set_pak_file(LauncherModel* model, int slot, const char* path);
void model_set_pak_save_file(LauncherModel* model, int slot, const char* path);
void model_clear_pak(LauncherModel* model, int slot);
bool model_pak_enabled(const LauncherModel* model, int slot);
void model_toggle_pak(LauncherModel* model, int slot);
