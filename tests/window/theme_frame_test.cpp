// The theme, the four fonts and a colour flag glyph drawn through the real SDL3 and
// OpenGL 3 back ends, checked in the font texture on the GPU and on screen. Leaves a
// screenshot in the build tree (test-screens/window_theme.png).
#include "gl_window.h"
#include "window_headless/glyph_test_support.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/theme.h"
#include "lumora/window/widgets.h"

#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl3.h"
#include "imgui_internal.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_opengl.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws a launcher-like page through the real back ends and checks a colour flag in two places: in
// the font texture on the GPU and in the pixels of the frame. The texts are first converted to
// glyph codes, which registers the flags, and the theme is then applied again so that the atlas
// takes them in. frame() runs a drawing callback inside one ImGui frame and returns the pixels
// read back. The same drawing is repeated after the atlas has been forced to grow, because the
// flag's rectangle can move.
const char* kUs = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";
// A flag is a pair of regional indicator letters in UTF-8, here J (U+1F1EF) and P (U+1F1F5).
const char* kJp = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";

struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;   // top row first
    // Points at the four RGBA bytes of a pixel; x and y must lie inside the frame.
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

class ThemeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.open) GTEST_SKIP() << "no display";
        // The colour glyphs live outside the fixture, and the test counts them from index 0, so
        // leftovers of an earlier test would break it.
        FreshColorGlyphs::reset();
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplSDL3_InitForOpenGL(gl.window.window, gl.window.gl_context));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 330"));
        theme = select_launcher_theme("nds");
        // Points at the fixture's own member, so TearDown clears it before that member is
        // destroyed.
        current_theme = &theme;
        ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    }
    void TearDown() override {
        if (!gl.open) return;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext();
        current_theme = nullptr;
        FreshColorGlyphs::reset();
    }

    // Called once before any text is converted and again afterwards, when new colour glyphs have
    // left the atlas out of date.
    void apply() {
        apply_launcher_theme(theme, asset_path("fonts/LatoLatin-Regular.ttf").c_str(),
                             asset_path("fonts/NotoSansJP-Subset.ttf").c_str(),
                             asset_path("fonts/NotoSansSymbols2-Regular.ttf").c_str(),
                             asset_path("fonts/OpenMoji-black-glyf.ttf").c_str(), gl.window.ui_scale);
    }

    Frame frame(const std::function<void()>& body) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) ImGui_ImplSDL3_ProcessEvent(&e);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        ImGui::NewFrame();
        // The body must submit its windows between NewFrame and Render.
        body();
        ImGui::Render();
        Frame f;
        f.w = gl.window.pixel_width;
        f.h = gl.window.pixel_height;
        glViewport(0, 0, f.w, f.h);
        glClearColor(theme.background.x, theme.background.y, theme.background.z, theme.background.w);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        // Taken before the swap, while the back buffer still holds this frame.
        f.rgba = read_back_rgba(f.w, f.h);
        platform_swap(&gl.window);
        return f;
    }

    // Whether the font texture on the GPU holds the glyph's bitmap at its rectangle.
    bool gpu_atlas_holds(const ColorGlyph& g) {
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        ImFontAtlasRect r;
        // The rectangle is looked up by its id on every call, because its position changes when
        // the atlas is rebuilt.
        if (!atlas->GetCustomRect(g.atlas_rect, &r)) return false;
        const ImTextureData* tex = atlas->TexData;
        std::vector<uint8_t> px(size_t(tex->Width) * size_t(tex->Height) * 4);
        glBindTexture(GL_TEXTURE_2D, GLuint(tex->TexID));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // Compared row by row, since a row of the atlas is wider than the glyph. Row y starts at
        // texel (r.y + y) * Width + r.x.
        for (int y = 0; y < g.height; ++y)
            if (std::memcmp(&px[(size_t(r.y + y) * size_t(tex->Width) + r.x) * 4], &g.pixels[size_t(y) * size_t(g.width)],
                            size_t(g.width) * 4) != 0)
                return false;
        return true;
    }

    GlWindow gl{900, 560};
    LauncherTheme theme{};
};

