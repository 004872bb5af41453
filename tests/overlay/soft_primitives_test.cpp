// The software renderer's primitives and font through the C interface: blending, clipping,
// sizes that would wrap in int, row padding at odd strides, glyphs and text limits.
#include "lumora/overlay/soft_render.h"
#include "overlay/pixel_test_support.h"

#include <gtest/gtest.h>

#include <climits>

using pixel_test::Frame;

namespace {

constexpr uint32_t kInk = 0xFF123456;

// The rows of a glyph drawn at scale 1, top first, as '#' and '.'.
std::string glyph_mask(uint64_t bits) {
    std::string out;
    for (int r = 0; r < 7; ++r) {
        for (int col = 0; col < 5; ++col) out += (bits >> (5 * r + 4 - col)) & 1 ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::string drawn_text(const char* text, int scale = 1, int right_limit = 1000) {
    const int k = scale > 0 ? scale : 1;
    Frame f(24 * k, 7 * k, 0xFF000000);
    draw_bitmap_text(f.data(), f.width, f.height, f.istride(), 0, 0, scale, 0x123456, text, right_limit);
    return f.mask(kInk);
}

}  // namespace

TEST(SoftPrimitives, BlendsAtTheEdgesOfAlpha) {
    // Old pixel: alpha 0, red 0, green 255, blue 100; new colour: red 255, green 0, blue 200.
    const struct {
        int alpha;
        uint32_t expected;
    } cases[] = {
        {0, 0xFF00FF64},   // only the alpha byte changes
        {1, 0xFF01FE64},   {254, 0xFFFE01C7}, {255, 0xFFFF00C8},
        {-5, 0xFF00FF64},  // clamped to 0
        {300, 0xFFFF00C8},  // clamped to 255
    };
    for (const auto& c : cases) {
        Frame f(3, 1, 0x0000FF64);
        blend_fill_rect(f.data(), 3, 1, f.istride(), 0, 0, 3, 1, 0xFF00C8, c.alpha);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(f.at(x, 0), c.expected) << "alpha " << c.alpha << " x " << x;
    }
    // The colour's own top byte is ignored; the written alpha is always 0xFF.
    Frame f(1, 1, 0);
    blend_fill_rect(f.data(), 1, 1, f.istride(), 0, 0, 1, 1, 0x7F010203, 255);
    EXPECT_EQ(f.at(0, 0), 0xFF010203u);
}

TEST(SoftPrimitives, ClipsAtEveryEdgeAndSizesThatWouldWrapInInt) {
    const struct {
        const char* name;
        int x, y, w, h;
        const char* mask;   // 6 x 4
    } cases[] = {
        {"left", -3, 1, 5, 2, "......\n##....\n##....\n......\n"},
        {"right", 4, 1, 9, 2, "......\n....##\n....##\n......\n"},
        {"top", 2, -5, 2, 6, "..##..\n......\n......\n......\n"},
        {"bottom", 2, 3, 2, 9, "......\n......\n......\n..##..\n"},
        {"negative width", 1, 1, -2, 2, "......\n......\n......\n......\n"},
        {"negative height", 1, 1, 2, -1, "......\n......\n......\n......\n"},
        {"zero size", 1, 1, 0, 0, "......\n......\n......\n......\n"},
        {"x + w past INT_MAX", 3, 2, INT_MAX, INT_MAX, "......\n......\n...###\n...###\n"},
        {"from INT_MIN, ends before 0", INT_MIN, INT_MIN, INT_MAX, INT_MAX, "......\n......\n......\n......\n"},
        {"huge, covers all", -1000, -1000, INT_MAX, INT_MAX, "######\n######\n######\n######\n"},
        {"beyond the frame", 6, 4, 3, 3, "......\n......\n......\n......\n"},
    };
    for (const auto& c : cases) {
        Frame f(6, 4, 0);
        blend_fill_rect(f.data(), 6, 4, f.istride(), c.x, c.y, c.w, c.h, 0x123456, 255);
        EXPECT_EQ(f.mask(kInk), c.mask) << c.name;
    }
}

TEST(SoftPrimitives, OutlinesAreFourBands) {
    Frame f(7, 6, 0);
    draw_rect_outline(f.data(), 7, 6, f.istride(), 1, 1, 5, 4, 1, 0x123456);
    EXPECT_EQ(f.mask(kInk), ".......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
    Frame g(7, 6, 0);
    draw_rect_outline(g.data(), 7, 6, g.istride(), -1, 0, 8, 6, 2, 0x123456);
    EXPECT_EQ(g.mask(kInk), "#######\n#######\n#....##\n#....##\n#######\n#######\n");
    for (int t : {0, -2}) {
        Frame h(7, 6, 0);
        draw_rect_outline(h.data(), 7, 6, h.istride(), 1, 1, 5, 4, t, 0x123456);
        EXPECT_EQ(h.count(kInk), 0) << t;
    }
}

TEST(SoftPrimitives, StridePaddingStaysUntouched) {
    for (size_t extra : {size_t(12), size_t(3)}) {
        const int w = 13, h = 9;
        Frame f(w, h, 0xFF000000, 4 * size_t(w) + extra);
        blend_fill_rect(f.data(), w, h, f.istride(), -5, -5, 100, 100, 0x808080, 128);
        blend_fill_rect(f.data(), w, h, f.istride(), 2, 2, 100, 100, 0x123456, 255);
        draw_rect_outline(f.data(), w, h, f.istride(), -1, -1, w + 2, h + 2, 3, 0x654321);
        draw_bitmap_text(f.data(), w, h, f.istride(), 1, 1, 1, 0xFFFFFF, "WWW", 1000);
        EXPECT_TRUE(f.padding_untouched()) << "stride 4w + " << extra;
        EXPECT_EQ(f.at(w - 1, h - 1), 0xFF654321u);
        EXPECT_EQ(f.at(4, 4), kInk);
    }
}

TEST(SoftPrimitives, InvalidFramesDrawNothing) {
    Frame f(4, 4, 0);
    const std::vector<uint8_t> before = f.bytes;
    blend_fill_rect(nullptr, 4, 4, 16, 0, 0, 4, 4, 0x123456, 255);
    blend_fill_rect(f.data(), 0, 4, 16, 0, 0, 4, 4, 0x123456, 255);
    blend_fill_rect(f.data(), 4, -1, 16, 0, 0, 4, 4, 0x123456, 255);
    blend_fill_rect(f.data(), 4, 4, 15, 0, 0, 4, 4, 0x123456, 255);   // 4 x width - 1
    blend_fill_rect(f.data(), 4, 4, -16, 0, 0, 4, 4, 0x123456, 255);
    draw_rect_outline(f.data(), 4, 4, 15, 0, 0, 4, 4, 1, 0x123456);
    draw_bitmap_text(f.data(), 4, 4, 15, 0, 0, 1, 0x123456, "A", 100);
    draw_bitmap_text(f.data(), 4, 4, 16, 0, 0, 1, 0x123456, nullptr, 100);
    // A width whose 4 x width passes INT_MAX never meets an int stride.
    blend_fill_rect(f.data(), INT_MAX / 2, 1, INT_MAX, 0, 0, 4, 4, 0x123456, 255);
    EXPECT_EQ(f.bytes, before);
}

TEST(BitmapFont, GlyphsAndFallbacks) {
    EXPECT_EQ(glyph_mask(bitmap_glyph('A')), ".###.\n#...#\n#...#\n#####\n#...#\n#...#\n#...#\n");
    EXPECT_EQ(glyph_mask(bitmap_glyph('_')), ".....\n.....\n.....\n.....\n.....\n.....\n#####\n");
    EXPECT_EQ(glyph_mask(kBitmapFallbackGlyph), ".###.\n#...#\n...#.\n..#..\n..#..\n.....\n..#..\n");
    EXPECT_EQ(glyph_mask(bitmap_glyph('?')), ".###.\n#...#\n....#\n...#.\n..#..\n.....\n..#..\n");
    EXPECT_EQ(bitmap_glyph(' '), 0u);
    for (unsigned char c : std::string("\"$&*;@\\^"))
        EXPECT_EQ(bitmap_glyph(c), kBitmapFallbackGlyph) << c;
    for (int c : {0, 9, 31, int('`'), int('{'), int('|'), int('}'), int('~'), 127}) EXPECT_EQ(bitmap_glyph(uint8_t(c)), kBitmapFallbackGlyph) << c;
    // Every other glyph of 32-95 is its own, and only the low 35 bits are used.
    for (int c = 32; c <= 95; ++c) {
        EXPECT_EQ(bitmap_glyph(uint8_t(c)) >> 35, 0u) << c;
        if (std::string("\"$&*;@\\^").find(char(c)) == std::string::npos) {
            EXPECT_NE(bitmap_glyph(uint8_t(c)), kBitmapFallbackGlyph) << char(c);
        }
    }
    for (int c = 'a'; c <= 'z'; ++c) EXPECT_EQ(bitmap_glyph(uint8_t(c)), bitmap_glyph(uint8_t(c - 'a' + 'A'))) << char(c);
}

TEST(BitmapFont, TextDrawsGlyphsAtScaleAndStopsAtItsLimit) {
    // "A" at scale 2 in a 48 x 14 frame: every glyph bit a 2 x 2 block, the rest empty.
    std::string expected;
    const std::string rows = glyph_mask(bitmap_glyph('A'));
    for (int r = 0; r < 7; ++r) {
        std::string line;
        for (int col = 0; col < 5; ++col) line += std::string(2, rows[size_t(r) * 6 + size_t(col)]);
        line += std::string(48 - 10, '.') + "\n";
        expected += line + line;
    }
    EXPECT_EQ(drawn_text("A", 2), expected);

    EXPECT_EQ(drawn_text("a"), drawn_text("A"));
    // A byte from 128 on takes no room: the next character follows directly.
    EXPECT_EQ(drawn_text("A\xC3\xA9" "B"), drawn_text("AB"));
    EXPECT_EQ(bitmap_text_width("A\xC3\xA9" "B", 3), 36);
    // The pen advances 6 pixels; "B" at x 6 needs its right edge 11 within the limit.
    EXPECT_EQ(drawn_text("AB", 1, 10), drawn_text("A"));
    EXPECT_EQ(drawn_text("AB", 1, 11), drawn_text("AB"));
    EXPECT_NE(drawn_text("AB"), drawn_text("A"));
    EXPECT_EQ(drawn_text("AB", 1, 4), drawn_text(""));
    EXPECT_EQ(drawn_text("A", 0), drawn_text(""));   // no scale, no text
    EXPECT_EQ(drawn_text("A", -1), drawn_text(""));
}
