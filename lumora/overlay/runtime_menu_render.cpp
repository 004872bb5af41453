// The overlay menu drawn into a 32-bit pixel buffer: palette, layout, one frame, notice.
//
// Sections:
//   1. Palette   six colours per console palette
//   2. Layout    the open menu's and the notice's positions, as plain functions
//   3. Drawing   one frame of the menu, the notice box
//   4. C entry   runtime_menu_render, draw_notice_panel
#include "lumora/overlay/soft_render.h"

#include "lumora/model/console_palette.h"
#include "lumora/model/file_helpers.h"

#include <algorithm>

// ---- 1. Palette --------------------------------------------------------------------------

namespace {

// rule, highlight, accent, panel, dim text, text; in ConsolePalette order.
constexpr RuntimeMenuPalette kPalettes[kConsolePaletteCount] = {
    {0x2B3550, 0x242F46, 0x9A5CFF, 0x131A28, 0x8690A8, 0xEBEDF6},   // default
    {0x283147, 0x202C45, 0x2D7CFF, 0x121725, 0x7D89A2, 0xE8EBF5},   // P S
    {0x342F52, 0x292545, 0x766CF0, 0x17152A, 0x8582A4, 0xEBEAF4},   // G B A
    {0x3B2943, 0x2D1F34, 0x9A5CFF, 0x1A121D, 0x97899E, 0xEEEAF0},   // G B C
    {0x2D381F, 0x232C18, 0x9A5CFF, 0x141A0F, 0x8A9279, 0xE9ECDF},   // G B other
    {0x25344B, 0x1F2C43, 0x16A1E6, 0x111725, 0x7E8AA3, 0xE9ECF5},   // G E
    {0x343B44, 0x212A30, 0x5392EC, 0x13151A, 0x8E97A2, 0xEBEFF4},   // N D S
    {0x33373C, 0x2C2F36, 0xE43127, 0x181B1E, 0x898E95, 0xEBEBED},   // N E S
    {0x34363B, 0x2C2E34, 0x3473DF, 0x181A1D, 0x898E97, 0xECEDF0},   // N 6 4
};

}  // namespace

// The index is used unchecked, so kPalettes needs a row for whatever console_palette can return,
// in the same order. Raising kConsolePaletteCount without adding a row here would give that
// palette six zeros, which draws as black.
RuntimeMenuPalette runtime_menu_palette(const char* console_id) { return kPalettes[console_palette(console_id)]; }

// ---- 2. Layout ---------------------------------------------------------------------------

namespace {

const char* const kHintRows = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
const char* const kHintLevel = "ENTER OPEN  ESC BACK";

// The darkening reaches 130 at the default dim; 0.5882353 is that default.
int dim_alpha(float dim) { return std::min(255, int(130.0 * double(dim) / 0.5882353)); }

// Picks the footer by how far the user has gone in: the general key hint outside a section, an
// item's own help text, or the open/back hint on a sub-level row. The result points at a constant
// or into the item, so a layout holding it must not outlive the menu's items.
const char* footer_text(RuntimeMenu* menu) {
    if (!menu->in_section) return kHintRows;
    RuntimeMenuLevelRow row;
    // A row that cannot be fetched falls back to the general hint, so row.item is not read
    // unfilled.
    if (!runtime_menu_level_row(menu, menu->selected_row, &row)) return kHintRows;
    if (row.item) return row.item->help && row.item->help[0] ? row.item->help : kHintRows;
    return kHintLevel;
}

}  // namespace

// Integer division drops the remainder: 480 gives 2, 1080 gives 4, and anything under 448 gives 1.
int64_t soft_menu_scale(int height) { return std::max<int64_t>(1, int64_t(height) / 224); }

