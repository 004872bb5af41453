// Build-time painter of the launcher's pictures and flag sheet.
//
//   asset_painter pictures OUT_DIR LETTER_FONT   the DS pictures (TGA), drawn here
//   asset_painter flags FLAG_DIR OUT_PNG         26 x 26 sheet of the country flags
//   asset_painter japanese OUT_TXT               the Japanese glyph ranges, for pyftsubset
//
// Index
//   1. canvas: anti-aliased shapes and lettering
//   2. the pictures
//   3. the flag sheet
//   4. the Japanese code points
#include "imgui.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------------------ 1.

struct Colour { float r, g, b, a; };

// Splits 0xRRGGBB into parts from 0 to 1. For 0x14C9E2 red is 0x14 = 20, so 20 / 255, about 0.078.
Colour rgb(int hex, float a = 1.0f) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, a};
}

struct Vec { float x, y; };

// Straight-alpha RGBA canvas; shapes are sampled 4 x 4 per pixel.
class Canvas {
public:
    // The pixels lie row by row, so (x, y) is found at y * w + x. Starting with a clear or an
    // opaque background decides whether the picture has see-through parts.
    Canvas(int w, int h, Colour background) : w_(w), h_(h), px_(size_t(w) * size_t(h), background) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // The base of all the shapes: inside tells whether a point belongs to the shape, and the box
    // merely limits which pixels are tested. The box is widened by a pixel and clipped to the
    // canvas, so shapes may reach over the edge. The default limits of 1e9 still fit in an int and
    // mean the whole canvas.
    void fill(const std::function<bool(float, float)>& inside, Colour c, float x0 = -1e9f, float y0 = -1e9f,
              float x1 = 1e9f, float y1 = 1e9f) {
        const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
        const int ix1 = std::min(w_, int(std::ceil(x1)) + 1), iy1 = std::min(h_, int(std::ceil(y1)) + 1);
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                int hits = 0;
                // The samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f);
                // A pixel with 8 of its 16 samples inside gets a coverage of 0.5, which gives the
                // soft edge.
                if (hits) blend(x, y, c, float(hits) / 16.0f);
            }
    }

    // Puts c over the stored pixel. The position is not checked here, so callers clip first, as
    // fill and text do.
    void blend(int x, int y, Colour c, float coverage) {
        Colour& d = px_[size_t(y) * size_t(w_) + size_t(x)];
        const float a = c.a * coverage;
        const float out_a = a + d.a * (1.0f - a);
        // Nothing over nothing has no colour, and the divisions below would be by zero.
        if (out_a <= 0.0f) return;
        // Colours are stored without alpha multiplied in, hence the division. White at coverage
        // 0.5 over a clear pixel gives 1 * 0.5 / 0.5 = 1 with alpha 0.5, so edges do not darken.
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out_a;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out_a;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out_a;
        d.a = out_a;
    }

    // A point is inside if it lies within r of the inner rectangle that is left after taking r off
    // each side. The clamp finds the nearest point of that rectangle. r may be 0 for square
    // corners but not more than half of either side, because std::clamp needs its lower limit
    // below or equal to the upper.
    void rounded_rect(float x0, float y0, float x1, float y1, float r, Colour c) {
        fill([=](float x, float y) {
            const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        }, c, x0, y0, x1, y1);
    }

    // Paints one fill for each row of pixels, with the colour taken at the row's centre. From y0 =
    // 40 to y1 = 178 the first row has t = 0.5 / 138. y1 must be greater than y0, as their
    // difference is the divisor.
    void vertical_gradient(float x0, float y0, float x1, float y1, float r, Colour top, Colour bottom) {
        for (int y = int(y0); y < int(std::ceil(y1)); ++y) {
            const float t = (float(y) + 0.5f - y0) / (y1 - y0);
            const Colour c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                           top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
            fill([=](float x, float yy) {
                const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(yy, y0 + r, y1 - r);
                // The test on yy keeps the colour in its own row. fill looks one pixel beyond its
                // box, so without it neighbouring rows would be painted over with the wrong
                // colour.
                return yy >= float(y) && yy < float(y + 1) && x >= x0 && x <= x1 && yy >= y0 && yy <= y1 &&
                       (x - cx) * (x - cx) + (yy - cy) * (yy - cy) <= r * r;
            }, c, x0, float(y), x1, float(y + 1));
        }
    }

    void circle(float cx, float cy, float r, Colour c) {
        fill([=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c, cx - r,
             cy - r, cx + r, cy + r);
    }

    // Covers the points within half the thickness of the segment, which gives round ends. t is the
    // nearest position along the segment, from 0 at a to 1 at b. The ends must differ, since the
    // squared length is the divisor.
    void line(Vec a, Vec b, float thickness, Colour c) {
        const float half = thickness * 0.5f;
        fill([=](float x, float y) {
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            const float px = a.x + dx * t - x, py = a.y + dy * t - y;
            return px * px + py * py <= half * half;
        }, c, std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
             std::max(a.y, b.y) + half);
    }

    // Counts how many edges a ray from the point crosses; an odd number means inside. The outline
    // closes itself from the last point to the first, and its bounding box saves testing the whole
    // canvas.
    void polygon(const std::vector<Vec>& pts, Colour c) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec& p : pts) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // The capture by reference is fine because fill is done with the function before it
        // returns.
        fill([&](float x, float y) {
            bool in = false;
            // An edge counts only if its ends lie on different sides of y. That also leaves out
            // level edges, for which the division below would be by zero.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
                if ((pts[i].y > y) != (pts[j].y > y) &&
                    x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            return in;
        }, c, x0, y0, x1, y1);
    }

    // Lettering from a TrueType face, centred on (cx, cy).
    void text(const stbtt_fontinfo& font, const char* s, float pixel_height, float cx, float cy, Colour c) {
        // Works in two passes: the first adds up the advances to find the width, the second draws
        // from the left edge that follows from it. Each char is taken as a code point of its own,
        // so the lettering must be ASCII.
        const float scale = stbtt_ScaleForPixelHeight(&font, pixel_height);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
        float width = 0;
        for (const char* p = s; *p; ++p) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font, *p, &advance, &bearing);
            width += float(advance) * scale;
        }
        float pen = cx - width * 0.5f;
        // descent is negative and y points down. With scaled values of 16 and -4 the baseline lies
        // 6 below cy, so the line reaches from cy - 10 to cy + 10.
        const float baseline = cy + float(ascent + descent) * scale * 0.5f;
        for (const char* p = s; *p; ++p) {
            int advance = 0, bearing = 0, bw = 0, bh = 0, ox = 0, oy = 0;
            stbtt_GetCodepointHMetrics(&font, *p, &advance, &bearing);
            unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale, scale, *p, &bw, &bh, &ox, &oy);
            // ox and oy lead from the pen on the baseline to the top left corner of the bitmap.
            const int gx = int(std::lround(pen)) + ox, gy = int(std::lround(baseline)) + oy;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    const int tx = gx + x, ty = gy + y;
                    // blend does not check its position, so letters that reach over the edge are
                    // clipped here.
                    if (tx >= 0 && ty >= 0 && tx < w_ && ty < h_ && bitmap[y * bw + x])
                        blend(tx, ty, c, float(bitmap[y * bw + x]) / 255.0f);
                }
            // stb_truetype allocates a bitmap for each glyph, so it is given back inside the loop.
            stbtt_FreeBitmap(bitmap, nullptr);
            // The pen keeps its fraction and is rounded only for placing a letter, so rounding
            // errors don't add up along the word.
            pen += float(advance) * scale;
        }
    }

    // With 3 channels the alpha is dropped and the colours are written as they stand, which suits
    // an opaque canvas. With 4 it is kept as straight alpha. The result is false if the file could
    // not be written.
    bool write_tga(const fs::path& path, int channels) const {
        std::vector<unsigned char> bytes;
        bytes.reserve(px_.size() * size_t(channels));
        for (const Colour& c : px_) {
            bytes.push_back(to_byte(c.r));
            bytes.push_back(to_byte(c.g));
            bytes.push_back(to_byte(c.b));
            if (channels == 4) bytes.push_back(to_byte(c.a));
        }
        // A global switch of stb_image_write: the pixels are stored without run-length
        // compression.
        stbi_write_tga_with_rle = 0;
        return stbi_write_tga(path.c_str(), w_, h_, channels, bytes.data()) != 0;
    }

