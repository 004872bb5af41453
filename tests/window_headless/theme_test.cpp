// Palettes, the font atlas built by apply_launcher_theme, the colour glyphs in it, and
// the shared widgets, in a Dear ImGui context without a window.
#include "headless_gui.h"
#include "lumora/window/emoji_glyphs.h"
#include "lumora/window/theme.h"
#include "lumora/window/translate.h"
#include "lumora/window/widgets.h"
#include "support/imgui_recorder.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string font(const char* name) { return asset_path((std::string("fonts/") + name).c_str()); }

// The paths are kept as strings because apply_launcher_theme takes bare pointers, so this object
// must outlive the call. The order main, Japanese, symbols, emoji is also the source order that
// source_of reports, 0 to 3.
struct Fonts {
    std::string main = font("LatoLatin-Regular.ttf"), japanese = font("NotoSansJP-Subset.ttf"),
                symbols = font("NotoSansSymbols2-Regular.ttf"), emoji = font("OpenMoji-black-glyf.ttf");
};

// Applies the theme with all four fonts. Tests call it a second time after coding a flag, because
// the new colour glyph gets its place in the atlas on a rebuild.
void apply_all(const LauncherTheme& theme, float scale = 1.0f) {
    const Fonts f;
    apply_launcher_theme(theme, f.main.c_str(), f.japanese.c_str(), f.symbols.c_str(), f.emoji.c_str(), scale);
}

// Two regional indicators, U+1F1FA and U+1F1F8, four bytes each, which together spell the flag of
// the US.
const std::string kUs = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";

// Index of the font source that drew a code point in the main font; -1: none did.
int source_of(ImWchar c) {
    // 18 is the font size of the theme, so the lookup uses the size that ordinary text is drawn
    // at.
    ImFontBaked* baked = ImGui::GetIO().Fonts->Fonts[0]->GetFontBaked(18.0f);
    // The ordinary lookup would answer with the fallback glyph for a missing character. This one
    // returns null, which is how -1 can mean that no font covers it.
    ImFontGlyph* g = baked->FindGlyphNoFallback(c);
    return g ? g->SourceIdx : -1;
}

// Despite the name the comparison is exact. That works because the tests pass the same float
// literals that the palettes are expected to hold.
bool near(const ImVec4& a, float r, float g, float b, float alpha = 1.0f) {
    return a.x == r && a.y == g && a.z == b && a.w == alpha;
}

class ThemeGui : public ::testing::Test {
protected:
    // ActionButtonAndRowLabel points current_theme at a local variable, so the pointer is cleared
    // before another test could follow it.
    void TearDown() override { current_theme = nullptr; }
    // Members are built in this order and destroyed in reverse, so fresh is in place before gui
    // exists and goes away after it.
    FreshColorGlyphs fresh;
    HeadlessGui gui;
};

}  // namespace