// The flag drawn at `origin` on screen matches its opaque cell pixels.
void expect_flag_on_screen(const Frame& f, ImVec2 origin, const ColorGlyph& g) {
    int compared = 0, off = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            uint8_t want[4];
            std::memcpy(want, &g.pixels[size_t(y) * size_t(g.width) + size_t(x)], 4);
            // Partly transparent pixels are blended with whatever lies behind them, so only fully
            // opaque ones have a known colour.
            if (want[3] != 255) continue;
            const uint8_t* got = f.at(int(origin.x) + x, int(origin.y) + y);
            ++compared;
            // A channel may be off by up to 3, which leaves room for rounding in blending.
            off += std::abs(got[0] - want[0]) > 3 || std::abs(got[1] - want[1]) > 3 || std::abs(got[2] - want[2]) > 3;
        }
    // Without this, a cell with hardly any opaque pixels would pass having compared almost
    // nothing.
    EXPECT_GT(compared, g.width * g.height / 2);
    EXPECT_EQ(off, 0) << "of " << compared << " opaque flag pixels";
}

}  // namespace

TEST_F(ThemeFrame, FlagInsideTextAsAUserSeesIt) {
    apply();
    char name[128], line[256];
    // The converted text goes into fixed buffers that the drawing lambda reads in every frame.
    text_to_glyph_codes((std::string("Player ") + kUs).c_str(), name, sizeof name);
    text_to_glyph_codes((std::string("Lobby ") + kJp + " \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE9\x83\xA8\xE5\xB1\x8B \xE2\x98\x85 \xF0\x9F\x99\x82 \xF0\x9F\x8E\xAE").c_str(),
                        line, sizeof line);
    char region[64];
    text_to_glyph_codes((std::string(kUs) + " United States").c_str(), region, sizeof region);
    // The conversions have registered glyphs that the atlas does not hold yet; the second apply()
    // adds them.
    ASSERT_TRUE(color_glyph_atlas_dirty());
    apply();
    ASSERT_EQ(color_glyphs().size(), 4u);   // US, JP, and two outline emoji without bitmaps
    // The US flag was converted first and so has index 0. Its second use in the region text adds
    // no entry, which keeps the total at four.
    const ColorGlyph& us = color_glyphs()[0];
    ASSERT_TRUE(us.ok);
    ASSERT_EQ(us.code_point, 0xF0000u);

    ImVec2 name_pos{}, flag_pos{}, play_pos{}, resume_pos{};
    (void)name_pos;
    bool played = false;
    // Captures by reference: each run stores the positions of the flag and the buttons, which the
    // pixel checks use afterwards.
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Zelvane", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextColored(theme.accent, "ZELVANE - LAUNCHER");
        ImGui::Separator();
        setting_row_label("Player name", theme);
        name_pos = ImGui::GetCursorScreenPos();
        ImGui::TextUnformatted(name);
        setting_row_label("Lobby", theme);
        ImGui::TextUnformatted(line);
        setting_row_label("Symbols", theme);
        ImGui::TextUnformatted("\xE2\x98\x85 \xE2\x99\xA5 \xE2\x9C\x94 \xE2\xAC\x85 \xE2\x80\x94 caf\xC3\xA9");
        char fitted[96];
        fit_text_ellipsis_left("/home/player/Games/DS/Zelvane (USA) \xE6\x97\xA5\xE6\x9C\xAC.nds", fitted, sizeof fitted, 260);
        setting_row_label("ROM", theme);
        ImGui::TextUnformatted(fitted);
        // A line that starts with the flag puts it on whole pixels, for the pixel check.
        flag_pos = ImGui::GetCursorScreenPos();
        ImGui::TextUnformatted(region);
        ImGui::Dummy(ImVec2(0, 16));
        play_pos = ImGui::GetCursorScreenPos();
        // Collects clicks over all frames. No input is sent, so it has to stay false.
        played |= big_action_button("##play", "PLAY", true, true, ImVec2(220, 56));
        ImGui::SameLine(0, 40);
        resume_pos = ImGui::GetCursorScreenPos();
        big_action_button("##resume", "RESUME", false, false, ImVec2(220, 56));
        ImGui::End();
    };
    Frame f;
    // The last of three frames is kept, so the earlier ones can settle layout and glyph uploads.
    for (int i = 0; i < 3; ++i) f = frame(draw);
    EXPECT_FALSE(played);
    EXPECT_TRUE(gpu_atlas_holds(us));
    expect_flag_on_screen(f, flag_pos, us);

    // A disabled button is plainly not the enabled one: no glow around it, and a body far
    // darker than the lit one.
    auto brightness = [&](ImVec2 from, ImVec2 to) {
        // Mean of red + green + blue over the rectangle, from 0 to 765. The right and bottom edges
        // are excluded, and an empty rectangle gives 0.
        double sum = 0;
        int n = 0;
        for (int y = int(from.y); y < int(to.y); ++y)
            for (int x = int(from.x); x < int(to.x); ++x, ++n) {
                const uint8_t* p = f.at(x, y);
                sum += p[0] + p[1] + p[2];
            }
        return n ? sum / n : 0.0;
    };
    // A 36 x 16 patch, 4 pixels in from the button's top left corner.
    auto body = [&](ImVec2 at) { return brightness(ImVec2(at.x + 4, at.y + 4), ImVec2(at.x + 40, at.y + 20)); };
    // A strip 180 wide and 5 high that ends 3 pixels above the button; the backdrop strip below
    // lies more than 20 pixels above it, beyond the glow.
    auto glow = [&](ImVec2 at) { return brightness(ImVec2(at.x + 20, at.y - 8), ImVec2(at.x + 200, at.y - 3)); };
    auto backdrop = [&](ImVec2 at) { return brightness(ImVec2(at.x + 20, at.y - 30), ImVec2(at.x + 200, at.y - 24)); };
    // The lit button must raise the strip by more than 5 of 765 and the disabled one may move it
    // by less than 3, so each is measured against its own surroundings.
    EXPECT_GT(glow(play_pos), backdrop(play_pos) + 5.0);
    EXPECT_LT(std::abs(glow(resume_pos) - backdrop(resume_pos)), 3.0);
    EXPECT_LT(body(resume_pos), body(play_pos) * 0.5);

    const std::filesystem::path shots = std::filesystem::path(LUMORA_BINARY_DIR) / "test-screens";
    std::filesystem::create_directories(shots);
    // The last argument is the length of a row in bytes, four for each pixel.
    stbi_write_png((shots / "window_theme.png").c_str(), f.w, f.h, 4, f.rgba.data(), f.w * 4);

    // Grow the atlas with every kanji of the Japanese ranges at two sizes; the flag's
    // pixels move with their rectangle, on the GPU too.
    const std::string kanji = japanese_kanji_text();
    // Kept as a number, because the texture data may be replaced when the atlas grows.
    const int area_before = ImGui::GetIO().Fonts->TexData->Width * ImGui::GetIO().Fonts->TexData->Height;
    // This frame's pixels are not used; it is drawn to make ImGui rasterise the kanji at two
    // sizes.
    frame([&] {
        draw();
        ImGui::Begin("kanji");
        ImGui::TextUnformatted(kanji.c_str());
        // A null font keeps the current one and changes only its size.
        ImGui::PushFont(nullptr, 28.0f);
        ImGui::TextUnformatted(kanji.c_str());
        ImGui::PopFont();
        ImGui::End();
    });
    // Back to the plain page, so that the kanji window does not cover the flag when the pixels are
    // compared.
    for (int i = 0; i < 2; ++i) f = frame(draw);
    // Fetched again, since the atlas may now use another texture than the one measured before.
    const ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
    EXPECT_GT(tex->Width * tex->Height, area_before);
    EXPECT_TRUE(gpu_atlas_holds(us));
    expect_flag_on_screen(f, flag_pos, us);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
