// Console profiles
//   button, controller-type and layout tables
//   section lists, screen models, file patterns
//   the eleven profiles
//   the name table and the choice of a profile for a host
#include "lumora/model/console_profiles.h"

#include "lumora/model/file_helpers.h"

#include <cstring>

namespace {

// The length is deduced from the array type at compile time, so a count in a profile follows its
// table when rows are added. A plain pointer does not compile here, which keeps a wrong count from
// slipping in.
template <typename T, int N>
constexpr int32_t count_of(const T (&)[N]) { return N; }

// ---------------------------------------------------------------------------- buttons

constexpr ConsoleButton kButtons12[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5},
    {"X", 6}, {"Y", 7}, {"L", 8}, {"R", 9}, {"Start", 10}, {"Select", 11},
};
// In this table, as in the other button tables here, the number beside a name equals the row's
// position. Keep that when adding a row: putting one in the middle would renumber all the rows
// after it. This one has two direction pads, so A is 8 and not 4 as in kButtons12.
constexpr ConsoleButton kButtonsVb[] = {
    {"Left Up", 0}, {"Left Down", 1}, {"Left Left", 2}, {"Left Right", 3},
    {"Right Up", 4}, {"Right Down", 5}, {"Right Left", 6}, {"Right Right", 7},
    {"A", 8}, {"B", 9}, {"L", 10}, {"R", 11}, {"Start", 12}, {"Select", 13},
};
// The gbc, gb and nes profiles share this table, so a change for one of them reaches all three.
constexpr ConsoleButton kButtons8[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3},
    {"A", 4}, {"B", 5}, {"Start", 6}, {"Select", 7},
};
// The order matters beyond the numbers: the first eight rows, up to Start, are the 3-button pad,
// and X, Y, Z and Mode follow as the extra buttons of the 6-button pad. The 8 and 12 in
// kGenesisTypes match these two lengths.
constexpr ConsoleButton kButtonsGenesis[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5},
    {"C", 6}, {"Start", 7}, {"X", 8}, {"Y", 9}, {"Z", 10}, {"Mode", 11},
};
// This table starts with A, B, Z and Start instead of the directions, so number 0 is A here but an
// up direction in the other tables. The binding layout below makes up for it by listing 4 to 7
// first.
constexpr ConsoleButton kButtonsN64[] = {
    {"A", 0}, {"B", 1}, {"Z", 2}, {"Start", 3},
    {"D-Pad Up", 4}, {"D-Pad Down", 5}, {"D-Pad Left", 6}, {"D-Pad Right", 7},
    {"L", 8}, {"R", 9}, {"C-Up", 10}, {"C-Down", 11}, {"C-Left", 12}, {"C-Right", 13},
    {"Stick Up", 14}, {"Stick Down", 15}, {"Stick Left", 16}, {"Stick Right", 17},
};
// Without X and Y the later buttons move down: L is 6 here but 8 in kButtons12. A button number
// therefore means something only together with the table of its own profile.
constexpr ConsoleButton kButtonsGba[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4},
    {"B", 5}, {"L", 6}, {"R", 7}, {"Start", 8}, {"Select", 9},
};
// Rows 0 to 15 are the plain buttons, and rows 16 to 23 are the four directions of each stick,
// with the left stick first.
constexpr ConsoleButton kButtonsPsx[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3},
    {"Triangle", 4}, {"Circle", 5}, {"Cross", 6}, {"Square", 7},
    {"L1", 8}, {"L2", 9}, {"R1", 10}, {"R2", 11}, {"L3", 12}, {"R3", 13},
    {"Start", 14}, {"Select", 15},
    {"L-Stick Up", 16}, {"L-Stick Down", 17}, {"L-Stick Left", 18}, {"L-Stick Right", 19},
    {"R-Stick Up", 20}, {"R-Stick Down", 21}, {"R-Stick Left", 22}, {"R-Stick Right", 23},
};

// Each row's third value is the number of leading kButtonsGenesis rows that pad has: 8 ends at
// Start and 12 takes in the whole table. If buttons are added or moved there, these values must be
// changed by hand.
constexpr ControllerType kGenesisTypes[] = {
    {0, "3-Button", 8, 0},
    {1, "6-Button", 12, 0},
};

