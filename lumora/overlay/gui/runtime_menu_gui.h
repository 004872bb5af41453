// The overlay menu drawn with Dear ImGui into a game runtime's own GUI frame (C++ only):
// a dimmed screen, one centred window with the sections and the rows of the current
// level, a footer with the toast and Resume, and the notice window. Pointer and text
// input act on the menu directly; keys and pads go through runtime_menu_input.
#pragma once
#include "lumora/overlay/runtime_menu.h"
#include "lumora/window/theme.h"

#include "imgui.h"

#include <cstddef>

constexpr size_t kRuntimeMenuGuiValueText = 128;

// ---- Drawing -----------------------------------------------------------------------------

// Once per GUI frame, between the frame's start and its render; nothing without a menu
// or a current Dear ImGui context.
void runtime_menu_draw(RuntimeMenu* menu);
// The launcher window's theme for the console id.
LauncherTheme* runtime_menu_theme(LauncherTheme* out, const char* console_id);
// The panes and the notice window, drawn by runtime_menu_draw.
void draw_runtime_menu_sections(RuntimeMenu* menu, const LauncherTheme& theme, bool enter_on_click);
void draw_runtime_menu_items(RuntimeMenu* menu, const LauncherTheme& theme, bool touch);
void draw_runtime_menu_toast(RuntimeMenu* menu, const LauncherTheme& theme);

// ---- Layout rules ------------------------------------------------------------------------

// The theme of the touch layout: row height u = clamp(0.085 x the display's smaller
// side, 92, 124), item spacing, row inset, margin and both roundings scaled by u / 44.
LauncherTheme runtime_menu_touch_theme(const LauncherTheme& theme, ImVec2 display);
// The menu window's size (each side at least 1 pixel).
ImVec2 runtime_menu_window_size(ImVec2 display, bool touch);
bool runtime_menu_two_panes(float window_width, bool touch);
float runtime_menu_left_pane_width(float window_width, bool touch);
// Height of the footer line of the touch layout.
float runtime_menu_touch_footer_height(const LauncherTheme& theme, float frame_height);
// Height of the panes from the height left below the header (at least 1 pixel).
float runtime_menu_pane_height(float available, bool touch, const LauncherTheme& theme, float line_with_spacing,
                               float frame_height);
// Window font scale of the touch layout for a font drawn `font_px` high.
float runtime_menu_touch_font_scale(ImVec2 display, float font_px);

// ---- Texts and time ----------------------------------------------------------------------

// The value a row shows: "OPEN", the text or "(not set)", "Unavailable", "On"/"Off", a
// Choice's entry name, or the number.
void runtime_menu_gui_value_text(RuntimeMenu* menu, const RuntimeMenuItem* item, char out[kRuntimeMenuGuiValueText]);
// Lowers the toast by 60 x the frame's duration, keeping the fraction.
void runtime_menu_count_toast(RuntimeMenu* menu, float seconds);
