// Small widgets the pages share.
#pragma once
#include "imgui.h"
#include "lumora/window/theme.h"

#include <cstddef>
#include <string>
#include <string_view>

// The large rounded PLAY / RESUME button; true when pressed while enabled. Draws with
// current_theme.
bool big_action_button(const char* id, const char* label, bool enabled, bool arrow, ImVec2 size);
// A settings row label in the muted colour; the next widget follows on the same line.
void setting_row_label(const char* text, const LauncherTheme& theme);
// The text, or "…" and the longest tail that fits max_width (cut at character starts).
void fit_text_ellipsis_left(const char* text, char* out, size_t out_size, float max_width);
// The text, or the longest head followed by "…" that fits max_width, or "…" alone; the
// head ends where a character ends.
void fit_text_ellipsis_right(const char* text, char* out, size_t out_size, float max_width);
// A file name cut to max_width: the whole name when it fits, else the longest head of its
// stem, "…" and its extension ("Zelvane (USA) (Rev 0).nds" -> "Zelvane (U….nds"); a name
// without an extension, or whose extension leaves no room, is cut at its end instead.
std::string fit_file_name_ellipsis(std::string_view name, float max_width);
// The bytes as text to show: each byte that does not begin a well-formed UTF-8 character
// becomes one U+FFFD; well-formed characters stay. For display only: a path keeps its bytes.
std::string displayable_text(std::string_view bytes);
// How many bytes of the UTF-8 text, at most max_bytes, end on a character boundary.
size_t utf8_prefix_length(const char* text, size_t max_bytes);
// Copies as much of the text as fits in out_size - 1 bytes, ending on a character boundary.
void copy_utf8_bounded(char* out, size_t out_size, const char* text);
// A text field that takes the digits 0-9 only, typed or pasted (Dear ImGui's decimal
// filter also lets ". + - * /" through).
bool input_digits(const char* label, char* buffer, size_t size);
// A child region with a transparent background; the caller ends the child and pops one
// style colour.
bool begin_child_transparent(const char* id, ImVec2 size, int child_flags, int window_flags);