TEST(SelectLauncherTheme, ConsoleIdsPickPalettes) {
    struct Case { const char* id; float accent_r; };
    // The red part of the accent is enough to tell the palettes in this table apart. Case does not
    // matter ("NDS"), "gbx" falls back to the "gb" palette, and "nd", "N6x", "snes", empty and
    // null all get the default with 0.604.
    const Case cases[] = {
        {"nds", 0.078f}, {"NDS", 0.078f}, {"gb", 0.545f}, {"gbc", 0.859f}, {"Gba", 0.463f},
        {"gbx", 0.545f}, {"genesis", 0.09f}, {"n64", 0.878f}, {"nes", 0.898f}, {"psx", 0.18f},
        {"N6x", 0.604f}, {"p", 0.604f}, {"", 0.604f}, {nullptr, 0.604f}, {"snes", 0.604f},
        {"nd", 0.604f}, {"n", 0.604f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(select_launcher_theme(c.id).accent.x, c.accent_r) << (c.id ? c.id : "null");

    const LauncherTheme nds = select_launcher_theme("nds");
    EXPECT_TRUE(near(nds.background, 0.035f, 0.043f, 0.055f));
    EXPECT_TRUE(near(nds.on_accent, 0.02f, 0.043f, 0.055f));
    EXPECT_TRUE(near(nds.link, 0.329f, 0.573f, 0.929f));
    EXPECT_TRUE(near(nds.text_muted, 0.557f, 0.596f, 0.639f));
    EXPECT_TRUE(near(nds.success, 0.275f, 0.89f, 0.608f));
    EXPECT_TRUE(near(nds.scanline, 0.0f, 0.0f, 0.0f, 0.18f));
    EXPECT_EQ(nds.scanlines, 0);
    EXPECT_EQ(select_launcher_theme(nullptr).scanlines, 1);
    EXPECT_EQ(select_launcher_theme("genesis").scanlines, 1);
    EXPECT_EQ(select_launcher_theme("nes").scanlines, 1);
    EXPECT_EQ(select_launcher_theme("gb").scanlines, 0);
    EXPECT_TRUE(near(select_launcher_theme("gbc").link, 0.604f, 0.361f, 1.0f));
    EXPECT_TRUE(near(select_launcher_theme("n64").panel, 0.098f, 0.102f, 0.114f));
    // The two arrays are matched by position, and the loop count of 11 is written out, so a size
    // added here needs its value at the same place in expected and a higher count.
    const float sizes[] = {nds.spacing_xs, nds.spacing_s, nds.spacing_m, nds.spacing_l, nds.rounding_s,
                           nds.rounding_l, nds.row_height, nds.font_size, nds.reserved_large,
                           nds.reserved_small, nds.focus_thickness};
    const float expected[] = {4, 8, 16, 24, 6, 14, 44, 18, 34, 13, 2.5f};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(sizes[i], expected[i]) << i;

    // Colours by index, as the pages name them.
    EXPECT_EQ(&theme_colour(nds, 0), &nds.background);
    // Addresses are compared, not values: theme_colour must return a reference into the theme it
    // was given, which also tells apart two entries of equal colour.
    EXPECT_EQ(&theme_colour(nds, 12), &nds.text_muted);
    EXPECT_EQ(&theme_colour(nds, 16), &nds.scanline);
    // Index 17, one past the scanline colour, gives the text colour.
    EXPECT_EQ(&theme_colour(nds, 17), &nds.text);
}

TEST(TranslateText, EnglishPassThrough) {
    const char* text = "Preparing your game...";
    // EXPECT_EQ on two char pointers compares the addresses, so this asks for the very same
    // pointer back and not just equal text.
    EXPECT_EQ(translate_text(text), text);
    EXPECT_STREQ(translate_text(nullptr), "");
    EXPECT_STREQ(ui_language_code(), "en");
}

TEST_F(ThemeGui, WithoutFontFilesOnlyTheDefaultFontAt18) {
    const LauncherTheme theme = select_launcher_theme("nds");
    // Missing files, an empty path and a null path all have to end in the same fallback: one font
    // with one source.
    apply_launcher_theme(theme, "/nonexistent/main.ttf", "/nonexistent/jp.ttf", "", nullptr, 1.0f);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas->Fonts.Size, 1);
    EXPECT_EQ(atlas->Sources.Size, 1);
    EXPECT_FLOAT_EQ(atlas->Fonts[0]->LegacySize, 18.0f);
    const ImGuiStyle& style = ImGui::GetStyle();
    // One component per colour is compared, which is enough to show which theme colour went into
    // which style slot.
    EXPECT_EQ(style.Colors[ImGuiCol_WindowBg].x, theme.background.x);
    EXPECT_EQ(style.Colors[ImGuiCol_Text].x, theme.text.x);
    EXPECT_EQ(style.Colors[ImGuiCol_NavCursor].y, theme.focus.y);
    EXPECT_EQ(style.Colors[ImGuiCol_CheckMark].x, theme.accent.x);
    EXPECT_EQ(style.Colors[ImGuiCol_ScrollbarGrabHovered].x, theme.control_hover.x);
    EXPECT_EQ(style.Colors[ImGuiCol_TextLink].z, theme.link.z);
    EXPECT_FLOAT_EQ(style.WindowPadding.x, 24);
    EXPECT_FLOAT_EQ(style.FramePadding.x, 16);
    EXPECT_FLOAT_EQ(style.ItemSpacing.y, 8);
    EXPECT_FLOAT_EQ(style.WindowRounding, 14);
    EXPECT_FLOAT_EQ(style.GrabRounding, 6);
    EXPECT_FLOAT_EQ(style.FrameBorderSize, 1);
    // The size is read after a frame that drew text, so it is the one ImGui really used and not
    // just the one stored in the atlas.
    gui.frame([] { ImGui::TextUnformatted("default font"); });
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 18.0f);
}

