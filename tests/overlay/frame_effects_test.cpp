// LCD ghosting and the flash limiter on synthetic frames: every byte pair per lane, odd
// widths and strides, sizes, uniform and textured flashes and flicker, the hold and its
// reversals, switching the limiter off, invalid frames and failed allocations.
#include "lumora/overlay/frame_effects.h"
#include "lumora/overlay/runtime_menu.h"
#include "overlay/pixel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

using pixel_test::Frame;

namespace {

// Synthetic frames run through the ghosting and the flash limiter, which rewrite the pixels in
// place and return 1 when they blended and 0 when the frame was left alone. The tests therefore
// copy a frame before a call whenever they need its input afterwards. Both effects carry state
// from frame to frame, so the order of calls is part of each test, and new objects are created
// wherever earlier frames would disturb the result. Smart pointers return the objects to the
// library, and small helpers build pictures, measure their channel means and read the statistics.
struct GhostDeleter {
    void operator()(LcdGhost* g) const { lcd_ghost_destroy(g); }
};
struct LimiterDeleter {
    void operator()(FlashLimiter* f) const { flash_limiter_destroy(f); }
};
using GhostPtr = std::unique_ptr<LcdGhost, GhostDeleter>;
using LimiterPtr = std::unique_ptr<FlashLimiter, LimiterDeleter>;

int ghost(LcdGhost* g, Frame& f) { return lcd_ghost_apply(g, f.data(), f.width, f.height, f.stride); }
int limit(FlashLimiter* l, Frame& f) { return flash_limiter_apply(l, f.data(), f.width, f.height, f.stride); }

// The product copies v into the three low bytes under an opaque alpha: 11 gives 0xFF0B0B0B. v has
// to stay within 0 to 255, or it would spill into the next byte.
uint32_t grey(int v) { return 0xFF000000u | uint32_t(v) * 0x010101u; }

// The limiter's view of a frame: means of bytes 0-2 over every fourth pixel of every
// second row.
std::array<int, 3> means(const Frame& f) {
    // A 64 x 48 frame gives 16 x 24 = 384 samples. A frame of at least one pixel has a sample at
    // 0,0, so n is not zero in the divisions below.
    std::array<long long, 3> sum{};
    long long n = 0;
    for (int y = 0; y < f.height; y += 2)
        for (int x = 0; x < f.width; x += 4, ++n)
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += (f.at(x, y) >> (8 * c)) & 0xFF;
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// The channel that moved furthest decides: {10, 20, 30} against {12, 5, 30} gives 15. An average
// over the channels would hide a flash in a single colour.
int largest_move(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[c] - b[c]));
    return most;
}

// A flat frame of one grey, or a textured one: the grey with a per-pixel pattern of
// +-40 (clamped) in each channel, different in every channel.
Frame picture(int level, bool textured, int w = 64, int h = 48) {
    Frame f(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // The remainder 0 to 8 becomes -40 to 40 in steps of 10. The pattern depends only
                // on position and channel, so two pictures at different levels differ by the same
                // amount in every pixel as long as nothing is clamped.
                const int wobble = textured ? ((x * 7 + y * 13 + c * 5) % 9 - 4) * 10 : 0;
                p |= uint32_t(std::clamp(level + wobble, 0, 255)) << (8 * c);
            }
            f.set(x, y, p);
        }
    return f;
}

FlashLimiterStats stats_of(FlashLimiter* l) {
    FlashLimiterStats s;
    flash_limiter_stats(l, &s);
    return s;
}

// Fails every allocation while it lives.
struct FailingAllocations {
    FailingAllocations() {
        // Static, so the pointer handed to the library stays valid after the constructor returns.
        // Only allocation fails; the second callback still frees blocks.
        static const RuntimeMenuAllocator none = {[](void*, size_t) -> void* { return nullptr; },
                                                  [](void*, void* block) { std::free(block); }, nullptr};
        runtime_menu_set_allocator(&none);
    }
    // Without this every later test in the same process would keep failing its allocations.
    ~FailingAllocations() { runtime_menu_set_allocator(nullptr); }
};

}  // namespace

