// Colour emoji and flag glyphs: emoji clusters found in UTF-8 text, flags rendered from
// the flag sheet (26 x 26 cells indexed by the two regional-indicator letters), and the
// registry that gives each rendered cluster a private-use code point from U+F0000 on,
// drawn as a custom glyph of the main font.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct EmojiBitmap {
    int width;
    int height;
    uint32_t* pixels;   // malloc'd width x height values, bytes R, G, B, A
};

// Clusters
int utf8_decode_one(const unsigned char* bytes, size_t available, uint32_t* code_point);  // length 1-4
size_t emoji_sequence_length(const unsigned char* bytes, size_t available);              // 0: none
int find_emoji_cluster(const char* text, size_t end, size_t start, size_t* out_offset, size_t* out_length);

// Rendering
const char* emoji_provider_name();       // "none": no platform colour-emoji renderer here
int emoji_provider_available();          // 0
int render_emoji_glyph(const char* bytes, size_t length, int pixel_height, EmojiBitmap* out);
void free_emoji_bitmap(EmojiBitmap* bitmap);

// Flag sheet
int load_flag_sheet(const char* path);
bool flag_sheet_loaded();
bool flag_sheet_has_flag(char first, char second);
int parse_flag_cluster(const char* bytes, size_t length, char* first, char* second);
int scale_flag_cell(char first, char second, int pixel_height, EmojiBitmap* out);
void unload_flag_sheet();

// Text conversion
void text_to_glyph_codes(const char* text, char* out, size_t out_size);
void glyph_codes_to_text(const char* text, char* out, size_t out_size);
// The same, as long as the converted text needs: never cut.
std::string text_to_glyph_codes(const char* text);
std::string glyph_codes_to_text(const char* text);

// Registry
constexpr uint32_t kFirstColorGlyph = 0xF0000;
constexpr size_t kMaxColorGlyphs = 1024;
constexpr size_t kColorGlyphPixelBudget = 0x7FFFFF;   // bytes; new entries only while at or below

struct ColorGlyph {
    std::string cluster;
    uint32_t code_point = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // RGBA bytes in memory order
    bool ok = false;
    int atlas_rect = -1;            // custom rectangle id in the font atlas
};

std::vector<ColorGlyph>& color_glyphs();
int color_glyph_height();                 // height of the current bitmaps; 0 before the first atlas
// Re-renders every entry at height h when h differs from the current height.
void rasterize_color_glyphs(int height);
bool color_glyph_atlas_dirty();
void clear_color_glyph_atlas_dirty();
void clear_color_glyphs();                // empties the registry (a fresh start for tests)
// Changes whenever a text converted by text_to_glyph_codes earlier may now convert
// differently (new bitmap height, emptied registry); a newly registered cluster changes no
// earlier result.
unsigned color_glyph_generation();
