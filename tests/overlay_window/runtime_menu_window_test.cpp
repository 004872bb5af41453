// The overlay menu's GUI renderer in a real SDL3 window with OpenGL 3, as a game runtime
// runs it: a flat game picture, the menu over it, a click on Resume. Leaves the frame in
// the build tree (test-screens/overlay_gui.png).
#include "lumora/overlay/gui/runtime_menu_gui.h"
#include "lumora/app/debug_script.h"
#include "support/fake_runtime_host.h"
#include "support/imgui_recorder.h"
#include "window/gl_window.h"

#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string asset(const char* relative) { return std::string(LUMORA_BINARY_DIR) + "/assets/" + relative; }

// The game's colour: red 51, green 153, blue 102.
constexpr float kGame[3] = {0.2f, 0.6f, 0.4f};

struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;   // top row first
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

class RuntimeMenuWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.open) GTEST_SKIP() << "no display (scripts/test starts Xvfb)";
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        imgui_recorder_start(ImGui::GetCurrentContext());
        ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(gl.window.window, gl.window.gl_context));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));
        // The runtime's own look: the launcher's fonts and style, as a runtime built on
        // the library would have them.
        apply_launcher_theme(select_launcher_theme("nds"), asset("fonts/LatoLatin-Regular.ttf").c_str(), nullptr,
                             nullptr, nullptr, gl.window.ui_scale);

        RuntimeMenuOptions options = host.options();
        options.title = "Settings";
        options.subtitle = "Zelvane";
        options.console_id = "nds";
        options.select_label = "Enter";
        options.back_label = "Esc";
        options.capabilities = (uint64_t(1) << 22) - 1;
        options.view_modes = 6;
        host.values = {{"display.fullscreen", 0},     {"display.window_scale", 2},  {"display.view_mode", 0},
                       {"display.widescreen_hud", 1}, {"display.menu_dim", 60},     {"display.menu_opacity", 100}};
        menu = runtime_menu_create_default(&options);
        ASSERT_NE(menu, nullptr);
        host.on_action = [this](const RuntimeMenuItem* item) {
            if (std::strcmp(item->id, "system.resume") == 0) runtime_menu_close(menu);
        };
        ASSERT_EQ(runtime_menu_open_section(menu, "Display"), 1);
    }
    void TearDown() override {
        if (!gl.open) return;
        runtime_menu_destroy(menu);
        imgui_recorder_clear();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext();
    }

    // One frame of the runtime: the game's picture, then the menu over it.
    Frame frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL3_ProcessEvent(&e);
        imgui_recorder_clear();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
        runtime_menu_draw(menu);
        ImGui::Render();
        Frame f;
        f.w = gl.window.pixel_width;
        f.h = gl.window.pixel_height;
        glViewport(0, 0, f.w, f.h);
        glClearColor(kGame[0], kGame[1], kGame[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        f.rgba = read_back_rgba(f.w, f.h);
        platform_swap(&gl.window);
        return f;
    }

    GlWindow gl{1280, 720};
    testing_support::FakeRuntimeHost host;
    RuntimeMenu* menu = nullptr;
};

// Each channel of the game's colour times `keep` / 255, within 2.
void expect_game_colour(const Frame& f, int x, int y, int keep) {
    const uint8_t* p = f.at(x, y);
    for (int c = 0; c < 3; ++c) {
        const int game = int(kGame[c] * 255.0f + 0.5f);
        EXPECT_NEAR(p[c], game * keep / 255, 2) << "channel " << c << " at " << x << "," << y;
    }
}

}  // namespace

TEST_F(RuntimeMenuWindow, DimsTheGameDrawsTheMenuAndResumeClosesIt) {
    ASSERT_EQ(gl.window.pixel_width, 1280);
    ASSERT_EQ(gl.window.pixel_height, 720);
    Frame f;
    for (int i = 0; i < 4; ++i) f = frame();
    EXPECT_FLOAT_EQ(ImGui::GetIO().DisplaySize.x, 1280.0f);

    // The 780 x 672 window sits in the middle; around it the game is dimmed at alpha 150.
    for (auto [x, y] : {std::pair{20, 20}, {1260, 700}, {245, 360}, {1035, 360}, {640, 20}, {640, 700}})
        expect_game_colour(f, x, y, 105);
    // Inside, the menu's own background (theme colour 0 at alpha 0.98), nothing of the game.
    const uint8_t* inside = f.at(300, 690);
    EXPECT_LT(inside[1], 40);

    const std::filesystem::path shots = std::filesystem::path(LUMORA_BINARY_DIR) / "test-screens";
    std::filesystem::create_directories(shots);
    stbi_write_png((shots / "overlay_gui.png").c_str(), f.w, f.h, 4, f.rgba.data(), f.w * 4);

    const RecordedItem* resume = imgui_recorder_find("Resume");
    ASSERT_NE(resume, nullptr);
    const ImVec2 at = resume->rect.GetCenter();
    EXPECT_GT(at.x, 1030.0f - 200.0f);   // right-aligned in the footer
    host.log.clear();
    // A click as the launcher's debug script injects one: real SDL events for the window.
    const std::string click = "click:" + std::to_string(at.x) + "," + std::to_string(at.y);
    load_debug_script_text(click.c_str());
    run_script_command(&gl.window, nullptr);
    for (int i = 0; i < 8 && runtime_menu_is_open(menu); ++i) f = frame();
    EXPECT_FALSE(runtime_menu_is_open(menu));
    EXPECT_EQ(host.take_log(), "open 0");
    f = frame();
    for (auto [x, y] : {std::pair{20, 20}, {640, 360}}) expect_game_colour(f, x, y, 255);
}
