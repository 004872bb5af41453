// The launcher's look: a palette of seventeen colours chosen per console and a set of
// sizes, turned into the GUI library's fonts and style by apply_launcher_theme.
#pragma once
#include "imgui.h"

struct LauncherTheme {
    ImVec4 background;       // 0
    ImVec4 background_low;   // 1
    ImVec4 panel;            // 2
    ImVec4 panel_light;      // 3
    ImVec4 control;          // 4
    ImVec4 control_hover;    // 5
    ImVec4 border;           // 6
    ImVec4 accent;           // 7
    ImVec4 accent_dark;      // 8
    ImVec4 on_accent;        // 9
    ImVec4 link;             // 10
    ImVec4 text;             // 11
    ImVec4 text_muted;       // 12
    ImVec4 success;          // 13
    ImVec4 warning;          // 14
    ImVec4 focus;            // 15
    ImVec4 scanline;         // 16
    float spacing_xs, spacing_s, spacing_m, spacing_l;
    float rounding_s, rounding_l, row_height, font_size;
    float reserved_large, reserved_small;   // nothing reads these
    float focus_thickness;
    int scanlines;
};

constexpr int kThemeColourCount = 17;
// Colour by its index in the list above (the pages name colours this way); index
// outside 0-16 gives the text colour.
const ImVec4& theme_colour(const LauncherTheme& theme, int index);

// Palette by the first letters of the console id (default for null or unknown ids).
LauncherTheme select_launcher_theme(const char* console_id);

// The theme of the running frame loop, for drawers that take no theme argument.
extern const LauncherTheme* current_theme;

// Fonts (main, Japanese, symbols, outline emoji, then the colour glyphs), style sizes and
// colours. Needs a GUI context whose renderer back end owns the font texture.
void apply_launcher_theme(const LauncherTheme& theme, const char* main_font, const char* japanese_font,
                          const char* symbol_font, const char* emoji_font, float ui_scale);