private:
    // Clamping first keeps the result within 0 to 255, and rounding makes 0.5 into 128 instead of
    // cutting it to 127.
    static unsigned char to_byte(float v) { return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

    int w_, h_;
    std::vector<Colour> px_;
};

// ------------------------------------------------------------------------------ 2.

const Colour kClear{0, 0, 0, 0};
const Colour kWhite = rgb(0xFFFFFF);
const Colour kShell = rgb(0x2E333B);
const Colour kShellEdge = rgb(0x1C1F24);
const Colour kScreen = rgb(0x0E1A24);
const Colour kScreenGlow = rgb(0x1B3A4B);
const Colour kAccent = rgb(0x14C9E2);
const Colour kButton = rgb(0xD7DCE2);
const Colour kLabel = rgb(0x4A525C);

// Draws both halves of the handheld from proportions alone, so one shape serves the brand mark and
// the small sign on the box. Each half takes 47% of the height, which leaves a 6% gap for the
// hinge: at h = 44 that is 20.68 twice and a gap of 2.64. Each screen fills the middle 60% of its
// half.
void draw_two_screens(Canvas& c, float x, float y, float w, float h, Colour body, Colour screen) {
    const float half = h * 0.47f;
    c.rounded_rect(x, y, x + w, y + half, w * 0.12f, body);
    c.rounded_rect(x, y + h - half, x + w, y + h, w * 0.12f, body);
    const float inset = w * 0.16f;
    c.rounded_rect(x + inset, y + half * 0.2f, x + w - inset, y + half * 0.8f, w * 0.04f, screen);
    c.rounded_rect(x + inset, y + h - half * 0.8f, x + w - inset, y + h - half * 0.2f, w * 0.04f, screen);
}

