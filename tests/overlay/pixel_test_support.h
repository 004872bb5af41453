// Pixel frames for the software renderer and frame-effect tests: rows of 0xAARRGGBB at any
// stride, the padding after each row filled with a marker byte so that a write past a row
// shows.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pixel_test {

constexpr uint8_t kPadding = 0xAB;

struct Frame {
    int width = 0, height = 0;
    size_t stride = 0;
    std::vector<uint8_t> bytes;

    Frame(int w, int h, uint32_t fill = 0, size_t row_stride = 0)
        : width(w), height(h), stride(row_stride ? row_stride : 4 * size_t(w)), bytes(stride * size_t(h), kPadding) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    uint32_t* data() { return reinterpret_cast<uint32_t*>(bytes.data()); }
    int istride() const { return int(stride); }
    uint32_t at(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, &bytes[size_t(y) * stride + 4 * size_t(x)], 4);
        return v;
    }
    void set(int x, int y, uint32_t v) { std::memcpy(&bytes[size_t(y) * stride + 4 * size_t(x)], &v, 4); }
    bool padding_untouched() const {
        for (int y = 0; y < height; ++y)
            for (size_t i = 4 * size_t(width); i < stride; ++i)
                if (bytes[size_t(y) * stride + i] != kPadding) return false;
        return true;
    }
    // One line per row: '#' where the pixel equals `ink`, '.' elsewhere.
    std::string mask(uint32_t ink) const {
        std::string out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) out += at(x, y) == ink ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    int count(uint32_t value) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == value;
        return n;
    }
};

}  // namespace pixel_test
