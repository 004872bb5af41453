/*
 * Decodes image files to RGBA bytes and uploads them as OpenGL textures. The decoding half needs
 * no GL context and takes the side limit as a parameter; upload_texture needs the context and
 * checks the size against the driver again. load_texture and load_texture_keyed run both halves in
 * one call and return a zero id on failure. load_rgba_pixels stops after decoding, and its caller
 * gives the buffer back through free_rgba_pixels.
 */
#include "lumora/window/textures.h"

#include "lumora/model/safe_write.h"

#include <SDL3/SDL_opengl.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

bool read_image_size(const char* path, int* width, int* height) {
    if (!path || !path[0] || !width || !height) return false;
    FILE* f = fopen_regular_file(path);
    if (!f) return false;
    int channels = 0;
    const bool ok = stbi_info_from_file(f, width, height, &channels) != 0;
    std::fclose(f);
    return ok;
}

namespace {

// RGBA pixels of an image whose size passes texture_size_allowed; the header decides
// before any pixel memory is committed, and the decoded size is checked again in case
// the file changed in between.
stbi_uc* decode_capped(const char* path, int max_side, int* width, int* height) {
    if (!path || !path[0]) return nullptr;
    int w = 0, h = 0, channels = 0;
    if (!read_image_size(path, &w, &h) || !texture_size_allowed(w, h, max_side)) return nullptr;
    FILE* f = fopen_regular_file(path);
    if (!f) return nullptr;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is always width * height *
    // 4 bytes.
    stbi_uc* pixels = stbi_load_from_file(f, &w, &h, &channels, 4);
    std::fclose(f);
    if (pixels && !texture_size_allowed(w, h, max_side)) {
        stbi_image_free(pixels);
        pixels = nullptr;
    }
    // The outputs are written only on success.
    if (pixels) {
        *width = w;
        *height = h;
    }
    return pixels;
}

LauncherTexture load_texture_with_key(const char* path, int tolerance) {
    if (!path || !path[0]) return {};
    DecodedImage image;
    // max_texture_side asks the driver, so a GL context must be current even before decoding.
    if (!decode_image_for_texture(path, tolerance, max_texture_side(), &image)) return {};
    return upload_texture(image);
}

}  // namespace

bool texture_size_allowed(int width, int height, int max_texture_size) {
    if (width <= 0 || height <= 0) return false;
    // Multiplied in 64 bits, because 65536x65536 would overflow an int and could slip under the
    // cap. 4096x4096 meets the cap exactly and passes.
    if (int64_t(width) * int64_t(height) > kMaxTexturePixels) return false;
    return width <= max_texture_size && height <= max_texture_size;
}

void apply_colour_key(uint8_t* rgba, int width, int height, int tolerance) {
    // Tolerance 0 still clears exact matches; only a negative one leaves the image alone.
    if (!rgba || width <= 0 || height <= 0 || tolerance < 0) return;
    const int r0 = rgba[0], g0 = rgba[1], b0 = rgba[2];
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = rgba + i * 4;
        const int dr = std::abs(p[0] - r0), dg = std::abs(p[1] - g0), db = std::abs(p[2] - b0);
        // The largest of the three channel differences decides. Against a key of (255, 0, 255),
        // the pixel (250, 4, 255) differs by 5, so tolerance 5 clears it and 4 does not.
        const int d = dr > dg ? (dr > db ? dr : db) : (dg > db ? dg : db);
        if (d <= tolerance) p[3] = 0;
    }
}

bool decode_image_for_texture(const char* path, int tolerance, int max_texture_size, DecodedImage* out) {
    if (!out) return false;
    int w = 0, h = 0;
    stbi_uc* pixels = decode_capped(path, max_texture_size, &w, &h);
    if (!pixels) return false;
    out->width = w;
    out->height = h;
    // Copied into the vector, so stb_image's buffer can be released at once.
    out->rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    if (tolerance >= 0) apply_colour_key(out->rgba.data(), w, h, tolerance);
    return true;
}

int max_texture_side() {
    // Stays 0 if the query writes nothing, and texture_size_allowed then refuses every image.
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    return int(max_size);
}

LauncherTexture upload_texture(const DecodedImage& image) {
    // Decoded elsewhere, perhaps against another limit: the driver's own decides.
    if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4 ||
        !texture_size_allowed(image.width, image.height, max_texture_side()))
        return {};
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return {};
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default minifying filter expects mipmaps; none are uploaded here, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return {id, image.width, image.height};
}

// The -1 switches the colour key off.
LauncherTexture load_texture(const char* path) { return load_texture_with_key(path, -1); }

LauncherTexture load_texture_keyed(const char* path, int tolerance) {
    // A negative tolerance is raised to 0, since passing it on would mean no key at all.
    return load_texture_with_key(path, tolerance < 0 ? 0 : tolerance);
}

void delete_texture(LauncherTexture* texture) {
    if (!texture || texture->id == 0) return;
    GLuint id = texture->id;
    glDeleteTextures(1, &id);
    // The cleared id makes a second call harmless; width and height keep their values.
    texture->id = 0;
}

unsigned char* load_rgba_pixels(const char* path, int* width, int* height) {
    // Icons come from files too: the same pixel cap as textures, any side length.
    int w = 0, h = 0;
    stbi_uc* pixels = decode_capped(path, std::numeric_limits<int>::max(), &w, &h);
    if (!pixels) return nullptr;
    // Either output pointer may be null when the caller does not need that side.
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

void free_rgba_pixels(unsigned char* pixels) {
    if (pixels) stbi_image_free(pixels);
}
