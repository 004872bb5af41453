// The software renderer's three primitives and its 5x7 bitmap font.
//
// Sections:
//   1. Font        the glyph table, built from rows written top to bottom
//   2. Primitives  rectangle fill with alpha, outline, text
//   3. C entry     the primitives as the C interface offers them
#include "lumora/overlay/soft_render.h"

#include <algorithm>

// ---- 1. Font -----------------------------------------------------------------------------

namespace {

// One glyph as rows from the top, each a 5-bit number with the leftmost column in bit 4.
struct GlyphRows {
    uint8_t row[7];
};

// Shifts row r up by 5 x r bits, so a glyph becomes one number. The minus sign has just row 3 set,
// 0b11111, which packs to 31 << 15 = 0xF8000. The cast comes before the shift because row 6 moves
// by 30 and its upper bits would not fit in 32.
constexpr uint64_t pack(const GlyphRows& g) {
    uint64_t bits = 0;
    for (int r = 0; r < 7; ++r) bits |= uint64_t(g.row[r] & 0x1F) << (5 * r);
    return bits;
}

// A question-mark shape for the characters the font has no glyph for.
constexpr GlyphRows kFallbackRows = {{0b01110, 0b10001, 0b00010, 0b00100, 0b00100, 0b00000, 0b00100}};
// A short name to fill the table places of characters without a shape. Those places cannot be left
// out, since a glyph is found by its position, byte - 32.
constexpr GlyphRows F = kFallbackRows;

// ASCII 32 to 95.
constexpr GlyphRows kRows[64] = {
    {{0, 0, 0, 0, 0, 0, 0}},                                                  // space
    {{0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100}},        // !
    F,                                                                        // "
    {{0b01010, 0b01010, 0b11111, 0b01010, 0b11111, 0b01010, 0b01010}},        // #
    F,                                                                        // $
    {{0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},        // %
    F,                                                                        // &
    {{0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000}},        // '
    {{0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},        // (
    {{0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},        // )
    F,                                                                        // *
    {{0b00000, 0b00100, 0b00100, 0b11111, 0b00100, 0b00100, 0b00000}},        // +
    {{0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},        // ,
    {{0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},        // -
    {{0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},        // .
    {{0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},        // /
    {{0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},        // 0
    {{0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},        // 1
    {{0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},        // 2
    {{0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},        // 3
    {{0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},        // 4
    {{0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},        // 5
    {{0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},        // 6
    {{0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},        // 7
    {{0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},        // 8
    {{0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},        // 9
    {{0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},        // :
    F,                                                                        // ;
    {{0b00010, 0b00100, 0b01000, 0b10000, 0b01000, 0b00100, 0b00010}},        // <
    {{0b00000, 0b00000, 0b11111, 0b00000, 0b11111, 0b00000, 0b00000}},        // =
    {{0b01000, 0b00100, 0b00010, 0b00001, 0b00010, 0b00100, 0b01000}},        // >
    {{0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b00000, 0b00100}},        // ?
    F,                                                                        // @
    {{0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},        // A
    {{0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},        // B
    {{0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},        // C
    {{0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},        // D
    {{0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},        // E
    {{0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},        // F
    {{0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},        // G
    {{0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},        // H
    {{0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},        // I
    {{0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},        // J
    {{0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},        // K
    {{0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},        // L
    {{0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},        // M
    {{0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},        // N
    {{0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},        // O
    {{0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},        // P
    {{0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},        // Q
    {{0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},        // R
    {{0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},        // S
    {{0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},        // T
    {{0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},        // U
    {{0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},        // V
    {{0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},        // W
    {{0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},        // X
    {{0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},        // Y
    {{0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},        // Z
    {{0b01110, 0b01000, 0b01000, 0b01000, 0b01000, 0b01000, 0b01110}},        // [
    F,                                                                        // backslash
    {{0b01110, 0b00010, 0b00010, 0b00010, 0b00010, 0b00010, 0b01110}},        // ]
    F,                                                                        // ^
    {{0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},        // _
};

struct GlyphTable {
    uint64_t bits[64];
};

// Packs the rows at compile time, so a lookup at run time is a plain array read and needs no
// set-up call.
constexpr GlyphTable build_table() {
    GlyphTable t{};
    for (int i = 0; i < 64; ++i) t.bits[i] = pack(kRows[i]);
    return t;
}

constexpr GlyphTable kGlyphs = build_table();

}  // namespace

// A const at namespace scope is normally local to its source file; the extern declaration in the
// header is what lets other files link to this one.
const uint64_t kBitmapFallbackGlyph = pack(kFallbackRows);

// Folds lower case first, then indexes: 'a' (97) becomes 'A' (65) and reads entry 33. Control
// characters, a newline among them, and bytes from 96 up that are not lower-case letters get the
// fallback glyph.
uint64_t bitmap_glyph(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
    if (byte >= 32 && byte <= 95) return kGlyphs.bits[byte - 32];
    return kBitmapFallbackGlyph;
}

// Skips the same bytes as soft_text, so right-aligned text lands where it was measured; change
// both together. The width includes the gap after the last character: two characters at scale 2
// measure 24, though their glyph cells end at 22.
int64_t bitmap_text_width(const char* text, size_t length, int64_t scale) {
    int64_t count = 0;
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) < 128) ++count;
    return count * 6 * scale;
}

// Null measures as zero, so a missing text can be measured without a test first.
int64_t bitmap_text_width(const char* text, int64_t scale) {
    return text ? bitmap_text_width(text, std::strlen(text), scale) : 0;
}

// ---- 2. Primitives -----------------------------------------------------------------------

namespace {

// The part of [at, at + size) inside [0, limit); false when nothing is left.
bool clip_span(int64_t at, int64_t size, int64_t limit, int64_t* from, int64_t* to) {
    // Returns before from and to are written, so callers must check the result before using them.
    if (size <= 0) return false;
    *from = std::max<int64_t>(at, 0);
    *to = std::min<int64_t>(at + size, limit);
    // With limit 5, a span at -3 of size 10 becomes 0 to 5. One at 8 becomes 8 to 5 and is
    // reported as empty.
    return *from < *to;
}

// Copies four pixels at a time from a prepared 16-byte block, then finishes singly: 11 pixels take
// two blocks and three single stores. memcpy asks for no alignment, so the row may start at any
// pixel.
void fill_opaque_row(unsigned char* p, int64_t count, uint32_t value) {
    unsigned char block[16];
    for (int i = 0; i < 4; ++i) std::memcpy(block + 4 * i, &value, 4);
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + 4 * i, block, 16);
    for (; i < count; ++i) store_pixel(p + 4 * i, value);
}

// Each channel (alpha x new + (255 - alpha) x old) / 255, truncated; alpha byte 0xFF.
// A fill touches every pixel of its rectangle (the dim step the whole frame), so the
// result of every old byte is worked out once per channel and looked up.
struct BlendTable {
    uint32_t red[256], green[256], blue[256];
    BlendTable(uint32_t colour, int alpha) {
        // Needs alpha within 0 to 255, which soft_fill ensures by clamping; a larger value would
        // wrap in the unsigned conversion. The two weights then add up to 255, so a blended
        // channel cannot exceed a byte.
        const uint32_t keep = uint32_t(255 - alpha);
        const uint32_t r = uint32_t(alpha) * ((colour >> 16) & 0xFF);
        const uint32_t g = uint32_t(alpha) * ((colour >> 8) & 0xFF);
        const uint32_t b = uint32_t(alpha) * (colour & 0xFF);
        for (uint32_t v = 0; v < 256; ++v) {
            // The red entry also carries the opaque alpha byte, so OR-ing one entry per channel
            // gives the finished pixel. For example, black at alpha 130 over an old value of 200
            // gives 125 x 200 / 255 = 98.
            red[v] = 0xFF000000u | ((r + keep * v) / 255) << 16;
            green[v] = ((g + keep * v) / 255) << 8;
            blue[v] = (b + keep * v) / 255;
        }
    }
};

void blend_row(unsigned char* p, int64_t count, const BlendTable& t) {
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t old = load_pixel(p + 4 * i);
        // The old pixel's alpha byte is masked away and does not affect the blend.
        store_pixel(p + 4 * i, t.red[(old >> 16) & 0xFF] | t.green[(old >> 8) & 0xFF] | t.blue[old & 0xFF]);
    }
}

}  // namespace

void soft_fill(const PixelFrame& f, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour, int alpha) {
    int64_t x0, x1, y0, y1;
    // Clipping comes first, so a rectangle outside the frame costs no table. From here on the row
    // and column values lie inside the frame, which is why the narrowing to int below loses
    // nothing.
    if (!clip_span(x, w, f.width, &x0, &x1) || !clip_span(y, h, f.height, &y0, &y1)) return;
    alpha = std::clamp(alpha, 0, 255);
    // At 255 the old pixel has no weight, so the row can be written without reading it. Alpha 0
    // still goes through the blend: colours stay as they were, but the alpha byte becomes 0xFF.
    if (alpha == 255) {
        for (int64_t row = y0; row < y1; ++row)
            fill_opaque_row(frame_row(f, int(row)) + 4 * x0, x1 - x0, 0xFF000000u | (colour & 0xFFFFFF));
        return;
    }
    // Built once for the whole rectangle and shared by its rows.
    const BlendTable table(colour, alpha);
    for (int64_t row = y0; row < y1; ++row) blend_row(frame_row(f, int(row)) + 4 * x0, x1 - x0, table);
}

void soft_outline(const PixelFrame& f, int64_t x, int64_t y, int64_t w, int64_t h, int64_t thickness, uint32_t colour) {
    // The size test matters for the side bands: with w at 0 and h at 10 they would still be
    // thickness wide and get drawn.
    if (w <= 0 || h <= 0 || thickness <= 0) return;
    // The bands overlap at the corners. That is invisible because they are opaque; with a
    // translucent colour the corners would be blended twice.
    soft_fill(f, x, y, w, thickness, colour, 255);
    soft_fill(f, x, y + h - thickness, w, thickness, colour, 255);
    soft_fill(f, x, y, thickness, h, colour, 255);
    soft_fill(f, x + w - thickness, y, thickness, h, colour, 255);
}

// Walks the bytes with a pen that moves one cell per drawn character, turning set glyph bits into
// pixels or blocks. Clear bits write nothing, so the background stays visible between the strokes.
void soft_text(const PixelFrame& f, int64_t x, int64_t y, int64_t scale, uint32_t colour, const char* text,
               size_t length, int64_t right_limit) {
    if (!text || scale <= 0) return;
    const uint32_t value = 0xFF000000u | (colour & 0xFFFFFF);
    int64_t pen = x;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Comes before the limit test, so skipped bytes neither move the pen nor end the text.
        if (byte >= 128) continue;
        // At scale 2 with limit 100, a pen at 90 still draws and one at 91 stops. Cells have equal
        // width, so nothing after the first misfit could fit either. Text starting left of the
        // frame carries on, because later characters may reach into it.
        if (pen + 5 * scale > right_limit || pen >= f.width) break;
        const uint64_t bits = bitmap_glyph(byte);
        for (int r = 0; r < 7; ++r) {
            const int64_t top = y + r * scale;
            // Runs of set columns are filled as one block.
            for (int col = 0; col < 5;) {
                // Bit 4 of a row is its left column, hence 4 - col: row 2, column 0 is bit 14.
                if (!((bits >> (5 * r + 4 - col)) & 1)) {
                    ++col;
                    continue;
                }
                // Extends end to the first clear column. A row of 0b01110 gives col 1 and end 4,
                // one block three columns wide.
                int end = col + 1;
                while (end < 5 && ((bits >> (5 * r + 4 - end)) & 1)) ++end;
                // A lone pixel at scale 1 is stored directly, without soft_fill's set-up, and
                // therefore has to do its own clipping here.
                if (scale == 1 && end == col + 1) {
                    const int64_t px = pen + col;
                    if (px >= 0 && px < f.width && top >= 0 && top < f.height)
                        store_pixel(frame_row(f, int(top)) + 4 * px, value);
                } else {
                    soft_fill(f, pen + col * scale, top, (end - col) * scale, scale, colour, 255);
                }
                col = end;
            }
        }
        // Five columns of glyph and one of spacing, matching the 6 x scale in bitmap_text_width.
        pen += 6 * scale;
    }
}

// ---- 3. C entry --------------------------------------------------------------------------

void blend_fill_rect(uint32_t* pixels, int width, int height, int stride, int x, int y, int w, int h,
                     uint32_t colour, int alpha) {
    PixelFrame f;
    // The int arguments widen to 64 bits in the call, before soft_fill adds position and size. A
    // rejected buffer is left unwritten.
    if (pixel_frame_int(pixels, width, height, stride, &f)) soft_fill(f, x, y, w, h, colour, alpha);
}

void draw_rect_outline(uint32_t* pixels, int width, int height, int stride, int x, int y, int w, int h,
                       int thickness, uint32_t colour) {
    PixelFrame f;
    if (pixel_frame_int(pixels, width, height, stride, &f)) soft_outline(f, x, y, w, h, thickness, colour);
}

void draw_bitmap_text(uint32_t* pixels, int width, int height, int stride, int x, int y, int scale,
                      uint32_t colour, const char* text, int right_limit) {
    PixelFrame f;
    // The null test stands first because strlen in the call below needs a real string.
    if (text && pixel_frame_int(pixels, width, height, stride, &f))
        soft_text(f, x, y, scale, colour, text, std::strlen(text), right_limit);
}
