// Emoji clusters, the flag sheet, the colour-glyph registry and text conversion.
#include "headless_gui.h"
#include "lumora/window/emoji_glyphs.h"
#include "support/test_helpers.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const unsigned char* bytes_of(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else if (c < 0x10000) s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    else
        s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
    return s;
}

std::string flag(char a, char b) { return utf8(0x1F1E6 + uint32_t(a - 'A')) + utf8(0x1F1E6 + uint32_t(b - 'A')); }

// A sheet of 26 x 26 cells of cell_w x cell_h; `fill` gives each cell's pixels.
std::string write_sheet(const testing_support::TempDir& dir, const char* name, int cell_w, int cell_h,
                        const std::function<uint32_t(int a, int b, int x, int y)>& fill) {
    const int w = cell_w * 26, h = cell_h * 26;
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = fill(y / cell_h, x / cell_w, x % cell_w, y % cell_h);
    const std::string path = (dir / name).string();
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
    return path;
}

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint32_t v;
    const uint8_t p[4] = {r, g, b, a};
    std::memcpy(&v, p, 4);
    return v;
}

class ColorGlyphs : public ::testing::Test {
protected:
    FreshColorGlyphs fresh;
    testing_support::TempDir dir;
};

}  // namespace

TEST(Utf8DecodeOne, LengthsAndReplacement) {
    struct Case { std::string bytes; int length; uint32_t code; };
    const Case cases[] = {
        {"A", 1, 'A'},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x80\xA6", 3, 0x2026},
        {"\xF0\x9F\x87\xBA", 4, 0x1F1FA},
        {"\xC3", 1, 0xFFFD},              // lead without its continuation
        {"\xE2\x80" "A", 1, 0xFFFD},      // continuation missing
        {"\x80", 1, 0xFFFD},              // stray continuation
        {"\xF8\x80\x80\x80\x80", 1, 0xFFFD},
    };
    for (const Case& c : cases) {
        uint32_t code = 0;
        EXPECT_EQ(utf8_decode_one(bytes_of(c.bytes), c.bytes.size(), &code), c.length) << c.bytes;
        EXPECT_EQ(code, c.code) << c.bytes;
    }
}

