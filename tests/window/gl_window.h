// A small platform window with its GL context for the tests that need OpenGL.
#pragma once
#include "lumora/window/platform_window.h"

#include <SDL3/SDL_opengl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The back buffer of the frame just rendered as RGBA rows, top row first.
inline std::vector<uint8_t> read_back_rgba(int w, int h) {
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4), rows(raw.size());
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[size_t(y) * size_t(w) * 4], &raw[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4);
    return rows;
}