// Works from the outside in: the panel first, then the content edges, then the header, whose
// height decides where the rows start and how many fit. The title and footer remain borrowed
// pointers, while the second text is copied into the layout.
SoftMenuLayout soft_menu_layout(RuntimeMenu* menu, int width, int height) {
    SoftMenuLayout L;
    const int64_t s = soft_menu_scale(height), W = width, H = height;
    L.s = s;
    // At 640x480, s is 2: the panel is 488 wide at x 76 and the content runs from 92 to 548. On a
    // narrow buffer the second term wins and leaves a margin of 6 x s on both sides.
    L.panel_w = std::min(244 * s, W - 12 * s);
    L.panel_x = (W - L.panel_w) / 2;
    L.panel_y = 6 * s;
    L.panel_h = H - 12 * s;
    L.cx = L.panel_x + 8 * s;
    L.cr = L.panel_x + L.panel_w - 8 * s;
    L.dim_alpha = dim_alpha(menu->dim);
    // Full opacity still lets a little of the picture through, as 238 is below 255. A product
    // outside the byte range is clamped later by soft_fill.
    L.panel_alpha = int(238.0f * menu->opacity);

    L.title = menu->desc.title ? menu->desc.title : "Settings";
    L.title_y = 14 * s;
    if (menu->in_section && menu->level_path[0])
        runtime_menu_breadcrumb(menu, L.second, sizeof L.second);
    else
        copy_text_bounded(L.second, sizeof L.second, menu->desc.subtitle);
    // Both widths are measured at the scale they are drawn at. Title and second text share a line
    // when they fit with 4 x s between them.
    const int64_t title_w = bitmap_text_width(L.title, s), second_w = bitmap_text_width(L.second, s);
    // Without a second text there is nothing to move to a second line.
    L.two_header_lines = L.second[0] && title_w + second_w + 4 * s > L.cr - L.cx;
    // The second line sits 10 x s below the title, and the rule and the rows move down by the same
    // amount. At scale 2 the first row goes from y 76 to y 96.
    const int64_t extra = L.two_header_lines ? 10 * s : 0;
    // Right-aligned, but a text wider than the content starts at the left edge and is cut at cr
    // when drawn.
    L.second_x = std::max(L.cx, L.cr - second_w);
    L.second_y = L.two_header_lines ? 24 * s : 14 * s;
    L.header_rule_y = 30 * s + extra;

    L.first_row_y = 38 * s + extra;
    L.row_pitch = 15 * s;
    // With height 480, scale 2 and a one-line header this is (480 - 68 - 76) / 30 = 11 rows. In a
    // very low buffer it can be zero or negative, so it is tested before the conversion to size_t;
    // one row is kept so the cursor can still be shown.
    const int64_t fit = (H - 34 * s - L.first_row_y) / L.row_pitch;
    L.visible = fit < 1 ? 1 : size_t(fit);
    L.row_count = runtime_menu_row_count(menu);
    L.cursor = runtime_menu_cursor(menu);
    // No scroll position is stored: past the first page the cursor sits on the bottom row. With 11
    // visible rows, cursor 14 gives first row 4, so rows 4 to 14 show.
    L.first_row = L.cursor < L.visible ? 0 : L.cursor - L.visible + 1;

    // The footer is placed upwards from the bottom edge, independent of the header's height. Help
    // text and toast have separate lines, so both can show at once.
    L.footer_rule_y = H - 38 * s;
    L.footer_text_y = H - 31 * s;
    L.toast_y = H - 18 * s;
    L.footer = footer_text(menu);
    return L;
}

// The lines are pointers with lengths into the menu's own title and text, not copies, so the
// layout is good for as long as those buffers stay unchanged. A line inside the text has no
// terminator and must be used with its length.
SoftNoticeLayout soft_notice_layout(const RuntimeMenu* menu, int width, int64_t s) {
    SoftNoticeLayout N;
    auto add = [&](const char* text, size_t length) {
        // A full box refuses the line, which ends the loop below and drops the rest of the text. A
        // title takes one of the eight places and leaves seven.
        if (N.line_count == kNoticeMaxLines) return false;
        N.line[N.line_count] = text;
        N.length[N.line_count] = length;
        ++N.line_count;
        return true;
    };
    if (menu->notice_title[0]) {
        add(menu->notice_title, std::strlen(menu->notice_title));
        N.first_is_title = true;
    }
    // A '\n' at the very end adds no line; two in a row give an empty one.
    for (const char* p = menu->notice_text; *p;) {
        const char* end = std::strchr(p, '\n');
        if (!end) end = p + std::strlen(p);
        if (!add(p, size_t(end - p))) break;
        // On the last line end is the terminator itself, so p must stop there; stepping one
        // further would read past the string.
        p = *end ? end + 1 : end;
    }
    if (N.line_count == 0) return N;

    int64_t widest = 0;
    for (size_t i = 0; i < N.line_count; ++i) widest = std::max(widest, bitmap_text_width(N.line[i], N.length[i], s));
    // Adds 4 x s of padding per side and keeps the box s away from both frame edges. Lines too
    // long for that are cut at text_right. Twenty characters at scale 2 are 240 wide, giving a box
    // of 256.
    N.w = std::min(widest + 8 * s, int64_t(width) - 2 * s);
    N.x = (int64_t(width) - N.w) / 2;
    N.y = 4 * s;
    // Three lines at scale 1 give 33: the box spans 4 to 37, the text 8 to 33, so 4 remain above
    // and below.
    N.h = 9 * s * int64_t(N.line_count) + 6 * s;
    N.border = std::max<int64_t>(1, s / 2);
    N.alpha = int(230.0f * menu->opacity);
    N.text_x = N.x + 4 * s;
    N.text_right = N.x + N.w - 4 * s;
    N.line_y0 = 8 * s;
    N.line_pitch = 9 * s;
    return N;
}

// ---- 3. Drawing --------------------------------------------------------------------------