TEST_F(ThemeGui, EachFontAnswersOnlyForItsRanges) {
    apply_all(select_launcher_theme("nds"));
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas->Fonts.Size, 1);
    // The four files are merged into a single font, so Fonts holds one entry and Sources four. The
    // numbers expected below are positions in Sources.
    ASSERT_EQ(atlas->Sources.Size, 4);
    // One empty frame lets ImGui set the fonts up before source_of asks for glyphs.
    gui.frame(nullptr);
    EXPECT_EQ(source_of('A'), 0);
    EXPECT_EQ(source_of(0x00E9), 0);
    EXPECT_EQ(source_of(0x2014), 0);      // em dash: main font range
    EXPECT_EQ(source_of(0x3042), 1);      // hiragana a
    EXPECT_EQ(source_of(0x65E5), 1);      // a kanji of the Japanese ranges
    EXPECT_EQ(source_of(0x2605), 2);      // black star
    EXPECT_EQ(source_of(0x2B50), 2);
    EXPECT_EQ(source_of(0x1F600), 3);     // outline emoji
    EXPECT_EQ(source_of(0xFFFD), 3);      // the replacement character: only the emoji font has it
    EXPECT_EQ(source_of(0x0100), -1);     // Latin Extended-A is in no range
    EXPECT_EQ(source_of(0x4E02), -1);     // a kanji outside the Japanese ranges
}

TEST_F(ThemeGui, ExclusionsKeepAWholeCjkFontToItsRanges) {
    // The system's complete CJK font has stars, arrows and Latin Extended-A as well.
    const char* full_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const Fonts f;
    apply_launcher_theme(select_launcher_theme("nds"), f.main.c_str(), full_cjk, f.symbols.c_str(), f.emoji.c_str(), 1.0f);
    // This also proves that the system font was found. Without it the later sources would move
    // down by one and the numbers below would mislead.
    ASSERT_EQ(ImGui::GetIO().Fonts->Sources.Size, 4);
    gui.frame(nullptr);
    EXPECT_EQ(source_of(0x3042), 1);
    EXPECT_EQ(source_of(0x2605), 2);      // the symbols font, not the CJK font merged before it
    EXPECT_EQ(source_of(0x2190), -1);     // arrows: only the symbols font may answer, and it has none
    EXPECT_EQ(source_of(0x0100), -1);
}

