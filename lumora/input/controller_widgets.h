// Widgets the controller screens share. The text widgets show a text from a file, a host
// or a device exactly as it stands: it is drawn, never read as a label ("##" in a pad's
// name stays visible) or as a format, and the widget's id is the fixed one given.
#pragma once
#include "imgui.h"

#include <functional>

struct LauncherTheme;

// A button with the id "##<id>" in the current id scope, showing the text centred.
bool text_button(const char* id, const char* text, const ImVec2& size = ImVec2(0, 0));
// A selectable row as wide as the list, with the id "##<id>".
bool text_selectable(const char* id, const char* text, bool selected);
// A combo with the id "##<id>" whose preview shows the text; `items` draws the open list.
void text_combo(const char* id, const char* preview, const std::function<void()>& items);

// A button that waits for input: the prompt (translated) on the accent colour (theme 7).
bool prompt_button(const char* id, const char* prompt, const ImVec2& size, const LauncherTheme& theme);
// A note in the secondary text colour (theme 12), translated.
void muted_text(const LauncherTheme& theme, const char* text);
// "Listening... (Esc cancels, Backspace unbinds)" in the warning colour (theme 14).
void listening_line(const LauncherTheme& theme);
// Continues the line so that the next item of the given width ends at the content
// region's right edge, or right after the last item when that place lies left of it.
void same_line_right_aligned(float width);