// These are positions in kButtonsN64, each used once: direction pad, then A, B, Z and Start, then
// the stick, the C buttons, and last L and R. The 18 entries match the profile's 3 columns by 6
// rows, so a new button needs changes in both places.
constexpr int32_t kN64Layout[] = {4, 5, 6, 7, 0, 1, 2, 3, 14, 15, 16, 17, 10, 11, 12, 13, 8, 9};
// This keeps the order of kButtons12 as it is; its 12 entries match the 3 columns by 4 rows set in
// the snes profile.
constexpr int32_t kSnesLayout[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// ---------------------------------------------------------------------------- sections

constexpr const char* kDashGameController[] = {"game", "controller", nullptr};
// Section lists go into a profile as a bare pointer without a count, so the closing nullptr is the
// only mark of where they end. New names go before it. Only the nds profile uses this list with
// its "identity" section.
constexpr const char* kDashNds[] = {"game", "controller", "identity", nullptr};
// Only the n64 profile has the "tpak" section.
constexpr const char* kDashN64[] = {"game", "controller", "tpak", nullptr};
// Only the psx profile has a "save" section, and it is also the only one that sets
// memcard_slot_count.
constexpr const char* kDashPsx[] = {"game", "controller", "save", nullptr};

// The smsgg, vb and snes profiles share this list, and each of them also sets a nonzero
// hotkey_mask.
constexpr const char* kSetVideoAudioHotkeys[] = {"video", "audio", "hotkeys", nullptr};
// Only nds uses this list. It has no "hotkeys" entry, in line with that profile's hotkey_mask of
// 0.
constexpr const char* kSetVideoAudioInput[] = {"video", "audio", "input", nullptr};
// The gbc, gb and nes profiles share this list, so adding a section for one shows up in the other
// two; give a console its own list when it must differ.
constexpr const char* kSetVideoAudioSystem[] = {"video", "audio", "system", nullptr};
// Shared by the genesis and n64 profiles, which need neither "system" nor "hotkeys".
constexpr const char* kSetVideoAudio[] = {"video", "audio", nullptr};
// The gba profile has its own list because "solar" appears in no other.
constexpr const char* kSetGba[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};
// The longest mix of the common sections, for psx: it has "input" as nds does, and both "system"
// and "hotkeys".
constexpr const char* kSetPsx[] = {"video", "audio", "input", "system", "hotkeys", nullptr};

// All eleven profiles point at this one list, so an entry added here appears for every console.
constexpr const char* kControllerSections[] = {"controller_config", nullptr};

// ---------------------------------------------------------------------------- screen models

constexpr const char* kGameBoyScreenModels[] = {
    "DMG", "Game Boy Pocket", "Game Boy Light", "Black & White",
    "Amber (Phosphor)", "Super Game Boy", "Super Game Boy (No Border)",
};
// Screen model lists are passed with a count from count_of and so have no closing nullptr; adding
// one would count it as a model. The Game Boy list above serves both gb and gbc.
constexpr const char* kGbaScreenModels[] = {"Raw", "Unlit", "Frontlit", "Backlit", "Classic"};

// ---------------------------------------------------------------------------- file patterns

constexpr const char* kVbPatterns[] = {"*.vb", "*.vboy", "*.bin"};
// Pattern lists are counted in the same way, without a closing nullptr. The file_filter_text in
// the profile is a separate, handwritten string, so a new extension has to be added there as well
// if it should be named.
constexpr const char* kNdsPatterns[] = {"*.nds", "*.srl"};
// Both gb and gbc accept all three extensions, so a file's extension does not decide between the
// two profiles.
constexpr const char* kGameBoyPatterns[] = {"*.gb", "*.gbc", "*.sgb"};
// "*.bin" also stands in the vb, gba and psx lists, so that extension alone cannot tell which
// console a file belongs to.
constexpr const char* kGenesisPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd"};
constexpr const char* kNesPatterns[] = {"*.nes"};
constexpr const char* kN64Patterns[] = {"*.z64", "*.n64", "*.v64"};
// The list is wider than the text shown with it: the gba profile's filter text names only .gba,
// while .agb and .bin match too.
constexpr const char* kGbaPatterns[] = {"*.gba", "*.agb", "*.bin"};
// These are not all disc images: .sbi files can be picked through the same filter, and the
// profile's filter text says so.
constexpr const char* kPsxPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
constexpr const char* kSnesPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};

