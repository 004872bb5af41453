// Launcher theme.
//
// Index
//   1. palettes and their choice by console id
//   2. font ranges and their exclusion lists
//   3. apply_launcher_theme: fonts, colour glyphs, style
#include "lumora/window/theme.h"

#include "lumora/model/console_palette.h"
#include "lumora/model/safe_write.h"
#include "lumora/window/emoji_glyphs.h"

#include "imgui_internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Null until something assigns it; big_action_button then falls back to the palette for a null
// console id, so drawing works before the first assignment.
const LauncherTheme* current_theme = nullptr;

// ------------------------------------------------------------------------------ 1.

namespace {

// The values double as row numbers of kPalettes and as the results of console_palette, which
// palette_for casts directly. A new palette needs its row at the same position here and its number
// on the other side.
enum Palette { kDefault, kPs, kGba, kGbc, kGb, kGe, kNds, kNes, kN64, kPaletteCount };

struct Rgb { float r, g, b; };

// Per palette, the colours 0-12 (background .. text_muted) as red, green, blue.
constexpr Rgb kPalettes[kPaletteCount][13] = {
    // default
    {{0.039f, 0.051f, 0.086f}, {0.071f, 0.09f, 0.145f}, {0.078f, 0.102f, 0.157f}, {0.125f, 0.165f, 0.243f},
     {0.106f, 0.137f, 0.208f}, {0.145f, 0.188f, 0.278f}, {0.169f, 0.208f, 0.314f}, {0.604f, 0.361f, 1.0f},
     {0.431f, 0.247f, 0.812f}, {1.0f, 1.0f, 1.0f}, {0.604f, 0.361f, 1.0f}, {0.925f, 0.933f, 0.965f},
     {0.529f, 0.565f, 0.659f}},
    // PS
    {{0.039f, 0.047f, 0.078f}, {0.063f, 0.078f, 0.122f}, {0.071f, 0.094f, 0.149f}, {0.11f, 0.153f, 0.251f},
     {0.086f, 0.114f, 0.18f}, {0.129f, 0.176f, 0.271f}, {0.157f, 0.196f, 0.282f}, {0.18f, 0.49f, 1.0f},
     {0.102f, 0.353f, 0.839f}, {1.0f, 1.0f, 1.0f}, {0.18f, 0.49f, 1.0f}, {0.91f, 0.925f, 0.961f},
     {0.494f, 0.541f, 0.639f}},
    // GBA
    {{0.047f, 0.043f, 0.09f}, {0.082f, 0.075f, 0.145f}, {0.094f, 0.086f, 0.165f}, {0.145f, 0.133f, 0.247f},
     {0.118f, 0.11f, 0.2f}, {0.161f, 0.149f, 0.271f}, {0.204f, 0.188f, 0.325f}, {0.463f, 0.427f, 0.945f},
     {0.325f, 0.29f, 0.741f}, {1.0f, 1.0f, 1.0f}, {0.463f, 0.427f, 0.945f}, {0.922f, 0.918f, 0.957f},
     {0.525f, 0.51f, 0.647f}},
    // GBC
    {{0.055f, 0.039f, 0.063f}, {0.09f, 0.063f, 0.102f}, {0.102f, 0.071f, 0.114f}, {0.157f, 0.106f, 0.176f},
     {0.129f, 0.09f, 0.145f}, {0.18f, 0.125f, 0.204f}, {0.235f, 0.161f, 0.263f}, {0.859f, 0.239f, 0.616f},
     {0.643f, 0.157f, 0.451f}, {1.0f, 1.0f, 1.0f}, {0.604f, 0.361f, 1.0f}, {0.937f, 0.918f, 0.945f},
     {0.596f, 0.541f, 0.62f}},
    // GB
    {{0.043f, 0.055f, 0.031f}, {0.071f, 0.09f, 0.051f}, {0.082f, 0.102f, 0.059f}, {0.122f, 0.153f, 0.086f},
     {0.098f, 0.125f, 0.071f}, {0.141f, 0.176f, 0.098f}, {0.18f, 0.22f, 0.125f}, {0.545f, 0.675f, 0.059f},
     {0.376f, 0.51f, 0.098f}, {0.043f, 0.055f, 0.031f}, {0.604f, 0.361f, 1.0f}, {0.914f, 0.929f, 0.878f},
     {0.545f, 0.573f, 0.475f}},
    // GE
    {{0.035f, 0.047f, 0.075f}, {0.059f, 0.082f, 0.129f}, {0.067f, 0.094f, 0.149f}, {0.106f, 0.153f, 0.235f},
     {0.082f, 0.114f, 0.176f}, {0.122f, 0.173f, 0.263f}, {0.149f, 0.204f, 0.298f}, {0.09f, 0.635f, 0.902f},
     {0.055f, 0.451f, 0.702f}, {1.0f, 1.0f, 1.0f}, {0.09f, 0.635f, 0.902f}, {0.914f, 0.929f, 0.961f},
     {0.498f, 0.545f, 0.643f}},
    // NDS
    {{0.035f, 0.043f, 0.055f}, {0.059f, 0.071f, 0.086f}, {0.075f, 0.086f, 0.102f}, {0.114f, 0.133f, 0.157f},
     {0.094f, 0.11f, 0.129f}, {0.133f, 0.165f, 0.192f}, {0.204f, 0.235f, 0.267f}, {0.078f, 0.788f, 0.886f},
     {0.047f, 0.553f, 0.667f}, {0.02f, 0.043f, 0.055f}, {0.329f, 0.573f, 0.929f}, {0.925f, 0.941f, 0.957f},
     {0.557f, 0.596f, 0.639f}},
    // NES
    {{0.051f, 0.055f, 0.063f}, {0.086f, 0.094f, 0.106f}, {0.098f, 0.106f, 0.118f}, {0.149f, 0.161f, 0.18f},
     {0.125f, 0.137f, 0.153f}, {0.173f, 0.188f, 0.212f}, {0.2f, 0.216f, 0.239f}, {0.898f, 0.196f, 0.153f},
     {0.659f, 0.118f, 0.09f}, {1.0f, 1.0f, 1.0f}, {0.898f, 0.196f, 0.153f}, {0.925f, 0.925f, 0.933f},
     {0.541f, 0.557f, 0.588f}},
    // N64
    {{0.075f, 0.078f, 0.086f}, {0.106f, 0.11f, 0.122f}, {0.098f, 0.102f, 0.114f}, {0.145f, 0.153f, 0.169f},
     {0.125f, 0.129f, 0.145f}, {0.176f, 0.184f, 0.204f}, {0.204f, 0.212f, 0.235f}, {0.878f, 0.227f, 0.184f},
     {0.686f, 0.145f, 0.114f}, {1.0f, 1.0f, 1.0f}, {0.204f, 0.451f, 0.878f}, {0.929f, 0.933f, 0.945f},
     {0.541f, 0.557f, 0.596f}},
};

// Ties the indices of theme_colour to members, and the columns of kPalettes too: columns 0-12 fill
// background to text_muted. The last four entries have no column and get fixed values in
// select_launcher_theme.
ImVec4 LauncherTheme::* const kColourFields[kThemeColourCount] = {
    &LauncherTheme::background, &LauncherTheme::background_low, &LauncherTheme::panel,
    &LauncherTheme::panel_light, &LauncherTheme::control, &LauncherTheme::control_hover,
    &LauncherTheme::border, &LauncherTheme::accent, &LauncherTheme::accent_dark,
    &LauncherTheme::on_accent, &LauncherTheme::link, &LauncherTheme::text,
    &LauncherTheme::text_muted, &LauncherTheme::success, &LauncherTheme::warning,
    &LauncherTheme::focus, &LauncherTheme::scanline,
};

// The overlay menu's renderers pick by the same rule, so it lives on their side.
static_assert(int(kPaletteCount) == int(kConsolePaletteCount) && int(kN64) == int(kConsolePaletteN64));
// The cast has no range check, so it relies on console_palette returning 0 to kPaletteCount - 1.
// The assertion above compares just the count and the N64 entry, so the order of the others must
// be kept equal by hand.
Palette palette_for(const char* id) { return Palette(console_palette(id)); }

}  // namespace