// The open handheld, on white: a 24-bit picture the launcher keys out by its corner colour.
void draw_pad(const fs::path& out, const stbtt_fontinfo& font) {
    // The shell starts 10 px or more from the top corners, so they keep the plain background
    // colour.
    Canvas c(360, 420, kWhite);
    // upper half with speakers and screen
    c.rounded_rect(20, 10, 340, 204, 20, kShellEdge);
    // The same shape again, 3 px smaller on each side. What remains visible of the darker one
    // below forms the outline; the screens and the lower half use the same method.
    c.rounded_rect(23, 13, 337, 201, 18, kShell);
    c.rounded_rect(80, 34, 280, 184, 6, kShellEdge);
    c.vertical_gradient(86, 40, 274, 178, 3, kScreenGlow, kScreen);
    // Two columns of three holes on each side of the screen: for sx = 50 at x 44 and 56, and y 90,
    // 102 and 114.
    for (float sx : {50.0f, 310.0f})
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) c.circle(sx - 6 + float(j) * 12, 90 + float(i) * 12, 2.2f, kShellEdge);
    // hinge
    c.rounded_rect(36, 200, 324, 222, 8, kShellEdge);
    c.rounded_rect(150, 203, 210, 219, 5, rgb(0x3A4049));
    // lower half with touch screen, d-pad, face and small buttons, shoulders
    c.rounded_rect(12, 218, 70, 236, 8, rgb(0x434A54));
    c.rounded_rect(290, 218, 348, 236, 8, rgb(0x434A54));
    c.rounded_rect(20, 222, 340, 410, 20, kShellEdge);
    c.rounded_rect(23, 225, 337, 407, 18, kShell);
    c.rounded_rect(100, 246, 260, 370, 5, kShellEdge);
    c.vertical_gradient(106, 252, 254, 364, 2, rgb(0x22303A), rgb(0x131B22));
    // The centre of the d-pad, made of two crossed bars of 14 x 48 px with a small dot in the
    // middle.
    const float dx = 60, dy = 290;
    c.rounded_rect(dx - 7, dy - 24, dx + 7, dy + 24, 3, rgb(0x15181C));
    c.rounded_rect(dx - 24, dy - 7, dx + 24, dy + 7, 3, rgb(0x15181C));
    c.circle(dx, dy, 3.5f, rgb(0x2A2E34));
    // The four buttons sit 19 px from this centre, so X is at (300, 271). Neighbours are about
    // 26.9 px apart, more than twice the ring's radius of 11.2, so they don't touch.
    const float bx = 300, by = 290, spread = 19, radius = 10;
    const struct { float ox, oy; const char* letter; } buttons[] = {
        {0, -spread, "X"}, {spread, 0, "A"}, {0, spread, "B"}, {-spread, 0, "Y"}};
    for (const auto& b : buttons) {
        // The ring is a slightly larger disc under the button, so it must be drawn first.
        c.circle(bx + b.ox, by + b.oy, radius + 1.2f, kShellEdge);
        c.circle(bx + b.ox, by + b.oy, radius, kButton);
        c.text(font, b.letter, 13, bx + b.ox, by + b.oy, kLabel);
    }
    c.circle(296, 346, 5.5f, kButton);
    c.circle(296, 366, 5.5f, kButton);
    c.circle(60, 360, 3, rgb(0x5BE37A));   // power light
    c.circle(200, 392, 2.5f, kShellEdge);  // microphone
    c.write_tga(out, 3);
}

