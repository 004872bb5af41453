// Colour emoji and flag glyphs.
//
// Index
//   1. UTF-8 and emoji sequences
//   2. clusters
//   3. flag sheet and rendering
//   4. registry
//   5. text conversion
#include "lumora/window/emoji_glyphs.h"

#include "lumora/model/safe_write.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Finds emoji clusters in UTF-8 text, draws those it can as bitmaps, and replaces each drawn
// cluster by one code point that can be turned back into the original bytes. text_to_glyph_codes
// walks the text with find_emoji_cluster and registers new clusters; a glyph's code point is
// kFirstColorGlyph plus its place in the registry, which is how glyph_codes_to_text finds it
// again. The bitmaps are scaled from a flag sheet of 26 by 26 cells. Load the sheet and call
// rasterize_color_glyphs before converting: without a height clusters stay plain bytes, and a
// cluster that failed to draw is not retried until the height changes or the registry is cleared.
// Sheet, registry and generation counter are shared by these functions without a lock.
struct Range { uint32_t first, last; };

// Code points that are emoji by default.
constexpr Range kDefaultEmoji[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F201, 0x1F201}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F236}, {0x1F238, 0x1F23A}, {0x1F250, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF},
    {0x1FA70, 0x1FAFF},
};

// Code points that are emoji only when U+FE0F follows.
constexpr Range kEmojiWithSelector[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x2328, 0x2328}, {0x23CF, 0x23CF},
    {0x23ED, 0x23EF}, {0x23F1, 0x23F2}, {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB},
    {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FC}, {0x2600, 0x2604}, {0x260E, 0x260E},
    {0x2611, 0x2611}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2640, 0x2640},
    {0x2642, 0x2642}, {0x265F, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668},
    {0x267B, 0x267B}, {0x267E, 0x267E}, {0x2692, 0x2692}, {0x2694, 0x2697}, {0x2699, 0x2699},
    {0x269B, 0x269C}, {0x26A0, 0x26A0}, {0x26A2, 0x26A7}, {0x26B0, 0x26B1}, {0x26C8, 0x26CD},
    {0x26CF, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D3}, {0x26E9, 0x26E9}, {0x26EB, 0x26F1},
    {0x26F4, 0x26F4}, {0x26F7, 0x26F9}, {0x2702, 0x2704}, {0x2708, 0x2709}, {0x270C, 0x270D},
    {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747}, {0x2763, 0x2764},
    {0x27A1, 0x27A1}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x3030, 0x3030}, {0x303D, 0x303D},
    {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F170, 0x1F171}, {0x1F17E, 0x1F17F},
    {0x1F202, 0x1F202}, {0x1F237, 0x1F237},
};

