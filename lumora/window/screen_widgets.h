// Widgets the screens share: the launcher pages, the controller screens and the netplay
// screens.
#pragma once
#include "lumora/window/textures.h"
#include "lumora/window/theme.h"

// The theme of the running frame loop, or the default palette before one is published.
const LauncherTheme& page_theme();

// The heading at the top of a section, in the current theme's heading colour; the title
// is drawn as given (callers translate it).
void draw_section_header(const char* title);
// A loaded texture scaled to fit the box with its aspect kept, at the cursor; an unloaded
// one reserves the empty box.
void draw_image_fitted(const LauncherTexture& texture, float max_width, float max_height);