void draw_brand(const fs::path& out, const stbtt_fontinfo& font) {
    // Drawn 32 px high in the header, beside the title: lettering smaller than "DS" would
    // not be legible there.
    Canvas c(118, 56, kClear);
    // Drawn on a clear canvas and saved with alpha, so the header shows through around the mark.
    draw_two_screens(c, 6, 6, 30, 44, kAccent, rgb(0x06262C));
    c.text(font, "DS", 40, 84, 28, rgb(0xECF0F4));
    c.write_tga(out, 4);
}

void draw_boxart(const fs::path& out, const stbtt_fontinfo& font) {
    Canvas c(256, 288, kClear);
    // The layers are painted from back to front: case, insert, band, cover area, then the drawing
    // and lettering on it. Changing the order would hide the smaller parts.
    c.rounded_rect(0, 0, 256, 288, 12, rgb(0xDDE2E8));               // case
    c.rounded_rect(8, 8, 248, 280, 8, rgb(0x10161C));                // insert
    c.rounded_rect(8, 8, 248, 40, 8, kWhite);                        // top band
    // A square strip over the band's last 10 px fills in its rounded lower corners, so just the
    // top ones stay round.
    c.rounded_rect(8, 30, 248, 40, 0, kWhite);
    draw_two_screens(c, 18, 12, 16, 24, rgb(0x2E333B), rgb(0xC8D0D8));
    c.text(font, "DS", 17, 52, 24, rgb(0x2E333B));
    c.vertical_gradient(14, 46, 242, 274, 4, rgb(0x0C5968), rgb(0x0A1A26));
    // a cartridge silhouette where the cover picture would be
    c.polygon({{96, 110}, {160, 110}, {160, 176}, {150, 186}, {96, 186}}, rgb(0x2E333B));
    c.rounded_rect(104, 118, 152, 160, 3, kAccent);
    // Six contacts, 5 px wide with gaps of 3, from x = 102 to 147, which keeps them clear of the
    // cut corner of the cartridge.
    for (int i = 0; i < 6; ++i) c.rounded_rect(102 + float(i) * 8, 176, 107 + float(i) * 8, 184, 1, rgb(0xC9A94E));
    c.text(font, "ZELVANE", 26, 128, 226, rgb(0xECF0F4));
    c.text(font, "no cover art", 12, 128, 252, rgb(0x8EA3B0));
    c.write_tga(out, 4);
}

