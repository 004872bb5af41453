// Textures uploaded to a real GL context: sizes, limits, the colour key on the pad
// picture, and deletion.
#include "gl_window.h"
#include "window_headless/glyph_test_support.h"
#include "lumora/window/textures.h"
#include "support/test_helpers.h"

#include <SDL3/SDL_opengl.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Loads pictures into textures of a real GL context and reads the texels back with glGetTexImage,
// so the checks see what the GPU holds. One test compares the same picture loaded plain and with a
// colour key, then follows a texture through deletion. The other writes two images around the
// pixel limit and expects the larger one to be refused. Each test opens its own GlWindow first,
// because the loads and the read-back need its context.
std::vector<uint8_t> texture_pixels(const LauncherTexture& t) {
    std::vector<uint8_t> px(size_t(t.width) * size_t(t.height) * 4);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return px;
}

}  // namespace

TEST(Textures, LoadKeyAndDelete) {
    GlWindow gl(320, 240);
    if (!gl.open) GTEST_SKIP() << "no display";

    // The pad picture is 24-bit on white: keyed at 24 its corner and edges go transparent.
    const std::string pad = asset_path("img/pad_nds.tga");
    LauncherTexture plain = load_texture(pad.c_str());
    LauncherTexture keyed = load_texture_keyed(pad.c_str(), 24);
    ASSERT_NE(plain.id, 0u);
    ASSERT_NE(keyed.id, 0u);
    EXPECT_EQ(keyed.width, 360);
    EXPECT_EQ(keyed.height, 420);
    const std::vector<uint8_t> a = texture_pixels(plain), b = texture_pixels(keyed);
    // Byte 3 is the alpha of the first texel, a corner: opaque when loaded plain, cleared when
    // keyed.
    EXPECT_EQ(a[3], 255);
    EXPECT_EQ(b[3], 0);
    // Middle of the 360 x 420 picture, row 210 and column 180: (75,600 + 180) * 4 = byte 303,120.
    const size_t centre = (size_t(210) * 360 + 180) * 4;
    EXPECT_EQ(b[centre + 3], 255);
    size_t cleared = 0, white = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        cleared += b[i + 3] == 0;
        white += a[i] == 255 && a[i + 1] == 255 && a[i + 2] == 255;
    }
    EXPECT_GT(cleared, white);   // the anti-aliased rim went with the background

    // Keeps the GL name, since delete_texture sets keyed.id to 0 and glIsTexture still has to be
    // asked about it.
    LauncherTexture copy = keyed;
    delete_texture(&keyed);
    EXPECT_EQ(keyed.id, 0u);
    EXPECT_FALSE(glIsTexture(copy.id));
    delete_texture(&keyed);   // twice: nothing more happens
    delete_texture(&plain);
    // GL holds an error until it is read, so this one check covers the calls before it.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(Textures, SixteenMebipixelsIsTheLimit) {
    GlWindow gl(320, 240);
    if (!gl.open) GTEST_SKIP() << "no display";
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    // The driver must accept a width of 4097, so that the refusal below comes from the loader's
    // own limit.
    ASSERT_GE(max_size, 4097);
    testing_support::TempDir dir;
    // Run-length coding keeps these single-colour files small.
    stbi_write_tga_with_rle = 1;
    // 4096 x 4096 is 16,777,216 pixels, exactly the limit, and still loads; one more column makes
    // 16,781,312.
    for (int w : {4096, 4097}) {
        std::vector<uint8_t> rgb(size_t(w) * 4096 * 3, 40);
        const std::string path = (dir / ("i" + std::to_string(w) + ".tga")).string();
        ASSERT_TRUE(stbi_write_tga(path.c_str(), w, 4096, 3, rgb.data()));
        LauncherTexture t = load_texture(path.c_str());
        if (w == 4096) {
            EXPECT_NE(t.id, 0u);
            EXPECT_EQ(t.width, 4096);
        } else {
            EXPECT_EQ(t.id, 0u);
            EXPECT_EQ(t.width, 0);
            EXPECT_EQ(t.height, 0);
        }
        // For the refused image the id is 0, and deleting that does nothing.
        delete_texture(&t);
    }
    LauncherTexture missing = load_texture((dir / "none.png").c_str());
    EXPECT_EQ(missing.id, 0u);
}
