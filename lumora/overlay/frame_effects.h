// The two frame effects' objects behind their C operations (lumora/launcher_c_api.h):
// LCD ghosting and the flash limiter, each with its own copy of one frame.
#pragma once
#include "lumora/launcher_c_api.h"

#include <cstddef>
#include <cstdint>

constexpr int kFlashLimiterDefaultThreshold = 12;
constexpr int kFlashLimiterHoldFrames = 45;   // after a reversal of brightness direction

struct LcdGhost {
    uint32_t* pixels;    // the stored frame, width x height without row gaps
    size_t capacity;     // pixels the array holds; it only grows
    int width, height;
    int valid;           // a frame is stored
};

struct FlashLimiter {
    uint32_t* pixels;    // the last frame that left the limiter
    size_t capacity;
    int width, height;
    int valid;
    int threshold;       // 0..255; 0 switches the limiter off
    int output_mean[3];  // sampled means of bytes 0-2 of the last output frame
    int input_mean[3];   // ... and of the last input frame
    uint32_t run_length; // consecutive blended frames
    int direction;       // last brightness direction: 0 none, 1 brighter, -1 darker
    int hold;            // frames left in the hold after a reversal
    uint64_t frames, limited_frames, reversals;
    uint32_t largest_jump;
};

// Floored mean of each of the four bytes of two pixels.
inline uint32_t pixel_byte_average(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu); }