void draw_badges(const fs::path& dir) {
    // The four badges share one canvas size and a clear background, so one can take the place of
    // another without moving the layout.
    const int size = 48;
    const float m = 24;
    {
        Canvas c(size, size, kClear);
        c.circle(m, m, 22, rgb(0x46E39B));
        c.line({13, 25}, {21, 33}, 5, rgb(0x0B2A1C));
        // Starts at the point where the first stroke ends. The round ends of both lines overlap
        // there and make a smooth corner in the tick.
        c.line({21, 33}, {35, 16}, 5, rgb(0x0B2A1C));
        c.write_tga(dir / "verdict_ok.tga", 4);
    }
    {
        Canvas c(size, size, kClear);
        c.polygon({{24, 3}, {46, 43}, {2, 43}}, rgb(0xF5B23C));
        c.line({24, 16}, {24, 29}, 5, rgb(0x2E1F05));
        // The dot of the exclamation mark. The stroke above ends at 29 plus its round end of 2.5,
        // so a gap of 1.5 px remains before the dot begins at 33.
        c.circle(24, 36, 3, rgb(0x2E1F05));
        c.write_tga(dir / "verdict_warn.tga", 4);
    }
    {
        Canvas c(size, size, kClear);
        c.circle(m, m, 22, rgb(0xE5463C));
        c.line({15, 15}, {33, 33}, 5, rgb(0xFFFFFF));
        c.line({33, 15}, {15, 33}, 5, rgb(0xFFFFFF));
        c.write_tga(dir / "verdict_bad.tga", 4);
    }
    {
        Canvas c(size, size, kClear);
        c.circle(m, m, 22, rgb(0x5A636E));
        // A smaller disc over the first leaves a ring 4 px wide.
        c.circle(m, m, 18, rgb(0x343B44));
        c.line({15, 24}, {33, 24}, 5, rgb(0xAEB6BF));
        c.write_tga(dir / "verdict_none.tga", 4);
    }
}

void draw_memcard(const fs::path& out, const stbtt_fontinfo& font) {
    Canvas c(64, 80, kClear);
    c.polygon({{4, 4}, {48, 4}, {60, 16}, {60, 76}, {4, 76}}, rgb(0x7D8692));
    // The same outline with its cut corner, about 2 px further in, so the darker shape below shows
    // as a border.
    c.polygon({{6, 6}, {47, 6}, {58, 17}, {58, 74}, {6, 74}}, rgb(0xA3ABB5));
    c.rounded_rect(12, 24, 52, 60, 3, rgb(0xECEFF2));
    // The accent strip has square corners and lies over the top 7 px of the label.
    c.rounded_rect(12, 24, 52, 31, 0, kAccent);
    c.text(font, "SAVE", 11, 32, 45, rgb(0x2E333B));
    // Five contacts at steps of 8 px, from x = 14 to 51.
    for (int i = 0; i < 5; ++i) c.rounded_rect(14 + float(i) * 8, 64, 19 + float(i) * 8, 72, 1, rgb(0xC9A94E));
    c.write_tga(out, 4);
}

// stbtt_InitFont keeps a pointer into data and copies nothing, so the caller has to keep the
// vector alive and unchanged as long as it uses font.
bool load_font(const char* path, std::vector<unsigned char>& data, stbtt_fontinfo& font) {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
    // A file that can't be opened leaves data empty. That is tested first, so stb_truetype does
    // not get a pointer to nothing.
    return !data.empty() && stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
}

int paint_pictures(const fs::path& dir, const char* font_path) {
    // Holds the font file's bytes, which font points into, until the last picture is drawn.
    std::vector<unsigned char> data;
    stbtt_fontinfo font{};
    // The font is checked before the folder is made, so a wrong path leaves no empty output folder
    // behind.
    if (!load_font(font_path, data, font)) {
        std::fprintf(stderr, "asset_painter: cannot read the lettering font %s\n", font_path);
        return 1;
    }
    fs::create_directories(dir);
    draw_pad(dir / "pad_nds.tga", font);
    draw_brand(dir / "brand_nds.tga", font);
    draw_boxart(dir / "boxart.tga", font);
    draw_badges(dir);
    draw_memcard(dir / "memcard.tga", font);
    return 0;
}

// ------------------------------------------------------------------------------ 3.