// Only the nes profile sets renderer_names, and it passes neither a count nor a closing nullptr
// with it. Keep both entries and their order when changing the wording.
constexpr const char* kNesRendererNames[] = {"Accelerated", "Software"};

// Positions in console_profiles, so that the name table is constant data too.
enum ProfileIndex { kSmsgg, kVb, kNds, kGbc, kGb, kGenesis, kNes, kN64, kGba, kPsx, kSnes };

}  // namespace

// ---------------------------------------------------------------------------- profiles

const ConsoleProfile console_profiles[kConsoleProfileCount] = {
    {
        .code = "smsgg", .display_name = "MASTER SYSTEM", .media_noun = "ROM",
        .buttons = kButtons12, .button_count = count_of(kButtons12),
        .pad_picture = "pad.tga", .max_players = 2,
        .save_kind = 0, .hotkey_mask = 0x7FF,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioHotkeys,
        .controller_sections = kControllerSections,
    },
    {
        .code = "vb", .display_name = "VIRTUAL BOY", .media_noun = "ROM",
        .buttons = kButtonsVb, .button_count = count_of(kButtonsVb),
        .pad_picture = "pad.tga", .max_players = 4, .binding_slot_count = 1,
        .save_kind = 1, .hotkey_mask = 0x7FF,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioHotkeys,
        .controller_sections = kControllerSections,
        .file_patterns = kVbPatterns, .file_pattern_count = count_of(kVbPatterns),
        .file_filter_text = "Virtual Boy ROM (.vb .vboy .bin)",
    },
    {
        .code = "nds", .display_name = "NINTENDO DS", .media_noun = "ROM",
        .buttons = kButtons12, .button_count = count_of(kButtons12),
        .pad_picture = "pad_nds.tga", .max_players = 1,
        .save_kind = 1, .hotkey_mask = 0,
        .dashboard_sections = kDashNds, .settings_sections = kSetVideoAudioInput,
        .controller_sections = kControllerSections,
        .file_patterns = kNdsPatterns, .file_pattern_count = count_of(kNdsPatterns),
        .file_filter_text = "Nintendo DS ROM (.nds .srl)",
        .hide_sample_rate = 1, .brand_picture = "brand_nds.tga",
    },
    {
        .code = "gbc", .display_name = "GAME BOY COLOR", .media_noun = "ROM",
        .buttons = kButtons8, .button_count = count_of(kButtons8),
        .pad_picture = "pad_gbc.tga", .max_players = 1, .binding_slot_count = 2,
        .save_kind = 1,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioSystem,
        .controller_sections = kControllerSections,
        .screen_models = kGameBoyScreenModels, .screen_model_count = count_of(kGameBoyScreenModels),
        .file_patterns = kGameBoyPatterns, .file_pattern_count = count_of(kGameBoyPatterns),
        .file_filter_text = "Game Boy Color ROM (.gbc/.gb)",
        .brand_picture = "brand_gbc.tga",
    },
    {
        .code = "gb", .display_name = "GAME BOY", .media_noun = "ROM",
        .buttons = kButtons8, .button_count = count_of(kButtons8),
        .pad_picture = "pad_gb.tga", .max_players = 1, .binding_slot_count = 2,
        .save_kind = 1,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioSystem,
        .controller_sections = kControllerSections,
        .screen_models = kGameBoyScreenModels, .screen_model_count = count_of(kGameBoyScreenModels),
        .file_patterns = kGameBoyPatterns, .file_pattern_count = count_of(kGameBoyPatterns),
        .file_filter_text = "Game Boy ROM (.gb/.gbc)",
        .brand_picture = "brand_gb.tga",
    },
    {
        .code = "genesis", .display_name = "SEGA GENESIS", .media_noun = "ROM",
        .buttons = kButtonsGenesis, .button_count = count_of(kButtonsGenesis),
        .pad_picture = "pad_genesis.tga", .max_players = 4, .binding_slot_count = 1,
        .controller_types = kGenesisTypes, .controller_type_count = count_of(kGenesisTypes),
        .save_kind = 1, .has_cell_count = 1,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudio,
        .controller_sections = kControllerSections,
        .file_patterns = kGenesisPatterns, .file_pattern_count = count_of(kGenesisPatterns),
        .file_filter_text = "Sega Genesis ROM (.bin/.md/.gen/.smd)",
        .brand_picture = "brand_genesis.tga",
    },
    {
        .code = "nes", .display_name = "NINTENDO ENTERTAINMENT SYSTEM", .media_noun = "ROM",
        .buttons = kButtons8, .button_count = count_of(kButtons8),
        .pad_picture = "pad_nes.tga", .max_players = 4,
        .save_kind = 1,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioSystem,
        .controller_sections = kControllerSections,
        .file_patterns = kNesPatterns, .file_pattern_count = count_of(kNesPatterns),
        .file_filter_text = "NES ROM (.nes)",
        .renderer_names = kNesRendererNames, .hide_sample_rate = 1,
        .brand_picture = "brand_nes.tga",
    },
    {
        .code = "n64", .display_name = "NINTENDO 64", .media_noun = "ROM",
        .buttons = kButtonsN64, .button_count = count_of(kButtonsN64),
        .pad_picture = "pad_n64.tga", .max_players = 4, .binding_slot_count = 1,
        .binding_layout = kN64Layout, .binding_layout_columns = 3, .binding_layout_rows = 6,
        .binding_pad_column = 1, .paks_follow_players = 1, .save_kind = 1,
        .dashboard_sections = kDashN64, .settings_sections = kSetVideoAudio,
        .controller_sections = kControllerSections,
        .file_patterns = kN64Patterns, .file_pattern_count = count_of(kN64Patterns),
        .file_filter_text = "N64 ROM (.z64 .n64 .v64)",
        .brand_picture = "", .wordmark_picture = "wordmark_n64.tga",
    },
    {
        .code = "gba", .display_name = "GAME BOY ADVANCE", .media_noun = "ROM",
        .buttons = kButtonsGba, .button_count = count_of(kButtonsGba),
        .pad_picture = "pad_gba.tga", .max_players = 1,
        .save_kind = 1, .hotkey_mask = 0x3F5,
        .dashboard_sections = kDashGameController, .settings_sections = kSetGba,
        .controller_sections = kControllerSections,
        .screen_models = kGbaScreenModels, .screen_model_count = count_of(kGbaScreenModels),
        .file_patterns = kGbaPatterns, .file_pattern_count = count_of(kGbaPatterns),
        .file_filter_text = "Game Boy Advance ROM (.gba)",
    },
    {
        .code = "psx", .display_name = "PLAYSTATION", .media_noun = "Disc",
        .buttons = kButtonsPsx, .button_count = count_of(kButtonsPsx),
        .pad_picture = "pad.tga", .analog_pad_picture = "pad_analog.tga",
        .digital_pad_picture = "pad_digital.tga", .max_players = 8, .binding_slot_count = 2,
        .save_kind = 2, .memcard_slot_count = 2, .disc_based = 1, .hotkey_mask = 0x2C391,
        .dashboard_sections = kDashPsx, .settings_sections = kSetPsx,
        .controller_sections = kControllerSections,
        .file_patterns = kPsxPatterns, .file_pattern_count = count_of(kPsxPatterns),
        .file_filter_text = "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)",
        .hide_sample_rate = 1, .brand_picture = "brand_psx.tga",
    },
    {
        .code = "snes", .display_name = "SUPER NINTENDO", .media_noun = "ROM",
        .buttons = kButtons12, .button_count = count_of(kButtons12),
        .pad_picture = "pad.tga", .max_players = 2, .binding_slot_count = 1,
        .binding_layout = kSnesLayout, .binding_layout_columns = 3, .binding_layout_rows = 4,
        .binding_pad_column = 1, .save_kind = 1, .hotkey_mask = 0xC7FF,
        .dashboard_sections = kDashGameController, .settings_sections = kSetVideoAudioHotkeys,
        .controller_sections = kControllerSections,
        .file_patterns = kSnesPatterns, .file_pattern_count = count_of(kSnesPatterns),
        .file_filter_text = "SNES ROM (.sfc .smc .fig .swc)",
    },
};

