// Frames of 32-bit pixels (0xAARRGGBB words) as the overlay's drawing and frame effects
// take them: rows addressed in bytes, `stride` apart, so a row may begin at any byte and
// every pixel is read and written through memcpy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

struct PixelFrame {
    unsigned char* base = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;   // bytes from one row to the next
};

// A usable frame: a buffer, width and height above 0, a stride of at least 4 x width,
// and a last byte that an address can reach. Every product is taken in 64 bits.
bool pixel_frame(void* pixels, int width, int height, uint64_t stride, PixelFrame* out);
// The same for a stride given as an int (negative strides are refused).
bool pixel_frame_int(void* pixels, int width, int height, int stride, PixelFrame* out);

inline unsigned char* frame_row(const PixelFrame& f, int y) { return f.base + size_t(y) * f.stride; }
inline uint32_t load_pixel(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store_pixel(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
