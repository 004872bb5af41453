// The window backdrop (full-window gradients under the launcher window) drawn into one
// frame, kept in an offscreen buffer at the window's pixel size, and copied onto each later
// frame in place of its clear while its draw commands stay the same: one copy instead of
// blending over the whole window every frame.
#pragma once
#include "imgui.h"

#include <functional>

// The frame loop switches the cache on for its life; while it is off (headless drawing,
// tests), the backdrop is drawn into the frame's draw list as usual.
void backdrop_cache_enable(bool on);
bool backdrop_cache_enabled();
// The backdrop's drawer: paint adds the backdrop to a draw list set up as the frame's
// background list. True when the cache took it for this frame: nothing is to be added to
// the frame's own lists then. Only one backdrop per frame is taken.
bool backdrop_cache_claim(const std::function<void(ImDrawList*)>& paint);
// The backdrop taken for this frame, or null.
const ImDrawList* backdrop_cache_claimed_list();
// Renders the frame's GUI draw data into the current framebuffer, after the clear colour
// or the cached backdrop in its place.
void render_gui_frame(ImDrawData* draw_data, const ImVec4& clear, int pixel_width, int pixel_height);
// Frees the offscreen buffer (the GL context must still be current).
void backdrop_cache_release();