TEST_F(ThemeGui, FlagBecomesAColourGlyphThatSurvivesAtlasGrowth) {
    const LauncherTheme theme = select_launcher_theme("nds");
    // The sheet is loaded before any text is coded, since the flag's pixels come from it.
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    // The atlas is first built with no colour glyph in it. Coding the text afterwards is what
    // raises the dirty flag.
    apply_all(theme);
    char coded[64];
    text_to_glyph_codes(("GG " + kUs).c_str(), coded, sizeof coded);
    // The eight bytes of the two indicators become one private-use character, U+F0000, which
    // stands for entry 0 of color_glyphs().
    EXPECT_STREQ(coded, "GG \xF3\xB0\x80\x80");
    ASSERT_TRUE(color_glyph_atlas_dirty());
    apply_all(theme);   // the frame loop rebuilds on the dirty flag
    EXPECT_FALSE(color_glyph_atlas_dirty());

    EmojiBitmap cell{};
    // The expected pixels come from scaling the same flag to 18 px, the font size. The test owns
    // this bitmap until free_emoji_bitmap at the end.
    ASSERT_EQ(scale_flag_cell('U', 'S', 18, &cell), 1);
    const ColorGlyph& entry = color_glyphs().at(0);
    ASSERT_TRUE(entry.ok);
    ASSERT_GE(entry.atlas_rect, 0);
    ASSERT_EQ(entry.width, cell.width);

    // Asks for the rectangle by its id on each call, because a growing atlas may move it. Rows are
    // compared one at a time, four bytes to a pixel, as a row of the atlas is wider than the cell.
    auto atlas_matches_cell = [&] {
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        ImFontAtlasRect r;
        if (!atlas->GetCustomRect(entry.atlas_rect, &r) || r.w != cell.width || r.h != cell.height) return false;
        for (int y = 0; y < cell.height; ++y)
            if (std::memcmp(atlas->TexData->GetPixelsAt(r.x, r.y + y), &cell.pixels[y * cell.width],
                            size_t(cell.width) * 4) != 0)
                return false;
        return true;
    };
    gui.frame([&] { ImGui::TextUnformatted(coded); });
    EXPECT_TRUE(atlas_matches_cell());

    ImFontBaked* baked = ImGui::GetIO().Fonts->Fonts[0]->GetFontBaked(18.0f);
    const ImFontGlyph* glyph = baked->FindGlyphNoFallback(0xF0000);
    ASSERT_NE(glyph, nullptr);
    // ImGui draws a glyph marked Colored in its own colours and does not tint it with the text
    // colour.
    EXPECT_TRUE(glyph->Colored);
    // The pen moves on by the cell's width plus one pixel of space.
    EXPECT_FLOAT_EQ(glyph->AdvanceX, float(cell.width + 1));
    EXPECT_FLOAT_EQ(glyph->Y0, 0.0f);   // (18 - 18) / 2
    EXPECT_FLOAT_EQ(glyph->X1 - glyph->X0, float(cell.width));

    // Thousands of Japanese glyphs make the atlas grow; the flag's pixels move with it.
    const int width_before = ImGui::GetIO().Fonts->TexData->Width * ImGui::GetIO().Fonts->TexData->Height;
    const std::string kanji = japanese_kanji_text();
    // The kanji are drawn at 30 px and again at the normal size, so each character needs two
    // glyphs and the atlas has to make room. PushFont with null keeps the font and changes the
    // size.
    gui.frame([&] {
        ImGui::TextUnformatted(coded);
        ImGui::PushFont(nullptr, 30.0f);
        ImGui::TextUnformatted(kanji.c_str());
        ImGui::PopFont();
        ImGui::TextUnformatted(kanji.c_str());
    });
    // The flag is drawn once more after the growth, so its pixels are checked in the state a
    // following frame sees.
    gui.frame([&] { ImGui::TextUnformatted(coded); });
    // The texture is fetched again because growth can replace the object. width_before holds the
    // area, width times height, so growth in either direction counts.
    const ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
    EXPECT_GT(tex->Width * tex->Height, width_before);
    EXPECT_TRUE(atlas_matches_cell());
    free_emoji_bitmap(&cell);
}

TEST_F(ThemeGui, ColourGlyphsFollowTheFrameDensity) {
    // At a UI scale of 2 the frames draw the main font at density 2: the glyph must be there.
    const LauncherTheme theme = select_launcher_theme("nds");
    ASSERT_EQ(load_flag_sheet(asset_path("img/flags.png").c_str()), 1);
    // The framebuffer scale has to agree with the scale of 2 given to apply_all, or frames would
    // look for the glyph at another density than the one it was made for.
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(2, 2);
    apply_all(theme, 2.0f);
    char coded[32];
    text_to_glyph_codes(kUs.c_str(), coded, sizeof coded);
    // The first call built the atlas before the flag was coded; this one adds the glyph.
    apply_all(theme, 2.0f);
    float advance = 0;
    gui.frame([&] {
        // Inside a frame this returns the glyph set for the current size and density, so the value
        // is taken here and checked afterwards. A missing glyph gives -1, which can't equal a
        // width plus one.
        ImFontBaked* baked = ImGui::GetFontBaked();
        const ImFontGlyph* g = baked->FindGlyphNoFallback(0xF0000);
        advance = g ? g->AdvanceX : -1.0f;
    });
    EXPECT_FLOAT_EQ(advance, float(color_glyphs().at(0).width + 1));
}

