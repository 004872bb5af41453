// The overlay's per-frame costs against a memcpy of the same frame: LCD ghosting, the flash
// limiter passing and blending, both in sequence, and the software renderer drawing the
// open default menu. Frames: a DS frame pair (256 x 384) and 1920 x 1080. Items per second
// are pixels per second; the time is per frame. The blending cases copy their input in
// first (the limiter writes into it), which is what the memcpy line measures.
#include "lumora/launcher_c_api.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{256, 384}, {1920, 1080}};

// A textured picture around a grey level, as a game frame has.
std::vector<uint32_t> picture(Size s, int level) {
    std::vector<uint32_t> px(size_t(s.w) * size_t(s.h));
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const int v = level + ((x * 7 + y * 13) % 9 - 4) * 6;
            const uint32_t c = uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
            px[size_t(y) * size_t(s.w) + size_t(x)] = 0xFF000000u | c << 16 | (c ^ 0x10) << 8 | c;
        }
    return px;
}

void count(benchmark::State& state, Size s) {
    state.SetItemsProcessed(int64_t(state.iterations()) * s.w * s.h);
    state.SetLabel(std::to_string(s.w) + "x" + std::to_string(s.h));
}

// A frame buffer that starts 64 bytes into its allocation, so that a copy into it from a
// picture (which starts on a page, as large allocations do) is not slowed by both sitting
// at the same offset in their pages.
struct Buffer {
    std::vector<uint32_t> storage;
    explicit Buffer(size_t pixels) : storage(pixels + 16) {}
    uint32_t* data() { return storage.data() + 16; }
};

void BM_Memcpy(benchmark::State& state) {
    const Size s = kSizes[state.range(0)];
    const std::vector<uint32_t> src = picture(s, 128);
    Buffer dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
    count(state, s);
}

void BM_Ghost(benchmark::State& state) {
    const Size s = kSizes[state.range(0)];
    std::vector<uint32_t> frame = picture(s, 128);
    LcdGhost* g = lcd_ghost_create();
    lcd_ghost_apply(g, frame.data(), s.w, s.h, 4 * size_t(s.w));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lcd_ghost_apply(g, frame.data(), s.w, s.h, 4 * size_t(s.w)));
        benchmark::ClobberMemory();
    }
    lcd_ghost_destroy(g);
    count(state, s);
}

// Two frames four levels apart: every frame passes the limiter unchanged.
void BM_LimiterPass(benchmark::State& state) {
    const Size s = kSizes[state.range(0)];
    std::vector<uint32_t> frames[2] = {picture(s, 120), picture(s, 124)};
    FlashLimiter* f = flash_limiter_create();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flash_limiter_apply(f, frames[i].data(), s.w, s.h, 4 * size_t(s.w)));
        i ^= 1;
    }
    flash_limiter_destroy(f);
    count(state, s);
}

// Dark and bright in turn, 15 frames each: each reversal renews the hold, and the output
// needs more than 15 steps of the threshold to cross, so (nearly) every frame is blended.
void flicker(benchmark::State& state, bool ghost) {
    const Size s = kSizes[state.range(0)];
    const std::vector<uint32_t> sources[2] = {picture(s, 30), picture(s, 220)};
    Buffer frame(sources[0].size());
    FlashLimiter* f = flash_limiter_create();
    LcdGhost* g = lcd_ghost_create();
    int blended = 0, frames = 0;
    for (auto _ : state) {
        std::memcpy(frame.data(), sources[(frames / 15) & 1].data(), sources[0].size() * 4);
        if (ghost) lcd_ghost_apply(g, frame.data(), s.w, s.h, 4 * size_t(s.w));
        blended += flash_limiter_apply(f, frame.data(), s.w, s.h, 4 * size_t(s.w));
        ++frames;
    }
    lcd_ghost_destroy(g);
    flash_limiter_destroy(f);
    state.counters["blended"] = frames ? double(blended) / frames : 0.0;
    count(state, s);
}

void BM_LimiterBlend(benchmark::State& state) { flicker(state, false); }
void BM_GhostThenLimiterBlend(benchmark::State& state) { flicker(state, true); }

int get_value(void*, const RuntimeMenuItem*, int* out) {
    *out = 1;
    return 1;
}

void BM_RenderDefaultMenu(benchmark::State& state) {
    const Size s = kSizes[state.range(0)];
    std::vector<uint32_t> frame = picture(s, 128);
    RuntimeMenuOptions options{};
    options.title = "Settings";
    options.subtitle = "nds";
    options.console_id = "nds";
    options.get_value = get_value;
    options.capabilities = (uint64_t(1) << 22) - 1;
    options.view_modes = 6;
    RuntimeMenu* menu = runtime_menu_create_default(&options);
    runtime_menu_open_section(menu, "Graphics");
    for (auto _ : state) {
        runtime_menu_render(menu, frame.data(), s.w, s.h, 4 * s.w);
        benchmark::ClobberMemory();
    }
    runtime_menu_destroy(menu);
    count(state, s);
}

}  // namespace

BENCHMARK(BM_Memcpy)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ghost)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimiterPass)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LimiterBlend)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GhostThenLimiterBlend)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderDefaultMenu)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
