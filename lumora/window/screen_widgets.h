// Widgets the screens share: the launcher pages, the controller screens and the netplay
// screens.
#pragma once
#include "lumora/window/textures.h"
#include "lumora/window/theme.h"

#include "imgui.h"

// The theme of the running frame loop, or the default palette before one is published.
const LauncherTheme& page_theme();

// The heading at the top of a section, in the current theme's heading colour; the title
// is drawn as given (callers translate it).
void draw_section_header(const char* title);
// A loaded texture scaled to fit the box with its aspect kept, at the cursor; an unloaded
// one reserves the empty box.
void draw_image_fitted(const LauncherTexture& texture, float max_width, float max_height);
// Text in a colour with its top-left corner at pos (screen coordinates).
void text_at(ImVec2 pos, const ImVec4& colour, const char* text);
// A button showing the translated text, with an id that does not follow it.
bool translated_button(const char* text, const char* id, ImVec2 size = ImVec2(0.0f, 0.0f));

// A global modal exists exactly while its flag is set: opened (centred, sized to its
// contents) in every frame the flag is set, closed in the frame it clears. True when the
// body is to be drawn; the caller then ends it with end_flag_modal, which closes the popup
// at once when a button of the body cleared the flag.
bool begin_flag_modal(const char* name, bool flag, int window_flags = 0);
void end_flag_modal(bool flag_now);
