// Small widgets the pages share.
#pragma once
#include "imgui.h"
#include "lumora/window/theme.h"

#include <cstddef>

// The large rounded PLAY / RESUME button; true when pressed while enabled. Draws with
// current_theme.
bool big_action_button(const char* id, const char* label, bool enabled, bool arrow, ImVec2 size);
// A settings row label in the muted colour; the next widget follows on the same line.
void setting_row_label(const char* text, const LauncherTheme& theme);
// The text, or "…" and the longest tail that fits max_width (cut at character starts).
void fit_text_ellipsis_left(const char* text, char* out, size_t out_size, float max_width);
// A child region with a transparent background; the caller ends the child and pops one
// style colour.
bool begin_child_transparent(const char* id, ImVec2 size, int child_flags, int window_flags);
