// The eleven built-in console profiles: read-only descriptors of each console the launcher
// can front, and the name table that picks one by the host's console name.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstdint>

struct LauncherModel;

struct ConsoleButton {
    const char* name;
    int32_t index;  // slot in the per-player binding arrays of the settings block
};

struct ControllerType {
    int32_t id;
    const char* name;
    int32_t button_count;  // the bindable buttons of this type, at most 24
    int32_t spare;
};

struct ConsoleProfile {
    const char* code = {};                 // "nds", "psx", ...
    const char* display_name = {};         // matched against the host's console name
    const char* media_noun = {};           // "ROM" or "Disc"
    const ConsoleButton* buttons = {};
    int32_t button_count = {};
    const char* pad_picture = {};          // file names under assets/img
    const char* analog_pad_picture = {};   // controller type 1
    const char* digital_pad_picture = {};  // controller type 2
    int32_t max_players = {};
    int32_t binding_slot_count = {};       // keys one button can hold in the runtime's own files
    const ControllerType* controller_types = {};
    int32_t controller_type_count = {};
    // Where each console button sits in the binding table's grid, and the grid's size.
    const int32_t* binding_layout = {};
    int32_t binding_layout_columns = {};
    int32_t binding_layout_rows = {};
    int32_t binding_pad_column = {};       // the binding table has a gamepad column
    int32_t paks_follow_players = {};      // pak slots follow the players, not the host's count
    int32_t save_kind = {};                // 0 none, 1 battery save with a host save path, 2 memory cards
    int32_t memcard_slot_count = {};
    bool (*memcard_probe)(const LauncherModel* model, int slot) = {};
    int32_t has_cell_count = {};           // the "%d cells" option applies
    int32_t disc_based = {};               // content is a disc set
    // Fills the disc identity of the selected image; true when it did.
    bool (*identify_disc)(LauncherModel* model, const char* path) = {};
    uint32_t hotkey_mask = {};             // bit i offers hotkey action i
    const char* const* dashboard_sections = {};   // null-terminated section ids
    const char* const* settings_sections = {};
    const char* const* controller_sections = {};
    const char* const* screen_models = {};        // null: "Raw", "CRT", "Composite", "Trinitron"
    int32_t screen_model_count = {};
    const char* const* file_patterns = {};        // content picker patterns when the host gives none
    int32_t file_pattern_count = {};
    const char* file_filter_text = {};
    const char* const* renderer_names = {};       // two names, when the host gives no renderer list
    int32_t hide_sample_rate = {};
    const char* brand_picture = {};        // null: the default brand mark; "": none
    const char* wordmark_picture = {};
};

constexpr int kConsoleProfileCount = 11;
// In this order: smsgg, vb, nds, gbc, gb, genesis, nes, n64, gba, psx, snes.
extern const ConsoleProfile console_profiles[kConsoleProfileCount];

// The profile with this code, or null.
const ConsoleProfile* console_profile_by_code(const char* code);

struct ConsoleProfileName {
    const char* name;
    const ConsoleProfile* profile;
    int32_t player_limit;
};
constexpr int kConsoleProfileNameCount = 15;
extern const ConsoleProfileName console_profile_names[kConsoleProfileNameCount];

// The name table entry whose name equals the text whole, ignoring ASCII case; null for none.
const ConsoleProfileName* find_console_profile_name(const char* console_name);

// The profile model_init gives a host: by its console name, else PlayStation (8 players)
// for hosts with PlayStation-like options, else Super Nintendo (2 players). The player
// limit goes to *player_limit when given.
const ConsoleProfile* choose_console_profile(const MeridoLauncherCHostConfig* host, int32_t* player_limit);
