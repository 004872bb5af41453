// Image files (PNG, JPEG, TGA through stb_image) into OpenGL textures, with a size limit
// and an optional colour key for pictures without alpha.
#pragma once
#include <cstdint>
#include <vector>

struct LauncherTexture {
    unsigned int id;   // GLuint; 0 when the image did not load
    int width;
    int height;
};

LauncherTexture load_texture(const char* path);
// The image's width and height from its file header, without decoding any pixel.
bool read_image_size(const char* path, int* width, int* height);
LauncherTexture load_texture_keyed(const char* path, int tolerance);   // negative counts as 0
void delete_texture(LauncherTexture* texture);
unsigned char* load_rgba_pixels(const char* path, int* width, int* height);  // malloc'd RGBA or null
void free_rgba_pixels(unsigned char* pixels);

// The decoding half of texture loading, without GL: RGBA bytes of an accepted image.
// tolerance -1 means no colour key.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
constexpr int64_t kMaxTexturePixels = 16777216;   // 16 Mi pixels
bool texture_size_allowed(int width, int height, int max_texture_size);
bool decode_image_for_texture(const char* path, int tolerance, int max_texture_size, DecodedImage* out);
// A texture of decoded pixels (on the GL thread); a zero id when the driver refuses its size.
LauncherTexture upload_texture(const DecodedImage& image);
// The largest texture side the current GL context takes.
int max_texture_side();
// Makes transparent every pixel within `tolerance` (per channel) of the top-left pixel.
void apply_colour_key(uint8_t* rgba, int width, int height, int tolerance);