TEST_F(ThemeGui, EllipsisFitCutsAtCharacterStarts) {
    apply_all(select_launcher_theme("nds"));
    // Measuring text needs a current font, which exists only between the start and the end of a
    // frame, so the checks run inside one.
    gui.frame([] {
        char out[64];
        auto width = [](const char* s) { return ImGui::CalcTextSize(s).x; };
        fit_text_ellipsis_left("abcdef", out, sizeof out, width("abcdef"));
        EXPECT_STREQ(out, "abcdef");
        // "…ef" fits but "…def" does not.
        fit_text_ellipsis_left("abcdef", out, sizeof out, (width("\xE2\x80\xA6""ef") + width("\xE2\x80\xA6""def")) / 2);
        EXPECT_STREQ(out, "\xE2\x80\xA6""ef");
        // Half a pixel too narrow for even one letter after the ellipsis, so the ellipsis stands
        // alone.
        fit_text_ellipsis_left("abcdef", out, sizeof out, width("\xE2\x80\xA6""f") - 0.5f);
        EXPECT_STREQ(out, "\xE2\x80\xA6");
        // Even a width of zero yields the ellipsis and not an empty text.
        fit_text_ellipsis_left("ab", out, sizeof out, 0.0f);
        EXPECT_STREQ(out, "\xE2\x80\xA6");
        // Multi-byte characters are never split: every candidate starts at a character.
        const char* path = "/m\xC3\xA9\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC";   // /méé日本
        // The loop stops short of the full width, because there the path would fit whole and have
        // no ellipsis.
        for (float w = 0; w < width(path); w += 1.0f) {
            fit_text_ellipsis_left(path, out, sizeof out, w);
            // The ellipsis takes three bytes, so out[3] is the first byte of the tail, or the
            // closing NUL if no tail fits. Both pass the next check.
            ASSERT_EQ(std::strncmp(out, "\xE2\x80\xA6", 3), 0) << w;
            const unsigned char first = static_cast<unsigned char>(out[3]);
            // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80
            // just for them.
            EXPECT_NE(first & 0xC0, 0x80) << "tail starts inside a character at width " << w;
        }
        // The output buffer is the caller's size.
        fit_text_ellipsis_left("abcdef", out, 4, 1000.0f);
        // Four bytes hold three letters and the NUL. The width of 1000 would allow the whole text,
        // so the cut comes from the buffer alone.
        EXPECT_STREQ(out, "abc");
    });
}

