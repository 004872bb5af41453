// Platform window.
//
// Index
//   1. fitting and scale rules (plain functions)
//   2. platform_open and its pre-fit / post-fit steps
//   3. scale, icon, swap, close
#include "lumora/window/platform_window.h"

#include "lumora/window/boot_timing.h"
#include "lumora/window/textures.h"

#include <SDL3/SDL.h>
// Only SDL_SetMainReady: the program keeps its own main.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Decides whether a failed platform_open and platform_close may shut SDL down.
bool sdl_owned = true;

void quit_sdl_if_owned() {
    if (sdl_owned) SDL_Quit();
}

// Usable bounds: QTB_FORCE_USABLE_BOUNDS, else the display's own.
bool usable_bounds(SDL_DisplayID display, SDL_Rect* out) {
    int w = 0, h = 0;
    // A forced size wins over the display and starts at the origin, so the fitting can be run for
    // any screen size.
    if (parse_forced_bounds(std::getenv("QTB_FORCE_USABLE_BOUNDS"), &w, &h)) {
        *out = SDL_Rect{0, 0, w, h};
        return true;
    }
    if (display == 0 || !SDL_GetDisplayUsableBounds(display, out)) return false;
    return out->w > 0 && out->h > 0;
}

}  // namespace

// ------------------------------------------------------------------------------ 1.