TEST(LcdGhost, AveragesEveryBytePairInEveryLaneWithoutCarry) {
    // Frame one holds a in each lane, frame two b (lanes offset so each takes other values
    // beside it); x and y run through all 256 x 256 pairs.
    auto lane_value = [](int v, int lane, int offset) { return uint32_t((v + offset * lane) & 0xFF) << (8 * lane); };
    Frame first(256, 256), second(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t a = 0, b = 0;
            // In each lane a is y and b is x, both shifted by a constant modulo 256, so each lane
            // meets all 65,536 pairs. At x = 0, y = 255 lane 0 holds 255 and 0 while lane 1 holds
            // 84 and 170, so a carry between lanes would show.
            for (int lane = 0; lane < 4; ++lane) {
                a |= lane_value(y, lane, 85);
                b |= lane_value(x, lane, 170);
            }
            first.set(x, y, a);
            second.set(x, y, b);
        }
    GhostPtr g(lcd_ghost_create());
    // The blend overwrites its frame, so each pass starts from this copy.
    const Frame stored = second;
    EXPECT_EQ(ghost(g.get(), first), 0);
    for (int pass = 0; pass < 2; ++pass) {
        Frame out = stored;
        // The blend stores nothing, so the second pass gives the same frame again.
        EXPECT_EQ(lcd_ghost_blend(g.get(), out.data(), 256, 256, out.stride), 1);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                uint32_t expected = 0;
                for (int lane = 0; lane < 4; ++lane) {
                    // Each lane is averaged on its own in 32 bits, so the expected value cannot
                    // carry. Halves round down: 255 and 0 give 127.
                    const uint32_t a = (first.at(x, y) >> (8 * lane)) & 0xFF, b = (stored.at(x, y) >> (8 * lane)) & 0xFF;
                    expected |= ((a + b) / 2) << (8 * lane);
                }
                ASSERT_EQ(out.at(x, y), expected) << "pass " << pass << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(pixel_byte_average(0xFFFFFFFF, 0xFF000000), 0xFF7F7F7Fu);
}

TEST(LcdGhost, OutputAveragesTheTwoLastInputsNotTheLastOutput) {
    GhostPtr g(lcd_ghost_create());
    // Nine pixels a row: two blocks of four and one alone.
    Frame a(9, 2, 0xFFFFFFFF), b(9, 2, 0xFF000000), c(9, 2, 0xFF808080);
    EXPECT_EQ(ghost(g.get(), a), 0);
    EXPECT_EQ(a.count(0xFFFFFFFF), 18);   // the first frame passes unchanged
    EXPECT_EQ(ghost(g.get(), b), 1);
    EXPECT_EQ(b.count(0xFF7F7F7F), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(g->pixels[i], 0xFF000000u) << i;   // the unblended input is stored
    EXPECT_EQ(ghost(g.get(), c), 1);
    EXPECT_EQ(c.count(0xFF404040), 18);   // (0x80 + 0x00) / 2, not with 0x7F
    // After the reset the next frame counts as a first one. Had the grey input survived, the black
    // frame would leave as (0x80 + 0x00) / 2 = 0x40.
    lcd_ghost_reset(g.get());
    Frame d(9, 2, 0xFF000000);
    EXPECT_EQ(ghost(g.get(), d), 0);
    EXPECT_EQ(d.count(0xFF000000), 18);
}

TEST(LcdGhost, WidthsOneToSeventeenAtUnalignedStrides) {
    // Widths up to 17 leave each remainder from 0 to 3 after blocks of four, both with and without
    // a full block before it.
    for (int w = 1; w <= 17; ++w) {
        GhostPtr g(lcd_ghost_create());
        // A stride of 4w + 3 starts the second and third row at addresses that are not multiples
        // of four, and leaves three padding bytes that must not be written.
        Frame a(w, 3, 0, 4 * size_t(w) + 3), b(w, 3, 0, 4 * size_t(w) + 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) {
                a.set(x, y, uint32_t(x * 0x01020304 + y * 0x10));
                b.set(x, y, uint32_t(0xFFFFFFFF - uint32_t(x) * 0x03050709u));
            }
        // The expected averages need both inputs, and b is overwritten by the second call.
        const Frame a0 = a, b0 = b;
        ghost(g.get(), a);
        ASSERT_EQ(ghost(g.get(), b), 1) << w;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(b.at(x, y), pixel_byte_average(a0.at(x, y), b0.at(x, y))) << w << " " << x;
        EXPECT_TRUE(a.padding_untouched()) << w;
        EXPECT_TRUE(b.padding_untouched()) << w;
    }
}

TEST(LcdGhost, ANewSizeIsOnlyStored) {
    GhostPtr g(lcd_ghost_create());
    Frame big(8, 8, 0xFFFFFFFF);
    ghost(g.get(), big);
    Frame small(4, 4, 0xFF000000);
    EXPECT_EQ(ghost(g.get(), small), 0);
    EXPECT_EQ(small.at(3, 3), 0xFF000000u);
    // Capacity counts pixels: 8 x 8 = 64 stays although the 4 x 4 frame needs only 16.
    EXPECT_EQ(g->capacity, 64u);   // the buffer only grows
    Frame small2(4, 4, 0xFFFFFFFF);
    EXPECT_EQ(ghost(g.get(), small2), 1);
    EXPECT_EQ(small2.at(0, 0), 0xFF7F7F7Fu);
    // Blend with a new size prepares the buffer and stores nothing.
    Frame other(5, 2, 0xFFFFFFFF);
    EXPECT_EQ(lcd_ghost_blend(g.get(), other.data(), 5, 2, other.stride), 0);
    EXPECT_EQ(other.at(0, 0), 0xFFFFFFFFu);
    // The size matches by now, so 0 here shows that a prepared buffer does not count as a stored
    // frame. The apply call below still finds nothing to blend with and only stores.
    EXPECT_EQ(lcd_ghost_blend(g.get(), other.data(), 5, 2, other.stride), 0);   // still nothing stored
    EXPECT_EQ(ghost(g.get(), other), 0);
}

TEST(FrameEffects, InvalidFramesAndNullObjectsChangeNothing) {
    GhostPtr g(lcd_ghost_create());
    LimiterPtr l(flash_limiter_create());
    Frame f(4, 4, 0xFF102030);
    ghost(g.get(), f);
    limit(l.get(), f);
    const std::vector<uint8_t> before = f.bytes;
    // Each row breaks one condition. A row of four pixels needs 16 bytes, so stride 15 is too
    // short, and the last two make the size arithmetic overflow. All must be refused before a
    // pixel is touched, since the real buffer holds only 4 x 4 pixels.
    const struct {
        const char* name;
        void* pixels;
        int w, h;
        size_t stride;
    } cases[] = {
        {"null buffer", nullptr, 4, 4, 16},
        {"width 0", f.data(), 0, 4, 16},
        {"negative height", f.data(), 4, -2, 16},
        {"stride 4w - 1", f.data(), 4, 4, 15},
        {"rows past the address space", f.data(), 4, INT_MAX, SIZE_MAX / 2},
        {"4 x width past int", f.data(), INT_MAX, 1, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lcd_ghost_apply(g.get(), static_cast<uint32_t*>(c.pixels), c.w, c.h, c.stride), 0) << c.name;
        EXPECT_EQ(lcd_ghost_blend(g.get(), static_cast<uint32_t*>(c.pixels), c.w, c.h, c.stride), 0) << c.name;
        EXPECT_EQ(flash_limiter_apply(l.get(), c.pixels, c.w, c.h, c.stride), 0) << c.name;
    }
    EXPECT_EQ(lcd_ghost_apply(nullptr, f.data(), 4, 4, 16), 0);
    EXPECT_EQ(flash_limiter_apply(nullptr, f.data(), 4, 4, 16), 0);
    lcd_ghost_reset(nullptr);
    lcd_ghost_destroy(nullptr);
    flash_limiter_reset(nullptr);
    flash_limiter_set_threshold(nullptr, 3);
    flash_limiter_destroy(nullptr);
    EXPECT_EQ(flash_limiter_threshold(nullptr), 0);
    FlashLimiterStats s;
    // Filled with a non-zero pattern first, so the zeros expected below must have been written by
    // the call.
    std::memset(&s, 0x5A, sizeof s);
    flash_limiter_stats(nullptr, &s);
    EXPECT_EQ(s.frames + s.limited_frames + s.reversals + s.largest_jump + s.holding, 0u);
    flash_limiter_stats(l.get(), nullptr);
    EXPECT_EQ(f.bytes, before);
    EXPECT_EQ(stats_of(l.get()).frames, 1u);   // the invalid calls were not counted
    // The stored frame must survive refused calls too, or one bad frame would break the blending
    // of the next good one.
    EXPECT_EQ(g->width, 4);
    EXPECT_EQ(g->valid, 1);
}

TEST(FrameEffects, AFailedAllocationChangesNothing) {
    GhostPtr g(lcd_ghost_create());
    LimiterPtr l(flash_limiter_create());
    Frame small(2, 2, 0xFFFFFFFF);
    ghost(g.get(), small);
    limit(l.get(), small);
    // 256 pixels do not fit the buffers made for 2 x 2, so each effect has to ask for memory and
    // meets the failure.
    Frame big(16, 16, 0xFF000000);
    const std::vector<uint8_t> before = big.bytes;
    {
        // The failure is limited to this block, so the objects made above are used and destroyed
        // with the normal allocator back in place.
        FailingAllocations failing;
        EXPECT_EQ(lcd_ghost_create(), nullptr);
        EXPECT_EQ(flash_limiter_create(), nullptr);
        EXPECT_EQ(ghost(g.get(), big), 0);
        EXPECT_EQ(lcd_ghost_blend(g.get(), big.data(), 16, 16, big.stride), 0);
        EXPECT_EQ(limit(l.get(), big), 0);
    }
    EXPECT_EQ(big.bytes, before);
    // The size must not change before the new buffer exists. A width of 16 over a buffer for 2 x 2
    // would make the next frame reach past its end.
    EXPECT_EQ(g->width, 2);
    EXPECT_EQ(g->valid, 1);
    EXPECT_EQ(l->width, 2);
    EXPECT_EQ(stats_of(l.get()).frames, 1u);
    // The old frame is still there to blend with.
    Frame again(2, 2, 0xFF000000);
    EXPECT_EQ(ghost(g.get(), again), 1);
    EXPECT_EQ(again.at(0, 0), 0xFF7F7F7Fu);
}

TEST(FlashLimiter, BlackThenWhiteLeavesAsElevenTwentyTwoThenWhite) {
    for (bool textured : {false, true}) {
        LimiterPtr l(flash_limiter_create());
        EXPECT_EQ(flash_limiter_threshold(l.get()), 12);
        Frame black = picture(0, false);
        EXPECT_EQ(limit(l.get(), black), 0);
        // A single brightening takes three frames. The first white moves from 0 to 11 and the
        // second from 11 to 22, each within the threshold of 12. The third passes untouched
        // although it is still 233 away from the last output, as no reversal has started a hold.
        const int results[] = {1, 1, 0};
        const int uniform_out[] = {11, 22, 255};
        for (int i = 0; i < 3; ++i) {
            Frame white = picture(textured ? 200 : 255, textured);
            const Frame input = white;
            EXPECT_EQ(limit(l.get(), white), results[i]) << textured << " white " << i;
            if (!textured) {
                EXPECT_EQ(white.at(10, 10), grey(uniform_out[i])) << "white " << i;
            }
            if (results[i] == 0) {
                EXPECT_EQ(white.bytes, input.bytes) << textured;
            }
            EXPECT_EQ(white.at(3, 3) >> 24, 0xFFu);   // alpha comes from the input
        }
        const FlashLimiterStats s = stats_of(l.get());
        EXPECT_EQ(s.frames, 4u);
        EXPECT_EQ(s.limited_frames, 2u);
        // Only a change of direction counts as a reversal; one rise, however large, sets the
        // direction to 1 and starts no hold.
        EXPECT_EQ(s.reversals, 0u);
        EXPECT_EQ(s.holding, 0u);
        EXPECT_EQ(l->direction, 1);
        // The textured picture is built around 200 instead of 255, so the jump of 255 is expected
        // only for the flat one.
        if (!textured) {
            EXPECT_EQ(s.largest_jump, 255u);
        }
    }
}

TEST(FlashLimiter, FlickerStaysWithinTheThresholdAfterTheFirstReversal) {
    for (bool textured : {false, true})
        for (int period : {1, 2, 4, 8}) {
            LimiterPtr l(flash_limiter_create());
            // Textured frames are allowed two levels more than the threshold in the comparison of
            // their means.
            const int threshold = 12, allowed = textured ? threshold + 2 : threshold;
            const int frames = 160, flicker_end = 100;
            std::array<int, 3> last{};
            int last_reversal = -1, previous_direction = 0, level = 0;
            for (int i = 0; i < frames; ++i) {
                const int was = level;
                // The input flips at frame 4 and then every period frames before frame 100. With
                // period 8 the flips fall on 4, 12 and so on up to 92.
                if (i >= 4 && i < flicker_end && (i - 4) % period == 0) level = level ? 0 : 255;
                const int direction = level > was ? 1 : level < was ? -1 : 0;
                // Tracks reversals of the input independently of the limiter. The flip at frame 4
                // only sets the direction, so the first reversal comes at frame 4 + period.
                if (direction && previous_direction && direction != previous_direction) last_reversal = i;
                if (direction) previous_direction = direction;
                Frame f = picture(textured ? (level ? 210 : 45) : level, textured);
                limit(l.get(), f);
                const std::array<int, 3> now = means(f);
                // Before the first reversal a lone rise may finish with a full jump, as in the
                // test above, so the bound holds only from the reversal on.
                if (last_reversal >= 0) {
                    ASSERT_LE(largest_move(now, last), allowed)
                        << "textured " << textured << " period " << period << " frame " << i;
                }
                last = now;
                const FlashLimiterStats s = stats_of(l.get());
                if (last_reversal >= 0 && i > last_reversal) {
                    // The hold that the last reversal started ends 44 frames later.
                    EXPECT_EQ(s.holding, i - last_reversal < 44 ? 1u : 0u)
                        << "textured " << textured << " period " << period << " frame " << i;
                }
            }
            const FlashLimiterStats s = stats_of(l.get());
            // Later flips arrive while the hold is running. They restart its 44 frames but are not
            // counted again, so even period 1 gives one reversal.
            EXPECT_EQ(s.reversals, 1u) << "period " << period;
            EXPECT_GT(s.limited_frames, 0u);
            // Once the flicker is over the output reaches the input again.
            Frame settled = picture(textured ? (level ? 210 : 45) : level, textured);
            const Frame input = settled;
            limit(l.get(), settled);
            EXPECT_EQ(settled.bytes, input.bytes) << "textured " << textured << " period " << period;
        }
}

TEST(FlashLimiter, FlipsFortyFiveFramesApartEachCountFortyFourApartOnlyTheFirst) {
    // Seven flips: the first sets the direction, the six after it reverse it.
    const struct {
        // A flip exactly 44 frames after the last still falls into the hold and renews it, so the
        // count stays at 1. At 45 the hold is over and the flip counts as a new reversal.
        int apart;
        uint64_t reversals;
    } cases[] = {{45, 6}, {44, 1}, {60, 6}, {10, 1}};
    for (const auto& c : cases) {
        LimiterPtr l(flash_limiter_create());
        int level = 0;
        // The end is included because the seventh flip falls on it: with 45 frames apart, on frame
        // 315. Frame 0 divides evenly too and is excluded below, so it stays the black starting
        // picture.
        for (int i = 0; i <= 7 * c.apart; ++i) {
            if (i > 0 && i % c.apart == 0) level = level ? 0 : 255;
            Frame f = picture(level, false, 16, 8);
            limit(l.get(), f);
        }
        EXPECT_EQ(stats_of(l.get()).reversals, c.reversals) << c.apart;
    }
}

TEST(FlashLimiter, ChangesWithinTheThresholdPassUnchanged) {
    LimiterPtr l(flash_limiter_create());
    // The levels run from 100 to 126 and, with the 13 added at the end, to 139. Even with the
    // pattern's 40 nothing is clamped, so each channel mean moves by exactly the step.
    int level = 100;
    Frame first = picture(level, true);
    limit(l.get(), first);
    // Falls directly after rises are included: a change of direction within the threshold must not
    // cause blending either.
    for (int step : {12, -12, 5, 12, 0, -3, 12}) {
        level += step;
        Frame f = picture(level, true);
        const Frame input = f;
        EXPECT_EQ(limit(l.get(), f), 0) << step;
        EXPECT_EQ(f.bytes, input.bytes) << step;
    }
    EXPECT_EQ(stats_of(l.get()).limited_frames, 0u);
    EXPECT_EQ(stats_of(l.get()).largest_jump, 12u);
    // 13 is over the threshold: blended.
    Frame over = picture(level + 13, true);
    EXPECT_EQ(limit(l.get(), over), 1);
}

TEST(FlashLimiter, ThresholdIsClampedAndZeroDropsTheStoredFrame) {
    LimiterPtr l(flash_limiter_create());
    // Thresholds are held to 0 to 255, so 300 becomes 255 and the -4 below becomes 0, which
    // switches the limiter off.
    flash_limiter_set_threshold(l.get(), 300);
    EXPECT_EQ(flash_limiter_threshold(l.get()), 255);
    flash_limiter_set_threshold(l.get(), 12);
    Frame white = picture(255, false);
    limit(l.get(), white);
    flash_limiter_set_threshold(l.get(), -4);
    EXPECT_EQ(flash_limiter_threshold(l.get()), 0);
    for (int i = 0; i < 3; ++i) {
        Frame black = picture(0, false);
        EXPECT_EQ(limit(l.get(), black), 0);   // off: nothing happens
        EXPECT_EQ(black.at(0, 0), grey(0));
    }
    // Only the white frame was counted; frames passed in while the limiter is off leave the
    // statistics alone.
    EXPECT_EQ(stats_of(l.get()).frames, 1u);
    // Switched on again, the first frame is only stored, never blended toward the white
    // picture seen before the limiter went off.
    flash_limiter_set_threshold(l.get(), 12);
    Frame black = picture(0, false);
    EXPECT_EQ(limit(l.get(), black), 0);
    EXPECT_EQ(black.at(0, 0), grey(0));
    // A second black frame shows that black is now the stored picture: compared with white it
    // would have been limited.
    Frame next = picture(0, false);
    EXPECT_EQ(limit(l.get(), next), 0);
    EXPECT_EQ(stats_of(l.get()).limited_frames, 0u);
}

TEST(FlashLimiter, ANewSizeOrAResetIsOnlyStored) {
    LimiterPtr l(flash_limiter_create());
    Frame black = picture(0, false);
    limit(l.get(), black);
    Frame white = picture(255, false, 32, 16);   // another size
    // The stored frame is 64 x 48, so there is nothing of this size to compare with, and a change
    // from black to white passes in full.
    EXPECT_EQ(limit(l.get(), white), 0);
    EXPECT_EQ(white.at(0, 0), grey(255));
    Frame black2 = picture(0, false, 32, 16);
    EXPECT_EQ(limit(l.get(), black2), 1);   // compared with the stored white frame
    // The black frame before this was limited, so without the reset the white one below would be
    // compared with it and blended.
    flash_limiter_reset(l.get());
    Frame white2 = picture(255, false, 32, 16);
    EXPECT_EQ(limit(l.get(), white2), 0);
    EXPECT_EQ(white2.at(0, 0), grey(255));
    const FlashLimiterStats s = stats_of(l.get());
    EXPECT_EQ(s.frames, 4u);   // statistics outlive a reset
    EXPECT_EQ(s.limited_frames, 1u);
    // Pins the size of the statistics struct, so a field added or widened by accident is noticed
    // here.
    EXPECT_EQ(sizeof(FlashLimiterStats), 32u);
}