// Looks for the short code, such as "gbc", and not for the name a host gives. The result points
// into the constant table, so it stays valid for the whole run and must not be freed.
const ConsoleProfile* console_profile_by_code(const char* code) {
    if (!code) return nullptr;
    // The comparison is exact, so "GBC" finds nothing. It also reads the code of every row it
    // passes, so a new profile must set one.
    for (const ConsoleProfile& p : console_profiles)
        if (std::strcmp(p.code, code) == 0) return &p;
    // An unknown code gives null and not a default profile, so a caller has to check the result,
    // unlike that of choose_console_profile.
    return nullptr;
}

// ---------------------------------------------------------------------------- name table

// First match wins: the longer GAME BOY names come before GAME BOY itself.
const ConsoleProfileName console_profile_names[kConsoleProfileNameCount] = {
    {"PLAYSTATION", &console_profiles[kPsx], 8},
    {"SUPER NINTENDO", &console_profiles[kSnes], 2},
    {"NINTENDO 64", &console_profiles[kN64], 4},
    {"SEGA GENESIS", &console_profiles[kGenesis], 4},
    {"GENESIS", &console_profiles[kGenesis], 4},
    {"GAME BOY ADVANCE", &console_profiles[kGba], 1},
    {"NINTENDO ENTERTAINMENT SYSTEM", &console_profiles[kNes], 4},
    {"NINTENDO", &console_profiles[kNes], 4},
    {"FAMICOM", &console_profiles[kNes], 4},
    {"FAMICOM DISK SYSTEM", &console_profiles[kNes], 4},
    {"GAME BOY COLOR", &console_profiles[kGbc], 1},
    {"GAME BOY", &console_profiles[kGb], 1},
    {"NINTENDO DS", &console_profiles[kNds], 1},
    {"MASTER SYSTEM", &console_profiles[kSmsgg], 2},
    {"VIRTUAL BOY", &console_profiles[kVb], 4},
};

