// The dependencies working together: an SDL3 window with an OpenGL 3.3 core context,
// Dear ImGui frames through both back ends, and the frame read back.
#include "support/imgui_recorder.h"

#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Rgba { uint8_t r, g, b, a; };

// Takes x and y counted from the top-left corner, as ImGui does, and flips the row. With w 320 and
// h 240, the point (300, 20) lies in row 219 of the buffer, so its bytes start at (219 * 320 +
// 300) * 4 = 281520. The point must lie inside the w by h image.
Rgba pixel_at(const std::vector<uint8_t>& px, int w, int h, int x, int y) {
    // glReadPixels rows start at the bottom.
    const uint8_t* p = &px[size_t((h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(GlSmoke, WindowContextImGuiAndReadBack) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEO_DRIVER"))
        GTEST_SKIP() << "no display (scripts/test starts Xvfb)";
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int w = 320, h = 240;
    SDL_Window* window = SDL_CreateWindow("smoke", w, h, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    ASSERT_NE(gl, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(window, gl);
    // A driver may hand out a newer context than the one asked for, so 4.6 passes here and 3.2
    // does not.
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(major > 3 || (major == 3 && minor >= 3)) << major << "." << minor;
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_recorder_start(ImGui::GetCurrentContext());
    imgui_recorder_clear();
    ImGuiIO& io = ImGui::GetIO();
    // Without an ini file ImGui neither loads nor saves window layout, so an earlier run can't
    // influence this one.
    io.IniFilename = nullptr;
    ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(window, gl));
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330 core"));

    std::vector<uint8_t> px(size_t(w) * h * 4);
    int fb_w = 0, fb_h = 0;
    for (int frame = 0; frame < 3; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL3_ProcessEvent(&e);
        // Both back ends go before ImGui::NewFrame, which uses the display size and the frame time
        // that the SDL back end puts into the IO structure.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
        // The window covers x 10 to 160 and y 10 to 90, and the red rectangle x 200 to 260 and y
        // 150 to 200. The probes below depend on this: (80, 80) is in the window, (230, 175) is
        // the middle of the rectangle and (300, 20) is outside both.
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(150, 80));
        ImGui::Begin("Smoke");
        ImGui::Button("Press me");
        ImGui::End();
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(200, 150), ImVec2(260, 200), IM_COL32(255, 0, 0, 255));
        ImGui::Render();
        SDL_GetWindowSizeInPixels(window, &fb_w, &fb_h);
        glViewport(0, 0, fb_w, fb_h);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // The read has to come before the swap, after which the contents of the back buffer are
        // undefined.
        if (frame == 2) {
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        }
        SDL_GL_SwapWindow(window);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // On a scaled display the framebuffer would be larger than the window and the probes would hit
    // other points, so the test stops here first.
    ASSERT_EQ(fb_w, w);
    ASSERT_EQ(fb_h, h);

    Rgba background = pixel_at(px, w, h, 300, 20);
    EXPECT_EQ(background.r, 0);
    EXPECT_EQ(background.g, 0);
    EXPECT_EQ(background.b, 255);
    Rgba rect = pixel_at(px, w, h, 230, 175);
    EXPECT_EQ(rect.r, 255);
    EXPECT_EQ(rect.g, 0);
    EXPECT_EQ(rect.b, 0);
    // The body colour comes from the ImGui style and is blended over the clear colour, so the
    // check is only that it isn't pure blue.
    Rgba window_body = pixel_at(px, w, h, 80, 80);
    EXPECT_FALSE(window_body.r == 0 && window_body.g == 0 && window_body.b == 255) << "ImGui window not drawn";

    const RecordedItem* button = imgui_recorder_find("Press me");
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->rect.GetWidth(), 0.0f);

    // The back ends release their resources through the ImGui context and the GL context, so both
    // must still exist here.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DestroyContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