// A long file name gives way in its stem: the extension stays; a character is never cut.
TEST_F(ThemeGui, FileNamesKeepTheirExtensionWhenCut) {
    const LauncherTheme theme = select_launcher_theme("nds");
    apply_all(theme);
    const std::string e = "\xE2\x80\xA6";   // …
    gui.frame([&] {
        auto width = [](const std::string& s) { return ImGui::CalcTextSize(s.c_str()).x; };
        const std::string name = "Zelvane (USA) (Rev 0).nds";
        // At exactly its width the whole name; any less, the head gives way.
        EXPECT_EQ(fit_file_name_ellipsis(name, width(name)), name);
        // Half a pixel less than the full width is enough to force a cut. Here "0)" gives way to
        // the ellipsis, while the space before it stays.
        const std::string cut = fit_file_name_ellipsis(name, width(name) - 0.5f);
        EXPECT_EQ(cut, "Zelvane (USA) (Rev " + e + ".nds");
        EXPECT_LE(width(cut), width(name) - 0.5f);
        // The longest head that fits: one more character would not.
        EXPECT_EQ(fit_file_name_ellipsis(name, width("Zelv" + e + ".nds")), "Zelv" + e + ".nds");
        EXPECT_EQ(fit_file_name_ellipsis(name, width("Zelv" + e + ".nds") - 0.5f), "Zel" + e + ".nds");
        // No head fits: the extension alone after the ellipsis.
        EXPECT_EQ(fit_file_name_ellipsis(name, width(e + ".nds")), e + ".nds");
        // Not even that: cut at the end as any text.
        char end_cut[64];
        // The expected text comes from the plain right-hand cut at the same width, which ties the
        // two functions together without fixing the letters.
        fit_text_ellipsis_right(name.c_str(), end_cut, sizeof end_cut, width(e + ".nds") - 0.5f);
        EXPECT_EQ(fit_file_name_ellipsis(name, width(e + ".nds") - 0.5f), end_cut);
        EXPECT_EQ(fit_file_name_ellipsis(name, width("Ze" + e)), "Ze" + e);
        // As with the left-hand cut, a width of zero still gives the ellipsis.
        EXPECT_EQ(fit_file_name_ellipsis(name, 0.0f), e);
        // No extension (a name that starts with its only dot has none): cut at the end.
        EXPECT_EQ(fit_file_name_ellipsis("README-for-the-game", width("READ" + e)), "READ" + e);
        // The dot at the start does not begin an extension, so the end of the name is cut like
        // plain text.
        EXPECT_EQ(fit_file_name_ellipsis(".hidden-settings", width(".hid" + e)), ".hid" + e);
        // Characters of several bytes before the cut stay whole.
        const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.nds";
        // Runs from the narrowest width that holds the ellipsis and extension to just below the
        // full name, so a cut is due at each step.
        for (float w = width(e + ".nds"); w < width(wide); w += 1.0f) {
            const std::string shown = fit_file_name_ellipsis(wide, w);
            // The ellipsis has three bytes and ".nds" four. A shorter result would make size() - 7
            // wrap round and substr throw, hence the assertion.
            ASSERT_GE(shown.size(), 7u);
            EXPECT_EQ(shown.substr(shown.size() - 7), e + ".nds") << w;
            // The characters of this stem take three bytes each, so a head whose length is not a
            // multiple of three ends inside one.
            EXPECT_EQ(shown.substr(0, shown.size() - 7).size() % 3, 0u) << "a character was cut at width " << w;
            EXPECT_LE(width(shown), w);
        }
    });
}