const ImVec4& theme_colour(const LauncherTheme& theme, int index) {
    if (index < 0 || index >= kThemeColourCount) return theme.text;
    return theme.*kColourFields[index];
}

LauncherTheme select_launcher_theme(const char* console_id) {
    const Palette p = palette_for(console_id);
    LauncherTheme t{};
    // Stops at 13, the width of a palette row; the remaining colours follow below with the same
    // values for all consoles. For GB, i = 7 writes 0.545, 0.675, 0.059 into accent.
    for (int i = 0; i < 13; ++i) {
        const Rgb& c = kPalettes[p][i];
        t.*kColourFields[i] = ImVec4(c.r, c.g, c.b, 1.0f);
    }
    t.success = ImVec4(0.275f, 0.89f, 0.608f, 1.0f);
    t.warning = ImVec4(0.961f, 0.698f, 0.235f, 1.0f);
    t.focus = ImVec4(0.22f, 0.882f, 0.902f, 1.0f);
    t.scanline = ImVec4(0.0f, 0.0f, 0.0f, 0.18f);
    t.spacing_xs = 4;
    t.spacing_s = 8;
    t.spacing_m = 16;
    t.spacing_l = 24;
    t.rounding_s = 6;
    t.rounding_l = 14;
    t.row_height = 44;
    t.font_size = 18;
    t.reserved_large = 34;
    t.reserved_small = 13;
    t.focus_thickness = 2.5f;
    t.scanlines = (p == kDefault || p == kGe || p == kNes) ? 1 : 0;
    return t;
}

