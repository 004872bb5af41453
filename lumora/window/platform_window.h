// The launcher's one native window: SDL3 with an OpenGL 3.3 core context, sized in
// logical UI units and fitted to the usable area of its display.
//
// Three coordinate systems meet here: window points (what SDL reports), drawable pixels,
// and logical units (what the GUI lays out in). points_per_logical is 1 unless the window
// system reports window sizes in pixels.
#pragma once
#include <SDL3/SDL_video.h>

struct PlatformWindow {
    SDL_Window* window;
    SDL_GLContext gl_context;
    int logical_width, logical_height;
    int pixel_width, pixel_height;
    float ui_scale;
    float points_per_logical;
    bool close_requested;
};

bool platform_open(PlatformWindow* window, const char* title, int logical_width, int logical_height);
void platform_update_scale(PlatformWindow* window);
void platform_set_window_icon(PlatformWindow* window, const char* image_path);
void platform_swap(PlatformWindow* window);
void platform_close(PlatformWindow* window);
void platform_set_shared_sdl(int shared);   // non-zero: SDL belongs to the caller, never SDL_Quit

// The fitting and scale rules, as plain functions.
struct WindowSize { int width, height; };
struct WindowScale { float ui_scale, points_per_logical; int logical_width, logical_height; };
struct WindowPlacement { int x, y, width, height; bool maximise; };

// "WxH" with both numbers positive (QTB_FORCE_USABLE_BOUNDS).
bool parse_forced_bounds(const char* text, int* width, int* height);
// Size to create the window at, given the usable bounds' size (<= 0: unknown).
WindowSize prefit_window_size(int width, int height, int bounds_width, int bounds_height);
// Size, place and maximise flag once the window exists. target = requested size in points.
WindowPlacement postfit_window_placement(int target_width, int target_height, const SDL_Rect& bounds,
                                         int border_top, int border_left, int border_bottom,
                                         int border_right, float points_per_logical);
// Scale and logical size from the window's sizes, its display scale and QTB_FORCE_SCALE.
WindowScale compute_window_scale(int width, int height, int pixel_width, int pixel_height,
                                 float display_scale, const char* forced_scale);
