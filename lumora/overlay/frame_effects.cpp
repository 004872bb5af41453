// LCD ghosting and the flash limiter, applied in place to a finished frame.
//
// Sections:
//   1. Rows       the stored frame's buffer, row passes four pixels at a time
//   2. LcdGhost   averaging with the previous frame
//   3. Limiter    sampled means, direction and hold, pass or blend toward the last output
#include "lumora/overlay/frame_effects.h"
#include "lumora/overlay/pixel_rows.h"
#include "lumora/overlay/runtime_menu.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- 1. Rows -----------------------------------------------------------------------------

namespace {

// Makes room for width x height pixels (the count in 64 bits; one that does not fit a
// buffer is refused). On failure nothing changes.
bool ensure_capacity(uint32_t** pixels, size_t* capacity, int width, int height) {
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (count > SIZE_MAX / sizeof(uint32_t)) return false;
    if (*pixels && *capacity >= count) return true;
    auto* grown = static_cast<uint32_t*>(runtime_menu_alloc(size_t(count), sizeof(uint32_t)));
    if (!grown) return false;
    runtime_menu_free(*pixels);
    *pixels = grown;
    *capacity = size_t(count);
    return true;
}

constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline uint64_t average2(uint64_t a, uint64_t b) { return (a & b) + (((a ^ b) >> 1) & kLow7); }

// Each pixel becomes avg(current, stored); with `keep` the stored row takes the current,
// unblended pixels.
void average_row(unsigned char* row, uint32_t* stored, int width, bool keep) {
    int x = 0;
    for (; width - x >= 4; x += 4) {
        uint64_t cur[2], old[2], out[2];
        std::memcpy(cur, row + 4 * x, 16);
        std::memcpy(old, stored + x, 16);
        out[0] = average2(cur[0], old[0]);
        out[1] = average2(cur[1], old[1]);
        std::memcpy(row + 4 * x, out, 16);
        if (keep) std::memcpy(stored + x, cur, 16);
    }
    for (; x < width; ++x) {
        const uint32_t cur = load_pixel(row + 4 * x);
        store_pixel(row + 4 * x, pixel_byte_average(cur, stored[x]));
        if (keep) stored[x] = cur;
    }
}

// A row copied in 16-byte blocks: glibc's memcpy takes "rep movsb" for rows of a few KiB,
// which some processors run many times slower when both rows sit at the same offset in
// their pages, as a runtime's frame and our buffer (both whole pages) do.
void copy_row(uint32_t* stored, const unsigned char* row, int width) {
    int x = 0;
    for (; width - x >= 4; x += 4) {
        unsigned char block[16];
        std::memcpy(block, row + 4 * size_t(x), 16);
        std::memcpy(stored + x, block, 16);
    }
    for (; x < width; ++x) stored[x] = load_pixel(row + 4 * size_t(x));
}

void copy_into(uint32_t* stored, const PixelFrame& f) {
    for (int y = 0; y < f.height; ++y) copy_row(stored + size_t(y) * size_t(f.width), frame_row(f, y), f.width);
}

}  // namespace

// ---- 2. LcdGhost -------------------------------------------------------------------------

namespace {

// A buffer for the frame's size; a new size drops the stored frame.
bool ghost_prepare(LcdGhost* g, const PixelFrame& f) {
    if (g->pixels && g->width == f.width && g->height == f.height) return true;
    if (!ensure_capacity(&g->pixels, &g->capacity, f.width, f.height)) return false;
    g->valid = 0;
    g->width = f.width;
    g->height = f.height;
    return true;
}

int ghost_pass(LcdGhost* g, uint32_t* pixels, int width, int height, size_t stride, bool store) {
    PixelFrame f;
    if (!g || !pixel_frame(pixels, width, height, stride, &f) || !ghost_prepare(g, f)) return 0;
    const int was_valid = g->valid;
    if (!was_valid) {
        if (!store) return 0;
        copy_into(g->pixels, f);
    } else {
        for (int y = 0; y < height; ++y)
            average_row(frame_row(f, y), g->pixels + size_t(y) * size_t(width), width, store);
    }
    if (store) g->valid = 1;
    return was_valid;
}

}  // namespace