// ------------------------------------------------------------------------------ 2.

namespace {

// Glyphs load on demand, so a merged font would answer for any code point it has; each
// font is kept to its own ranges by excluding everything outside them.
constexpr ImWchar kMainRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
// Its 0x2000-0x206F overlaps the main font's 0x2010-0x2027. The library tries merged fonts in the
// order they were added, so the main font answers there first and this one fills in what it lacks.
constexpr ImWchar kSymbolRanges[] = {0x2000, 0x206F, 0x2190, 0x21FF, 0x2300, 0x23FF, 0x2460, 0x24FF,
                                     0x25A0, 0x25FF, 0x2600, 0x26FF, 0x2700, 0x27BF, 0x2B00, 0x2BFF, 0};
// U+FFFD too: no other font has the replacement character that stands for bytes that are
// not UTF-8, which would otherwise show as "?".
constexpr ImWchar kEmojiRanges[] = {0xFFFD,  0xFFFD,  0x1F300, 0x1F5FF, 0x1F600, 0x1F64F,
                                    0x1F680, 0x1F6FF, 0x1F900, 0x1F9FF, 0};
// The blocks the Japanese ranges lie in; its kanji are a subset of the unified ideographs.
constexpr ImWchar kJapaneseBlocks[] = {0x0020, 0x00FF, 0x3000, 0x30FF, 0x31F0, 0x31FF, 0x4E00, 0x9FFF,
                                       0xFF00, 0xFFEF, 0xFFFD, 0xFFFD, 0};

// Everything from U+0001 to the last code point that the zero-terminated, ascending
// ranges do not cover, as a zero-terminated range list.
std::vector<ImWchar> excluded_outside(const ImWchar* ranges) {
    std::vector<ImWchar> out;
    // Starts at 1 because a 0 would end the list. kMainRanges gives 0x1-0x1F, then 0x100-0x200F,
    // then 0x2028 to the last code point, then the closing 0.
    unsigned next = 1;
    for (const ImWchar* r = ranges; r[0]; r += 2) {
        // Touching ranges leave no gap: after 0x2600-0x26FF next is 0x2700, where the following
        // symbol range starts, so nothing is pushed.
        if (r[0] > next) {
            out.push_back(ImWchar(next));
            out.push_back(ImWchar(r[0] - 1));
        }
        // next moves forward only, so a range inside an earlier one cannot reopen covered code
        // points.
        if (unsigned(r[1]) + 1 > next) next = unsigned(r[1]) + 1;
    }
    // Skipped when the last range already reaches the highest code point, as the pair would then
    // run backwards.
    if (next <= IM_UNICODE_CODEPOINT_MAX) {
        out.push_back(ImWchar(next));
        out.push_back(ImWchar(IM_UNICODE_CODEPOINT_MAX));
    }
    out.push_back(0);
    return out;
}

// A regular file only: the font loader would block on a FIFO.
bool file_opens(const char* path) {
    if (!path || !path[0]) return false;
    FILE* f = fopen_regular_file(path);
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Adds glyphs to the font already in the atlas, so the main font must be there first. ranges names
// the glyphs wanted, blocks the code points this font may answer for; the two differ for Japanese
// only.
ImFont* add_merged_font(const char* path, float size, const ImWchar* ranges, const ImWchar* blocks,
                        bool pixel_snap) {
    const std::vector<ImWchar> exclude = excluded_outside(blocks);
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.PixelSnapH = pixel_snap;
    cfg.OversampleH = cfg.OversampleV = 2;
    cfg.RasterizerDensity = 1.0f;   // the library scales fonts with the framebuffer itself
    cfg.GlyphExcludeRanges = exclude.data();   // copied by the atlas
    // With this flag a font that cannot be loaded yields null instead of an assertion. The merging
    // callers ignore the null: the text just lacks that font's glyphs.
    cfg.Flags |= ImFontFlags_NoLoadError;
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path, size, &cfg, ranges);
}

bool emoji_backend_logged = false;

}  // namespace

