// Image limits, the colour key and RGBA loading, without a GL context.
#include "lumora/window/textures.h"
#include "support/test_helpers.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The path is returned even when the write fails, because EXPECT_TRUE records the failure without
// leaving the helper. TGA is lossless, so the decoder sees exactly the bytes in `rgb`, which the
// colour key cases depend on.
std::string write_rgb_tga(const testing_support::TempDir& dir, const char* name, int w, int h,
                          const std::vector<uint8_t>& rgb) {
    const std::string path = (dir / name).string();
    // This is a global switch in stb_image_write. Run-length encoding keeps the single-colour 4096
    // x 4096 image, 50,331,648 bytes of raw RGB, small on disk.
    stbi_write_tga_with_rle = 1;
    EXPECT_TRUE(stbi_write_tga(path.c_str(), w, h, 3, rgb.data()));
    return path;
}

}  // namespace

TEST(TextureSizeAllowed, PixelAndGlLimits) {
    EXPECT_TRUE(texture_size_allowed(4096, 4096, 16384));    // exactly 16 Mi pixels
    // 4097 x 4096 is 16,781,312 pixels, 4,096 over the limit, while both sides fit the GL maximum.
    EXPECT_FALSE(texture_size_allowed(4097, 4096, 16384));
    EXPECT_FALSE(texture_size_allowed(16384, 2, 8192));      // beyond the GL maximum
    // Both limits are met exactly: the width equals the GL maximum and 8192 x 2048 is 16,777,216
    // pixels.
    EXPECT_TRUE(texture_size_allowed(8192, 2048, 8192));
    EXPECT_FALSE(texture_size_allowed(0, 10, 16384));
    EXPECT_FALSE(texture_size_allowed(10, -1, 16384));
    // The product is 2^40, which would wrap to 0 in 32 bits and pass as small; the huge GL maximum
    // leaves only the pixel limit to refuse it.
    EXPECT_FALSE(texture_size_allowed(1 << 20, 1 << 20, 1 << 30));   // no overflow
}

TEST(DecodeImageForTexture, LimitsReadFromTheHeader) {
    testing_support::TempDir dir;
    const std::vector<uint8_t> big(size_t(4096) * 4096 * 3, 7);
    const std::string ok = write_rgb_tga(dir, "ok.tga", 4096, 4096, big);
    std::vector<uint8_t> bigger(size_t(4097) * 4096 * 3, 7);
    const std::string refused = write_rgb_tga(dir, "big.tga", 4097, 4096, bigger);
    DecodedImage image;
    ASSERT_TRUE(decode_image_for_texture(ok.c_str(), -1, 16384, &image));
    EXPECT_EQ(image.width, 4096);
    EXPECT_EQ(image.height, 4096);
    // The source has three channels, so the first pixel's alpha is filled in as opaque.
    EXPECT_EQ(image.rgba[3], 255);
    EXPECT_FALSE(decode_image_for_texture(refused.c_str(), -1, 16384, &image));
    EXPECT_FALSE(decode_image_for_texture(ok.c_str(), -1, 4095, &image));   // the GL maximum counts too

    testing_support::write_file(dir / "junk.png", "\x89PNG not really");
    EXPECT_FALSE(decode_image_for_texture((dir / "junk.png").c_str(), -1, 16384, &image));
    EXPECT_FALSE(decode_image_for_texture((dir / "missing.png").c_str(), -1, 16384, &image));
    EXPECT_FALSE(decode_image_for_texture("", -1, 16384, &image));
    EXPECT_FALSE(decode_image_for_texture(dir.str().c_str(), -1, 16384, &image));   // a folder
}

TEST(DecodeImageForTexture, ColourKeyFromTheCorner) {
    // White background, a grey anti-aliased edge within 24 of white, a dark body.
    testing_support::TempDir dir;
    const int w = 4, h = 1;
    // The largest channel differences from the corner are 0, 19, 55 and 225. The second pixel
    // differs by 15, 19 and 5: a sum of 39 would miss tolerance 24, but the maximum passes.
    // Tolerance 55 clears the third pixel, so the bound is inclusive.
    const std::vector<uint8_t> rgb = {255, 255, 255, 240, 236, 250, 200, 200, 200, 30, 30, 30};
    const std::string path = write_rgb_tga(dir, "pad.tga", w, h, rgb);
    struct Case { int tolerance; uint8_t alpha[4]; };
    const Case cases[] = {
        {-1, {255, 255, 255, 255}},   // no key
        {0, {0, 255, 255, 255}},      // only the corner colour itself
        {24, {0, 0, 255, 255}},       // the edge pixel goes too: max difference 19
        {55, {0, 0, 0, 255}},
        {255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        ASSERT_TRUE(decode_image_for_texture(path.c_str(), c.tolerance, 16384, &image));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(image.rgba[size_t(i) * 4 + 3], c.alpha[i]) << c.tolerance << " @" << i;
        // Byte 8 is the third pixel's red, still 200 at tolerances 55 and 255, where its alpha is
        // 0.
        EXPECT_EQ(image.rgba[8], 200);   // colours stay; only alpha changes
    }
}

TEST(LoadRgbaPixels, NullCasesLeaveSizesAlone) {
    // Arbitrary non-zero values, so a failed load that wrote sizes, even zeros, would show.
    int w = 11, h = 22;
    EXPECT_EQ(load_rgba_pixels("", &w, &h), nullptr);
    EXPECT_EQ(load_rgba_pixels(nullptr, &w, &h), nullptr);
    EXPECT_EQ(load_rgba_pixels("/nonexistent/x.png", &w, &h), nullptr);
    EXPECT_EQ(w, 11);
    EXPECT_EQ(h, 22);
    testing_support::TempDir dir;
    const std::string path = write_rgb_tga(dir, "a.tga", 3, 2, std::vector<uint8_t>(18, 9));
    unsigned char* px = load_rgba_pixels(path.c_str(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(px[3], 255);
    free_rgba_pixels(px);
    // Both size pointers are optional; the pixels still load.
    px = load_rgba_pixels(path.c_str(), nullptr, nullptr);
    EXPECT_NE(px, nullptr);
    free_rgba_pixels(px);
    free_rgba_pixels(nullptr);
}

TEST(DeleteTexture, ZeroAndNullAreLeftAlone) {
    LauncherTexture zero{0, 0, 0};
    delete_texture(&zero);   // no GL call for a zero id
    EXPECT_EQ(zero.id, 0u);
    // Nothing to compare here: the test passes if the call returns.
    delete_texture(nullptr);
}