bool parse_forced_bounds(const char* text, int* width, int* height) {
    if (!text) return false;
    int w = 0, h = 0;
    // Parsed into locals, so a rejected text such as "1280x0" leaves the outputs untouched.
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

// Scales both sides by one factor, then applies the minimum per side, so the aspect may give way.
// 1600x900 in bounds of 1064x864 has 1000x800 available: the factor is 0.625, giving 1000x562, and
// the height is raised to 600. Unknown bounds, or a size that already fits, return the request
// unchanged.
WindowSize prefit_window_size(int width, int height, int bounds_width, int bounds_height) {
    const WindowSize requested{width, height};
    if (width <= 0 || height <= 0 || bounds_width <= 0 || bounds_height <= 0) return requested;
    const int avail_w = bounds_width - 64, avail_h = bounds_height - 64;
    if (avail_w <= 0 || avail_h <= 0) return requested;
    if (width <= avail_w && height <= avail_h) return requested;
    const float f = std::min(float(avail_w) / float(width), float(avail_h) / float(height));
    if (!(f > 0.0f && f < 1.0f)) return requested;
    // Shrinking keeps a usable minimum of 820 x 600 wherever the display has room for it.
    int w = int(float(width) * f);
    if (w < 820 && avail_w >= 820) w = 820;
    w = std::min(w, avail_w);
    int h = int(float(height) * f);
    if (h < 600 && avail_h >= 600) h = 600;
    else h = std::min(h, avail_h);
    return {w > 0 ? w : width, h > 0 ? h : height};
}

// Borders and margin come off the bounds before the size is compared. With bounds 1920x1040 at the
// origin, a top border of 30, the others 8 and a scale of 1, 1872x970 is available. A 1280x1000
// target becomes 1280x970 at (320, 46), with maximise set.
WindowPlacement postfit_window_placement(int target_width, int target_height, const SDL_Rect& bounds,
                                         int border_top, int border_left, int border_bottom,
                                         int border_right, float points_per_logical) {
    const float s = points_per_logical > 0.0f ? points_per_logical : 1.0f;
    const int margin = 2 * int(16.0f * s);
    const int avail_w = bounds.w - border_left - border_right - margin;
    const int avail_h = bounds.h - border_top - border_bottom - margin;
    WindowPlacement place{0, 0, target_width, target_height, false};
    const bool fits = target_width <= avail_w && target_height <= avail_h;
    // With no space left after borders and margin the target size stays, since clamping would give
    // a zero or negative size.
    if (avail_w > 0 && avail_h > 0 && !fits) {
        place.width = std::min(target_width, avail_w);
        place.height = std::min(target_height, avail_h);
        place.maximise = true;
    }
    // The position is that of the content area, so the left and top borders are added. The outer
    // max keeps the top-left corner inside the bounds when the window is larger than they are and
    // centring would go negative.
    place.x = std::max(bounds.x + border_left + (bounds.w - (place.width + border_left + border_right)) / 2,
                       bounds.x + border_left);
    place.y = std::max(bounds.y + border_top + (bounds.h - (place.height + border_top + border_bottom)) / 2,
                       bounds.y + border_top);
    return place;
}

WindowScale compute_window_scale(int width, int height, int pixel_width, int pixel_height,
                                 float display_scale, const char* forced_scale) {
    WindowScale out{1.0f, 1.0f, width, height};
    float scale = display_scale;
    if (forced_scale && forced_scale[0]) {
        const float v = std::strtof(forced_scale, nullptr);
        // A forced scale counts only above 1 and up to 4; any other text leaves the display's
        // scale, or 1 when that is unusable.
        if (v > 1.0f && v <= 4.0f) scale = v;
        else if (!(display_scale > 0.0f)) scale = 1.0f;
    } else if (!(display_scale > 0.0f)) {
        return out;
    }
    out.ui_scale = scale;
    // A window system that reports sizes in pixels: the logical size is the pixel size
    // divided by the scale, and window points stand for more than one logical unit.
    if (width > 0 && scale > 1.0f && width == pixel_width) {
        // A 2560x1440 window with as many pixels and a scale of 2 becomes 1280x720 logical units.
        // A window of 1280 points with 2560 pixels does not get here and keeps its size.
        out.logical_width = int(float(width) / scale);
        out.logical_height = int(float(pixel_height) / scale);
        // Taken from the truncated logical width, not from the scale, so that multiplying back
        // gives the window's width: 1000 at 1.5 gives 666 units, and 1000 / 666 is slightly above
        // 1.5.
        if (out.logical_width > 0) out.points_per_logical = float(width) / float(out.logical_width);
    }
    return out;
}

// ------------------------------------------------------------------------------ 2.

bool platform_open(PlatformWindow* w, const char* title, int logical_width, int logical_height) {
    // The window is created from a size estimated on the primary display, then measured, and only
    // then fitted to the display it really landed on with its real borders. A failure releases
    // what was created so far and returns false.
    if (!w) return false;
    *w = PlatformWindow{};
    boot_timing_mark("lum:platform_open:begin");
    // Has to precede SDL_Init, which may otherwise refuse to start because SDL's own main wrapper
    // did not run.
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI_PS5, "1");
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD | SDL_INIT_SENSOR)) {
        std::fprintf(stderr, "[launcher] SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    const int version = SDL_GetVersion();
    // SDL packs its version as major * 1000000 + minor * 1000 + micro.
    std::fprintf(stderr, "[launcher] SDL runtime %d.%d.%d (%s)\n", version / 1000000, (version / 1000) % 1000,
                 version % 1000, SDL_GetRevision());

    // These attributes have to be set before the window is created, because its pixel format and
    // the context are chosen from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // With high pixel density the drawable can have more pixels than the window has points, which
    // is why the two sizes are kept apart.
    SDL_WindowFlags flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (std::getenv("QTB_SCRIPT") && std::getenv("QTB_TEST_HIDDEN")) flags |= SDL_WINDOW_HIDDEN;

    WindowSize size{logical_width, logical_height};
    // No window exists yet to ask for its display, so the primary one stands in.
    if (logical_width > 0 && logical_height > 0) {
        SDL_Rect bounds{};
        if (usable_bounds(SDL_GetPrimaryDisplay(), &bounds))
            size = prefit_window_size(logical_width, logical_height, bounds.w, bounds.h);
    }

    w->window = SDL_CreateWindow(title ? title : "Launcher", size.width, size.height, flags);
    if (!w->window) {
        std::fprintf(stderr, "[launcher] SDL_CreateWindow failed: %s\n", SDL_GetError());
        quit_sdl_if_owned();
        return false;
    }
    w->gl_context = SDL_GL_CreateContext(w->window);
    if (!w->gl_context) {
        std::fprintf(stderr, "[launcher] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        // The window goes before SDL is shut down, and its pointer is cleared so that later calls
        // see no window.
        SDL_DestroyWindow(w->window);
        w->window = nullptr;
        quit_sdl_if_owned();
        return false;
    }
    SDL_GL_MakeCurrent(w->window, w->gl_context);
    SDL_GL_SetSwapInterval(1);
    // The fitting below needs points_per_logical, which is 0 until this first measurement.
    platform_update_scale(w);

    if (logical_width > 0 && logical_height > 0) {
        const float s = w->points_per_logical > 0.0f ? w->points_per_logical : 1.0f;
        // The request is in logical units but SDL sizes windows in points: 1280x720 at 2 points
        // per unit asks for 2560x1440.
        const int target_w = int(float(logical_width) * s), target_h = int(float(logical_height) * s);
        SDL_Rect bounds{};
        if (!usable_bounds(SDL_GetDisplayForWindow(w->window), &bounds)) {
            // Without bounds nothing can be fitted. The window was created with the logical size
            // taken as points, so it needs resizing only where the two differ.
            if (s != 1.0f) {
                SDL_SetWindowSize(w->window, target_w, target_h);
                SDL_SetWindowPosition(w->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
                platform_update_scale(w);
            }
        } else {
            int top = 0, left = 0, bottom = 0, right = 0;
            // Unknown borders count as zero.
            if (!SDL_GetWindowBordersSize(w->window, &top, &left, &bottom, &right)) top = left = bottom = right = 0;
            const WindowPlacement place =
                postfit_window_placement(target_w, target_h, bounds, top, left, bottom, right, s);
            SDL_SetWindowSize(w->window, place.width, place.height);
            SDL_SetWindowPosition(w->window, place.x, place.y);
            if (place.maximise) SDL_MaximizeWindow(w->window);
            // The sizes measured before the move and resize no longer hold.
            platform_update_scale(w);
        }
    }
    boot_timing_mark("lum:platform_open:window+gl_ready");
    return true;
}

// ------------------------------------------------------------------------------ 3.

void platform_update_scale(PlatformWindow* w) {
    // The window's sizes and scales are cached here, so this has to run again after a resize or a
    // move to a display with another scale.
    if (!w || !w->window) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(w->window, &width, &height);
    SDL_GetWindowSizeInPixels(w->window, &w->pixel_width, &w->pixel_height);
    // SDL returns 0 when it cannot tell the scale, which compute_window_scale treats as unknown.
    const float display_scale = SDL_GetWindowDisplayScale(w->window);
    const WindowScale s = compute_window_scale(width, height, w->pixel_width, w->pixel_height, display_scale,
                                               std::getenv("QTB_FORCE_SCALE"));
    w->ui_scale = s.ui_scale;
    w->points_per_logical = s.points_per_logical;
    w->logical_width = s.logical_width;
    w->logical_height = s.logical_height;
}

void platform_set_window_icon(PlatformWindow* w, const char* image_path) {
    if (!w || !w->window || !image_path || !image_path[0]) return;
    int width = 0, height = 0;
    unsigned char* pixels = load_rgba_pixels(image_path, &width, &height);
    if (!pixels) return;
    // The surface borrows the pixel memory instead of copying it, so the pixels may be freed only
    // after the surface is destroyed. The last argument is the row length in bytes, four per
    // pixel.
    if (SDL_Surface* surface = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32, pixels, width * 4)) {
        SDL_SetWindowIcon(w->window, surface);
        SDL_DestroySurface(surface);
    }
    free_rgba_pixels(pixels);
}

void platform_swap(PlatformWindow* w) {
    if (w && w->window) SDL_GL_SwapWindow(w->window);
}

// The context goes before the window it was made for, and both before SDL itself. Cleared pointers
// turn later swap, icon and scale calls into no-ops.
void platform_close(PlatformWindow* w) {
    if (!w) return;
    if (w->gl_context) {
        SDL_GL_DestroyContext(w->gl_context);
        w->gl_context = nullptr;
    }
    if (w->window) {
        SDL_DestroyWindow(w->window);
        w->window = nullptr;
    }
    quit_sdl_if_owned();
}

// Call this before platform_open, whose failure paths already consult the flag.
void platform_set_shared_sdl(int shared) { sdl_owned = shared == 0; }