TEST(EmojiSequenceLength, Table) {
    const std::string fe0f = utf8(0xFE0F), keycap = utf8(0x20E3), tone = utf8(0x1F3FB);
    const std::string tag_gb = utf8(0xE0067) + utf8(0xE0062), cancel = utf8(0xE007F);
    struct Case { std::string text; size_t length; };
    const Case cases[] = {
        {utf8(0x1F1FA), 4},                       // one regional indicator
        {flag('U', 'S'), 8},                      // two form a flag
        {flag('U', 'S') + utf8(0x1F1E6), 8},      // a third starts the next sequence
        {"1" + fe0f + keycap, 7},
        {"#" + keycap, 4},
        {"1", 0},
        {"1" + fe0f, 0},
        {utf8(0x2764), 0},                        // needs U+FE0F
        {utf8(0x2764) + fe0f, 6},
        {utf8(0x261D) + fe0f + tone, 10},         // selector emoji with a skin tone
        {utf8(0x1F44D) + tone, 8},
        {utf8(0x1F44D) + fe0f + tone, 11},
        {utf8(0x1F3FB) + tone, 4},                // a skin tone takes no second one
        {utf8(0x1F3F4) + tag_gb + cancel, 16},    // subdivision flag: tags with their cancel tag
        {utf8(0x1F3F4) + tag_gb, 4},              // unterminated tags stay out
        {utf8(0x231A), 3},
        {utf8(0x1FA70), 4},
        {"A", 0},
        {utf8(0x00E9), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emoji_sequence_length(bytes_of(c.text), c.text.size()), c.length) << testing::PrintToString(c.text);
    EXPECT_EQ(emoji_sequence_length(bytes_of("x"), 0), 0u);
}

TEST(FindEmojiCluster, JoinersAndPositions) {
    const std::string zwj = utf8(0x200D);
    const std::string family = utf8(0x1F468) + zwj + utf8(0x1F469) + zwj + utf8(0x1F467);
    struct Case { std::string text; size_t start; int found; size_t offset, length; };
    const Case cases[] = {
        {"ab " + flag('U', 'S') + " c", 0, 1, 3, 8},
        {family, 0, 1, 0, family.size()},
        {utf8(0x1F600) + zwj, 0, 1, 0, 4},                       // trailing joiner left out
        {utf8(0x1F600) + zwj + "x", 0, 1, 0, 4},
        {"\xC3\xA9" + utf8(0x1F600), 0, 1, 2, 4},                 // walks whole characters
        {"\xC3" + utf8(0x1F600), 0, 1, 1, 4},                     // a broken lead byte is one step
        {"plain text", 0, 0, 0, 0},
        {utf8(0x1F600) + "x" + utf8(0x1F601), 4, 1, 5, 4},
    };
    for (const Case& c : cases) {
        size_t offset = 99, length = 99;
        EXPECT_EQ(find_emoji_cluster(c.text.c_str(), c.text.size(), c.start, &offset, &length), c.found)
            << testing::PrintToString(c.text);
        if (c.found) {
            EXPECT_EQ(offset, c.offset) << testing::PrintToString(c.text);
            EXPECT_EQ(length, c.length) << testing::PrintToString(c.text);
        }
    }
}

TEST(ParseFlagCluster, RegionalIndicatorPairsOnly) {
    char a = 0, b = 0;
    const std::string us = flag('U', 'S');
    ASSERT_EQ(parse_flag_cluster(us.data(), us.size(), &a, &b), 1);
    EXPECT_EQ(a, 'U');
    EXPECT_EQ(b, 'S');
    const std::string az = flag('A', 'Z');
    ASSERT_EQ(parse_flag_cluster(az.data(), az.size(), &a, &b), 1);
    EXPECT_EQ(a, 'A');
    EXPECT_EQ(b, 'Z');
    EXPECT_EQ(parse_flag_cluster(us.data(), 4, &a, &b), 0);
    const std::string smile = utf8(0x1F600) + utf8(0x1F600);
    EXPECT_EQ(parse_flag_cluster(smile.data(), smile.size(), &a, &b), 0);
    EXPECT_EQ(emoji_provider_available(), 0);
    EXPECT_STREQ(emoji_provider_name(), "none");
}

TEST_F(ColorGlyphs, BundledSheetHasTheUsFlagAtRow20Column18) {
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    EXPECT_TRUE(flag_sheet_loaded());
    EXPECT_TRUE(flag_sheet_has_flag('U', 'S'));
    EXPECT_TRUE(flag_sheet_has_flag('u', 's'));
    EXPECT_TRUE(flag_sheet_has_flag('J', 'P'));
    EXPECT_FALSE(flag_sheet_has_flag('S', 'U'));   // the letters are ordered: row, then column
    EXPECT_FALSE(flag_sheet_has_flag('Q', 'Q'));
    EXPECT_FALSE(flag_sheet_has_flag('1', 'S'));

    // The US cell is the sheet's pixels at (18 x cell width, 20 x cell height).
    int w = 0, h = 0, n = 0;
    unsigned char* sheet = stbi_load(asset_path("img/flags.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(sheet, nullptr);
    const int cw = w / 26, ch = h / 26;
    EmojiBitmap bitmap{};
    ASSERT_EQ(scale_flag_cell('U', 'S', ch, &bitmap), 1);   // at its own height: the cell itself
    ASSERT_EQ(bitmap.width, cw);
    ASSERT_EQ(bitmap.height, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const unsigned char* s = sheet + (size_t(20 * ch + y) * size_t(w) + size_t(18 * cw + x)) * 4;
            if (s[3] != 255) continue;   // transparent pixels average to black
            EXPECT_EQ(std::memcmp(&bitmap.pixels[y * cw + x], s, 4), 0) << x << "," << y;
        }
    free_emoji_bitmap(&bitmap);
    EXPECT_EQ(bitmap.pixels, nullptr);
    stbi_image_free(sheet);
}

TEST_F(ColorGlyphs, SheetSizesAndOccupancy) {
    // 520 x 390: cells of 20 x 15; only [20][18] holds pixels.
    const std::string sheet = write_sheet(dir, "a.png", 20, 15, [](int a, int b, int, int) {
        return (a == 20 && b == 18) ? rgba(200, 10, 10, 255) : 0u;
    });
    ASSERT_EQ(load_flag_sheet(sheet.c_str()), 1);
    EXPECT_TRUE(flag_sheet_has_flag('U', 'S'));
    EXPECT_FALSE(flag_sheet_has_flag('U', 'T'));
    EmojiBitmap bitmap{};
    ASSERT_EQ(scale_flag_cell('U', 'S', 18, &bitmap), 1);
    EXPECT_EQ(bitmap.width, 24);   // (int)(20 x 18 / 15 + 0.5)
    EXPECT_EQ(bitmap.height, 18);
    free_emoji_bitmap(&bitmap);
    EXPECT_EQ(scale_flag_cell('U', 'T', 18, &bitmap), 0);
    EXPECT_EQ(scale_flag_cell('U', 'S', 0, &bitmap), 0);

    // Sizes that are not positive multiples of 26 are refused and the old sheet stays.
    testing_support::write_file(dir / "bad.png", "not an image");
    const struct { int w, h; } bad[] = {{25 * 26, 27}, {26, 25}, {27, 26}};
    for (const auto& b : bad) {
        std::vector<uint32_t> px(size_t(b.w) * size_t(b.h), rgba(1, 2, 3, 255));
        const std::string path = (dir / "odd.png").string();
        stbi_write_png(path.c_str(), b.w, b.h, 4, px.data(), b.w * 4);
        EXPECT_EQ(load_flag_sheet(path.c_str()), 0) << b.w << "x" << b.h;
    }
    EXPECT_EQ(load_flag_sheet((dir / "bad.png").c_str()), 0);
    EXPECT_EQ(load_flag_sheet(""), 0);
    EXPECT_EQ(load_flag_sheet(nullptr), 0);
    EXPECT_TRUE(flag_sheet_has_flag('U', 'S'));
}

TEST_F(ColorGlyphs, BoxFilterWeighsByAlpha) {
    // A 2 x 2 cell: left column opaque red, right column: blue at alpha 51 on top,
    // fully transparent below. Scaled to height 1 (width 1) every pixel joins one block.
    const std::string sheet = write_sheet(dir, "b.png", 2, 2, [](int a, int b, int x, int y) {
        if (a != 0 || b != 0) return 0u;
        if (x == 0) return rgba(255, 0, 0, 255);
        return y == 0 ? rgba(0, 0, 255, 51) : 0u;
    });
    ASSERT_EQ(load_flag_sheet(sheet.c_str()), 1);
    EmojiBitmap bitmap{};
    ASSERT_EQ(scale_flag_cell('A', 'A', 1, &bitmap), 1);
    ASSERT_EQ(bitmap.width, 1);
    uint8_t p[4];
    std::memcpy(p, bitmap.pixels, 4);
    // alpha sum 2.2 over 4 pixels; red = 510 / 2.2, blue = 10.2 / 2.2
    EXPECT_EQ(p[0], 232);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 23);
    EXPECT_EQ(p[3], 140);
    free_emoji_bitmap(&bitmap);

    // Upscaling repeats source rows and columns; a transparent block is transparent black.
    ASSERT_EQ(scale_flag_cell('A', 'A', 4, &bitmap), 1);
    ASSERT_EQ(bitmap.width, 4);
    std::memcpy(p, &bitmap.pixels[3 * 4 + 3], 4);   // bottom right: transparent source
    EXPECT_EQ(rgba(p[0], p[1], p[2], p[3]), 0u);
    std::memcpy(p, &bitmap.pixels[0], 4);
    EXPECT_EQ(rgba(p[0], p[1], p[2], p[3]), rgba(255, 0, 0, 255));
    free_emoji_bitmap(&bitmap);
}

TEST_F(ColorGlyphs, TextConvertsBothWays) {
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    const std::string text = "GG " + flag('U', 'S') + " and " + flag('J', 'P') + " " + utf8(0x1F600) + "!";
    char out[256];

    // Before the first atlas the clusters stay as they are.
    text_to_glyph_codes(text.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), text);
    EXPECT_TRUE(color_glyphs().empty());

    rasterize_color_glyphs(18);
    text_to_glyph_codes(text.c_str(), out, sizeof out);
    const std::string expected = "GG " + utf8(0xF0000) + " and " + utf8(0xF0001) + " " + utf8(0x1F600) + "!";
    EXPECT_EQ(std::string(out), expected);
    ASSERT_EQ(color_glyphs().size(), 3u);   // the smiley is registered, without a bitmap
    EXPECT_TRUE(color_glyphs()[0].ok);
    EXPECT_EQ(color_glyphs()[0].height, 18);
    EXPECT_FALSE(color_glyphs()[2].ok);
    EXPECT_TRUE(color_glyph_atlas_dirty());

    char back[256];
    glyph_codes_to_text(out, back, sizeof back);
    EXPECT_EQ(std::string(back), text);

    // Known clusters keep their code points; private code points past the registry stay.
    clear_color_glyph_atlas_dirty();
    text_to_glyph_codes((flag('J', 'P') + flag('U', 'S')).c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), utf8(0xF0001) + utf8(0xF0000));
    EXPECT_FALSE(color_glyph_atlas_dirty());
    glyph_codes_to_text(utf8(0xF0003).c_str(), back, sizeof back);
    EXPECT_EQ(std::string(back), utf8(0xF0003));

    // A new height re-renders the bitmaps.
    rasterize_color_glyphs(36);
    EXPECT_EQ(color_glyphs()[0].height, 36);
    EXPECT_EQ(color_glyph_height(), 36);
}