// Returns the row of the name table and not just its profile, because the player limit stands in
// the row. Several names may lead to one profile: FAMICOM and NINTENDO both give nes.
const ConsoleProfileName* find_console_profile_name(const char* console_name) {
    if (!console_name) return nullptr;
    // Case does not matter here, and the first matching row wins, so the order of the table is
    // part of the rule. Each row's limit equals the max_players of its profile, but neither is
    // derived from the other; change both together.
    for (const ConsoleProfileName& entry : console_profile_names)
        if (equals_ignore_case(entry.name, console_name)) return &entry;
    return nullptr;
}

// Picks in three steps: a known console name decides, then the host's feature fields, then the
// default. The result is never null, even for a null host.
const ConsoleProfile* choose_console_profile(const MeridoLauncherCHostConfig* host, int32_t* player_limit) {
    // Rows are picked through ProfileIndex, whose names must stay in the same order as the rows of
    // console_profiles; a profile inserted in only one of them would shift every later choice.
    const ConsoleProfile* chosen = &console_profiles[kSnes];
    int32_t limit = 2;
    if (host) {
        // A known name settles it before any feature is looked at: a host called "FAMICOM" gets
        // nes and 4 players even if needs_bios is set. A missing name finds no row and falls
        // through to the features.
        if (const ConsoleProfileName* entry = find_console_profile_name(host->console_name)) {
            chosen = entry->profile;
            limit = entry->player_limit;
        } else if (host->controller_type_choice || host->window_size_choice || host->renderer_choice ||
                   host->needs_bios || host->supersampling_choice) {
            // One nonzero field of the five is enough. A host with an unknown name and only
            // needs_bios set gets psx and 8 players, while one with none of them keeps snes and 2.
            chosen = &console_profiles[kPsx];
            // No table row was found on this path, so the limit is written out; it has to agree
            // with the PLAYSTATION row.
            limit = 8;
        }
    }
    // The limit is optional for the caller. When asked for, it is written on every path, so it
    // needs no starting value.
    if (player_limit) *player_limit = limit;
    return chosen;
}