namespace {

void text(const PixelFrame& f, int64_t x, int64_t y, int64_t s, uint32_t colour, const char* t, int64_t limit) {
    if (t) soft_text(f, x, y, s, colour, t, std::strlen(t), limit);
}

void draw_notice(const RuntimeMenu* menu, const PixelFrame& f, const RuntimeMenuPalette& pal, int64_t s) {
    const SoftNoticeLayout N = soft_notice_layout(menu, f.width, s);
    if (N.line_count == 0) return;
    soft_fill(f, N.x, N.y, N.w, N.h, pal.panel, N.alpha);
    soft_outline(f, N.x, N.y, N.w, N.h, N.border, pal.accent);
    for (size_t i = 0; i < N.line_count; ++i) {
        const uint32_t colour = i == 0 && N.first_is_title ? pal.accent : pal.text;
        soft_text(f, N.text_x, N.line_y0 + N.line_pitch * int64_t(i), s, colour, N.line[i], N.length[i], N.text_right);
    }
}

void draw_rows(RuntimeMenu* menu, const PixelFrame& f, const RuntimeMenuPalette& pal, const SoftMenuLayout& L) {
    const int64_t s = L.s;
    const size_t end = std::min(L.row_count, L.first_row + L.visible);
    RuntimeMenuRow row;
    for (size_t i = L.first_row; i < end; ++i) {
        if (!runtime_menu_row_info(menu, i, &row)) break;
        const int64_t y = L.first_row_y + L.row_pitch * int64_t(i - L.first_row);
        const bool at_cursor = i == L.cursor;
        // The band starts 3 x s above the text and is one row pitch tall, so it meets the
        // neighbouring rows without overlapping their bands.
        if (at_cursor) soft_fill(f, L.panel_x + 4 * s, y - 3 * s, L.panel_w - 8 * s, 15 * s, pal.highlight, 255);
        if (!row.item) {   // a section or a sub-level
            text(f, L.cx, y, s, at_cursor ? pal.text : pal.dim_text, row.label, L.cr - 12 * s);
            // The marker starts 5 x s before cr, exactly one glyph, so it just passes soft_text's
            // limit test. The label stops 7 x s earlier.
            text(f, L.cr - 5 * s, y, s, at_cursor ? pal.accent : pal.dim_text, ">", L.cr);
            continue;
        }
        // A disabled row keeps the cursor band but both its texts stay dim.
        const bool lit = at_cursor && row.enabled;
        const int64_t value_x = L.cr - bitmap_text_width(row.value, s);
        text(f, value_x, y, s, lit ? pal.accent : pal.dim_text, row.value, L.cr);
        // The value is placed first and the label is cut 8 x s before it, so a long label gives
        // way to the value.
        text(f, L.cx, y, s, lit ? pal.text : pal.dim_text, row.label, value_x - 8 * s);
    }
}

// Later steps paint over earlier ones: darkened picture, panel, border, header, rows, footer and
// finally the notice, which may cover the header.
void draw_open_menu(RuntimeMenu* menu, const PixelFrame& f, const RuntimeMenuPalette& pal) {
    const SoftMenuLayout L = soft_menu_layout(menu, f.width, f.height);
    const int64_t s = L.s, content_w = L.cr - L.cx;
    soft_fill(f, 0, 0, f.width, f.height, 0x000000, L.dim_alpha);
    soft_fill(f, L.panel_x, L.panel_y, L.panel_w, L.panel_h, pal.panel, L.panel_alpha);
    soft_outline(f, L.panel_x, L.panel_y, L.panel_w, L.panel_h, s, pal.accent);

    text(f, L.cx, L.title_y, s, pal.accent, L.title, L.cr);
    text(f, L.second_x, L.second_y, s, pal.dim_text, L.second, L.cr);
    soft_fill(f, L.cx, L.header_rule_y, content_w, s, pal.rule, 255);

    draw_rows(menu, f, pal, L);

    soft_fill(f, L.cx, L.footer_rule_y, content_w, s, pal.rule, 255);
    text(f, L.cx, L.footer_text_y, s, pal.dim_text, L.footer, L.cr);
    if (menu->toast_frames) {
        text(f, L.cr - bitmap_text_width(menu->toast_text, s), L.toast_y, s, pal.accent, menu->toast_text, L.cr);
        // Counts rendered frames, not time, so drawing changes the menu: rendering it twice per
        // displayed frame would halve the toast's life.
        --menu->toast_frames;
    }
    draw_notice(menu, f, pal, s);
}

}  // namespace

// ---- 4. C entry --------------------------------------------------------------------------

void runtime_menu_render(RuntimeMenu* menu, uint32_t* pixels, int width, int height, int stride) {
    PixelFrame f;
    // The menu is tested before its palette is looked up, and a buffer that pixel_frame_int
    // rejects leaves the pixels and the toast counter untouched.
    if (!menu || !pixel_frame_int(pixels, width, height, stride, &f)) return;
    const RuntimeMenuPalette pal = runtime_menu_palette(menu->desc.console_id);
    if (menu->open)
        draw_open_menu(menu, f, pal);
    else
        draw_notice(menu, f, pal, soft_menu_scale(height));   // the toast waits for an open menu
}

// Draws the notice whether or not the menu is open, at the caller's scale instead of one derived
// from the height. A scale below 1 draws nothing.
void draw_notice_panel(RuntimeMenu* menu, uint32_t* pixels, int width, int height, int stride, int scale) {
    PixelFrame f;
    if (!menu || scale < 1 || !pixel_frame_int(pixels, width, height, stride, &f)) return;
    draw_notice(menu, f, runtime_menu_palette(menu->desc.console_id), scale);
}