// ------------------------------------------------------------------------------ 3.

void apply_launcher_theme(const LauncherTheme& theme, const char* main_font, const char* japanese_font,
                          const char* symbol_font, const char* emoji_font, float ui_scale) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas* atlas = io.Fonts;
    // Drops the fonts, glyphs and rects of the previous theme, so ImFont pointers and custom rect
    // ids kept from before are invalid from here on.
    atlas->Clear();
    atlas->TexDesiredFormat = ImTextureFormat_RGBA32;   // colour glyphs need colour pixels
    const float density = ui_scale > 0.0f ? ui_scale : 1.0f;

    ImFont* main = nullptr;
    if (file_opens(main_font)) {
        const std::vector<ImWchar> exclude = excluded_outside(kMainRanges);
        ImFontConfig cfg;
        cfg.OversampleH = cfg.OversampleV = 2;
        cfg.RasterizerDensity = 1.0f;
        cfg.GlyphExcludeRanges = exclude.data();
        cfg.Flags |= ImFontFlags_NoLoadError;
        main = atlas->AddFontFromFileTTF(main_font, theme.font_size, &cfg, kMainRanges);
    }
    // Covers both a path that did not open and a file that opened but did not load as a font. It
    // has to come before the merges, which need an existing font to add to.
    if (!main) {
        ImFontConfig cfg;
        cfg.SizePixels = theme.font_size;
        main = atlas->AddFontDefault(&cfg);
    }
    // The order sets precedence: this font may also answer for 0x20-0xFF, but the main font is
    // asked first. Its exclusions come from whole blocks, because in the library's kanji list each
    // gap would become an exclusion entry.
    if (file_opens(japanese_font))
        add_merged_font(japanese_font, theme.font_size, atlas->GetGlyphRangesJapanese(), kJapaneseBlocks, false);
    if (file_opens(symbol_font)) add_merged_font(symbol_font, theme.font_size, kSymbolRanges, kSymbolRanges, true);
    if (file_opens(emoji_font)) add_merged_font(emoji_font, theme.font_size, kEmojiRanges, kEmojiRanges, true);
    atlas->Build();

    // Colour glyphs: custom glyphs of the main font, in the baked size the frames draw
    // with (the font size at the framebuffer's density).
    rasterize_color_glyphs(int(theme.font_size + 0.5f));
    std::vector<ColorGlyph>& glyphs = color_glyphs();
    bool any_placed = false;
    // A custom glyph goes into the baked set for the font's size and current density, so the
    // density is switched for the loop and put back after it. At ui_scale 2 the glyphs join the
    // 18-pixel set at density 2.
    const float saved_density = main ? main->CurrentRasterizerDensity : 1.0f;
    if (main) main->CurrentRasterizerDensity = density;
    for (ColorGlyph& g : glyphs) {
        // The old id belonged to the cleared atlas. The -1 also stays on glyphs skipped here, and
        // the copy loop passes over them.
        g.atlas_rect = -1;
        if (!g.ok || !main) continue;
        // The advance leaves one pixel after the glyph, and the offset centres it in the line:
        // height 16 at font size 18 gives (18 - 16) / 2 = 1 pixel down.
        g.atlas_rect = atlas->AddCustomRectFontGlyph(main, ImWchar(g.code_point), g.width, g.height,
                                                     float(g.width + 1),
                                                     ImVec2(0.0f, (theme.font_size - float(g.height)) * 0.5f));
        any_placed |= g.atlas_rect >= 0;
    }
    if (main) main->CurrentRasterizerDensity = saved_density;

    // Pixels are copied only after the rects are placed, because adding one can grow the atlas
    // into a new texture and move earlier rects. The format matters because the copy writes four
    // bytes per pixel.
    if (any_placed && atlas->TexData && atlas->TexData->Format == ImTextureFormat_RGBA32) {
        atlas->TexPixelsUseColors = true;
        for (const ColorGlyph& g : glyphs) {
            ImFontAtlasRect r;
            if (!g.ok || g.atlas_rect < 0 || !atlas->GetCustomRect(g.atlas_rect, &r)) continue;
            // Copies no more than the smaller of glyph and rect, while source rows still advance
            // by the full g.width. A 20-wide glyph in an 18-wide rect copies 72 bytes a row.
            const int rows = g.height < int(r.h) ? g.height : int(r.h);
            const int cols = int(r.w) < g.width ? int(r.w) : g.width;
            for (int y = 0; y < rows; ++y)
                std::memcpy(atlas->TexData->GetPixelsAt(r.x, r.y + y), &g.pixels[size_t(y) * size_t(g.width)],
                            size_t(cols) * 4);
            ImFontAtlasTextureBlockQueueUpload(atlas, atlas->TexData, r.x, r.y, r.w, r.h);
        }
    }
    clear_color_glyph_atlas_dirty();

    if (!emoji_backend_logged) {
        emoji_backend_logged = true;
        std::fprintf(stderr, "[lum] color emoji backend: %s; flags: %s\n", emoji_provider_name(),
                     flag_sheet_loaded() ? "bundled sheet" : "provider");
    }

    // Built from library defaults and assigned whole at the end, so nothing of the previous theme
    // carries over, nor do changes made elsewhere to the live style. Colours not set below keep
    // their dark defaults.
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowPadding = ImVec2(theme.spacing_l, theme.spacing_l);
    style.FramePadding = style.ItemSpacing = ImVec2(theme.spacing_m, theme.spacing_s);
    style.WindowRounding = style.ChildRounding = theme.rounding_l;
    style.FrameRounding = style.GrabRounding = theme.rounding_s;
    style.ChildBorderSize = style.FrameBorderSize = 1.0f;
    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = theme.text;
    c[ImGuiCol_TextDisabled] = theme.text_muted;
    c[ImGuiCol_WindowBg] = theme.background;
    c[ImGuiCol_ChildBg] = c[ImGuiCol_PopupBg] = c[ImGuiCol_ScrollbarBg] = theme.panel;
    c[ImGuiCol_Border] = c[ImGuiCol_Separator] = c[ImGuiCol_ScrollbarGrab] = theme.border;
    c[ImGuiCol_FrameBg] = c[ImGuiCol_Button] = theme.control;
    c[ImGuiCol_FrameBgHovered] = c[ImGuiCol_FrameBgActive] = c[ImGuiCol_ButtonHovered] = c[ImGuiCol_Header] =
        c[ImGuiCol_HeaderHovered] = c[ImGuiCol_ScrollbarGrabHovered] = theme.control_hover;
    c[ImGuiCol_CheckMark] = c[ImGuiCol_ButtonActive] = c[ImGuiCol_HeaderActive] = theme.accent;
    c[ImGuiCol_TextLink] = theme.link;
    c[ImGuiCol_NavCursor] = theme.focus;
    ImGui::GetStyle() = style;
}
