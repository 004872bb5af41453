// The overlay menu's software renderer: what its C operations (lumora/launcher_c_api.h)
// are built from, for the renderer itself and for tests. Integer arithmetic only; every
// coordinate and size is 64 bits wide, so no sum or product of int inputs wraps before
// clipping (the primitives take values within +-2^61).
#pragma once
#include "lumora/overlay/pixel_rows.h"
#include "lumora/overlay/runtime_menu.h"

#include <cstddef>
#include <cstdint>

// ---- Primitives --------------------------------------------------------------------------

// A rectangle of `colour` (0xRRGGBB) at `alpha` (clamped to 0..255) over the frame,
// clipped to it; a negative width or height is empty. Written pixels get alpha 0xFF.
void soft_fill(const PixelFrame& f, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour, int alpha);
// Four opaque bands `thickness` wide along the rectangle's edges.
void soft_outline(const PixelFrame& f, int64_t x, int64_t y, int64_t w, int64_t h, int64_t thickness, uint32_t colour);
// `length` bytes of text in the 5x7 font at `scale`, stopping before a character whose
// right edge would pass `right_limit`; bytes from 128 are skipped without advancing.
void soft_text(const PixelFrame& f, int64_t x, int64_t y, int64_t scale, uint32_t colour, const char* text,
               size_t length, int64_t right_limit);

// ---- Font --------------------------------------------------------------------------------

// The glyph of a byte below 128: 35 bits, 7 rows of 5, the top row in bits 0-4, bit 4 of
// a row its leftmost column. Lower case takes the capitals; bytes without a glyph of their
// own take the fallback glyph.
uint64_t bitmap_glyph(unsigned char byte);
extern const uint64_t kBitmapFallbackGlyph;
// Drawn width: 6 x scale for each byte below 128.
int64_t bitmap_text_width(const char* text, size_t length, int64_t scale);
int64_t bitmap_text_width(const char* text, int64_t scale);

// ---- Palette -----------------------------------------------------------------------------

struct RuntimeMenuPalette {
    uint32_t rule;        // the two horizontal lines
    uint32_t highlight;   // the cursor row's band
    uint32_t accent;      // border, title, selected value, toast, notice title
    uint32_t panel;       // panel background
    uint32_t dim_text;    // rows away from the cursor, disabled rows, subtitle, footer
    uint32_t text;        // the cursor row's label, the notice text
};

RuntimeMenuPalette runtime_menu_palette(const char* console_id);

// ---- Layout ------------------------------------------------------------------------------

// Whole-pixel scale of the layout: height / 224, at least 1.
int64_t soft_menu_scale(int height);

// Where an open menu's frame goes, in pixels (all from the menu, the buffer size and
// the font; nothing here is drawn).
struct SoftMenuLayout {
    int64_t s = 1;
    int64_t panel_x = 0, panel_y = 0, panel_w = 0, panel_h = 0;
    int64_t cx = 0, cr = 0;             // content runs from cx to cr
    int dim_alpha = 0;                   // the game image's darkening
    int panel_alpha = 0;
    const char* title = "";
    int64_t title_y = 0;
    char second[256] = {};               // breadcrumb inside a sub-level, else the subtitle
    int64_t second_x = 0, second_y = 0;
    bool two_header_lines = false;
    int64_t header_rule_y = 0;
    int64_t first_row_y = 0;             // text position of the first row shown
    int64_t row_pitch = 0;
    size_t row_count = 0, cursor = 0;
    size_t visible = 1;                  // rows that fit
    size_t first_row = 0;                // first row shown (the cursor stays in view)
    int64_t footer_rule_y = 0, footer_text_y = 0, toast_y = 0;
    const char* footer = "";             // help of the cursor's item, or a key hint
};

SoftMenuLayout soft_menu_layout(RuntimeMenu* menu, int width, int height);

constexpr size_t kNoticeMaxLines = 8;

// The notice box: its lines (the title first when set, then the text's lines) and where
// they go.
struct SoftNoticeLayout {
    size_t line_count = 0;
    const char* line[kNoticeMaxLines] = {};
    size_t length[kNoticeMaxLines] = {};
    bool first_is_title = false;
    int64_t x = 0, y = 0, w = 0, h = 0;
    int64_t border = 1;
    int alpha = 0;
    int64_t text_x = 0, text_right = 0;
    int64_t line_y0 = 0, line_pitch = 0;
};

// Empty (no lines) without a notice.
SoftNoticeLayout soft_notice_layout(const RuntimeMenu* menu, int width, int64_t s);