TEST_F(ColorGlyphs, OutputsAreBounded) {
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    rasterize_color_glyphs(18);
    const std::string text = "ab" + flag('U', 'S') + "cd";
    char out[16];
    // Room for "ab" and the code point exactly (7 bytes and the terminator).
    std::memset(out, 'x', sizeof out);
    text_to_glyph_codes(text.c_str(), out, 7);
    EXPECT_EQ(std::string(out), "ab" + utf8(0xF0000));
    // One byte short: the output ends before the code point.
    text_to_glyph_codes(text.c_str(), out, 6);
    EXPECT_EQ(std::string(out), "ab");
    text_to_glyph_codes(text.c_str(), out, 1);
    EXPECT_EQ(std::string(out), "");
    text_to_glyph_codes("", out, sizeof out);
    EXPECT_EQ(std::string(out), "");

    // Back to text: a cluster that does not fit is left out whole, and the output size
    // is the caller's, not a fixed 1,024 bytes.
    const std::string coded = "ab" + utf8(0xF0000) + "cd";
    glyph_codes_to_text(coded.c_str(), out, 10);
    EXPECT_EQ(std::string(out), "ab");
    glyph_codes_to_text(coded.c_str(), out, 11);
    EXPECT_EQ(std::string(out), "ab" + flag('U', 'S'));
    glyph_codes_to_text(coded.c_str(), out, 13);
    EXPECT_EQ(std::string(out), text);
    std::string long_text(3000, 'z');
    std::vector<char> big(4096);
    glyph_codes_to_text(long_text.c_str(), big.data(), big.size());
    EXPECT_EQ(std::strlen(big.data()), 3000u);
}