// N is deduced from the table, so a table can grow without a separate count. Both ends of a range
// belong to it.
template <size_t N>
bool in_ranges(const Range (&ranges)[N], uint32_t c) {
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

bool is_regional_indicator(uint32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
// These five code points also lie inside the 0x1F300 to 0x1F64F range of kDefaultEmoji, so a skin
// tone standing alone counts as an emoji.
bool is_skin_tone(uint32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool is_keycap_base(uint32_t c) { return c == '#' || c == '*' || (c >= '0' && c <= '9'); }

// The code point at p (within n bytes) when there is one; its length in *len.
uint32_t peek(const unsigned char* p, size_t n, int* len) {
    // With nothing left it returns 0 and sets *len to 0; callers test the length before they trust
    // the code point.
    uint32_t c = 0;
    *len = n ? utf8_decode_one(p, n, &c) : 0;
    return c;
}

// Length of one character for walking: a lead byte with its continuation bytes present.
size_t character_step(const unsigned char* p, size_t n) {
    // At least 1 even for a malformed byte, so a walk that adds it moves forward.
    uint32_t c = 0;
    return size_t(utf8_decode_one(p, n, &c));
}

}  // namespace

// ------------------------------------------------------------------------------ 1.

int utf8_decode_one(const unsigned char* p, size_t n, uint32_t* code_point) {
    // Does not check the index itself; each branch below tests n before calling it.
    auto cont = [&](size_t i) { return (p[i] & 0xC0) == 0x80; };
    // These defaults stand for malformed or cut-off input: the replacement character with a length
    // of 1, so the caller resumes at the very next byte.
    uint32_t c = 0xFFFD;
    int len = 1;
    if (n == 0) {
        len = 1;
    } else if (p[0] < 0x80) {
        c = p[0];
    } else if ((p[0] & 0xE0) == 0xC0 && n >= 2 && cont(1)) {
        // Bytes C3 A9: 0x03 shifted by 6 is 0xC0, plus 0x29 gives U+00E9.
        c = (uint32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        len = 2;
    } else if ((p[0] & 0xF0) == 0xE0 && n >= 3 && cont(1) && cont(2)) {
        c = (uint32_t(p[0] & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        len = 3;
    } else if ((p[0] & 0xF8) == 0xF0 && n >= 4 && cont(1) && cont(2) && cont(3)) {
        // Bytes F0 9F 87 A6: 0x1F000 + 0x1C0 + 0x26 gives U+1F1E6, the first regional indicator.
        c = (uint32_t(p[0] & 0x07) << 18) | (uint32_t(p[1] & 0x3F) << 12) | (uint32_t(p[2] & 0x3F) << 6) |
            (p[3] & 0x3F);
        len = 4;
    }
    if (code_point) *code_point = c;
    return len;
}

// Returns the length in bytes of the one emoji sequence that starts at p, or 0 when none does.
// Joined sequences are not handled here; find_emoji_cluster strings them together.
size_t emoji_sequence_length(const unsigned char* p, size_t n) {
    if (!p || n == 0) return 0;
    int f = 0;
    const uint32_t c = peek(p, n, &f);
    size_t at = size_t(f);
    int len = 0;

    if (is_regional_indicator(c)) {
        const uint32_t next = peek(p + at, n - at, &len);
        // Two indicators form a flag of 8 bytes, and a single one still counts as a sequence of 4.
        // Of three in a row, the first two pair up and the third stands alone.
        return (len && is_regional_indicator(next)) ? at + size_t(len) : at;
    }
    // Digits, "#" and "*" count only with the keycap mark U+20E3 behind them. "1" with U+FE0F and
    // U+20E3 is 1 + 3 + 3 = 7 bytes, while a plain "1" gives 0 and stays text.
    if (is_keycap_base(c)) {
        uint32_t next = peek(p + at, n - at, &len);
        if (len && next == 0xFE0F) {
            at += size_t(len);
            next = peek(p + at, n - at, &len);
        }
        return (len && next == 0x20E3) ? at + size_t(len) : 0;
    }
    if (in_ranges(kEmojiWithSelector, c)) {
        const uint32_t next = peek(p + at, n - at, &len);
        // Without the selector these characters are ordinary text. U+2764 with U+FE0F gives 3 + 3
        // = 6 bytes; U+2764 alone gives 0.
        if (!len || next != 0xFE0F) return 0;
        at += size_t(len);
        const uint32_t tone = peek(p + at, n - at, &len);
        if (len && is_skin_tone(tone)) at += size_t(len);
        return at;
    }
    if (!in_ranges(kDefaultEmoji, c)) return 0;

    uint32_t next = peek(p + at, n - at, &len);
    // The selector is optional for this table but belongs to the sequence when it is there.
    if (len && next == 0xFE0F) {
        at += size_t(len);
        next = peek(p + at, n - at, &len);
    }
    // A tone that is itself the base does not take a second tone, so two tones in a row are two
    // sequences.
    if (len && is_skin_tone(next) && !is_skin_tone(c)) {
        at += size_t(len);
        next = peek(p + at, n - at, &len);
    }
    // Tag sequences (subdivision flags) count only with their terminating cancel tag.
    size_t tags = at;
    while (len && next >= 0xE0020 && next <= 0xE007E) {
        tags += size_t(len);
        next = peek(p + tags, n - tags, &len);
    }
    // The tags were counted in a separate variable, so a run without its cancel tag leaves the
    // length at the base emoji. A black flag with five tags and the cancel tag gives 4 + 20 + 4 =
    // 28 bytes.
    if (tags > at && len && next == 0xE007F) at = tags + size_t(len);
    return at;
}

// ------------------------------------------------------------------------------ 2.

int find_emoji_cluster(const char* text, size_t end, size_t start, size_t* out_offset, size_t* out_length) {
    // Finds the first cluster at or after start. The offset it reports counts from the beginning
    // of text, not from start, and the outputs are left untouched when nothing is found.
    if (!text) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t pos = start;
    while (pos < end) {
        size_t length = emoji_sequence_length(p + pos, end - pos);
        if (length > 0) {
            // Sequences joined by U+200D form one cluster; a trailing joiner stays out.
            while (pos + length + 3 <= end && p[pos + length] == 0xE2 && p[pos + length + 1] == 0x80 &&
                   p[pos + length + 2] == 0x8D) {
                const size_t after = pos + length + 3;
                const size_t more = emoji_sequence_length(p + after, end - after);
                if (more == 0) break;
                // The 3 is the joiner E2 80 8D. Two four-byte emoji joined by it make 4 + 3 + 4 =
                // 11 bytes, and the loop then looks for another joiner.
                length += 3 + more;
            }
            if (out_offset) *out_offset = pos;
            if (out_length) *out_length = length;
            return 1;
        }
        // Steps over whole characters, so continuation bytes are not tested as the start of an
        // emoji.
        pos += character_step(p + pos, end - pos);
    }
    return 0;
}

// ------------------------------------------------------------------------------ 3.

namespace {

// A grid with the first letter of a flag as the row and the second as the column. Copying the
// struct copies the pointer, not the pixels, so the memory is released in unload_flag_sheet alone.
struct FlagSheet {
    unsigned char* pixels = nullptr;   // RGBA, owned
    int width = 0;
    int cell_width = 0, cell_height = 0;
    // Set for cells with at least one pixel that is not fully transparent; flags are offered from
    // these cells only.
    bool occupied[26][26] = {};
};

FlagSheet sheet;

int letter_index(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
}

}  // namespace

const char* emoji_provider_name() { return "none"; }
int emoji_provider_available() { return 0; }

void free_emoji_bitmap(EmojiBitmap* bitmap) {
    if (!bitmap) return;
    // The reset after the free makes a second call on the same bitmap harmless.
    std::free(bitmap->pixels);
    *bitmap = EmojiBitmap{};
}

int load_flag_sheet(const char* path) {
    if (!path || !path[0]) return 0;
    int w = 0, h = 0, channels = 0;
    FILE* f = fopen_regular_file(path);
    if (!f) return 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    unsigned char* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
    std::fclose(f);
    if (!pixels) return 0;
    // Both sides must divide evenly into 26 cells: 832 by 624 gives cells of 32 by 24 pixels.
    if (w <= 25 || h <= 25 || w % 26 != 0 || h % 26 != 0) {
        stbi_image_free(pixels);
        return 0;   // a sheet loaded before stays
    }
    // The old sheet goes only after the new one has passed its checks.
    unload_flag_sheet();
    sheet.pixels = pixels;
    sheet.width = w;
    sheet.cell_width = w / 26;
    sheet.cell_height = h / 26;
    for (int a = 0; a < 26; ++a)
        for (int b = 0; b < 26; ++b) {
            bool any = false;
            for (int y = 0; y < sheet.cell_height && !any; ++y) {
                // With 32 by 24 cells on a sheet 832 wide, row 0 of cell a = 1, b = 2 starts at
                // (24 * 832 + 64) * 4 = byte 80128.
                const unsigned char* row = pixels + (size_t(a * sheet.cell_height + y) * size_t(w) +
                                                     size_t(b * sheet.cell_width)) * 4;
                for (int x = 0; x < sheet.cell_width && !any; ++x) any = row[x * 4 + 3] != 0;
            }
            sheet.occupied[a][b] = any;
        }
    return 1;
}

// Glyphs already in the registry survive this, because they hold their own scaled pixels.
void unload_flag_sheet() {
    if (sheet.pixels) stbi_image_free(sheet.pixels);
    sheet = FlagSheet{};
}

bool flag_sheet_loaded() { return sheet.pixels != nullptr; }

bool flag_sheet_has_flag(char first, char second) {
    const int a = letter_index(first), b = letter_index(second);
    // The index tests come first, since letter_index gives -1 for anything but a letter and would
    // reach outside the table.
    return a >= 0 && b >= 0 && sheet.pixels && sheet.occupied[a][b];
}

int parse_flag_cluster(const char* bytes, size_t length, char* first, char* second) {
    if (!bytes || length != 8) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    // Each half must be F0 9F 87 followed by A6 to BF, the 26 regional indicators. Last bytes AB
    // and B7 give 5 and 17, which are "F" and "R".
    for (int i : {0, 4})
        if (p[i] != 0xF0 || p[i + 1] != 0x9F || p[i + 2] != 0x87 || p[i + 3] < 0xA6 || p[i + 3] > 0xBF) return 0;
    if (first) *first = char('A' + (p[3] - 0xA6));
    if (second) *second = char('A' + (p[7] - 0xA6));
    return 1;
}

int scale_flag_cell(char first, char second, int h, EmojiBitmap* out) {
    if (!out || h <= 0 || !flag_sheet_has_flag(first, second)) return 0;
    const int cw = sheet.cell_width, ch = sheet.cell_height;
    // The width keeps the cell's proportions, rounded to the nearest pixel: a 32 by 24 cell at
    // height 20 gives 26.67, so 27.
    const int w = int(double(cw) * h / ch + 0.5);
    if (w <= 0) return 0;
    auto* pixels = static_cast<uint32_t*>(std::malloc(size_t(w) * size_t(h) * sizeof(uint32_t)));
    if (!pixels) return 0;
    const int cell_x = letter_index(second) * cw, cell_y = letter_index(first) * ch;
    for (int i = 0; i < h; ++i) {
        // Each target row averages the source rows from y0 up to but not including y1. Scaling 24
        // rows to 20, row 4 covers rows 4 and 5, and row 5 covers row 6.
        const int y0 = int(int64_t(i) * ch / h);
        // y0 + 1 keeps at least one source row when enlarging, and the limit ch keeps a
        // neighbouring flag from bleeding in.
        const int y1 = std::min(std::max(y0 + 1, int(int64_t(i + 1) * ch / h)), ch);
        for (int j = 0; j < w; ++j) {
            const int x0 = int(int64_t(j) * cw / w);
            const int x1 = std::min(std::max(x0 + 1, int(int64_t(j + 1) * cw / w)), cw);
            double sr = 0, sg = 0, sb = 0, sa = 0;
            int count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* s =
                        sheet.pixels + (size_t(cell_y + y) * size_t(sheet.width) + size_t(cell_x + x)) * 4;
                    // Colours are weighted by alpha, so transparent pixels do not darken the
                    // edges. One opaque red and one transparent black pixel give red 255 with
                    // alpha 128.
                    const double a = s[3] / 255.0;
                    sr += s[0] * a;
                    sg += s[1] * a;
                    sb += s[2] * a;
                    sa += a;
                    ++count;
                }
            unsigned char px[4] = {0, 0, 0, 0};
            if (sa > 0) {
                px[0] = (unsigned char)(int(sr / sa + 0.5));
                px[1] = (unsigned char)(int(sg / sa + 0.5));
                px[2] = (unsigned char)(int(sb / sa + 0.5));
                // Divided by the number of pixels, unlike the colours, because transparent pixels
                // must lower the coverage.
                px[3] = (unsigned char)(int(sa / count * 255.0 + 0.5));
            }
            // Copying bytes keeps the order R, G, B, A in memory on machines of either byte order.
            std::memcpy(&pixels[size_t(i) * size_t(w) + size_t(j)], px, 4);
        }
    }
    // Written only on success. The caller then owns the pixels and releases them with
    // free_emoji_bitmap.
    out->width = w;
    out->height = h;
    out->pixels = pixels;
    return 1;
}

int render_emoji_glyph(const char* bytes, size_t length, int pixel_height, EmojiBitmap* out) {
    // Reset before the checks, so a failed call leaves an empty bitmap rather than old values.
    if (out) *out = EmojiBitmap{};
    if (!bytes || !out || length == 0 || pixel_height <= 0) return 0;
    char a = 0, b = 0;
    if (parse_flag_cluster(bytes, length, &a, &b) && flag_sheet_has_flag(a, b))
        return scale_flag_cell(a, b, pixel_height, out);
    return 0;   // flags are the only colour emoji this platform draws
}

// ------------------------------------------------------------------------------ 4.

namespace {

// The entry at position i has the code point kFirstColorGlyph + i, so entries must not be removed
// or reordered singly. index maps a cluster's bytes to that position.
struct Registry {
    std::vector<ColorGlyph> entries;
    std::unordered_map<std::string, size_t> index;
    // 0 means no height has been set, and text is then converted without glyphs.
    int height = 0;
    size_t pixel_bytes = 0;
    bool dirty = false;
};

Registry registry;
// Counts the changes after which a text converted earlier may convert differently.
unsigned generation = 0;

// Renders one entry at the registry's height; true when a bitmap came out.
bool render_entry(ColorGlyph& g, int height) {
    g.ok = false;
    g.pixels.clear();
    g.width = g.height = 0;
    EmojiBitmap bitmap{};
    if (!render_emoji_glyph(g.cluster.data(), g.cluster.size(), height, &bitmap)) return false;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.pixels.assign(bitmap.pixels, bitmap.pixels + size_t(bitmap.width) * size_t(bitmap.height));
    g.ok = true;
    free_emoji_bitmap(&bitmap);
    // Adds to the running total checked against the budget; rasterize_color_glyphs sets it back to
    // 0 before it draws everything anew.
    registry.pixel_bytes += g.pixels.size() * sizeof(uint32_t);
    return true;
}

}  // namespace

std::vector<ColorGlyph>& color_glyphs() { return registry.entries; }
int color_glyph_height() { return registry.height; }
bool color_glyph_atlas_dirty() { return registry.dirty; }
void clear_color_glyph_atlas_dirty() { registry.dirty = false; }
void clear_color_glyphs() {
    // This also sets the height back to 0, so clusters stay plain bytes until
    // rasterize_color_glyphs is called again. Codes handed out earlier can no longer be turned
    // back into their clusters.
    registry = Registry{};
    ++generation;
}
unsigned color_glyph_generation() { return generation; }

void rasterize_color_glyphs(int height) {
    // A new sheet at an unchanged height therefore redraws nothing.
    if (height == registry.height) return;
    ++generation;
    registry.height = height;
    registry.pixel_bytes = 0;
    for (ColorGlyph& g : registry.entries) {
        g.ok = false;
        g.pixels.clear();
        // The total is tested before drawing, so the last glyph may carry it past the budget.
        // Entries after that keep their code point but have ok false, and their clusters are
        // written as plain bytes.
        if (registry.pixel_bytes <= kColorGlyphPixelBudget) render_entry(g, height);
    }
}

// ------------------------------------------------------------------------------ 5.

namespace {

// Appends as much of [src, src + n) as fits before the terminator; false when cut.
bool append_bounded(char* out, size_t out_size, size_t* used, const char* src, size_t n) {
    // *used must not exceed out_size - 1, or this unsigned subtraction wraps around.
    const size_t room = out_size - 1 - *used;
    const size_t take = n < room ? n : room;
    std::memcpy(out + *used, src, take);
    *used += take;
    return take == n;
}

void encode_utf8_4(uint32_t c, char* out) {
    // Fits code points from 0x10000 to 0x10FFFF. glyph_codes_to_text looks for glyphs only in
    // four-byte units, so the codes must lie in that range.
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
}

// The code point to draw for a cluster, registering it on first sight; 0: keep its bytes.
uint32_t glyph_for_cluster(const char* bytes, size_t length) {
    std::string key(bytes, length);
    auto found = registry.index.find(key);
    if (found != registry.index.end()) {
        const ColorGlyph& g = registry.entries[found->second];
        return g.ok ? g.code_point : 0;
    }
    // A cluster turned away by these limits is not registered, so it is looked at again the next
    // time it appears.
    if (registry.entries.size() > kMaxColorGlyphs - 1 || registry.pixel_bytes > kColorGlyphPixelBudget) return 0;
    ColorGlyph g;
    g.cluster = key;
    g.code_point = kFirstColorGlyph + uint32_t(registry.entries.size());
    // Registered even when it does not render, so a failing cluster is not tried again.
    if (render_entry(g, registry.height)) registry.dirty = true;
    // Runs before push_back, while size() is still the position the new entry is about to take.
    registry.index.emplace(std::move(key), registry.entries.size());
    registry.entries.push_back(std::move(g));
    return registry.entries.back().ok ? registry.entries.back().code_point : 0;
}

}  // namespace

void text_to_glyph_codes(const char* text, char* out, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = 0;
    if (!text || !text[0]) return;
    const size_t end = std::strlen(text);
    size_t used = 0, pos = 0;
    while (pos < end && used < out_size - 1) {
        size_t at = 0, length = 0;
        if (!find_emoji_cluster(text, end, pos, &at, &length)) {
            // No cluster is left, so the rest is copied as far as it fits.
            append_bounded(out, out_size, &used, text + pos, end - pos);
            break;
        }
        if (!append_bounded(out, out_size, &used, text + pos, at - pos)) break;
        const uint32_t code = registry.height == 0 ? 0 : glyph_for_cluster(text + at, length);
        if (code == 0) {
            if (!append_bounded(out, out_size, &used, text + at, length)) break;
        } else {
            // A code is written whole or not at all, since part of one could not be turned back.
            if (used + 4 > out_size - 1) break;
            encode_utf8_4(code, out + used);
            used += 4;
        }
        pos = at + length;
    }
    out[used] = 0;
}

void glyph_codes_to_text(const char* text, char* out, size_t out_size) {
    if (!out || out_size == 0) return;
    out[0] = 0;
    if (!text) return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const size_t end = std::strlen(text);
    size_t used = 0, pos = 0;
    while (pos < end) {
        // The unit comes from the lead byte and the bytes left; a stray byte passes through as a
        // unit of 1.
        size_t unit = 1;
        const size_t left = end - pos;
        if ((p[pos] & 0xE0) == 0xC0 && left >= 2) unit = 2;
        else if ((p[pos] & 0xF0) == 0xE0 && left >= 3) unit = 3;
        else if ((p[pos] & 0xF8) == 0xF0 && left >= 4) unit = 4;
        const char* src = text + pos;
        size_t n = unit;
        if (unit == 4) {
            const uint32_t c = (uint32_t(p[pos] & 0x07) << 18) | (uint32_t(p[pos + 1] & 0x3F) << 12) |
                               (uint32_t(p[pos + 2] & 0x3F) << 6) | (p[pos + 3] & 0x3F);
            // The first test keeps the unsigned subtraction from wrapping. Code points past the
            // registered entries are copied unchanged.
            if (c >= kFirstColorGlyph && c - kFirstColorGlyph < registry.entries.size()) {
                const std::string& cluster = registry.entries[c - kFirstColorGlyph].cluster;
                src = cluster.data();
                n = cluster.size();
            }
        }
        // A cluster that does not fit whole ends the conversion; it is not cut in the middle.
        if (used + n > out_size - 1) break;
        std::memcpy(out + used, src, n);
        used += n;
        pos += unit;
    }
    out[used] = 0;
}

std::string text_to_glyph_codes(const char* text) {
    // A cluster of at least one byte becomes at most four.
    std::string out(4 * (text ? std::strlen(text) : 0) + 1, '\0');
    text_to_glyph_codes(text, out.data(), out.size());
    // Shrinks the worst-case buffer to the text actually written.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string glyph_codes_to_text(const char* text) {
    // Each four-byte code becomes at most the longest registered cluster.
    size_t longest = 4;
    for (const ColorGlyph& g : registry.entries) longest = std::max(longest, g.cluster.size());
    const size_t length = text ? std::strlen(text) : 0;
    // Two codes are 8 bytes; with a longest cluster of 28 bytes this reserves 8 + 2 * 28 + 1 = 65,
    // where length covers the bytes that are not codes.
    std::string out(length + (length / 4) * longest + 1, '\0');
    glyph_codes_to_text(text, out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}
