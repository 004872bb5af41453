// The game panel, the dashboard's "game" section: the game's picture (the console's box
// art, or the covers of an identified disc), the verdict on the selected file with its
// details, the game-file picker with its built-in fallback, and the notices that block
// PLAY. The rules it draws by are plain functions.
#pragma once
#include "lumora/window/textures.h"

#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void draw_game_panel(LauncherModel* model, const LauncherTheme& theme, bool compact);
// A picture fitted into a box and centred in its width; without a texture, a drawn card.
void draw_media_icon(const LauncherTexture& texture, float box_height, float box_width);

// ---- Rules

constexpr float kGamePanelPictureMax = 368.0f;
constexpr float kGamePanelPictureMin = 96.0f;   // below this no picture is drawn
constexpr float kGamePanelPickerHeight = 34.0f;
constexpr float kGamePanelFallbackHeight = 28.0f;

// Why the panel offers the built-in browser beside the desktop picker.
enum class PickerFallback {
    None,              // the desktop picker works, or the built-in browser is forced anyway
    DesktopFailed,     // a desktop picker was found but gave no answer
    NoDesktopPicker,   // neither zenity nor kdialog is installed
};
PickerFallback game_panel_picker_fallback();
const char* picker_fallback_text(PickerFallback fallback);   // null for None; not translated

// What the panel's other parts take from the column's height; width is the panel's inner
// width (notes are measured wrapped at it, so call this inside a frame).
float game_panel_reserved_height(const LauncherModel* model, float width, bool fallback_shown);
// The picture's height: the body less the window padding and the reserve, at most 368. A
// result under 96 means no picture.
float game_panel_picture_height(const LauncherModel* model, float body_height, float width, bool fallback_shown);

const char* game_panel_noun(const LauncherModel* model);   // "ROM" unless the host names one
// "Browse For ROM", with the disc number and " / SBI" when they apply (translated, 47 bytes).
void game_panel_picker_label(const LauncherModel* model, char* out, size_t size);
// "Select ROM", "Select Disc 2", "Select Disc / SBI" (untranslated, 63 bytes).
void game_panel_picker_title(const LauncherModel* model, char* out, size_t size);
// The file patterns of the picker: the host's, else the console profile's, else none.
struct GameFilePatterns {
    const char* const* patterns;
    int count;
    const char* description;
};
GameFilePatterns game_panel_file_patterns(const LauncherModel* model);
// Opens the built-in browser for the game file, whatever desktop picker exists.
void open_game_file_in_builtin_browser(LauncherModel* model);
