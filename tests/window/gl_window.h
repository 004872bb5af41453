// A small platform window with its GL context for the tests that need OpenGL.
#pragma once
#include "lumora/window/platform_window.h"

#include <cstdlib>
#include <string>

struct GlWindow {
    PlatformWindow window{};
    bool open = false;
    GlWindow(int w, int h) {
        if (std::getenv("DISPLAY")) open = platform_open(&window, "test", w, h);
    }
    ~GlWindow() {
        if (open) platform_close(&window);
    }
};