TEST_F(ColorGlyphs, RegistryStopsAt1024Entries) {
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    rasterize_color_glyphs(18);
    char out[64];
    // 1,023 distinct clusters that do not render (outline emoji), then a flag as the last entry.
    int made = 0;
    for (uint32_t c = 0x1F300; made < 1023; ++c) {
        if (c == 0x1F650) c = 0x1F680;
        if (c == 0x1F700) c = 0x1F900;
        if (c >= 0x1F3FB && c <= 0x1F3FF) continue;   // skin tones join what precedes them
        text_to_glyph_codes(utf8(c).c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out), utf8(c));
        ++made;
    }
    ASSERT_EQ(color_glyphs().size(), 1023u);
    text_to_glyph_codes(flag('U', 'S').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), utf8(0xF03FF));
    ASSERT_EQ(color_glyphs().size(), 1024u);
    // Full: a new flag stays as its own characters.
    text_to_glyph_codes(flag('J', 'P').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), flag('J', 'P'));
    EXPECT_EQ(color_glyphs().size(), 1024u);
    // The inverse still knows every entry.
    glyph_codes_to_text(utf8(0xF03FF).c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), flag('U', 'S'));
}

TEST_F(ColorGlyphs, PixelBudgetStopsNewEntries) {
    // Square cells: a flag at height 1,500 takes 1,500 x 1,500 x 4 = 9 MB.
    const std::string sheet = write_sheet(dir, "big.png", 4, 4, [](int, int, int, int) { return rgba(9, 9, 9, 255); });
    ASSERT_EQ(load_flag_sheet(sheet.c_str()), 1);
    rasterize_color_glyphs(1500);
    char out[64];
    text_to_glyph_codes(flag('A', 'B').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), utf8(0xF0000));   // the total was 0 before it
    text_to_glyph_codes(flag('A', 'C').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), flag('A', 'C'));   // over budget: no new entry
    EXPECT_EQ(color_glyphs().size(), 1u);

    // Re-rendering stops placing bitmaps once the total is past the budget.
    rasterize_color_glyphs(1400);
    EXPECT_TRUE(color_glyphs()[0].ok);
}

TEST_F(ColorGlyphs, RenderNeedsAFlagThatTheSheetHas) {
    EmojiBitmap bitmap{1, 1, nullptr};
    const std::string us = flag('U', 'S');
    EXPECT_EQ(render_emoji_glyph(us.data(), us.size(), 18, &bitmap), 0);   // no sheet yet
    EXPECT_EQ(bitmap.width, 0);
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    EXPECT_EQ(render_emoji_glyph(us.data(), us.size(), 0, &bitmap), 0);
    EXPECT_EQ(render_emoji_glyph(us.data(), 0, 18, &bitmap), 0);
    const std::string smile = utf8(0x1F600);
    EXPECT_EQ(render_emoji_glyph(smile.data(), smile.size(), 18, &bitmap), 0);
    ASSERT_EQ(render_emoji_glyph(us.data(), us.size(), 18, &bitmap), 1);
    EXPECT_EQ(bitmap.height, 18);
    free_emoji_bitmap(&bitmap);
}