LcdGhost* lcd_ghost_create(void) { return static_cast<LcdGhost*>(runtime_menu_alloc(1, sizeof(LcdGhost))); }

void lcd_ghost_destroy(LcdGhost* g) {
    if (!g) return;
    runtime_menu_free(g->pixels);
    runtime_menu_free(g);
}

void lcd_ghost_reset(LcdGhost* g) {
    if (g) g->valid = 0;
}

int lcd_ghost_apply(LcdGhost* g, uint32_t* pixels, int width, int height, size_t stride) {
    return ghost_pass(g, pixels, width, height, stride, true);
}

int lcd_ghost_blend(LcdGhost* g, uint32_t* pixels, int width, int height, size_t stride) {
    return ghost_pass(g, pixels, width, height, stride, false);
}

// ---- 3. Limiter --------------------------------------------------------------------------

namespace {

// Means of bytes 0-2 over every fourth pixel of every second row.
void sampled_means(const PixelFrame& f, int out[3]) {
    uint64_t sum[3] = {0, 0, 0}, count = 0;
    // Steps in 64 bits: a width or height near INT_MAX must not wrap the position.
    for (int64_t y = 0; y < f.height; y += 2) {
        const unsigned char* row = frame_row(f, int(y));
        for (int64_t x = 0; x < f.width; x += 4) {
            const uint32_t p = load_pixel(row + 4 * size_t(x));
            sum[0] += p & 0xFF;
            sum[1] += (p >> 8) & 0xFF;
            sum[2] += (p >> 16) & 0xFF;
        }
        count += (uint64_t(f.width) + 3) / 4;
    }
    for (int i = 0; i < 3; ++i) out[i] = int(sum[i] / count);
}

int largest_difference(const int a[3], const int b[3]) {
    int most = 0;
    for (int i = 0; i < 3; ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// stored + floor((current - stored) x w / 256) per byte 0-2, which equals
// (stored x (256 - w) + current x w) / 256: no lane goes negative or past 16 bits.
inline uint32_t blend_pixel(uint32_t cur, uint32_t old, uint32_t w) {
    const uint32_t keep = 256 - w;
    const uint32_t rb = (((old & 0x00FF00FFu) * keep + (cur & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t g = ((((old >> 8) & 0xFFu) * keep + ((cur >> 8) & 0xFFu) * w) >> 8) & 0xFFu;
    return (cur & 0xFF000000u) | rb | (g << 8);
}

// The same for two pixels in one 64-bit word: lanes of 16 bits hold red and blue, then
// green and alpha; alpha is then taken from the current pixels.
inline uint64_t blend_pair(uint64_t cur, uint64_t old, uint64_t w) {
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull, kAlpha = 0xFF000000FF000000ull;
    const uint64_t keep = 256 - w;
    const uint64_t rb = (((old & kLanes) * keep + (cur & kLanes) * w) >> 8) & kLanes;
    const uint64_t ga = ((((old >> 8) & kLanes) * keep + ((cur >> 8) & kLanes) * w) & ~kLanes) & ~kAlpha;
    return (cur & kAlpha) | ga | rb;
}

void blend_rows(const PixelFrame& f, uint32_t* stored, uint32_t w) {
    for (int y = 0; y < f.height; ++y) {
        unsigned char* row = frame_row(f, y);
        uint32_t* old = stored + size_t(y) * size_t(f.width);
        int x = 0;
        for (; f.width - x >= 4; x += 4) {
            uint64_t cur[2], prev[2];
            std::memcpy(cur, row + 4 * size_t(x), 16);
            std::memcpy(prev, old + x, 16);
            prev[0] = blend_pair(cur[0], prev[0], w);
            prev[1] = blend_pair(cur[1], prev[1], w);
            std::memcpy(old + x, prev, 16);
            std::memcpy(row + 4 * size_t(x), prev, 16);
        }
        for (; x < f.width; ++x) {
            old[x] = blend_pixel(load_pixel(row + 4 * size_t(x)), old[x], w);
            store_pixel(row + 4 * size_t(x), old[x]);
        }
    }
}

void forget_frame(FlashLimiter* f) {
    f->valid = 0;
    f->run_length = 0;
    f->direction = 0;
    f->hold = 0;
}

// Direction of the input's brightness change; a reversal starts the hold.
void track_direction(FlashLimiter* f, const int m[3]) {
    int jump = 0, sum = 0;
    for (int i = 0; i < 3; ++i) {
        const int delta = m[i] - f->input_mean[i];
        jump = std::max(jump, std::abs(delta));
        sum += delta;
    }
    f->largest_jump = std::max(f->largest_jump, uint32_t(jump));
    if (sum != 0 && jump >= f->threshold) {
        const int direction = sum > 0 ? 1 : -1;
        if (f->direction == -direction) {
            if (f->hold == 0) ++f->reversals;
            f->hold = kFlashLimiterHoldFrames;
        }
        f->direction = direction;
    }
    if (f->hold > 0) --f->hold;
    std::memcpy(f->input_mean, m, sizeof f->input_mean);
}

}  // namespace

FlashLimiter* flash_limiter_create(void) {
    auto* f = static_cast<FlashLimiter*>(runtime_menu_alloc(1, sizeof(FlashLimiter)));
    if (f) f->threshold = kFlashLimiterDefaultThreshold;
    return f;
}

void flash_limiter_destroy(FlashLimiter* f) {
    if (!f) return;
    runtime_menu_free(f->pixels);
    runtime_menu_free(f);
}

void flash_limiter_set_threshold(FlashLimiter* f, int threshold) {
    if (!f) return;
    f->threshold = std::clamp(threshold, 0, 255);
    // Switched off, the stored frame grows old: switched on again, the limiter must not
    // blend the game's picture toward it.
    if (f->threshold == 0) forget_frame(f);
}

int flash_limiter_threshold(FlashLimiter* f) { return f ? f->threshold : 0; }

void flash_limiter_reset(FlashLimiter* f) {
    if (f) forget_frame(f);
}

int flash_limiter_apply(FlashLimiter* f, void* pixels, int width, int height, size_t stride) {
    PixelFrame frame;
    if (!f || f->threshold == 0 || !pixel_frame(pixels, width, height, stride, &frame)) return 0;
    if (!f->pixels || f->width != width || f->height != height) {
        if (!ensure_capacity(&f->pixels, &f->capacity, width, height)) return 0;
        forget_frame(f);
        f->width = width;
        f->height = height;
    }
    ++f->frames;
    int m[3];
    sampled_means(frame, m);
    if (!f->valid) {
        if (f->hold > 0) --f->hold;
        std::memcpy(f->input_mean, m, sizeof m);
        std::memcpy(f->output_mean, m, sizeof m);
        copy_into(f->pixels, frame);
        f->valid = 1;
        f->run_length = 0;
        return 0;
    }
    track_direction(f, m);
    const int out_jump = largest_difference(m, f->output_mean);
    if (out_jump <= f->threshold || (f->run_length >= 2 && f->hold == 0)) {
        copy_into(f->pixels, frame);
        std::memcpy(f->output_mean, m, sizeof m);
        f->run_length = 0;
        return 0;
    }
    const uint32_t w = uint32_t(std::clamp(256 * f->threshold / out_jump, 1, 255));
    blend_rows(frame, f->pixels, w);
    ++f->run_length;
    ++f->limited_frames;
    sampled_means(frame, f->output_mean);
    return 1;
}

void flash_limiter_stats(FlashLimiter* f, FlashLimiterStats* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    if (!f) return;
    out->frames = f->frames;
    out->limited_frames = f->limited_frames;
    out->reversals = f->reversals;
    out->largest_jump = f->largest_jump;
    out->holding = f->hold > 0 ? 1 : 0;
}