// Cell [first letter][second letter] holds the flag of that two-letter country code.
int build_flag_sheet(const fs::path& flag_dir, const fs::path& out) {
    const int cell_w = 16, cell_h = 11;
    // The sheet is 26 cells each way, 416 x 286 px.
    const int w = cell_w * 26, h = cell_h * 26;
    // All bytes start at zero, which is fully transparent, so a code without a flag leaves an
    // empty cell.
    std::vector<unsigned char> sheet(size_t(w) * size_t(h) * 4, 0);
    int placed = 0;
    std::error_code ec;
    // With an error code the iterator does not throw for a folder it cannot open but comes out
    // empty, which ends in the message for no flags below.
    for (const fs::directory_entry& e : fs::directory_iterator(flag_dir, ec)) {
        const std::string stem = e.path().stem().string();
        // Accepts names such as "us.png". Two lower-case letters keep the cell numbers below
        // within 0 to 25, and the casts are needed because std::islower is undefined for negative
        // values.
        if (e.path().extension() != ".png" || stem.size() != 2 || !std::islower((unsigned char)stem[0]) ||
            !std::islower((unsigned char)stem[1]))
            continue;
        int fw = 0, fh = 0, channels = 0;
        // The 4 asks for RGBA whatever the file holds, so the row copy can count on four bytes per
        // pixel.
        unsigned char* px = stbi_load(e.path().c_str(), &fw, &fh, &channels, 4);
        // A picture that can't be decoded is left out and not counted as placed.
        if (!px) continue;
        // Narrower flags (Nepal, Switzerland) sit centred in their cell.
        const int ox = std::max(0, (cell_w - fw) / 2), oy = std::max(0, (cell_h - fh) / 2);
        // The second letter picks the column and the first the row: "us" goes to x = 18 * 16 = 288
        // and y = 20 * 11 = 220.
        const int cx = (stem[1] - 'a') * cell_w, cy = (stem[0] - 'a') * cell_h;
        // Rows are copied one by one because sheet and flag differ in width. Limiting height and
        // width to the cell keeps a large flag out of its neighbours.
        for (int y = 0; y < std::min(fh, cell_h); ++y)
            std::memcpy(&sheet[(size_t(cy + oy + y) * size_t(w) + size_t(cx + ox)) * 4], px + size_t(y) * size_t(fw) * 4,
                        size_t(std::min(fw, cell_w)) * 4);
        stbi_image_free(px);
        ++placed;
    }
    if (placed == 0) {
        std::fprintf(stderr, "asset_painter: no country flags under %s\n", flag_dir.c_str());
        return 1;
    }
    fs::create_directories(out.parent_path());
    // stb_image_write returns 0 on failure, so the value is turned round into an exit code.
    return stbi_write_png(out.c_str(), w, h, 4, sheet.data(), w * 4) ? 0 : 1;
}

// ------------------------------------------------------------------------------ 4.

int write_japanese_ranges(const fs::path& out) {
    // Needed just to ask for the ranges; no font is loaded and no ImGui context is set up.
    ImFontAtlas atlas;
    std::ofstream file(out);
    // The table holds pairs of first and last code point, both included, and ends with a zero.
    for (const ImWchar* r = atlas.GetGlyphRangesJapanese(); r[0]; r += 2) {
        char line[32];
        // A pair 0x3040, 0x309F becomes "U+3040-309F". Even two eight-digit numbers need 21 bytes
        // with the NUL, so the buffer is large enough.
        std::snprintf(line, sizeof line, "U+%04X-%04X\n", unsigned(r[0]), unsigned(r[1]));
        file << line;
    }
    // A file that could not be opened leaves the stream in a failed state, which is reported as 1.
    return file ? 0 : 1;
}

}  // namespace

// The exit code is 0 for success, 1 if the chosen command failed and 2 for wrong usage. argc
// includes the program's name, so 4 means a command with two arguments; a wrong number of them
// also leads to the usage text.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pictures" && argc == 4) return paint_pictures(argv[2], argv[3]);
    if (command == "flags" && argc == 4) return build_flag_sheet(argv[2], argv[3]);
    if (command == "japanese" && argc == 3) return write_japanese_ranges(argv[2]);
    std::fprintf(stderr, "usage: asset_painter pictures OUT_DIR FONT | flags FLAG_DIR OUT_PNG | japanese OUT_TXT\n");
    return 2;
}