// Bytes that are not UTF-8 show as one U+FFFD each, the characters around them as they are.
TEST(DisplayableText, OneReplacementPerBadByte) {
    // U+FFFD written in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // The count follows bytes, not broken sequences: E6 97 before a space gives two replacements,
    // and the surrogate ED A0 80 gives three, since none of its bytes starts a valid character.
    // The space after a broken sequence is kept.
    struct Case {
        const char* what;
        std::string bytes, shown;
    } cases[] = {
        {"plain text", "Zelvane (USA).nds", "Zelvane (USA).nds"},
        {"a Latin-1 byte before a space keeps the space", "caf\xE9 rom.nds", "caf" + r + " rom.nds"},
        {"two bad bytes, two replacements", "a\xFF\xFE" "b", "a" + r + r + "b"},
        {"a bad byte first and last", "\x80x\xC0", r + "x" + r},
        {"a lead byte cut short by a space", "\xE6\x97 x", r + r + " x"},
        {"a lead byte at the very end", "ab\xE6", "ab" + r},
        {"a whole character at the very end", "ab\xE6\x97\xA5", "ab\xE6\x97\xA5"},
        {"a four-byte character", "\xF0\x9F\x8E\xAE!", "\xF0\x9F\x8E\xAE!"},
        {"an over-long form", "\xC0\xAF", r + r},
        {"an over-long three-byte form", "\xE0\x80\xAF", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a lone continuation byte", "x\xBFy", "x" + r + "y"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(displayable_text(c.bytes), c.shown) << c.what;
}

TEST_F(ThemeGui, ActionButtonAndRowLabel) {
    const LauncherTheme theme = select_launcher_theme("nds");
    // big_action_button is not handed a theme, unlike setting_row_label, so the global is set
    // before anything is drawn.
    current_theme = &theme;
    apply_all(theme);
    // Recording has to start before the frames below, or the search for "##off" would find
    // nothing.
    imgui_recorder_start(ImGui::GetCurrentContext());
    ImGuiIO& io = ImGui::GetIO();
    // With anti-aliased fills ImGui shifts the corners to make a soft fringe. Without them the
    // arrow's vertices lie exactly where the test looks.
    ImGui::GetStyle().AntiAliasedFill = false;

    // A press is reported in a single frame, so the results are gathered with |= over all the
    // frames.
    bool enabled_pressed = false, disabled_pressed = false;
    ImVec2 arrow_pos, label_end, after_label;
    auto draw = [&] {
        // Fixed positions let the clicks hit: this button covers x 100 to 300 and y 100 to 160,
        // the next one y 300 to 360.
        ImGui::SetCursorScreenPos(ImVec2(100, 100));
        arrow_pos = ImGui::GetCursorScreenPos();
        enabled_pressed |= big_action_button("##play", "", true, true, ImVec2(200, 60));
        ImGui::SetCursorScreenPos(ImVec2(100, 300));
        disabled_pressed |= big_action_button("##off", "PLAY", false, false, ImVec2(200, 60));
        ImGui::SetCursorScreenPos(ImVec2(100, 500));
        setting_row_label("Volume", theme);
        // Must be read directly after the label, since the next widget replaces ImGui's data on
        // the last item.
        label_end = ImGui::GetItemRectMax();
        after_label = ImGui::GetCursorScreenPos();
        ImGui::Button("x");
    };
    // ImGui takes in queued events when a frame starts, and a button fires on release. Moving,
    // pressing and releasing therefore get a frame of their own, for one button and then the
    // other.
    for (const ImVec2 target : {ImVec2(150, 130), ImVec2(150, 330)}) {
        gui.frame(draw);
        io.AddMousePosEvent(target.x, target.y);
        gui.frame(draw);
        io.AddMouseButtonEvent(0, true);
        gui.frame(draw);
        io.AddMouseButtonEvent(0, false);
        gui.frame(draw);
    }
    EXPECT_TRUE(enabled_pressed);
    EXPECT_FALSE(disabled_pressed);   // clicked, but disabled
    // The cursor is left on the label's line, one medium space to its right, ready for the
    // control.
    EXPECT_FLOAT_EQ(after_label.x, label_end.x + theme.spacing_m);

    const RecordedItem* off = imgui_recorder_find("##off");
    ASSERT_NE(off, nullptr);
    EXPECT_FLOAT_EQ(off->rect.GetWidth(), 200);

    // With no label the arrow alone is centred: x0 = pos.x + (200 - 21) / 2.
    const ImDrawList* dl = ImGui::GetDrawData()->CmdLists[0];
    // With the button at (100, 100) this gives x0 = 100 + 89.5 = 189.5 and cy = 130, so the tip is
    // expected at (200.5, 130). The vertices are compared exactly, so a change to the widget's
    // arithmetic shows up here.
    const float x0 = arrow_pos.x + (200.0f - 21.0f) * 0.5f, cy = arrow_pos.y + 30.0f;
    bool tip = false, top = false;
    for (const ImDrawVert& v : dl->VtxBuffer) {
        tip |= v.pos.x == x0 + 11.0f && v.pos.y == cy;
        top |= v.pos.x == x0 && v.pos.y == cy - 6.05f;
    }
    EXPECT_TRUE(tip);
    EXPECT_TRUE(top);

    // The transparent child pushes exactly one colour.
    gui.frame([] {
        // The stack size is taken before the call, so colours pushed by others don't count.
        const int before = ImGui::GetCurrentContext()->ColorStack.Size;
        const bool open = begin_child_transparent("##c", ImVec2(50, 50), 0, 0);
        EXPECT_EQ(ImGui::GetCurrentContext()->ColorStack.Size, before + 1);
        EXPECT_EQ(ImGui::GetStyleColorVec4(ImGuiCol_ChildBg).w, 0.0f);
        (void)open;
        // ImGui wants EndChild whatever BeginChild returned, and the colour pushed by the helper
        // is left for the caller to pop.
        ImGui::EndChild();
        ImGui::PopStyleColor();
    });
}
