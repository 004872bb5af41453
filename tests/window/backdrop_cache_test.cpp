// The window backdrop copied from its cache gives the very pixels of the backdrop drawn into
// every frame, through the real SDL3 and OpenGL 3 back ends.
#include "gl_window.h"
#include "window_headless/glyph_test_support.h"
#include "lumora/pages/footer_bar.h"
#include "lumora/window/backdrop_cache.h"
#include "lumora/window/theme.h"

#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Renders the same ImGui frame with the backdrop cache off and on, reads the pixels back and
// compares them. Both tests go through frame(), which selects the theme and the cache switch,
// draws the backdrop with a small window over it, renders, and reads the back buffer before
// swapping. A frame drawn with the cache off serves as the reference for the cached ones. The
// palette, the pixel size and the cache carry over from one frame() call to the next, so the order
// of the calls decides which cache state a test exercises.
class BackdropCache : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.open) GTEST_SKIP() << "no display";
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(gl.window.window, gl.window.gl_context));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped, and then no ImGui context or back end
        // exists to shut down.
        if (!gl.open) return;
        // The GL context is still open here, because gl is a member and closes only after
        // TearDown.
        backdrop_cache_release();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext();
        current_theme = nullptr;
    }

    // One frame of the backdrop with a window over it, as the frame loop renders it.
    std::vector<uint8_t> frame(const LauncherTheme& theme, bool cached) {
        current_theme = &theme;
        backdrop_cache_enable(cached);
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL3_ProcessEvent(&e);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        draw_panel_backdrop(viewport->Pos, viewport->Size);
        ImGui::SetNextWindowPos(ImVec2(40, 60));
        ImGui::Begin("over the backdrop", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted("Zelvane");
        ImGui::Button("PLAY", ImVec2(210, 46));
        ImGui::End();
        ImGui::Render();
        render_gui_frame(ImGui::GetDrawData(), theme.background, gl.window.pixel_width, gl.window.pixel_height);
        // Read before the swap: the content of the back buffer is undefined afterwards.
        std::vector<uint8_t> rgba = read_back_rgba(gl.window.pixel_width, gl.window.pixel_height);
        platform_swap(&gl.window);
        return rgba;
    }

    // Alpha is left out of the comparison. A difference in length adds one, so buffers of unequal
    // size cannot count as equal.
    size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n + (a.size() != b.size());
    }

    GlWindow gl{640, 480};
};

}  // namespace

TEST_F(BackdropCache, CopiedFromTheCacheThePixelsAreTheSame) {
    // Two palettes, one with the scanlines drawn over everything.
    for (const char* console : {"nds", "nes"}) {
        SCOPED_TRACE(console);
        const LauncherTheme theme = select_launcher_theme(console);
        frame(theme, false);   // fonts and atlas settle
        const std::vector<uint8_t> drawn = frame(theme, false);
        const std::vector<uint8_t> first = frame(theme, true);    // rendered into the cache
        const std::vector<uint8_t> copied = frame(theme, true);   // copied from it
        EXPECT_EQ(differing_pixels(drawn, first), 0u);
        EXPECT_EQ(differing_pixels(drawn, copied), 0u);
        // The gradient is really there: top and 42 % down differ (rows clear of scanlines).
        const size_t w = size_t(gl.window.pixel_width);
        // At a height of 480 this is 201 / 3 * 3 + 1 = 202. Rounding to a multiple of three and
        // adding one puts the row in the same place of a three-row pattern as row 1.
        const size_t split = size_t(gl.window.pixel_height) * 42 / 100 / 3 * 3 + 1;
        // Third column from the right edge, clear of the window placed at (40, 60).
        const uint8_t* top = &copied[(1 * w + w - 3) * 4];
        const uint8_t* mid = &copied[(split * w + w - 3) * 4];
        EXPECT_NE(int(top[0]) + top[1] + top[2], int(mid[0]) + mid[1] + mid[2]);
    }
}

TEST_F(BackdropCache, ANewSizeOrPaletteRendersItAgain) {
    const LauncherTheme nds = select_launcher_theme("nds"), gba = select_launcher_theme("gba");
    // Leaves the nds palette in the cache, so a stale copy would show up in the gba comparison
    // below.
    frame(nds, true);
    frame(nds, true);
    const std::vector<uint8_t> gba_drawn = frame(gba, false);
    EXPECT_EQ(differing_pixels(gba_drawn, frame(gba, true)), 0u);
    // The opposite check: the two palettes do differ on screen, so the zero above means something.
    EXPECT_NE(differing_pixels(gba_drawn, frame(nds, true)), 0u);

    // The resize is a request. The sync waits for it, and platform_update_scale refreshes the
    // pixel size that frame() renders and reads with.
    SDL_SetWindowSize(gl.window.window, 500, 400);
    SDL_SyncWindow(gl.window.window);
    platform_update_scale(&gl.window);
    frame(nds, false);
    const std::vector<uint8_t> resized = frame(nds, false);
    // Two uncached frames agree at the new size, so a difference in the next check would come from
    // the cache.
    EXPECT_EQ(differing_pixels(resized, frame(nds, false)), 0u);
    EXPECT_EQ(differing_pixels(resized, frame(nds, true)), 0u);
}
